// SPDX-License-Identifier: MIT
// The Python tests' server: "PyTest.Values", an object that hands back what it is given, with
// members of every parameter type, in/out parameters, named parameters, a failing member and an
// event, so that the tests can see each conversion from both sides.
#include <com/connection.h>
#include <com/dispatch.h>
#include <com/server.h>
#include <com/typeinfo.h>

namespace {

struct IValues : IDispatch
{
    using Base = IDispatch;
    static constexpr IID iid{
        0x5B1F3C1E, 0x2D7A, 0x4E0B, {0x9C, 0x61, 0x3A, 0x55, 0x0E, 0x7B, 0x21, 0x90}};
    virtual HRESULT get_Value(VARIANT* value) = 0;
    virtual HRESULT put_Value(VARIANT value) = 0;
    virtual HRESULT get_Small(SHORT* value) = 0;
    virtual HRESULT put_Small(SHORT value) = 0;
    virtual HRESULT get_Number(LONG* value) = 0;
    virtual HRESULT put_Number(LONG value) = 0;
    virtual HRESULT get_Real(double* value) = 0;
    virtual HRESULT put_Real(double value) = 0;
    virtual HRESULT get_When(DATE* value) = 0;
    virtual HRESULT put_When(DATE value) = 0;
    virtual HRESULT get_Text(BSTR* value) = 0;
    virtual HRESULT put_Text(BSTR value) = 0;
    virtual HRESULT get_Flag(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_Flag(VARIANT_BOOL value) = 0;
    virtual HRESULT get_Other(IDispatch** value) = 0;
    virtual HRESULT putref_Other(IDispatch* value) = 0;
    // The VARTYPE the value arrived as.
    virtual HRESULT TypeOf(VARIANT value, LONG* vt) = 0;
    virtual HRESULT Swap(VARIANT* a, VARIANT* b) = 0;
    virtual HRESULT Divide(LONG dividend, LONG divisor, LONG* remainder, LONG* quotient) = 0;
    virtual HRESULT Combine(SHORT a, BSTR b, double c, BSTR* result) = 0;
    virtual HRESULT Fail(BSTR description, LONG code) = 0;
    // Raises Changed(value) to the sinks.
    virtual HRESULT Notify(VARIANT value) = 0;

protected:
    ~IValues() = default;
};

struct DValuesEvents : IDispatch
{
    using Base = IDispatch;
    static constexpr IID iid{
        0x8E2D6A40, 0x51C3, 0x4F7E, {0xB2, 0x0A, 0x6C, 0x19, 0x44, 0xD3, 0x7E, 0x05}};

protected:
    ~DValuesEvents() = default;
};

constexpr CLSID CLSID_Values{
    0x0C7E91B2, 0x6F43, 0x4A18, {0x8D, 0x2E, 0x57, 0xB0, 0x3C, 0x96, 0x1A, 0x4D}};

class Values final
    : public com::Object<Values, IValues, IConnectionPointContainer, IProvideClassInfo>
{
public:
    Values()
        : m_events(com::ConnectionPoint::create(static_cast<IConnectionPointContainer*>(this),
                                                DValuesEvents::iid))
    {
    }

    COM_DISPATCH_MEMBERS(Values)
    COM_CONNECTION_POINT_CONTAINER_MEMBERS()

    static std::span<const com::disp::Entry> dispatchEntries()
    {
        using B = com::disp::Builder<Values>;
        static const com::disp::Entry entries[] = {
            B::get<&IValues::get_Value>(u"Value", 1),
            B::put<&IValues::put_Value>(u"Value", 1),
            B::get<&IValues::get_Small>(u"Small", 2),
            B::put<&IValues::put_Small>(u"Small", 2),
            B::get<&IValues::get_Number>(u"Number", 3),
            B::put<&IValues::put_Number>(u"Number", 3),
            B::get<&IValues::get_Real>(u"Real", 4),
            B::put<&IValues::put_Real>(u"Real", 4),
            B::get<&IValues::get_When>(u"When", 5, VT_DATE),
            B::put<&IValues::put_When>(u"When", 5, VT_DATE),
            B::get<&IValues::get_Text>(u"Text", 6),
            B::put<&IValues::put_Text>(u"Text", 6),
            B::get<&IValues::get_Flag>(u"Flag", 7),
            B::put<&IValues::put_Flag>(u"Flag", 7),
            B::get<&IValues::get_Other>(u"Other", 8),
            B::putRef<&IValues::putref_Other>(u"Other", 8),
            B::methodRet<&IValues::TypeOf>(u"TypeOf", 9).named(u"value"),
            B::method<&IValues::Swap>(u"Swap", 10).named(u"a,b"),
            B::methodRet<&IValues::Divide>(u"Divide", 11)
                .named(u"dividend,divisor,remainder"),
            B::methodRet<&IValues::Combine>(u"Combine", 12).named(u"a,b,c"),
            B::method<&IValues::Fail>(u"Fail", 13).named(u"description,code"),
            B::method<&IValues::Notify>(u"Notify", 14).named(u"value"),
        };
        return entries;
    }
    std::span<const com::Ptr<com::ConnectionPoint>> connectionPoints() const
    {
        return {&m_events, 1};
    }
    HRESULT GetClassInfo(ITypeInfo** info) override
    {
        static const com::disp::Entry events[] = {com::disp::event(u"Changed", 1)};
        static const com::ImplementedInterface interfaces[] = {
            {dispatchEntries(), IValues::iid, u"IValues", IMPLTYPEFLAG_FDEFAULT},
            {events, DValuesEvents::iid, u"DValuesEvents",
             IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE},
        };
        return com::classTypeInfo(CLSID_Values, u"Values", interfaces, info);
    }

    HRESULT get_Value(VARIANT* value) override
    {
        return call([&] { com::check(VariantCopy(com::out(value), &m_value)); });
    }
    HRESULT put_Value(VARIANT value) override
    {
        return call([&] { m_value = com::Variant(value); });
    }
    HRESULT get_Small(SHORT* v) override { return call([&] { *com::out(v) = m_small; }); }
    HRESULT put_Small(SHORT v) override { return call([&] { m_small = v; }); }
    HRESULT get_Number(LONG* v) override { return call([&] { *com::out(v) = m_number; }); }
    HRESULT put_Number(LONG v) override { return call([&] { m_number = v; }); }
    HRESULT get_Real(double* v) override { return call([&] { *com::out(v) = m_real; }); }
    HRESULT put_Real(double v) override { return call([&] { m_real = v; }); }
    HRESULT get_When(DATE* v) override { return call([&] { *com::out(v) = m_when; }); }
    HRESULT put_When(DATE v) override { return call([&] { m_when = v; }); }
    HRESULT get_Text(BSTR* v) override
    {
        return call([&] {
            *com::out(v) = nullptr;
            *v = m_text.copy();
        });
    }
    HRESULT put_Text(BSTR v) override
    {
        return call([&] { m_text = com::Bstr(com::view(v)); });
    }
    HRESULT get_Flag(VARIANT_BOOL* v) override { return call([&] { *com::out(v) = m_flag; }); }
    HRESULT put_Flag(VARIANT_BOOL v) override { return call([&] { m_flag = v; }); }
    HRESULT get_Other(IDispatch** v) override
    {
        return call([&] { return com::giveOut<IDispatch>(m_other.get(), v); });
    }
    HRESULT putref_Other(IDispatch* v) override
    {
        return call([&] { m_other = com::Ptr<IDispatch>(v); });
    }
    HRESULT TypeOf(VARIANT value, LONG* vt) override
    {
        return call([&] { *com::out(vt) = value.vt; });
    }
    HRESULT Swap(VARIANT* a, VARIANT* b) override
    {
        return call([&] {
            std::swap(*com::out(a), *com::out(b));
        });
    }
    HRESULT Divide(LONG dividend, LONG divisor, LONG* remainder, LONG* quotient) override
    {
        return call([&] {
            *com::out(quotient) = 0;
            if (divisor == 0)
                throw com::Error(DISP_E_DIVBYZERO, u"Cannot divide by zero.", u"PyTest.Values",
                                 u"values.chm", 7);
            *com::out(remainder) = dividend % divisor;
            *quotient = dividend / divisor;
        });
    }
    HRESULT Combine(SHORT a, BSTR b, double c, BSTR* result) override
    {
        return call([&] {
            *com::out(result) = nullptr;
            std::u16string s = com::utf8ToUtf16(std::to_string(a)) + u"|" +
                               std::u16string(com::view(b)) + u"|" +
                               com::utf8ToUtf16(std::to_string(c));
            *result = com::Bstr(s).detach();
        });
    }
    HRESULT Fail(BSTR description, LONG code) override
    {
        return call([&]() -> HRESULT {
            return com::setError(code, com::view(description), u"PyTest.Values", u"values.chm",
                                 42);
        });
    }
    HRESULT Notify(VARIANT value) override
    {
        return call([&] { m_events->fire(1, {com::Variant(value)}); });
    }

private:
    ~Values() { m_events->detachOwner(); }
    friend class com::Object<Values, IValues, IConnectionPointContainer, IProvideClassInfo>;

    com::Ptr<com::ConnectionPoint> m_events;
    com::Variant m_value;
    SHORT m_small = 0;
    LONG m_number = 0;
    double m_real = 0;
    DATE m_when = 0;
    com::Bstr m_text;
    VARIANT_BOOL m_flag = VARIANT_FALSE;
    com::Ptr<IDispatch> m_other;
};

// The same members without type information, as a host's own IDispatch may be: a late-binding
// client has to ask for each name.
class Untyped final : public com::Object<Untyped, IDispatch>
{
public:
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        return count ? (*count = 0, S_OK) : E_POINTER;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override
    {
        if (info)
            *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                          DISPID* ids) override
    {
        return inner()->GetIDsOfNames(riid, names, count, lcid, ids);
    }
    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                   VARIANT* result, EXCEPINFO* info, UINT* argErr) override
    {
        return inner()->Invoke(id, riid, lcid, flags, params, result, info, argErr);
    }

private:
    IDispatch* inner() { return static_cast<IValues*>(m_inner.get()); }
    com::Ptr<Values> m_inner = Values::create();
};

constexpr CLSID CLSID_Untyped{
    0x0C7E91B3, 0x6F43, 0x4A18, {0x8D, 0x2E, 0x57, 0xB0, 0x3C, 0x96, 0x1A, 0x4D}};

const com::server::ClassEntry kClasses[] = {
    {.clsid = CLSID_Untyped,
     .progId = u"PyTest.Untyped",
     .create = &com::server::factory<Untyped>,
     .threadingModel = "Apartment"},
    {.clsid = CLSID_Values,
     .progId = u"PyTest.Values",
     .create = &com::server::factory<Values>,
     .threadingModel = "Apartment"},
};

} // namespace

COM_SERVER_EXPORTS(kClasses)
