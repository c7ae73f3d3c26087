// SPDX-License-Identifier: MIT
#include "resources_p.h"

#include <ui/imagelist.h>

#include <QImage>

namespace faultlens {

namespace {

// Built on first use on the GUI thread (pixmaps belong there) and kept for the life of the
// process: destroying pixmaps after the application object is gone is not allowed.
const ui::ImageList& pictures()
{
    static const ui::ImageList* const list = [] {
        auto* l = new ui::ImageList;
        // The pictures are drawn on white and shown as drawn: nothing is transparent.
        l->setUseMaskColor(false);
        for (const char* name :
             {"IDB_SUCCESS", "IDB_INFORMATIONAL", "IDB_WARNING", "IDB_ERROR", "IDB_EXCEPTION"}) {
            const QString key = QString::fromLatin1(name);
            l->add(key, QImage(QStringLiteral(":/faultlens/%1.xpm").arg(key)),
                   QImage(QStringLiteral(":/faultlens/%1@2x.xpm").arg(key)));
        }
        return l;
    }();
    return *list;
}

} // namespace

QString severityBitmapName(long severity)
{
    switch (severity) {
    case 0:
        return QStringLiteral("IDB_Success");
    case 1:
        return QStringLiteral("IDB_Informational");
    case 2:
    case 4:
        return QStringLiteral("IDB_Warning");
    case 8:
        return QStringLiteral("IDB_Error");
    case 16:
        return QStringLiteral("IDB_Exception");
    default:
        return {};
    }
}

QPixmap loadBitmap(const QString& name)
{
    if (name.isEmpty())
        return {};
    return pictures().pixmap(name);
}

} // namespace faultlens
