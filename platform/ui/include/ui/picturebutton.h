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

class UI_EXPORT PictureButton : public QPushButton
{
    Q_OBJECT
public:
    explicit PictureButton(QWidget* parent = nullptr);
    ~PictureButton() override;

    // The picture as drawn: pixels of the mask colour are left out.
    void setPicture(const QImage& image, QColor mask = QColor(defaultMaskColor));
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
