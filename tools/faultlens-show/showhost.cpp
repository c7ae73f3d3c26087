// SPDX-License-Identifier: MIT
#include "showhost.h"

#include "errorfile.h"
#include "showerrors.h"
#include "translation.h"

#include <com/com.h>
#include <hostfile.h>
#include <qtoptions.h>

#include <QApplication>

#include <optional>

#include <unistd.h>

namespace faultlens_show {

namespace {

// The whole --help text but the exit statuses, in the user's language.
QString usage()
{
    return translate(
        "faultlens-show",
        "usage: faultlens-show [--caption TEXT] [--modeless] [--ignore-for-warnings] [--] FILE|-\n"
        "Shows the errors of a JSON file (or of standard input for -) in the error viewer and\n"
        "prints the number of the button that closed it: 1 Ignore, 2 Fix, Close or the close box.\n"
        "\n"
        "Options:\n"
        "  --caption TEXT         the window's caption\n"
        "  --modeless             show the window modelessly and wait for ViewerClosed\n"
        "  --ignore-for-warnings  offer Ignore when the errors are only warnings\n"
        "  --                     ends the options, for a FILE whose name starts with '-'\n"
        "  -h, --help             this text\n"
        "\n");
}

// A failure of the runtime or the viewer, with its description.
QString describe(const com::Error& e)
{
    // The error's own description comes first, and the general text for its code stands in when
    // that is empty. The code follows as eight hexadecimal digits, as in "(0x80004002)" for
    // E_NOINTERFACE.
    QString text = QString::fromStdU16String(e.description());
    if (text.isEmpty())
        text = QString::fromStdU16String(com::describe(e.code()));
    return QStringLiteral("%1 (0x%2)")
        .arg(text)
        .arg(static_cast<quint32>(e.code()), 8, 16, QLatin1Char('0'));
}

struct Options
{
    bool help = false;
    QByteArrayList qtOptions;
    ShowOptions show;
    std::optional<QByteArray> file;
};

Options parse(QByteArrayList args)
{
    auto bad = [](const QString& why) { return hostfile::FileFault(hostfile::BadInput, why); };
    Options o;
    o.qtOptions = hostfile::takeQtOptions(args);
    bool options = true;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QByteArray& a = args[i];
        if (options && a == "--") {
            options = false;
        } else if (options && (a == "-h" || a == "--help")) {
            o.help = true;
        } else if (options && a == "--caption") {
            if (++i >= args.size())
                throw bad(translate("faultlens-show",
                                    "--caption needs a TEXT (see faultlens-show --help)"));
            o.show.caption = QString::fromLocal8Bit(args[i]);
        } else if (options && a.startsWith("--caption=")) {
            o.show.caption = QString::fromLocal8Bit(a.mid(10));
        } else if (options && a == "--modeless") {
            o.show.modeless = true;
        } else if (options && a == "--ignore-for-warnings") {
            o.show.ignoreForWarnings = true;
        } else if (options && a.startsWith('-') && a != "-") {
            throw bad(translate("faultlens-show", "unknown option %1 (see faultlens-show --help)")
                          .arg(QString::fromLocal8Bit(a)));
        } else if (o.file) {
            throw bad(translate("faultlens-show", "expected one FILE (or -), not a second: %1 "
                                                  "(see faultlens-show --help)")
                          .arg(QString::fromLocal8Bit(a)));
        } else {
            o.file = a;
        }
    }
    if (!o.help && !o.file)
        throw bad(
            translate("faultlens-show", "expected one FILE (or -) (see faultlens-show --help)"));
    return o;
}

int show(const Options& o, QTextStream& out, QTextStream& err)
{
    const bool fromStdin = *o.file == "-";
    const QString name = fromStdin ? QStringLiteral("<stdin>") : hostfile::displayName(*o.file);
    const QByteArray content = fromStdin ? hostfile::readStream(STDIN_FILENO, name)
                                         : hostfile::readFile(*o.file, false).content;
    if (content.trimmed().isEmpty())
        throw hostfile::FileFault(hostfile::BadInput,
                                  translate("faultlens-show", "%1: the file is empty").arg(name));
    const ReadResult read = parseErrors(content);
    if (!read.fault.isEmpty())
        throw hostfile::FileFault(hostfile::BadInput,
                                  translate("faultlens-show", "%1: %2").arg(name, read.fault));

    // Qt would abort the process when it cannot open a display; a host with its own
    // application has one.
    static hostfile::QtArguments qtArguments("faultlens-show", o.qtOptions);
    std::optional<QApplication> app;
    if (!QCoreApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("DISPLAY") &&
            qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
            qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
            !hostfile::choosesPlatform(o.qtOptions)) {
            // In the form of every other failure, with the code the components give for it.
            constexpr HRESULT kNoDisplay = static_cast<HRESULT>(0x80040A01);
            const com::Error failure(
                kNoDisplay,
                translate("faultlens-show", "No display is available to show the window.")
                    .toStdU16String());
            err << translate("faultlens-show", "faultlens-show: %1").arg(describe(failure)) << '\n';
            return hostfile::Failed;
        }
        app.emplace(qtArguments.argc(), qtArguments.argv());
    }
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(init)) {
        err << translate("faultlens-show", "faultlens-show: the COM runtime cannot be initialized")
            << '\n';
        return hostfile::Failed;
    }
    struct Uninit
    {
        ~Uninit() { CoUninitialize(); }
    } uninit;
    try {
        const int button = showErrors(read.errors, o.show);
        out << button << '\n';
        return button == 1 ? hostfile::Confirmed : hostfile::Cancelled;
    } catch (const com::Error& e) {
        err << translate("faultlens-show", "faultlens-show: %1").arg(hostfile::visible(describe(e)))
            << '\n';
        return hostfile::Failed;
    }
}

} // namespace

int runShow(const QByteArrayList& args, QTextStream& out, QTextStream& err)
{
    try {
        const Options o = parse(args);
        if (o.help) {
            out << usage() << hostfile::qtOptionsHelp()
                << hostfile::statusHelp(hostfile::Host::Viewer);
            return hostfile::Confirmed;
        }
        return show(o, out, err);
    } catch (const hostfile::FileFault& e) {
        err << translate("faultlens-show", "faultlens-show: %1").arg(hostfile::visible(e.message()))
            << '\n';
        return e.status();
    } catch (const std::bad_alloc&) {
        err << translate("faultlens-show", "faultlens-show: out of memory") << '\n';
        return hostfile::Failed;
    } catch (const std::exception& e) {
        err << translate("faultlens-show", "faultlens-show: %1")
                   .arg(hostfile::visible(QString::fromUtf8(e.what())))
            << '\n';
        return hostfile::Failed;
    } catch (...) {
        err << translate("faultlens-show", "faultlens-show: an unexpected failure") << '\n';
        return hostfile::Failed;
    }
}

} // namespace faultlens_show
