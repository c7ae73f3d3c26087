// SPDX-License-Identifier: MIT
// Loading the error list: the viewer's ShowErrors, shown modelessly, until the window is shown
// with every row fitted to its wrapped message, against a QTableWidget filled with the same texts
// and pictures, sized with resizeRowsToContents() and shown, on three corpora (repeating
// vocabulary, never-repeating words, realistic messages). Every round runs in a fresh child
// process: it starts from cold caches of ours, and nothing measured first warms what is measured
// later. What both sides share (Qt's fonts, style and the pictures) is loaded before the clock
// starts.
//
// A second, stronger baseline: a QTableView over a QAbstractTableModel whose delegate measures
// each message with QFontMetrics::boundingRect and word wrap, rows sized by
// resizeRowsToContents().
//
// Prints `ratio load_10k[_unique|_realistic]` (ours / the QTableWidget at 10,000 errors),
// `ratio load_10k_vs_view[_unique|_realistic]` (ours / the QTableView),
// `ratio load_growth[_unique]` (time per error at 100,000 over time per error at 10,000) and
// `figure bytes_per_error[_unique|_realistic]` (the heap the shown window holds beyond an empty
// list's, per error, less the message text's own UTF-16 bytes).
#include "corpus.h"
#include "report.h"

#include <testsupport/scratchregistry.h>

#include <faultkit/faultkit.h>
#include <faultlens/faultlens.h>

#include <com/bstr.h>
#include <com/object.h>

#include <ui/grid.h>
#include <ui/textmeasure.h>
#include <ui/twips.h>

#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QProcess>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

// One error as the list reads it: message and severity; the rest answers empty or 0.
class BenchError final : public com::Object<BenchError, ErrorItem>
{
public:
    BenchError(QString message, LONG severity) : m_message(std::move(message)), m_severity(severity)
    {
    }

    HRESULT GetTypeInfoCount(UINT* n) override { return n ? (*n = 0, S_OK) : E_POINTER; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
    HRESULT get_AdditionalCode(LONG* v) override { return number(v, 0); }
    HRESULT put_AdditionalCode(LONG) override { return E_NOTIMPL; }
    HRESULT get_Message(BSTR* v) override
    {
        if (!v)
            return E_POINTER;
        *v = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(m_message.utf16()),
                               static_cast<UINT>(m_message.size()));
        return S_OK;
    }
    HRESULT put_Message(BSTR) override { return E_NOTIMPL; }
    HRESULT get_HelpContext(LONG* v) override { return number(v, 0); }
    HRESULT put_HelpContext(LONG) override { return E_NOTIMPL; }
    HRESULT get_HelpFile(BSTR* v) override { return empty(v); }
    HRESULT put_HelpFile(BSTR) override { return E_NOTIMPL; }
    HRESULT get_Severity(LONG* v) override { return number(v, m_severity); }
    HRESULT put_Severity(LONG) override { return E_NOTIMPL; }
    HRESULT get_ErrorCode(LONG* v) override { return number(v, 0); }
    HRESULT put_ErrorCode(LONG) override { return E_NOTIMPL; }
    HRESULT get_Source(BSTR* v) override { return empty(v); }
    HRESULT put_Source(BSTR) override { return E_NOTIMPL; }
    HRESULT get_Tag(BSTR* v) override { return empty(v); }
    HRESULT put_Tag(BSTR) override { return E_NOTIMPL; }
    HRESULT get_AppliesTo(BSTR* v) override { return empty(v); }
    HRESULT put_AppliesTo(BSTR) override { return E_NOTIMPL; }
    HRESULT Clone(ErrorItem**) override { return E_NOTIMPL; }
    HRESULT get_AdditionalInformation(BSTR* v) override { return empty(v); }
    HRESULT put_AdditionalInformation(BSTR) override { return E_NOTIMPL; }
    HRESULT get_SeverityText(BSTR* v) override { return empty(v); }
    HRESULT get_AppliesToDetail(BSTR* v) override { return empty(v); }
    HRESULT put_AppliesToDetail(BSTR) override { return E_NOTIMPL; }

    const QString& message() const { return m_message; }
    LONG severity() const { return m_severity; }

private:
    static HRESULT number(LONG* v, LONG value) { return v ? (*v = value, S_OK) : E_POINTER; }
    static HRESULT empty(BSTR* v) { return v ? (*v = nullptr, S_OK) : E_POINTER; }

    QString m_message;
    LONG m_severity;
};

