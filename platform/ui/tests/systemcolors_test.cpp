// SPDX-License-Identifier: MIT
#include "uitest.h"

#include <ui/systemcolors.h>

#include <QLineEdit>
#include <QPalette>

namespace {

// Puts the application palette back after a test that changed it.
class SystemColors : public uitest::UiTest
{
protected:
    void SetUp() override { m_saved = QApplication::palette(); }
    void TearDown() override
    {
        // Restored before the base class looks for open windows, so the next test starts from the
        // old palette whatever that check reports.
        QApplication::setPalette(m_saved);
        UiTest::TearDown();
    }
    QPalette m_saved;
};

TEST_F(SystemColors, IndexesMapToTheApplicationPalette)
{
    const QPalette p = QApplication::palette();
    struct Case
    {
        int index;
        QColor color;
    };
    // The window colour comes from Base, the background of text fields, and not from
    // QPalette::Window. Grey text is the one row read from the Disabled group. The last three
    // indexes have no mapping and must give an invalid QColor.
    const Case cases[] = {
        {ui::ColorWindow, p.color(QPalette::Active, QPalette::Base)},
        {ui::ColorWindowText, p.color(QPalette::Active, QPalette::Text)},
        {ui::ColorButtonFace, p.color(QPalette::Active, QPalette::Button)},
        {ui::ColorButtonText, p.color(QPalette::Active, QPalette::ButtonText)},
        {ui::ColorHighlight, p.color(QPalette::Active, QPalette::Highlight)},
        {ui::ColorHighlightText, p.color(QPalette::Active, QPalette::HighlightedText)},
        {ui::ColorGrayText, p.color(QPalette::Disabled, QPalette::Text)},
        {ui::ColorInfoBackground, p.color(QPalette::Active, QPalette::ToolTipBase)},
        {25, QColor()},
        {31, QColor()},
        {-1, QColor()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(ui::systemColor(c.index), c.color);
    }
}

TEST_F(SystemColors, StoredColoursResolveSystemCodesAndRgb)
{
    EXPECT_EQ(ui::resolveColor(ui::systemColorCode(ui::ColorGrayText)),
              ui::systemColor(ui::ColorGrayText));
    // The high bit marks a system colour and the low part holds its index, so 0x80000005 means
    // index 5. Without that bit the number is a plain colour.
    EXPECT_EQ(ui::resolveColor(0x80000005u), ui::systemColor(5));
    EXPECT_EQ(ui::resolveColor(ui::rgbColor(131, 153, 177)), QColor(131, 153, 177));
    EXPECT_EQ(ui::resolveColor(0x00C0C0C0u), QColor(192, 192, 192));
    // Red sits in the lowest byte: 1 + 2 * 256 + 3 * 65536 is 0x00030201. The grey above has three
    // equal bytes and could not reveal a swapped order.
    EXPECT_EQ(ui::oleColor(QColor(1, 2, 3)), 0x00030201u);
}

TEST_F(SystemColors, BackgroundFollowsPaletteChanges)
{
    QLineEdit edit;
    edit.setText(QStringLiteral("12"));
    edit.setEnabled(false);
    ui::setSystemBackground(&edit, ui::ColorGrayText);
    EXPECT_EQ(ui::systemColorIndex(&edit, QPalette::Base), ui::ColorGrayText);
    EXPECT_EQ(edit.palette().color(QPalette::Disabled, QPalette::Base),
              ui::systemColor(ui::ColorGrayText));
    // The edit is disabled, yet the Active group must carry the colour too, so the background does
    // not depend on the widget's state.
    EXPECT_EQ(edit.palette().color(QPalette::Active, QPalette::Base),
              ui::systemColor(ui::ColorGrayText));

    // The user's colour scheme changes: the grey of disabled text becomes dark red.
    QPalette scheme = QApplication::palette();
    scheme.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 0, 0));
    // Changed in the same step, so that the later switch to the window colour has a value that
    // differs from the dark red.
    scheme.setColor(QPalette::Active, QPalette::Base, QColor(255, 255, 224));
    QApplication::setPalette(scheme);
    // The widget may learn of the new palette only when events run, so the check waits instead of
    // comparing at once.
    EXPECT_TRUE(uitest::waitFor([&] {
        return edit.palette().color(QPalette::Disabled, QPalette::Base) == QColor(128, 0, 0);
    }));

    // Enabling switches to the window background, which follows as well.
    edit.setEnabled(true);
    ui::setSystemBackground(&edit, ui::ColorWindow);
    // No waiting here: binding a role has to apply the current palette immediately.
    EXPECT_EQ(edit.palette().color(QPalette::Active, QPalette::Base), QColor(255, 255, 224));
    scheme.setColor(QPalette::Active, QPalette::Base, QColor(224, 255, 255));
    QApplication::setPalette(scheme);
    EXPECT_TRUE(uitest::waitFor([&] {
        return edit.palette().color(QPalette::Active, QPalette::Base) == QColor(224, 255, 255);
    }));
    EXPECT_EQ(edit.text(), QStringLiteral("12"));
}

TEST_F(SystemColors, DisabledTextStaysReadableOnTheGreyBackground)
{
    QLineEdit edit;
    edit.setEnabled(false);
    ui::setSystemBackground(&edit, ui::ColorGrayText);
    const QPalette p = edit.palette();
    // Both colours are reduced to a brightness from 0 to 255, so the limit of 64 asks for a
    // quarter of the range between text and background.
    const int background = qGray(p.color(QPalette::Disabled, QPalette::Base).rgb());
    const int text = qGray(p.color(QPalette::Disabled, QPalette::Text).rgb());
    EXPECT_GE(std::abs(background - text), 64);
}

TEST_F(SystemColors, OtherRolesFollowAndCanBeLeftAlone)
{
    QWidget w;
    ui::setSystemColor(&w, QPalette::WindowText, ui::ColorHighlight);
    EXPECT_EQ(w.palette().color(QPalette::WindowText), ui::systemColor(ui::ColorHighlight));
    // Index -1 unbinds the role.
    ui::setSystemColor(&w, QPalette::WindowText, -1);
    EXPECT_EQ(ui::systemColorIndex(&w, QPalette::WindowText), -1);
    // Read after unbinding, so whichever colour the widget is left with is the one that must not
    // move.
    const QColor kept = w.palette().color(QPalette::WindowText);
    QPalette scheme = QApplication::palette();
    scheme.setColor(QPalette::Highlight, QColor(0, 128, 0));
    QApplication::setPalette(scheme);
    // Pending events are delivered first. Otherwise a binding that was still alive might not have
    // acted yet, and the comparison would pass too early.
    QCoreApplication::processEvents();
    EXPECT_EQ(w.palette().color(QPalette::WindowText), kept);
}

} // namespace
