// SPDX-License-Identifier: MIT
#include "datepicker_p.h"

#include <QHash>

#include <ui/oledate.h>

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ui {

namespace {

// Drops the time-zone field a locale's long time format carries ("h:mm:ss AP t").
QString withoutTimeZone(QString format)
{
    // A t inside quotes is literal text and stays. For "h:mm:ss AP t" the loop leaves "h:mm:ss AP
    // " and the final trim takes the blank that stood before the zone.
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
        // Works on whole runs of one letter, so "dd/MM/yy" becomes "dd/MM/yyyy" and a format that
        // has four already comes out unchanged.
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

// The same format without leading zeros on numbers ("dd.MM.yyyy" gives "d.M.yyyy"); for
// reading, minutes and seconds may go without theirs too.
QString withoutLeadingZeros(const QString& format, bool reading = false)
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
        // Exactly two letters are shortened; "MMM" and "dddd" are names, not numbers, and pass
        // through. "hh:mm" gives "h:mm" for display and "h:m" for reading.
        if (!quoted && run == 2 &&
            (c == u'd' || c == u'M' || c == u'h' || c == u'H' ||
             (reading && (c == u'm' || c == u's'))))
            out += c;
        else
            out += format.mid(i, run);
        i += run;
    }
    return out;
}

// Which kinds of field a format holds outside its quotes; monthNames means a run of three or more
// M.
struct Fields
{
    bool date = false;
    bool time = false;
    bool monthNames = false;
};

Fields fieldsOf(const QString& format)
{
    Fields f;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (c == u'd' || c == u'M' || c == u'y')
            f.date = true;
        if (c == u'h' || c == u'H' || c == u'm' || c == u's' || c == u'A' || c == u'a')
            f.time = true;
        if (c == u'M' && format.mid(i, 3) == QLatin1String("MMM"))
            f.monthNames = true;
    }
    return f;
}

// Draws the drop-down button of a date picker narrower than the style would, and gives the
// room to the text.
class PickerStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override
    {
        QRect r = QProxyStyle::subControlRect(control, option, sub, widget);
        if (control != CC_ComboBox || (sub != SC_ComboBoxArrow && sub != SC_ComboBoxEditField))
            return r;
        // The arrow's own rectangle is needed for the edit field too, as what the arrow gives up
        // is exactly what the text gains.
        const QRect arrow = QProxyStyle::subControlRect(control, option, SC_ComboBoxArrow, widget);
        // A picker 24 pixels high gets an arrow of 11 (24 * 0.45 = 10.8); below about 23 the
        // minimum of 10 holds.
        const int narrow = std::max(10, qRound(option->rect.height() * 0.45));
        const int gain = arrow.width() - narrow;
        // A style whose arrow is already this narrow keeps its own layout.
        if (gain <= 0)
            return r;
        const bool rtl = option->direction == Qt::RightToLeft;
        // The outer edge of the arrow stays put and the inner one moves. QRect's right edge is
        // left + width - 1, hence the ones.
        if (sub == SC_ComboBoxArrow) {
            if (rtl)
                r.setRight(r.left() + narrow - 1);
            else
                r.setLeft(r.right() - narrow + 1);
        } else if (rtl) {
            // One pixel of the frame's margin goes to the text as well.
            r.setLeft(r.left() - gain);
            r.setRight(r.right() + 1);
        } else {
            r.setRight(r.right() + gain);
            r.setLeft(r.left() - 1);
        }
        return r;
    }
};

// One style for all pickers of the application, over a copy of the application's style.
QStyle* pickerStyle()
{
    // The style is a child of the application and dies with it; the QPointer then turns null, and
    // a later application gets a new style.
    static QPointer<QStyle> style;
    if (!style && qApp) {
        // A fresh instance by name, since QProxyStyle takes ownership of the style it is given and
        // must not own the application's current one.
        QStyle* base = QStyleFactory::create(QApplication::style()->name());
        style = base ? new PickerStyle(base) : new PickerStyle();
        style->setParent(qApp);
    }
    return style;
}

