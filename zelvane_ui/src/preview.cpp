// SPDX-License-Identifier: MIT
#include "minimonthaccessible_p.h"
#include "preview_p.h"
#include "translation_p.h"

#include <com/error.h>
#include <ui/systemcolors.h>
#include <ui/twips.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QShortcut>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <array>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace zelvane_ui {

namespace {

// Six rows hold any month: 31 days starting in the last column reach cell 37, past the 35 cells of
// five rows.
constexpr int kWeekRows = 6;
constexpr int kDaysPerWeek = 7;

// Texts laid out once per font and thread: shaping the day numbers and names on every paint of
// every calendar was most of the cost of showing a preview.
const QStaticText& laidOut(const QFont& font, const QString& fontKey, const QString& text)
{
    // The answer refers into this hash, and a later insertion may move its entries. Callers must
    // be done with one text before they ask for the next.
    thread_local QHash<QString, QStaticText> cache;
    const QString key = fontKey + QLatin1Char('|') + text;
    auto it = cache.find(key);
    if (it == cache.end()) {
        QStaticText laid(text);
        laid.setTextFormat(Qt::PlainText);
        // The layout holds for this font only. The painter must have the same font set when the
        // text is drawn, or Qt lays it out again and the size used for centring no longer matches.
        laid.prepare(QTransform(), font);
        it = cache.insert(key, laid);
    }
    return *it;
}

void drawCentred(QPainter& p, const QRect& r, const QStaticText& text)
{
    const QSizeF size = text.size();
    // drawStaticText takes the top left corner of the text, not its baseline.
    p.drawStaticText(QPointF(r.left() + (r.width() - size.width()) / 2,
                             r.top() + (r.height() - size.height()) / 2),
                     text);
}

// Numbers in the locale's digits, as the list and the pickers show them.
QString localNumber(int n)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(n);
}

// The engine writes its sentences with the digits 0-9; the preview shows one set of digits, the
// locale's, as its list and months do.
QString withLocalDigits(const QString& text)
{
    const QString zero = QLocale().zeroDigit();
    if (zero == QLatin1String("0") || zero.size() != 1)
        return text;
    QString out = text;
    for (QChar& c : out) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = QChar(zero.at(0).unicode() + (c.unicode() - '0'));
    }
    return out;
}

// The day numbers 1 to 31 of one font in the locale's digits, laid out once per thread; the
// key is looked up once per paint and font rather than once per day.
class LaidOutDays
{
public:
    LaidOutDays(const QFont& font, const QString& fontKey, const QString& zeroDigit)
        : m_font(font), m_days(daysOf(fontKey + QLatin1Char('|') + zeroDigit))
    {
    }
    const QStaticText& day(int n)
    {
        std::optional<QStaticText>& laid = (*m_days)[n - 1];
        if (!laid) {
            laid.emplace(localNumber(n));
            laid->setTextFormat(Qt::PlainText);
            laid->prepare(QTransform(), m_font);
        }
        return *laid;
    }

private:
    using Days = std::array<std::optional<QStaticText>, 31>;
    static Days* daysOf(const QString& key)
    {
        thread_local QHash<QString, std::shared_ptr<Days>> cache;
        std::shared_ptr<Days>& days = cache[key];
        if (!days)
            days = std::make_shared<Days>();
        return days.get();
    }
    QFont m_font;
    Days* m_days;
};

QString monthTitle(QDate first)
{
    return QLocale().standaloneMonthName(first.month(), QLocale::LongFormat) + QLatin1Char(' ') +
           localNumber(first.year());
}

// The rows of the occurrence list are one line of plain text each: the style's item painting
// lays out and elides every row, which made the list the dearest part of opening a preview.
class OccurrenceDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette::ColorGroup group =
            option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
        if (selected)
            painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
        painter->setPen(
            option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(option.font);
        const QFontMetrics& fm = option.fontMetrics;
        const QRect r = option.rect.adjusted(3, 0, -3, 0);
        // Here the point is the baseline. In a row 17 pixels high with ascent 12 and descent 3 it
        // lies at (17 + 12 - 3) / 2 = 13, so the text covers 1 to 16 and is centred.
        painter->drawText(QPoint(r.left(), r.top() + (r.height() + fm.ascent() - fm.descent()) / 2),
                          index.data(Qt::DisplayRole).toString());
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(option.palette.color(group, QPalette::Text), 1, Qt::DotLine));
            // A one-pixel outline reaches one pixel past the rectangle's width and height, so both
            // are reduced to stay inside the row.
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QFontMetrics& fm = option.fontMetrics;
        // The 6 pixels are the insets of 3 on either side that paint leaves.
        return {fm.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 6, fm.height() + 2};
    }
};

