// SPDX-License-Identifier: MIT
// HtmlHelpA as a caller sees it: loaded at run time, showing topics of a file compiled by
// chmcmd in help windows that the tests drive by object name.
#include "chmformat_p.h"
#include "chmwriter.h"
#include "testfiles.h"

#include <htmlhelp/htmlhelp.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <random>
#include <thread>

namespace htmlhelp::test {
namespace {

// Records what would have been handed to the desktop for opening.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    // Filled in the order the calls arrive. The link test expects it to stay empty.
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url); }
};

// Qt lists every widget that is a window here, hidden ones and ones with a parent included, so a
// help window owned by a dialog is counted too.
QList<QWidget*> openHelpWindows()
{
    QList<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("htmlHelpWindow"))
            windows.append(w);
    }
    return windows;
}

// The help window behind a handle, found by comparing pointers only.
QWidget* windowOf(std::uintptr_t handle)
{
    for (QWidget* w : openHelpWindows()) {
        // The handle is compared as a number and never dereferenced, so a handle whose window is
        // already destroyed can still be asked about, as the unloading test does.
        if (reinterpret_cast<std::uintptr_t>(w) == handle)
            return w;
    }
    return nullptr;
}

// The parts of one help window, looked up once by object name. Nothing is owned, so the pointers
// are good only while the window lives. A zero or unknown handle leaves them all null, and topic()
// and text() use the browser unchecked, so complete() has to be asserted first.
struct HelpView
{
    QWidget* window = nullptr;
    QTextBrowser* browser = nullptr;
    QAbstractButton* back = nullptr;
    QAbstractButton* forward = nullptr;
    QStatusBar* status = nullptr;

    explicit HelpView(std::uintptr_t handle) : window(windowOf(handle))
    {
        if (!window)
            return;
        browser = window->findChild<QTextBrowser*>(QStringLiteral("helpBrowser"));
        back = window->findChild<QAbstractButton*>(QStringLiteral("backButton"));
        forward = window->findChild<QAbstractButton*>(QStringLiteral("forwardButton"));
        status = window->findChild<QStatusBar*>(QStringLiteral("statusLine"));
    }

    bool complete() const { return window && browser && back && forward && status; }
    // The path alone: for a source ending in /sub/second.htm#range this gives /sub/second.htm, and
    // tests that care about the fragment read it from the browser.
    QString topic() const { return browser->source().path(); }
    QString text() const { return browser->toPlainText(); }
};

// Where the middle of a piece of link text is, in the browser's viewport.
QPoint linkPoint(QTextBrowser* browser, const QString& text)
{
    // The search ignores case and takes the first match in the page, so the text asked for must
    // not occur earlier outside the link.
    const QTextCursor found = browser->document()->find(text);
    if (found.isNull())
        return {-1, -1};
    QTextCursor middle(browser->document());
    // For an 18-character text found from 40 to 58 this is position 49, well inside the link
    // whichever way it is laid out.
    middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
    browser->setTextCursor(middle);
    // Scrolling has to come before cursorRect(), whose result is in viewport coordinates and
    // changes with the scroll position.
    browser->ensureCursorVisible();
    // The cursor stands between two characters. Two pixels to the right puts the point on the
    // following character instead of on the boundary.
    return browser->cursorRect(middle).center() + QPoint(2, 0);
}

// True means that the text was found and a click was sent, not that a link was followed. Callers
// check the topic or the status line for that.
bool clickLink(QTextBrowser* browser, const QString& text)
{
    const QPoint at = linkPoint(browser, text);
    if (at.x() < 0)
        return false;
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, at);
    return true;
}

class HtmlHelpTest : public testing::Test
{
protected:
    void SetUp() override
    {
        setLibraryPath(helpLibrary);
        const LoadResult result = load();
        // The path is needed only while loading. It is cleared before the assertion, which leaves
        // SetUp on failure and would otherwise leave the setting behind for later tests.
        setLibraryPath({});
        ASSERT_TRUE(result) << result.error;
        htmlHelp = result.function;
        ASSERT_TRUE(m_temp.isValid());
    }

