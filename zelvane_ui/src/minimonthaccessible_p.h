// SPDX-License-Identifier: MIT
// A mini-month as a screen reader reads it: a table of seven weekday columns whose cells are
// the month's days, each named by the date and what is known of it, as Qt's own calendar is.
#pragma once

#include <QAccessibleWidget>
#include <QDate>
#include <QHash>

namespace zelvane_ui {

class MiniMonth;

class MiniMonthAccessible final : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit MiniMonthAccessible(MiniMonth* month);
    ~MiniMonthAccessible() override;

    // Makes the accessible object of MiniMonth widgets; installed once.
    static void installFactory();
    // The month's object if one exists, without making one.
    static MiniMonthAccessible* existing(MiniMonth* month);

    // The days changed: the cells are made again when next asked for.
    void reset();
    // The cell of `day`, or null for a day outside the month.
    QAccessibleInterface* dayCell(QDate day) const;

    MiniMonth* month() const;

    // QAccessibleInterface
    void* interface_cast(QAccessible::InterfaceType t) override;
    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int columnCount() const override;
    int rowCount() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int) const override { return {}; }
    int selectedCellCount() const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override { reset(); }

private:
    mutable QHash<int, QAccessible::Id> m_cells; // day of the month -> registered cell
};

} // namespace zelvane_ui