// A new sentence is announced as a change of the label's text (Qt announces its name), so that
// a screen reader hears the rule change while the focus stays in the dialog's controls.
void setSentence(QLabel* label, const QString& sentence)
{
    const QString text = withLocalDigits(sentence);
    const QString old = label->text();
    if (old == text)
        return;
    label->setText(text);
    if (!QAccessible::isActive())
        return;
    QAccessibleTextUpdateEvent textChanged(label, 0, old, text);
    QAccessible::updateAccessibility(&textChanged);
}

} // namespace

namespace {
PreviewColors workOutPreviewColors(const QPalette& pal);
} // namespace

PreviewColors previewColors(const QPalette& pal)
{
    // Worked out once per thread for each set of colours: finding readable shades takes many
    // contrast computations, and every month of every preview paints with the same.
    using Key = std::array<QRgb, 5>;
    const Key key = {pal.color(QPalette::Window).rgba(), pal.color(QPalette::WindowText).rgba(),
                     pal.color(QPalette::Disabled, QPalette::WindowText).rgba(),
                     pal.color(QPalette::HighlightedText).rgba(),
                     pal.color(QPalette::Highlight).rgba()};
    thread_local std::vector<std::pair<Key, PreviewColors>> known;
    for (const auto& [k, colors] : known)
        if (k == key)
            return colors;
    const PreviewColors colors = workOutPreviewColors(pal);
    if (known.size() >= 8)
        known.erase(known.begin());
    known.emplace_back(key, colors);
    return colors;
}

namespace {

PreviewColors workOutPreviewColors(const QPalette& pal)
{
    const QColor window = pal.color(QPalette::Window);
    PreviewColors c;
    c.text = ui::readableColor(pal.color(QPalette::WindowText), window);
    // The headers are quieter than the days, yet as readable as any text.
    c.header = ui::readableColor(pal.color(QPalette::Disabled, QPalette::WindowText), window);
    c.holiday = ui::readableColor(QColor(0xB0, 0x20, 0x20), window);
    c.firingText = pal.color(QPalette::HighlightedText);
    // The fill gives way rather than the text, which is the palette's own.
    c.firingFill = ui::readableColor(pal.color(QPalette::Highlight), c.firingText);
    return c;
}

} // namespace

// --- MiniMonth -------------------------------------------------------------------------------

MiniMonth::MiniMonth(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    MiniMonthAccessible::installFactory();
}

void MiniMonth::setMonth(QDate first, const QHash<QDate, DayMark>& days)
{
    m_first = first;
    m_days.clear();
    const QDate last = first.addMonths(1);
    for (auto it = days.cbegin(); it != days.cend(); ++it) {
        if (it.key() >= first && it.key() < last)
            m_days.insert(it.key(), it.value());
    }
    if (!m_focused.isValid() || monthOf(m_focused) != first)
        m_focused = first;
    setAccessibleName(translate("MiniMonth", "Calendar of %1").arg(monthTitle(first)));
    if (MiniMonthAccessible* a = MiniMonthAccessible::existing(this)) {
        a->reset();
        QAccessibleTableModelChangeEvent changed(this,
                                                 QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&changed);
    }
    update();
}

void MiniMonth::setFocusedDay(QDate day)
{
    if (!day.isValid() || monthOf(day) != m_first || day == m_focused)
        return;
    m_focused = day;
    announceFocusedDay();
    update();
}

QString MiniMonth::dayText(QDate day) const
{
    const QLocale locale;
    QString text = locale.toString(day, QLocale::LongFormat);
    const auto it = m_days.constFind(day);
    if (it == m_days.cend())
        return text;
    if (it->fires) {
        text += it->firstTime.isValid()
                    ? translate("MiniMonth", ": fires, first at %1")
                          .arg(locale.toString(it->firstTime, QLocale::ShortFormat))
                    : translate("MiniMonth", ": fires");
    }
    if (!it->clockChange.isEmpty())
        text += QLatin1String(", ") + it->clockChange;
    if (!it->holiday.isEmpty()) {
        text += QLatin1String(", ") + translate("MiniMonth", "holiday: %1").arg(it->holiday);
        if (it->removed)
            text +=
                QLatin1String(", ") + translate("MiniMonth", "left out by the holiday treatment");
        else if (it->removedByDays)
            text += QLatin1String(", ") +
                    translate("MiniMonth", "left out: the days chosen exclude holidays");
    }
    return text;
}