class BenchErrors final : public com::Object<BenchErrors, ErrorItems>
{
public:
    HRESULT GetTypeInfoCount(UINT* n) override { return n ? (*n = 0, S_OK) : E_POINTER; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
    HRESULT Clear() override
    {
        m_items.clear();
        return S_OK;
    }
    HRESULT get_Item(LONG index, ErrorItem** item) override
    {
        if (!item)
            return E_POINTER;
        *item = nullptr;
        if (index < 1 || index > static_cast<LONG>(m_items.size()))
            return DISP_E_BADINDEX;
        return com::giveOut<ErrorItem>(m_items[static_cast<std::size_t>(index - 1)].get(), item);
    }
    HRESULT get_Count(LONG* count) override
    {
        return count ? (*count = static_cast<LONG>(m_items.size()), S_OK) : E_POINTER;
    }
    HRESULT Add(ErrorItem*) override { return E_NOTIMPL; }

    void append(com::Ptr<BenchError> e) { m_items.push_back(std::move(e)); }
    const BenchError& at(std::size_t i) const { return *m_items[i]; }
    std::size_t size() const { return m_items.size(); }

private:
    std::vector<com::Ptr<BenchError>> m_items;
};

com::Ptr<BenchErrors> makeErrors(bench::Corpus corpus, int count)
{
    static const LONG severities[] = {0, 1, 2, 4, 8, 16};
    auto errors = BenchErrors::create();
    const std::vector<QString> messages = bench::makeMessages(corpus, count, 20240611);
    for (int i = 0; i < count; ++i)
        errors->append(
            BenchError::create(messages[std::size_t(i)], severities[(i * 7 + i / 3) % 6]));
    return errors;
}

using Clock = std::chrono::steady_clock;

const LONG kSeverities[] = {0, 1, 2, 4, 8, 16};

// A viewer made through the registry, showing its lists modelessly so that ShowErrors returns
// with the window loaded and shown.
com::Ptr<_Viewer> makeViewer()
{
    com::Ptr<_Viewer> viewer;
    if (FAILED(com::createInstance(CLSID_Viewer, viewer)) || !viewer ||
        FAILED(viewer->put_WindowMode(faultlens::kModeless))) {
        std::fprintf(stderr, "bench_error_list: cannot create the viewer\n");
        std::exit(1);
    }
    return viewer;
}

// The grid of the error list window that is shown; exits when there is none.
ui::Grid* shownGrid()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            if (auto* grid = w->findChild<ui::Grid*>())
                return grid;
    std::fprintf(stderr, "bench_error_list: no error list window is shown\n");
    std::exit(1);
}

void show(_Viewer* viewer, BenchErrors* errors)
{
    ErrorItems* raw = errors;
    LONG result = 0;
    if (FAILED(viewer->ShowErrors(&raw, &result))) {
        std::fprintf(stderr, "bench_error_list: ShowErrors failed\n");
        std::exit(1);
    }
}

void closeShownWindows()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->close();
    QCoreApplication::processEvents();
}

// What the baseline copies from the error list window: its size, the grid's place, font,
// column widths and the picture of every severity, and the buttons.
struct GridLook
{
    QSize windowSize;
    QRect geometry;
    QFont font;
    int pictureWidth = 0;
    int messageWidth = 0;
    std::map<LONG, QPixmap> pictures;
    std::vector<std::pair<QString, QRect>> buttons;
};

// Seconds until ShowErrors has shown `errors` in a new error list window (every row fitted).
double loadOurs(BenchErrors* errors)
{
    const com::Ptr<_Viewer> viewer = makeViewer();
    const auto start = Clock::now();
    show(viewer.get(), errors);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ui::Grid* grid = shownGrid();
    benchmark::DoNotOptimize(grid->rowHeight(grid->rows() - 1));
    closeShownWindows();
    return seconds;
}

// The end of a baseline's window: rows fitted, the buttons, shown; seconds since `start`.
double showBaseline(QDialog* window, QTableView* table, const GridLook& look,
                    Clock::time_point start)
{
    table->resizeRowsToContents();
    for (const auto& [text, geometry] : look.buttons)
        (new QPushButton(text, window))->setGeometry(geometry);
    window->resize(look.windowSize);
    window->show();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    benchmark::DoNotOptimize(table->rowHeight(table->model()->rowCount() - 1));
    delete window;
    return seconds;
}

