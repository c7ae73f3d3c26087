// SPDX-License-Identifier: MIT
// A dual-interface object for the dispatch, apartment and event tests.
#pragma once

#include <com/connection.h>
#include <com/dispatch.h>

// The order of the virtual methods fixes their vtable slots, so inserting or moving one breaks
// callers built against the old order. Results come back through pointers because the return value
// is kept for the HRESULT.
struct ISample : IDispatch
{
    using Base = IDispatch;
    static constexpr IID iid{
        0x32F3B412, 0x4BE0, 0x4F96, {0xBE, 0xEB, 0x19, 0xF5, 0x95, 0x95, 0x8D, 0x10}};
    virtual HRESULT get_Value(LONG* value) = 0;
    virtual HRESULT put_Value(LONG value) = 0;
    virtual HRESULT get_Text(BSTR* text) = 0;
    virtual HRESULT put_Text(BSTR text) = 0;
    virtual HRESULT get_When(DATE* when) = 0;
    virtual HRESULT put_When(DATE when) = 0;
    virtual HRESULT get_Flag(VARIANT_BOOL* flag) = 0;
    virtual HRESULT put_Flag(VARIANT_BOOL flag) = 0;
    virtual HRESULT Twice(LONG x, LONG* result) = 0;
    virtual HRESULT Bump(LONG* counter) = 0;
    virtual HRESULT Append(BSTR* text, BSTR suffix) = 0;
    virtual HRESULT Combine(SHORT a, BSTR b, double c, BSTR* result) = 0;
    virtual HRESULT Fail() = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT get_Self(ISample** self) = 0;
    virtual HRESULT ValueOf(ISample* other, LONG* value) = 0;
    // The elements of a one-dimensional array in reverse order, as VT_ARRAY | VT_VARIANT.
    virtual HRESULT Reversed(VARIANT list, VARIANT* result) = 0;

protected:
    // Protected and not virtual: nobody can delete through an interface pointer, so lifetime stays
    // with Release, and the destructor takes no vtable slot.
    ~ISample() = default;
};

// The event interface of Sample (dispatch only): Changed(LONG value), DISPID 1.
struct DSampleEvents : IDispatch
{
    using Base = IDispatch;
    static constexpr IID iid{
        0xDC3FECCE, 0x6364, 0x4EDF, {0xB9, 0x32, 0xD7, 0xD7, 0xEA, 0xDC, 0xA0, 0x22}};

protected:
    ~DSampleEvents() = default;
};
// An earlier identifier of the event interface that sinks may still answer to.
inline constexpr IID IID_DSampleEventsOld{
    0x5DA927CE, 0x22C0, 0x4381, {0x95, 0x00, 0xED, 0x52, 0xF6, 0x00, 0xDA, 0x70}};

namespace dispid {
inline constexpr DISPID Value = 1, Text = 2, When = 3, Flag = 4, Twice = 5, Bump = 6, Append = 7,
                        Combine = 8, Fail = 9, Reset = 10, Self = 11, ValueOf = 12, Reversed = 13;
} // namespace dispid

class Sample final : public com::Object<Sample, ISample, IConnectionPointContainer>
{
public:
    Sample()
    {
        // The point gets a plain pointer to this object as its owner. put_Value fires through the
        // first item of m_points, so the list must never be empty.
        m_points.push_back(com::Ptr<com::ConnectionPoint>::adopt(
            new com::ConnectionPoint(this, DSampleEvents::iid, {IID_DSampleEventsOld})));
    }
    ~Sample()
    {
        // A client may still hold a connection point after the object is gone, so each one has to
        // drop its owner pointer before that pointer dangles.
        for (auto& p : m_points)
            p->detachOwner();
    }

    COM_DISPATCH_MEMBERS(Sample)
    COM_CONNECTION_POINT_CONTAINER_MEMBERS()