// The focused day's cell takes the focus, once per change, as a calendar's cell does.
void MiniMonth::announceFocusedDay()
{
    if (!hasFocus() || !m_focused.isValid() || !QAccessible::isActive())
        return;
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(m_focused.day() - 1);
    QAccessible::updateAccessibility(&event);
}

int MiniMonth::dayCell(QDate day) const
{
    return firstColumnOffset() + m_first.daysTo(day);
}

QRect MiniMonth::dayRect(QDate day) const
{
    const int cell = dayCell(day);
    return cellRect(cell / kDaysPerWeek, cell % kDaysPerWeek);
}

QStringList MiniMonth::weekdayHeaders() const
{
    // Chosen once per thread for a locale, font and cell width: the three months of every
    // preview ask the same.
    struct Known
    {
        QString locale;
        QFont font;
        int room;
        QStringList headers;
    };
    thread_local std::vector<Known> known;
    const QLocale locale;
    const int room = cellRect(0, 0).width() - 2;
    const QString localeName = locale.name();
    for (const Known& k : known)
        if (k.room == room && k.locale == localeName && k.font == font())
            return k.headers;
    const QStringList headers = chooseWeekdayHeaders(locale, room);
    if (known.size() >= 8)
        known.erase(known.begin());
    known.push_back({localeName, font(), room, headers});
    return headers;
}

QStringList MiniMonth::chooseWeekdayHeaders(const QLocale& locale, int room) const
{
    const int firstDay = locale.firstDayOfWeek();
    const QFontMetrics fm(font());
    auto names = [&](auto name) {
        QStringList list;
        for (int c = 0; c < kDaysPerWeek; ++c)
            list << name((firstDay - 1 + c) % kDaysPerWeek + 1);
        return list;
    };
    auto usable = [&](const QStringList& list, bool mustFit) {
        if (QSet<QString>(list.cbegin(), list.cend()).size() != kDaysPerWeek)
            return false;
        return !mustFit || std::all_of(list.cbegin(), list.cend(), [&](const QString& s) {
            return fm.horizontalAdvance(s) <= room;
        });
    };
    const QStringList shortNames =
        names([&](int d) { return locale.dayName(d, QLocale::ShortFormat); });
    if (usable(shortNames, true))
        return shortNames;
    const QStringList cut =
        names([&](int d) { return locale.dayName(d, QLocale::ShortFormat).left(2); });
    if (usable(cut, true))
        return cut;
    const QStringList narrow =
        names([&](int d) { return locale.dayName(d, QLocale::NarrowFormat); });
    if (usable(narrow, false))
        return narrow;
    return usable(cut, false) ? cut : shortNames;
}

QSize MiniMonth::sizeHint() const
{
    const QFontMetrics fm(font());
    const int cellWidth = fm.horizontalAdvance(QStringLiteral("00")) + fm.averageCharWidth() * 2;
    const int cellHeight = fm.height() + 2;
    int width = cellWidth * kDaysPerWeek;
    QFont bold = font();
    bold.setBold(true);
    // The bold title can be wider than seven narrow cells, so a long month name with a four-digit
    // year sets the least width.
    width = std::max(width, QFontMetrics(bold).horizontalAdvance(QStringLiteral("September 0000")));
    // Two rows are added to the weeks, for the title and the weekday names, and the 2 pixels are a
    // border of one on each side.
    return {width + 2, cellHeight * (kWeekRows + 2) + 2};
}

int MiniMonth::firstColumnOffset() const
{
    const int firstDay = QLocale().firstDayOfWeek();
    // Gives the column of the 1st. For a Wednesday (3) where weeks start on Sunday (7) it is (3 -
    // 7 + 7) % 7 = 3, the fourth column. Adding 7 keeps the remainder from being negative.
    return (m_first.dayOfWeek() - firstDay + kDaysPerWeek) % kDaysPerWeek;
}

QRect MiniMonth::cellRect(int row, int column) const
{
    const int cellWidth = (width() - 2) / kDaysPerWeek;
    const int cellHeight = (height() - 2) / (kWeekRows + 2);
    const int left = 1 + (width() - 2 - cellWidth * kDaysPerWeek) / 2;
    if (layoutDirection() == Qt::RightToLeft)
        column = kDaysPerWeek - 1 - column;
    return {left + column * cellWidth, 1 + (row + 2) * cellHeight, cellWidth, cellHeight};
}

QDate MiniMonth::dayAt(QPoint pos) const
{
    if (!m_first.isValid())
        return {};
    // Tests the cells that paintEvent fills, so a click always meets the day drawn there. Blank
    // cells before the 1st and after the last day give an invalid date.
    const int offset = firstColumnOffset();
    for (int n = 0; n < m_first.daysInMonth(); ++n) {
        const int cell = offset + n;
        if (cellRect(cell / kDaysPerWeek, cell % kDaysPerWeek).contains(pos))
            return m_first.addDays(n);
    }
    return {};
}

