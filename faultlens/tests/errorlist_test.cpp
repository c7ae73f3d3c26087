// SPDX-License-Identifier: MIT
// The error list window on its own: loading, row heights, the selection rule, help, the popup
// menu, details and closing, with error objects whose failures the tests choose.
#include "errorinfo_p.h"
#include "errorlist_p.h"
#include "fakehelp.h"
#include "fakes.h"
#include "resources_p.h"
#include "testutil.h"

#include <testsupport/focus.h>
#include <testsupport/modaldriver.h>

#include <htmlhelp/htmlhelp.h>
#include <ui/grid.h>
#include <ui/textmeasure.h>

#include <QAction>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

using fakes::ErrorFields;
using fakes::FakeErrors;
using faultlens::ErrorList;

namespace {

// Records what the window reports while it closes.
class FakeOwner final : public com::Object<FakeOwner, faultlens::IErrorListOwner>
{
public:
    // One entry per notification, in order, so the size also tells how often the window reported.
    std::vector<SHORT> buttons;
    HRESULT NotifyListClosed(SHORT* button) override
    {
        buttons.push_back(*button);
        return S_OK;
    }
};

// Reads the count without changing it: Release() returns the value left after taking back the
// extra reference.
ULONG refCount(IUnknown* p)
{
    p->AddRef();
    return p->Release();
}

// Shared helpers for the tests below. The window does not become visible until a test shows it, so
// loading can be checked on its own.
class ErrorListTest : public fltest::WindowTest
{
protected:
    // A loaded window (not shown) over `errors`.
    std::unique_ptr<ErrorList> load(FakeErrors* errors)
    {
        // setErrors() comes first because loading reads the collection to fill the grid.
        auto window = std::make_unique<ErrorList>();
        window->setErrors(errors);
        window->ensureLoaded();
        return window;
    }
    void showAndWait(ErrorList* window)
    {
        // Clicks and keys need an exposed window. A failed ASSERT leaves just this helper, not the
        // test that called it.
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    static int lineHeightTwips(ui::Grid* grid)
    {
        // The grid measures rows in twips: a line of 13 pixels at 15 twips per pixel is 195.
        return qRound(ui::lineHeight(grid->font()) * double(ui::twipsPerPixel()));
    }
    static QPoint cellCenter(ui::Grid* grid, int row, int col)
    {
        // In viewport coordinates and for the current scroll position, so it must be asked for
        // after any scrolling.
        QTableView* view = grid->view();
        return view->visualRect(view->model()->index(row, col)).center();
    }
};

TEST_F(ErrorListTest, LoadsOneRowPerErrorInCollectionOrderWithItsPicture)
{
    struct Row
    {
        LONG severity;
        const char* picture; // empty: no picture
    };
    // Severity 4 shares the warning picture with 2, while 3 and -1 have none. Severity 2 comes
    // twice, so a picture has to be found again after other ones.
    const Row rows[] = {{8, "IDB_ERROR"},
                        {2, "IDB_WARNING"},
                        {0, "IDB_SUCCESS"},
                        {4, "IDB_WARNING"},
                        {1, "IDB_INFORMATIONAL"},
                        {16, "IDB_EXCEPTION"},
                        {3, ""},
                        {-1, ""},
                        {2, "IDB_WARNING"}};
    auto errors = FakeErrors::create();
    // The index in the message makes a wrong row order visible.
    for (std::size_t i = 0; i < std::size(rows); ++i)
        errors->add({.severity = rows[i].severity, .message = QStringLiteral("Message %1").arg(i)});
    auto window = load(errors.get());
    ui::Grid* grid = window->grid();

    ASSERT_EQ(grid->rows(), int(std::size(rows)));
    EXPECT_EQ(grid->cols(), 2);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        const int r = int(i);
        EXPECT_EQ(grid->textMatrix(r, 1), QStringLiteral("Message %1").arg(i));
        const QPixmap shown = grid->cellPictureAt(r, 0);
        if (*rows[i].picture == 0) {
            EXPECT_TRUE(shown.isNull());
        } else {
            ASSERT_FALSE(shown.isNull());
            EXPECT_EQ(shown.size(), QSize(16, 16));
            EXPECT_EQ(shown.toImage(),
                      faultlens::loadBitmap(QString::fromLatin1(rows[i].picture)).toImage());
        }
    }
    // Loading leaves the message cell of the last row current.
    EXPECT_EQ(grid->row(), int(std::size(rows)) - 1);
    EXPECT_EQ(grid->col(), 1);
    // The value before a button is pressed equals that of CancelButton, so the close box, which
    // presses nothing, reports 2 as well.
    EXPECT_EQ(window->pressedButton(), 2);
}

TEST_F(ErrorListTest, PicturesAreFoundWithoutRegardToCase)
{
    const QImage reference = faultlens::loadBitmap(QStringLiteral("IDB_WARNING")).toImage();
    ASSERT_FALSE(reference.isNull());
    for (const char* name : {"IDB_Warning", "idb_warning", "Idb_WaRnInG"})
        EXPECT_EQ(faultlens::loadBitmap(QString::fromLatin1(name)).toImage(), reference) << name;
    // An empty or unknown name gives a null pixmap and no exception.
    EXPECT_TRUE(faultlens::loadBitmap(QString()).isNull());
    EXPECT_TRUE(faultlens::loadBitmap(QStringLiteral("IDB_Unknown")).isNull());
    // Drawn on white: the corners are white and opaque.
    for (const char* name :
         {"IDB_Success", "IDB_Informational", "IDB_Warning", "IDB_Error", "IDB_Exception"}) {
        // qRgb() sets alpha to 255, so the comparison covers opacity as well as colour.
        const QImage image = faultlens::loadBitmap(QString::fromLatin1(name)).toImage();
        EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255)) << name;
    }
}

