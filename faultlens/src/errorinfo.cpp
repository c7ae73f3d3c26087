// SPDX-License-Identifier: MIT
#include "errorinfo_p.h"

#include "dialogs_p.h"
#include "errorproperties_p.h"
#include "resources_p.h"
#include "translation_p.h"
#define FAULTLENS_FORM "ErrorInfo"
#include "ui_errorinfo.h"

#include <ui/twips.h>

#include <QFontMetrics>

namespace faultlens {

namespace {

// A severity not listed gives an empty text, so its line keeps the label and tabs with nothing
// after them.
QString severityText(LONG severity)
{
    switch (severity) {
    case 0:
        return translate("ErrorInfo", "Success");
    case 1:
        return translate("ErrorInfo", "Informational (for your information only)");
    case 2:
        return translate("ErrorInfo", "Warning (you may choose to ignore this condition)");
    case 8:
        return translate("ErrorInfo", "Error (this problem must be fixed)");
    case 16:
        return translate("ErrorInfo", "Exception (an unexpected error has occurred)");
    default:
        return {};
    }
}

} // namespace

QString detailsText(ErrorItem* error)
{
    if (!error)
        throw com::Error(E_POINTER, u"Object variable not set.");
    const QString tab = QStringLiteral("\t");
    const QString crlf = QStringLiteral("\r\n");
    QString text;
    // Negative codes show as their 32-bit two's complement.
    const auto code = static_cast<quint32>(getValue(error, &ErrorItem::get_ErrorCode));
    // The code -2147467259 reads 80004005; no prefix or leading zeros are added, so 5 reads 5.
    text += loadString(102) + tab + tab + QString::number(code, 16).toUpper() + crlf;
    text += loadString(106) + tab + tab + getShownMessage(error) + crlf;
    text += loadString(107) + tab + tab + tab +
            severityText(getValue(error, &ErrorItem::get_Severity)) + crlf;
    text += loadString(103) + tab + tab +
            QString::number(getValue(error, &ErrorItem::get_AdditionalCode)) + crlf;
    text += loadString(104) + tab + getString(error, &ErrorItem::get_AdditionalInformation) + crlf;

    const QString appliesTo = getString(error, &ErrorItem::get_AppliesTo);
    const QString detail = getString(error, &ErrorItem::get_AppliesToDetail);
    // The line is left out when both parts are empty. With a detail alone, the bracketed text
    // follows the tabs directly.
    if (!appliesTo.isEmpty() || !detail.isEmpty()) {
        text += loadString(105) + tab + tab;
        if (!appliesTo.isEmpty())
            text += appliesTo;
        if (!detail.isEmpty())
            text += QStringLiteral(" [") + detail + QStringLiteral("]");
    }
    return text;
}

ErrorInfo::ErrorInfo(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui_ErrorInfo>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("ErrorInfo"));
    setFixedDialogFrame(this, 2760, 3750);

    // Tab stops of an edit control: every eight average characters of its font.
    const QFontMetrics metrics(m_ui->ErrorInfo->font());
    // The distance is in pixels: an average width of 6 puts a stop every 48.
    m_ui->ErrorInfo->setTabStopDistance(8 * averageCharWidth(metrics));
    m_ui->OKButton->setFocus();
    connect(m_ui->OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

// Defined here, where Ui_ErrorInfo is complete: the header only declares it, and unique_ptr needs
// the full type to delete it.
ErrorInfo::~ErrorInfo() = default;

void ErrorInfo::load()
{
    setWindowTitle(loadString(109));
    // Kept with its CR LF pairs for text(); only the copy made below is changed.
    m_text = detailsText(m_error.get());
    // The box keeps lines apart by its own separator; CR LF pairs would show the CR.
    QString shown = m_text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_ui->ErrorInfo->setPlainText(shown);
}

QPlainTextEdit* ErrorInfo::textBox() const
{
    return m_ui->ErrorInfo;
}
QPushButton* ErrorInfo::okButton() const
{
    return m_ui->OKButton;
}

} // namespace faultlens
