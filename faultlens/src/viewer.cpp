// SPDX-License-Identifier: MIT
#include "viewer_p.h"

#include "errorlist_p.h"
#include "errorproperties_p.h"
#include "resources_p.h"

#include <ui/application.h>

#include <QPushButton>

namespace faultlens {

Viewer::Viewer()
    : m_events(com::ConnectionPoint::create(static_cast<IConnectionPointContainer*>(this),
                                            __Viewer::iid, std::vector<IID>{DIID___Viewer_v0}))
{
}

Viewer::~Viewer()
{
    // Clients may still hold the counted connection point after the viewer is gone, so its link
    // back is cut first.
    m_events->detachOwner();
    if (ErrorList* window = m_window.data()) {
        // A window still loaded closes by its normal path before it is let go.
        window->unload();
        window->release();
    }
}

std::span<const com::disp::Entry> Viewer::dispatchEntries()
{
    using B = com::disp::Builder<Viewer>;
    static const com::disp::Entry entries[] = {
        B::get<&_Viewer::get_WindowCaption>(u"WindowCaption", DISPID_WindowCaption),
        B::put<&_Viewer::put_WindowCaption>(u"WindowCaption", DISPID_WindowCaption),
        B::get<&_Viewer::get_WindowMode>(u"WindowMode", DISPID_WindowMode),
        B::put<&_Viewer::put_WindowMode>(u"WindowMode", DISPID_WindowMode),
        B::get<&_Viewer::get_ShowIgnoreForWarnings>(u"ShowIgnoreForWarnings",
                                                    DISPID_ShowIgnoreForWarnings),
        B::put<&_Viewer::put_ShowIgnoreForWarnings>(u"ShowIgnoreForWarnings",
                                                    DISPID_ShowIgnoreForWarnings),
        B::get<&_Viewer::get_selectedButton>(u"selectedButton", DISPID_selectedButton),
        B::methodRet<&_Viewer::ShowError>(u"ShowError", DISPID_ShowError).named(u"error"),
        B::methodRet<&_Viewer::ShowErrors>(u"ShowErrors", DISPID_ShowErrors).named(u"errors"),
        B::get<&_Viewer::get_IgnoreButtonCaption>(u"IgnoreButtonCaption",
                                                  DISPID_IgnoreButtonCaption),
        B::put<&_Viewer::put_IgnoreButtonCaption>(u"IgnoreButtonCaption",
                                                  DISPID_IgnoreButtonCaption),
        B::get<&_Viewer::get_FixButtonCaption>(u"FixButtonCaption", DISPID_FixButtonCaption),
        B::put<&_Viewer::put_FixButtonCaption>(u"FixButtonCaption", DISPID_FixButtonCaption),
        B::get<&_Viewer::get_CloseButtonCaption>(u"CloseButtonCaption", DISPID_CloseButtonCaption),
        B::put<&_Viewer::put_CloseButtonCaption>(u"CloseButtonCaption", DISPID_CloseButtonCaption),
    };
    return entries;
}

HRESULT Viewer::GetClassInfo(ITypeInfo** info)
{
    static const com::disp::Entry events[] = {
        com::disp::event(u"ViewerClosed", DISPID_ViewerClosed),
    };
    static const com::ImplementedInterface interfaces[] = {
        {dispatchEntries(), _Viewer::iid, u"_Viewer", IMPLTYPEFLAG_FDEFAULT},
        {events, __Viewer::iid, u"__Viewer", IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE},
    };
    return com::classTypeInfo(CLSID_Viewer, u"Viewer", interfaces, info);
}

bool Viewer::queryExtra(REFIID riid, void** ppv)
{
    // The cast matters: with several interface bases, the void pointer must carry the address of
    // the _Viewer part.
    if (riid == IID_Viewer___v0) {
        *ppv = static_cast<_Viewer*>(this);
        return true;
    }
    return false;
}

HRESULT Viewer::getText(const com::Bstr& text, BSTR* value)
{
    return call([&] {
        // The pointer is checked before the copy is made: a copy made first would leak.
        BSTR* out = com::out(value);
        *out = text.copy();
    });
}

HRESULT Viewer::putText(com::Bstr& text, BSTR value)
{
    // Captions are read in showErrors(), so a new text reaches the next window and leaves an open
    // one as it is.
    return call([&] { text = com::Bstr(com::view(value)); });
}

HRESULT Viewer::get_WindowCaption(BSTR* value)
{
    return getText(m_windowCaption, value);
}
HRESULT Viewer::put_WindowCaption(BSTR value)
{
    return putText(m_windowCaption, value);
}
HRESULT Viewer::get_IgnoreButtonCaption(BSTR* value)
{
    return getText(m_ignoreButtonCaption, value);
}
HRESULT Viewer::put_IgnoreButtonCaption(BSTR value)
{
    return putText(m_ignoreButtonCaption, value);
}
HRESULT Viewer::get_FixButtonCaption(BSTR* value)
{
    return getText(m_fixButtonCaption, value);
}
HRESULT Viewer::put_FixButtonCaption(BSTR value)
{
    return putText(m_fixButtonCaption, value);
}
HRESULT Viewer::get_CloseButtonCaption(BSTR* value)
{
    return getText(m_closeButtonCaption, value);
}
HRESULT Viewer::put_CloseButtonCaption(BSTR value)
{
    return putText(m_closeButtonCaption, value);
}

HRESULT Viewer::get_WindowMode(SHORT* value)
{
    return call([&] { *com::out(value) = m_windowMode; });
}

HRESULT Viewer::put_WindowMode(SHORT value)
{
    // Not checked here: showErrors() rejects a value that is neither kModal nor kModeless with
    // E_INVALIDARG, unless it has just replaced it by kModal.
    return call([&] { m_windowMode = value; });
}

HRESULT Viewer::get_ShowIgnoreForWarnings(VARIANT_BOOL* value)
{
    return call([&] { *com::out(value) = m_showIgnoreForWarnings; });
}

HRESULT Viewer::put_ShowIgnoreForWarnings(VARIANT_BOOL value)
{
    return call([&] { m_showIgnoreForWarnings = value; });
}

HRESULT Viewer::get_selectedButton(SHORT* value)
{
    return call([&] { *com::out(value) = m_selectedButton; });
}

HRESULT Viewer::ShowError(ErrorItem** error, LONG* result)
{
    // Zeroed before any failure, so a caller that ignores the HRESULT reads 0.
    if (result)
        *result = 0;
    return call([&] {
        com::out(result);
        if (!error)
            throw com::Error(E_POINTER, u"A required argument is missing.");
        com::Ptr<ErrorItems> errors;
        com::check(com::createInstance(CLSID_ErrorItems, errors));
        com::check(errors->Add(*error));
        // Through the default interface, as any client would call it.
        ErrorItems* argument = errors.get();
        LONG shown = 0;
        com::check(static_cast<_Viewer*>(this)->ShowErrors(&argument, &shown));
        *result = shown;
    });
}

HRESULT Viewer::ShowErrors(ErrorItems** errors, LONG* result)
{
    if (result)
        *result = 0;
    return call([&] {
        com::out(result);
        if (!errors)
            throw com::Error(E_POINTER, u"A required argument is missing.");
        *result = showErrors(*errors);
    });
}

LONG Viewer::showErrors(ErrorItems* errors)
{
    // The window's closing may release the host's last reference while this call still runs.
    const com::Ptr<Viewer> keepAlive(this);

    // Qt needs the application object before the first widget is made.
    com::check(ui::ensureApplication());
    // Qt objects of this library (windows, their classes' meta data, the pictures) may outlive
    // every COM object: the library must never be unloaded under them.
    com::module::pin();

    // An earlier window is left as it is; only this viewer's reference to it goes.
    dropWindow();
    // m_window is a QPointer: it does not own the window and turns null when the window is
    // deleted.
    auto* window = new ErrorList;
    m_window = window;
    window->setErrors(errors);
    window->setCaption(m_windowCaption.empty() ? loadString(110)
                                               : toQString(m_windowCaption.get()));

    // Ignore is offered when at least one item is a warning and none is more severe. Warning, then
    // lower: true stays. Warning, then higher: back to false and the loop ends. Nothing but lower
    // severities: never set.
    bool offerIgnore = false;
    if (m_showIgnoreForWarnings) {
        const LONG count = getValue(errors, &ErrorItems::get_Count);
        for (LONG i = 1; i <= count; ++i) {
            com::Ptr<ErrorItem> error;
            com::check(errors->get_Item(i, error.put()));
            if (!error)
                throw com::Error(E_POINTER, u"Object variable not set.");
            const LONG severity = getValue(error.get(), &ErrorItem::get_Severity);
            if (severity == faultkit::kWarning) {
                offerIgnore = true;
            } else if (severity > faultkit::kWarning) {
                offerIgnore = false;
                break;
            }
        }
    }
    if (offerIgnore) {
        // The buttons change meaning, not number: OK reports 1 and Cancel or the close box 2, so
        // here 1 is Ignore and 2 is Fix, while below 2 is Close.
        window->okButton()->setText(toQString(m_ignoreButtonCaption.get()));
        window->cancelButton()->setText(toQString(m_fixButtonCaption.get()));
        window->cancelButton()->setVisible(true);
    } else {
        window->okButton()->setVisible(false);
        window->cancelButton()->setText(toQString(m_closeButtonCaption.get()));
    }

    // The window holds a reference to its owner until it closes, so the owner is set late: a
    // failure above leaves no reference behind.
    window->setOwner(this);
    // The stored mode itself changes, so get_WindowMode() and NotifyListClosed() see kModal too.
    if (!ui::modelessAllowed())
        m_windowMode = kModal;

    if (m_windowMode == kModal) {
        ui::showModal(window);
    } else if (m_windowMode == kModeless) {
        if (!ui::showModeless(window)) {
            window->setOwner(nullptr);
            throw com::Error(E_UNEXPECTED, u"The window cannot be shown modelessly.");
        }
    } else {
        // A window that is never shown must not keep this viewer alive.
        window->setOwner(nullptr);
        throw com::Error(E_INVALIDARG, u"Invalid procedure call or argument.");
    }
    // By now a modal window has closed and NotifyListClosed() has stored its button; a modeless
    // one may still be open, hence kNoButton.
    return m_windowMode == kModal ? m_selectedButton : kNoButton;
}

void Viewer::dropWindow()
{
    // Unlike the destructor this does not unload, so an open modeless window stays on screen.
    if (ErrorList* window = m_window.data())
        window->release();
    m_window.clear();
}

HRESULT Viewer::NotifyListClosed(SHORT* button)
{
    return call([&] {
        if (!button)
            throw com::Error(E_POINTER, u"A required argument is missing.");
        // Stored before the event is fired, so a handler that reads selectedButton gets the new
        // value.
        m_selectedButton = *button;
        if (m_windowMode == kModeless)
            m_events->fire(DISPID_ViewerClosed);
    });
}

} // namespace faultlens
