// A date-time picker: one value (a DATE with date and time of day) shown as a long date, a
// short date, a time of day, or in a custom format; values from 1601-01-01 to 9999-12-31.
// A format that shows only part of the value leaves the other part as it is.
#pragma once

#include <ui/ui_export.h>

#include <com/types.h>

#include <QDateTimeEdit>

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

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFormat();
    void onEdited(const QDateTime& shown);

    Format m_format = Format::ShortDate;
    QString m_customPattern;
    QDateTime m_value;
    bool m_updating = false;
};

} // namespace ui
