// SPDX-License-Identifier: MIT
#include "imagelist_p.h"

#include <QImageReader>

namespace ui {

ImageList::ImageList() : d(std::make_unique<Private>()) {}
// Copies the entries and mask settings, so the two lists change independently afterwards.
ImageList::ImageList(const ImageList& other) : d(std::make_unique<Private>(*other.d)) {}
ImageList& ImageList::operator=(const ImageList& other)
{
    *d = *other.d;
    return *this;
}
ImageList::~ImageList() = default;

void ImageList::setMaskColor(QColor color)
{
    // Read only when an image is added; entries already in the list keep their look.
    d->m_mask = color;
}
QColor ImageList::maskColor() const
{
    return d->m_mask;
}
void ImageList::setUseMaskColor(bool use)
{
    d->m_useMask = use;
}
bool ImageList::useMaskColor() const
{
    return d->m_useMask;
}
void ImageList::clear()
{
    d->m_entries.clear();
}
int ImageList::count() const
{
    return static_cast<int>(d->m_entries.size());
}
bool ImageList::contains(const QString& key) const
{
    return indexOf(key) >= 0;
}
int ImageList::position(const QString& key) const
{
    // A missing key gives -1 + 1 = 0, which the lookups by position reject.
    return indexOf(key) + 1;
}

int ImageList::indexOf(const QString& key) const
{
    // Case folding makes "Open" and "OPEN" the same key, while key() and keys() return the
    // spelling that was added.
    const QString folded = key.toCaseFolded();
    for (std::size_t i = 0; i < d->m_entries.size(); ++i)
        if (d->m_entries[i].folded == folded)
            return static_cast<int>(i);
    return -1;
}

bool ImageList::add(const QString& key, const QImage& image)
{
    // A duplicate is refused and does not replace the existing picture.
    if (key.isEmpty() || image.isNull() || contains(key))
        return false;
    Private::Entry e;
    e.key = key;
    e.folded = key.toCaseFolded();
    // Both branches give ARGB32, so stored images share one format.
    e.image =
        d->m_useMask ? maskedImage(image, d->m_mask) : image.convertToFormat(QImage::Format_ARGB32);
    e.pixmap = QPixmap::fromImage(e.image);
    d->m_entries.push_back(std::move(e));
    return true;
}

bool ImageList::add(const QString& key, const QImage& image, const QImage& doubled)
{
    if (!add(key, image))
        return false;
    if (!doubled.isNull()) {
        Private::Entry& e = d->m_entries.back();
        QImage masked = d->m_useMask ? maskedImage(doubled, d->m_mask)
                                     : doubled.convertToFormat(QImage::Format_ARGB32);
        e.doubled = QPixmap::fromImage(masked);
        e.doubled.setDevicePixelRatio(2.0);
    }
    return true;
}

bool ImageList::add(const QString& key, const QPixmap& pixmap)
{
    return add(key, pixmap.toImage());
}

bool ImageList::addFile(const QString& key, const QString& path)
{
    QImageReader reader(path);
    const QImage image = reader.read();
    return !image.isNull() && add(key, image);
}

bool ImageList::remove(const QString& key)
{
    const int i = indexOf(key);
    if (i < 0)
        return false;
    // Later entries move up: after position 2 of 3 is removed, the old position 3 is position 2.
    d->m_entries.erase(d->m_entries.begin() + i);
    return true;
}

QString ImageList::key(int position) const
{
    if (position < 1 || position > count())
        return QString();
    return d->m_entries[static_cast<std::size_t>(position - 1)].key;
}

QStringList ImageList::keys() const
{
    QStringList out;
    for (const Private::Entry& e : d->m_entries)
        out << e.key;
    return out;
}

QPixmap ImageList::pixmap(const QString& key) const
{
    // A key that is not found arrives as position 0 and yields a null pixmap.
    return pixmap(position(key));
}

QPixmap ImageList::pixmap(int position) const
{
    if (position < 1 || position > count())
        return QPixmap();
    const Private::Entry& e = d->m_entries[static_cast<std::size_t>(position - 1)];
    return !e.doubled.isNull() && scaledScreens() ? e.doubled : e.pixmap;
}

QImage ImageList::image(const QString& key) const
{
    const int i = indexOf(key);
    return i < 0 ? QImage() : d->m_entries[static_cast<std::size_t>(i)].image;
}

} // namespace ui
