// SPDX-License-Identifier: MIT
// The cells of a ui::Grid, row by row.
#pragma once

#include <QAbstractTableModel>
#include <QPixmap>
#include <QString>

#include <vector>

namespace ui {

class GridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The vertical header is never shown; its text is the row's accessible description.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void resizeRows(int rows);
    void resizeCols(int cols);
    void setFixed(int rows, int cols);
    int fixedRows() const { return m_fixedRows; }
    int fixedCols() const { return m_fixedCols; }
    // With 1 fixed row and no fixed column, (0, 5) is fixed and (1, 0) is not.
    bool isFixed(int row, int col) const { return row < m_fixedRows || col < m_fixedCols; }

    const QString& text(int row, int col) const { return cell(row, col).text; }
    void setText(int row, int col, const QString& text);
    const QPixmap& picture(int row, int col) const { return cell(row, col).picture; }
    void setPicture(int row, int col, const QPixmap& picture);
    // What a screen reader says for the cell instead of its text (a picture's meaning).
    const QString& accessibleText(int row, int col) const { return cell(row, col).accessibleText; }
    void setAccessibleText(int row, int col, const QString& text);
    // A row's cells as a screen reader reads the row, in column order.
    QString rowAccessibleText(int row) const;

    // While quiet, cell changes are not announced one by one; leaving it announces them all.
    void setQuiet(bool quiet);

private:
    struct Cell
    {
        QString text;
        QPixmap picture;
        QString accessibleText;
    };
    const Cell& cell(int row, int col) const
    {
        // Widened before multiplying so that a large table does not overflow int. With 3 columns,
        // cell (2, 1) is at index 7.
        return m_cells[static_cast<std::size_t>(row) * m_cols + col];
    }
    Cell& cell(int row, int col) { return m_cells[static_cast<std::size_t>(row) * m_cols + col]; }
    void changed(int row, int col);

    // Holds m_rows * m_cols cells; vector and counts must change together.
    std::vector<Cell> m_cells;
    int m_rows = 0;
    int m_cols = 0;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    bool m_quiet = false;
    bool m_changedWhileQuiet = false;
};

} // namespace ui
