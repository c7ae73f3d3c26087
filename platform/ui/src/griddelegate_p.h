// SPDX-License-Identifier: MIT
// Draws the cells of a ui::Grid: colours by role, picture, text wrapped like the row heights
// are measured, grid lines, focus rectangle.
#pragma once

#include <ui/grid.h>

#include <QAbstractItemDelegate>

namespace ui {

struct GridLook
{
    OleColor colors[9] = {
        systemColorCode(ColorWindow),
        systemColorCode(ColorWindowText),
        systemColorCode(ColorButtonFace),
        systemColorCode(ColorButtonText),
        systemColorCode(ColorHighlight),
        systemColorCode(ColorHighlightText),
        rgbColor(128, 128, 128),
        rgbColor(192, 192, 192),
        rgbColor(0, 0, 0),
    };
    Grid::FocusRect focusRect = Grid::FocusRect::Light;
    Grid::Highlight highlight = Grid::Highlight::Always;
    bool wordWrap = false;
    Qt::Alignment pictureAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool scrollsToColumn = true;
    QString emptyText;

    QColor color(Grid::ColorRole role) const
    {
        return resolveColor(colors[static_cast<int>(role)]);
    }
};

// Inner margins of a cell's text, left and right, and the grid line on a cell's right edge.
inline constexpr int cellTextMargin = 2;
inline constexpr int gridLineWidth = 1;

class GridDelegate : public QAbstractItemDelegate
{
    Q_OBJECT
public:
    GridDelegate(const GridLook* look, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const GridLook* m_look;
};

} // namespace ui
