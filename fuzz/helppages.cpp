// SPDX-License-Identifier: MIT
// Help pages as the help window shows them: pages built from the input (tables and lists nested
// thousands deep, words of megabytes, huge attributes, floods of elements, the input's own text)
// are read as a topic of a help file is, bounded, and laid out at the window's width in the help
// window's text browser, then drawn into an image, all without a window. A page that takes more
// than a second is a fault.
//
// Everything that does not depend on the page is made once: the application, the browser, its
// fonts and the image. Each input leaves the browser empty with no event pending, as it found it.
//
// Input: a stream of steps, each one byte choosing what to add, then its sizes; the byte before
// a size halves it up to as many times as it has bits, so that pages of a few bytes come as
// often as pages of megabytes.
#include "fuzzinput.h"

#include "helpbrowser_p.h"
#include "pagebounds_p.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <time.h>

#include <string>
#include <vector>

namespace {

// Beyond 2 MB a page is cut short before it is read; a little more shows that it is.
constexpr std::size_t kMaxPage = 2 * 1024 * 1024 + 256 * 1024;
constexpr qint64 kMaxMilliseconds = 1000;

htmlhelp::HelpBrowser* g_browser = nullptr;
QImage* g_image = nullptr;
std::string* g_page = nullptr;

const char* const kOpenings[] = {
    "<table border=1><tr><td>", "<div>", "<ul><li>", "<b>", "<blockquote>", "<ol><li>", "<p>",
    "<table><tr><th>"};
const char* const kClosings[] = {
    "</td></tr></table>", "</div>",     "</li></ul>", "</b>",
    "</blockquote>",      "</li></ol>", "</p>",       "</th></tr></table>"};

void buildPage(fuzz::Input& in, std::string& page)
{
    page = "<html><head><title>Fuzzed page</title></head><body>";
    std::vector<unsigned> open;
    while (!in.empty() && page.size() < kMaxPage) {
        switch (in.pick(8)) {
        case 0: { // nesting, up to 4,080 levels at once
            const unsigned kind = in.pick(8);
            const unsigned halvings = in.pick(13);
            const unsigned levels = 1 + ((unsigned(in.byte()) * 16) >> halvings);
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
            const unsigned halvings = in.pick(23);
            const std::size_t length = ((std::size_t(in.byte()) << 8 | in.byte()) * 64) >> halvings;
            page.append(std::min(length, kMaxPage - page.size()), char('a' + in.pick(26)));
            page += ' ';
            break;
        }
        case 3: { // an attribute of up to 4 MB
            const unsigned halvings = in.pick(23);
            const std::size_t length = ((std::size_t(in.byte()) << 8 | in.byte()) * 64) >> halvings;
            page += in.flag() ? "<p title=\"" : "<span style=\"color:red;";
            page.append(std::min(length, kMaxPage - page.size()), 'x');
            page += "\">attribute</p>";
            break;
        }
        case 4: { // a flood of small elements
            const unsigned halvings = in.pick(19);
            const unsigned count = (unsigned(in.byte()) * 1000) >> halvings;
            for (unsigned i = 0; i < count && page.size() < kMaxPage; ++i)
                page += "<i>e</i> ";
            break;
        }
        case 5: // the input's own text, markup or not
            page += in.text();
            break;
        case 6: { // ordinary words
            const unsigned halvings = in.pick(18);
            const unsigned count = (unsigned(in.byte()) * 400) >> halvings;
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
}

int g_argc = 1;
char g_name[] = "fuzz_helppages";
char* g_argv[] = {g_name, nullptr};

} // namespace

// Pages of megabytes go through several copies per input: with ASan's default quarantine every
// copy lands on fresh pages, and page faults take most of the run. A small quarantine keeps the
// memory warm; the other checks stay as they are.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=8";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    new QApplication(g_argc, g_argv);
    // The help window's view, at the window's size; with no help file it loads nothing.
    g_browser = new htmlhelp::HelpBrowser;
    g_browser->resize(640, 480);
    // Its window made, never shown: the text's layout asks the browser for its screen's
    // resolution for every line it shapes, which a widget with no window answers by searching
    // the screens anew, and the help window, shown, never does.
    g_browser->winId();
    g_image = new QImage(g_browser->viewport()->size(), QImage::Format_RGB32);
    g_page = new std::string;
    g_page->reserve(kMaxPage + 1024);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input in(data, size);
    std::string& page = *g_page;
    buildPage(in, page);

    // This thread's processor time: a machine busy with other work does not count.
    timespec started{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &started);
    // As the help file's reader hands a topic to the browser.
    g_browser->setHtml(htmlhelp::readPage(QByteArrayView(page.data(), qsizetype(page.size()))));
    // Laying out and drawing the first screen is what showing the page costs.
    QTextDocument* document = g_browser->document();
    document->setTextWidth(g_browser->viewport()->width());
    const QSizeF laidOut = document->size();
    {
        QPainter painter(g_image);
        document->drawContents(&painter, QRectF(QPointF(0, 0), QSizeF(g_image->size())));
    }
    if (laidOut.height() <= 0)
        fuzz::fail("the page was not laid out");
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    const qint64 elapsed =
        (now.tv_sec - started.tv_sec) * 1000 + (now.tv_nsec - started.tv_nsec) / 1000000;
    if (elapsed > kMaxMilliseconds) {
        std::fprintf(stderr, "fuzz: a page of %zu bytes took %lld ms\n", page.size(),
                     static_cast<long long>(elapsed));
        fuzz::fail("a help page took more than a second to show");
    }
    // The next input finds the browser as this one did. A page kept until then, or events left
    // to pile up with no loop to take them, would end most inputs with more memory taken than
    // given back, and libFuzzer runs each such input a second time to look for a leak.
    g_browser->clear();
    QCoreApplication::sendPostedEvents();
    return 0;
}
