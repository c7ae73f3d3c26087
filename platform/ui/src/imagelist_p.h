// SPDX-License-Identifier: MIT
// What an ImageList holds, apart from its interface so that it can change without breaking
// the library's binary interface.
#pragma once

#include <ui/imagelist.h>

#include <vector>

namespace ui {

struct ImageList::Private
{
    struct Entry
    {
        QString key;
        QString folded;
        QImage image;
        QPixmap pixmap;
        QPixmap doubled; // device pixel ratio 2; null when there is none
    };
    std::vector<Entry> m_entries;
    QColor m_mask = QColor(defaultMaskColor);
    bool m_useMask = true;
};

} // namespace ui