void MiniMonth::paintEvent(QPaintEvent*)
{
    if (!m_first.isValid())
        return;
    QPainter p(this);
    const QPalette& pal = palette();
    const QLocale locale;
    const int cellHeight = (height() - 2) / (kWeekRows + 2);

    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(pal.color(QPalette::WindowText));
    drawCentred(p, QRect(0, 1, width(), cellHeight),
                laidOut(bold, bold.key(), monthTitle(m_first)));

    p.setFont(font());
    const QString plainKey = font().key();
    const PreviewColors colors = previewColors(pal);
    p.setPen(colors.header);
    const QStringList headers = weekdayHeaders();
    for (int c = 0; c < kDaysPerWeek; ++c) {
        QRect r = cellRect(0, c);
        r.moveTop(1 + cellHeight);
        drawCentred(p, r, laidOut(font(), plainKey, headers[c]));
    }

    // The few fonts a day can have, made once per paint rather than once per day.
    QFont fonts[2][3]; // [fires][0 plain, 1 holiday, 2 holiday left out]
    for (int fires = 0; fires < 2; ++fires) {
        for (int kind = 0; kind < 3; ++kind) {
            QFont& f = fonts[fires][kind];
            f = font();
            f.setBold(fires != 0);
            f.setUnderline(kind != 0);
            f.setStrikeOut(kind == 2);
        }
    }
    const QString zero = locale.zeroDigit();
    std::optional<LaidOutDays> days[2][3];
    auto daysIn = [&](int fires, int kind) -> LaidOutDays& {
        if (!days[fires][kind])
            days[fires][kind].emplace(fonts[fires][kind], fonts[fires][kind].key(), zero);
        return *days[fires][kind];
    };
    const QFont* current = nullptr;
    const int offset = firstColumnOffset();
    for (int n = 0; n < m_first.daysInMonth(); ++n) {
        const QDate day = m_first.addDays(n);
        const int cell = offset + n;
        const QRect r = cellRect(cell / kDaysPerWeek, cell % kDaysPerWeek).adjusted(1, 0, -1, 0);
        const auto mark = m_days.constFind(day);
        const bool fires = mark != m_days.cend() && mark->fires;
        const bool holiday = mark != m_days.cend() && !mark->holiday.isEmpty();
        if (fires) {
            p.fillRect(r, colors.firingFill);
            p.setPen(colors.firingText);
        } else {
            p.setPen(holiday ? colors.holiday : colors.text);
        }
        const int kind = fires ? 1 : 0;
        const bool leftOut = holiday && (mark->removed || mark->removedByDays);
        const int holidayKind = holiday ? (leftOut ? 2 : 1) : 0;
        const QFont* f = &fonts[kind][holidayKind];
        if (f != current) {
            p.setFont(*f);
            current = f;
        }
        const QStaticText& number = daysIn(kind, holidayKind).day(day.day());
        drawCentred(p, r, number);
        if (holiday) {
            // A laid-out text carries no underline or strike-out of its own.
            const QSizeF size = number.size();
            const int x0 = r.left() + qRound((r.width() - size.width()) / 2);
            const int x1 = x0 + qRound(size.width()) - 1;
            const int textTop = r.top() + qRound((r.height() - size.height()) / 2);
            const QFontMetrics fm(*f);
            p.drawLine(x0, textTop + fm.ascent() + 1, x1, textTop + fm.ascent() + 1);
            if (leftOut)
                p.drawLine(x0, textTop + fm.ascent() - fm.xHeight() / 2, x1,
                           textTop + fm.ascent() - fm.xHeight() / 2);
        }
        if (holiday) {
            p.setPen(QPen(colors.holiday, 1));
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
        if (hasFocus() && day == m_focused) {
            p.setPen(QPen(pal.color(QPalette::WindowText), 1, Qt::DotLine));
            p.drawRect(r.adjusted(1, 1, -2, -2));
        }
    }
}

bool MiniMonth::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(e);
        const QDate day = dayAt(help->pos());
        if (day.isValid() && m_days.contains(day))
            QToolTip::showText(help->globalPos(), dayText(day), this);
        else
            QToolTip::hideText();
        return true;
    }
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)
        update();
    if (e->type() == QEvent::FocusIn) {
        // After Qt has announced the month itself.
        const bool result = QWidget::event(e);
        announceFocusedDay();
        return result;
    }
    return QWidget::event(e);
}

