// SPDX-License-Identifier: MIT
// A command button that shows only a picture, with the picture's mask colour drawn transparent.
#pragma once

#include <ui/ui_export.h>

#include <QColor>
#include <QPixmap>
#include <QPushButton>

#include <memory>

class QImage;

namespace ui {

// The light grey the components' pictures are drawn on.
inline constexpr QRgb defaultMaskColor = qRgb(192, 192, 192);

// A copy of `image` in which every pixel of `mask` colour is transparent.
UI_EXPORT QImage maskedImage(const QImage& image, QColor mask = QColor(defaultMaskColor));
UI_EXPORT QPixmap maskedPixmap(const QImage& image, QColor mask = QColor(defaultMaskColor));
// A drawing at twice the size of its picture, masked, as a pixmap of the picture's size in
// device-independent pixels.
UI_EXPORT QPixmap doubledPixmap(const QImage& doubled, QColor mask = QColor(defaultMaskColor));
// Whether a screen of the application is scaled above 1, where doubled drawings are shown.
UI_EXPORT bool scaledScreens();

class UI_EXPORT PictureButton : public QPushButton
{
    Q_OBJECT
public:
    explicit PictureButton(QWidget* parent = nullptr);
    ~PictureButton() override;

    // The picture as drawn: pixels of the mask colour are left out.
    void setPicture(const QImage& image, QColor mask = QColor(defaultMaskColor));
    // With a drawing at twice the size for screens scaled above 1; at scale 1 the picture is
    // exactly `image`.
    void setPicture(const QImage& image, const QImage& doubled,
                    QColor mask = QColor(defaultMaskColor));
    // Takes a pixmap as it is (its transparency already made).
    void setPicture(const QPixmap& pixmap);
    QPixmap picture() const;

    // Tooltip and accessible name together: what the button does.
    void setDescription(const QString& text);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace ui
