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
#include <QPointer>
#include <QValidator>

#include <optional>

namespace ui {

class UI_EXPORT DatePicker : public QDateTimeEdit
{
    Q_OBJECT
public:
    enum class Format { LongDate, ShortDate, Time, Custom };
    Q_ENUM(Format)

    // A short-date picker showing today, 00:00.
    explicit DatePicker(QWidget* parent = nullptr);

    // Long and short date and time follow the widget's locale (a short date always shows
    // four-digit years).
    Format format() const { return m_format; }
    void setFormat(Format format);
    // A pattern in the picker's own notation, and switches to Format::Custom: d dd ddd dddd,
    // M MM MMM MMMM, yy yyyy, h hh (12-hour) H HH (24-hour), m mm, s ss, t tt (AM/PM) and
    // 'quoted text'; any other character stands for itself. "hh:mm tt" shows 01:05 PM.
    void setCustomFormat(const QString& pattern);
    QString customFormat() const { return m_customPattern; }

    DATE value() const;
    // False, and the value unchanged, for a value outside the picker's range or not a number.
    bool setValue(DATE value);
    QDateTime dateTimeValue() const { return m_value; }
    bool setDateTimeValue(const QDateTime& value);

    static QDateTime minimumValue();
    static QDateTime maximumValue();
    // The Qt display format for a pattern in the picker's notation.
    static QString displayFormatFor(const QString& pattern);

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
    void applyFormat();
    void showFormat(const QString& format);
    void fitText();
    void onEdited(const QDateTime& shown);
    int textRoom() const;
    int widestTextWidth(const QFontMetrics& metrics, const QString& format) const;
    QString baseFormat() const;

    // Typing goes into the text as it is, unseen by the edit's own parser, until it is
    // committed: Qt's per-section checks clamp or drop what does not fit the other sections.
    void typeText(QKeyEvent* event);
    void parseTyped();
    void commitTyped();
    void endTyping();
    void selectRunAtCursor();
    std::optional<QDateTime> readText(const QString& text) const;

    QString m_shownFormat;
    bool m_typing = false;
    QDateTime m_valueBeforeTyping;
    QPointer<const QValidator> m_validator;
    bool m_fitting = false;
    bool m_ownFont = false;

    Format m_format = Format::ShortDate;
    QString m_customPattern;
    QDateTime m_value;
    bool m_updating = false;
};

} // namespace ui
