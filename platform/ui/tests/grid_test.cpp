// SPDX-License-Identifier: MIT
#include "uitest.h"

#include <ui/grid.h>
#include <ui/textmeasure.h>
#include <ui/twips.h>

#include <QAccessible>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <stdexcept>

namespace {

class GridTest : public uitest::UiTest
{
protected:
    // The scale is process-wide, so it is fixed here and released in TearDown, and the pixel
    // counts below do not depend on the screen.
    void SetUp() override { ui::setTwipsPerPixel(15); }
    void TearDown() override
    {
        // The grid is a member and outlives TearDown, so it is closed here, before the scale
        // changes and the base class ends the test.
        grid.close();
        ui::setTwipsPerPixel(0);
        UiTest::TearDown();
    }

    // The error list's grid: 7815 x 2295 twips, two columns, rows by row selection.
    void showLikeTheErrorList(int rows)
    {
        grid.setObjectName(QStringLiteral("grid1"));
        // 7815 / 15 = 521 and 2295 / 15 = 153 pixels.
        grid.resize(ui::twipsToPixels(7815), ui::twipsToPixels(2295));
        grid.setRows(rows);
        grid.setCols(2);
        grid.setSelectionMode(ui::Grid::SelectionMode::ByRow);
        grid.setColWidth(0, 270);
        // 7515 twips are 501 pixels. With the 18 of the first column that makes 519 of the 521
        // available, so no horizontal scroll bar is needed.
        grid.setColWidth(1, 7815 - 270 - 30);
        for (int r = 0; r < rows; ++r)
            grid.setTextMatrix(r, 1, QStringLiteral("Message %1").arg(r));
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    // The point is in viewport coordinates, so mouse events made from it go to the viewport. The
    // row must be laid out and in sight for the rectangle to be valid.
    QPoint cellCenter(int row, int col) const
    {
        QTableView* v = grid.view();
        return v->visualRect(v->model()->index(row, col)).center();
    }

    ui::Grid grid;
};

TEST_F(GridTest, CurrentCellFollowsTheProgramAndStaysInRange)
{
    // A new grid starts with two rows and two columns and its first cell current.
    EXPECT_EQ(grid.rows(), 2);
    EXPECT_EQ(grid.cols(), 2);
    EXPECT_EQ(grid.row(), 0);
    EXPECT_EQ(grid.col(), 0);

    grid.setRows(5);
    grid.setCurrentCell(3, 1);
    EXPECT_EQ(grid.row(), 3);
    EXPECT_EQ(grid.col(), 1);
    grid.setRow(4);
    EXPECT_EQ(grid.row(), 4);
    EXPECT_EQ(grid.col(), 1);
    grid.setCol(0);
    EXPECT_EQ(grid.row(), 4);
    EXPECT_EQ(grid.col(), 0);

    struct Case
    {
        const char* name;
        std::function<void()> call;
    };
    // With five rows and two columns, 5 and 2 are the first indexes past the end. Getters and
    // setters alike throw.
    const Case outOfRange[] = {
        {"row past the end", [&] { grid.setRow(5); }},
        {"negative row", [&] { grid.setRow(-1); }},
        {"column past the end", [&] { grid.setCol(2); }},
        {"text of a missing cell", [&] { grid.textMatrix(0, 2); }},
        {"height of a missing row", [&] { grid.setRowHeight(7, 300); }},
        {"width of a missing column", [&] { grid.colWidth(-1); }},
    };
    for (const Case& c : outOfRange) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.call(), std::out_of_range);
    }
    // -1 asks for the default height, so -2 is the first height refused. A bad value throws
    // invalid_argument, a bad index out_of_range, and neither moves the current row.
    EXPECT_THROW(grid.setRowHeight(0, -2), std::invalid_argument);
    EXPECT_THROW(grid.setRows(-1), std::invalid_argument);
    EXPECT_EQ(grid.row(), 4);

    // Row 4 no longer exists, so the current row becomes the last one left, 2.
    grid.setRows(3);
    EXPECT_EQ(grid.row(), 2) << "the current row moves up with the end";
    EXPECT_EQ(grid.col(), 0);
}