    void TearDown() override
    {
        // GoogleTest runs TearDown even when SetUp failed, and then there may be no function to
        // call.
        if (htmlHelp)
            htmlHelp(nullptr, nullptr, HH_CLOSE_ALL, 0);
        // No event loop is running at this point, so widgets scheduled with deleteLater() would
        // still be listed below unless their deletion is forced here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(openHelpWindows().isEmpty()) << "a help window was left open";
        // Catches other windows as well, such as a dialog that a test showed and did not delete.
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible()) << "left open: " << w->objectName().toStdString();
    }

    std::string tempPath(const char* name) const
    {
        return QDir(m_temp.path()).filePath(QLatin1String(name)).toStdString();
    }

    // The owner is passed as an untyped pointer. Null gives a window without an owner, while the
    // modal test passes its dialog.
    std::uintptr_t showContext(const std::string& file, std::uintptr_t context,
                               void* owner = nullptr)
    {
        return htmlHelp(owner, file.c_str(), HH_HELP_CONTEXT, context);
    }

    // The last argument is an integer, so the address of the topic string travels in it. A null
    // topic arrives as 0, which leaves the choice to the file name or to the default topic.
    std::uintptr_t showTopic(const std::string& file, const char* topic)
    {
        return htmlHelp(nullptr, file.c_str(), HH_DISPLAY_TOPIC,
                        reinterpret_cast<std::uintptr_t>(topic));
    }

    // Stays null when loading failed, which TearDown relies on.
    HtmlHelpFunction htmlHelp = nullptr;
    // Destroyed with the fixture, after TearDown has closed the windows, so the files in it
    // outlast the windows showing them.
    QTemporaryDir m_temp;
};

TEST_F(HtmlHelpTest, ContextNumberOpensItsTopicTitledAfterIt)
{
    struct Case
    {
        std::uint32_t context;
        const char* topic;
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {501, "/first.htm", "Choosing the days", "Trigger every few days"},
        {502, "/sub/second.htm", "Choosing the times", "between two times"},
    };
    // Nothing closes the window between the two cases, so the second one also shows that title and
    // text are replaced when another topic is opened.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.context);
        const std::uintptr_t handle = showContext(helpFile, c.context);
        ASSERT_NE(handle, 0u);
        const HelpView view(handle);
        ASSERT_TRUE(view.complete());
        EXPECT_TRUE(view.window->isVisible());
        EXPECT_EQ(view.window->windowTitle(), QLatin1String(c.title) + QLatin1String(" - Help"));
        EXPECT_EQ(view.topic(), QLatin1String(c.topic));
        EXPECT_TRUE(view.text().contains(QLatin1String(c.text)));
    }
}

// The message windows saying that a help file cannot be opened, closed as they are found.
QStringList takeCannotOpenMessages()
{
    QStringList texts;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box || !box->isVisible() || box->objectName() != QLatin1String("htmlHelpCannotOpen"))
            continue;
        texts << box->text();
        box->close();
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return texts;
}

