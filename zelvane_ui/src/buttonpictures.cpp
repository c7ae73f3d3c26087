// SPDX-License-Identifier: MIT
#include "buttonpictures_p.h"

#include <QHash>
#include <QString>

namespace zelvane_ui::pictures {

namespace {
// Read once: every dialog shows the same pictures.
const QImage& load(const char* path)
{
    // The key is the pointer, not the text, so an equal path at another address would be read
    // again.
    thread_local QHash<const char*, QImage> cache;
    auto it = cache.find(path);
    if (it == cache.end())
        it = cache.insert(path, QImage(QString::fromLatin1(path)));
    return *it;
}
} // namespace

const QImage& plus()
{
    return load(":/zelvaneui/plus.xpm");
}
const QImage& redX()
{
    return load(":/zelvaneui/redx.xpm");
}
const QImage& edit()
{
    return load(":/zelvaneui/edit.xpm");
}
const QImage& save()
{
    return load(":/zelvaneui/save.xpm");
}

const QImage& doubled(const QImage& picture)
{
    const char* paths[][2] = {{":/zelvaneui/plus.xpm", ":/zelvaneui/plus@2x.xpm"},
                              {":/zelvaneui/redx.xpm", ":/zelvaneui/redx@2x.xpm"},
                              {":/zelvaneui/edit.xpm", ":/zelvaneui/edit@2x.xpm"},
                              {":/zelvaneui/save.xpm", ":/zelvaneui/save@2x.xpm"}};
    for (const auto& p : paths) {
        if (&load(p[0]) == &picture)
            return load(p[1]);
    }
    static const QImage none;
    return none;
}

} // namespace zelvane_ui::pictures
