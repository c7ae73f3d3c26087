// SPDX-License-Identifier: MIT
// CriterionEditor through its COM interfaces: what a host sees of EditCriterion and
// NewCriterion, the refusal of other criteria, and the help settings.
#include "editortest.h"

#include <testsupport/apartment.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QRadioButton>

#include <thread>

#include <dlfcn.h>

using namespace editortest;

namespace {

class CriterionEditorTest : public EditorTest
{
};

// A criterion of a kind the editor does not know.
class ForeignCriterion final : public com::Object<ForeignCriterion, ICriterion>
{
public:
    COM_DISPATCH_MEMBERS(ForeignCriterion)
    static std::span<const com::disp::Entry> dispatchEntries() { return {}; }
    // Gives out the object itself, not a copy, and counts the call, so a test can tell whether the
    // editor tried to clone a criterion it should have refused.
    HRESULT Clone(ICriterionBase** copy) override
    {
        ++clones;
        return com::giveOut<ICriterionBase>(this, copy);
    }
    // VariantInit returns nothing, so the comma expression sets the variant to empty and then
    // yields S_OK.
    HRESULT get_ActiveStart(VARIANT* v) override { return VariantInit(v), S_OK; }
    HRESULT put_ActiveStart(VARIANT) override { return S_OK; }
    HRESULT get_ActiveEnd(VARIANT* v) override { return VariantInit(v), S_OK; }
    HRESULT put_ActiveEnd(VARIANT) override { return S_OK; }
    int clones = 0;
};

struct ErrorInfoText
{
    std::u16string description, source, helpFile;
};
// Takes the error object of the calling thread. GetErrorInfo also clears it, so a second call
// finds nothing, and each refusal is judged by the error it set itself. Without an error object
// all three texts are empty.
ErrorInfoText takeErrorInfo()
{
    ErrorInfoText text;
    com::Ptr<IErrorInfo> info;
    if (GetErrorInfo(0, info.put()) != S_OK || !info)
        return text;
    com::Bstr d, s, h;
    info->GetDescription(d.put());
    info->GetSource(s.put());
    info->GetHelpFile(h.put());
    text.description = d.str();
    text.source = s.str();
    text.helpFile = h.str();
    return text;
}

TEST_F(CriterionEditorTest, CancelLeavesCallerCriterionUntouchedAfterEveryFieldChanged)
{
    const DATE start = date(2001, 6, 8, 14, 30);
    const DATE end = date(2002, 1, 31, 18, 0);
    // Every value set here differs from what the dialog will enter, for example 3 days against 9
    // and 15 minutes against 2, so a change that leaked into the caller's objects would show.
    auto original = intervalCriterion(3, start, end, 1);
    auto times = timeInterval(15, zelvane::kUnitMinutes, timeOfDay(8, 0), timeOfDay(17, 0));
    setTimePart(original.get(), times.get());
    com::Ptr<ICriterion> criterion = asCriterion(original);

    const LONG result = edit(criterion, [](QWidget* dialog) {
        typeInto(dialog, "daysX", "9");
        typeInto(dialog, "timeX", "2");
        control<QComboBox>(dialog, "timeInterval")->setCurrentIndex(1);
        click(dialog, "enableActiveEnd");
        click(dialog, "holidayTreatment_2");
        click(dialog, "timeOption_1");
        click(dialog, "updateTime");
        click(dialog, "specifyDays");
        // Comes last, so that cancelling has to discard all the edits above, including the switch
        // from an interval to specified days.
        click(dialog, "Cancel");
    });

    EXPECT_EQ(result, zelvane_ui::kCancelled);
    // Compares the pointers themselves: after Cancel the caller must hold the very object it
    // passed in, not an equal copy.
    EXPECT_EQ(criterion.get(), static_cast<ICriterion*>(original.get()));
    EXPECT_EQ(dayInterval(criterion.get()), 3);
    com::Variant s, e;
    original->get_ActiveStart(s.put());
    original->get_ActiveEnd(e.put());
    EXPECT_DOUBLE_EQ(dateOf(s), start);
    EXPECT_DOUBLE_EQ(dateOf(e), end);
    LONG holidays = -1, interval = -1, unit = -1;
    original->get_HolidayTreatment(&holidays);
    // Read from the time part created above, not through the criterion, because an edit could
    // change the shared part while the criterion still pointed to it.
    times->get_Interval(&interval);
    times->get_IntervalUnit(&unit);
    EXPECT_EQ(holidays, 1);
    EXPECT_EQ(interval, 15);
    EXPECT_EQ(unit, zelvane::kUnitMinutes);
    com::Ptr<ITimeSpecification> part;
    original->get_TimePart(part.put());
    // The criterion must still hold the same time part, by COM identity; an equal replacement
    // would fail here.
    EXPECT_TRUE(com::sameObject(part.get(), times.get()));
}

TEST_F(CriterionEditorTest, SwitchingToSpecificDaysHandsBackNewDayListAndLeavesOldOne)
{
    auto original = intervalCriterion(4);
    com::Ptr<ICriterion> criterion = asCriterion(original);

    // The click on daySpecAdd blocks until the Select Days handler queued below has answered that
    // dialog, so the list has its day before OK is clicked.
    onDialog([](QWidget* dialog) {
        click(dialog, "specifyDays");
        click(dialog, "daySpecAdd");
        typeInto(dialog, "daysX", "7"); // typed, but not for the chosen option
        click(dialog, "OK");
    });
    // The day list needs one day before the engine accepts it: day 1 of every month.
    driver.when(QStringLiteral("Select Days"), [](QWidget* days) {
        click(days, "specificationType_0");
        if (auto* list = control<QListWidget>(days, "daysOfMonth"))
            list->item(0)->setCheckState(Qt::Checked);
        click(days, "OK");
    });
    const LONG result = runEdit(criterion);

    // Stops here unless the edit was confirmed, since the checks below are about the criterion
    // handed back.
    ASSERT_EQ(result, zelvane_ui::kConfirmed);
    ASSERT_TRUE(criterion);
    // The kind of criterion changed, so the result has to be another object: it answers for
    // IDayListCriterion and no longer for IDayIntervalCriterion.
    EXPECT_FALSE(com::sameObject(criterion.get(), original.get()));
    auto list = criterion.as<IDayListCriterion>();
    ASSERT_TRUE(list);
    EXPECT_FALSE(criterion.as<IDayIntervalCriterion>());
    com::Ptr<IDaySpecifications> specs;
    list->get_DaySpecifications(specs.put());
    LONG count = 0;
    specs->get_Count(&count);
    EXPECT_EQ(count, 1);
    // Still 4, not the 7 typed: neither the switch nor the number entered for the unused option
    // reached the caller's old criterion.
    EXPECT_EQ(dayInterval(original.get()), 4);
}

TEST_F(CriterionEditorTest, EditCriterionRefusesEmptyAndForeignCriteria)
{
    auto foreign = ForeignCriterion::create();
    // Holds plain pointers; `foreign` above owns the object and outlives the loop.
    struct Case
    {
        const char* name;
        ICriterion* criterion;
    } cases[] = {{"empty reference", nullptr}, {"foreign kind", foreign.get()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The copy carries no reference of its own. That balances only because a refused call
        // leaves the pointer alone, which the check after the call confirms.
        ICriterion* ref = c.criterion;
        LONG result = -1;
        EXPECT_EQ(editor->EditCriterion(&ref, &result), zelvane_ui::kErrInvalidCriterionType);
        EXPECT_EQ(ref, c.criterion);
        const ErrorInfoText info = takeErrorInfo();
        EXPECT_EQ(info.description, u"Invalid criterion type specified");
        EXPECT_EQ(info.source, u"");
        EXPECT_EQ(info.helpFile, u"");
    }
    // Still zero after both cases: the kind of criterion is checked before any working copy is
    // made.
    EXPECT_EQ(foreign->clones, 0);
}

TEST_F(CriterionEditorTest, RefusalReachesLateBoundCallersAsException)
{
    com::Ptr<IDispatch> dispatch = editor.as<IDispatch>();
    ASSERT_TRUE(dispatch);
    // GetIDsOfNames takes names through a non-const pointer, hence the cast on a literal.
    LPOLESTR name = const_cast<LPOLESTR>(u"EditCriterion");
    DISPID id = 0;
    ASSERT_EQ(dispatch->GetIDsOfNames(GUID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id), S_OK);
    EXPECT_EQ(id, zelvane_ui::DISPID_EditCriterion);

    IDispatch* empty = nullptr;
    VARIANT arg;
    VariantInit(&arg);
    // The criterion is an in/out argument, so a late-bound caller passes the address of its object
    // pointer. Here that pointer is null, the empty reference of the test above. The method's LONG
    // result is no argument; it would come back through `result`.
    arg.vt = VT_BYREF | VT_DISPATCH;
    arg.ppdispVal = &empty;
    DISPPARAMS params{&arg, nullptr, 1, 0};
    com::Variant result;
    EXCEPINFO info{};
    EXPECT_EQ(dispatch->Invoke(id, GUID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                               result.put(), &info, nullptr),
              DISP_E_EXCEPTION);
    // DISP_E_EXCEPTION only says that the call raised an error; the editor's own code travels in
    // scode.
    EXPECT_EQ(info.scode, zelvane_ui::kErrInvalidCriterionType);
    EXPECT_EQ(com::view(info.bstrDescription), u"Invalid criterion type specified");
    EXPECT_EQ(SysStringLen(info.bstrSource), 0u);
    // The caller of Invoke owns the strings in EXCEPINFO. SysFreeString accepts null, so fields
    // left unset need no test.
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrHelpFile);
}

// Callers bound early have these numbers compiled in, so a changed identifier would break them
// even though lookup by name still worked. The table therefore spells out the numbers instead of
// using the constants.
TEST_F(CriterionEditorTest, DispatchNamesCarryTheirFixedIdentifiers)
{
    com::Ptr<IDispatch> dispatch = editor.as<IDispatch>();
    struct Case
    {
        const char16_t* name;
        DISPID id;
    } cases[] = {{u"HelpFileName", 0x68030005},
                 {u"HelpContextBase", 0x68030004},
                 {u"EditCriterion", 0x60030006},
                 {u"NewCriterion", 0x60030007}};
    for (const Case& c : cases) {
        LPOLESTR name = const_cast<LPOLESTR>(c.name);
        DISPID id = 0;
        EXPECT_EQ(dispatch->GetIDsOfNames(GUID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id), S_OK);
        EXPECT_EQ(id, c.id);
    }

    // A late-bound property write and read.
    com::Variant value = com::Variant::fromLong(1000);
    // A property write passes its new value as a named argument called DISPID_PROPERTYPUT, so the
    // parameters hold one argument and one name.
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{&value, &put, 1, 1};
    ASSERT_EQ(dispatch->Invoke(zelvane_ui::DISPID_HelpContextBase, GUID_NULL, LOCALE_USER_DEFAULT,
                               DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr),
              S_OK);
    LONG base = 0;
    editor->get_HelpContextBase(&base);
    EXPECT_EQ(base, 1000);
}

TEST_F(CriterionEditorTest, NewCriterionCancelledLeavesReferenceEmpty)
{
    com::Ptr<ICriterion> criterion = asCriterion(intervalCriterion());
    ICriterion* raw = criterion.get();
    // An in/out argument gives its reference over to the call. The extra AddRef provides one for
    // that, while `criterion` keeps its own until the end of the test.
    raw->AddRef();
    driver.when(QString::fromLatin1(kDateTypeTitle),
                [](QWidget* dialog) { click(dialog, "Cancel"); });
    LONG result = -1;
    ASSERT_EQ(editor->NewCriterion(&raw, &result), S_OK);
    EXPECT_EQ(result, zelvane_ui::kCancelled);
    // The criterion passed in must not survive as if it were the result: a cancelled NewCriterion
    // leaves null.
    EXPECT_EQ(raw, nullptr);
}

TEST_F(CriterionEditorTest, ADialogDeletedWhileItRunsCountsAsCancelled)
{
    // A host's event handler may delete any window while it is open; the editor must neither
    // touch it after its modal loop nor delete it a second time.
    auto original = intervalCriterion(3);
    com::Ptr<ICriterion> criterion = asCriterion(original);
    ICriterion* before = criterion.get();
    driver.when(QString::fromLatin1(kDateTypeTitle), [](QWidget* dialog) {
        typeInto(dialog, "daysX", "9");
        dialog->deleteLater();
    });
    EXPECT_EQ(runEdit(criterion), zelvane_ui::kCancelled);
    EXPECT_EQ(criterion.get(), before);
    EXPECT_EQ(dayInterval(criterion.get()), 3);

    ICriterion* none = nullptr;
    driver.when(QString::fromLatin1(kDateTypeTitle),
                [](QWidget* dialog) { dialog->deleteLater(); });
    LONG result = -1;
    ASSERT_EQ(editor->NewCriterion(&none, &result), S_OK);
    EXPECT_EQ(result, zelvane_ui::kCancelled);
    EXPECT_EQ(none, nullptr);
}

TEST_F(CriterionEditorTest, NewCriterionConfirmedHandsBackWhatWasEntered)
{
    driver.when(QString::fromLatin1(kDateTypeTitle), [](QWidget* dialog) {
        typeInto(dialog, "daysX", "5");
        click(dialog, "holidayTreatment_1");
        click(dialog, "OK");
    });
    ICriterion* raw = nullptr;
    LONG result = -1;
    ASSERT_EQ(editor->NewCriterion(&raw, &result), S_OK);
    // Takes over the reference the call handed out without adding one, so it is released exactly
    // once.
    com::Ptr<ICriterion> criterion = com::Ptr<ICriterion>::adopt(raw);
    EXPECT_EQ(result, zelvane_ui::kConfirmed);
    EXPECT_EQ(dayInterval(criterion.get()), 5);
    auto dt = criterion.as<IDateTimeCriterion>();
    ASSERT_TRUE(dt);
    LONG holidays = -1;
    dt->get_HolidayTreatment(&holidays);
    EXPECT_EQ(holidays, 1);
    com::Variant end;
    dt->get_ActiveEnd(end.put());
    // enableActiveEnd was never clicked, so the new criterion has no end and reports null instead
    // of a date.
    EXPECT_TRUE(end.isNull());
}

TEST_F(CriterionEditorTest, HelpFileIsBesideTheComponentOnceForEveryInstance)
{
    const QString expected =
        QDir::cleanPath(QString::fromLatin1(ZELVANE_TEST_BUILD_DIR) + "/lib/zelvaneui") +
        "/zelvaneui.chm";
    QString first, second, kept;
    LONG base = -1;
    // The help settings exist once per thread: a new thread starts from the component's own.
    std::thread([&] {
        // Declared before the pointers, so it is destroyed after them: the objects are released
        // while the thread's apartment still exists.
        testsupport::ApartmentScope apartment;
        com::Ptr<_CriterionEditor> a, b;
        // A failed ASSERT in here leaves only the lambda. The outer variables then keep their
        // starting values, and the comparisons after the join fail.
        ASSERT_EQ(com::createInstance(CLSID_CriterionEditor, a), S_OK);
        com::Bstr path;
        a->get_HelpFileName(path.put());
        first = qstr(path);
        a->get_HelpContextBase(&base);
        ASSERT_EQ(com::createInstance(CLSID_CriterionEditor, b), S_OK);
        b->get_HelpFileName(path.put());
        second = qstr(path);
        // A path the host sets is taken unchanged, also by later instances.
        b->put_HelpFileName(com::Bstr(u"custom.chm").get());
        // Created after the path was set through `b`, so `kept` shows that a new instance does not
        // reset the setting its thread shares.
        com::Ptr<_CriterionEditor> c;
        ASSERT_EQ(com::createInstance(CLSID_CriterionEditor, c), S_OK);
        c->get_HelpFileName(path.put());
        kept = qstr(path);
    }).join();
    // Read only after the join, so the two threads never touch these variables at the same time.
    EXPECT_EQ(first, expected);
    EXPECT_EQ(second, expected);
    EXPECT_EQ(kept, QStringLiteral("custom.chm"));
    EXPECT_EQ(base, 0);
}

TEST_F(CriterionEditorTest, ServerStaysLoadedOnceItHasShownAWindow)
{
    com::Ptr<ICriterion> ref = asCriterion(intervalCriterion());
    edit(ref, [](QWidget* dialog) { click(dialog, "Cancel"); });
    // The library CoCreateInstance loaded: unloading it under the running Qt would crash.
    void* library =
        dlopen(testsupport::TempRegistry::serverPath("zelvaneui").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    auto canUnload = reinterpret_cast<PFN_DllCanUnloadNow>(dlsym(library, "DllCanUnloadNow"));
    ASSERT_NE(canUnload, nullptr);
    // Drops the fixture's editor first, so that S_FALSE cannot be explained by that object still
    // being alive.
    editor = nullptr;
    EXPECT_EQ(canUnload(), S_FALSE);
    dlclose(library);
}

TEST_F(CriterionEditorTest, CallFromAnotherThreadIsRefused)
{
    // Starts as S_OK so that the test fails if the call is never made.
    HRESULT hr = S_OK;
    std::thread([&] {
        testsupport::ApartmentScope apartment;
        LONG base = 0;
        // The pointer is used directly, without marshaling, from an apartment that did not create
        // the editor. The editor has to notice this itself.
        hr = editor->get_HelpContextBase(&base);
    }).join();
    EXPECT_EQ(hr, RPC_E_WRONG_THREAD);
}

} // namespace