// A new help window lies wholly on the screen of its owner, over the owner wherever that
// stands, and is no larger than that screen.
TEST_F(HtmlHelpTest, TheWindowStaysOnItsOwnersScreen)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QRect area = screen->availableGeometry();
    for (const QPoint& corner : {area.bottomRight() - QPoint(100, 60), area.topLeft(),
                                 area.topRight() - QPoint(150, -10), area.center()}) {
        SCOPED_TRACE(testing::Message() << "owner at " << corner.x() << "," << corner.y());
        QWidget owner;
        owner.setGeometry(QRect(corner, QSize(300, 200)));
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
        const HelpView view(showContext(helpFile, 501, reinterpret_cast<void*>(owner.winId())));
        ASSERT_TRUE(view.complete());
        // Near its owner, which it covers in part.
        EXPECT_TRUE(view.window->frameGeometry().intersects(owner.frameGeometry()));
        EXPECT_TRUE(area.contains(view.window->frameGeometry()))
            << view.window->frameGeometry().x() << "," << view.window->frameGeometry().y() << " "
            << view.window->frameGeometry().width() << "x" << view.window->frameGeometry().height();
        htmlHelp(nullptr, nullptr, HH_CLOSE_ALL, 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(HtmlHelpTest, UnknownContextOrUnreadableFileGivesZeroAndNoWindow)
{
    QFile textFile(m_temp.filePath(QStringLiteral("notes.chm")));
    ASSERT_TRUE(textFile.open(QIODevice::WriteOnly));
    textFile.write("not a help file\n");
    textFile.close();

    struct Case
    {
        const char* name;
        std::string file;
        std::uintptr_t context;
        bool cannotOpen; // the help system says so in a message window of its own
    };
    const Case cases[] = {
        {"context 0", helpFile, 0, false},
        {"context not mapped", helpFile, 503, false},
        {"largest context", helpFile, 0xFFFFFFFFu, false},
        {"beyond 32 bits", helpFile, (std::uintptr_t(1) << 32) | 501, false},
        {"file missing", m_temp.filePath(QStringLiteral("none.chm")).toStdString(), 501, true},
        {"a folder", m_temp.path().toStdString(), 501, true},
        {"a text file", textFile.fileName().toStdString(), 501, true},
        {"empty name", "", 501, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(showContext(c.file, c.context), 0u);
        EXPECT_TRUE(openHelpWindows().isEmpty());
        const QStringList messages = takeCannotOpenMessages();
        if (c.cannotOpen) {
            ASSERT_EQ(messages.size(), 1);
            EXPECT_EQ(messages[0],
                      QStringLiteral("Cannot open the file: %1")
                          .arg(QDir::toNativeSeparators(QString::fromStdString(c.file))));
        } else {
            EXPECT_TRUE(messages.isEmpty()) << messages.join(' ').toStdString();
        }
    }
    // Asking again for a file that cannot be opened shows the one message, not a second.
    const std::string missing = m_temp.filePath(QStringLiteral("none.chm")).toStdString();
    EXPECT_EQ(showContext(missing, 501), 0u);
    EXPECT_EQ(showContext(missing, 502), 0u);
    EXPECT_EQ(takeCannotOpenMessages().size(), 1);
    EXPECT_EQ(htmlHelp(nullptr, nullptr, HH_HELP_CONTEXT, 501), 0u);
}

TEST_F(HtmlHelpTest, DamagedCopiesGiveZero)
{
    std::vector<DamagedFile> copies = structurallyDamagedCopies(readFile(helpFile));

    // Tables that pass every check made before decompressing: the child reading the archive
    // meets garbage, or the context table points outside the name table.
    std::string garbled = readFile(helpFile);
    {
        const auto layout = parseArchiveLayout(bytes(garbled));
        ASSERT_TRUE(layout);
        for (const ArchiveEntry& e : layout->entries) {
            if (e.name != "::DataSpace/Storage/MSCompressed/Content")
                continue;
            std::mt19937 random(7);
            for (std::uint64_t i = 0; i < e.length; ++i)
                garbled[std::size_t(layout->contentOffset + e.start + i)] = char(random());
        }
    }
    copies.push_back({"compressed data garbled", garbled});
    const std::string strings = nameTable({"/build/a.htm"});
    const auto past = std::uint32_t(strings.size());
    copies.push_back(
        {"context entry past the names", writeArchive({{"/a.htm", "<title>A</title>"},
                                                       {"/#IVB", contextTable({{501, past}})},
                                                       {"/#STRINGS", strings}})});
    copies.push_back(
        {"context entry far outside", writeArchive({{"/a.htm", "<title>A</title>"},
                                                    {"/#IVB", contextTable({{501, 0x7FFFFFF0u}})},
                                                    {"/#STRINGS", strings}})});
    copies.push_back(
        {"context table without names",
         writeArchive({{"/a.htm", "<title>A</title>"}, {"/#IVB", contextTable({{501, 1}})}})});

    const std::string path = tempPath("damaged.chm");
    for (const DamagedFile& copy : copies) {
        SCOPED_TRACE(copy.name);
        writeFile(path, copy.data);
        EXPECT_EQ(showContext(path, 501), 0u);
        EXPECT_TRUE(openHelpWindows().isEmpty());
        // A copy that cannot be opened at all is said to be so; one without the topic is not.
        EXPECT_LE(takeCannotOpenMessages().size(), 1);
    }
}

TEST_F(HtmlHelpTest, StoredTopicNamesAreMatchedByTheirTailInTheArchive)
{
    // Receives the offset of each name within the table, which the context entries below need to
    // point at their names.
    std::vector<std::uint32_t> at;
    const std::string strings =
        nameTable({"C:\\Projects\\help\\html\\a.htm", "/home/build/help/html/b.htm#end"}, &at);
    const std::string path = tempPath("tails.chm");
    // The stored names are full build paths, while the archive holds only their ends. The first
    // fits /a.htm. The second fits both /html/b.htm and /b.htm, and the longer tail must win, with
    // its #end kept as the fragment.
    writeFile(path, writeArchive({{"/a.htm", "<title>Page A</title><p>A</p>"},
                                  {"/html/b.htm", "<title>Page B</title><p>B</p>"},
                                  {"/b.htm", "<title>Wrong B</title>"},
                                  {"/#IVB", contextTable({{10, at[0]}, {11, at[1]}})},
                                  {"/#STRINGS", strings}}));
    const HelpView a(showContext(path, 10));
    ASSERT_TRUE(a.complete());
    EXPECT_EQ(a.topic(), QLatin1String("/a.htm"));
    EXPECT_EQ(a.window->windowTitle(), QLatin1String("Page A - Help"));

    // The same file means the same window, so this call replaces page A. The checks on the first
    // view therefore have to come before it.
    const HelpView b(showContext(path, 11));
    ASSERT_TRUE(b.complete());
    EXPECT_EQ(b.topic(), QLatin1String("/html/b.htm"));
    EXPECT_EQ(b.browser->source().fragment(), QLatin1String("end"));
    EXPECT_EQ(b.window->windowTitle(), QLatin1String("Page B - Help"));
}

TEST_F(HtmlHelpTest, DisplayTopicShowsAPathOfTheFile)
{
    struct Case
    {
        const char* name;
        std::string file;
        const char* topic;
        const char* expectedTopic; // null: refused
        const char* fragment;
    };
    // The topic can come from the argument, from the part of the file name after the double colon,
    // or from neither, which gives the default topic. The default case follows one that showed the
    // second page, so a window left unchanged would fail it.
    const Case cases[] = {
        {"relative path", helpFile, "sub/second.htm", "/sub/second.htm", ""},
        {"absolute path with fragment", helpFile, "/sub/second.htm#range", "/sub/second.htm",
         "range"},
        {"backslashes and other case", helpFile, "SUB\\Second.htm", "/sub/second.htm", ""},
        {"topic in the file name", helpFile + "::/sub/second.htm", nullptr, "/sub/second.htm", ""},
        {"default topic", helpFile, nullptr, "/first.htm", ""},
        {"not in the file", helpFile, "third.htm", nullptr, ""},
        {"climbing out of the file", helpFile, "../../etc/passwd", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uintptr_t handle = showTopic(c.file, c.topic);
        // Only the handle is checked for a refused topic, since the window from the earlier cases
        // is still open.
        if (!c.expectedTopic) {
            EXPECT_EQ(handle, 0u);
            continue;
        }
        const HelpView view(handle);
        ASSERT_TRUE(view.complete());
        // The page may be reported in the spelling it was asked for, such as SUB/Second.htm, so
        // the comparison is made in lower case.
        EXPECT_EQ(view.topic().toLower(), QLatin1String(c.expectedTopic));
        EXPECT_EQ(view.browser->source().fragment(), QLatin1String(c.fragment));
    }
}

TEST_F(HtmlHelpTest, PagesShowPicturesAndStyleSheetsFromTheArchiveAndRunNoScript)
{
    const HelpView view(showContext(helpFile, 501));
    ASSERT_TRUE(view.complete());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.window));

    // The style sheet colours the heading.
    const QTextBlock heading = view.browser->document()->findBlock(0);
    EXPECT_EQ(heading.text(), QLatin1String("Choosing the days"));
    EXPECT_EQ(heading.charFormat().foreground().color(), QColor(0x2e, 0x7d, 0x32));

    // The picture is drawn: the marked day's red is on screen.
    const QImage shot = view.window->grab().toImage();
    const QString shotPath = QString::fromStdString(outputDir + "/help-window.png");
    EXPECT_TRUE(shot.save(shotPath)) << shotPath.toStdString();
    bool markedDayShown = false;
    // One pixel of exactly (208, 48, 48) is enough, and both loops stop at the first. Blended
    // edges of the picture do not matter as long as some of its inside keeps the pure colour.
    for (int y = 0; y < shot.height() && !markedDayShown; ++y) {
        for (int x = 0; x < shot.width() && !markedDayShown; ++x)
            markedDayShown = shot.pixelColor(x, y) == QColor(0xd0, 0x30, 0x30);
    }
    EXPECT_TRUE(markedDayShown);

    // The first text would appear if the script had run, the second if its source were shown as
    // page text.
    EXPECT_FALSE(view.text().contains(QLatin1String("written by a script")));
    EXPECT_FALSE(view.text().contains(QLatin1String("document.write")));
    EXPECT_EQ(view.window->windowTitle(), QLatin1String("Choosing the days - Help"));
}

TEST_F(HtmlHelpTest, LinksInsideTheFileAreFollowedWithBackAndForward)
{
    const HelpView view(showContext(helpFile, 501));
    ASSERT_TRUE(view.complete());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.window));
    EXPECT_FALSE(view.back->isEnabled());
    EXPECT_FALSE(view.forward->isEnabled());

    ASSERT_TRUE(clickLink(view.browser, QStringLiteral("Choosing the times")));
    EXPECT_EQ(view.topic(), QLatin1String("/sub/second.htm"));
    EXPECT_EQ(view.window->windowTitle(), QLatin1String("Choosing the times - Help"));
    EXPECT_TRUE(view.back->isEnabled());
    // Its style sheet is named relative to its own folder.
    EXPECT_EQ(view.browser->document()->findBlock(0).charFormat().foreground().color(),
              QColor(0x2e, 0x7d, 0x32));

    // A link that climbs out of the page's folder stays inside the file.
    ASSERT_TRUE(clickLink(view.browser, QStringLiteral("choosing the days")));
    EXPECT_EQ(view.topic(), QLatin1String("/first.htm"));

    // The history is now first, second, first, with the last one current. Back leads to the second
    // page and again to the first, where back has nothing left. Forward then returns to the
    // second.
    QTest::mouseClick(view.back, Qt::LeftButton);
    EXPECT_EQ(view.topic(), QLatin1String("/sub/second.htm"));
    EXPECT_TRUE(view.forward->isEnabled());
    QTest::mouseClick(view.back, Qt::LeftButton);
    EXPECT_EQ(view.topic(), QLatin1String("/first.htm"));
    EXPECT_FALSE(view.back->isEnabled());
    QTest::mouseClick(view.forward, Qt::LeftButton);
    EXPECT_EQ(view.topic(), QLatin1String("/sub/second.htm"));
    EXPECT_EQ(view.window->windowTitle(), QLatin1String("Choosing the times - Help"));

    // The next link is clicked on the first page, so the test goes back there before looking for
    // it.
    QTest::mouseClick(view.back, Qt::LeftButton);
    ASSERT_TRUE(clickLink(view.browser, QStringLiteral("The active range")));
    EXPECT_EQ(view.topic(), QLatin1String("/sub/second.htm"));
    EXPECT_EQ(view.browser->source().fragment(), QLatin1String("range"));
}

