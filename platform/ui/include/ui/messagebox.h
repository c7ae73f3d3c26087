// SPDX-License-Identifier: MIT
// Message boxes with text, title, icon and buttons; the answer is the code of the button
// pressed.
#pragma once

#include <ui/ui_export.h>

#include <QString>

class QWidget;

namespace ui {

enum class MsgButtons
{
    Ok,
    OkCancel,
    AbortRetryIgnore,
    YesNoCancel,
    YesNo,
    RetryCancel
};
enum class MsgIcon
{
    None,
    Critical,
    Question,
    Exclamation,
    Information
};

// Codes of the buttons.
enum MsgResult : int
{
    MsgNone = 0, // no button: the box could not be shown
    MsgOk = 1,
    MsgCancel = 2,
    MsgAbort = 3,
    MsgRetry = 4,
    MsgIgnore = 5,
    MsgYes = 6,
    MsgNo = 7,
};

// Shows a box modal to the whole application, over `parent` when given, and answers the
// button pressed. `defaultButton` counts the buttons from 0 in the order of their set's name
// (Abort 0, Retry 1, Ignore 2), whatever order the style lays them out in. Escape and the close
// box answer Cancel where there is one, OK for a box with only OK, No for Yes/No, Ignore for
// Abort/Retry/Ignore.
UI_EXPORT int messageBox(QWidget* parent, const QString& text, const QString& title,
                         MsgIcon icon = MsgIcon::None, MsgButtons buttons = MsgButtons::Ok,
                         int defaultButton = 0);

} // namespace ui
