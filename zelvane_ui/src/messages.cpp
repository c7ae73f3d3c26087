// SPDX-License-Identifier: MIT
#include "messages_p.h"

#include <ui/messagebox.h>

namespace zelvane_ui {

void showExclamation(QWidget* parent, const QString& title, const QString& text)
{
    ui::messageBox(parent, text, title, ui::MsgIcon::Exclamation, ui::MsgButtons::Ok);
}

void showMessage(QWidget* parent, const QString& text)
{
    ui::messageBox(parent, text, QStringLiteral("ZelvaneUI"), ui::MsgIcon::None,
                   ui::MsgButtons::Ok);
}

} // namespace zelvane_ui
