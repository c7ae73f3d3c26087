// SPDX-License-Identifier: MIT
// Help pages from files a host names are outside input: what a page may cost is bounded before
// it reaches the text browser, ordinary pages pass unchanged, and the help window has a title
// and keys of its own.
#include "chmwriter.h"
#include "pagebounds_p.h"
#include "testfiles.h"

#include <htmlhelp/htmlhelp.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <utility>

namespace htmlhelp::test {
namespace {

QString repeated(const char* piece, int times)
{
    return QString::fromLatin1(piece).repeated(times);
}

// Each level opens three elements, so 5 levels are 15 deep.
QString nestedTables(int depth)
{
    return repeated("<table border=1><tr><td>", depth) + QStringLiteral("innermost") +
           repeated("</td></tr></table>", depth);
}

QWidget* helpWindow()
{
    // Windows that are closed but not yet deleted are still listed here, hence the check for
    // visibility.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("htmlHelpWindow") && w->isVisible())
            return w;
    }
    return nullptr;
}

// Loads the help library anew for each test and, afterwards, closes its windows and checks that
// none is left visible.
class HelpPagesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        setLibraryPath(helpLibrary);
        const LoadResult result = load();
        // Reset before the result is checked, so that a failed load does not leave the path set
        // for later tests.
        setLibraryPath({});
        ASSERT_TRUE(result) << result.error;
        htmlHelp = result.function;
        ASSERT_TRUE(m_temp.isValid());
    }

    void TearDown() override
    {
        // TearDown also runs when SetUp failed, and then the function may be null.
        if (htmlHelp)
            htmlHelp(nullptr, nullptr, HH_CLOSE_ALL, 0);
        // Deferred deletions wait for an event loop, which does not run here, so they are carried
        // out by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible()) << "left open: " << w->objectName().toStdString();
    }

    // Shows a one-page help file holding `page` and answers the browser showing it.
    QTextBrowser* show(const QString& page)
    {
        const std::string path =
            QDir(m_temp.path()).filePath(QStringLiteral("page.chm")).toStdString();
        const QByteArray bytes = page.toUtf8();
        // Each call writes over the same page.chm; the tests close the window before they show the
        // next page.
        writeFile(path, writeArchive({{"/page.htm", std::string(bytes.constData(),
                                                                std::size_t(bytes.size()))}}));
        // The topic travels as a number because the last parameter is an integer; a string literal
        // stays valid for the whole run.
        const std::uintptr_t handle = htmlHelp(nullptr, path.c_str(), HH_DISPLAY_TOPIC,
                                               reinterpret_cast<std::uintptr_t>("page.htm"));
        if (!handle)
            return nullptr;
        QWidget* window = helpWindow();
        if (!window || !QTest::qWaitForWindowExposed(window))
            return nullptr;
        return window->findChild<QTextBrowser*>(QStringLiteral("helpBrowser"));
    }

    HtmlHelpFunction htmlHelp = nullptr;
    QTemporaryDir m_temp;
};

