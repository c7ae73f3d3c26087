// SPDX-License-Identifier: MIT
#include <ui/twips.h>

#include <QGuiApplication>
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
    if (!(dpi > 0))
        return 15;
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

void layOutFormInTwips(QWidget* window)
{
    // Only the form's own widgets: the parts Qt builds inside a control (names starting with
    // "qt_", or none) are laid out by their control.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        const QRect r = w->geometry();
        setGeometryTwips(w, r.x(), r.y(), r.width(), r.height());
    }
    const QSize size = window->size();
    window->setFixedSize(twipsToPixels(size.width()), twipsToPixels(size.height()));
}

} // namespace ui
