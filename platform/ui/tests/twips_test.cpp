// SPDX-License-Identifier: MIT
#include "uitest.h"

#include <ui/twips.h>

#include <QWidget>

namespace {

class Twips : public uitest::UiTest
{
protected:
    void TearDown() override
    {
        // Zero removes the override, which would otherwise carry over into later tests.
        ui::setTwipsPerPixel(0);
        UiTest::TearDown();
    }
};

TEST_F(Twips, ScreenOf96DpiGivesFifteen)
{
    ui::setTwipsPerPixel(0);
    // An inch has 1440 twips, and 1440 / 96 is 15.
    EXPECT_EQ(ui::twipsPerPixel(), 15);
}

TEST_F(Twips, ConvertsBothWaysRoundingToNearest)
{
    struct Case
    {
        int twipsPerPixel;
        int twips;
        int pixels;
    };
    // Halves round away from zero: at 12 twips per pixel, 6 gives 1 and -6 gives -1. Elsewhere the
    // nearest pixel wins: 7965 / 12 is 663.75 and gives 664.
    const Case toPixels[] = {
        {15, 0, 0},    {15, 7, 0},      {15, 8, 1},      {15, 15, 1},     {15, 22, 1},  {15, 23, 2},
        {15, 375, 25}, {15, 7815, 521}, {15, -8, -1},    {15, -7, 0},     {12, 5, 0},   {12, 6, 1},
        {12, 120, 10}, {12, 375, 31},   {12, 7815, 651}, {12, 7965, 664}, {12, -6, -1},
    };
    for (const Case& c : toPixels) {
        SCOPED_TRACE(testing::Message() << c.twipsPerPixel << " twips/px, " << c.twips << " twips");
        ui::setTwipsPerPixel(c.twipsPerPixel);
        EXPECT_EQ(ui::twipsToPixels(c.twips), c.pixels);
    }

    const Case toTwips[] = {
        {15, 270, 18}, {15, 0, 0}, {15, -15, -1}, {12, 216, 18}, {12, 12, 1},
    };
    for (const Case& c : toTwips) {
        SCOPED_TRACE(testing::Message() << c.twipsPerPixel << " twips/px, " << c.pixels << " px");
        ui::setTwipsPerPixel(c.twipsPerPixel);
        EXPECT_EQ(ui::pixelsToTwips(c.pixels), c.twips);
    }
    ui::setTwipsPerPixel(12);
    EXPECT_EQ(ui::pixelsToTwips(18.0), 216);
    // Fractions of a pixel count: 1.5 * 12 is 18.
    EXPECT_EQ(ui::pixelsToTwips(1.5), 18);
}

TEST_F(Twips, OverrideGoesBackToTheScreen)
{
    ui::setTwipsPerPixel(12);
    EXPECT_EQ(ui::twipsPerPixel(), 12);
    ui::setTwipsPerPixel(0);
    EXPECT_EQ(ui::twipsPerPixel(), 15);
    // A negative scale is treated like zero and falls back to the screen.
    ui::setTwipsPerPixel(-3);
    EXPECT_EQ(ui::twipsPerPixel(), 15);
}

TEST_F(Twips, PlacesControlsFromTwips)
{
    QWidget parent;
    QWidget child(&parent);
    ui::setTwipsPerPixel(15);
    ui::setGeometryTwips(&child, 120, 360, 1335, 255);
    EXPECT_EQ(child.geometry(), QRect(8, 24, 89, 17));
    ui::setTwipsPerPixel(12);
    // Each value is rounded by itself: 1335 / 12 is 111.25 and gives 111, and 255 / 12 is 21.25
    // and gives 21.
    EXPECT_EQ(ui::twipsRect(120, 360, 1335, 255), QRect(10, 30, 111, 21));
}

} // namespace
