// SPDX-License-Identifier: MIT
// A date-time picker: one value (a DATE with date and time of day) shown as a long date, a
// short date, a time of day, or in a custom format; values from 1601-01-01 to 9999-12-31.
// A format that shows only part of the value leaves the other part as it is.
// The whole value stays readable in the picker's fixed width: a narrow drop-down button, a
// compact form of the locale's format, and only then a smaller font for the picker alone.
// Typed text is taken as typed when it reads as a value, or refused visibly.
#pragma once

#include <ui/ui_export.h>

#include <com/types.h>

#include <QDateTimeEdit>

#include <memory>
#include <optional>

namespace ui {

class UI_EXPORT DatePicker : public QDateTimeEdit
{
    Q_OBJECT
public:
    enum class Format
    {
        LongDate,
        ShortDate,
        Time,
        Custom
    };
    Q_ENUM(Format)

    // A short-date picker showing today, 00:00.
    explicit DatePicker(QWidget* parent = nullptr);
    ~DatePicker() override;

    // Long and short date and time follow the widget's locale (a short date always shows
    // four-digit years).
    Format format() const;
    void setFormat(Format format);
    // A pattern in the picker's own notation, and switches to Format::Custom: d dd ddd dddd,
    // M MM MMM MMMM, yy yyyy, h hh (12-hour) H HH (24-hour), m mm, s ss, t tt (AM/PM) and
    // 'quoted text'; any other character stands for itself. "hh:mm tt" shows 01:05 PM.
    void setCustomFormat(const QString& pattern);
    QString customFormat() const;

    DATE value() const;
    // False, and the value unchanged, for a value outside the picker's range or not a number.
    bool setValue(DATE value);
    QDateTime dateTimeValue() const;
    bool setDateTimeValue(const QDateTime& value);

    static QDateTime minimumValue();
    static QDateTime maximumValue();
    // The Qt display format for a pattern in the picker's notation.
    static QString displayFormatFor(const QString& pattern);
    // The locale's short date format with four-digit years, as a short-date picker shows it.
    static QString shortDateFormat(const QLocale& locale);

Q_SIGNALS:
    // The value changed, by the user or by program.
    void valueChanged();
    // Typed text that reads as no value of the picker was dropped, the value kept.
    void inputRefused(const QString& text);

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    UI_NO_EXPORT void applyFormat();
    UI_NO_EXPORT void showFormat(const QString& format);
    UI_NO_EXPORT void fitText();
    UI_NO_EXPORT void onEdited(const QDateTime& shown);
    UI_NO_EXPORT int textRoom() const;
    UI_NO_EXPORT int widestTextWidth(const QFont& font, const QString& format) const;
    UI_NO_EXPORT QString baseFormat() const;

    // Typing goes into the text as it is, unseen by the edit's own parser, until it is
    // committed: Qt's per-section checks clamp or drop what does not fit the other sections.
    UI_NO_EXPORT void typeText(QKeyEvent* event);
    UI_NO_EXPORT void parseTyped();
    UI_NO_EXPORT void commitTyped();
    UI_NO_EXPORT void endTyping();
    UI_NO_EXPORT void selectRunAtCursor();
    UI_NO_EXPORT std::optional<QDateTime> readText(const QString& text) const;

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace ui
