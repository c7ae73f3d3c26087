// SPDX-License-Identifier: MIT
// IDispatch::Invoke on the components' objects (the engine's, the error library's, the viewer
// and the criterion editor) with arbitrary DISPIDs, flags, argument counts and argument types.
//
// Input: a byte choosing the first objects, then calls: the object, the DISPID, the flags, the
// arguments (values of many types, other objects of the run, and VT_BYREF forms pointing at
// storage of the harness), named arguments, which of the result, EXCEPINFO and argument-error
// pointers are given, and sometimes a GetIDsOfNames with names from the input. Objects that
// calls hand out join the objects of the run.
//
// Windows: the host here is a QApplication on the offscreen platform, so the viewer may show
// its window modelessly. ShowError and ShowErrors are called only while the viewer's
// WindowMode reads 0 (modeless), so that no call waits for a user; the editor's EditCriterion
// and NewCriterion always run a modal dialog and are never called. After each input every
// window is closed and every object released; the engine and the error library must then have
// no object left alive.
//
// Checks, besides not crashing or leaking: arguments keep their types and (by value) their
// contents; the result, EXCEPINFO and the references written back are sound VARIANTs and
// strings; a failure blamed on an argument names one that was passed.
#include "fuzzinput.h"
#include "servers.h"

#include <com/bstr.h>
#include <com/ptr.h>
#include <com/variant.h>
#include <faultlens/faultlens.h>
#include <zelvane_ui/zelvane_ui.h>

#include <QApplication>
#include <QWidget>

#include <deque>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t kMaxObjects = 16;
constexpr std::size_t kMaxCalls = 32;

fuzz::Servers g_servers;

enum class Family : std::uint8_t
{
    Engine,
    ErrorLibrary,
    Viewer,
    Editor
};

struct Class
{
    CLSID clsid;
    Family family;
};

constexpr Class kClasses[] = {
    {CLSID_DayIntervalCriterion, Family::Engine},
    {CLSID_DayListCriterion, Family::Engine},
    {CLSID_TimeIntervalSpecification, Family::Engine},
    {CLSID_TimeListSpecification, Family::Engine},
    {CLSID_DaySpecification, Family::Engine},
    {CLSID_ErrorItem, Family::ErrorLibrary},
    {CLSID_ErrorItems, Family::ErrorLibrary},
    {CLSID_Viewer, Family::Viewer},
    {CLSID_CriterionEditor, Family::Editor},
};

// Every DISPID the components define, and a few of the standard ones.
// clang-format off
constexpr DISPID kDispids[] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30,
    40, 41, 42, 43, 50, 51, 52, 60,
    faultlens::DISPID_WindowCaption, faultlens::DISPID_WindowMode,
    faultlens::DISPID_ShowIgnoreForWarnings, faultlens::DISPID_selectedButton,
    faultlens::DISPID_ShowError, faultlens::DISPID_ShowErrors,
    faultlens::DISPID_IgnoreButtonCaption, faultlens::DISPID_FixButtonCaption,
    faultlens::DISPID_CloseButtonCaption,
    zelvane_ui::DISPID_HelpFileName, zelvane_ui::DISPID_HelpContextBase,
    zelvane_ui::DISPID_EditCriterion, zelvane_ui::DISPID_NewCriterion,
    DISPID_UNKNOWN, DISPID_PROPERTYPUT, DISPID_NEWENUM, -5, 0x7FFFFFFF, LONG(0x80000000),
};
// clang-format on

constexpr WORD kFlags[] = {
    DISPATCH_METHOD,
    DISPATCH_PROPERTYGET,
    DISPATCH_METHOD | DISPATCH_PROPERTYGET,
    DISPATCH_PROPERTYPUT,
    DISPATCH_PROPERTYPUTREF,
    DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF,
    0,
};

constexpr LCID kLcids[] = {0x0409, 0x0407, 0x040C, LOCALE_USER_DEFAULT};

struct Target
{
    com::Ptr<IDispatch> object;
    Family family;
};

