// SPDX-License-Identifier: MIT
#include "formlayout_p.h"

#include <ui/twips.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>
#include <QWidget>

namespace zelvane_ui {

namespace {

constexpr qreal kSmallestPointSize = 6.5;
constexpr qreal kStep = 0.5;

bool captionsFit(const QWidget* window)
{
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w) ||
            qobject_cast<const QLabel*>(w)) {
            // One pixel of slack: the styles' hints round up.
            if (w->sizeHint().width() > w->width() + 1)
                return false;
        } else if (const auto* button = qobject_cast<const QPushButton*>(w)) {
            // A push button's hint has a minimum width of the style; only the text counts.
            QString text = button->text();
            text.remove(QLatin1Char('&'));
            if (button->fontMetrics().horizontalAdvance(text) + 6 > button->width())
                return false;
        }
    }
    return true;
}

// A copy of a frame's option (QStyleOption has no virtual destructor, so the copy is a value).
QStyleOptionFrame copyOf(const QStyleOption* option)
{
    if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option))
        return *frame;
    QStyleOptionFrame copy;
    copy.QStyleOption::operator=(*option);
    return copy;
}

// Frames whose line runs through the middle of their title, as the form's frames were drawn.
class FrameLineStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        const auto* box = qobject_cast<const QGroupBox*>(widget);
        if (element != PE_FrameGroupBox || !box || box->title().isEmpty()) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // Where the style would draw the line, raised to the middle of the title.
        const int drawnTop = lineTop(option, widget);
        const int wanted = option->fontMetrics.height() / 2;
        const int raise = std::max(0, drawnTop - (option->rect.top() + wanted));
        painter->save();
        painter->translate(0, -raise);
        QStyleOptionFrame raised = copyOf(option);
        raised.rect.setHeight(option->rect.height() + raise);
        QProxyStyle::drawPrimitive(element, &raised, painter, widget);
        painter->restore();
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override
    {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (control != CC_GroupBox || !box || box->text.isEmpty() ||
            !(box->subControls & SC_GroupBoxFrame)) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        // The line first, broken where the title stands, then the title.
        QStyleOptionGroupBox frame(*box);
        frame.subControls = SC_GroupBoxFrame;
        const QRect title =
            subControlRect(control, option, SC_GroupBoxLabel, widget).adjusted(-2, 0, 2, 0);
        painter->save();
        painter->setClipRegion(QRegion(option->rect).subtracted(QRegion(title)));
        QProxyStyle::drawComplexControl(control, &frame, painter, widget);
        painter->restore();
        QStyleOptionGroupBox rest(*box);
        rest.subControls &= ~SC_GroupBoxFrame;
        QProxyStyle::drawComplexControl(control, &rest, painter, widget);
    }

private:
    // The first row the style draws of a frame, found once per font height.
    int lineTop(const QStyleOption* option, const QWidget* widget) const
    {
        const int height = option->fontMetrics.height();
        if (const auto it = m_lineTops.constFind(height); it != m_lineTops.constEnd())
            return option->rect.top() + *it;
        QImage probe(QSize(64, std::max(64, 4 * height)), QImage::Format_ARGB32_Premultiplied);
        probe.fill(Qt::transparent);
        {
            QPainter p(&probe);
            QStyleOptionFrame at = copyOf(option);
            at.rect = probe.rect();
            QProxyStyle::drawPrimitive(PE_FrameGroupBox, &at, &p, widget);
        }
        int top = 0;
        for (int y = 0; y < probe.height() && top == 0; ++y)
            for (int x = 0; x < probe.width(); ++x)
                if (qAlpha(probe.pixel(x, y)) > 0) {
                    top = y;
                    break;
                }
        m_lineTops.insert(height, top);
        return option->rect.top() + top;
    }

    mutable QHash<int, int> m_lineTops;
};

// One style for the frames of every window, over a copy of the application's style.
QStyle* frameLineStyle()
{
    static QPointer<QStyle> style;
    if (!style && qApp) {
        QStyle* base = QStyleFactory::create(QApplication::style()->name());
        style = base ? new FrameLineStyle(base) : new FrameLineStyle();
        style->setParent(qApp);
    }
    return style;
}

QString fontKey(const QFont& font, const char* form)
{
    return font.key() + QLatin1Char('|') + QLatin1String(form);
}

} // namespace

void fitFontToCaptions(QWidget* window)
{
    thread_local QHash<QString, qreal> fitted;
    QFont font = window->font();
    const bool inPixels = font.pointSizeF() <= 0;
    const QString key = fontKey(font, window->metaObject()->className());
    const auto apply = [&](qreal size) {
        if (inPixels)
            font.setPixelSize(qRound(size));
        else
            font.setPointSizeF(size);
        window->setFont(font);
    };

    if (const auto known = fitted.constFind(key); known != fitted.constEnd()) {
        if (*known > 0)
            apply(*known);
        return;
    }
    qreal size = inPixels ? font.pixelSize() : font.pointSizeF();
    // 0 remembers that the font fits as it is.
    qreal chosen = 0;
    const qreal floor = inPixels ? kSmallestPointSize * 4 / 3 : kSmallestPointSize;
    while (!captionsFit(window) && size - kStep >= floor) {
        size -= inPixels ? 1 : kStep;
        apply(size);
        chosen = size;
    }
    fitted.insert(key, chosen);
}

void drawFrameLinesThroughTitles(QWidget* window)
{
    QStyle* style = frameLineStyle();
    if (!style)
        return;
    for (QGroupBox* frame : window->findChildren<QGroupBox*>())
        frame->setStyle(style);
}

} // namespace zelvane_ui
