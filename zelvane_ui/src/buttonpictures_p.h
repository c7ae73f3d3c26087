// SPDX-License-Identifier: MIT
// The component's pictures, drawn on the light grey (192, 192, 192) that is their mask colour.
#pragma once

#include <QImage>

namespace zelvane_ui::pictures {

// Grey plus sign with a black outline, 15 x 14.
const QImage& plus();
// Red and dark-red cross, 16 x 15.
const QImage& redX();
// White form with black lines and a dark-blue pencil, 16 x 16.
const QImage& edit();
// Floppy disk on blue-grey, 16 x 16.
const QImage& save();
// The same picture drawn at twice its size, for screens scaled above 1.
const QImage& doubled(const QImage& picture);

} // namespace zelvane_ui::pictures
