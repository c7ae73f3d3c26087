#include <ui/datepicker.h>

#include <ui/oledate.h>

#include <QEvent>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Drops the time-zone field a locale's long time format carries ("h:mm:ss AP t").
QString withoutTimeZone(QString format)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        out += c;
    }
    return out.trimmed();
}

// Two-digit years cannot tell 1601 from 2001.
QString withFourDigitYears(const QString& format)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == u'\'') {
            quoted = !quoted;
            out += c;
            ++i;
            continue;
        }
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        if (!quoted && c == u'y')
            out += QStringLiteral("yyyy");
        else
            out += format.mid(i, run);
        i += run;
    }
    return out;
}

bool hasDateSection(QDateTimeEdit::Sections s)
{
    return s & (QDateTimeEdit::DaySection | QDateTimeEdit::MonthSection | QDateTimeEdit::YearSection);
}

bool hasTimeSection(QDateTimeEdit::Sections s)
{
    return s & (QDateTimeEdit::HourSection | QDateTimeEdit::MinuteSection | QDateTimeEdit::SecondSection
                | QDateTimeEdit::MSecSection | QDateTimeEdit::AmPmSection);
}

} // namespace

QDateTime DatePicker::minimumValue()
{
    return QDateTime(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC);
}

QDateTime DatePicker::maximumValue()
{
    return QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);
}

QString DatePicker::displayFormatFor(const QString& pattern)
{
    QString out;
    QString literal;
    auto flushLiteral = [&] {
        if (literal.isEmpty())
            return;
        // Only letters mean fields to Qt; separators can stay as they are.
        const bool letters = std::any_of(literal.begin(), literal.end(),
                                         [](QChar c) { return c.isLetter() || c == u'\''; });
        if (letters)
            out += u'\'' + QString(literal).replace(QStringLiteral("'"), QStringLiteral("''")) + u'\'';
        else
            out += literal;
        literal.clear();
    };
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            // 'text' is literal; '' inside or outside it is one quote.
            qsizetype j = i + 1;
            while (j < pattern.size()) {
                if (pattern[j] == u'\'') {
                    if (j + 1 < pattern.size() && pattern[j + 1] == u'\'') {
                        literal += u'\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                literal += pattern[j++];
            }
            if (j == i + 1 && j < pattern.size())
                literal += u'\''; // '' outside quotes
            i = j + 1;
            continue;
        }
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        QString field;
        switch (c.unicode()) {
        case u'd':
            field = QString(std::min<qsizetype>(run, 4), u'd');
            break;
        case u'M':
            field = QString(std::min<qsizetype>(run, 4), u'M');
            break;
        case u'y':
            field = run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            break;
        case u'h':
            field = run == 1 ? QStringLiteral("h") : QStringLiteral("hh");
            break;
        case u'H':
            field = run == 1 ? QStringLiteral("H") : QStringLiteral("HH");
            break;
        case u'm':
            field = run == 1 ? QStringLiteral("m") : QStringLiteral("mm");
            break;
        case u's':
            field = run == 1 ? QStringLiteral("s") : QStringLiteral("ss");
            break;
        case u't':
            field = QStringLiteral("AP");
            break;
        default:
            break;
        }
        if (field.isEmpty()) {
            literal += pattern.mid(i, run);
        } else {
            flushLiteral();
            out += field;
        }
        i += run;
    }
    flushLiteral();
    return out;
}

DatePicker::DatePicker(QWidget* parent) : QDateTimeEdit(parent)
{
    setTimeSpec(Qt::UTC);
    m_value = QDateTime(QDate::currentDate(), QTime(0, 0), Qt::UTC);
    connect(this, &QDateTimeEdit::dateTimeChanged, this, &DatePicker::onEdited);
    applyFormat();
}

void DatePicker::setFormat(Format format)
{
    m_format = format;
    applyFormat();
}

void DatePicker::setCustomFormat(const QString& pattern)
{
    m_customPattern = pattern;
    m_format = Format::Custom;
    applyFormat();
}

void DatePicker::applyFormat()
{
    const QLocale loc = locale();
    QString format;
    switch (m_format) {
    case Format::LongDate:
        format = loc.dateFormat(QLocale::LongFormat);
        break;
    case Format::ShortDate:
        format = withFourDigitYears(loc.dateFormat(QLocale::ShortFormat));
        break;
    case Format::Time:
        format = withoutTimeZone(loc.timeFormat(QLocale::LongFormat));
        break;
    case Format::Custom:
        format = displayFormatFor(m_customPattern);
        break;
    }
    m_updating = true;
    // The edit narrows its range to one day under a format without a date, and forgets the
    // time under one without a time; the value is kept here and shown again.
    setDisplayFormat(format);
    if (hasDateSection(displayedSections()))
        setDateTimeRange(minimumValue(), maximumValue());
    else
        setDateTimeRange(QDateTime(m_value.date(), QTime(0, 0), Qt::UTC),
                         QDateTime(m_value.date(), QTime(23, 59, 59, 999), Qt::UTC));
    setCalendarPopup(hasDateSection(displayedSections()) && !hasTimeSection(displayedSections()));
    setDateTime(m_value);
    m_updating = false;
}

void DatePicker::onEdited(const QDateTime& shown)
{
    if (m_updating)
        return;
    const Sections s = displayedSections();
    const QDate date = hasDateSection(s) ? shown.date() : m_value.date();
    const QTime time = hasTimeSection(s) ? shown.time() : m_value.time();
    const QDateTime value(date, time, Qt::UTC);
    if (value == m_value)
        return;
    m_value = value;
    Q_EMIT valueChanged();
}

DATE DatePicker::value() const
{
    return oleFromDateTime(m_value);
}

bool DatePicker::setValue(DATE value)
{
    return setDateTimeValue(dateTimeFromOle(value));
}

bool DatePicker::setDateTimeValue(const QDateTime& value)
{
    if (!value.isValid())
        return false;
    const QDateTime v(value.date(), value.time(), Qt::UTC);
    if (v < minimumValue() || v > maximumValue())
        return false;
    const bool changed = v != m_value;
    m_value = v;
    applyFormat();
    if (changed)
        Q_EMIT valueChanged();
    return true;
}

void DatePicker::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        applyFormat();
    QDateTimeEdit::changeEvent(event);
}

} // namespace ui
