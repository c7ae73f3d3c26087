// SPDX-License-Identifier: MIT
// ErrorInfo: the details window, every field of one error as labelled lines of text.
#pragma once

#include <faultkit/faultkit.h>

#include <com/ptr.h>

#include <QDialog>
#include <QString>

#include <memory>

class Ui_ErrorInfo;
class QPlainTextEdit;
class QPushButton;

namespace faultlens {

// The details text of an error: lines ending in CR LF, labels from the string table followed
// by a fixed number of tabs, codes in hexadecimal. A failing property of the error throws
// com::Error.
QString detailsText(ErrorItem* error);

class ErrorInfo : public QDialog
{
    Q_OBJECT
public:
    explicit ErrorInfo(QWidget* parent = nullptr);
    ~ErrorInfo() override;

    // The error to show; set before load().
    void setError(ErrorItem* error) { m_error = com::Ptr<ErrorItem>(error); }
    ErrorItem* error() const { return m_error.get(); }

    // Sets the caption and fills the text box from the error; throws com::Error when a
    // property of the error fails, leaving the window unshown.
    void load();
    // The text as built, with its CR LF line ends (the box shows it line by line).
    const QString& text() const { return m_text; }

    QPlainTextEdit* textBox() const;
    QPushButton* okButton() const;

private:
    std::unique_ptr<Ui_ErrorInfo> m_ui;
    com::Ptr<ErrorItem> m_error;
    QString m_text;
};

} // namespace faultlens