TEST_F(GridTest, EmptyGridHasNoCurrentRow)
{
    // Without rows there is no cell, so the column also reads -1 though the columns themselves
    // remain.
    grid.setRows(0);
    EXPECT_EQ(grid.row(), -1);
    EXPECT_EQ(grid.col(), -1);
    EXPECT_THROW(grid.text(), std::out_of_range);
    grid.setRows(2);
    EXPECT_EQ(grid.row(), 0);
    EXPECT_GE(grid.col(), 0);
}

TEST_F(GridTest, TextAndPicturesOfCells)
{
    grid.setRows(3);
    grid.setTextMatrix(2, 1, QStringLiteral("Day 30 with February"));
    EXPECT_EQ(grid.textMatrix(2, 1), QStringLiteral("Day 30 with February"));
    // setText and setCellPicture take no indexes; they write to the cell made current here.
    grid.setCurrentCell(1, 0);
    grid.setText(QStringLiteral("current"));
    EXPECT_EQ(grid.textMatrix(1, 0), QStringLiteral("current"));
    EXPECT_EQ(grid.text(), QStringLiteral("current"));
    EXPECT_TRUE(grid.textMatrix(0, 0).isEmpty());

    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    grid.setCellPicture(picture);
    EXPECT_EQ(grid.cellPictureAt(1, 0).size(), QSize(16, 16));
    EXPECT_TRUE(grid.cellPictureAt(2, 1).isNull());

    // Growing keeps what is there; new cells are empty.
    grid.setCols(3);
    grid.setRows(4);
    EXPECT_EQ(grid.textMatrix(2, 1), QStringLiteral("Day 30 with February"));
    EXPECT_TRUE(grid.textMatrix(3, 2).isEmpty());
    grid.setCols(1);
    EXPECT_EQ(grid.textMatrix(1, 0), QStringLiteral("current"));
}

TEST_F(GridTest, ScreenReadersReadPictureCellsByTheirMeaningAndRowsWhole)
{
    showLikeTheErrorList(3);
    QPixmap picture(16, 16);
    picture.fill(Qt::yellow);
    grid.setCellPictureAt(1, 0, picture);
    grid.setCellAccessibleTextAt(1, 0, QStringLiteral("Warning"));
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid.view());
    ASSERT_TRUE(table && table->tableInterface());
    QAccessibleInterface* pictureCell = table->tableInterface()->cellAt(1, 0);
    QAccessibleInterface* messageCell = table->tableInterface()->cellAt(1, 1);
    ASSERT_TRUE(pictureCell && messageCell);
    EXPECT_EQ(pictureCell->text(QAccessible::Name), QStringLiteral("Warning"));
    EXPECT_EQ(messageCell->text(QAccessible::Name), QStringLiteral("Message 1"));
    EXPECT_EQ(table->tableInterface()->rowDescription(1), QStringLiteral("Warning: Message 1"));
    EXPECT_EQ(table->tableInterface()->rowDescription(0), QStringLiteral("Message 0"));
    // What the grid shows is unchanged: the picture, no text.
    EXPECT_TRUE(grid.textMatrix(1, 0).isEmpty());
    // The grid's own widget is no second stop for the reader; the table is.
    QAccessibleInterface* outer = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_NE(outer, nullptr);
    EXPECT_FALSE(outer->state().focusable);
    EXPECT_EQ(outer->role(), QAccessible::Pane);
}

