// SPDX-License-Identifier: MIT
#include "gridmodel_p.h"

#include <QStringList>

namespace ui {

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_cols)
        return QVariant();
    const Cell& c = cell(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        return c.text;
    case Qt::AccessibleTextRole:
        return c.accessibleText.isEmpty() ? c.text : c.accessibleText;
    case Qt::DecorationRole:
        return c.picture.isNull() ? QVariant() : QVariant(c.picture);
    default:
        return QVariant();
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical && section >= 0 && section < m_rows &&
        (role == Qt::DisplayRole || role == Qt::AccessibleTextRole))
        return rowAccessibleText(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QString GridModel::rowAccessibleText(int row) const
{
    QStringList parts;
    for (int col = 0; col < m_cols; ++col) {
        const Cell& c = cell(row, col);
        const QString& text = c.accessibleText.isEmpty() ? c.text : c.accessibleText;
        if (!text.isEmpty())
            parts << text;
    }
    return parts.join(QLatin1String(": "));
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Disabled, so that keyboard navigation passes over fixed cells.
    if (isFixed(index.row(), index.column()))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void GridModel::resizeRows(int rows)
{
    // An equal size must stop here: the begin calls need a last row that does not lie before the
    // first.
    if (rows == m_rows)
        return;
    if (rows > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, rows - 1);
        // Rows lie one after another, so the cells of the kept rows stay at their index: with 3
        // columns, going from 2 to 4 rows grows the vector from 6 to 12 cells.
        m_cells.resize(static_cast<std::size_t>(rows) * m_cols);
        m_rows = rows;
        endInsertRows();
    } else {
        beginRemoveRows(QModelIndex(), rows, m_rows - 1);
        m_cells.resize(static_cast<std::size_t>(rows) * m_cols);
        m_cells.shrink_to_fit();
        m_rows = rows;
        endRemoveRows();
    }
}

void GridModel::resizeCols(int cols)
{
    if (cols == m_cols)
        return;
    // A new column count changes the index of cells below the first row, so the table is rebuilt:
    // from 3 columns to 2, cell (1, 0) moves from index 3 to index 2.
    std::vector<Cell> cells(static_cast<std::size_t>(m_rows) * cols);
    const int keep = std::min(cols, m_cols);
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < keep; ++c)
            cells[static_cast<std::size_t>(r) * cols + c] = std::move(cell(r, c));
    if (cols > m_cols) {
        beginInsertColumns(QModelIndex(), m_cols, cols - 1);
        m_cells = std::move(cells);
        m_cols = cols;
        endInsertColumns();
    } else {
        beginRemoveColumns(QModelIndex(), cols, m_cols - 1);
        m_cells = std::move(cells);
        m_cols = cols;
        endRemoveColumns();
    }
}

void GridModel::setFixed(int rows, int cols)
{
    if (rows == m_fixedRows && cols == m_fixedCols)
        return;
    m_fixedRows = rows;
    m_fixedCols = cols;
    // flags() depends on the fixed counts, so the whole table is announced. An empty table has no
    // valid corner indexes to send.
    if (m_rows > 0 && m_cols > 0)
        Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, m_cols - 1));
}

void GridModel::setText(int row, int col, const QString& text)
{
    cell(row, col).text = text;
    changed(row, col);
}

void GridModel::setPicture(int row, int col, const QPixmap& picture)
{
    cell(row, col).picture = picture;
    changed(row, col);
}

void GridModel::setAccessibleText(int row, int col, const QString& text)
{
    cell(row, col).accessibleText = text;
    changed(row, col);
}

void GridModel::changed(int row, int col)
{
    if (m_quiet) {
        m_changedWhileQuiet = true;
        return;
    }
    const QModelIndex i = index(row, col);
    Q_EMIT dataChanged(i, i);
}

void GridModel::setQuiet(bool quiet)
{
    m_quiet = quiet;
    if (!quiet && m_changedWhileQuiet) {
        // Cleared before the signal, with m_quiet already off, so an edit made by a receiver is
        // announced on its own.
        m_changedWhileQuiet = false;
        if (m_rows > 0 && m_cols > 0)
            Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, m_cols - 1));
    }
}

} // namespace ui