TEST_F(ErrorListTest, EmptyCollectionGivesNoRowsAndNothingToDoForClicks)
{
    auto errors = FakeErrors::create();
    auto window = load(errors.get());
    ui::Grid* grid = window->grid();
    EXPECT_EQ(grid->rows(), 0);
    // With no rows there is no current row, and -1 says so; the clicks below must cope with it.
    EXPECT_EQ(grid->row(), -1);
    showAndWait(window.get());
    QWidget* viewport = grid->view()->viewport();
    QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_FALSE(window->popupMenu()->isVisible());
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(QApplication::activeModalWidget() == nullptr);
    EXPECT_FALSE(window->helpButton()->isEnabled());
    window->close();
}

TEST_F(ErrorListTest, EmptyListSaysSoOverItsGreyArea)
{
    auto errors = FakeErrors::create();
    auto window = load(errors.get());
    showAndWait(window.get());
    ui::Grid* grid = window->grid();
    EXPECT_EQ(grid->rows(), 0);
    QWidget* viewport = grid->view()->viewport();
    const QImage image = viewport->grab().toImage();
    // Sampled two pixels in from opposite corners, away from the text in the middle.
    const QColor grey(128, 128, 128);
    EXPECT_EQ(image.pixelColor(2, 2), grey);
    EXPECT_EQ(image.pixelColor(image.width() - 3, image.height() - 3), grey);
    // The words stand in the middle of the area, in the cells' text colour.
    int inked = 0;
    const QRect middle(image.width() / 3, image.height() / 3, image.width() / 3,
                       image.height() / 3);
    // Counts pixels that are not grey in the middle ninth of the area. The threshold of 20 needs
    // no knowledge of the font and still tells words from a bare background.
    for (int y = middle.top(); y <= middle.bottom(); ++y)
        for (int x = middle.left(); x <= middle.right(); ++x)
            inked += image.pixelColor(x, y) != grey;
    EXPECT_GT(inked, 20);
    EXPECT_EQ(grid->emptyText(), QStringLiteral("No messages."));
    window->close();
}