TEST_F(GridTest, SizesAreKeptInTwipsAndShownInPixels)
{
    grid.setRows(3);
    struct Case
    {
        int twips;
        int pixels;
    };
    // The twips are stored as given and not recomputed from pixels: 1234 / 15 is shown as 82
    // pixels, which would read back as 1230. Zero is a valid height and folds the row away.
    const Case heights[] = {{1234, 82}, {300, 20}, {0, 0}, {15, 1}};
    for (const Case& c : heights) {
        SCOPED_TRACE(c.twips);
        grid.setRowHeight(1, c.twips);
        EXPECT_EQ(grid.rowHeight(1), c.twips);
        EXPECT_EQ(grid.view()->rowHeight(1), c.pixels);
    }
    // -1 drops the row's own height, and reading it then gives the default and not -1.
    grid.setRowHeight(1, -1);
    EXPECT_EQ(grid.rowHeight(1), grid.defaultRowHeight());
    EXPECT_EQ(grid.rowHeight(2), grid.defaultRowHeight());
    EXPECT_EQ(grid.view()->rowHeight(1), ui::twipsToPixels(grid.defaultRowHeight()));

    grid.setColWidth(1, 7515);
    EXPECT_EQ(grid.colWidth(1), 7515);
    EXPECT_EQ(grid.view()->columnWidth(1), 501);
    // The room for text is 501 - 1 - 4 = 496 pixels, less than the column itself.
    EXPECT_EQ(grid.textWrapWidth(1), 501 - 1 - 2 * 2);
    grid.setColWidth(0, 270);
    EXPECT_EQ(grid.view()->columnWidth(0), 18);

    // A new scale applies to widths set after it: 216 / 12 gives the same 18 pixels as 270 / 15.
    ui::setTwipsPerPixel(12);
    grid.setColWidth(0, 216);
    EXPECT_EQ(grid.view()->columnWidth(0), 18);
}

TEST_F(GridTest, DefaultRowHoldsOneLineOfTheFont)
{
    grid.setRows(2);
    grid.setRowHeight(1, 900);
    const QFont font = uitest::pinnedFont(20);
    grid.setFont(font);
    // The padding depends on rounding, so it is bounded rather than fixed: more than the bare
    // line, but by less than 100 twips, under 7 pixels.
    EXPECT_GT(grid.defaultRowHeight(), ui::pixelsToTwips(ui::lineHeight(font)));
    EXPECT_LT(grid.defaultRowHeight(), ui::pixelsToTwips(ui::lineHeight(font)) + 100);
    EXPECT_EQ(grid.view()->rowHeight(0), ui::twipsToPixels(grid.defaultRowHeight()));
    // 900 / 15 = 60. Just rows without a height of their own follow the font.
    EXPECT_EQ(grid.view()->rowHeight(1), 60) << "a height of its own stays";
}

TEST_F(GridTest, RedrawOffCollectsRowHeightsAndAppliesThemAtOnce)
{
    grid.setRows(4);
    QSignalSpy sel(&grid, &ui::Grid::selChange);
    const int before = grid.view()->rowHeight(2);
    // From here the grid's own values change at once, while the view's heights and the selection
    // signal are held back until redraw returns.
    grid.setRedraw(false);
    grid.setRowHeight(2, 600);
    // Two moves are made so that a signal for each could be told from the single one expected
    // later.
    grid.setCurrentCell(3, 1);
    grid.setCurrentCell(2, 1);
    EXPECT_EQ(grid.rowHeight(2), 600) << "the grid answers the height at once";
    EXPECT_EQ(grid.view()->rowHeight(2), before) << "the view waits for redraw";
    EXPECT_EQ(sel.count(), 0);

    grid.setRedraw(true);
    // 600 / 15 = 40.
    EXPECT_EQ(grid.view()->rowHeight(2), 40);
    EXPECT_EQ(sel.count(), 1) << "one selection change, after redraw";
    EXPECT_EQ(grid.row(), 2);

    // With redraw on again, a move is announced immediately.
    grid.setRow(0);
    EXPECT_EQ(sel.count(), 2);
}

