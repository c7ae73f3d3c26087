// SPDX-License-Identifier: MIT
#include "minimonthaccessible_p.h"

#include "preview_p.h"

#include <QLocale>

namespace zelvane_ui {

namespace {

constexpr int kDaysPerWeek = 7;

class DayCell final : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    DayCell(MiniMonth* month, QDate day) : m_month(month), m_day(day) {}

    bool isValid() const override { return m_month && m_month->month() == monthOf(m_day); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        return m_month ? m_month->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        return m_month ? QAccessible::queryAccessibleInterface(m_month.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        return t == QAccessible::Name ? m_month->dayText(m_day) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = m_month->dayRect(m_day);
        return QRect(m_month->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        s.selectable = true;
        const bool current = m_month->focusedDay() == m_day;
        s.selected = current;
        s.focused = current && m_month->hasFocus();
        if (!m_month->isVisible())
            s.invisible = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    // QAccessibleTableCellInterface
    int columnExtent() const override { return 1; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    int columnIndex() const override
    {
        return isValid() ? m_month->dayCell(m_day) % kDaysPerWeek : -1;
    }
    int rowExtent() const override { return 1; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int rowIndex() const override
    {
        return isValid() ? m_month->dayCell(m_day) / kDaysPerWeek : -1;
    }
    bool isSelected() const override { return isValid() && m_month->focusedDay() == m_day; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    QPointer<MiniMonth> m_month;
    QDate m_day;
};

QAccessibleInterface* factory(const QString& key, QObject* object)
{
    if (key == QLatin1String("zelvane_ui::MiniMonth") && object && object->isWidgetType())
        return new MiniMonthAccessible(static_cast<MiniMonth*>(object));
    return nullptr;
}

} // namespace

MiniMonthAccessible::MiniMonthAccessible(MiniMonth* month)
    : QAccessibleWidget(month, QAccessible::Table)
{
}

MiniMonthAccessible::~MiniMonthAccessible()
{
    reset();
}

void MiniMonthAccessible::installFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

MiniMonthAccessible* MiniMonthAccessible::existing(MiniMonth* month)
{
    if (!QAccessible::isActive())
        return nullptr;
    return dynamic_cast<MiniMonthAccessible*>(QAccessible::queryAccessibleInterface(month));
}

MiniMonth* MiniMonthAccessible::month() const
{
    return static_cast<MiniMonth*>(widget());
}

void MiniMonthAccessible::reset()
{
    for (QAccessible::Id id : std::as_const(m_cells))
        QAccessible::deleteAccessibleInterface(id);
    m_cells.clear();
}

void* MiniMonthAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QString MiniMonthAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Description) {
        const QDate day = month()->focusedDay();
        return day.isValid() ? month()->dayText(day) : QString();
    }
    return QAccessibleWidget::text(t);
}

int MiniMonthAccessible::childCount() const
{
    return month()->month().isValid() ? month()->month().daysInMonth() : 0;
}

QAccessibleInterface* MiniMonthAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    const int day = index + 1;
    if (const auto it = m_cells.constFind(day); it != m_cells.cend())
        return QAccessible::accessibleInterface(*it);
    auto* cell = new DayCell(month(), month()->month().addDays(index));
    m_cells.insert(day, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

int MiniMonthAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child));
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        if (it.value() == id)
            return it.key() - 1;
    }
    return -1;
}

QAccessibleInterface* MiniMonthAccessible::dayCell(QDate day) const
{
    if (!day.isValid() || monthOf(day) != month()->month())
        return nullptr;
    return child(day.day() - 1);
}

QAccessibleInterface* MiniMonthAccessible::cellAt(int row, int column) const
{
    const QDate first = month()->month();
    if (!first.isValid() || column < 0 || column >= kDaysPerWeek)
        return nullptr;
    const int n = row * kDaysPerWeek + column - month()->dayCell(first);
    return n >= 0 && n < first.daysInMonth() ? child(n) : nullptr;
}

int MiniMonthAccessible::columnCount() const
{
    return kDaysPerWeek;
}

int MiniMonthAccessible::rowCount() const
{
    const QDate first = month()->month();
    if (!first.isValid())
        return 0;
    return month()->dayCell(first.addDays(first.daysInMonth() - 1)) / kDaysPerWeek + 1;
}

QString MiniMonthAccessible::columnDescription(int column) const
{
    const int weekday = (QLocale().firstDayOfWeek() - 1 + column) % kDaysPerWeek + 1;
    return QLocale().dayName(weekday, QLocale::LongFormat);
}

int MiniMonthAccessible::selectedCellCount() const
{
    return month()->focusedDay().isValid() ? 1 : 0;
}

QList<QAccessibleInterface*> MiniMonthAccessible::selectedCells() const
{
    if (QAccessibleInterface* cell = dayCell(month()->focusedDay()))
        return {cell};
    return {};
}

} // namespace zelvane_ui
