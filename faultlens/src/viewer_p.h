// SPDX-License-Identifier: MIT
// Viewer: the component's creatable class. It opens an error list window for one error or a
// collection and reports the button that closed it, as the call's result when the window is
// modal, through selectedButton and the ViewerClosed event when it is modeless.
#pragma once

#include "listowner_p.h"

#include <faultlens/faultlens.h>

#include <com/bstr.h>
#include <com/connection.h>
#include <com/dispatch.h>
#include <com/object.h>
#include <com/typeinfo.h>

#include <QPointer>

namespace faultlens {

class ErrorList;

class Viewer final : public com::Object<Viewer, _Viewer, IConnectionPointContainer, IErrorListOwner,
                                        IProvideClassInfo>
{
public:
    Viewer();
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

    COM_DISPATCH_MEMBERS(Viewer)
    COM_CONNECTION_POINT_CONTAINER_MEMBERS()
    static std::span<const com::disp::Entry> dispatchEntries();
    std::span<const com::Ptr<com::ConnectionPoint>> connectionPoints() const
    {
        return {&m_events, 1};
    }
    // The earlier identifier of the default interface answers with the default interface.
    bool queryExtra(REFIID riid, void** ppv);
    // Describes the default interface and the event interface, for late-binding hosts.
    HRESULT GetClassInfo(ITypeInfo** info) override;

    HRESULT get_WindowCaption(BSTR* value) override;
    HRESULT put_WindowCaption(BSTR value) override;
    HRESULT get_WindowMode(SHORT* value) override;
    HRESULT put_WindowMode(SHORT value) override;
    HRESULT get_ShowIgnoreForWarnings(VARIANT_BOOL* value) override;
    HRESULT put_ShowIgnoreForWarnings(VARIANT_BOOL value) override;
    HRESULT get_selectedButton(SHORT* value) override;
    HRESULT ShowError(ErrorItem** error, LONG* result) override;
    HRESULT ShowErrors(ErrorItems** errors, LONG* result) override;
    HRESULT get_IgnoreButtonCaption(BSTR* value) override;
    HRESULT put_IgnoreButtonCaption(BSTR value) override;
    HRESULT get_FixButtonCaption(BSTR* value) override;
    HRESULT put_FixButtonCaption(BSTR value) override;
    HRESULT get_CloseButtonCaption(BSTR* value) override;
    HRESULT put_CloseButtonCaption(BSTR value) override;

    HRESULT NotifyListClosed(SHORT* button) override;

private:
    friend class com::Object<Viewer, _Viewer, IConnectionPointContainer, IErrorListOwner,
                             IProvideClassInfo>;
    ~Viewer();

    HRESULT getText(const com::Bstr& text, BSTR* value);
    HRESULT putText(com::Bstr& text, BSTR value);
    LONG showErrors(ErrorItems* errors);
    // Stops referring to the current window (see ErrorList::release()).
    void dropWindow();

    com::Bstr m_windowCaption;
    SHORT m_windowMode = kModal;
    VARIANT_BOOL m_showIgnoreForWarnings = VARIANT_FALSE;
    SHORT m_selectedButton = kNoButton;
    com::Bstr m_ignoreButtonCaption{u"&Ignore"};
    com::Bstr m_fixButtonCaption{u"&Fix"};
    com::Bstr m_closeButtonCaption{u"&Close"};
    QPointer<ErrorList> m_window;
    com::Ptr<com::ConnectionPoint> m_events;
};

} // namespace faultlens