void MiniMonth::keyPressEvent(QKeyEvent* e)
{
    int step = 0;
    switch (e->key()) {
    // The arrows move in time: back is to the left in left-to-right, to the right otherwise.
    case Qt::Key_Left:
        step = layoutDirection() == Qt::RightToLeft ? 1 : -1;
        break;
    case Qt::Key_Right:
        step = layoutDirection() == Qt::RightToLeft ? -1 : 1;
        break;
    case Qt::Key_Up:
        step = -kDaysPerWeek;
        break;
    case Qt::Key_Down:
        step = kDaysPerWeek;
        break;
    case Qt::Key_Home:
        setFocusedDay(m_first);
        return;
    case Qt::Key_End:
        setFocusedDay(m_first.addDays(m_first.daysInMonth() - 1));
        return;
    default:
        // Enter and the rest belong to the dialog.
        QWidget::keyPressEvent(e);
        return;
    }
    const QDate target = m_focused.addDays(step);
    if (monthOf(target) == m_first)
        setFocusedDay(target);
}

void MiniMonth::mousePressEvent(QMouseEvent* e)
{
    setFocus(Qt::MouseFocusReason);
    setFocusedDay(dayAt(e->position().toPoint()));
}

// --- PreviewPane -----------------------------------------------------------------------------

PreviewPane* PreviewPane::attach(QWidget* dialog, int leftTwips, Provider provider)
{
    constexpr int kTopTwips = 120;
    constexpr int kMinimumWidthTwips = 6450;
    constexpr int kMarginTwips = 120;
    auto* pane = new PreviewPane(dialog);
    // A child has its window's font already; setting it again would send every widget of the
    // pane a font change.
    if (pane->font() != dialog->font())
        pane->setFont(dialog->font());
    const int left = ui::twipsToPixels(leftTwips);
    const int top = ui::twipsToPixels(kTopTwips);
    const int width =
        std::max(ui::twipsToPixels(kMinimumWidthTwips), pane->minimumSizeHint().width());
    const int height = dialog->height() - top - ui::twipsToPixels(kMarginTwips);
    const int oldWidth = dialog->width();
    const int newWidth = left + width + ui::twipsToPixels(kMarginTwips);
    if (dialog->isRightToLeft()) {
        // The mirrored controls move with the right edge; the frame goes to their left.
        for (QWidget* w : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w != pane && !w->isWindow())
                w->move(w->x() + newWidth - oldWidth, w->y());
        }
        pane->setGeometry(newWidth - left - width, top, width, height);
    } else {
        pane->setGeometry(left, top, width, height);
    }
    dialog->setFixedSize(newWidth, dialog->height());
    pane->setProvider(std::move(provider));
    return pane;
}

