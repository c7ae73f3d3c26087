// SPDX-License-Identifier: MIT
// Help pages as the help window lays them out: pages built from the input (tables and lists
// nested thousands deep, words of megabytes, huge attributes, floods of elements, the input's
// own text) go through the page bounds and the text browser's layout exactly as a topic of a
// help file does, without a window: one browser is kept for the whole run, its page laid out at
// the window's width and drawn into an image. A page that takes more than a second is a fault.
//
// Input: a stream of steps, each one byte choosing what to add, then its sizes.
#include "fuzzinput.h"

#include "pagebounds_p.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTextDocument>

#include <time.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Beyond 2 MB a page is cut short before it is read; a little more shows that it is.
constexpr std::size_t kMaxPage = 2 * 1024 * 1024 + 256 * 1024;
constexpr qint64 kMaxMilliseconds = 1000;

QTextBrowser* g_browser = nullptr;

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
    // The help window's view: a text browser that follows no link and loads nothing.
    g_browser = new QTextBrowser;
    g_browser->setOpenLinks(false);
    g_browser->setOpenExternalLinks(false);
    g_browser->resize(640, 480);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input in(data, size);
    const std::string page = buildPage(in);

    // This thread's processor time: a machine busy with other work does not count.
    timespec started{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &started);
    // As the help file's reader hands a topic to the browser: bytes beyond what the bounds could
    // pass on are never decoded, the rest is bounded.
    const qsizetype maxBytes = 4 * htmlhelp::PageBounds{}.maxCharacters;
    const bool tooLong = qsizetype(page.size()) > maxBytes;
    const QByteArray bytes =
        QByteArray::fromRawData(page.data(), tooLong ? maxBytes : qsizetype(page.size()));
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    g_browser->setHtml(htmlhelp::boundPage(QString(decoder(bytes)), {}, tooLong).html);
    // Laying out and drawing the first screen is what showing the page costs.
    QTextDocument* document = g_browser->document();
    document->setTextWidth(g_browser->viewport()->width());
    const QSizeF laidOut = document->size();
    QImage image(g_browser->viewport()->size(), QImage::Format_RGB32);
    {
        QPainter painter(&image);
        document->drawContents(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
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
    return 0;
}
