// SPDX-License-Identifier: MIT
// faultlens-show: its file format, the errors it shows and the button it answers, and its
// refusal of files it cannot read or parse (the place of the fault, exit status 2, no window).
#include "errorfile.h"
#include "showerrors.h"
#include "showhost.h"
#include "testutil.h"

#include <testsupport/modaldriver.h>
#include <testsupport/tempregistry.h>
#include <ui/grid.h>

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>

#include <hostfile.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks the viewer program at three levels: the parser alone, the showing functions called inside
// the test process, and the built program started as a child. The local runShow starts that child
// and returns its exit status and both output streams as a ShowRun, which the refusal and language
// tests compare. Tests that press buttons stay in-process under the FaultlensShowRun fixture,
// where a ModalDriver handler clicks in the error list. Files to be read are written to temporary
// directories first.
struct ShowRun
{
    // Stays -1 when the child did not start, did not finish in time or crashed. It cannot be
    // mistaken for a real exit status, which is not negative.
    int status = -1;
    QString out;
    QString err;
};

// The program as its own process, in the given locale (LC_ALL) when there is one.
ShowRun runShow(const QStringList& arguments, const QByteArray& input = {},
                const char* locale = nullptr)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (locale) {
        // LANGUAGE can outrank LC_ALL when translations are chosen, so an inherited value has to
        // go before the requested locale can decide.
        env.remove(QStringLiteral("LANGUAGE"));
        env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
    }
    // Without a display the viewer could not show anything; a fault must be found first.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(FAULTLENS_SHOW_PATH), arguments);
    if (!process.waitForStarted(10000))
        return {};
    // The default input is a null array and writes nothing.
    if (!input.isNull())
        process.write(input);
    // Gives the child an end of file on standard input; without it a run that reads "-" would wait
    // until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(20000)) {
        process.kill();
        // Waits again after the kill, so the child has ended before the QProcess object is
        // destroyed.
        process.waitForFinished();
        return {};
    }
    // exitCode means nothing after a crash, so it is used only for a normal exit.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The three entries stand for a full set of properties, an empty object and a single negative
// number.
TEST(FaultlensShowFile, ReadsEveryPropertyOfEveryError)
{
    const faultlens_show::ReadResult read = faultlens_show::parseErrors(R"([
        {"Severity": 8, "ErrorCode": "0xC000A408", "Message": "m", "HelpFile": "h.chm",
         "HelpContext": 12, "AdditionalCode": -3, "AdditionalInformation": "i", "AppliesTo": "a",
         "AppliesToDetail": "d", "Source": "s", "Tag": "t"},
        {},
        {"ErrorCode": -1}
    ])");
    ASSERT_TRUE(read.fault.isEmpty()) << read.fault.toStdString();
    ASSERT_EQ(read.errors.size(), 3u);
    std::map<QString, QVariant> first(read.errors[0].properties.begin(),
                                      read.errors[0].properties.end());
    // The map drops repeated names, so 11 entries mean that all eleven properties arrived under
    // different names.
    EXPECT_EQ(first.size(), 11u);
    // A hexadecimal text gives the bit pattern of a signed 32-bit number: 0xC000A408 is
    // 3221267464, and less 4294967296 that is -1073699832.
    EXPECT_EQ(first[QStringLiteral("ErrorCode")].value<qint32>(), -1073699832);
    EXPECT_EQ(first[QStringLiteral("AdditionalCode")].value<qint32>(), -3);
    EXPECT_EQ(first[QStringLiteral("HelpContext")].value<qint32>(), 12);
    EXPECT_EQ(first[QStringLiteral("AppliesToDetail")].toString(), QStringLiteral("d"));
    EXPECT_TRUE(read.errors[1].properties.empty());
    // Properties missing from the JSON are left out rather than filled with defaults, so the only
    // entry of the third error stands at index 0.
    EXPECT_EQ(read.errors[2].properties.at(0).second.value<qint32>(), -1);
}

// Each test gets a fresh m_registry, built after the WindowTest base and destroyed before it.
class FaultlensShowRun : public fltest::WindowTest
{
protected:
    testsupport::TempRegistry m_registry{"faultkit", "faultlens"};
};

