// SPDX-License-Identifier: MIT
// The pictures drawn at twice their size for scaled screens: the same shapes in the same
// colours, the mask colour included; at scale 1 the pictures are exactly the ones of before.
#include "buttonpictures_p.h"

#include <ui/imagelist.h>
#include <ui/picturebutton.h>

#include <QApplication>
#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

namespace {

QSet<QRgb> colours(const QImage& image)
{
    QSet<QRgb> set;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            set.insert(image.pixel(x, y));
    return set;
}

QImage argb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST(DoubledPicturesTest, MatchTheirPicturesInShapeAndColours)
{
    const QString source = QString::fromLatin1(ZELVANE_TEST_SOURCE_DIR);
    const QStringList pictures = {
        "zelvane_ui/resources/plus",         "zelvane_ui/resources/redx",
        "zelvane_ui/resources/edit",         "zelvane_ui/resources/save",
        "faultlens/resources/idb_success",   "faultlens/resources/idb_informational",
        "faultlens/resources/idb_warning",   "faultlens/resources/idb_error",
        "faultlens/resources/idb_exception",
    };
    for (const QString& name : pictures) {
        SCOPED_TRACE(name.toStdString());
        const QImage picture =
            QImage(source + "/" + name + ".xpm").convertToFormat(QImage::Format_RGB32);
        const QImage doubled =
            QImage(source + "/" + name + "@2x.xpm").convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(picture.isNull());
        ASSERT_FALSE(doubled.isNull());
        EXPECT_EQ(doubled.size(), picture.size() * 2);
        // The palette is the picture's: no new colour, and the mask colour where it was.
        EXPECT_TRUE(colours(picture).contains(colours(doubled)));
        // The shapes are the picture's: enlarged pixel by pixel, at most a few corners differ,
        // and every pixel's block keeps its own colour in at least one of its four pixels.
        int differing = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb p = picture.pixel(x, y);
                int same = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        same += doubled.pixel(2 * x + dx, 2 * y + dy) == p;
                differing += 4 - same;
                EXPECT_GE(same, 1) << "pixel " << x << "," << y;
            }
        }
        EXPECT_LT(differing, doubled.width() * doubled.height() / 8);
    }
}

TEST(DoubledPicturesTest, AtScaleOneThePicturesAreTheOnesOfBefore)
{
    ASSERT_LE(qApp->devicePixelRatio(), 1.0);
    using namespace zelvane_ui;
    ASSERT_FALSE(pictures::doubled(pictures::plus()).isNull());
    EXPECT_EQ(pictures::doubled(pictures::plus()).size(), pictures::plus().size() * 2);

    ui::ImageList list;
    ASSERT_TRUE(list.add("add", pictures::plus(), pictures::doubled(pictures::plus())));
    EXPECT_EQ(argb(list.pixmap("add").toImage()), argb(ui::maskedImage(pictures::plus())));
    EXPECT_EQ(list.pixmap("add").devicePixelRatio(), 1.0);

    ui::PictureButton button;
    button.setPicture(pictures::edit(), pictures::doubled(pictures::edit()));
    EXPECT_EQ(button.iconSize(), pictures::edit().size());
    EXPECT_EQ(argb(button.icon().pixmap(button.iconSize(), 1.0).toImage()),
              argb(ui::maskedImage(pictures::edit())));
    // The doubled drawing is of the same size in device-independent pixels.
    const QPixmap doubled = ui::doubledPixmap(pictures::doubled(pictures::edit()));
    EXPECT_EQ(doubled.deviceIndependentSize().toSize(), pictures::edit().size());
    EXPECT_EQ(argb(button.icon().pixmap(button.iconSize(), 2.0).toImage()),
              argb(ui::maskedImage(pictures::doubled(pictures::edit()))));
}