TEST_F(ErrorListTest, ClicksAndArrowKeysScrollOnlyVertically)
{
    auto errors = FakeErrors::create();
    // Forty rows are more than the grid can show, so the arrow keys have to scroll.
    for (int i = 0; i < 40; ++i)
        errors->add({.severity = 8, .message = QStringLiteral("Message %1").arg(i)});
    auto window = load(errors.get());
    showAndWait(window.get());
    ui::Grid* grid = window->grid();
    QTableView* view = grid->view();
    QScrollBar* sideways = view->horizontalScrollBar();
    // The columns are laid down wider than the grid shows: a few pixels can be scrolled to.
    ASSERT_GT(sideways->maximum(), 0);
    // Loading leaves the last row current and in view; row 1 must be back in view before it can be
    // clicked.
    view->verticalScrollBar()->setValue(0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellCenter(grid, 1, 1));
    EXPECT_EQ(grid->row(), 1);
    EXPECT_EQ(sideways->value(), 0);
    // Starting from row 1, 30 steps down end on row 31.
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(grid->row(), 31);
    EXPECT_EQ(sideways->value(), 0);
    EXPECT_GT(view->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(view->viewport()->rect().intersects(view->visualRect(view->model()->index(31, 1))));
    // Column 1 is the last one, so Right has no cell to move to, and it must not scroll sideways
    // instead.
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(sideways->value(), 0);
    // The user can still scroll sideways.
    sideways->setValue(sideways->maximum());
    EXPECT_EQ(sideways->value(), sideways->maximum());
    window->close();
}

TEST_F(ErrorListTest, RowSelectedByLoadingIsScrolledIntoView)
{
    auto errors = FakeErrors::create();
    // 200 rows make the last index 199, far below what fits the grid.
    for (int i = 0; i < 200; ++i)
        errors->add(
            {.severity = 2, .message = QStringLiteral("Warning number %1 of a long list").arg(i)});
    auto window = load(errors.get());
    showAndWait(window.get());
    ui::Grid* grid = window->grid();
    QTableView* view = grid->view();
    ASSERT_EQ(grid->row(), 199);
    const QRect last = view->visualRect(view->model()->index(199, 1));
    // Both edges are tested: the row must be wholly visible, not just touch the viewport.
    EXPECT_GE(last.top(), 0);
    EXPECT_LE(last.bottom(), view->viewport()->rect().bottom());
    EXPECT_EQ(view->horizontalScrollBar()->value(), 0);
    window->close();
}

TEST_F(ErrorListTest, MenuKeyAndShiftF10OpenThePopupAtTheCurrentRow)
{
    auto errors = FakeErrors::create();
    // Every row has context 7 but just row 3 has a help file, so the expected state of the help
    // item depends on the file alone.
    for (int i = 0; i < 30; ++i)
        errors->add({.severity = 8,
                     .message = QStringLiteral("Message %1").arg(i),
                     .helpFile = i == 3 ? QStringLiteral("/x/a.chm") : QString(),
                     .helpContext = 7});
    auto window = load(errors.get());
    showAndWait(window.get());
    ui::Grid* grid = window->grid();
    QTableView* view = grid->view();
    QMenu* menu = window->popupMenu();
    auto* helpItem = menu->findChild<QAction*>(QStringLiteral("mnuErrorHelp"));
    ASSERT_TRUE(helpItem);
    struct Case
    {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int row;
        bool help;
    };
    const Case cases[] = {
        {"Menu key on a row with help", Qt::Key_Menu, Qt::NoModifier, 3, true},
        {"Shift+F10 on a row without help", Qt::Key_F10, Qt::ShiftModifier, 4, false},
        {"Menu key on a row scrolled out of view", Qt::Key_Menu, Qt::NoModifier, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The keys are meant for the grid's view, so it holds the focus as it would for a user.
        view->setFocus();
        grid->setRow(c.row);
        // Row 0 is not scrolled to, so the key press itself has to bring it into view; the
        // intersects check below proves that it did.
        if (c.row != 0)
            grid->scrollToRow(c.row);
        QTest::keyClick(view, c.key, c.modifiers);
        // The menu opens without blocking, so its appearance and its closing are waited for.
        ASSERT_TRUE(fltest::waitFor([&] { return menu->isVisible(); }));
        EXPECT_EQ(helpItem->isEnabled(), c.help);
        EXPECT_EQ(window->currentHelpFile(), c.help ? QStringLiteral("/x/a.chm") : QString());
        // Placed at the row: its top-left corner inside the row, in view.
        const QRect rowRect(view->viewport()->mapToGlobal(
                                view->visualRect(view->model()->index(c.row, 1)).topLeft()),
                            view->visualRect(view->model()->index(c.row, 1)).size());
        // menu->pos() is in screen coordinates, hence the mapping of the row's rectangle to global
        // ones above.
        EXPECT_TRUE(rowRect.contains(menu->pos())) << menu->pos().x() << "," << menu->pos().y();
        EXPECT_TRUE(
            view->viewport()->rect().intersects(view->visualRect(view->model()->index(c.row, 1))));
        menu->close();
        ASSERT_TRUE(fltest::waitFor([&] { return !menu->isVisible(); }));
    }
    // F10 alone opens nothing.
    QTest::keyClick(view, Qt::Key_F10);
    EXPECT_FALSE(menu->isVisible());
    window->close();
}

TEST_F(ErrorListTest, PictureColumnIsEighteenPixelsAndMessageColumnTheRest)
{
    struct Case
    {
        int twipsPerPixel;
        int picture;
    };
    // 18 pixels are 18 * 15 = 270 or 18 * 12 = 216 twips; the message column gets the grid's width
    // less that and a fixed 30.
    for (const Case c : {Case{15, 270}, Case{12, 216}}) {
        SCOPED_TRACE(c.twipsPerPixel);
        // Set before loading, since the widths are worked out then. The setting outlives the
        // window, so it is put to 15 again below.
        ui::setTwipsPerPixel(c.twipsPerPixel);
        auto errors = fakes::errorsOf({{.message = QStringLiteral("a")}});
        auto window = load(errors.get());
        ui::Grid* grid = window->grid();
        EXPECT_EQ(grid->colWidth(0), c.picture);
        EXPECT_EQ(grid->colWidth(1), ui::pixelsToTwips(grid->width()) - c.picture - 30);
    }
    // 7815 twips at 15 twips per pixel.
    ui::setTwipsPerPixel(15);
    auto errors = fakes::errorsOf({{.message = QStringLiteral("a")}});
    // The grid is 521 pixels wide: 521 * 15 = 7815, which leaves 7515 for the messages.
    EXPECT_EQ(load(errors.get())->grid()->colWidth(1), 7815 - 270 - 30);
}

// A text of five words, two of which fit on a line of `width` pixels but three do not, so it
// takes three lines wherever lines break at blanks.
QString threeLineText(const QFont& font, int width)
{
    const QFontMetricsF metrics(font);
    const qreal space = metrics.horizontalAdvance(QLatin1Char(' '));
    QString word = QStringLiteral("w");
    // Grows the word while a pair one letter longer would still fit, so the result is the longest
    // word that fits twice. Five such words then break as 2 + 2 + 1.
    while (2 * metrics.horizontalAdvance(word + QLatin1Char('w')) + space <= width)
        word += QLatin1Char('w');
    // Guards the other half of the promise: if three words fitted, the text would take two lines.
    EXPECT_GT(3 * metrics.horizontalAdvance(word) + 2 * space, width);
    return QStringList(5, word).join(QLatin1Char(' '));
}

// Messages wrap at the message column's width; with the vertical scroll bar shown, the list
// scrolls sideways far enough that no text lies hidden under the bar.
TEST_F(ErrorListTest, NoTextLiesHiddenUnderTheScrollBar)
{
    for (const int twipsPerPixel : {15, 12}) {
        SCOPED_TRACE(twipsPerPixel);
        ui::setTwipsPerPixel(twipsPerPixel);
        auto probe = load(FakeErrors::create().get());
        const int wrap = probe->grid()->textWrapWidth(1);
        // Words that fill each line up to the wrap width.
        const QFontMetricsF metrics(probe->grid()->font());
        QString word = QStringLiteral("w");
        while (metrics.horizontalAdvance(word + QLatin1Char('w')) <= wrap)
            word += QLatin1Char('w');
        while (metrics.horizontalAdvance(word + QLatin1Char('i')) <= wrap)
            word += QLatin1Char('i');
        auto errors = FakeErrors::create();
        for (int i = 0; i < 12; ++i)
            errors->add({.severity = 2, .message = word + QLatin1Char(' ') + word});
        auto window = load(errors.get());
        QTableView* view = window->grid()->view();
        // As wide as some styles draw it, wider than the picture column.
        view->verticalScrollBar()->setStyleSheet(QStringLiteral("QScrollBar { width: 30px; }"));
        showAndWait(window.get());
        ASSERT_TRUE(view->verticalScrollBar()->isVisible());
        // Sideways by what lies under the bar, pixel by pixel.
        QScrollBar* sideways = view->horizontalScrollBar();
        EXPECT_EQ(sideways->maximum(),
                  view->horizontalHeader()->length() - view->viewport()->width());
        sideways->setValue(sideways->maximum());
        // The first line ends where the word does, from the left of the column's text.
        const QRect cell = view->visualRect(view->model()->index(0, 1));
        const int lineEnd =
            cell.left() + (cell.width() - 1 - wrap) / 2 + qCeil(metrics.horizontalAdvance(word));
        EXPECT_LE(lineEnd, view->viewport()->width())
            << "the line ends " << lineEnd - view->viewport()->width()
            << " pixels under the scroll bar";
        window->close();
    }
    ui::setTwipsPerPixel(15);
}

TEST_F(ErrorListTest, RowsAreAsTallAsTheirWrappedLinesPlus100Twips)
{
    auto errors = FakeErrors::create();
    // This empty window serves to measure. Replacing it below deletes it, so measured must not be
    // used after that point.
    auto window = load(errors.get()); // for the grid's font and widths
    ui::Grid* measured = window->grid();
    const QString threeLines = threeLineText(measured->font(), measured->textWrapWidth(1));

    struct Case
    {
        const char* name;
        QString message;
        int lines;
    };
    const Case cases[] = {
        {"one line", QStringLiteral("Short message."), 1},
        {"wrapped into three", threeLines, 3},
        {"two hard line breaks", QStringLiteral("first\r\nsecond\r\nthird"), 3},
        {"empty", QString(), 1},
    };
    auto many = FakeErrors::create();
    for (const Case& c : cases)
        many->add({.message = c.message});
    window = load(many.get());
    ui::Grid* grid = window->grid();
    const int line = lineHeightTwips(grid);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Hard breaks and wrapping count alike, and an empty message still takes one line. With a
        // line of 195 twips, three lines give 3 * 195 + 100 = 685.
        EXPECT_EQ(grid->rowHeight(i), cases[i].lines * line + 100);
    }
}

TEST_F(ErrorListTest, HugeMessagesShowTheirHeadAndBidiControlsShowAsCodes)
{
    // 65536 UTF-16 code units, the longest message shown whole.
    const QString head(65536, u'w');
    struct Case
    {
        const char* name;
        QString message;
        QString shown;
    };
    // The rest is counted in code units: 65536 + 4464 gives 4464 more. In the third case a cut at
    // 65536 would split the surrogate pair, so the text is cut at 65535 and the pair plus "bc"
    // makes 4 more. Controls that embed, override or isolate direction become codes, while the
    // plain mark U+200F stays.
    const Case cases[] = {
        {"64 KB exactly, as it is", head, head},
        {"longer: the head and how much is left", head + QString(4464, u'z'),
         head + QStringLiteral("... (4464 more characters)")},
        {"a character of two code units is not cut",
         QString(65535, u'a') + QString::fromUcs4(U"\U0001F600") + QStringLiteral("bc"),
         QString(65535, u'a') + QStringLiteral("... (4 more characters)")},
        {"overrides and isolates do not act",
         QStringLiteral(
             "file \u202Etxt.exe\u202C and \u2066x\u2069 \u202A\u202B\u202D\u2067\u2068"),
         QStringLiteral("file <U+202E>txt.exe<U+202C> and <U+2066>x<U+2069> "
                        "<U+202A><U+202B><U+202D><U+2067><U+2068>")},
        {"line breaks, tabs and marks stay", QStringLiteral("one\r\ntwo\tthree \u200F\u05D0"),
         QStringLiteral("one\r\ntwo\tthree \u200F\u05D0")},
    };
    auto errors = FakeErrors::create();
    for (const Case& c : cases)
        errors->add({.severity = 8, .message = c.message});
    auto window = load(errors.get());
    ui::Grid* grid = window->grid();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(grid->textMatrix(i, 1), cases[i].shown);
        // The details text must show the message by the same rule as the grid.
        const QString details = faultlens::detailsText(errors->items[std::size_t(i)].get());
        EXPECT_TRUE(details.contains(QStringLiteral("Error Message\t\t") + cases[i].shown +
                                     QStringLiteral("\r\n")));
        // The host's object keeps its message whole.
        EXPECT_EQ(errors->items[std::size_t(i)]->f.message, cases[i].message);
    }
}

