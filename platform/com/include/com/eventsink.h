// SPDX-License-Identifier: MIT
// com::EventSink: the receiving end of a connection point, for hosts. It answers the event
// interface's identifiers with IDispatch, hands each event to a function, and keeps its
// connection, so that a host writes neither IDispatch stubs nor Advise/Unadvise bookkeeping.
//
//     auto sink = com::EventSink::create({__Viewer::iid}, [&](DISPID id, std::span<VARIANT>) {
//         if (id == faultlens::DISPID_ViewerClosed)
//             loop.quit();
//         return S_OK;
//     });
//     com::check(sink->connect(viewer.get(), __Viewer::iid));
#pragma once

#include <com/object.h>

#include <functional>
#include <span>
#include <vector>

namespace com {

class COM_EXPORT EventSink final : public Object<EventSink, IDispatch>
{
public:
    // Receives the event's DISPID and its arguments in their natural order (the first argument
    // first); a by-reference argument comes as the caller passed it, so the handler may write
    // through it. What it answers is what the source's Invoke gets.
    using Handler = std::function<HRESULT(DISPID id, std::span<VARIANT> args)>;

    // `answers`: the identifiers of the event interface (and of its earlier versions) the sink
    // takes QueryInterface for besides IUnknown and IDispatch.
    EventSink(std::vector<IID> answers, Handler handler);

    // Advises the sink to the connection point of `source` for `events`. A sink has one
    // connection at a time: connecting again first disconnects.
    HRESULT connect(IUnknown* source, const IID& events) noexcept;
    // Unadvises; nothing happens when the sink is not connected or the source is gone.
    void disconnect() noexcept;
    // True while connected to a source that still exists.
    bool connected() const noexcept;

    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                          DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                   VARIANT* result, EXCEPINFO* info, UINT* argErr) override;

    bool queryExtra(REFIID riid, void** ppv) noexcept;

private:
    // Out of line: the object is counted in the runtime's library (see ConnectionPoint).
    ~EventSink();
    friend class Object<EventSink, IDispatch>;

    std::vector<IID> m_answers;
    Handler m_handler;
    Ptr<IConnectionPoint> m_point;
    DWORD m_cookie = 0;
};

} // namespace com