PreviewPane::PreviewPane(QWidget* parent) : QGroupBox(translate("PreviewPane", "Preview"), parent)
{
    setObjectName(QStringLiteral("preview"));
    setAccessibleName(translate("PreviewPane", "Preview"));

    m_description = new QLabel(this);
    m_description->setObjectName(QStringLiteral("previewDescription"));
    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The sentence is the label's name, as a plain label's text is; what it is, its description.
    m_description->setAccessibleDescription(translate("PreviewPane", "Description of the rule"));
    m_description->setTextInteractionFlags(Qt::NoTextInteraction);

    auto makeButton = [this](const char* name, const QString& text, const QString& tip) {
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        button->setText(text);
        button->setToolTip(tip);
        button->setAccessibleName(tip);
        button->setAutoRaise(false);
        // A click keeps the keyboard in the preview, where Page Up and Page Down move the months.
        button->setFocusPolicy(Qt::StrongFocus);
        return button;
    };
    m_previous = makeButton("previewPreviousMonth", QStringLiteral("<"),
                            translate("PreviewPane", "Previous month"));
    m_today = makeButton("previewToday", translate("PreviewPane", "Today"),
                         translate("PreviewPane", "Show this month"));
    m_next =
        makeButton("previewNextMonth", QStringLiteral(">"), translate("PreviewPane", "Next month"));
    for (int i = 0; i < kPreviewMonths; ++i) {
        m_calendars[i] = new MiniMonth(this);
        m_calendars[i]->setObjectName(QStringLiteral("previewMonth_%1").arg(i));
        m_calendars[i]->setProperty("index", i);
    }

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("previewList"));
    m_list->setAccessibleName(translate("PreviewPane", "Next occurrences"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setUniformItemSizes(true);
    m_list->setItemDelegate(new OccurrenceDelegate(m_list));
    m_reason = new QLabel(this);
    m_reason->setObjectName(QStringLiteral("previewReason"));
    m_reason->setAccessibleDescription(translate("PreviewPane", "Why the rule does not fire"));
    m_reason->setWordWrap(true);
    m_reason->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_reason->hide();

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &PreviewPane::refresh);
    // While the worker runs, its answer is looked for often enough to seem immediate.
    m_poll = new QTimer(this);
    m_poll->setInterval(5);
    connect(m_poll, &QTimer::timeout, this, &PreviewPane::collect);

    connect(m_previous, &QToolButton::clicked, this,
            [this] { showMonth(m_firstMonth.addMonths(-1)); });
    connect(m_next, &QToolButton::clicked, this, [this] { showMonth(m_firstMonth.addMonths(1)); });
    connect(m_today, &QToolButton::clicked, this,
            [this] { showMonth(monthOf(QDate::currentDate())); });

    auto shortcut = [this](const QKeySequence& keys, auto slot) {
        auto* s = new QShortcut(keys, this);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence(Qt::Key_PageUp), [this] { showMonth(m_firstMonth.addMonths(-1)); });
    shortcut(QKeySequence(Qt::Key_PageDown), [this] { showMonth(m_firstMonth.addMonths(1)); });
    shortcut(QKeySequence::Copy, [this] { copyList(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), [this] { copyCalendar(); });
}

void PreviewPane::setCalendarProvider(CalendarProvider provider)
{
    m_calendarProvider = std::move(provider);
}

bool PreviewPane::copyCalendar()
{
    if (!m_calendarProvider)
        return false;
    QString text;
    try {
        text = m_calendarProvider();
    } catch (const com::Error& e) {
        m_reason->setText(translate("PreviewPane", "The rule cannot be copied as iCalendar: %1")
                              .arg(QString::fromStdU16String(e.description())));
        m_reason->show();
        m_list->hide();
        return false;
    } catch (const std::exception&) {
        m_reason->setText(translate("PreviewPane", "The rule cannot be copied as iCalendar."));
        m_reason->show();
        m_list->hide();
        return false;
    }
    QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard)
        return false;
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/calendar"), text.toUtf8());
    data->setText(text);
    clipboard->setMimeData(data);
    return true;
}

void PreviewPane::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("previewMenu"));
    QAction* copy = menu.addAction(translate("PreviewPane", "Copy the occurrences"));
    copy->setObjectName(QStringLiteral("previewCopyList"));
    copy->setShortcut(QKeySequence::Copy);
    QAction* calendar = menu.addAction(translate("PreviewPane", "Copy as iCalendar"));
    calendar->setObjectName(QStringLiteral("previewCopyCalendar"));
    calendar->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    calendar->setEnabled(static_cast<bool>(m_calendarProvider));
    connect(copy, &QAction::triggered, this, [this] { copyList(); });
    connect(calendar, &QAction::triggered, this, [this] { copyCalendar(); });
    menu.exec(e->globalPos());
    e->accept();
}

QSize PreviewPane::minimumSizeHint() const
{
    const QSize month = m_calendars[0]->sizeHint();
    return {month.width() * kPreviewMonths + spacing() * (kPreviewMonths - 1) + 2 * margin(),
            month.height() * 2};
}

int PreviewPane::spacing() const
{
    return fontMetrics().averageCharWidth();
}

int PreviewPane::margin() const
{
    return fontMetrics().averageCharWidth() + 2;
}

// Placed by hand rather than by a layout: the frame has one size, and a layout would measure
// the word-wrapped texts several times on every show.
void PreviewPane::resizeEvent(QResizeEvent* e)
{
    QGroupBox::resizeEvent(e);
    const QFontMetrics fm = fontMetrics();
    const int gap = spacing();
    // Inside the frame and below its title.
    const QRect inside = contentsRect();
    const int left = inside.left() + margin();
    const int width = inside.width() - 2 * margin();
    int top = inside.top() + gap / 2;

    const int descriptionHeight = fm.height() * 3;
    m_description->setGeometry(left, top, width, descriptionHeight);
    top += descriptionHeight + gap;

    // Right to left, time runs from the right: the earlier month and its arrow stand there.
    const bool mirrored = isRightToLeft();
    const QSize button = m_today->sizeHint();
    const int arrow = std::max(button.height(), m_previous->sizeHint().width());
    m_previous->setGeometry(mirrored ? left + width - arrow : left, top, arrow, button.height());
    m_next->setGeometry(mirrored ? left : left + width - arrow, top, arrow, button.height());
    m_today->setGeometry(left + (width - button.width()) / 2, top, button.width(), button.height());
    top += button.height() + gap / 2;

    const QSize month = m_calendars[0]->sizeHint();
    const int monthGap =
        kPreviewMonths > 1 ? (width - month.width() * kPreviewMonths) / (kPreviewMonths - 1) : 0;
    for (int i = 0; i < kPreviewMonths; ++i) {
        const int place = mirrored ? kPreviewMonths - 1 - i : i;
        m_calendars[i]->setGeometry(left + place * (month.width() + monthGap), top, month.width(),
                                    month.height());
    }
    top += month.height() + gap;

    const QRect rest(left, top, width, std::max(0, inside.bottom() - margin() - top));
    m_list->setGeometry(rest);
    m_reason->setGeometry(rest);
}

