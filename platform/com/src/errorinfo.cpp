// SPDX-License-Identifier: MIT
// The thread's error info slot, the error object, com::Error and the standard texts.
#include <com/error.h>
#include <com/object.h>

#include <cstdio>

namespace {

// Error objects travel between threads with the failures they describe, so they are not bound
// to the thread that made them (they never use Object::call).
class ErrorInfo final : public com::Object<ErrorInfo, IErrorInfo, ICreateErrorInfo>
{
public:
    HRESULT GetGUID(GUID* guid) override
    {
        if (!guid)
            return E_POINTER;
        *guid = m_guid;
        return S_OK;
    }
    // Each text getter hands out a new BSTR that the caller must free.
    HRESULT GetSource(BSTR* out) override { return give(m_source, out); }
    HRESULT GetDescription(BSTR* out) override { return give(m_description, out); }
    HRESULT GetHelpFile(BSTR* out) override { return give(m_helpFile, out); }
    HRESULT GetHelpContext(DWORD* out) override
    {
        if (!out)
            return E_POINTER;
        *out = m_helpContext;
        return S_OK;
    }

    HRESULT SetGUID(REFGUID guid) override
    {
        m_guid = guid;
        return S_OK;
    }
    HRESULT SetSource(LPOLESTR text) override { return take(m_source, text); }
    HRESULT SetDescription(LPOLESTR text) override { return take(m_description, text); }
    HRESULT SetHelpFile(LPOLESTR text) override { return take(m_helpFile, text); }
    HRESULT SetHelpContext(DWORD context) override
    {
        m_helpContext = context;
        return S_OK;
    }

private:
    // An empty string still gives a non-null BSTR, so a null result can only mean that memory ran
    // out.
    static HRESULT give(const std::u16string& s, BSTR* out)
    {
        if (!out)
            return E_POINTER;
        *out = SysAllocStringLen(s.data(), static_cast<UINT>(s.size()));
        return *out ? S_OK : E_OUTOFMEMORY;
    }
    // Copies the text, so the caller keeps its buffer; null clears the field. Copying stops at the
    // first null character.
    static HRESULT take(std::u16string& s, LPOLESTR text)
    {
        return com::guard([&] { s = text ? text : u""; });
    }

    // Nothing here locks these fields, so they should be filled in before another thread gets the
    // object. A field that was never set reads as GUID_NULL, empty text or 0.
    GUID m_guid = GUID_NULL;
    std::u16string m_source;
    std::u16string m_description;
    std::u16string m_helpFile;
    DWORD m_helpContext = 0;
};

// Each thread has its own slot, which owns one reference to the latest error info or is empty.
thread_local com::Ptr<IErrorInfo> t_errorInfo;

} // namespace

// Passing null clears the slot.
COM_API HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* errorInfo)
{
    if (reserved != 0)
        return E_INVALIDARG;
    // Take the new reference before dropping the old one: they may be the same object.
    com::Ptr<IErrorInfo> fresh(errorInfo);
    // After the swap, fresh holds the previous object and releases it on return. If that runs code
    // which looks at the slot, it already finds the new value.
    t_errorInfo.swap(fresh);
    return S_OK;
}

// Reading consumes: the slot's reference moves to the caller and the slot becomes empty, so a
// second call returns S_FALSE with a null pointer.
COM_API HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** errorInfo)
{
    if (!errorInfo)
        return E_POINTER;
    *errorInfo = nullptr;
    if (reserved != 0)
        return E_INVALIDARG;
    *errorInfo = t_errorInfo.detach();
    return *errorInfo ? S_OK : S_FALSE;
}

COM_API HRESULT CreateErrorInfo(ICreateErrorInfo** errorInfo)
{
    if (!errorInfo)
        return E_POINTER;
    *errorInfo = nullptr;
    // detach passes the new object's reference to the caller instead of releasing it at the end of
    // the statement.
    return com::guard([&] { *errorInfo = ErrorInfo::create().detach(); });
}