TEST_F(GridTest, HundredThousandRowsLoadWithRedrawOff)
{
    constexpr int rows = 100000;
    showLikeTheErrorList(0);
    grid.setRows(rows);
    // Rows are added first; the loop then changes cells and heights with the view on hold, so it
    // need not lay out rows 100000 times.
    grid.setRedraw(false);
    for (int r = 0; r < rows; ++r) {
        // setText writes to the current cell, so the loop has to move it for each row. The last
        // pass leaves row 99999 current.
        grid.setCurrentCell(r, 1);
        grid.setText(QStringLiteral("Message number %1").arg(r));
        // The remainder cycles through 300, 495, 690 and 885 twips, that is 20, 33, 46 and 59
        // pixels.
        grid.setRowHeight(r, 300 + (r % 4) * 195);
    }
    grid.setRedraw(true);

    EXPECT_EQ(grid.row(), rows - 1);
    EXPECT_EQ(grid.textMatrix(54321, 1), QStringLiteral("Message number 54321"));
    // Rows 0 to 3 cover the four heights, and the last two show that the end was reached.
    for (int r : {0, 1, 2, 3, 99998, 99999}) {
        SCOPED_TRACE(r);
        EXPECT_EQ(grid.rowHeight(r), 300 + (r % 4) * 195);
        EXPECT_EQ(grid.view()->rowHeight(r), ui::twipsToPixels(300 + (r % 4) * 195));
    }
    EXPECT_TRUE(uitest::waitFor([&] { return grid.view()->verticalScrollBar()->isVisible(); }));
    // If the bar counts rows, its maximum is the row count less those in sight, and rows of at
    // least 20 pixels leave room for about eight in 153. If it counts pixels, the maximum is far
    // larger.
    EXPECT_GT(grid.view()->verticalScrollBar()->maximum(), rows - 50);
}

TEST_F(GridTest, VerticalScrollBarOnlyWhenRowsExceedTheHeight)
{
    showLikeTheErrorList(3);
    // A missing bar cannot be waited for, so pending layout events are run before looking.
    QCoreApplication::processEvents();
    EXPECT_FALSE(grid.view()->verticalScrollBar()->isVisible());
    EXPECT_FALSE(grid.view()->horizontalScrollBar()->isVisible());

    grid.setRows(40);
    EXPECT_TRUE(uitest::waitFor([&] { return grid.view()->verticalScrollBar()->isVisible(); }));

    // The 40 rows still overflow; the setting alone has to hide the bar.
    grid.setScrollBars(ui::Grid::ScrollBars::None);
    EXPECT_TRUE(uitest::waitFor([&] { return !grid.view()->verticalScrollBar()->isVisible(); }));
}

TEST_F(GridTest, RightClickLeavesTheCurrentRowAndReportsTheRowUnderTheMouse)
{
    showLikeTheErrorList(6);
    grid.setCurrentCell(0, 1);
    // The spies come after setCurrentCell so that its selection change is not counted.
    QSignalSpy up(&grid, &ui::Grid::mouseUp);
    QSignalSpy down(&grid, &ui::Grid::mouseDown);
    QSignalSpy sel(&grid, &ui::Grid::selChange);

    QWidget* viewport = grid.view()->viewport();
    const QPoint at = cellCenter(3, 1);
    QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier, at);
    EXPECT_EQ(grid.row(), 0);
    EXPECT_EQ(sel.count(), 0);
    ASSERT_EQ(up.count(), 1);
    ASSERT_EQ(down.count(), 1);
    EXPECT_EQ(up.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);
    // Argument 0 is the button, 1 the held keys and 2 the position.
    const QPoint pos = up.at(0).at(2).toPoint();
    EXPECT_EQ(pos, viewport->mapTo(&grid, at)) << "positions are pixels of the grid widget";
    EXPECT_EQ(grid.rowAt(pos.y()), 3);
    EXPECT_EQ(grid.colAt(pos.x()), 1);
    // The mouse row is kept apart from the current row, which is still 0, so a handler can tell
    // which row was clicked.
    EXPECT_EQ(grid.mouseRow(), 3);
    EXPECT_EQ(grid.mouseCol(), 1);

    // Shift and Ctrl would extend or toggle the selection in a plain table view. Here they just
    // come along in the signal, as 3 for both, while the click moves the current row as usual.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier,
                      cellCenter(4, 1));
    EXPECT_EQ(grid.row(), 4);
    EXPECT_EQ(sel.count(), 1);
    ASSERT_EQ(up.count(), 2);
    EXPECT_EQ(up.at(1).at(0).value<Qt::MouseButton>(), Qt::LeftButton);
    EXPECT_EQ(up.at(1).at(1).toInt(), 3);

    // Below the last row nothing is selected.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier,
                      QPoint(at.x(), viewport->height() - 2));
    EXPECT_EQ(grid.row(), 4);
    // rowAt expects a y of the grid widget, hence the mapping from the viewport. Below the last
    // row it answers -1.
    EXPECT_EQ(grid.rowAt(viewport->mapTo(&grid, QPoint(at.x(), viewport->height() - 2)).y()), -1);
}