// Limits for fitText(): points, and the step by which the font shrinks.
constexpr qreal kSmallestPointSize = 6.0;
constexpr qreal kPointStep = 0.5;

bool hasDateSection(QDateTimeEdit::Sections s)
{
    return s &
           (QDateTimeEdit::DaySection | QDateTimeEdit::MonthSection | QDateTimeEdit::YearSection);
}

bool hasTimeSection(QDateTimeEdit::Sections s)
{
    return s &
           (QDateTimeEdit::HourSection | QDateTimeEdit::MinuteSection |
            QDateTimeEdit::SecondSection | QDateTimeEdit::MSecSection | QDateTimeEdit::AmPmSection);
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
    // Turns a pattern with d, M, y, h, H, m, s and t fields into Qt's format syntax: "h:mm tt"
    // gives "h:mm AP". Everything that is not a field gathers in `literal` until the next field or
    // the end, so neighbouring quoted text and separators come out as one piece.
    QString out;
    QString literal;
    auto flushLiteral = [&] {
        if (literal.isEmpty())
            return;
        // Only letters mean fields to Qt; separators can stay as they are.
        const bool letters = std::any_of(literal.begin(), literal.end(),
                                         [](QChar c) { return c.isLetter() || c == u'\''; });
        if (letters)
            out +=
                u'\'' + QString(literal).replace(QStringLiteral("'"), QStringLiteral("''")) + u'\'';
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
            // The loop stopped at once on a second quote, so nothing was quoted and the pair
            // stands for one quote. An unclosed quote takes the rest of the pattern as literal.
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
            // Longer runs are capped at the longest form Qt knows, so "ddddd" shows the full
            // weekday name like "dddd".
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
        // Separators and letters that are no field both end here and are kept as text.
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

QString DatePicker::shortDateFormat(const QLocale& locale)
{
    return withFourDigitYears(locale.dateFormat(QLocale::ShortFormat));
}

DatePicker::DatePicker(QWidget* parent) : QDateTimeEdit(parent), d(std::make_unique<Private>())
{
    setTimeSpec(Qt::UTC);
    if (QStyle* style = pickerStyle())
        setStyle(style);
    d->m_value = QDateTime(QDate::currentDate(), QTime(0, 0), Qt::UTC);
    connect(this, &QDateTimeEdit::dateTimeChanged, this, &DatePicker::onEdited);
    lineEdit()->installEventFilter(this);
    // Dates and times read left to right in every language: laid out right to left, Qt shows
    // their sections in reverse order (8:00:00 as 00:00:8). The picker keeps its place in the
    // mirrored window; only its inside is left to right.
    setLayoutDirection(Qt::LeftToRight);
    applyFormat();
}

DatePicker::~DatePicker() = default;

DatePicker::Format DatePicker::format() const
{
    return d->m_format;
}

QString DatePicker::customFormat() const
{
    return d->m_customPattern;
}

QDateTime DatePicker::dateTimeValue() const
{
    return d->m_value;
}

void DatePicker::setFormat(Format format)
{
    d->m_format = format;
    applyFormat();
}

void DatePicker::setCustomFormat(const QString& pattern)
{
    d->m_customPattern = pattern;
    d->m_format = Format::Custom;
    applyFormat();
}

QString DatePicker::baseFormat() const
{
    const QLocale loc = locale();
    switch (d->m_format) {
    case Format::LongDate:
        return loc.dateFormat(QLocale::LongFormat);
    case Format::ShortDate:
        return shortDateFormat(loc);
    case Format::Time:
        return withoutTimeZone(loc.timeFormat(QLocale::LongFormat));
    case Format::Custom:
        break;
    }
    return displayFormatFor(d->m_customPattern);
}

void DatePicker::applyFormat()
{
    // Typing ends first because showFormat() replaces the text; typed text not yet read is
    // dropped.
    endTyping();
    d->m_updating = true;
    // The base format is shown before fitting, as fitText() measures the room of the layout, with
    // or without the calendar button, that this sets up.
    showFormat(baseFormat());
    d->m_updating = false;
    fitText();
}

void DatePicker::showFormat(const QString& format)
{
    // Restored at the end rather than cleared, so a call from applyFormat() does not lift the
    // guard its caller still needs.
    const bool wasUpdating = d->m_updating;
    d->m_updating = true;
    d->m_shownFormat = format;
    // The edit narrows its range to one day under a format without a date, and forgets the
    // time under one without a time; the value is kept here and shown again.
    setDisplayFormat(format);
    // The full range is given back under a format with a date. Under a time format the range is
    // the value's own day, so stepping the hours cannot leave it.
    if (hasDateSection(displayedSections()))
        setDateTimeRange(minimumValue(), maximumValue());
    else
        setDateTimeRange(QDateTime(d->m_value.date(), QTime(0, 0), Qt::UTC),
                         QDateTime(d->m_value.date(), QTime(23, 59, 59, 999), Qt::UTC));
    // The calendar is offered for pure dates; a format with a time gets the spin buttons.
    setCalendarPopup(hasDateSection(displayedSections()) && !hasTimeSection(displayedSections()));
    // Set last, once format and range can hold it; set earlier, the value could be clamped to the
    // old range.
    setDateTime(d->m_value);
    d->m_updating = wasUpdating;
}

int DatePicker::textRoom() const
{
    QRect field;
    // With the calendar the picker is laid out as an editable combo box, otherwise as a spin box,
    // so the text field has to be asked from the matching control.
    if (calendarPopup()) {
        QStyleOptionComboBox option;
        option.initFrom(this);
        option.editable = true;
        option.subControls = QStyle::SC_ComboBoxEditField;
        field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField,
                                        this);
    } else {
        QStyleOptionSpinBox option;
        initStyleOption(&option);
        field =
            style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, this);
    }
    // The line edit keeps two pixels on either side of its text, and one for the cursor.
    return field.width() - 2 * 2 - 1;
}

