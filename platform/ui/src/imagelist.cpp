#include <ui/imagelist.h>

#include <QImageReader>

namespace ui {

int ImageList::indexOf(const QString& key) const
{
    const QString folded = key.toCaseFolded();
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].folded == folded)
            return static_cast<int>(i);
    return -1;
}

bool ImageList::add(const QString& key, const QImage& image)
{
    if (key.isEmpty() || image.isNull() || contains(key))
        return false;
    Entry e;
    e.key = key;
    e.folded = key.toCaseFolded();
    e.image = m_useMask ? maskedImage(image, m_mask) : image.convertToFormat(QImage::Format_ARGB32);
    e.pixmap = QPixmap::fromImage(e.image);
    m_entries.push_back(std::move(e));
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
    m_entries.erase(m_entries.begin() + i);
    return true;
}

QString ImageList::key(int position) const
{
    if (position < 1 || position > count())
        return QString();
    return m_entries[static_cast<std::size_t>(position - 1)].key;
}

QStringList ImageList::keys() const
{
    QStringList out;
    for (const Entry& e : m_entries)
        out << e.key;
    return out;
}

QPixmap ImageList::pixmap(const QString& key) const
{
    return pixmap(position(key));
}

QPixmap ImageList::pixmap(int position) const
{
    if (position < 1 || position > count())
        return QPixmap();
    return m_entries[static_cast<std::size_t>(position - 1)].pixmap;
}

QImage ImageList::image(const QString& key) const
{
    const int i = indexOf(key);
    return i < 0 ? QImage() : m_entries[static_cast<std::size_t>(i)].image;
}

} // namespace ui