void PreviewPane::setProvider(Provider provider)
{
    m_provider = std::move(provider);
}

void PreviewPane::scheduleRefresh()
{
    // Starting a running timer restarts it, so several calls in one event handler lead to a single
    // refresh.
    m_timer->start();
}

bool PreviewPane::isRefreshPending() const
{
    return m_timer->isActive() || m_running != nullptr;
}

void PreviewPane::showMonth(QDate first)
{
    if (!first.isValid())
        return;
    m_firstMonth = monthOf(first);
    // Unless an edit is waiting too, the rule is the one shown.
    m_monthsOnly = !m_timer->isActive();
    refresh();
    m_monthsOnly = false;
}

// What the worker and the GUI thread share: plain data and the means to hand it over.
struct PreviewPane::Running
{
    std::atomic<bool> cancelled{false};
    std::mutex mutex;
    std::condition_variable doneChanged;
    bool done = false;
    PreviewResult result;
};

PreviewPane::~PreviewPane()
{
    stopWorker();
    joinEnded(true);
}

void PreviewPane::stopWorker()
{
    m_poll->stop();
    if (m_running) {
        m_running->cancelled = true;
        m_ending.emplace_back(std::move(m_worker), std::move(m_running));
    }
    m_running.reset();
    joinEnded(false);
}

