// SPDX-License-Identifier: MIT
#include "help_p.h"

#include "componentstate_p.h"

#include <htmlhelp/htmlhelp.h>

#include "messages_p.h"
#include "translation_p.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWhatsThis>
#include <QWidget>

#include <stdexcept>

namespace zelvane_ui {

namespace {

const char* const kContext = "Help";
const char* const kTitle = QT_TRANSLATE_NOOP("Help", "Help Not Available");
const char* const kNoFile = QT_TRANSLATE_NOOP("Help", "The help file could not be found.");
const char* const kNoHelp = QT_TRANSLATE_NOOP(
    "Help", "Online help is not available. Please make sure that you selected the online help "
            "feature when installing the software, and that you have Internet Explorer 3.0 or "
            "later installed.");

} // namespace

LONG ShowHelpTopic(QWidget* ownerWindow, const QString& helpFile, LONG command, LONG data)
{
    try {
        if (helpFile.isEmpty()) {
            showExclamation(ownerWindow, translate(kContext, kTitle), translate(kContext, kNoFile));
            return 0;
        }
        const QByteArray file = helpFile.toLocal8Bit();
        // The data goes through ULONG so that a negative LONG is not sign-extended where uintptr_t
        // is wider.
        const std::uintptr_t window =
            htmlhelp::showHelp(ownerWindow, file.constData(), static_cast<unsigned>(command),
                               static_cast<std::uintptr_t>(static_cast<ULONG>(data)));
        // The handle is a pointer; keep "a window was shown" even where its low half is 0.
        const LONG result = static_cast<LONG>(window);
        return window != 0 && result == 0 ? 1 : result;
    } catch (...) {
        // The message box may throw too, and no exception may leave this function.
        try {
            showExclamation(ownerWindow, translate(kContext, kTitle), translate(kContext, kNoHelp));
        } catch (...) {
        }
        return 0;
    }
}

LONG showWindowHelp(QWidget* window, LONG windowContext)
{
    // A host's base near the end of the range wraps instead of overflowing.
    const LONG context = static_cast<LONG>(static_cast<ULONG>(windowContext) +
                                           static_cast<ULONG>(helpContextBase()));
    return ShowHelpTopic(window, helpFilePath(), kHelpContextCommand, context);
}

std::optional<LONG> whatsThisTopic(QWidget* control, const QWidget* window)
{
    // The window's own property is not read: without a topic below it the answer is nullopt, and
    // handleHelpKey falls back to the window's context.
    for (QWidget* w = control; w && w != window; w = w->parentWidget()) {
        const QVariant topic = w->property("whatsThisTopic");
        if (topic.isValid())
            return topic.toInt();
        // A control that is itself a window, such as a popup, ends the climb before its owner is
        // reached.
        if (w->isWindow())
            break;
    }
    return std::nullopt;
}

void showTopicHelp(QWidget* window, LONG topic)
{
    if (!QWhatsThis::inWhatsThisMode()) {
        showWindowHelp(window, topic);
        return;
    }
    // The mode's own event filter is still running the click; leaving the mode inside it, or
    // a message box's loop, would pull the filter from under it.
    QMetaObject::invokeMethod(
        window,
        [guard = QPointer<QWidget>(window), topic] {
            QWhatsThis::leaveWhatsThisMode();
            // Checked after the mode is left; the pointer is null if the window has been deleted
            // by then.
            if (guard)
                showWindowHelp(guard, topic);
        },
        Qt::QueuedConnection);
}

bool handleHelpKey(QWidget* window, QWidget* focus, const QKeyEvent* event, LONG windowContext)
{
    if (event->key() != Qt::Key_F1)
        return false;
    // The keypad flag tells only where the key sits and must not make F1 a combination.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ShiftModifier) {
        if (!QWhatsThis::inWhatsThisMode())
            QWhatsThis::enterWhatsThisMode();
        return true;
    }
    // Ctrl+F1 or Alt+F1 stays unhandled, so the caller can pass the key on.
    if (modifiers != Qt::NoModifier)
        return false;
    const std::optional<LONG> topic =
        focus && window->isAncestorOf(focus) ? whatsThisTopic(focus, window) : std::nullopt;
    showWindowHelp(window, topic.value_or(windowContext));
    return true;
}

} // namespace zelvane_ui