TEST_F(GridTest, DoubleClickAndKeyboardMoveTheCurrentRow)
{
    showLikeTheErrorList(6);
    QSignalSpy dbl(&grid, &ui::Grid::dblClick);
    QSignalSpy sel(&grid, &ui::Grid::selChange);
    // QTest sends an ordinary click before the double click, so the row becomes current on the
    // way.
    QTest::mouseDClick(grid.view()->viewport(), Qt::LeftButton, Qt::NoModifier, cellCenter(2, 1));
    EXPECT_EQ(dbl.count(), 1);
    EXPECT_EQ(grid.row(), 2);
    EXPECT_GE(sel.count(), 1);

    grid.view()->setFocus();
    QTest::keyClick(grid.view(), Qt::Key_Down);
    EXPECT_EQ(grid.row(), 3);
}

TEST_F(GridTest, FixedCellsAreNeverCurrentByTheUser)
{
    showLikeTheErrorList(5);
    // Fixing a row and a column pushes the current cell out of them, from (0, 0) to (1, 1).
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    EXPECT_EQ(grid.row(), 1);
    EXPECT_EQ(grid.col(), 1);
    // Row 3 differs from both rows clicked below, so a click that wrongly moved the current cell
    // would show.
    grid.setCurrentCell(3, 1);
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, Qt::NoModifier, cellCenter(0, 1));
    EXPECT_EQ(grid.row(), 3);
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, Qt::NoModifier, cellCenter(2, 0));
    EXPECT_EQ(grid.row(), 3);

    grid.setCurrentCell(1, 1);
    grid.view()->setFocus();
    QTest::keyClick(grid.view(), Qt::Key_Up);
    EXPECT_EQ(grid.row(), 1) << "the keyboard stops at the fixed row";

    // The program may still reach a fixed cell, to write a heading.
    grid.setCurrentCell(0, 1);
    grid.setText(QStringLiteral("Message"));
    EXPECT_EQ(grid.textMatrix(0, 1), QStringLiteral("Message"));
}

TEST_F(GridTest, CellsArePaintedInSystemColoursThatFollowThePalette)
{
    // The palette belongs to the application, so it is put back at the end for the tests that
    // follow.
    const QPalette saved = QApplication::palette();
    showLikeTheErrorList(3);
    grid.setCurrentCell(0, 1);
    // Painting rounds colours to 8 bits per channel.
    auto same = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1 &&
               std::abs(a.blue() - b.blue()) <= 1;
    };
    // The sample lies near the right edge at mid-height, away from the short text on the left.
    // Each call grabs the viewport anew and so sees the palette of that moment.
    auto colourAt = [&](int row) {
        const QRect cell = grid.view()->visualRect(grid.view()->model()->index(row, 1));
        const QImage image = grid.view()->viewport()->grab().toImage();
        return QColor(image.pixel(cell.right() - 4, cell.center().y()));
    };
    EXPECT_TRUE(same(colourAt(2), ui::systemColor(ui::ColorWindow)));
    EXPECT_TRUE(same(colourAt(0), ui::systemColor(ui::ColorHighlight)));

    QPalette scheme = saved;
    // Both groups are set because the window may or may not be the active one when it is grabbed.
    scheme.setColor(QPalette::Active, QPalette::Base, QColor(255, 250, 205));
    scheme.setColor(QPalette::Inactive, QPalette::Base, QColor(255, 250, 205));
    QApplication::setPalette(scheme);
    EXPECT_TRUE(same(colourAt(2), QColor(255, 250, 205)));

    // The area beyond the last cell keeps its own grey.
    const QImage image = grid.view()->viewport()->grab().toImage();
    // Three rows end well above this point near the bottom, and the new base colour must not reach
    // it.
    EXPECT_TRUE(same(QColor(image.pixel(4, image.height() - 3)), QColor(128, 128, 128)));
    QApplication::setPalette(saved);
}