TEST_F(HelpPagesTest, HostilePagesAreShownWithANoticeInPlaceOfWhatWasCut)
{
    struct Case
    {
        const char* name;
        QString page;
        const char* kept; // text of the page that must still be shown
    };
    // The cases aim at different bounds. Under the default ones the nested tables stop at the
    // seventh table, and the lists at 48 open elements, which is 24 lists with their items. Each
    // `<b>b</b> ` costs 20 + 2, so the 200,000 elements meet the cost bound after some 5,450, well
    // before the element count of 20,000. The 1 MB word loses only its own tail, so the text
    // behind it must still show.
    const Case cases[] = {
        {"3,000 nested tables", "<p>Before</p>" + nestedTables(3000), "Before"},
        {"tables nested 20 deep", "<p>Before</p>" + nestedTables(20), "Before"},
        {"tables nested 40 deep", "<p>Before</p>" + nestedTables(40), "Before"},
        {"3,000 nested lists", "<p>Before</p>" + repeated("<ul><li>", 3000), "Before"},
        {"a 2 MB word", "<p>Before " + QString(2 * 1024 * 1024, u'w') + " after</p>", "Before"},
        {"a 1 MB word", "<p>Before " + QString(1024 * 1024, u'w') + " after</p>", "after"},
        {"a huge attribute", "<p title=\"" + QString(1024 * 1024, u'a') + "\">Before</p><p>x</p>",
         "x"},
        {"200,000 elements", "<p>Before</p>" + repeated("<b>b</b> ", 200000), "Before"},
        {"8 MB of words", "<p>Before</p>" + repeated("word ", 8 * 1024 * 1024 / 5), "Before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTextBrowser* browser = show(c.page);
        ASSERT_NE(browser, nullptr);
        const QString text = browser->toPlainText();
        EXPECT_TRUE(text.contains(QLatin1String(c.kept)));
        // These words occur in every notice, so the check does not depend on which bound was met.
        EXPECT_TRUE(text.contains(QLatin1String("left out"))) << "no notice";
        // Closed within the loop, so that helpWindow() finds the next page's window and not this
        // one.
        htmlHelp(nullptr, nullptr, HH_CLOSE_ALL, 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(HelpPagesTest, OrdinaryPagesPassUnchanged)
{
    QStringList pages;
    for (const char* dir : {HTMLHELP_TEST_PAGE_DIRS}) {
        QDirIterator it(QString::fromLatin1(dir), {QStringLiteral("*.htm")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            pages << it.next();
    }
    // Guards against a wrong folder, with which the loop below would pass without testing any real
    // page.
    ASSERT_GE(pages.size(), 10) << "the help pages were not found";
    // Pages within the bounds, built as an author might: tables in tables, long lines.
    QStringList written = {
        nestedTables(5),
        "<p>" + repeated("A sentence of ordinary words. ", 3000) + "</p>",
        "<ul><li>one<li>two<ul><li>three</ul></ul><p>open paragraph<p>another",
        "<p>http://example.com/" + QString(400, u'x') + "</p>",
    };
    for (const QString& path : pages) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        // Peeking leaves the file at its start, so readAll() below still gets everything. Without
        // a usable encoding in the head, the page is read as UTF-8.
        QStringDecoder decoder = QStringDecoder::decoderForHtml(file.peek(4096));
        written << (decoder.isValid() ? QString(decoder(file.readAll()))
                                      : QString::fromUtf8(file.readAll()));
    }
    for (const QString& page : written) {
        SCOPED_TRACE(page.left(80).toStdString());
        const BoundedPage bounded = boundPage(page);
        EXPECT_FALSE(bounded.cut);
        // A page that is not cut comes back character for character, not as a rebuilt copy.
        EXPECT_EQ(bounded.html, page);
    }
}

TEST_F(HelpPagesTest, WhatIsCutIsCutOnlyWhereTheBoundIs)
{
    PageBounds small;
    small.maxTableDepth = 2;
    small.maxRun = 10;
    // The third table goes with its contents; what follows it stays.
    const BoundedPage tables = boundPage(nestedTables(3) + "<p>after</p>", small);
    EXPECT_TRUE(tables.cut);
    EXPECT_EQ(tables.html.count(QLatin1String("<table")), 2);
    EXPECT_FALSE(tables.html.contains(QLatin1String("innermost")));
    EXPECT_TRUE(tables.html.contains(QLatin1String("<p>after</p>")));

    // The space after "short" starts a new run. Of the 16 letters that follow, 10 are kept and 6
    // are counted in the notice.
    const BoundedPage word = boundPage("<p>short abcdefghijklmnop end</p>", small);
    EXPECT_TRUE(word.cut);
    EXPECT_TRUE(word.html.contains(QLatin1String("short abcdefghij")));
    EXPECT_FALSE(word.html.contains(QLatin1String("klmnop")));
    EXPECT_TRUE(word.html.contains(QLatin1String("6 more characters left out")));
    EXPECT_TRUE(word.html.contains(QLatin1String(" end</p>")));
}

TEST_F(HelpPagesTest, APageIsReadInTheEncodingItDeclaresAndBounded)
{
    const std::pair<const char*, QByteArray> pages[] = {
        {"Latin-1 declared", "<meta charset=\"iso-8859-1\"><p>caf\xe9</p>"},
        {"UTF-8 declared", "<meta charset=\"utf-8\"><p>caf\xc3\xa9</p>"},
        {"nothing declared", "<p>caf\xc3\xa9</p>"},
    };
    for (const auto& [name, bytes] : pages) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(readPage(bytes).contains(QStringLiteral(u"caf\u00e9")));
    }
    // 12 MB of words: what is passed on stays within the bounds and says that the rest was left
    // out.
    const QByteArray huge = "<p>Before</p>" + QByteArray("word ").repeated(12 * 1024 * 1024 / 5);
    const QString read = readPage(huge);
    EXPECT_TRUE(read.startsWith(QLatin1String("<p>Before</p>")));
    EXPECT_TRUE(read.contains(QLatin1String("left out")));
    EXPECT_LT(read.size(), PageBounds{}.maxCharacters + 1024);
}

TEST_F(HelpPagesTest, ATagEndsAtTheFirstBracketOutsideItsQuotedValues)
{
    PageBounds small;
    small.maxTag = 24;
    small.maxRun = 10;
    struct Case
    {
        const char* page;
        const char* kept;
        const char* gone;
    };
    const Case cases[] = {
        // Tags longer than the bound only when read to their real end.
        {"<p title=\"a>bbbbbbbbbbbbbbbbbbbb\">kept</p>", "kept", "bbbb"},
        {"<p title='x\">yyyyyyyyyyyyyyyyyy'>kept</p>", "kept", "yyyy"},
        {"<p a=\"1\" b='2' c=\"3>\" d=\"4\" e='5'>kept</p>", "kept", "e='5'"},
        // A value never closed swallows the rest of the page.
        {"<p>abcdefghijklmnop</p><p title=\"open>swallowed</p>", "abcdefghij", "swallowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const BoundedPage bounded = boundPage(QString::fromUtf8(c.page), small);
        EXPECT_TRUE(bounded.cut);
        EXPECT_TRUE(bounded.html.contains(QLatin1String(c.kept))) << bounded.html.toStdString();
        EXPECT_FALSE(bounded.html.contains(QLatin1String(c.gone))) << bounded.html.toStdString();
    }
}

TEST_F(HelpPagesTest, TheWindowIsTitledAfterItsTopicAndClosesWithEscapeOrCtrlW)
{
    struct Case
    {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {{"Escape", Qt::Key_Escape, Qt::NoModifier},
                          {"Ctrl+W", Qt::Key_W, Qt::ControlModifier}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTextBrowser* browser = show(QStringLiteral("<title>Select Days</title><p>The days</p>"));
        ASSERT_NE(browser, nullptr);
        QWidget* window = browser->window();
        // The first part comes from the page's title element, not from the file name.
        EXPECT_EQ(window->windowTitle(), "Select Days - Help");
        // The topic view has the focus: the keys reach the window through it.
        QTest::keyClick(browser, c.key, c.modifiers);
        // Hidden is enough here: the window itself goes with the deferred deletions below.
        EXPECT_FALSE(helpWindow()) << "still open";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
} // namespace htmlhelp::test