void PreviewPane::joinEnded(bool all)
{
    for (auto it = m_ending.begin(); it != m_ending.end();) {
        bool done = all;
        if (!done) {
            const std::lock_guard<std::mutex> lock(it->second->mutex);
            done = it->second->done;
        }
        if (done) {
            if (it->first.joinable())
                it->first.join();
            it = m_ending.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {

// About a quarter of a millisecond of the engine's work.
constexpr std::int64_t kStepsOnTheGuiThread = 100000;

PreviewContent failureContent(const std::exception& failure)
{
    PreviewContent content;
    if (const auto* e = dynamic_cast<const com::Error*>(&failure))
        content.reason = e->description().empty()
                             ? translate("PreviewPane", "The preview cannot be shown (error %1).")
                                   .arg(static_cast<quint32>(e->code()), 8, 16, QLatin1Char('0'))
                             : QString::fromStdU16String(e->description());
    else
        content.reason = translate("PreviewPane", "The preview cannot be shown: %1")
                             .arg(QString::fromLocal8Bit(failure.what()));
    return content;
}

} // namespace

void PreviewPane::refresh()
{
    m_timer->stop();
    if (!m_provider)
        return;
    // A newer edit: the answer under way is of a rule that is no longer the one shown.
    stopWorker();
    const bool opening = m_refreshes == 0;
    PreviewJob job;
    // Nothing may escape into the event loop: a failure becomes the sentence of the pane.
    try {
        const bool first = !m_firstMonth.isValid();
        job = m_provider(m_firstMonth);
        // A start moved to another month shows the months from there; on the first refresh
        // the content is already of the start's months.
        // (A job for the worker learns its start month from the answer: see collect().)
        const QDate start = job.ready ? job.ready->startMonth : QDate();
        if (start.isValid() && start != m_startMonth) {
            m_startMonth = start;
            if (m_firstMonth != m_startMonth) {
                m_firstMonth = m_startMonth;
                if (!first)
                    job = m_provider(m_firstMonth);
            }
        }
    } catch (const std::exception& e) {
        job = PreviewJob{};
        job.ready = failureContent(e);
    }
    if (!m_firstMonth.isValid())
        m_firstMonth = job.ready || !job.known.startMonth.isValid() ? monthOf(QDate::currentDate())
                                                                    : job.known.startMonth;
    if (job.ready) {
        finishRefresh(*job.ready);
        return;
    }

    m_job = std::move(job);
    // Most rules are worked out in a fraction of a millisecond: a first try within a small part
    // of the engine's step bound answers them here, with no thread to wait for. Only a rule
    // that needs more goes to the worker, which starts again with the whole bound.
    const PreviewResult quick = computePreview(*m_job.rules, nullptr, kStepsOnTheGuiThread);
    if (!quick.reachedLimit) {
        PreviewContent content;
        try {
            content = m_job.finish(quick);
        } catch (const std::exception& e) {
            content = failureContent(e);
        }
        takeStartMonth(content, quick.firstMonth);
        finishRefresh(content);
        return;
    }
    auto running = std::make_shared<Running>();
    m_running = running;
    m_worker = std::thread([running, rules = m_job.rules] {
        PreviewResult result = computePreview(*rules, &running->cancelled);
        {
            const std::lock_guard<std::mutex> lock(running->mutex);
            running->result = std::move(result);
            running->done = true;
        }
        running->doneChanged.notify_all();
    });
    // Ordinary rules are worked out within moments: waiting for them that long shows no
    // notice in between; a window that opens waits a little longer, so that it opens whole.
    const auto wait = opening ? std::chrono::milliseconds(100) : std::chrono::milliseconds(5);
    {
        std::unique_lock<std::mutex> lock(running->mutex);
        running->doneChanged.wait_for(lock, wait, [&] { return running->done; });
    }
    collect();
    if (m_running) {
        showWorking(m_job.known);
        m_poll->start();
    }
}

void PreviewPane::collect()
{
    if (!m_running)
        return;
    {
        const std::lock_guard<std::mutex> lock(m_running->mutex);
        if (!m_running->done)
            return;
    }
    m_poll->stop();
    if (m_worker.joinable())
        m_worker.join();
    joinEnded(false);
    const std::shared_ptr<Running> running = std::move(m_running);
    PreviewContent content;
    try {
        content = m_job.finish(running->result);
    } catch (const std::exception& e) {
        content = failureContent(e);
    }
    takeStartMonth(content, running->result.firstMonth);
    finishRefresh(content);
}

void PreviewPane::takeStartMonth(const PreviewContent& content, QDate marked)
{
    // A start moved to another month shows the months from there: once more for their marks,
    // unless they are the months the answer marked (asked for with no month, the months begin
    // where the list does).
    if (!content.startMonth.isValid() || content.startMonth == m_startMonth)
        return;
    m_startMonth = content.startMonth;
    if (m_firstMonth != m_startMonth) {
        m_firstMonth = m_startMonth;
        if (marked != m_firstMonth)
            scheduleRefresh();
    }
}

void PreviewPane::finishRefresh(const PreviewContent& content)
{
    m_working = false;
    show(content);
    ++m_refreshes;
    Q_EMIT refreshed();
}

void PreviewPane::showWorking(const PreviewContent& known)
{
    if (m_monthsOnly && m_refreshes > 0) {
        // The same rule in other months: its list stays, the months wait for their marks.
        for (int i = 0; i < kPreviewMonths; ++i)
            m_calendars[i]->setMonth(m_firstMonth.addMonths(i), {});
        return;
    }
    // Never the answer of an older rule as if it were this one's.
    m_working = true;
    PreviewContent working;
    working.description = known.description;
    working.reason = translate("PreviewPane", "Still working out when the rule fires\u2026");
    show(working);
}

void PreviewPane::show(const PreviewContent& content)
{
    setSentence(m_description, content.description);
    for (int i = 0; i < kPreviewMonths; ++i)
        m_calendars[i]->setMonth(m_firstMonth.addMonths(i), content.days);

    const bool hasReason = !content.reason.isEmpty();
    setSentence(m_reason, content.reason);
    m_reason->setVisible(hasReason);
    m_list->setVisible(!hasReason);

    // Rows are reused: a keystroke should not rebuild the whole list.
    const int count = static_cast<int>(content.entries.size());
    while (m_list->count() > count)
        delete m_list->takeItem(m_list->count() - 1);
    for (int i = 0; i < count; ++i) {
        if (QListWidgetItem* item = m_list->item(i)) {
            if (item->text() != content.entries[i])
                item->setText(content.entries[i]);
        } else {
            m_list->addItem(content.entries[i]);
        }
    }
}

QString PreviewPane::listText() const
{
    // isHidden tells only whether the label itself was hidden; isVisible would also be false while
    // the dialog is not shown. An empty list without a reason gives an empty text.
    if (!m_reason->isHidden() || m_list->count() == 0)
        return m_reason->text();
    QStringList lines;
    for (int i = 0; i < m_list->count(); ++i)
        lines << m_list->item(i)->text();
    return lines.join(QLatin1Char('\n'));
}

void PreviewPane::copyList()
{
    // Copies what the pane shows at the moment, the rows one per line or the reason in their
    // place.
    if (QClipboard* clipboard = QApplication::clipboard())
        clipboard->setText(listText());
}

} // namespace zelvane_ui
