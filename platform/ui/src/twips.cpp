// SPDX-License-Identifier: MIT
#include <ui/twips.h>

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace ui {

namespace {
int g_override = 0;
}

int twipsPerPixel()
{
    if (g_override > 0)
        return g_override;
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    // Written this way round to catch NaN as well as zero and below; 15 is 1440 / 96.
    if (!(dpi > 0))
        return 15;
    // 120 dpi gives 12. The floor of 1 keeps twipsToPixels() from dividing by zero.
    return std::max(1, static_cast<int>(std::lround(1440.0 / dpi)));
}

void setTwipsPerPixel(int twips)
{
    g_override = twips > 0 ? twips : 0;
}

int twipsToPixels(int twips)
{
    return static_cast<int>(std::lround(static_cast<double>(twips) / twipsPerPixel()));
}

int pixelsToTwips(int pixels)
{
    return pixels * twipsPerPixel();
}

int pixelsToTwips(double pixels)
{
    return static_cast<int>(std::lround(pixels * twipsPerPixel()));
}

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                 twipsToPixels(height));
}

void setGeometryTwips(QWidget* widget, int left, int top, int width, int height)
{
    if (widget)
        widget->setGeometry(twipsRect(left, top, width, height));
}

namespace {

// Only the form's own widgets: the parts Qt builds inside a control (names starting with "qt_",
// or none) are laid out by their control.
QList<QWidget*> formWidgets(QWidget* window)
{
    QList<QWidget*> widgets;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            widgets << w;
    }
    return widgets;
}

} // namespace

void layOutFormInTwips(QWidget* window)
{
    const QList<QWidget*> widgets = formWidgets(window);
    for (QWidget* w : widgets) {
        const QRect r = w->geometry();
        setGeometryTwips(w, r.x(), r.y(), r.width(), r.height());
    }
    const QSize size = window->size();
    window->setFixedSize(twipsToPixels(size.width()), twipsToPixels(size.height()));
    if (!window->isRightToLeft())
        return;
    // Qt mirrors what each control draws, not where a fixed layout puts it: the whole form is
    // mirrored, every control within the frame that holds it.
    for (QWidget* w : widgets) {
        const QWidget* container = w->parentWidget();
        if (!container || !container->isRightToLeft())
            continue;
        w->move(container->width() - w->x() - w->width(), w->y());
        // A label aligns its text by the text's own direction, so an English caption would
        // stay at the left, under the control that follows it in the mirrored form.
        if (auto* label = qobject_cast<QLabel*>(w)) {
            const Qt::Alignment a = label->alignment();
            const Qt::Alignment h = a & Qt::AlignHorizontal_Mask;
            if (h == Qt::AlignLeft || h == Qt::AlignRight)
                label->setAlignment((a & ~Qt::AlignHorizontal_Mask) | Qt::AlignAbsolute |
                                    (h == Qt::AlignLeft ? Qt::AlignRight : Qt::AlignLeft));
        }
    }
}

} // namespace ui