int DatePicker::widestTextWidth(const QFont& font, const QString& format) const
{
    // Every month and weekday name, two-digit days and hours, AM and PM: 84 texts, measured
    // again and again as pickers are made, resized and given fonts, so the widths are kept.
    const QLocale loc = locale();
    thread_local QHash<QString, int> known;
    // Font, locale and format together decide the texts and their widths, so all three belong in
    // the key.
    const QString key = font.key() + QLatin1Char('|') + loc.name() + QLatin1Char('|') + format;
    if (const auto it = known.constFind(key); it != known.constEnd())
        return *it;
    const QFontMetrics metrics(font);
    int widest = 0;
    for (int month = 1; month <= 12; ++month) {
        // Seven days in a row meet each weekday once, and all have two digits. Odd days take a
        // morning time and even days an evening one, which brings in both AM and PM.
        for (int day = 22; day <= 28; ++day) {
            const QTime time = day % 2 ? QTime(11, 58, 58) : QTime(23, 58, 58);
            const QDateTime value(QDate(2028, month, day), time, Qt::UTC);
            widest = std::max(widest, metrics.horizontalAdvance(loc.toString(value, format)));
        }
    }
    known.insert(key, widest);
    return widest;
}

void DatePicker::fitText()
{
    // setFont() and showFormat() below can send events that lead back here; the flag stops that
    // recursion.
    if (d->m_fitting)
        return;
    d->m_fitting = true;
    const QString base = baseFormat();
    // In order of preference: the locale's format, the same without leading zeros, then plain
    // digits for a short date that spells its month. A custom format is the caller's choice and is
    // never replaced, so only its font can give way.
    QStringList candidates{base};
    if (d->m_format != Format::Custom) {
        const QString compact = withoutLeadingZeros(base);
        if (!candidates.contains(compact))
            candidates << compact;
        if (d->m_format == Format::ShortDate && fieldsOf(base).monthNames)
            candidates << QStringLiteral("yyyy-MM-dd");
    }
    // Measures with the inherited font, not the picker's own, which may have been shrunk earlier.
    // That lets the picker return to full size when it gets wider.
    const QFont inherited = parentWidget() ? parentWidget()->font() : QApplication::font(this);
    const int room = textRoom();
    QString chosen;
    int narrowest = std::numeric_limits<int>::max();
    QString narrowestFormat = base;
    for (const QString& candidate : std::as_const(candidates)) {
        const int width = widestTextWidth(inherited, candidate);
        if (width <= room) {
            chosen = candidate;
            break;
        }
        if (width < narrowest) {
            narrowest = width;
            narrowestFormat = candidate;
        }
    }
    QFont font = inherited;
    if (chosen.isEmpty()) {
        // Only a smaller font is left, for this picker alone.
        chosen = narrowestFormat;
        // A font sized in pixels reports no point size. Its floor is 6 * 4 / 3 = 8 pixels and it
        // shrinks by whole pixels.
        const bool inPixels = font.pointSizeF() <= 0;
        qreal size = inPixels ? font.pixelSize() : font.pointSizeF();
        const qreal floor = inPixels ? kSmallestPointSize * 4 / 3 : kSmallestPointSize;
        const qreal step = inPixels ? 1 : kPointStep;
        // Stops at the floor even if the text is still too wide: from 9 points at most six steps
        // of 0.5 lead to 6. A font already at or below the floor keeps its size.
        while (widestTextWidth(font, chosen) > room && size - step >= floor) {
            size -= step;
            if (inPixels)
                font.setPixelSize(qRound(size));
            else
                font.setPointSizeF(size);
        }
    }
    if (font != inherited) {
        setFont(font);
        // Remembered so that the branch below removes only a font set here. An empty QFont makes
        // the picker inherit its parent's font again.
        d->m_ownFont = true;
    } else if (d->m_ownFont) {
        setFont(QFont());
        d->m_ownFont = false;
    }
    if (chosen != d->m_shownFormat)
        showFormat(chosen);
    d->m_fitting = false;
}