// Sends the same two errors through showErrors four times, once for each pairing of button and
// mode. The result has to depend on the button alone: 1 for OKButton and 2 for CancelButton, modal
// or not.
TEST_F(FaultlensShowRun, AnswersTheButtonModallyAndThroughTheEventModelessly)
{
    const faultlens_show::ReadResult read = faultlens_show::parseErrors(R"([
        {"Severity": 2, "Message": "Day 30 never occurs in February."},
        {"Severity": 1, "Message": "Holidays count as working days."}
    ])");
    ASSERT_TRUE(read.fault.isEmpty());
    struct Case
    {
        const char* name;
        bool modeless;
        const char* press;
        int expected;
    };
    for (const Case& c :
         {Case{"modal, Ignore", false, "OKButton", 1}, Case{"modal, Fix", false, "CancelButton", 2},
          Case{"modeless, Ignore", true, "OKButton", 1},
          Case{"modeless, Fix", true, "CancelButton", 2}}) {
        SCOPED_TRACE(c.name);
        QStringList seen;
        testsupport::ModalDriver driver;
        // Registered before showErrors is called, because that call returns only with the answer
        // and leaves no later chance to click.
        driver.when(QStringLiteral("ErrorList"), [&](QWidget* window) {
            // Title, row count and modality are noted before the click, since the click answers
            // the window and may close it.
            seen << window->windowTitle()
                 << QString::number(window->findChild<ui::Grid*>(QStringLiteral("grid1"))->rows())
                 << (window->isModal() ? QStringLiteral("modal") : QStringLiteral("modeless"));
            QTest::mouseClick(window->findChild<QPushButton*>(QString::fromLatin1(c.press)),
                              Qt::LeftButton);
        });
        faultlens_show::ShowOptions options;
        options.caption = QStringLiteral("Check");
        options.modeless = c.modeless;
        options.ignoreForWarnings = true;
        EXPECT_EQ(faultlens_show::showErrors(read.errors, options), c.expected);
        EXPECT_TRUE(driver.done());
        // The "2" is the number of grid rows, one for each of the two errors.
        EXPECT_EQ(seen, (QStringList{"Check", "2", c.modeless ? "modeless" : "modal"}));
    }
}

TEST(FaultlensShow, BadInputGivesThePlaceOfTheFaultAndStatusTwo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case
    {
        const char* name;
        QByteArray content;
        QString expected; // part of the message
    };
    const Case cases[] = {
        {"broken JSON", "[\n  {\"Severity\": 8,\n   \"Message\" \"x\"}\n]",
         QStringLiteral("line 3, column")},
        {"not an array", "{\"Severity\": 8}", QStringLiteral("array of errors")},
        {"element not an object", "[{\"Severity\": 1}, 5]",
         QStringLiteral("error 2: must be an object")},
        {"unknown property", "[{\"Severity\": 1, \"Colour\": \"red\"}]",
         QStringLiteral("error 1, \"Colour\": is not a property")},
        {"text where a number belongs", "[{\"Severity\": \"high\"}]",
         QStringLiteral("error 1, \"Severity\"")},
        {"fraction", "[{\"ErrorCode\": 1.5}]", QStringLiteral("error 1, \"ErrorCode\"")},
        {"number where a text belongs", "[{\"Message\": 7}]",
         QStringLiteral("error 1, \"Message\": must be a text")},
        {"hexadecimal too long", "[{\"ErrorCode\": \"0x123456789\"}]",
         QStringLiteral("\"ErrorCode\"")},
        // A quoted name can neither start a line nor reach the terminal as a control.
        {"a property name with controls", "[{\"A\\nfaultlens-show: ok\\u001b[2J\\u202e\": 1}]",
         QStringLiteral("error 1, \"A\\nfaultlens-show: ok\\x1B[2J\\u202E\": is not a property")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("errors.json"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        const ShowRun run = runShow({path});
        EXPECT_EQ(run.status, 2) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(path)) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.expected)) << run.err.toStdString();
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());

        const ShowRun fromStdin = runShow({QStringLiteral("-")}, c.content);
        EXPECT_EQ(fromStdin.status, 2);
        EXPECT_TRUE(fromStdin.err.contains(QStringLiteral("<stdin>")))
            << fromStdin.err.toStdString();
    }

    const ShowRun missing = runShow({dir.filePath(QStringLiteral("missing.json"))});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("missing.json"))) << missing.err.toStdString();
    EXPECT_EQ(runShow({}).status, 2);
    EXPECT_EQ(runShow({QStringLiteral("--no-such-option"), QStringLiteral("-")}).status, 2);
}

