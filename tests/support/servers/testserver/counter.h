// SPDX-License-Identifier: MIT
// The class of the test server: a counter with a dual interface. Included by the server and by
// the benchmark's baseline, which creates it with `new`.
#pragma once

#include <com/dispatch.h>

// Slots 7.. in this order; the C view of the same table is in counter_c.h.
struct ICounter : IDispatch
{
    using Base = IDispatch;
    static constexpr IID iid{
        0x628F4032, 0x0AA1, 0x4C69, {0x86, 0x8F, 0x0B, 0xD5, 0x2C, 0x95, 0xFE, 0xCD}};
    // IUnknown and IDispatch fill slots 0 to 6, so this is slot 7 and Fail is slot 12. Reordering
    // these members without the C table makes C callers reach the wrong function, with no error
    // from the compiler.
    virtual HRESULT get_Value(LONG* value) = 0;
    virtual HRESULT put_Value(LONG value) = 0;
    virtual HRESULT get_Name(BSTR* name) = 0;
    virtual HRESULT put_Name(BSTR name) = 0;
    virtual HRESULT Add(LONG amount, LONG* total) = 0;
    // Fails with E_FAIL and error info carrying `description`.
    virtual HRESULT Fail(BSTR description) = 0;

protected:
    // Protected, so that nobody deletes a counter through its interface instead of calling
    // Release, and not virtual, so that it adds no slot to the table.
    ~ICounter() = default;
};

inline constexpr CLSID CLSID_Counter{
    0x03911A88, 0x133A, 0x4CC6, {0x9B, 0x8F, 0x8E, 0x73, 0x76, 0xDB, 0x68, 0x0B}};
inline constexpr GUID LIBID_ComTest{
    0xAAA4AB5E, 0x0A47, 0x4F48, {0xA0, 0xAE, 0x73, 0x96, 0xD8, 0xEB, 0x8E, 0xF4}};
// Reading and writing a property share one identifier; the flags of the Invoke call tell them
// apart.
inline constexpr DISPID DISPID_Counter_Value = 1;
inline constexpr DISPID DISPID_Counter_Name = 2;
inline constexpr DISPID DISPID_Counter_Add = 3;
inline constexpr DISPID DISPID_Counter_Fail = 4;

namespace comtest {

class Counter final : public com::Object<Counter, ICounter>
{
public:
    COM_DISPATCH_MEMBERS(Counter)

    static std::span<const com::disp::Entry> dispatchEntries()
    {
        using B = com::disp::Builder<Counter>;
        // Static because the span returned only points at the array, which must outlive the call.
        static const com::disp::Entry entries[] = {
            B::get<&ICounter::get_Value>(u"Value", DISPID_Counter_Value),
            B::put<&ICounter::put_Value>(u"Value", DISPID_Counter_Value),
            B::get<&ICounter::get_Name>(u"Name", DISPID_Counter_Name),
            B::put<&ICounter::put_Name>(u"Name", DISPID_Counter_Name),
            B::methodRet<&ICounter::Add>(u"Add", DISPID_Counter_Add),
            B::method<&ICounter::Fail>(u"Fail", DISPID_Counter_Fail),
        };
        return entries;
    }

    HRESULT get_Value(LONG* value) override
    {
        return call([&] { *com::out(value) = m_value; });
    }
    HRESULT put_Value(LONG value) override
    {
        return call([&] { m_value = value; });
    }
    HRESULT get_Name(BSTR* name) override
    {
        // The caller's pointer is cleared before the copy is made, so a copy that fails leaves
        // null there and not an old value.
        return call([&] {
            *com::out(name) = nullptr;
            *name = m_name.copy();
        });
    }
    HRESULT put_Name(BSTR name) override
    {
        return call([&] { m_name = com::Bstr(com::view(name)); });
    }
    HRESULT Add(LONG amount, LONG* total) override
    {
        // The output is written before the counter changes, so a failure at that step leaves the
        // value as it was. From 5, Add(3) stores 8 and answers 8.
        return call([&] {
            *com::out(total) = 0;
            m_value += amount;
            *total = m_value;
        });
    }
    HRESULT Fail(BSTR description) override
    {
        // What setError returns becomes the member's own result, so the code and the description
        // reach the caller together.
        return call([&]() -> HRESULT {
            return com::setError(E_FAIL, com::view(description), u"ComTest.Counter");
        });
    }

private:
    LONG m_value = 0;
    com::Bstr m_name;
};

} // namespace comtest
