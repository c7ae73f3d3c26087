// SPDX-License-Identifier: MIT
// Resources of the component: its string table and its severity pictures.
#pragma once

#include <QPixmap>
#include <QString>

namespace faultlens {

// Entry `id` of the string table (101 to 110), or an empty string for an unknown id.
QString loadString(int id);

// Name of the picture of a severity ("IDB_Warning" for 2 and 4), empty for a severity the
// table does not know.
QString severityBitmapName(long severity);

// One of the severity pictures by name, matched without regard to case; a null pixmap for a
// name that is not one of them. The pixmaps are shared: every row showing a picture holds
// the same one.
QPixmap loadBitmap(const QString& name);

} // namespace faultlens
