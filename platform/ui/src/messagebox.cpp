// SPDX-License-Identifier: MIT
#include <ui/messagebox.h>

#include <ui/application.h>

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <utility>
#include <vector>

namespace ui {

namespace {

struct ButtonSpec
{
    QMessageBox::StandardButton standard;
    int code;
};

std::vector<ButtonSpec> buttonsOf(MsgButtons buttons)
{
    using B = QMessageBox;
    switch (buttons) {
    case MsgButtons::Ok:
        return {{B::Ok, MsgOk}};
    case MsgButtons::OkCancel:
        return {{B::Ok, MsgOk}, {B::Cancel, MsgCancel}};
    case MsgButtons::AbortRetryIgnore:
        return {{B::Abort, MsgAbort}, {B::Retry, MsgRetry}, {B::Ignore, MsgIgnore}};
    case MsgButtons::YesNoCancel:
        return {{B::Yes, MsgYes}, {B::No, MsgNo}, {B::Cancel, MsgCancel}};
    case MsgButtons::YesNo:
        return {{B::Yes, MsgYes}, {B::No, MsgNo}};
    case MsgButtons::RetryCancel:
        return {{B::Retry, MsgRetry}, {B::Cancel, MsgCancel}};
    }
    // A value outside the enumeration still gets a button to close the box with.
    return {{B::Ok, MsgOk}};
}

// The result for Esc or a box that vanishes. It must be a code that buttonsOf() lists for the same
// set, or no escape button is assigned.
int escapeCode(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return MsgOk;
    case MsgButtons::YesNo:
        return MsgNo;
    case MsgButtons::AbortRetryIgnore:
        return MsgIgnore;
    default:
        return MsgCancel;
    }
}

QMessageBox::Icon iconOf(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

int messageBox(QWidget* parent, const QString& text, const QString& title, MsgIcon icon,
               MsgButtons buttons, int defaultButton)
{
    // Without an application no widget can be created, so MsgNone tells the caller that nothing
    // was shown.
    if (FAILED(ensureApplication()))
        return MsgNone;
    // The parent owns the box and may be destroyed while exec() runs; the QPointer then becomes
    // null.
    QPointer<QMessageBox> box =
        new QMessageBox(iconOf(icon), title, text, QMessageBox::NoButton, parent);
    box->setObjectName(QStringLiteral("messageBox"));
    box->setWindowModality(Qt::ApplicationModal);
    // Markup in the text is shown literally, not interpreted.
    box->setTextFormat(Qt::PlainText);

    const auto specs = buttonsOf(buttons);
    std::vector<std::pair<QAbstractButton*, int>> codes;
    const int escape = escapeCode(buttons);
    for (std::size_t i = 0; i < specs.size(); ++i) {
        QPushButton* b = box->addButton(specs[i].standard);
        codes.emplace_back(b, specs[i].code);
        // defaultButton counts from 0: with YesNoCancel, 1 selects No. An index outside the set
        // selects none here.
        if (static_cast<int>(i) == defaultButton)
            box->setDefaultButton(b);
        if (specs[i].code == escape)
            box->setEscapeButton(b);
    }
    box->exec();
    if (!box)
        return escape;
    // Stays in force if the clicked button matches no entry.
    int result = escape;
    for (const auto& [button, code] : codes)
        if (box->clickedButton() == button)
            result = code;
    delete box.data();
    return result;
}

} // namespace ui