void DatePicker::onEdited(const QDateTime& shown)
{
    // Changes made by showFormat() are not the user's; taking them would overwrite m_value with
    // the edit's reduced copy.
    if (d->m_updating)
        return;
    const Sections s = displayedSections();
    // Parts the format does not show come from the value kept. With a time format, changing 14:30
    // to 15:00 on a value of 5 March keeps 5 March.
    const QDate date = hasDateSection(s) ? shown.date() : d->m_value.date();
    const QTime time = hasTimeSection(s) ? shown.time() : d->m_value.time();
    const QDateTime value(date, time, Qt::UTC);
    if (value == d->m_value)
        return;
    d->m_value = value;
    Q_EMIT valueChanged();
}

DATE DatePicker::value() const
{
    return oleFromDateTime(d->m_value);
}

bool DatePicker::setValue(DATE value)
{
    // NaN and infinity become an invalid QDateTime, which is refused below with false.
    return setDateTimeValue(dateTimeFromOle(value));
}

bool DatePicker::setDateTimeValue(const QDateTime& value)
{
    if (!value.isValid())
        return false;
    // Takes the fields as they read and labels them UTC, without converting from the value's own
    // zone.
    const QDateTime v(value.date(), value.time(), Qt::UTC);
    if (v < minimumValue() || v > maximumValue())
        return false;
    const bool changed = v != d->m_value;
    d->m_value = v;
    // The new value replaces any typing in progress. The signal waits until the edit shows the
    // value, so a listener finds both in agreement.
    endTyping();
    showFormat(d->m_shownFormat.isEmpty() ? baseFormat() : d->m_shownFormat);
    if (changed)
        Q_EMIT valueChanged();
    return true;
}

void DatePicker::changeEvent(QEvent* event)
{
    // A new locale changes the formats themselves; a new font or style changes only what fits.
    if (event->type() == QEvent::LocaleChange)
        applyFormat();
    else if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitText();
    QDateTimeEdit::changeEvent(event);
}

bool DatePicker::event(QEvent* event)
{
    // The window's font is settled by the time it is shown.
    if (event->type() == QEvent::Show || event->type() == QEvent::Polish)
        fitText();
    return QDateTimeEdit::event(event);
}

void DatePicker::resizeEvent(QResizeEvent* event)
{
    QDateTimeEdit::resizeEvent(event);
    // Fits after the base class has handled the new size.
    fitText();
}

