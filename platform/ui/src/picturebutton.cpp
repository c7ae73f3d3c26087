// SPDX-License-Identifier: MIT
#include <ui/picturebutton.h>

#include <QGuiApplication>
#include <QIcon>
#include <QImage>

namespace ui {

// Kept apart from the class so that it can change without breaking the binary interface.
struct PictureButton::Private
{
    QPixmap m_picture;
};

QImage maskedImage(const QImage& image, QColor mask)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    // Alpha is left out of the comparison, so a pixel matches by colour alone.
    const QRgb key = mask.rgb() & RGB_MASK;
    for (int y = 0; y < out.height(); ++y) {
        // The non-const scanLine() detaches shared data, so the caller's image stays unchanged.
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] & RGB_MASK) == key)
                line[x] = 0;
    }
    return out;
}

QPixmap maskedPixmap(const QImage& image, QColor mask)
{
    return QPixmap::fromImage(maskedImage(image, mask));
}

QPixmap doubledPixmap(const QImage& doubled, QColor mask)
{
    QPixmap pixmap = maskedPixmap(doubled, mask);
    pixmap.setDevicePixelRatio(2.0);
    return pixmap;
}

bool scaledScreens()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
           qApp->devicePixelRatio() > 1.0;
}

PictureButton::PictureButton(QWidget* parent) : QPushButton(parent), d(std::make_unique<Private>())
{
}

PictureButton::~PictureButton() = default;

QPixmap PictureButton::picture() const
{
    return d->m_picture;
}

void PictureButton::setPicture(const QImage& image, QColor mask)
{
    setPicture(maskedPixmap(image, mask));
}

void PictureButton::setPicture(const QImage& image, const QImage& doubled, QColor mask)
{
    setPicture(maskedPixmap(image, mask));
    if (doubled.isNull())
        return;
    // The icon takes the drawing that suits the screen's scale.
    QIcon both = icon();
    both.addPixmap(doubledPixmap(doubled, mask));
    setIcon(both);
}

void PictureButton::setPicture(const QPixmap& pixmap)
{
    d->m_picture = pixmap;
    setText(QString());
    setIcon(QIcon(pixmap));
    // The size is in logical pixels: 64x64 at a device pixel ratio of 2 gives a 32x32 icon.
    setIconSize(pixmap.deviceIndependentSize().toSize());
}

void PictureButton::setDescription(const QString& text)
{
    // With the caption cleared by setPicture(), the tooltip and accessible name carry the meaning.
    setToolTip(text);
    setAccessibleName(text);
}

} // namespace ui