TEST_F(GridTest, ViewCarriesTheGridsNames)
{
    grid.setAccessibleName(QStringLiteral("Messages"));
    showLikeTheErrorList(1);
    // The view's object name is the grid's with "_view" added; the accessible name is passed on
    // unchanged.
    EXPECT_EQ(grid.view()->objectName(), QStringLiteral("grid1_view"));
    EXPECT_EQ(grid.view()->accessibleName(), QStringLiteral("Messages"));
}

TEST_F(GridTest, CellLineCountMeasuresAtTheWrapWidth)
{
    // The line count depends on the font's metrics, so the test stops here if the font is not
    // installed.
    ASSERT_TRUE(uitest::pinnedFontInstalled());
    grid.setFont(uitest::pinnedFont());
    grid.setRows(2);
    grid.setColWidth(1, 7515);
    // 300 characters cannot fit on one line of 496 pixels, so the text must wrap.
    const QString text = QStringLiteral("word ").repeated(60);
    grid.setTextMatrix(1, 1, text);
    EXPECT_EQ(grid.cellLineCount(1, 1),
              ui::lineCount(uitest::pinnedFont(), text, grid.textWrapWidth(1)));
    EXPECT_GT(grid.cellLineCount(1, 1), 1);
    // An empty cell still counts as one line.
    EXPECT_EQ(grid.cellLineCount(0, 1), 1);
}

// A picture aligned to the top of its cell is drawn wholly inside its row, below the line
// between the rows, at any scale: a row of white lies between that line and the picture.
TEST_F(GridTest, PicturesLieWhollyInsideTheirRowsAtAnyScale)
{
    showLikeTheErrorList(6);
    grid.setPictureAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid.setColor(ui::Grid::ColorRole::Back, ui::rgbColor(255, 255, 255));
    grid.setColor(ui::Grid::ColorRole::GridLines, ui::rgbColor(192, 192, 192));
    // A frame of black on white.
    QImage frame(16, 16, QImage::Format_RGB32);
    frame.fill(Qt::white);
    for (int i = 0; i < 16; ++i)
        for (const QPoint p : {QPoint(i, 0), QPoint(i, 15), QPoint(0, i), QPoint(15, i)})
            frame.setPixel(p, qRgb(0, 0, 0));
    for (int r = 0; r < 6; ++r) {
        grid.setCurrentCell(r, 0);
        grid.setCellPicture(QPixmap::fromImage(frame));
        grid.setRowHeight(r, 345 + 15 * r); // rows of 23 to 28 pixels
    }
    QTableView* view = grid.view();
    for (const qreal scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        QPixmap shot(view->viewport()->size() * scale);
        shot.setDevicePixelRatio(scale);
        view->viewport()->render(&shot);
        const QImage image = shot.toImage();
        for (int r = 1; r < 5; ++r) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << ", row " << r);
            const QRect cell = view->visualRect(view->model()->index(r, 0));
            const int x = qRound((cell.left() + 8) * scale);
            // The first black pixel going down the picture's middle from above the row.
            int top = -1;
            for (int y = qFloor((cell.top() - 2) * scale); y < qCeil(cell.bottom() * scale); ++y) {
                if (qGray(image.pixel(x, y)) < 64) {
                    top = y;
                    break;
                }
            }
            ASSERT_GT(top, 0);
            EXPECT_EQ(image.pixel(x, top - 1), qRgb(255, 255, 255))
                << "the picture touches the line above it at device row " << top;
            // Its bottom edge is there too, above the line below the row.
            bool bottom = false;
            for (int y = qCeil((cell.bottom() + 1) * scale) - 1; y > top && !bottom; --y)
                bottom = qGray(image.pixel(x, y)) < 64;
            EXPECT_TRUE(bottom) << "the picture is cut at the bottom of its row";
        }
    }
}

} // namespace