void DatePicker::keyPressEvent(QKeyEvent* event)
{
    // A modifier pressed on its own (Shift for ":" or a capital) is part of the typing.
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        if (d->m_typing)
            return;
        break;
    default:
        break;
    }
    const bool plain =
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QString text = event->text();
    const bool printable = plain && !text.isEmpty() && text.at(0).isPrint();
    const bool erase =
        plain && (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete);
    if (printable || erase) {
        typeText(event);
        return;
    }
    if (d->m_typing) {
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
            // Moves through the typed text, out of the edit's sight.
            QCoreApplication::sendEvent(lineEdit(), event);
            return;
        case Qt::Key_Escape:
            // Drops the typing; the key goes on to the window.
            endTyping();
            showFormat(d->m_shownFormat);
            break;
        default:
            commitTyped();
            break;
        }
    }
    QDateTimeEdit::keyPressEvent(event);
}

void DatePicker::mousePressEvent(QMouseEvent* event)
{
    // Settled before the base class acts, so that a step or an opened calendar starts from the
    // typed value.
    commitTyped();
    QDateTimeEdit::mousePressEvent(event);
}

void DatePicker::focusOutEvent(QFocusEvent* event)
{
    // Leaving the picker settles half-finished text, which may be refused with a message.
    commitTyped();
    QDateTimeEdit::focusOutEvent(event);
}

bool DatePicker::eventFilter(QObject* watched, QEvent* event)
{
    // A click into the text selects the field under it, so that typing replaces the field.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The line edit handles the release first, so a selection made by dragging is known and
        // left alone. Returning true then keeps the event from being delivered a second time.
        static_cast<QObject*>(lineEdit())->event(event);
        if (!lineEdit()->hasSelectedText()) {
            // While typing, the text may no longer match the edit's sections, so the run of
            // letters or digits is found in the text itself.
            if (d->m_typing)
                selectRunAtCursor();
            else
                setSelectedSection(currentSection());
        }
        return true;
    }
    return QDateTimeEdit::eventFilter(watched, event);
}

void DatePicker::typeText(QKeyEvent* event)
{
    QLineEdit* edit = lineEdit();
    if (!d->m_typing) {
        d->m_typing = true;
        // parseTyped() may move m_value with every key; commitTyped() needs this one to go back
        // to.
        d->m_valueBeforeTyping = d->m_value;
        // The edit's validator would correct the text even when it is set by program.
        d->m_validator = edit->validator();
        edit->setValidator(nullptr);
        // Blocked so that the edit does not hear of the raw text and reinterpret it; endTyping()
        // undoes both this and the missing validator.
        edit->blockSignals(true);
    }
    QString text = edit->text();
    int pos = edit->cursorPosition();
    const QString typed = event->text();
    // In "12.05.2024" with the cursor after 12, a typed "." is not doubled: the cursor passes the
    // existing one and 05 is selected, ready to be replaced.
    if (!edit->hasSelectedText() && typed.size() == 1 && !typed[0].isLetterOrNumber() &&
        pos < text.size() && text[pos] == typed[0]) {
        // A separator typed where the text has one moves on to the next field.
        edit->setCursorPosition(pos + 1);
        selectRunAtCursor();
        return;
    }
    // A selection is removed by any key: erasing stops there, and typing inserts in its place.
    // Delete at the end of the text and Backspace at its start change nothing.
    if (edit->hasSelectedText()) {
        pos = edit->selectionStart();
        text.remove(pos, edit->selectedText().size());
    } else if (event->key() == Qt::Key_Backspace) {
        if (pos > 0)
            text.remove(--pos, 1);
    } else if (event->key() == Qt::Key_Delete) {
        text.remove(pos, 1);
    }
    if (event->key() != Qt::Key_Backspace && event->key() != Qt::Key_Delete) {
        text.insert(pos, typed);
        pos += int(typed.size());
    }
    edit->setText(text);
    // setText() puts the cursor at the end, so it is moved back to where the typing happened.
    edit->setCursorPosition(pos);
    parseTyped();
}