// Storage the VT_BYREF arguments point at; owns what it holds.
struct Storage
{
    std::deque<SHORT> shorts;
    std::deque<LONG> longs;
    std::deque<double> doubles;
    std::deque<VARIANT_BOOL> bools;
    std::deque<BSTR> bstrs;
    std::deque<IDispatch*> objects;
    std::deque<com::Variant> variants;

    ~Storage()
    {
        for (BSTR b : bstrs)
            SysFreeString(b);
        for (IDispatch* o : objects)
            if (o)
                o->Release();
    }
};

class Run
{
public:
    explicit Run(fuzz::Input& in) : m_in(in) {}

    void create(std::size_t index)
    {
        const Class& c = kClasses[index % std::size(kClasses)];
        Target t{nullptr, c.family};
        if (com::createInstance(c.clsid, t.object) != S_OK || !t.object)
            fuzz::fail("a class of the components cannot be created");
        m_objects.push_back(std::move(t));
    }

    void call()
    {
        Target& target = m_objects[m_in.pick(unsigned(m_objects.size()))];
        const DISPID id =
            m_in.pick(8) == 0 ? m_in.raw<DISPID>() : kDispids[m_in.pick(std::size(kDispids))];
        const std::uint8_t flagChoice = m_in.byte();
        const WORD flags =
            flagChoice < 0xF0 ? kFlags[flagChoice % std::size(kFlags)] : m_in.raw<WORD>();
        if (opensWindow(target, id))
            return;

        Storage storage;
        const UINT cArgs = m_in.pick(5);
        std::vector<VARIANT> args(cArgs);
        for (VARIANT& a : args)
            argument(a, storage, 0);
        const std::vector<VARIANT> before = args; // bitwise, for the checks

        DISPID named[4] = {DISPID_PROPERTYPUT, DISPID_PROPERTYPUT, DISPID_PROPERTYPUT,
                           DISPID_PROPERTYPUT};
        UINT cNamed = 0;
        const unsigned namedChoice = m_in.pick(4);
        if (namedChoice == 1 && cArgs >= 1) {
            cNamed = 1; // the usual property put
        } else if (namedChoice == 2) {
            cNamed = std::min<UINT>(cArgs, m_in.pick(3));
            for (UINT i = 0; i < cNamed; ++i)
                named[i] = DISPID(std::int8_t(m_in.byte()));
        }
        DISPPARAMS params{cArgs ? args.data() : nullptr, cNamed ? named : nullptr, cArgs, cNamed};
        const std::uint8_t pointers = m_in.byte();
        com::Variant result;
        EXCEPINFO info{};
        UINT argErr = 0xFFFFFFFFu;
        const GUID riid = m_in.pick(16) == 0 ? IDispatch::iid : GUID_NULL;
        const LCID lcid = kLcids[m_in.pick(std::size(kLcids))];

        const HRESULT hr = target.object->Invoke(
            id, riid, lcid, flags, (pointers & 1) && cArgs == 0 ? nullptr : &params,
            (pointers & 2) ? nullptr : result.ptr(), (pointers & 4) ? nullptr : &info,
            (pointers & 8) ? nullptr : &argErr);

        for (UINT i = 0; i < cArgs; ++i) {
            const VARIANT& a = args[i];
            fuzz::check(a.vt == before[i].vt, "Invoke changed the type of an argument");
            fuzz::check(a.llVal == before[i].llVal,
                        (a.vt & VT_BYREF) ? "Invoke moved a reference"
                                          : "Invoke changed an argument passed by value");
        }
        if (hr == DISP_E_EXCEPTION && !(pointers & 4)) {
            fuzz::check(FAILED(info.scode) || info.wCode != 0, "an exception without its code");
            fuzz::check(SysStringLen(info.bstrDescription) < 65536, "an exception text runs away");
        }
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrHelpFile);
        if ((hr == DISP_E_TYPEMISMATCH || hr == DISP_E_PARAMNOTFOUND) && !(pointers & 8) &&
            argErr != 0xFFFFFFFFu)
            fuzz::check(argErr < cArgs, "an argument error that names no argument");
        {
            // The thread's error info is the caller's to take.
            com::Ptr<IErrorInfo> error;
            GetErrorInfo(0, error.put());
        }
        if (SUCCEEDED(hr) && !(pointers & 2))
            take(result);
        // What was written back through references, the way a host reads it.
        for (VARIANT& a : args) {
            if (a.vt & VT_BYREF) {
                com::Variant copy;
                VariantCopyInd(copy.ptr(), &a);
                take(copy);
            }
            VariantClear(&a);
        }
    }

    void names()
    {
        Target& target = m_objects[m_in.pick(unsigned(m_objects.size()))];
        const UINT count = 1 + m_in.pick(3);
        std::vector<com::Bstr> texts;
        std::vector<LPOLESTR> pointers;
        for (UINT i = 0; i < count; ++i) {
            texts.push_back(com::Bstr::fromUtf8(m_in.text(32)));
            pointers.push_back(texts.back().get() ? texts.back().get() : const_cast<LPOLESTR>(u""));
        }
        std::vector<DISPID> ids(count, 12345);
        const HRESULT hr =
            target.object->GetIDsOfNames(GUID_NULL, pointers.data(), count, 0x0409, ids.data());
        if (hr == DISP_E_UNKNOWNNAME)
            for (DISPID id : ids)
                fuzz::check(id != 12345, "GetIDsOfNames left an identifier unset");
    }

    void finish()
    {
        // Close every window the viewer opened, and let Qt delete them.
        for (int round = 0; round < 8; ++round) {
            bool any = false;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->isVisible()) {
                    w->close();
                    any = true;
                }
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            if (!any)
                break;
        }
        // Base days may form cycles of references: the host breaks them before letting go.
        for (Target& t : m_objects) {
            if (auto day = t.object.as<IDaySpecification>())
                day->putref_Base(nullptr);
        }
        m_objects.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    bool full() const { return m_objects.size() >= kMaxObjects; }

