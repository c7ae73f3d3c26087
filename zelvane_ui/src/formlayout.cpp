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
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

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
            // The mnemonic marker is not drawn as a character, so it must not count as width.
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

// Frames drawn by the style stretching a picture of itself, put together from a small copy.
// Qt's raster engine hands a stretched fill of more than about a hundred rows to its thread pool,
// and for the few translucent pixels a row of such a frame the hand-over and the wait cost more
// than the rest of a dialog's painting. So the style draws each look of frame once, small; a
// frame is then copied together from that picture's pieces, its middle row and column repeated,
// in bands of a few dozen rows. A look that does not stretch so (a gradient, say) and a painter
// that scales are left to the style.
class StretchedFrames
{
public:
    using DrawByStyle = std::function<void(const QStyleOptionFrame&, QPainter*)>;

    // False when the frame was not drawn, and is the style's to draw.
    bool draw(const QStyleOptionFrame& option, QPainter* painter, const QWidget* widget,
              const DrawByStyle& byStyle)
    {
        const QTransform device = painter->deviceTransform();
        if (device.type() > QTransform::TxTranslate || device.dx() != std::floor(device.dx()) ||
            device.dy() != std::floor(device.dy()) || painter->opacity() != 1.0 ||
            painter->compositionMode() != QPainter::CompositionMode_SourceOver)
            return false;
        const Look* found = lookOf(option, widget, byStyle);
        if (!found)
            return false;
        const Look& look = *found;
        const QSize size = option.rect.size();
        if (look.row < 0 || size.width() < look.picture.width() ||
            size.height() < look.picture.height())
            return false;
        const int extraRows = size.height() - look.picture.height();
        const int middleEnd = look.row + extraRows + 1; // past the repeated rows
        // Bands of rows, none with more pieces of rows than the engine draws on one thread: a
        // clip (the window's opaque widgets cut out of the frame, the title) splits each row.
        int pieces = mostRectsInARow(painter->paintEngine()->systemClip());
        if (painter->hasClipping())
            pieces += mostRectsInARow(painter->clipRegion());
        const int kBandRows = std::clamp(64 / std::max(1, pieces), 4, 48);
        QImage band(size.width(), std::min(kBandRows, size.height()),
                    QImage::Format_ARGB32_Premultiplied);
        QImage middle;
        for (int top = 0; top < size.height();) {
            const bool repeated = top >= look.row && top < middleEnd;
            const int end =
                std::min({top + kBandRows, size.height(),
                          repeated ? middleEnd : (top < look.row ? look.row : size.height())});
            const int rows = end - top;
            const QImage* source = &band;
            if (repeated) {
                if (middle.isNull()) {
                    middle = QImage(size.width(), std::min(kBandRows, middleEnd - look.row),
                                    QImage::Format_ARGB32_Premultiplied);
                    for (int y = 0; y < middle.height(); ++y)
                        stretchRow(look, look.row, middle, y);
                }
                source = &middle;
            } else {
                for (int y = 0; y < rows; ++y)
                    stretchRow(look, top + y < look.row ? top + y : top + y - extraRows, band, y);
            }
            painter->drawImage(option.rect.topLeft() + QPoint(0, top), *source,
                               QRect(0, 0, size.width(), rows));
            top = end;
        }
        return true;
    }

private:
    struct Look
    {
        QImage picture;
        // The row and column repeated to stretch the picture; -1 when it does not stretch so.
        int row = -1;
        int column = -1;
    };

    // How many pieces the region cuts its most divided row into.
    static int mostRectsInARow(const QRegion& region)
    {
        int most = 0, inRow = 0, top = INT_MIN;
        for (const QRect& r : region) {
            inRow = r.top() == top ? inRow + 1 : 1;
            top = r.top();
            most = std::max(most, inRow);
        }
        return most;
    }

    // Row `from` of the look's picture, widened to `to`'s width, as row `y` of `to`.
    static void stretchRow(const Look& look, int from, QImage& to, int y)
    {
        const auto* in = reinterpret_cast<const QRgb*>(look.picture.constScanLine(from));
        auto* out = reinterpret_cast<QRgb*>(to.scanLine(y));
        const int width = look.picture.width();
        const int repeat = to.width() - width + 1;
        std::copy(in, in + look.column, out);
        std::fill(out + look.column, out + look.column + repeat, in[look.column]);
        std::copy(in + look.column + 1, in + width, out + look.column + repeat);
    }

