// SPDX-License-Identifier: MIT
// Error objects for the window tests: plain stored properties, and a property or a collection
// member that can be made to fail, to show that a failure ends what was reading it.
#pragma once

#include <faultkit/faultkit.h>
#include <faultlens/faultlens.h>

#include <com/bstr.h>
#include <com/error.h>
#include <com/eventsink.h>
#include <com/object.h>
#include <ui/comstring.h>

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace fakes {

// Builds in-memory COM error items and collections whose getters succeed or fail on demand, and an
// event sink that counts a closing event. errorsOf turns a list of ErrorFields into a FakeErrors
// collection, which holds the FakeError items and gives them out by 1-based index. The switches
// for failure are public members read at each call, so a test can set them after creation and the
// next getter obeys. Injected failures carry kFailure, which tells them apart from E_POINTER and
// DISP_E_BADINDEX.
inline constexpr HRESULT kFailure = static_cast<HRESULT>(0x800A1234);

inline com::Bstr bstr(const QString& s)
{
    return ui::toBstr(s);
}

// Answers the IDispatch methods of an interface with fixed refusals: no type information, no
// names, no members. Derived classes can therefore be reached only through the interface's own
// virtual methods, not by late binding.
template <class Derived, class I> class DispatchStub : public com::Object<Derived, I>
{
public:
    // The comma expression stores 0 and then yields S_OK; a null pointer gets E_POINTER and
    // nothing is written.
    HRESULT GetTypeInfoCount(UINT* n) override { return n ? (*n = 0, S_OK) : E_POINTER; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override
    {
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return DISP_E_MEMBERNOTFOUND;
    }
};

struct ErrorFields
{
    LONG severity = 0;
    QString message{};
    QString helpFile{};
    LONG helpContext = 0;
    LONG errorCode = 0;
    LONG additionalCode = 0;
    QString additionalInformation{};
    QString appliesTo{};
    QString appliesToDetail{};
};

class FakeError final : public DispatchStub<FakeError, ErrorItem>
{
public:
    explicit FakeError(ErrorFields fields = {}) : f(std::move(fields)) {}

    ErrorFields f;
    // A property getter named here fails with kFailure.
    std::string failing;

    HRESULT get_AdditionalCode(LONG* v) override
    {
        return number("AdditionalCode", v, f.additionalCode);
    }
    HRESULT put_AdditionalCode(LONG v) override { return f.additionalCode = v, S_OK; }
    HRESULT get_Message(BSTR* v) override { return text("Message", v, f.message); }
    HRESULT put_Message(BSTR v) override { return store(f.message, v); }
    HRESULT get_HelpContext(LONG* v) override { return number("HelpContext", v, f.helpContext); }
    HRESULT put_HelpContext(LONG v) override { return f.helpContext = v, S_OK; }
    HRESULT get_HelpFile(BSTR* v) override { return text("HelpFile", v, f.helpFile); }
    HRESULT put_HelpFile(BSTR v) override { return store(f.helpFile, v); }
    HRESULT get_Severity(LONG* v) override { return number("Severity", v, f.severity); }
    HRESULT put_Severity(LONG v) override { return f.severity = v, S_OK; }
    HRESULT get_ErrorCode(LONG* v) override { return number("ErrorCode", v, f.errorCode); }
    HRESULT put_ErrorCode(LONG v) override { return f.errorCode = v, S_OK; }
    // No field stands behind Source and Tag: a put succeeds and is dropped, and the getter
    // converts a default QString unless failing names the property.
    HRESULT get_Source(BSTR* v) override { return text("Source", v, {}); }
    HRESULT put_Source(BSTR) override { return S_OK; }
    HRESULT get_Tag(BSTR* v) override { return text("Tag", v, {}); }
    HRESULT put_Tag(BSTR) override { return S_OK; }
    HRESULT get_AppliesTo(BSTR* v) override { return text("AppliesTo", v, f.appliesTo); }
    HRESULT put_AppliesTo(BSTR v) override { return store(f.appliesTo, v); }
    HRESULT Clone(ErrorItem**) override { return E_NOTIMPL; }
    HRESULT get_AdditionalInformation(BSTR* v) override
    {
        return text("AdditionalInformation", v, f.additionalInformation);
    }
    HRESULT put_AdditionalInformation(BSTR v) override { return store(f.additionalInformation, v); }
    HRESULT get_SeverityText(BSTR* v) override { return text("SeverityText", v, {}); }
    HRESULT get_AppliesToDetail(BSTR* v) override
    {
        return text("AppliesToDetail", v, f.appliesToDetail);
    }
    HRESULT put_AppliesToDetail(BSTR v) override { return store(f.appliesToDetail, v); }

private:
    HRESULT fail(const char* name)
    {
        return com::setError(kFailure, u"The error object failed.", com::utf8ToUtf16(name));
    }
    // Checks the pointer first and the injected failure second, and writes *v only on success.
    // With failing set to "Severity", get_Severity ends in fail while get_ErrorCode still gives
    // its number.
    HRESULT number(const char* name, LONG* v, LONG value)
    {
        if (!v)
            return E_POINTER;
        if (failing == name)
            return fail(name);
        *v = value;
        return S_OK;
    }
    // Unlike number, sets *v to null before it can fail, so after a failure the caller holds no
    // old pointer. On success detach hands the new string over to the caller.
    HRESULT text(const char* name, BSTR* v, const QString& value)
    {
        if (!v)
            return E_POINTER;
        *v = nullptr;
        if (failing == name)
            return fail(name);
        *v = bstr(value).detach();
        return S_OK;
    }
    static HRESULT store(QString& to, BSTR v)
    {
        const std::u16string_view s = com::view(v);
        // The explicit size makes fromUtf16 copy the length of the view instead of searching for a
        // terminator.
        to = QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
        return S_OK;
    }
};

class FakeErrors final : public DispatchStub<FakeErrors, ErrorItems>
{
public:
    std::vector<com::Ptr<FakeError>> items;
    // Item(failingItem) fails with kFailure; 0 for none.
    LONG failingItem = 0;
    bool failingCount = false;

    HRESULT Clear() override { return items.clear(), S_OK; }
    HRESULT get_Item(LONG index, ErrorItem** item) override
    {
        if (!item)
            return E_POINTER;
        *item = nullptr;
        // Tested before the range, so a failing item number beyond the end gives kFailure too, not
        // DISP_E_BADINDEX.
        if (index == failingItem)
            return com::setError(kFailure, u"The collection failed.");
        // Indexes count from 1: with two items, 1 and 2 lead to items[0] and items[1], and 3 is
        // refused.
        if (index < 1 || index > static_cast<LONG>(items.size()))
            return com::setError(DISP_E_BADINDEX, u"Invalid index.");
        return com::giveOut<ErrorItem>(items[static_cast<std::size_t>(index - 1)].get(), item);
    }
    HRESULT get_Count(LONG* count) override
    {
        if (!count)
            return E_POINTER;
        if (failingCount)
            return com::setError(kFailure, u"The collection failed.");
        *count = static_cast<LONG>(items.size());
        return S_OK;
    }
    HRESULT Add(ErrorItem*) override { return E_NOTIMPL; }

    // The returned pointer is borrowed from the collection's own com::Ptr. After Clear, or once
    // the collection is gone, it is valid only if someone else holds a reference.
    FakeError* add(ErrorFields fields)
    {
        items.push_back(FakeError::create(std::move(fields)));
        return items.back().get();
    }
};

inline com::Ptr<FakeErrors> errorsOf(std::initializer_list<ErrorFields> list)
{
    auto errors = FakeErrors::create();
    for (const ErrorFields& f : list)
        errors->add(f);
    return errors;
}

// Counts ViewerClosed on a runtime event sink that answers to the current or the earlier event
// interface.
template <class EventInterface = __Viewer> struct EventSink
{
    int closedCount = 0;
    std::function<void()> onClosed;
    com::Ptr<com::EventSink> sink;

    static std::shared_ptr<EventSink> create()
    {
        const IID& wanted =
            std::is_same_v<EventInterface, __Viewer> ? __Viewer::iid : faultlens::DIID___Viewer_v0;
        auto s = std::make_shared<EventSink>();
        std::weak_ptr<EventSink> weak = s;
        s->sink = com::EventSink::create(std::vector<IID>{wanted},
                                         [weak](DISPID id, std::span<VARIANT>) -> HRESULT {
                                             if (id != faultlens::DISPID_ViewerClosed)
                                                 return DISP_E_MEMBERNOTFOUND;
                                             if (auto self = weak.lock()) {
                                                 ++self->closedCount;
                                                 if (self->onClosed)
                                                     self->onClosed();
                                             }
                                             return S_OK;
                                         });
        return s;
    }
    IUnknown* identity() const { return sink->identity(); }
};

// Tag type selecting the earlier event interface for EventSink.
struct EarlierEvents;

} // namespace fakes
