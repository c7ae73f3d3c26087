// SPDX-License-Identifier: MIT
// The QTableView inside a ui::Grid, with the grid's mouse rules: only the left button moves
// the current cell, and fixed cells and the area beyond the cells are never selected.
#pragma once

#include <QTableView>

namespace ui {

class Grid;
struct GridLook;

class GridView : public QTableView
{
    Q_OBJECT
public:
    GridView(Grid* grid, const GridLook* look);

    // One layout pass (scroll bar ranges) after row heights were set with signals blocked.
    void refreshGeometries() { updateGeometries(); }
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool selectsAt(const QPoint& pos) const;

    Grid* m_grid;
    const GridLook* m_look;
    bool m_leftPressPassed = false;
};

} // namespace ui
