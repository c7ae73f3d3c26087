// Images kept by key for controls that switch pictures (a button showing "add" or "save").
#pragma once

#include <ui/picturebutton.h>

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <vector>

namespace ui {

class UI_EXPORT ImageList
{
public:
    ImageList() = default;

    // Pixels of this colour become transparent in images added afterwards.
    void setMaskColor(QColor color) { m_mask = color; }
    QColor maskColor() const { return m_mask; }
    void setUseMaskColor(bool use) { m_useMask = use; }
    bool useMaskColor() const { return m_useMask; }

    // Keys are unique without regard to case; adding an empty or a taken key, or a null
    // image, does nothing and answers false.
    bool add(const QString& key, const QImage& image);
    bool add(const QString& key, const QPixmap& pixmap);
    // From a file or a Qt resource (":/..."); false when it cannot be read.
    bool addFile(const QString& key, const QString& path);
    bool remove(const QString& key);
    void clear() { m_entries.clear(); }

    int count() const { return static_cast<int>(m_entries.size()); }
    bool contains(const QString& key) const { return indexOf(key) >= 0; }
    // Positions count from 1, as the list's users number them; 0 when the key is unknown.
    int position(const QString& key) const { return indexOf(key) + 1; }
    QString key(int position) const;
    QStringList keys() const;
    // A null pixmap for an unknown key or position.
    QPixmap pixmap(const QString& key) const;
    QPixmap pixmap(int position) const;
    QImage image(const QString& key) const;

private:
    struct Entry
    {
        QString key;
        QString folded;
        QImage image;
        QPixmap pixmap;
    };
    int indexOf(const QString& key) const;

    std::vector<Entry> m_entries;
    QColor m_mask = QColor(defaultMaskColor);
    bool m_useMask = true;
};

} // namespace ui