TEST_F(ErrorListTest, AMegabyteWordLoadsAndShows)
{
    // Fitting the row of an unbroken word took minutes once the word was a megabyte long.
    auto errors = fakes::errorsOf({{.severity = 8, .message = QString(1 << 20, u'x')},
                                   {.severity = 2, .message = QStringLiteral("next")}});
    auto window = load(errors.get());
    ui::Grid* grid = window->grid();
    // The word has 1 << 20 = 1048576 characters, of which 65536 are shown and 983040 are left.
    EXPECT_TRUE(grid->textMatrix(0, 1).endsWith(QStringLiteral("... (983040 more characters)")));
    // The shown head has no blanks, so the row can get this tall only if lines also break inside a
    // word.
    EXPECT_GT(grid->rowHeight(0), 100 * lineHeightTwips(grid));
    // Painting the tall row is part of the test, hence the show.
    showAndWait(window.get());
    window->close();
}

TEST_F(ErrorListTest, ReSizeCellHeightOnlyGrowsRowsAndLeavesItsCellCurrent)
{
    auto errors = fakes::errorsOf({{.message = QStringLiteral("one")},
                                   {.message = QStringLiteral("two")},
                                   {.message = QStringLiteral("a\r\nb")}});
    auto window = load(errors.get());
    ui::Grid* grid = window->grid();
    const int line = lineHeightTwips(grid);
    // The hard break gives two lines, already fitted by loading.
    const int fitted = grid->rowHeight(2);
    EXPECT_EQ(fitted, 2 * line + 100);

    // Twice for the same row: unchanged.
    grid->setCurrentCell(0, 0);
    // The call makes its own cell current; starting from (0, 0) makes that move visible.
    window->ReSizeCellHeight(2, 1);
    EXPECT_EQ(grid->rowHeight(2), fitted);
    EXPECT_EQ(grid->row(), 2);
    EXPECT_EQ(grid->col(), 1);

    // A row already taller keeps its height.
    grid->setRowHeight(1, 5000);
    window->ReSizeCellHeight(1, 1);
    EXPECT_EQ(grid->rowHeight(1), 5000);

    // The picture column's cell has no text: one line.
    grid->setRowHeight(0, 15);
    // Lowered to 15 twips first, because the method raises a row but does not lower it.
    window->ReSizeCellHeight(0, 0);
    EXPECT_EQ(grid->rowHeight(0), line + 100);
    EXPECT_EQ(grid->col(), 0);
}

