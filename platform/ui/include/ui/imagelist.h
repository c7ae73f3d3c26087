// SPDX-License-Identifier: MIT
// Images kept by key for controls that switch pictures (a button showing "add" or "save").
#pragma once

#include <ui/picturebutton.h>

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <memory>

namespace ui {

class UI_EXPORT ImageList
{
public:
    ImageList();
    ImageList(const ImageList& other);
    ImageList& operator=(const ImageList& other);
    ~ImageList();

    // Pixels of this colour become transparent in images added afterwards.
    void setMaskColor(QColor color);
    QColor maskColor() const;
    void setUseMaskColor(bool use);
    bool useMaskColor() const;

    // Keys are unique without regard to case; adding an empty or a taken key, or a null
    // image, does nothing and answers false.
    bool add(const QString& key, const QImage& image);
    // With a drawing at twice the size, which pixmap() answers on screens scaled above 1.
    bool add(const QString& key, const QImage& image, const QImage& doubled);
    bool add(const QString& key, const QPixmap& pixmap);
    // From a file or a Qt resource (":/..."); false when it cannot be read.
    bool addFile(const QString& key, const QString& path);
    bool remove(const QString& key);
    void clear();

    int count() const;
    bool contains(const QString& key) const;
    // Positions count from 1, as the list's users number them; 0 when the key is unknown.
    int position(const QString& key) const;
    QString key(int position) const;
    QStringList keys() const;
    // A null pixmap for an unknown key or position. On a scaled screen, the doubled drawing
    // where there is one, of the same size in device-independent pixels.
    QPixmap pixmap(const QString& key) const;
    QPixmap pixmap(int position) const;
    QImage image(const QString& key) const;

private:
    UI_NO_EXPORT int indexOf(const QString& key) const;

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace ui
