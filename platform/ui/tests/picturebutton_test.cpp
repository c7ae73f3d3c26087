// SPDX-License-Identifier: MIT
#include "uitest.h"

#include <ui/imagelist.h>
#include <ui/picturebutton.h>

#include <QImage>
#include <QTemporaryDir>

namespace {

const QRgb grey = qRgb(192, 192, 192);

// 3 x 1: mask grey, red, mask grey.
QImage smallPicture()
{
    // RGB32 stores no transparency and reads back as opaque, so an alpha of 0 in a result can only
    // come from the masking.
    QImage img(3, 1, QImage::Format_RGB32);
    img.setPixel(0, 0, grey);
    img.setPixel(1, 0, qRgb(255, 0, 0));
    img.setPixel(2, 0, grey);
    return img;
}

class Pictures : public uitest::UiTest
{
};

TEST_F(Pictures, MaskColourBecomesTransparent)
{
    const QImage out = ui::maskedImage(smallPicture());
    EXPECT_EQ(qAlpha(out.pixel(0, 0)), 0);
    EXPECT_EQ(out.pixel(1, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(qAlpha(out.pixel(2, 0)), 0);

    // An explicit colour replaces the default instead of adding to it: red goes, and grey pixel 0
    // stays opaque.
    const QImage other = ui::maskedImage(smallPicture(), QColor(255, 0, 0));
    EXPECT_EQ(qAlpha(other.pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(other.pixel(1, 0)), 0);
}

TEST_F(Pictures, ButtonShowsOnlyItsPictureAndSaysWhatItDoes)
{
    ui::PictureButton button;
    // The text is set before the picture, so the empty text expected below shows that a caption
    // does not survive beside the picture.
    button.setText(QStringLiteral("text"));
    button.setPicture(smallPicture());
    button.setDescription(QStringLiteral("Add a day specification"));
    EXPECT_TRUE(button.text().isEmpty());
    EXPECT_FALSE(button.icon().isNull());
    EXPECT_EQ(button.iconSize(), QSize(3, 1));
    EXPECT_EQ(qAlpha(button.picture().toImage().pixel(0, 0)), 0);
    EXPECT_EQ(button.toolTip(), QStringLiteral("Add a day specification"));
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Add a day specification"));
}

TEST_F(Pictures, ImageListFindsImagesByKeyWithoutRegardToCase)
{
    ui::ImageList list;
    EXPECT_TRUE(list.add(QStringLiteral("save"), smallPicture()));
    // Images and pixmaps are both accepted. "save" holds position 1 and "Add" position 2. The
    // refused additions below must leave no gap, so "edit" lands on position 3.
    EXPECT_TRUE(list.add(QStringLiteral("Add"), QPixmap::fromImage(smallPicture())));
    struct Case
    {
        const char* name;
        QString key;
        bool accepted;
    };
    const Case adds[] = {
        {"a key differing only in case is taken", QStringLiteral("SAVE"), false},
        {"an empty key", QString(), false},
        {"a new key", QStringLiteral("edit"), true},
    };
    for (const Case& c : adds) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(list.add(c.key, smallPicture()), c.accepted);
    }
    // The key is new here, so the refusal comes from the null image alone.
    EXPECT_FALSE(list.add(QStringLiteral("empty"), QImage()));

    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.position(QStringLiteral("SaVe")), 1);
    EXPECT_EQ(list.position(QStringLiteral("add")), 2);
    // Positions count from 1, which leaves 0 free to mean that the key is absent.
    EXPECT_EQ(list.position(QStringLiteral("missing")), 0);
    EXPECT_EQ(list.key(2), QStringLiteral("Add"));
    EXPECT_TRUE(list.pixmap(QStringLiteral("missing")).isNull());
    EXPECT_TRUE(list.pixmap(4).isNull());
    ASSERT_FALSE(list.pixmap(QStringLiteral("ADD")).isNull());
    EXPECT_EQ(qAlpha(list.pixmap(QStringLiteral("ADD")).toImage().pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(list.image(QStringLiteral("add")).pixel(1, 0)), 255);

    // Removal closes the gap: "Add" moves from position 2 to 1, and keys keep the spelling they
    // were added with.
    EXPECT_TRUE(list.remove(QStringLiteral("SAVE")));
    EXPECT_EQ(list.position(QStringLiteral("add")), 1);
    EXPECT_EQ(list.keys(), QStringList({QStringLiteral("Add"), QStringLiteral("edit")}));
}

TEST_F(Pictures, ImageListReadsFilesAndKeepsTheMaskRule)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("plus.png"));
    // PNG is lossless, so the exact grey and red survive the file. A lossy format could shift them
    // away from the mask colour.
    ASSERT_TRUE(smallPicture().save(path));

    ui::ImageList list;
    list.setUseMaskColor(false);
    EXPECT_TRUE(list.addFile(QStringLiteral("plain"), path));
    EXPECT_FALSE(list.addFile(QStringLiteral("missing"), dir.filePath(QStringLiteral("none.png"))));
    EXPECT_EQ(qAlpha(list.image(QStringLiteral("plain")).pixel(0, 0)), 255);

    list.setUseMaskColor(true);
    list.setMaskColor(QColor(255, 0, 0));
    EXPECT_TRUE(list.addFile(QStringLiteral("masked"), path));
    EXPECT_EQ(qAlpha(list.image(QStringLiteral("masked")).pixel(1, 0)), 0);
    EXPECT_EQ(qAlpha(list.image(QStringLiteral("masked")).pixel(0, 0)), 255);
}

} // namespace
