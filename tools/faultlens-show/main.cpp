// faultlens-show: shows a list of errors read from a JSON file in the error viewer, created
// through the registry, and exits with the number of the button that closed the window.
//
//     faultlens-show [--caption TEXT] [--modeless] [--ignore-for-warnings] FILE|-
//
// The file format is described in errorfile.h. Exit status: the button (1 Ignore, 2 Fix,
// Close or the close box); 2 as well, with a message and no window, when the file cannot be
// read or parsed; 3 when the viewer cannot be created or fails.
#include "errorfile.h"
#include "showerrors.h"

#include <com/com.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>

namespace {

constexpr int kBadInput = 2;
constexpr int kFailure = 3;

// A failure of the runtime or the viewer, with its description.
QString describe(const com::Error& e)
{
    QString text = QString::fromStdU16String(e.description());
    if (text.isEmpty())
        text = QString::fromStdU16String(com::describe(e.code()));
    return QStringLiteral("%1 (0x%2)")
        .arg(text)
        .arg(static_cast<quint32>(e.code()), 8, 16, QLatin1Char('0'));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("faultlens-show"));
    // Options are read before any window system is touched: bad input never opens one.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser options;
    options.setApplicationDescription(
        QStringLiteral("Shows the errors of a JSON file in the error viewer and exits with the "
                       "number of the button that closed it."));
    options.addHelpOption();
    options.addOption(
        {QStringLiteral("caption"), QStringLiteral("Window caption."), QStringLiteral("TEXT")});
    options.addOption({QStringLiteral("modeless"),
                       QStringLiteral("Show the window modelessly and wait for ViewerClosed.")});
    options.addOption({QStringLiteral("ignore-for-warnings"),
                       QStringLiteral("Offer Ignore when the errors are only warnings.")});
    options.addPositionalArgument(QStringLiteral("FILE"),
                                  QStringLiteral("JSON file of errors, or - for standard input."));
    QTextStream err(stderr);
    if (!options.parse(arguments)) {
        err << "faultlens-show: " << options.errorText() << '\n';
        return kBadInput;
    }
    if (options.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << options.helpText();
        return 0;
    }
    if (options.positionalArguments().size() != 1) {
        err << "faultlens-show: expected one FILE (or -)\n" << options.helpText();
        return kBadInput;
    }

    const QString path = options.positionalArguments().constFirst();
    const QString shownPath = path == QLatin1String("-") ? QStringLiteral("<stdin>") : path;
    QFile file;
    const bool opened = path == QLatin1String("-")
                            ? file.open(stdin, QIODevice::ReadOnly)
                            : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened) {
        err << "faultlens-show: " << shownPath << ": " << file.errorString() << '\n';
        return kBadInput;
    }
    const QByteArray content = file.readAll();
    const faultlens_show::ReadResult read = faultlens_show::parseErrors(content);
    if (!read.fault.isEmpty()) {
        err << "faultlens-show: " << shownPath << ": " << read.fault << '\n';
        return kBadInput;
    }

    // Qt would abort the process when it cannot open a display.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        err << "faultlens-show: No display is available to show the window.\n";
        return kFailure;
    }
    QApplication app(argc, argv);
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        err << "faultlens-show: the COM runtime cannot be initialized\n";
        return kFailure;
    }
    int status = kFailure;
    try {
        faultlens_show::ShowOptions show;
        if (options.isSet(QStringLiteral("caption")))
            show.caption = options.value(QStringLiteral("caption"));
        show.modeless = options.isSet(QStringLiteral("modeless"));
        show.ignoreForWarnings = options.isSet(QStringLiteral("ignore-for-warnings"));
        status = faultlens_show::showErrors(read.errors, show);
        QTextStream(stdout) << status << '\n';
    } catch (const com::Error& e) {
        err << "faultlens-show: " << describe(e) << '\n';
    }
    CoUninitialize();
    return status;
}