// Seconds to build and show the error list window a Qt developer would write with the same
// widgets: a dialog with a QTableWidget like the error list's grid (same size, font, column
// widths, pictures and texts), its rows sized by resizeRowsToContents(), and the three buttons.
double loadBaseline(BenchErrors* errors, const GridLook& look)
{
    const int count = static_cast<int>(errors->size());
    const auto start = Clock::now();
    auto* window = new QDialog;
    auto* table = new QTableWidget(count, 2, window);
    table->setGeometry(look.geometry);
    table->setFont(look.font);
    table->setWordWrap(true);
    table->setColumnWidth(0, look.pictureWidth);
    table->setColumnWidth(1, look.messageWidth);
    for (int i = 0; i < count; ++i) {
        const BenchError& e = errors->at(static_cast<std::size_t>(i));
        auto* picture = new QTableWidgetItem;
        const auto found = look.pictures.find(e.severity());
        if (found != look.pictures.end())
            picture->setData(Qt::DecorationRole, found->second);
        table->setItem(i, 0, picture);
        table->setItem(i, 1, new QTableWidgetItem(e.message()));
    }
    return showBaseline(window, table, look, start);
}

// The model and delegate of the QTableView baseline: the pictures and messages as they are,
// each message's height measured with QFontMetrics at the column's width, word-wrapped.
class ErrorModel final : public QAbstractTableModel
{
public:
    ErrorModel(BenchErrors* errors, const GridLook& look) : m_errors(errors), m_look(look) {}
    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_errors->size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const BenchError& e = m_errors->at(static_cast<std::size_t>(index.row()));
        if (index.column() == 0 && role == Qt::DecorationRole) {
            const auto found = m_look.pictures.find(e.severity());
            return found == m_look.pictures.end() ? QVariant() : QVariant(found->second);
        }
        if (index.column() == 1 && role == Qt::DisplayRole)
            return e.message();
        return {};
    }

private:
    BenchErrors* m_errors;
    const GridLook& m_look;
};

class WrappingDelegate final : public QStyledItemDelegate
{
public:
    WrappingDelegate(int messageWidth, QObject* parent)
        : QStyledItemDelegate(parent), m_width(messageWidth)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.column() != 1)
            return QStyledItemDelegate::sizeHint(option, index);
        const QRect bounds = option.fontMetrics.boundingRect(
            QRect(0, 0, m_width, std::numeric_limits<int>::max() / 2), Qt::TextWordWrap,
            index.data(Qt::DisplayRole).toString());
        return {m_width, bounds.height()};
    }

private:
    int m_width;
};

// Seconds to build and show the same window with the QTableView baseline.
double loadView(BenchErrors* errors, const GridLook& look)
{
    const auto start = Clock::now();
    auto* window = new QDialog;
    auto* model = new ErrorModel(errors, look);
    auto* table = new QTableView(window);
    model->setParent(table);
    table->setGeometry(look.geometry);
    table->setFont(look.font);
    table->setWordWrap(true);
    table->setItemDelegate(new WrappingDelegate(look.messageWidth, table));
    table->setModel(model);
    table->setColumnWidth(0, look.pictureWidth);
    table->setColumnWidth(1, look.messageWidth);
    return showBaseline(window, table, look, start);
}

// What every window needs once and both sides share: fonts, style, pictures, shown once in a
// list of one error of each severity; what the baseline copies is read there. Nothing of ours
// that caches measurements is kept.
GridLook warmSharedParts()
{
    GridLook look;
    auto errors = BenchErrors::create();
    for (LONG s : kSeverities)
        errors->append(BenchError::create(QStringLiteral("Warm-up"), s));
    const com::Ptr<_Viewer> viewer = makeViewer();
    show(viewer.get(), errors.get());
    ui::Grid* grid = shownGrid();
    look.windowSize = grid->window()->size();
    look.geometry = grid->geometry();
    for (QPushButton* b : grid->window()->findChildren<QPushButton*>())
        look.buttons.emplace_back(b->text(), b->geometry());
    look.font = grid->font();
    look.pictureWidth = ui::twipsToPixels(grid->colWidth(0));
    look.messageWidth = ui::twipsToPixels(grid->colWidth(1));
    for (int row = 0; row < grid->rows(); ++row)
        look.pictures[kSeverities[row]] = grid->cellPictureAt(row, 0);
    benchmark::DoNotOptimize(QFontMetrics(look.font).height());
    closeShownWindows();
    ui::TextMeasure::releaseShared();
    return look;
}

// The heap in use (mallinfo2), not resident pages: freed pages of the corpus's generation
// would be reused and hide what the loading keeps.
double heapInUse()
{
    const struct mallinfo2 now = mallinfo2();
    return double(now.uordblks + now.hblkhd);
}

// The heap an error list window holds while shown on `errors`.
double heapOfShownList(BenchErrors* errors)
{
    const com::Ptr<_Viewer> viewer = makeViewer();
    const double before = heapInUse();
    show(viewer.get(), errors);
    QCoreApplication::processEvents();
    const double grown = heapInUse() - before;
    closeShownWindows();
    return grown;
}

