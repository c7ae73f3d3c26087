// SPDX-License-Identifier: MIT
#include "griddelegate_p.h"

#include "gridmodel_p.h"

#include <ui/textmeasure.h>

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QWidget>

#include <limits>

namespace ui {

GridDelegate::GridDelegate(const GridLook* look, QObject* parent)
    : QAbstractItemDelegate(parent), m_look(look)
{
}

QSize GridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return option.rect.size();
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const
{
    const auto* model = static_cast<const GridModel*>(index.model());
    const int row = index.row();
    const int col = index.column();
    const bool fixed = model->isFixed(row, col);
    const bool hasFocus = option.widget && option.widget->hasFocus();
    bool highlighted = !fixed && (option.state & QStyle::State_Selected);
    if (m_look->highlight == Grid::Highlight::Never ||
        (m_look->highlight == Grid::Highlight::WithFocus && !hasFocus))
        highlighted = false;

    using R = Grid::ColorRole;
    const QColor back = m_look->color(fixed ? R::BackFixed : highlighted ? R::BackSel : R::Back);
    const QColor fore = m_look->color(fixed ? R::ForeFixed : highlighted ? R::ForeSel : R::Fore);
    const QRect rect = option.rect;
    const QRect inner = rect.adjusted(0, 0, -gridLineWidth, -gridLineWidth);

    painter->save();
    painter->fillRect(rect, back);
    painter->setClipRect(inner, Qt::IntersectClip);

    const QPixmap& picture = model->picture(row, col);
    if (!picture.isNull()) {
        // Wholly inside the row at every scale: a pixel clear of the line above, and made
        // smaller when the row is lower than the picture.
        const QRect area = inner.adjusted(1, 1, -1, 0);
        const QSize size = picture.deviceIndependentSize().toSize().scaled(
            picture.deviceIndependentSize().toSize().boundedTo(area.size()), Qt::KeepAspectRatio);
        const QRect at =
            QStyle::alignedRect(option.direction, m_look->pictureAlignment, size, area);
        painter->drawPixmap(at, picture);
    }

    const QString& text = model->text(row, col);
    if (!text.isEmpty()) {
        const TextMeasure& measure = TextMeasure::shared(option.font);
        const qreal width = m_look->wordWrap ? inner.width() - 2 * cellTextMargin
                                             : std::numeric_limits<qreal>::max();
        const auto lines = measure.wrap(text, width);
        const int lineHeight = measure.lineHeight();
        const int total = lineHeight * static_cast<int>(lines.size());
        int y = inner.top() + std::max(0, (inner.height() - total) / 2);
        const int ascent = QFontMetrics(option.font).ascent();
        painter->setFont(option.font);
        painter->setPen(fore);
        for (const TextLine& line : lines) {
            if (y > inner.bottom())
                break;
            QStringView part = QStringView(text).sliced(line.start, line.length);
            while (!part.isEmpty() && (part.back() == u' ' || part.back() == u'\t'))
                part.chop(1);
            // Lines start at the cell's leading edge: the right one in a right-to-left layout.
            const QString shown = part.toString();
            const qreal x = option.direction == Qt::RightToLeft
                                ? inner.right() + 1 - cellTextMargin -
                                      QFontMetricsF(option.font).horizontalAdvance(shown)
                                : inner.left() + cellTextMargin;
            painter->drawText(QPointF(x, y + ascent), shown);
            y += lineHeight;
        }
    }
    painter->restore();

    painter->save();
    painter->setPen(m_look->color(fixed ? R::GridLinesFixed : R::GridLines));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->restore();

    if (!fixed && hasFocus && (option.state & QStyle::State_HasFocus) &&
        m_look->focusRect != Grid::FocusRect::None) {
        painter->save();
        if (m_look->focusRect == Grid::FocusRect::Heavy) {
            QPen pen(fore, 2);
            painter->setPen(pen);
            painter->drawRect(inner.adjusted(1, 1, -1, -1));
        } else {
            QStyleOptionFocusRect focus;
            focus.rect = inner;
            focus.state = option.state | QStyle::State_KeyboardFocusChange;
            focus.backgroundColor = back;
            focus.palette = option.palette;
            QStyle* style = option.widget ? option.widget->style() : QApplication::style();
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
        }
        painter->restore();
    }
}

} // namespace ui