// One status per meaning, shared with zelvane-edit: Ignore goes on (0), the other button does not
// (1); the button itself is printed.
TEST_F(FaultlensShowRun, ExitStatusSaysWhetherTheUserWentOn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("warnings.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"([{"Severity": 2, "Message": "Day 30 never occurs in February."}])");
    file.close();
    struct Case
    {
        const char* press;
        int status;
        const char* printed;
    };
    for (const Case& c : {Case{"OKButton", hostfile::Confirmed, "1\n"},
                          Case{"CancelButton", hostfile::Cancelled, "2\n"}}) {
        SCOPED_TRACE(c.press);
        testsupport::ModalDriver driver;
        // The handler captures c by reference, which holds because the driver is created and
        // destroyed within the same pass of the loop.
        driver.when(QStringLiteral("ErrorList"), [&](QWidget* window) {
            QTest::mouseClick(window->findChild<QPushButton*>(QString::fromLatin1(c.press)),
                              Qt::LeftButton);
        });
        QString out, err;
        QTextStream os(&out), es(&err);
        // The qualified name picks the program's own function instead of the helper above. It has
        // to run in this process, because the handler clicks on a widget found here; the path goes
        // in as encoded bytes, like a command-line argument.
        EXPECT_EQ(faultlens_show::runShow({"--ignore-for-warnings", "--", QFile::encodeName(path)},
                                          os, es),
                  c.status);
        // QTextStream buffers its output, so out is complete only after the flush.
        os.flush();
        EXPECT_TRUE(driver.done());
        EXPECT_EQ(out, QString::fromLatin1(c.printed));
    }
}

// Refused at once, naming the file, with no window: what is no regular file, too large, empty;
// names are bytes and -- ends the options.
TEST(FaultlensShow, UnusableFilesAreRefusedAtOnceNamingThem)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path()) + "/";
    const QByteArray fifo = folder + "pipe.json";
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const QByteArray large = folder + "large.json";
    const QByteArray empty = folder + "empty.json";
    const QByteArray dashed = folder + "-e.json";
    const QByteArray bytes = folder + "bad\xff.json";
    for (const QByteArray& p : {large, empty, dashed, bytes}) {
        const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        if (p == large) {
            EXPECT_EQ(::ftruncate(fd, hostfile::kMaxInputBytes + 1), 0);
        }
        if (p == dashed || p == bytes) {
            EXPECT_EQ(::write(fd, "[7]", 3), 3);
        }
        ::close(fd);
    }
    struct Case
    {
        const char* name;
        QStringList args;
        QString message;
    };
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const Case cases[] = {
        {"a FIFO", {QFile::decodeName(fifo)}, QFile::decodeName(fifo) + ": is not a regular file"},
        {"a device", {"/dev/zero"}, "/dev/zero: is not a regular file"},
        {"too large", {QFile::decodeName(large)}, ": the file is larger than 64 MiB"},
        {"empty", {QFile::decodeName(empty)}, "empty.json: the file is empty"},
        {"a name starting with '-'", {"--", "-e.json"}, "-e.json: error 1: must be an object"},
        {"'-' without --", {"-e.json"}, "unknown option -e.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShowRun run = runShow(c.args);
        EXPECT_EQ(run.status, hostfile::BadInput);
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
    // QProcess passes arguments as text; a name that is no UTF-8 goes in-process.
    QString out, err;
    QTextStream os(&out), es(&err);
    EXPECT_EQ(faultlens_show::runShow({bytes}, os, es), hostfile::BadInput);
    es.flush();
    EXPECT_TRUE(err.contains(": error 1: must be an object")) << err.toStdString();
    QDir::setCurrent(cwd);
    ::unlink(bytes.constData());

    const ShowRun help = runShow({QStringLiteral("--help")});
    EXPECT_EQ(help.status, hostfile::Confirmed);
    // The viewer's own statuses: it writes no file.
    for (const char* line :
         {"  0  Ignore", "  1  Fix, Close", "  2  a wrong command line", "  5  no display"})
        EXPECT_TRUE(help.out.contains(QLatin1String(line))) << line;
    for (const char* line : {"  3  ", "  4  ", "editor", "written"})
        EXPECT_FALSE(help.out.contains(QLatin1String(line))) << line;
}

// The long options a --help text names, which stay the same in every language.
QStringList longOptions(const QString& help)
{
    QStringList options;
    // Takes two dashes, a small letter and then small letters, digits and dashes: "[--caption
    // TEXT]" gives "--caption", while a "--" standing alone gives nothing.
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("--[a-z][a-z0-9-]*")).globalMatch(help);
    while (it.hasNext())
        options << it.next().captured();
    // A translation may mention an option more often or in another order; without repeats and
    // sorted, the lists differ only when a name does.
    options.removeDuplicates();
    options.sort();
    return options;
}