TEST_F(HtmlHelpTest, LinksLeavingTheFileAreNotFollowedAndTheUserIsTold)
{
    UrlRecorder desktop;
    // While a handler is set, QDesktopServices passes addresses of that scheme to the recorder's
    // slot, so an attempt to open one is noted and starts no program.
    for (const char* scheme : {"http", "https", "mailto", "file"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &desktop, "open");

    const HelpView view(showContext(helpFile, 501));
    ASSERT_TRUE(view.complete());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.window));

    struct Case
    {
        const char* link;
        const char* told;
    };
    const Case cases[] = {
        {"Scheduling on the web", "out of the help file and was not opened: "
                                  "http://example.com/scheduling"},
        {"Write to us", "out of the help file and was not opened: mailto:help@example.com"},
        {"A page that was never written", "not in the help file: /missing.htm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // Without this, the message of the previous case could satisfy the check below.
        view.status->clearMessage();
        ASSERT_TRUE(clickLink(view.browser, QLatin1String(c.link)));
        EXPECT_EQ(view.topic(), QLatin1String("/first.htm"));
        EXPECT_TRUE(view.status->currentMessage().contains(QLatin1String(c.told)))
            << view.status->currentMessage().toStdString();
    }
    EXPECT_TRUE(desktop.opened.isEmpty());
    // The handlers apply to the whole process and would otherwise affect later tests.
    for (const char* scheme : {"http", "https", "mailto", "file"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
}

TEST_F(HtmlHelpTest, OneWindowPerFileIsReusedByLaterCalls)
{
    const std::uintptr_t first = showContext(helpFile, 501);
    const std::uintptr_t second = showContext(helpFile, 502);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(second, first);
    EXPECT_EQ(openHelpWindows().size(), 1);
    EXPECT_EQ(HelpView(second).window->windowTitle(), QLatin1String("Choosing the times - Help"));

    const std::string other = tempPath("other.chm");
    // This archive has no context table, so its page is opened by name.
    writeFile(other, writeArchive({{"/index.htm", "<title>Other</title><p>Other file</p>"}}));
    const std::uintptr_t third = showTopic(other, "index.htm");
    ASSERT_NE(third, 0u);
    EXPECT_NE(third, first);
    EXPECT_EQ(openHelpWindows().size(), 2);

    htmlHelp(nullptr, nullptr, HH_CLOSE_ALL, 0);
    // Checked with no event handling in between, so the windows must already be gone when the call
    // returns.
    EXPECT_TRUE(openHelpWindows().isEmpty());
}

TEST_F(HtmlHelpTest, ModalCallerDoesNotBlockTheHelpWindowItOwns)
{
    // On the heap because the test deletes it itself to see what happens to the window it owns.
    auto* owner = new QDialog;
    owner->setObjectName(QStringLiteral("ownerDialog"));
    owner->setWindowModality(Qt::ApplicationModal);
    owner->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(owner));

    const HelpView view(showContext(helpFile, 501, owner));
    ASSERT_TRUE(view.complete());
    // Qt exempts a modal window's own children from its blocking, so this parent is what keeps the
    // help window usable.
    EXPECT_EQ(view.window->parentWidget(), owner);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.window));

    // Through the window system, where a modal window would swallow the click.
    const QPoint inViewport = linkPoint(view.browser, QStringLiteral("Choosing the times"));
    // The click goes to the native window, whose coordinates start at the window's corner and not
    // at the viewport's.
    const QPoint inWindow = view.browser->viewport()->mapTo(view.window, inViewport);
    QTest::mouseClick(view.window->windowHandle(), Qt::LeftButton, {}, inWindow);
    QTRY_COMPARE_WITH_TIMEOUT(view.topic(), QStringLiteral("/sub/second.htm"), 5000);

    // The help window goes with its owner.
    delete owner;
    EXPECT_TRUE(openHelpWindows().isEmpty());
}

