// Opening the criterion editor's dialogs against a plain QDialog with the same number of
// widgets, built in code and shown in the same run. Figures of one dialog live in their own
// bench_dialogs_*.cpp file; this one holds main() and the shared parts.
#include "bench_dialogs.h"
#include "report.h"

#include <com/com.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <dlfcn.h>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace bench_dialogs {

namespace {

struct RatioSpec
{
    std::string name, ours, baseline;
};
struct FigureSpec
{
    std::string name, benchmark;
};
std::vector<RatioSpec>& ratios()
{
    static std::vector<RatioSpec> list;
    return list;
}
std::vector<FigureSpec>& figures()
{
    static std::vector<FigureSpec> list;
    return list;
}

// Registers every server built beside the benchmarks in a registry of this run's own.
bool registerServers(const QString& registryDir)
{
    qputenv("COM_REGISTRY_PATH", registryDir.toLocal8Bit());
    const QDir servers(QStringLiteral(ZELVANE_BENCH_SERVER_DIR));
    bool all = true;
    for (const QString& file : servers.entryList({QStringLiteral("lib*.so")}, QDir::Files)) {
        void* lib = dlopen(servers.filePath(file).toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            continue;
        auto reg = reinterpret_cast<PFN_DllRegisterServer>(dlsym(lib, "DllRegisterServer"));
        if (reg && FAILED(reg())) {
            std::fprintf(stderr, "registering %s failed\n", qPrintable(file));
            all = false;
        }
        // Kept loaded: CoCreateInstance opens the same library again.
    }
    return all;
}

} // namespace

Ratio::Ratio(std::string name, std::string ours, std::string baseline)
{
    ratios().push_back({std::move(name), std::move(ours), std::move(baseline)});
}

Figure::Figure(std::string name, std::string benchmark)
{
    figures().push_back({std::move(name), std::move(benchmark)});
}

double timeUntilShownAndIdle(const std::function<void()>& open)
{
    QElapsedTimer clock;
    qint64 shownAt = -1;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || !window->isVisible())
            return;
        // What showing posted (layout, expose, paint) belongs to the cost of opening.
        QCoreApplication::processEvents();
        shownAt = clock.nsecsElapsed();
        poll.stop();
        window->close();
    });
    clock.start();
    poll.start();
    open();
    poll.stop();
    return shownAt < 0 ? clock.nsecsElapsed() / 1e9 : shownAt / 1e9;
}

QDialog* buildPlainDialog(int widgets, int listItems)
{
    auto* dialog = new QDialog;
    dialog->setWindowTitle(QStringLiteral("Plain dialog"));
    dialog->setFixedSize(531, 440);
    // Four frames hold the other controls, as in the dialogs.
    QWidget* frames[4];
    for (int i = 0; i < 4; ++i) {
        auto* box = new QGroupBox(QStringLiteral("Frame %1").arg(i + 1), dialog);
        box->setGeometry(8 + (i % 2) * 260, 8 + (i / 2) * 200, 255, 195);
        frames[i] = box;
    }
    bool listFilled = false;
    for (int n = 4; n < widgets; ++n) {
        QWidget* parent = frames[n % 4];
        const QRect place(8 + (n / 4 % 3) * 80, 20 + (n / 12) * 28, 75, 21);
        QWidget* w = nullptr;
        switch (n % 9) {
        case 0:
            w = new QPushButton(QStringLiteral("&Button"), parent);
            break;
        case 1:
            w = new QRadioButton(QStringLiteral("Option"), parent);
            break;
        case 2:
            w = new QLineEdit(QStringLiteral("12"), parent);
            break;
        case 3:
            w = new QLabel(QStringLiteral("Label"), parent);
            break;
        case 4: {
            auto* list = new QListWidget(parent);
            if (!listFilled)
                for (int i = 0; i < listItems; ++i)
                    list->addItem(QStringLiteral("Entry number %1 of the list").arg(i + 1));
            listFilled = true;
            w = list;
            break;
        }
        case 5: {
            auto* combo = new QComboBox(parent);
            combo->addItems({QStringLiteral("Minutes"), QStringLiteral("Hours")});
            w = combo;
            break;
        }
        case 6:
            w = new QDateTimeEdit(QDateTime(QDate(2001, 6, 8), QTime(0, 0)), parent);
            break;
        case 7:
            w = new QCheckBox(QStringLiteral("Check"), parent);
            break;
        default:
            w = new QDateTimeEdit(QTime(8, 0), parent);
            break;
        }
        w->setGeometry(place);
    }
    return dialog;
}

double timePlainDialog(int widgets, int listItems)
{
    std::unique_ptr<QDialog> dialog;
    return timeUntilShownAndIdle([&] {
        dialog.reset(buildPlainDialog(widgets, listItems));
        dialog->exec();
    });
}

} // namespace bench_dialogs

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    QTemporaryDir registry;
    if (!registry.isValid() || !bench_dialogs::registerServers(registry.path())) {
        std::fprintf(stderr, "no registry for the servers\n");
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    bench::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    for (const auto& r : bench_dialogs::ratios())
        bench::printRatio(r.name, reporter.mean(r.ours), reporter.mean(r.baseline));
    for (const auto& f : bench_dialogs::figures()) {
        const double seconds = reporter.mean(f.benchmark);
        if (seconds > 0)
            bench::printFigure(f.name, seconds * 1e3, "ms");
    }
    CoUninitialize();
    return 0;
}