TEST_F(ErrorListTest, LoadingFailureEndsLoadingWithThatFailure)
{
    struct Case
    {
        const char* name;
        std::function<void(FakeErrors&)> spoil;
    };
    // Loading reads each of these four things, so a failure in each must come out of
    // ensureLoaded() with the object's code.
    const Case cases[] = {
        {"Count", [](FakeErrors& e) { e.failingCount = true; }},
        {"Item", [](FakeErrors& e) { e.failingItem = 2; }},
        {"Message", [](FakeErrors& e) { e.items[1]->failing = "Message"; }},
        {"Severity", [](FakeErrors& e) { e.items[1]->failing = "Severity"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new collection per case, because spoil changes it for good.
        auto errors =
            fakes::errorsOf({{.message = QStringLiteral("a")}, {.message = QStringLiteral("b")}});
        c.spoil(*errors);
        // Made by hand instead of with load(), whose call to ensureLoaded() would throw outside
        // the try block.
        ErrorList window;
        window.setErrors(errors.get());
        try {
            window.ensureLoaded();
            // Reached only when loading hid the failure.
            ADD_FAILURE() << "no failure";
        } catch (const com::Error& e) {
            EXPECT_EQ(e.code(), fakes::kFailure);
        }
        // Redrawing is not left off.
        EXPECT_TRUE(window.grid()->redraw());
    }
}

TEST_F(ErrorListTest, SelectingARowEnablesHelpExactlyForMessagesWithAHelpFile)
{
    // The third message has a file but context 0: the button follows the file, not the context.
    auto errors = fakes::errorsOf({
        {.message = QStringLiteral("with help"),
         .helpFile = QStringLiteral("/x/a.chm"),
         .helpContext = 7},
        {.message = QStringLiteral("without help")},
        {.message = QStringLiteral("file, context 0"), .helpFile = QStringLiteral("b.chm")},
    });
    auto window = load(errors.get());
    ui::Grid* grid = window->grid();
    QPushButton* help = window->helpButton();
    // The held-back selection change of loading ran the rule for the last row.
    EXPECT_TRUE(help->isEnabled());
    EXPECT_EQ(window->currentHelpFile(), QStringLiteral("b.chm"));
    EXPECT_EQ(window->currentHelpContext(), 0);

    struct Step
    {
        int row;
        bool enabled;
        QString file;
        LONG context;
    };
    // Each step leaves the row before it, beginning with row 2 from loading, so each click is a
    // real change of selection. The return to row 0 shows that file and context come back after
    // being cleared.
    const Step steps[] = {{0, true, QStringLiteral("/x/a.chm"), 7},
                          {1, false, QString(), 0},
                          {2, true, QStringLiteral("b.chm"), 0},
                          {0, true, QStringLiteral("/x/a.chm"), 7}};
    showAndWait(window.get());
    for (const Step& s : steps) {
        SCOPED_TRACE(s.row);
        // By mouse, as the user selects.
        QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, cellCenter(grid, s.row, 1));
        EXPECT_EQ(grid->row(), s.row);
        EXPECT_EQ(help->isEnabled(), s.enabled);
        EXPECT_EQ(window->currentHelpFile(), s.file);
        EXPECT_EQ(window->currentHelpContext(), s.context);
    }
    window->close();
}

// Points the help calls at a fake library that records them, so that tests can read back what
// would have been opened.
class HelpTest : public ErrorListTest
{
protected:
    void SetUp() override
    {
        ErrorListTest::SetUp();
        htmlhelp::setLibraryPath(fakehelp::path());
    }
    void TearDown() override
    {
        // The path outlives the fixture, so it must be cleared or later tests would still use the
        // fake.
        htmlhelp::setLibraryPath({});
        ErrorListTest::TearDown();
    }
};

TEST_F(HelpTest, HelpButtonOpensTheTopicOfTheSelectedMessage)
{
    auto errors = fakes::errorsOf({
        {.message = QStringLiteral("with help"),
         .helpFile = QStringLiteral("/x/a.chm"),
         .helpContext = 1020},
        {.message = QStringLiteral("context 0"), .helpFile = QStringLiteral("/x/b.chm")},
    });
    auto window = load(errors.get());
    showAndWait(window.get());
    ui::Grid* grid = window->grid();

    // Earlier calls may already have raised the counter, so the difference is what counts.
    const int before = fakehelp::record().count;
    grid->setRow(0);
    QTest::mouseClick(window->helpButton(), Qt::LeftButton);
    fakehelp::Call call = fakehelp::record();
    EXPECT_EQ(call.count, before + 1);
    EXPECT_EQ(call.file, "/x/a.chm");
    EXPECT_EQ(call.command, 15u);
    EXPECT_EQ(call.data, 1020u);
    // The list window is passed as the owner of the help window.
    EXPECT_EQ(call.owner, static_cast<void*>(window.get()));

    // A help file with context 0 enables help, which then opens nothing.
    grid->setRow(1);
    EXPECT_TRUE(window->helpButton()->isEnabled());
    QTest::mouseClick(window->helpButton(), Qt::LeftButton);
    EXPECT_EQ(fakehelp::record().count, before + 1);
    window->close();
}

TEST_F(HelpTest, PopupOffersHelpOnlyForMessagesWithAHelpFileAndOpensIt)
{
    auto errors = fakes::errorsOf({
        {.message = QStringLiteral("with help"),
         .helpFile = QStringLiteral("/x/a.chm"),
         .helpContext = 33},
        {.message = QStringLiteral("without help")},
    });
    auto window = load(errors.get());
    showAndWait(window.get());
    ui::Grid* grid = window->grid();
    QMenu* menu = window->popupMenu();
    auto* helpItem = menu->findChild<QAction*>(QStringLiteral("mnuErrorHelp"));
    auto* detailsItem = menu->findChild<QAction*>(QStringLiteral("mnuErrorDetails"));
    ASSERT_TRUE(helpItem && detailsItem);
    EXPECT_EQ(menu->objectName(), QStringLiteral("mnuPopup"));
    EXPECT_EQ(helpItem->text(), QStringLiteral("&Help on this message"));
    EXPECT_EQ(detailsItem->text(), QStringLiteral("&Detailed information"));

    // Row 1 has no help file: help is disabled in the menu, and the button too.
    grid->setRow(1);
    // The right click over row 0 acts on the current row: it does not select row 0.
    QTest::mouseClick(grid->view()->viewport(), Qt::RightButton, {}, cellCenter(grid, 0, 1));
    ASSERT_TRUE(fltest::waitFor([&] { return menu->isVisible(); }));
    EXPECT_EQ(grid->row(), 1);
    EXPECT_FALSE(helpItem->isEnabled());
    EXPECT_TRUE(detailsItem->isEnabled());
    menu->close();

    grid->setRow(0);
    // The mirror case: row 0 is current and the click lands on row 1. Acting on the clicked row
    // would give the wrong state in both halves.
    QTest::mouseClick(grid->view()->viewport(), Qt::RightButton, {}, cellCenter(grid, 1, 1));
    ASSERT_TRUE(fltest::waitFor([&] { return menu->isVisible(); }));
    EXPECT_TRUE(helpItem->isEnabled());
    const int before = fakehelp::record().count;
    helpItem->trigger();
    menu->close();
    const fakehelp::Call call = fakehelp::record();
    EXPECT_EQ(call.count, before + 1);
    EXPECT_EQ(call.file, "/x/a.chm");
    EXPECT_EQ(call.data, 33u);
    window->close();
}

TEST_F(HelpTest, MissingHelpLibraryIsReportedToTheUser)
{
    // Replaces the path set in SetUp(); TearDown() clears it as usual.
    htmlhelp::setLibraryPath("/nonexistent/libhtmlhelp.so");
    auto errors = fakes::errorsOf(
        {{.message = QStringLiteral("m"), .helpFile = QStringLiteral("a.chm"), .helpContext = 5}});
    auto window = load(errors.get());
    showAndWait(window.get());
    QString shown;
    testsupport::ModalDriver driver;
    // Registered before the click: the message box is modal, so the click does not return until
    // the handler has accepted it.
    driver.when(QStringLiteral("Faultlens"), [&](QWidget* box) {
        // For another kind of dialog shown stays empty and the checks below fail.
        if (auto* message = qobject_cast<QMessageBox*>(box))
            shown = message->text();
        testsupport::ModalDriver::accept(box);
    });
    QTest::mouseClick(window->helpButton(), Qt::LeftButton);
    EXPECT_TRUE(driver.done());
    EXPECT_TRUE(shown.contains(QStringLiteral("help library"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("/nonexistent/libhtmlhelp.so")))
        << shown.toStdString();
    EXPECT_TRUE(window->isVisible());
    window->close();
}

TEST_F(ErrorListTest, DoubleClickAndDetailsItemOpenTheCurrentRowsDetailsModally)
{
    // Codes 255 and 16 print as FF and 10, so the first line of the details tells which row was
    // opened.
    auto errors = fakes::errorsOf({
        {.severity = 8, .message = QStringLiteral("first"), .errorCode = 255},
        {.severity = 2, .message = QStringLiteral("second"), .errorCode = 16},
    });
    auto window = load(errors.get());
    showAndWait(window.get());
    ui::Grid* grid = window->grid();

    struct Seen
    {
        QString title;
        QString text;
        bool listVisible = false;
    };
    // Opens the details by the given action and looks at them from inside the modal loop, since
    // open() returns only once the window has closed. What the handler sees is kept in seen and
    // compared afterwards.
    auto expectDetails = [&](const std::function<void()>& open, const QString& firstLine) {
        Seen seen;
        testsupport::ModalDriver driver;
        driver.when(QStringLiteral("Message Details"), [&](QWidget* details) {
            seen.title = details->windowTitle();
            if (auto* box = details->findChild<QPlainTextEdit*>(QStringLiteral("ErrorInfo")))
                seen.text = box->toPlainText();
            seen.listVisible = window->isVisible();
            // Without this click the modal window would stay open and open() would not return.
            details->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
        });
        open();
        EXPECT_TRUE(driver.done());
        EXPECT_EQ(seen.title, QStringLiteral("Message Details"));
        EXPECT_TRUE(seen.text.startsWith(firstLine)) << seen.text.toStdString();
        EXPECT_TRUE(seen.listVisible);
        // No details window may be left over after closing.
        EXPECT_TRUE(fltest::windowsNamed(QStringLiteral("ErrorInfo"), true).isEmpty());
    };

    expectDetails(
        [&] {
            // Loading left row 1 current, so FF also proves that the double click made row 0
            // current first.
            QTest::mouseDClick(grid->view()->viewport(), Qt::LeftButton, {},
                               cellCenter(grid, 0, 1));
        },
        QStringLiteral("Error Code\t\tFF\n"));
    grid->setRow(1);
    expectDetails(
        [&] {
            // The menu is not shown here; its item acts on the row set just before.
            window->popupMenu()->findChild<QAction*>(QStringLiteral("mnuErrorDetails"))->trigger();
        },
        QStringLiteral("Error Code\t\t10\n"));
    window->close();
}

TEST_F(ErrorListTest, FailureInAHandlerIsShownAndTheWindowStays)
{
    auto errors =
        fakes::errorsOf({{.message = QStringLiteral("a")}, {.message = QStringLiteral("b")}});
    auto window = load(errors.get());
    showAndWait(window.get());
    // Set after loading, and on row 0: loading ran the selection rule for the last row, so the
    // failure waits for the click on row 0.
    errors->items[0]->failing = "HelpFile";
    QString shown;
    testsupport::ModalDriver driver;
    driver.when(QStringLiteral("Faultlens"), [&](QWidget* box) {
        // Text and title are joined by a bar so that one string carries both out of the handler.
        if (auto* message = qobject_cast<QMessageBox*>(box))
            shown = message->text() + QLatin1Char('|') + message->windowTitle();
        testsupport::ModalDriver::accept(box);
    });
    QTest::mouseClick(window->grid()->view()->viewport(), Qt::LeftButton, {},
                      cellCenter(window->grid(), 0, 1));
    EXPECT_TRUE(driver.done());
    EXPECT_TRUE(shown.contains(QStringLiteral("The error object failed."))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("|Faultlens"))) << shown.toStdString();
    EXPECT_TRUE(window->isVisible());
    window->close();
}

TEST_F(ErrorListTest, ClosingNotifiesTheOwnerOnceWithThePressedButtonThenLetsItGo)
{
    struct Case
    {
        const char* name;
        std::function<void(ErrorList&)> close;
        SHORT expected;
    };
    // OKButton reports 1; CancelButton, the close box and unload() report 2. The last is the path
    // a Viewer takes in its destructor.
    const Case cases[] = {
        {"OKButton", [](ErrorList& w) { QTest::mouseClick(w.okButton(), Qt::LeftButton); }, 1},
        {"CancelButton", [](ErrorList& w) { QTest::mouseClick(w.cancelButton(), Qt::LeftButton); },
         2},
        {"close box", [](ErrorList& w) { w.close(); }, 2},
        {"closed by its viewer", [](ErrorList& w) { w.unload(); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto errors = fakes::errorsOf({{.message = QStringLiteral("a")}});
        auto owner = FakeOwner::create();
        auto window = load(errors.get());
        window->setOwner(owner.get());
        // One reference is the test's own, the second is held by the window until it has closed.
        EXPECT_EQ(refCount(owner.get()), 2u);
        showAndWait(window.get());
        c.close(*window);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(owner->buttons, std::vector<SHORT>{c.expected});
        // Back to the test's own reference: a closed window must no longer keep its owner alive.
        EXPECT_EQ(refCount(owner.get()), 1u);
        EXPECT_EQ(window->owner(), nullptr);
        // Closing again reports nothing more.
        window->close();
        EXPECT_EQ(owner->buttons.size(), 1u);
    }
}

TEST_F(ErrorListTest, EnterAndEscapePressNothing)
{
    auto errors = fakes::errorsOf({{.message = QStringLiteral("a")}});
    auto owner = FakeOwner::create();
    auto window = load(errors.get());
    window->setOwner(owner.get());
    showAndWait(window.get());
    // Window, both buttons and grid are tried, since a key could be taken by the focused control
    // or passed on to the window.
    for (QWidget* target :
         {static_cast<QWidget*>(window.get()), static_cast<QWidget*>(window->okButton()),
          static_cast<QWidget*>(window->cancelButton()),
          static_cast<QWidget*>(window->grid()->view())}) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            // The window itself takes no focus; its keys are sent to it directly.
            if (target != window.get()) {
                ASSERT_TRUE(testsupport::focusOn(target)) << target->objectName().toStdString();
            }
            QTest::keyClick(target, key);
            EXPECT_TRUE(window->isVisible()) << target->objectName().toStdString() << " " << key;
        }
    }
    // Checked before the final close(), which would itself report a button.
    EXPECT_TRUE(owner->buttons.empty());
    window->close();
}

TEST_F(ErrorListTest, LayoutIsTheFixedOne)
{
    auto errors = FakeErrors::create();
    auto window = load(errors.get());
    EXPECT_EQ(window->size(), QSize(535, 198));
    struct Control
    {
        const char* name;
        QRect geometry;
        QString text;
    };
    // The grid and CancelButton share a right edge: 8 + 521 = 448 + 81 = 529. The texts are the
    // window's own; Viewer sets its captions over those of the OK and Cancel buttons it shows.
    const Control controls[] = {
        {"grid1", QRect(8, 8, 521, 153), QString()},
        {"OKButton", QRect(352, 168, 81, 25), QStringLiteral("&Fix")},
        {"CancelButton", QRect(448, 168, 81, 25), QStringLiteral("&Close")},
        {"help", QRect(256, 168, 81, 25), QStringLiteral("&Help")},
        {"Text1", QRect(8, 168, 33, 21), QString()},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        // Looked up by name, so a renamed control fails the test too.
        auto* w = window->findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_TRUE(w);
        EXPECT_EQ(w->geometry(), c.geometry);
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            EXPECT_EQ(button->text(), c.text);
        }
    }
    EXPECT_FALSE(window->helpButton()->isEnabled());
    // Tab order: OKButton, grid1, CancelButton, help.
    QStringList chain;
    QWidget* w = window->okButton();
    // The focus chain is a ring, so the walk ends when it is back at OKButton. Widgets with other
    // names that stand in it are passed over.
    do {
        const QString name = w->objectName();
        // The grid takes the focus through its inner view, which counts as the grid.
        if (name == QLatin1String("grid1_view"))
            chain << QStringLiteral("grid1");
        else if (QStringList{"OKButton", "grid1", "CancelButton", "help"}.contains(name))
            chain << name;
        w = w->nextInFocusChain();
    } while (w != window->okButton());
    // grid1 can enter the list twice, once for itself and once for its view.
    chain.removeDuplicates();
    EXPECT_EQ(chain, (QStringList{"OKButton", "grid1", "CancelButton", "help"}));
    showAndWait(window.get());
    // Asked after showing, since children of a hidden window report as not visible anyway.
    EXPECT_FALSE(window->findChild<QWidget*>(QStringLiteral("Text1"))->isVisible());
    window->close();
}

} // namespace