    // The palette's colours, or nothing when a brush is more than a colour (whose pixels then
    // depend on where they fall).
    static QString colorsOf(const QPalette& palette)
    {
        QString colors;
        for (int group = 0; group < QPalette::NColorGroups; ++group) {
            for (int role = 0; role < QPalette::NColorRoles; ++role) {
                const QBrush& brush =
                    palette.brush(QPalette::ColorGroup(group), QPalette::ColorRole(role));
                if (brush.style() != Qt::SolidPattern && brush.style() != Qt::NoBrush)
                    return {};
                colors += QString::number(brush.color().rgba(), 16) + QLatin1Char(',');
            }
        }
        return colors;
    }

    static QImage render(QSize size, const QStyleOptionFrame& option, const DrawByStyle& byStyle)
    {
        QImage picture(size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        QStyleOptionFrame at(option);
        at.rect = QRect(QPoint(0, 0), size);
        byStyle(at, &p);
        return picture;
    }

    // Null for a palette of more than colours.
    const Look* lookOf(const QStyleOptionFrame& option, const QWidget* widget,
                       const DrawByStyle& byStyle)
    {
        const QString colors = colorsOf(option.palette);
        if (colors.isEmpty())
            return nullptr;
        const auto* box = qobject_cast<const QGroupBox*>(widget);
        const QString key =
            QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                .arg(int(option.state))
                .arg(int(option.direction))
                .arg(colors)
                .arg(option.fontMetrics.height())
                .arg(int(option.features))
                .arg(option.lineWidth)
                .arg(option.midLineWidth)
                .arg(box ? QString::number(int(box->title().isEmpty()) + 2 * box->isCheckable() +
                                           4 * box->isFlat())
                         : QString())
                .arg(widget ? widget->font().key() : QString());
        if (const auto it = m_looks.constFind(key); it != m_looks.constEnd())
            return &*it;
        // Palettes and fonts come and go with windows; a few looks are all a program shows.
        if (m_looks.size() >= 32)
            m_looks.clear();
        Look look;
        const int height = option.fontMetrics.height();
        look.picture = render(QSize(48, 2 * height + 32), option, byStyle);
        int first = -1, last = -1;
        for (int y = 0; y < look.picture.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(look.picture.constScanLine(y));
            if (std::any_of(line, line + look.picture.width(), [](QRgb p) { return p != 0; })) {
                last = y;
                if (first < 0)
                    first = y;
            }
        }
        if (first >= 0) {
            look.row = (first + last) / 2;
            look.column = look.picture.width() / 2;
            // The look stretches so if a larger frame put together from the picture is the
            // style's own.
            const QSize larger = look.picture.size() + QSize(13, 11);
            const QImage wanted = render(larger, option, byStyle);
            QImage built(larger, QImage::Format_ARGB32_Premultiplied);
            const int extra = larger.height() - look.picture.height();
            for (int y = 0; y < larger.height(); ++y)
                stretchRow(look, y < look.row ? y : (y <= look.row + extra ? look.row : y - extra),
                           built, y);
            if (built != wanted)
                look.row = look.column = -1;
        }
        return &*m_looks.insert(key, look);
    }

    QHash<QString, Look> m_looks;
};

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
        const auto byStyle = [&](const QStyleOptionFrame& frame, QPainter* p) {
            QProxyStyle::drawPrimitive(element, &frame, p, widget);
        };
        if (!m_frames.draw(raised, painter, widget, byStyle))
            byStyle(raised, painter);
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
    mutable StretchedFrames m_frames;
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
    // pointSizeF is -1 for a font set in pixels.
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
    // At 96 dpi a point is 4/3 pixel, so 6.5 points become about 8.67 pixels.
    const qreal floor = inPixels ? kSmallestPointSize * 4 / 3 : kSmallestPointSize;
    // From 7.5 points the trials are 7 and 6.5, then the search ends even if a caption is still
    // too wide. In pixels, 10 goes to 9 and stops, since 8.5 is below 8.67.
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
