// SPDX-License-Identifier: MIT
#include "gridview_p.h"

#include "griddelegate_p.h"
#include "gridmodel_p.h"

#include <ui/grid.h>

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace ui {

GridView::GridView(Grid* grid, const GridLook* look) : QTableView(grid), m_grid(grid), m_look(look)
{
}

bool GridView::selectsAt(const QPoint& pos) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return false;
    // The cast is unchecked: the view must be given a GridModel directly, not a proxy.
    const auto* m = static_cast<const GridModel*>(model());
    return !m->isFixed(index.row(), index.column());
}

void GridView::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    m_leftPressPassed = event->button() == Qt::LeftButton && selectsAt(pos);
    if (m_leftPressPassed) {
        QTableView::mousePressEvent(event);
    } else {
        // The item view would move the current row for any button; the grid's users read the
        // row under the mouse themselves.
        setFocus(Qt::MouseFocusReason);
        event->accept();
    }
    m_grid->onViewMouse(true, event->button(), event->modifiers(), pos);
}

void GridView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_leftPressPassed)
        QTableView::mouseReleaseEvent(event);
    else
        event->accept();
    // Only the left button ends the gesture; releasing another one keeps the flag.
    if (event->button() == Qt::LeftButton)
        m_leftPressPassed = false;
    m_grid->onViewMouse(false, event->button(), event->modifiers(), event->position().toPoint());
}

void GridView::mouseMoveEvent(QMouseEvent* event)
{
    // A drag that began on a fixed cell or beyond the cells must not start selecting when it
    // reaches normal cells. Moves with no button held still pass.
    if ((event->buttons() & Qt::LeftButton) && !m_leftPressPassed)
        return;
    if (event->buttons() & ~Qt::MouseButtons(Qt::LeftButton))
        return;
    QTableView::mouseMoveEvent(event);
}

void GridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // Qt sends a double click in place of the second press, so for other buttons it is handled
        // as the press it stands for.
        mousePressEvent(event);
        return;
    }
    if (selectsAt(event->position().toPoint())) {
        // The release after this must reach QTableView too, as it has seen the double click.
        m_leftPressPassed = true;
        QTableView::mouseDoubleClickEvent(event);
    }
    Q_EMIT m_grid->dblClick();
}

void GridView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (m_look->scrollsToColumn) {
        QTableView::scrollTo(index, hint);
        return;
    }
    QScrollBar* sideways = horizontalScrollBar();
    // QTableView scrolls both ways, so the sideways position is put back afterwards and only the
    // vertical move remains.
    const int kept = sideways->value();
    QTableView::scrollTo(index, hint);
    sideways->setValue(kept);
}

void GridView::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before QTableView opens its own on the same viewport.
        QPainter p(viewport());
        p.fillRect(event->rect(), m_look->color(Grid::ColorRole::BackBkg));
        if (model()->rowCount() == 0 && !m_look->emptyText.isEmpty()) {
            p.setPen(m_look->color(Grid::ColorRole::Fore));
            p.setFont(font());
            p.drawText(viewport()->rect().adjusted(4, 4, -4, -4),
                       Qt::AlignCenter | Qt::TextWordWrap, m_look->emptyText);
        }
    }
    QTableView::paintEvent(event);
}

} // namespace ui