TEST(FaultlensShow, MessagesAndHelpSpeakTheUsersLanguage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto write = [&](const char* name, const QByteArray& content) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    };
    const QString empty = write("empty.json", " \n");
    const QString wrong = write("wrong.json", "[{\"Severity\": \"high\"}]");
    const QString broken = write("broken.json", "[\n  {\"Message\": }]");
    const QString missing = dir.filePath(QStringLiteral("missing.json"));
    struct Case
    {
        const char* locale;
        QStringList args;
        QString err; // the whole of standard error
    };
    const Case cases[] = {
        {"de_DE.UTF-8",
         {"--bogus", "-"},
         "faultlens-show: unbekannte Option --bogus (siehe faultlens-show --help)\n"},
        {"fr_FR.UTF-8",
         {"--bogus", "-"},
         "faultlens-show : option inconnue --bogus (voir faultlens-show --help)\n"},
        {"fr_FR.UTF-8",
         {},
         "faultlens-show : un FICHIER (ou -) attendu (voir faultlens-show --help)\n"},
        {"de_DE.UTF-8", {empty}, "faultlens-show: " + empty + ": die Datei ist leer\n"},
        {"fr_FR.UTF-8", {empty}, "faultlens-show : " + empty + " : le fichier est vide\n"},
        {"de_DE.UTF-8",
         {wrong},
         "faultlens-show: " + wrong +
             ": Fehler 1, „Severity“: muss eine ganze 32-Bit-Zahl oder ein hexadezimaler Text "
             "„0x...“ sein\n"},
        {"fr_FR.UTF-8",
         {wrong},
         "faultlens-show : " + wrong +
             " : erreur 1, « Severity » : doit être un nombre entier de 32 bits ou un texte "
             "hexadécimal « 0x... »\n"},
        {"de_DE.UTF-8",
         {missing},
         "faultlens-show: " + missing + ": kann nicht gelesen werden: No such file or directory\n"},
        {"fr_FR.UTF-8",
         {dir.path()},
         "faultlens-show : " + dir.path() + " : est un dossier, pas un fichier\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale + (" " + c.args.join(QLatin1Char(' '))).toStdString());
        const ShowRun run = runShow(c.args, {}, c.locale);
        EXPECT_EQ(run.status, hostfile::BadInput);
        EXPECT_EQ(run.err.toStdString(), c.err.toStdString());
        EXPECT_TRUE(run.out.isEmpty());
    }
    // The place of a syntax fault; what the JSON parser says stays its own.
    EXPECT_TRUE(runShow({broken}, {}, "de_DE.UTF-8")
                    .err.startsWith("faultlens-show: " + broken + ": Zeile 2, Spalte 16: "));
    EXPECT_TRUE(runShow({broken}, {}, "fr_FR.UTF-8")
                    .err.startsWith("faultlens-show : " + broken + " : ligne 2, colonne 16 : "));

    const ShowRun english = runShow({QStringLiteral("--help")}, {}, "C");
    ASSERT_EQ(english.status, hostfile::Confirmed);
    ASSERT_TRUE(english.out.startsWith(QStringLiteral("usage: faultlens-show [--caption TEXT]")));
    struct Help
    {
        const char* locale;
        const char* start;
        const char* options;
        const char* statuses;
    };
    for (const Help& h :
         {Help{"de_DE.UTF-8", "Aufruf: faultlens-show [--caption TEXT]", "\nOptionen:\n",
               "\nExit-Status:\n  0  Ignorieren hat das Fenster geschlossen"},
          Help{"fr_FR.UTF-8", "usage : faultlens-show [--caption TEXTE]", "\nOptions :\n",
               "\nCode de sortie :\n  0  Ignorer a fermé la fenêtre"}}) {
        SCOPED_TRACE(h.locale);
        const ShowRun help = runShow({QStringLiteral("--help")}, {}, h.locale);
        EXPECT_EQ(help.status, hostfile::Confirmed);
        EXPECT_TRUE(help.out.startsWith(QString::fromUtf8(h.start))) << help.out.toStdString();
        EXPECT_TRUE(help.out.contains(QString::fromUtf8(h.options)));
        EXPECT_TRUE(help.out.contains(QString::fromUtf8(h.statuses)));
        EXPECT_FALSE(help.out.contains(QStringLiteral("Shows the errors of a JSON file")));
        EXPECT_FALSE(help.out.contains(QStringLiteral("Exit status:")));
        EXPECT_EQ(longOptions(help.out), longOptions(english.out));
    }
}

} // namespace