// The child: one cold round. Prints "seconds S" or "bytes B".
int runRound(int argc, char** argv, bench::Corpus corpus, const std::string& what)
{
    QApplication app(argc, argv);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const int count = what == "ours100k" ? 100000 : 10000;
    const com::Ptr<BenchErrors> errors = makeErrors(corpus, count);
    const GridLook look = warmSharedParts();
    if (what == "memory") {
        double textBytes = 0;
        for (std::size_t i = 0; i < errors->size(); ++i)
            textBytes += 2.0 * double(errors->at(i).message().size());
        // An empty list's window (its widgets, its backing store) is not the errors' cost.
        const double emptyWindow = heapOfShownList(BenchErrors::create().get());
        const double grown = heapOfShownList(errors.get());
        std::printf("bytes %.1f\n", (grown - emptyWindow - textBytes) / count);
        return 0;
    }
    const double seconds = what == "baseline10k" ? loadBaseline(errors.get(), look)
                           : what == "view10k"   ? loadView(errors.get(), look)
                                                 : loadOurs(errors.get());
    std::printf("seconds %.9f\n", seconds);
    return 0;
}

QByteArray child(bench::Corpus corpus, const char* what)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--round"), QString::fromLatin1(bench::corpusName(corpus)),
             QString::fromLatin1(what)});
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "bench_error_list: a round failed\n");
        return {};
    }
    return p.readAllStandardOutput();
}

void timedRound(benchmark::State& state, bench::Corpus corpus, const char* what)
{
    for (auto _ : state) {
        double seconds = 0;
        if (std::sscanf(child(corpus, what).constData(), "seconds %lf", &seconds) != 1) {
            state.SkipWithError("the round printed nothing");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::Corpus corpus;
    if (argc == 4 && std::strcmp(argv[1], "--round") == 0 &&
        bench::corpusFromName(argv[2], &corpus))
        return runRound(argc, argv, corpus, argv[3]);

    QCoreApplication app(argc, argv);
    // The rounds create the viewer through this registry.
    testsupport::ScratchRegistry registry;
    std::string error;
    if (!registry.addAll({"faultkit", "faultlens"}, &error)) {
        std::fprintf(stderr, "bench_error_list: %s\n", error.c_str());
        return 1;
    }
    for (bench::Corpus c : bench::allCorpora) {
        const std::string name = bench::corpusName(c);
        for (const char* what : {"ours10k", "baseline10k", "view10k", "ours100k"}) {
            if (c == bench::Corpus::Realistic && std::strcmp(what, "ours100k") == 0)
                continue;
            benchmark::RegisterBenchmark(("load/" + std::string(what) + "/" + name).c_str(),
                                         [c, what](benchmark::State& s) { timedRound(s, c, what); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->Repetitions(std::strcmp(what, "ours100k") == 0 ? 2 : 3);
        }
    }
    benchmark::Initialize(&argc, argv);
    bench::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    for (bench::Corpus c : bench::allCorpora) {
        const std::string name = bench::corpusName(c);
        const std::string suffix = bench::corpusSuffix(c);
        const double ours10k = reporter.best("load/ours10k/" + name);
        const double baseline10k = reporter.best("load/baseline10k/" + name);
        const double view10k = reporter.best("load/view10k/" + name);
        const double ours100k = reporter.best("load/ours100k/" + name);
        bench::printRatio("load_10k" + suffix, ours10k, baseline10k,
                          "QTableWidget with resizeRowsToContents");
        bench::printRatio("load_10k_vs_view" + suffix, ours10k, view10k,
                          "QTableView, a model, a measuring delegate and resizeRowsToContents");
        if (ours100k > 0)
            bench::printRatio("load_growth" + suffix, ours100k / 100000.0, ours10k / 10000.0);
        double bytes = 0;
        if (std::sscanf(child(c, "memory").constData(), "bytes %lf", &bytes) == 1)
            bench::printFigure("bytes_per_error" + suffix, bytes, "bytes", 0);
        bench::printFigure("load_10k_ms" + suffix, ours10k * 1000.0, "ms", 1);
        bench::printFigure("baseline_10k_ms" + suffix, baseline10k * 1000.0, "ms", 1);
        bench::printFigure("view_10k_ms" + suffix, view10k * 1000.0, "ms", 1);
        if (ours100k > 0)
            bench::printFigure("load_100k_ms" + suffix, ours100k * 1000.0, "ms", 1);
    }
    return 0;
}