private:
    // Members that would show a window and wait for a user.
    bool opensWindow(Target& target, DISPID id)
    {
        if (target.family == Family::Editor)
            return id == zelvane_ui::DISPID_EditCriterion || id == zelvane_ui::DISPID_NewCriterion;
        if (target.family != Family::Viewer)
            return false;
        if (id != faultlens::DISPID_ShowError && id != faultlens::DISPID_ShowErrors)
            return false;
        auto viewer = target.object.as<_Viewer>();
        SHORT mode = -1;
        return !viewer || viewer->get_WindowMode(&mode) != S_OK || mode != faultlens::kModeless;
    }

    // Adds an object handed out to the run's objects.
    void take(const VARIANT& v)
    {
        if ((v.vt != VT_DISPATCH && v.vt != VT_UNKNOWN) || !v.punkVal || full())
            return;
        com::Ptr<IDispatch> object;
        if (FAILED(v.punkVal->QueryInterface(IDispatch::iid, object.putVoid())))
            return;
        // Its family, by what it answers to.
        Family family = Family::Engine;
        if (object.as<ErrorItem>() || object.as<ErrorItems>())
            family = Family::ErrorLibrary;
        else if (object.as<_Viewer>())
            family = Family::Viewer;
        else if (object.as<_CriterionEditor>())
            family = Family::Editor;
        m_objects.push_back({std::move(object), family});
    }

    IDispatch* someObject()
    {
        if (m_in.pick(8) == 0)
            return nullptr;
        return m_objects[m_in.pick(unsigned(m_objects.size()))].object.get();
    }

    LONG number()
    {
        switch (m_in.pick(4)) {
        // clang-format off
        case 0: return LONG(m_in.pick(40)) - 2;
        case 1: return LONG(std::int8_t(m_in.byte()));
        case 2: return LONG(m_in.raw<std::int16_t>());
        default: return m_in.raw<LONG>();
            // clang-format on
        }
    }

    double real()
    {
        switch (m_in.pick(3)) {
        // clang-format off
        case 0: return double(number());
        case 1: return double(number()) + m_in.byte() / 256.0; // a date and time
        default: return m_in.raw<double>();
            // clang-format on
        }
    }

    BSTR text() { return com::Bstr::fromUtf8(m_in.text(48)).detach(); }

    void argument(VARIANT& v, Storage& s, int depth)
    {
        VariantInit(&v);
        switch (m_in.pick(depth == 0 ? 19 : 11)) {
        // clang-format off
        case 0: v.vt = VT_EMPTY; break;
        case 1: v.vt = VT_NULL; break;
        case 2: v.vt = VT_I2; v.iVal = SHORT(number()); break;
        case 3: v.vt = VT_I4; v.lVal = number(); break;
        case 4: v.vt = VT_R8; v.dblVal = real(); break;
        case 5: v.vt = VT_BSTR; v.bstrVal = text(); break;
        case 6: v.vt = VT_BOOL; v.boolVal = m_in.flag() ? VARIANT_TRUE : VARIANT_FALSE; break;
        case 7: v.vt = VT_DATE; v.date = real(); break;
        case 8: v.vt = VT_ERROR; v.scode = DISP_E_PARAMNOTFOUND; break; // an omitted argument
        // clang-format on
        case 9:
            v.vt = VT_DISPATCH;
            v.pdispVal = someObject();
            if (v.pdispVal)
                v.pdispVal->AddRef();
            break;
        case 10:
            v.vt = VT_UNKNOWN;
            v.punkVal = someObject();
            if (v.punkVal)
                v.punkVal->AddRef();
            break;
        // References to the harness's storage.
        // clang-format off
        case 11: v.vt = VT_BYREF | VT_I2; v.piVal = &s.shorts.emplace_back(SHORT(number())); break;
        case 12: v.vt = VT_BYREF | VT_I4; v.plVal = &s.longs.emplace_back(number()); break;
        case 13: v.vt = VT_BYREF | VT_R8; v.pdblVal = &s.doubles.emplace_back(real()); break;
        case 14: v.vt = VT_BYREF | VT_DATE; v.pdate = &s.doubles.emplace_back(real()); break;
        case 15: v.vt = VT_BYREF | VT_BSTR; v.pbstrVal = &s.bstrs.emplace_back(text()); break;
        // clang-format on
        case 16:
            v.vt = VT_BYREF | VT_BOOL;
            v.pboolVal = &s.bools.emplace_back(m_in.flag() ? VARIANT_TRUE : VARIANT_FALSE);
            break;
        case 17: {
            v.vt = VT_BYREF | VT_DISPATCH;
            IDispatch* o = someObject();
            if (o)
                o->AddRef();
            v.ppdispVal = &s.objects.emplace_back(o);
            break;
        }
        default:
            v.vt = VT_BYREF | VT_VARIANT;
            v.pvarVal = &s.variants.emplace_back();
            argument(*v.pvarVal, s, depth + 1);
        }
    }

    fuzz::Input& m_in;
    std::vector<Target> m_objects;
};

int g_argc = 1;
char g_name[] = "fuzz_invoke";
char* g_argv[] = {g_name, nullptr};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    new QApplication(g_argc, g_argv); // the host's application, alive for the whole run
    g_servers.start({"faultkit", "zelvane", "faultlens", "zelvaneui"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input in(data, size);
    {
        Run run(in);
        const std::uint8_t first = in.byte();
        run.create(first & 15);
        run.create(first >> 4);
        for (std::size_t i = 0; i < kMaxCalls && !in.empty(); ++i) {
            const unsigned what = in.pick(16);
            if (what == 0 && !run.full())
                run.create(in.byte());
            else if (what == 1)
                run.names();
            else
                run.call();
        }
        run.finish();
    }
    fuzz::check(g_servers.unused("zelvane"), "engine objects are still alive");
    fuzz::check(g_servers.unused("faultkit"), "error objects are still alive");
    return 0;
}