    static std::span<const com::disp::Entry> dispatchEntries()
    {
        using B = com::disp::Builder<Sample>;
        static const com::disp::Entry entries[] = {
            B::get<&ISample::get_Value>(u"Value", dispid::Value),
            B::put<&ISample::put_Value>(u"Value", dispid::Value),
            B::get<&ISample::get_Text>(u"Text", dispid::Text),
            B::put<&ISample::put_Text>(u"Text", dispid::Text),
            B::get<&ISample::get_When>(u"When", dispid::When, VT_DATE),
            B::put<&ISample::put_When>(u"When", dispid::When, VT_DATE),
            B::get<&ISample::get_Flag>(u"Flag", dispid::Flag),
            B::put<&ISample::put_Flag>(u"Flag", dispid::Flag),
            B::methodRet<&ISample::Twice>(u"Twice", dispid::Twice).named(u"x"),
            B::method<&ISample::Bump>(u"Bump", dispid::Bump),
            B::method<&ISample::Append>(u"Append", dispid::Append).named(u"text,suffix"),
            B::methodRet<&ISample::Combine>(u"Combine", dispid::Combine).named(u"a,b,c"),
            B::method<&ISample::Fail>(u"Fail", dispid::Fail),
            B::method<&ISample::Reset>(u"Reset", dispid::Reset),
            B::get<&ISample::get_Self>(u"Self", dispid::Self),
            B::methodRet<&ISample::ValueOf>(u"ValueOf", dispid::ValueOf),
            B::methodRet<&ISample::Reversed>(u"Reversed", dispid::Reversed),
        };
        return entries;
    }
    std::span<const com::Ptr<com::ConnectionPoint>> connectionPoints() const { return m_points; }

    HRESULT get_Value(LONG* value) override
    {
        return call([&] { *com::out(value) = m_value; });
    }
    HRESULT put_Value(LONG value) override
    {
        // The value is stored before the event fires, so a sink that reads Value in its handler
        // sees the new one. The event fires even when the value is unchanged.
        return call([&] {
            m_value = value;
            m_points.front()->fire(1, {com::Variant::fromLong(value)});
        });
    }
    HRESULT get_Text(BSTR* text) override
    {
        // The output is set to null before the copy is made, so a failed copy leaves the caller
        // with null and not an undefined pointer. The caller frees the string.
        return call([&] {
            *com::out(text) = nullptr;
            *text = m_text.copy();
        });
    }
    HRESULT put_Text(BSTR text) override
    {
        // The text is copied, so the caller keeps ownership of its own string.
        return call([&] { m_text = com::Bstr(com::view(text)); });
    }
    HRESULT get_When(DATE* when) override
    {
        return call([&] { *com::out(when) = m_when; });
    }
    HRESULT put_When(DATE when) override
    {
        return call([&] { m_when = when; });
    }
    HRESULT get_Flag(VARIANT_BOOL* flag) override
    {
        return call([&] { *com::out(flag) = m_flag; });
    }
    HRESULT put_Flag(VARIANT_BOOL flag) override
    {
        return call([&] { m_flag = flag; });
    }
    HRESULT Twice(LONG x, LONG* result) override
    {
        return call([&] { *com::out(result) = 2 * x; });
    }
    HRESULT Bump(LONG* counter) override
    {
        // The counter is read as well as written: a caller passing 4 gets 5 back.
        return call([&] { ++*com::out(counter); });
    }
    HRESULT Append(BSTR* text, BSTR suffix) override
    {
        // The joined string is complete before the old one is freed, so a failed allocation leaves
        // the caller's text intact. It also keeps the call correct if suffix is the same string as
        // *text.
        return call([&] {
            com::Bstr joined(std::u16string(com::view(*com::out(text))) +
                             std::u16string(com::view(suffix)));
            SysFreeString(*text);
            *text = joined.detach();
        });
    }
    HRESULT Combine(SHORT a, BSTR b, double c, BSTR* result) override
    {
        return call([&] {
            *com::out(result) = nullptr;
            // std::to_string writes a double with six decimals, so 1, "x" and 2.5 give
            // "1|x|2.500000".
            std::u16string s = com::utf8ToUtf16(std::to_string(a)) + u"|" +
                               std::u16string(com::view(b)) + u"|" +
                               com::utf8ToUtf16(std::to_string(c));
            *result = com::Bstr(s).detach();
        });
    }
    HRESULT Fail() override
    {
        // The failure is returned and not thrown, hence the explicit return type.
        return call([&]() -> HRESULT {
            return com::setError(E_ACCESSDENIED, u"The sample refuses.", u"Sample.Source",
                                 u"sample.chm", 42);
        });
    }
    HRESULT Reset() override
    {
        // The field is written directly, not through put_Value, so a reset fires no Changed event.
        return call([&] {
            m_value = 0;
            ++resets;
        });
    }
    HRESULT get_Self(ISample** self) override
    {
        return call([&] { return com::giveOut<ISample>(this, self); });
    }
    HRESULT ValueOf(ISample* other, LONG* value) override
    {
        // A null object is not an error: the call succeeds with -1. A failure of the other
        // object's getter is passed on through com::check.
        return call([&] {
            *com::out(value) = -1;
            if (other)
                com::check(other->get_Value(value));
        });
    }