TEST_F(HtmlHelpTest, CallsOffTheApplicationThreadGiveZero)
{
    // Starts at 1 so that the zero expected below must come from the call.
    std::uintptr_t result = 1;
    std::thread caller([&] { result = showContext(helpFile, 501); });
    // The application thread waits here without handling events, so the library has to refuse at
    // once: handing the call over to this thread and waiting for it would hang.
    caller.join();
    EXPECT_EQ(result, 0u);
    EXPECT_TRUE(openHelpWindows().isEmpty());
}

TEST_F(HtmlHelpTest, UnloadingTheLibraryClosesItsWindows)
{
    // A copy of our own, so that no other reference keeps it loaded.
    const std::string copy = tempPath("libhtmlhelp-copy.so");
    ASSERT_TRUE(QFile::copy(QString::fromStdString(helpLibrary), QString::fromStdString(copy)));
    void* library = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto* copiedHtmlHelp = reinterpret_cast<HtmlHelpFunction>(dlsym(library, "HtmlHelpA"));
    ASSERT_NE(copiedHtmlHelp, nullptr);

    const std::uintptr_t handle = copiedHtmlHelp(nullptr, helpFile.c_str(), HH_HELP_CONTEXT, 502);
    ASSERT_NE(handle, 0u);
    EXPECT_NE(windowOf(handle), nullptr);

    // No close command goes to the copy first, so unloading alone has to remove the window.
    // TearDown would not help, as its call reaches the library loaded by the fixture. A result of
    // 0 says only that the reference was given up.
    EXPECT_EQ(dlclose(library), 0);
    // RTLD_NOLOAD loads nothing and returns a handle only if the library is still in memory.
    EXPECT_EQ(dlopen(copy.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << "still loaded";
    EXPECT_EQ(windowOf(handle), nullptr);
}

} // namespace
} // namespace htmlhelp::test

#include "helpwindow_test.moc"