namespace com {

namespace {

// The getter is a parameter so that one helper serves all three text properties. A getter that
// fails counts as empty text, so one missing property does not spoil the others.
std::u16string text(IErrorInfo* info, HRESULT (IErrorInfo::*get)(BSTR*))
{
    Bstr s;
    if (FAILED((info->*get)(s.put())))
        return {};
    return s.str();
}

} // namespace

// Takes the thread's error info and thereby empties the slot. Whatever is there is assumed to
// describe hr, so construct this right after the failing call, before other calls can replace or
// consume the info.
Error::Error(HRESULT hr) : std::runtime_error(std::string()), m_hr(hr)
{
    Ptr<IErrorInfo> info;
    if (GetErrorInfo(0, info.put()) == S_OK && info) {
        m_description = text(info.get(), &IErrorInfo::GetDescription);
        m_source = text(info.get(), &IErrorInfo::GetSource);
        m_helpFile = text(info.get(), &IErrorInfo::GetHelpFile);
        info->GetHelpContext(&m_helpContext);
    }
    // The base had to be built before the description was known, so it is replaced here. what()
    // then gives the description in UTF-8, or the standard text for hr; m_description itself stays
    // empty in the second case.
    static_cast<std::runtime_error&>(*this) =
        std::runtime_error(utf16ToUtf8(m_description.empty() ? describe(hr) : m_description));
}

// The base class is initialised before the members, so description is read for what() before it is
// moved into m_description. The moves are harmless only in this order.
Error::Error(HRESULT hr, std::u16string description, std::u16string source, std::u16string helpFile,
             DWORD helpContext)
    : std::runtime_error(utf16ToUtf8(description.empty() ? describe(hr) : description)), m_hr(hr),
      m_description(std::move(description)), m_source(std::move(source)),
      m_helpFile(std::move(helpFile)), m_helpContext(helpContext)
{
}

// Puts the stored details back into the thread's slot, which the one-argument constructor had
// emptied, and returns the code for the caller to pass on.
HRESULT Error::raise() const noexcept
{
    return setError(m_hr, m_description, m_source, m_helpFile, m_helpContext);
}

// Returns hr whatever happens, so callers can write it in a return statement. Failing to record
// the details never replaces the original error code.
HRESULT setError(HRESULT hr, std::u16string_view description, std::u16string_view source,
                 std::u16string_view helpFile, DWORD helpContext) noexcept
{
    try {
        Ptr<ICreateErrorInfo> create;
        // On this path, as after an exception, the slot is not updated and may still hold an
        // earlier error.
        if (FAILED(CreateErrorInfo(create.put())))
            return hr;
        // The setters want writable, null-terminated text, and a view guarantees neither, hence
        // the copies.
        std::u16string d(description), s(source), h(helpFile);
        create->SetDescription(d.data());
        create->SetSource(s.data());
        create->SetHelpFile(h.data());
        create->SetHelpContext(helpContext);
        // The temporary pointer lives until the end of the statement, and SetErrorInfo takes its
        // own reference before that.
        SetErrorInfo(0, create.as<IErrorInfo>().get());
    } catch (...) {
        // Out of memory: the code alone must do.
    }
    return hr;
}

// Gives the text of the first entry with the same code. A code that is not in the table is shown
// as a number, so the result is never empty.
std::u16string describe(HRESULT hr)
{
    struct Text
    {
        HRESULT hr;
        const char16_t* text;
    };
    // Static, so the table is not rebuilt on each call. The order has no effect as long as each
    // code appears once.
    static const Text texts[] = {
        {S_OK, u"The operation completed successfully."},
        {S_FALSE, u"The operation completed with a negative answer."},
        {E_NOTIMPL, u"Not implemented."},
        {E_NOINTERFACE, u"No such interface supported."},
        {E_POINTER, u"Invalid pointer."},
        {E_ABORT, u"Operation aborted."},
        {E_FAIL, u"Unspecified error."},
        {E_UNEXPECTED, u"Catastrophic failure."},
        {E_ACCESSDENIED, u"Access is denied."},
        {E_OUTOFMEMORY, u"Out of memory."},
        {E_INVALIDARG, u"The parameter is incorrect."},
        {CLASS_E_NOAGGREGATION, u"Class does not support aggregation."},
        {CLASS_E_CLASSNOTAVAILABLE, u"The class factory cannot supply the requested class."},
        {REGDB_E_CLASSNOTREG, u"Class not registered."},
        {REGDB_E_WRITEREGDB, u"Could not write the registry entry."},
        {REGDB_E_READREGDB, u"Could not read the registry entry."},
        {CO_E_CLASSSTRING, u"Invalid class string."},
        {CO_E_NOTINITIALIZED, u"CoInitialize has not been called."},
        {CO_E_DLLNOTFOUND, u"The library of the class could not be loaded."},
        {CO_E_ERRORINDLL, u"Error in the library of the class."},
        {RPC_E_CHANGED_MODE, u"Cannot change thread mode after it is set."},
        {RPC_E_WRONG_THREAD, u"The object was called from a thread other than its own."},
        {DISP_E_UNKNOWNINTERFACE, u"Unknown interface."},
        {DISP_E_MEMBERNOTFOUND, u"Member not found."},
        {DISP_E_PARAMNOTFOUND, u"Parameter not found."},
        {DISP_E_TYPEMISMATCH, u"Type mismatch."},
        {DISP_E_UNKNOWNNAME, u"Unknown name."},
        {DISP_E_NONAMEDARGS, u"No named arguments."},
        {DISP_E_BADVARTYPE, u"Bad variable type."},
        {DISP_E_EXCEPTION, u"Exception occurred."},
        {DISP_E_OVERFLOW, u"Overflow."},
        {DISP_E_BADINDEX, u"Invalid index."},
        {DISP_E_UNKNOWNLCID, u"Unknown language."},
        {DISP_E_ARRAYISLOCKED, u"Memory is locked."},
        {DISP_E_BADPARAMCOUNT, u"Bad parameter count."},
        {DISP_E_PARAMNOTOPTIONAL, u"Parameter not optional."},
        {DISP_E_BADCALLEE, u"Invalid callee."},
        {DISP_E_NOTACOLLECTION, u"Does not support a collection."},
        {DISP_E_DIVBYZERO, u"Division by zero."},
        {CONNECT_E_NOCONNECTION, u"There is no connection for this cookie."},
        {CONNECT_E_ADVISELIMIT, u"The limit of advisory connections has been reached."},
        {CONNECT_E_CANNOTCONNECT, u"The sink does not support the event interface."},
        {CONNECT_E_OVERRIDDEN, u"A derived interface must be used to connect."},
    };
    for (const Text& t : texts)
        if (t.hr == hr)
            return t.text;
    char buffer[32];
    // HRESULT is signed, while %08X wants an unsigned value. The code 5 prints as "Error
    // 0x00000005", which at 16 characters plus the terminator fits the buffer easily.
    std::snprintf(buffer, sizeof buffer, "Error 0x%08X", static_cast<unsigned>(hr));
    return utf8ToUtf16(buffer);
}

} // namespace com
