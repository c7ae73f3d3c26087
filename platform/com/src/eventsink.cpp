// SPDX-License-Identifier: MIT
// The host side of connection points.
#include <com/eventsink.h>

#include <algorithm>

namespace com {

EventSink::EventSink(std::vector<IID> answers, Handler handler)
    : m_answers(std::move(answers)), m_handler(std::move(handler))
{
}

EventSink::~EventSink() = default;

HRESULT EventSink::connect(IUnknown* source, const IID& events) noexcept
{
    disconnect();
    if (!source)
        return E_POINTER;
    Ptr<IConnectionPointContainer> container;
    HRESULT hr = source->QueryInterface(IID_PPV_ARGS(container.put()));
    if (FAILED(hr))
        return hr;
    Ptr<IConnectionPoint> point;
    hr = container->FindConnectionPoint(events, point.put());
    if (FAILED(hr))
        return hr;
    DWORD cookie = 0;
    hr = point->Advise(static_cast<IDispatch*>(this), &cookie);
    if (FAILED(hr))
        return hr;
    m_point = std::move(point);
    m_cookie = cookie;
    return S_OK;
}

void EventSink::disconnect() noexcept
{
    // The point may hold the last other reference to this sink: keep it alive meanwhile.
    Ptr<IConnectionPoint> point = std::move(m_point);
    if (point)
        point->Unadvise(std::exchange(m_cookie, 0));
}

bool EventSink::connected() const noexcept
{
    if (!m_point)
        return false;
    Ptr<IConnectionPointContainer> container;
    return SUCCEEDED(m_point->GetConnectionPointContainer(container.put()));
}

HRESULT EventSink::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT EventSink::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (!info)
        return E_POINTER;
    *info = nullptr;
    return E_NOTIMPL;
}

HRESULT EventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID* ids)
{
    return ids ? DISP_E_UNKNOWNNAME : E_POINTER;
}

HRESULT EventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result,
                          EXCEPINFO*, UINT*)
{
    if (result)
        VariantInit(result);
    if (!m_handler)
        return S_OK;
    const UINT count = params ? params->cArgs : 0;
    if (count && !params->rgvarg)
        return E_INVALIDARG;
    return guard([&] {
        // The handler sees the caller's variants, in natural order; it owns none of them.
        std::vector<VARIANT> args(params ? params->rgvarg : nullptr,
                                  params ? params->rgvarg + count : nullptr);
        std::reverse(args.begin(), args.end());
        return m_handler(id, args);
    });
}

bool EventSink::queryExtra(REFIID riid, void** ppv) noexcept
{
    if (std::find(m_answers.begin(), m_answers.end(), riid) == m_answers.end())
        return false;
    *ppv = static_cast<IDispatch*>(this);
    return true;
}

} // namespace com