    HRESULT Reversed(VARIANT list, VARIANT* result) override
    {
        return call([&] {
            // The result is made empty first, so the caller can clear it even when the list is
            // refused.
            VariantInit(com::out(result));
            // The order matters: parray means something only once VT_ARRAY is set, and the
            // dimension is asked for only when it is not null. The array must sit in list itself,
            // so a VT_BYREF argument has to be resolved before this call.
            if (!(list.vt & VT_ARRAY) || !list.parray || SafeArrayGetDim(list.parray) != 1)
                throw com::Error(E_INVALIDARG, u"A list is needed.");
            LONG lo = 0, hi = -1;
            com::check(SafeArrayGetLBound(list.parray, 1, &lo));
            com::check(SafeArrayGetUBound(list.parray, 1, &hi));
            // Bounds 1 to 3 give three elements. An empty array with bounds 0 and -1 gives zero,
            // and the loop below does not run.
            SAFEARRAY* out = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(hi - lo + 1));
            if (!out)
                throw std::bad_alloc();
            VARIANT* items = nullptr;
            SafeArrayAccessData(out, reinterpret_cast<void**>(&items));
            for (LONG i = lo; i <= hi; ++i) {
                com::Variant element;
                LONG index = i;
                // Elements of a VARIANT array carry their own types and are copied whole; other
                // arrays have one type for all elements, taken from list.vt.
                if ((list.vt & VT_TYPEMASK) == VT_VARIANT) {
                    SafeArrayGetElement(list.parray, &index, element.put());
                } else {
                    // Same element types as VARIANT members hold: read it into the union.
                    SafeArrayGetElement(list.parray, &index, &element.llVal);
                    element.vt = list.vt & VT_TYPEMASK;
                }
                // Detaching moves the value into the slot without a second copy, and element no
                // longer frees it. With bounds 1 to 3, index 1 goes to slot 2 and index 3 to slot
                // 0.
                items[hi - i] = element.detach();
            }
            // The lock must be gone before the array is handed out, because VariantClear refuses a
            // locked array.
            SafeArrayUnaccessData(out);
            result->vt = VT_ARRAY | VT_VARIANT;
            result->parray = out;
        });
    }

    // Counts the Reset calls; it is public so that tests holding the concrete class can read it.
    int resets = 0;

private:
    LONG m_value = 0;
    com::Bstr m_text;
    DATE m_when = 0;
    VARIANT_BOOL m_flag = VARIANT_FALSE;
    std::vector<com::Ptr<com::ConnectionPoint>> m_points;
};