void DatePicker::endTyping()
{
    // Does nothing when no typing is under way, so callers need not check. It leaves the text
    // alone; showing the value again is up to them.
    if (!d->m_typing)
        return;
    d->m_typing = false;
    lineEdit()->blockSignals(false);
    lineEdit()->setValidator(d->m_validator);
}

void DatePicker::selectRunAtCursor()
{
    QLineEdit* edit = lineEdit();
    const QString text = edit->text();
    // Widens from the cursor both ways: in "12.05.2024" at position 3 it selects 3 to 5, "05".
    // Between two separators there is no run, and the cursor just stays.
    int start = edit->cursorPosition();
    int end = start;
    while (start > 0 && text[start - 1].isLetterOrNumber())
        --start;
    while (end < text.size() && text[end].isLetterOrNumber())
        ++end;
    if (end > start)
        edit->setSelection(start, end - start);
}

std::optional<QDateTime> DatePicker::readText(const QString& typed) const
{
    const QString text = typed.trimmed();
    // Tries the format shown, then the base format if fitting replaced it, then both without
    // leading zeros. So "5.3.2024" can be read where the picker shows "05.03.2024".
    QStringList formats{d->m_shownFormat};
    if (const QString base = baseFormat(); !formats.contains(base))
        formats << base;
    // Goes over a copy because the loop appends to `formats`.
    for (const QString& format : QStringList(formats)) {
        if (const QString lenient = withoutLeadingZeros(format, true); !formats.contains(lenient))
            formats << lenient;
    }
    const QLocale loc = locale();
    for (const QString& format : std::as_const(formats)) {
        const Fields fields = fieldsOf(format);
        QDateTime value;
        // Date and time are read apart, so that no local clock change moves a wall-clock time.
        if (fields.date && !fields.time) {
            const QDate date = loc.toDate(text, format);
            if (date.isValid())
                value = QDateTime(date, d->m_value.time(), Qt::UTC);
        } else if (fields.time && !fields.date) {
            const QTime time = loc.toTime(text, format);
            if (time.isValid())
                value = QDateTime(d->m_value.date(), time, Qt::UTC);
        } else if (fields.date && fields.time) {
            // Uses the edit's own reader, which may fill in or correct text; writing the result
            // out and comparing accepts only text that says exactly this value.
            const QDateTime read = dateTimeFromText(text);
            if (read.isValid() && loc.toString(read, format) == text)
                value = QDateTime(read.date(), read.time(), Qt::UTC);
        }
        // The first format giving a value in range wins; a year before 1601 counts as unreadable.
        if (value.isValid() && value >= minimumValue() && value <= maximumValue())
            return value;
    }
    return std::nullopt;
}

void DatePicker::parseTyped()
{
    const std::optional<QDateTime> value = readText(lineEdit()->text());
    // Unfinished text is normal here and passes silently: "5.3.202" gives no value in range, so
    // the last one stands until the final digit. The text is not redrawn, which would disturb the
    // cursor.
    if (!value || *value == d->m_value)
        return;
    d->m_value = *value;
    Q_EMIT valueChanged();
}

void DatePicker::commitTyped()
{
    if (!d->m_typing)
        return;
    const QString typed = lineEdit()->text();
    // The text is taken before this call and the typing flag falls before any signal, so a focus
    // change caused by a listener does not commit twice.
    endTyping();
    const std::optional<QDateTime> value = readText(typed);
    // Refused text leaves the value as it was before the typing began.
    const QDateTime kept = value ? *value : d->m_valueBeforeTyping;
    // After a refusal this also takes back values parseTyped() reported on the way, and listeners
    // hear of the return.
    if (kept != d->m_value) {
        d->m_value = kept;
        Q_EMIT valueChanged();
    }
    showFormat(d->m_shownFormat);
    if (!value) {
        // The text goes back to the value kept, and the user is told why.
        QApplication::beep();
        // text() already shows the kept value, since showFormat() ran before, so the message names
        // what the user sees.
        QToolTip::showText(
            mapToGlobal(QPoint(0, height())),
            tr("\"%1\" cannot be read here; the picker keeps %2.").arg(typed.trimmed(), text()),
            this);
        Q_EMIT inputRefused(typed);
    }
}

} // namespace ui
