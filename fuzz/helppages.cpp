// SPDX-License-Identifier: MIT
// Help pages rendered by the help window: pages built from the input (tables and lists nested
// thousands deep, words of megabytes, huge attributes, floods of elements, the input's own
// text) are stored in a compiled-help file and shown through HtmlHelpA on the offscreen
// platform. A page that takes more than a second to show, or a window that does not show, is
// a fault.
//
// Input: a stream of steps, each one byte choosing what to add, then its sizes.
#include "fuzzinput.h"
#include "tempdir.h"

#include "chmwriter.h"

#include <htmlhelp/htmlhelp.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Beyond 2 MB a page is cut short before it is read; a little more shows that it is.
constexpr std::size_t kMaxPage = 2 * 1024 * 1024 + 256 * 1024;
constexpr qint64 kMaxMilliseconds = 1000;

htmlhelp::HtmlHelpFunction g_htmlHelp = nullptr;
std::string g_file;

const char* const kOpenings[] = {
    "<table border=1><tr><td>", "<div>", "<ul><li>", "<b>", "<blockquote>", "<ol><li>", "<p>",
    "<table><tr><th>"};
const char* const kClosings[] = {
    "</td></tr></table>", "</div>",     "</li></ul>", "</b>",
    "</blockquote>",      "</li></ol>", "</p>",       "</th></tr></table>"};

std::string buildPage(fuzz::Input& in)
{
    std::string page = "<html><head><title>Fuzzed page</title></head><body>";
    std::vector<unsigned> open;
    while (!in.empty() && page.size() < kMaxPage) {
        switch (in.pick(8)) {
        case 0: { // nesting, up to 4,080 levels at once
            const unsigned kind = in.pick(8);
            const unsigned levels = 1 + unsigned(in.byte()) * 16;
            for (unsigned i = 0; i < levels; ++i) {
                page += kOpenings[kind];
                open.push_back(kind);
            }
            break;
        }
        case 1: // close one
            if (!open.empty()) {
                page += kClosings[open.back()];
                open.pop_back();
            }
            break;
        case 2: { // an unbroken word of up to 4 MB (cut at the page's size)
            const std::size_t length = (std::size_t(in.byte()) << 8 | in.byte()) * 64;
            page.append(std::min(length, kMaxPage - page.size()), char('a' + in.pick(26)));
            page += ' ';
            break;
        }
        case 3: { // an attribute of up to 4 MB
            const std::size_t length = (std::size_t(in.byte()) << 8 | in.byte()) * 64;
            page += in.flag() ? "<p title=\"" : "<span style=\"color:red;";
            page.append(std::min(length, kMaxPage - page.size()), 'x');
            page += "\">attribute</p>";
            break;
        }
        case 4: { // a flood of small elements
            const unsigned count = unsigned(in.byte()) * 1000;
            for (unsigned i = 0; i < count && page.size() < kMaxPage; ++i)
                page += "<i>e</i> ";
            break;
        }
        case 5: // the input's own text, markup or not
            page += in.text();
            break;
        case 6: { // ordinary words
            const unsigned count = unsigned(in.byte()) * 400;
            for (unsigned i = 0; i < count && page.size() < kMaxPage; ++i)
                page += "word ";
            break;
        }
        default: // a tag left open or an entity
            page += in.flag() ? "<table" : "&amp;&#x202E;&nbsp;";
            break;
        }
    }
    page += "<p>end</p></body></html>";
    return page;
}

QWidget* visibleHelpWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("htmlHelpWindow") && w->isVisible())
            return w;
    }
    return nullptr;
}

int g_argc = 1;
char g_name[] = "fuzz_helppages";
char* g_argv[] = {g_name, nullptr};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    new QApplication(g_argc, g_argv);
    htmlhelp::setLibraryPath(std::string(ZELVANE_FUZZ_SERVER_DIR) + "/libhtmlhelp.so");
    const htmlhelp::LoadResult help = htmlhelp::load();
    if (!help)
        fuzz::fail("the help library cannot be loaded");
    g_htmlHelp = help.function;
    g_file = fuzz::makeTempDirectory("helppages") + "/page.chm";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input in(data, size);
    const std::string page = buildPage(in);
    std::ofstream(g_file, std::ios::binary | std::ios::trunc)
        << htmlhelp::test::writeArchive({{"/start.htm", "<p>start</p>"}, {"/page.htm", page}});

    // The file is read once, by the first topic; the second is the page alone, as a user who
    // follows a link to it meets it. (Reading the file is the reader's part, bounded and fuzzed
    // on its own; under the sanitizers its copies and fork cost more than any page.)
    if (!g_htmlHelp(nullptr, g_file.c_str(), HH_DISPLAY_TOPIC,
                    reinterpret_cast<std::uintptr_t>("start.htm")))
        fuzz::fail("the help file was not read");
    QElapsedTimer timer;
    timer.start();
    const std::uintptr_t window = g_htmlHelp(nullptr, g_file.c_str(), HH_DISPLAY_TOPIC,
                                             reinterpret_cast<std::uintptr_t>("page.htm"));
    QWidget* shown = visibleHelpWindow();
    if (!window || !shown)
        fuzz::fail("the page was not shown");
    if (!QTest::qWaitForWindowExposed(shown))
        fuzz::fail("the help window never appeared");
    // Drawing the page is part of showing it.
    shown->repaint();
    if (timer.elapsed() > kMaxMilliseconds) {
        std::fprintf(stderr, "fuzz: a page of %zu bytes took %lld ms\n", page.size(),
                     static_cast<long long>(timer.elapsed()));
        fuzz::fail("a help page took more than a second to show");
    }
    g_htmlHelp(nullptr, nullptr, HH_CLOSE_ALL, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
