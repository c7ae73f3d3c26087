// SPDX-License-Identifier: MIT
// zelvane-edit: the criterion file format and the program's handling of its file.
#include "criterionfile.h"
#include "editorhost.h"

#include <com/com.h>
#include <hostfile.h>
#include <zelvane_ui/zelvane_ui.h>

#include <testsupport/modaldriver.h>
#include <testsupport/tempregistry.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <functional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zelvane_edit;

namespace {

// Drives the criterion file conversions and the editor's program logic, mostly inside the test
// process and in some tests through the built program. A test writes a criterion to a temporary
// folder, runs the logic on its path, and compares the returned status, the captured output and
// the bytes left on disk. A run that opens the editor returns only after its window is closed, so
// the action that presses a button is registered before the run starts. The working directory, the
// TZ variable and the injected sync fault belong to the whole process, so the tests that change
// them put them back.
class CriterionFile : public testing::Test
{
protected:
    testsupport::TempRegistry registry{"faultkit", "zelvane", "faultlens", "zelvaneui"};
    // GoogleTest builds a new fixture object for each test, so each starts with its own empty
    // folder, deleted with its contents afterwards. Tests rely on that when they compare the
    // folder's whole listing.
    QTemporaryDir dir;

    // Opening for writing truncates, so a loop that calls this with the same name replaces the
    // file of the case before. The QFile is closed when the function returns, so the content is on
    // disk before the caller starts a run. The check is an EXPECT because ASSERT cannot be used in
    // a function that returns a value.
    QString write(const QByteArray& content, const QString& name = "criterion.json")
    {
        QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    // An empty result means either an empty file or one that could not be opened. A test that must
    // tell the two apart has to check that separately.
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Runs the program's logic; returns its status, with what it printed.
    int run(const QStringList& args, QString* out = nullptr, QString* err = nullptr)
    {
        // runEditor takes the command line's bytes, so text names go through Qt's file name
        // encoding, the one QFile itself uses to reach the same file. Names that are no valid text
        // cannot pass this way and go to runBytes directly.
        QByteArrayList bytes;
        for (const QString& a : args)
            bytes << QFile::encodeName(a);
        return runBytes(bytes, out, err);
    }
    int runBytes(const QByteArrayList& args, QString* out = nullptr, QString* err = nullptr)
    {
        // The caller's strings are replaced, not appended to, so one string can serve several
        // runs. A null pointer drops that stream's text, and a string not passed keeps what an
        // earlier run left in it.
        QString o, e;
        QTextStream os(&o), es(&e);
        int status = runEditor(args, os, es);
        // QTextStream buffers what it is given; without the flush the strings could still lack the
        // end of the output when they are copied.
        os.flush();
        es.flush();
        if (out)
            *out = o;
        if (err)
            *err = e;
        return status;
    }
};

// Comparing parsed objects ignores the order of members and the white space. Text that is no JSON,
// or whose top level is no object, gives an empty object, so a later value() lookup then yields an
// undefined value instead of failing.
QJsonObject parse(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

// The files of a folder by readdir, which (unlike QDir) lists names that are no text.
QByteArrayList entries(const QString& folder)
{
    // Only entries reported as regular files are kept, which also leaves out "." and "..". A
    // folder that cannot be opened gives an empty list.
    QByteArrayList names;
    if (DIR* d = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent* e = ::readdir(d))
            if (e->d_type == DT_REG)
                names << QByteArray(e->d_name);
        ::closedir(d);
    }
    return names;
}

// A criterion with one day specification of the given JSON text.
QByteArray dayList(const char* daySpec, const char* time = "null")
{
    // The text is joined without any check, so callers can pass faulty specifications on purpose.
    // An empty daySpec gives "days": [], and a time left out is written as JSON null. The leading
    // QByteArray is needed because two plain string literals cannot be joined with +.
    return QByteArray(R"({"kind": "dayList", "days": [)") + daySpec +
           R"(], "activeStart": "2027-03-01T06:30:00", "activeEnd": null, "holidayTreatment": 2, "time": )" +
           time + "}";
}

TEST_F(CriterionFile, EveryKindAndBothTimePartsSurviveARoundTrip)
{
    struct Case
    {
        const char* name;
        QByteArray json;
    };
    const Case cases[] = {
        {"every N days, time interval",
         R"({"kind": "dayInterval", "dayInterval": 3, "activeStart": "2026-12-22T00:00:00",
             "activeEnd": "2027-12-31T23:59:00", "holidayTreatment": 1,
             "time": {"interval": 15, "unit": "minutes", "from": "08:00", "to": "17:30"}})"},
        {"days of the month, time list",
         dayList(R"({"kind": 1, "months": [1, 7], "daysOfMonth": [1, 15, 31], "weekdays": [],
                     "offset": 0, "occurrence": 1, "base": null})",
                 R"({"times": ["08:00", "12:30:15", "23:59"]})")},
        {"weekdays",
         dayList(R"({"kind": 2, "months": [1,2,3,4,5,6,7,8,9,10,11,12], "daysOfMonth": [],
                     "weekdays": [2, 4, 10], "offset": 0, "occurrence": 1, "base": null})")},
        {"n-th weekday counted from a base day two deep",
         dayList(R"({"kind": 3, "months": [3], "daysOfMonth": [], "weekdays": [6], "offset": -2,
                     "occurrence": 2, "base": {"kind": 3, "months": [3], "daysOfMonth": [],
                     "weekdays": [3], "offset": 5, "occurrence": 32, "base": {"kind": 1,
                     "months": [3], "daysOfMonth": [10], "weekdays": [], "offset": 0,
                     "occurrence": 1, "base": null}}})",
                 R"({"interval": 2, "unit": "hours", "from": "00:00", "to": "23:59"})")},
        {"end of month",
         dayList(R"({"kind": 4, "months": [3, 6, 9, 12], "daysOfMonth": [], "weekdays": [],
                     "offset": -5, "occurrence": 1, "base": null})")},
        {"Easter", dayList(R"({"kind": 5, "months": [], "daysOfMonth": [], "weekdays": [],
                     "offset": 3, "occurrence": 1, "base": null})")},
        {"in a time zone, skipping times in gaps",
         R"({"kind": "dayInterval", "dayInterval": 1, "activeStart": "2027-03-01T00:00:00",
             "activeEnd": null, "holidayTreatment": 0, "time": {"times": ["02:30"]},
             "timeZone": "America/New_York", "clockChanges": 1})"},
        {"in a time zone, moving times out of gaps",
         R"({"kind": "dayInterval", "dayInterval": 1, "activeStart": "2027-03-01T00:00:00",
             "activeEnd": null, "holidayTreatment": 0, "time": null, "timeZone": "UTC"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto criterion = criterionFromJson(c.json);
        ASSERT_TRUE(criterion);
        EXPECT_EQ(parse(criterionToJson(criterion.get())), parse(c.json));
        EXPECT_FALSE(describeCriterion(criterion.get()).isEmpty());
    }
}

TEST_F(CriterionFile, DamagedFileIsReportedWithItsPlaceAndLeftAsItWas)
{
    struct Case
    {
        const char* name;
        QByteArray content;
        const char* place;
    };
    const Case cases[] = {
        {"not JSON", "{\n  \"kind\": \"dayInterval\",\n  oops\n}", "line 3, column 4"},
        {"unknown kind", R"({"kind": "weekly"})", "criterion.kind"},
        {"interval below 1", R"({"kind": "dayInterval", "dayInterval": 0})",
         "criterion.dayInterval"},
        {"day kind out of range", dayList(R"({"kind": 9})"), "criterion.days[0].kind"},
        {"month 13", dayList(R"({"kind": 1, "months": [13]})"), "criterion.days[0].months[0]"},
        {"bad base", dayList(R"({"kind": 3, "weekdays": [2], "base": {"kind": 0}})"),
         "criterion.days[0].base.kind"},
        {"bad date", R"({"kind": "dayInterval", "dayInterval": 1, "activeStart": "yesterday"})",
         "criterion.activeStart"},
        {"bad time unit",
         R"({"kind": "dayInterval", "dayInterval": 1, "time": {"interval": 1, "unit": "days", "from": "00:00", "to": "01:00"}})",
         "criterion.time.unit"},
        {"a date with a zone",
         R"({"kind": "dayInterval", "dayInterval": 1, "activeStart": "2027-01-01T08:00:00Z"})",
         "criterion.activeStart: expected a date and time without a time zone"},
        {"misspelt active end",
         R"({"kind": "dayInterval", "dayInterval": 1, "activend": "2027-01-01T00:00:00"})",
         "criterion.activend: not a member of this object; its members are kind, dayInterval, "
         "activeStart, activeEnd, holidayTreatment, time, timeZone, clockChanges"},
        {"a misspelt zone",
         R"({"kind": "dayInterval", "dayInterval": 1, "timeZone": "Europe/Berln"})",
         "criterion.timeZone: The time zone “Europe/Berln” is not in the system's time zone "
         "database"},
        {"an offset for a zone",
         R"({"kind": "dayInterval", "dayInterval": 1, "timeZone": "+02:00"})",
         "criterion.timeZone: “+02:00” is an offset from UTC, not a time zone name of the tz "
         "database; use Etc/GMT-2"},
        {"a zone that is no text", R"({"kind": "dayInterval", "dayInterval": 1, "timeZone": 2})",
         "criterion.timeZone: expected a text"},
        {"a policy out of range",
         R"({"kind": "dayInterval", "dayInterval": 1, "timeZone": "UTC", "clockChanges": 2})",
         "criterion.clockChanges: expected a whole number from 0 to 1"},
        {"misspelt holiday treatment", dayList("").replace("holidayTreatment", "holidaytreatment"),
         "criterion.holidaytreatment: not a member"},
        {"a member of the other kind", R"({"kind": "dayList", "dayInterval": 3})",
         "criterion.dayInterval: not a member"},
        {"misspelt day member", dayList(R"({"kind": 1, "month": [1]})"),
         "criterion.days[0].month: not a member"},
        {"misspelt base member",
         dayList(R"({"kind": 3, "weekdays": [2], "base": {"kind": 1, "ofset": 2}})"),
         "criterion.days[0].base.ofset: not a member"},
        {"misspelt time member",
         R"({"kind": "dayInterval", "dayInterval": 1, "time": {"times": ["08:00"], "unit": "hours"}})",
         "criterion.time.unit: not a member"},
        {"an empty file", "", "the file is empty"},
        {"only blanks", " \n\t\n", "the file is empty"},
        {"a list, not an object", "[1, 2]", "criterion: expected an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(c.content);
        QString err;
        testsupport::ModalDriver driver(std::chrono::milliseconds(200));
        EXPECT_EQ(run({path}, nullptr, &err), hostfile::BadInput);
        EXPECT_TRUE(err.contains(path + ": " + c.place)) << err.toStdString();
        EXPECT_EQ(read(path), c.content);
    }
}

TEST_F(CriterionFile, OkOnANewFileWritesTheCriterionAndPrintsItsDescription)
{
    const QString path = dir.filePath("new.json");
    // The run below blocks while the editor's window is open, so the click on OK has to be
    // arranged beforehand.
    testsupport::ModalDriver driver;
    driver.when("Date and Time Selection",
                [](QWidget* w) { testsupport::ModalDriver::clickButton(w, "OK"); });
    QString out;
    EXPECT_EQ(run({path}, &out), hostfile::Confirmed);
    EXPECT_TRUE(driver.done());
    auto written = readCriterionFile(QFile::encodeName(path));
    ASSERT_TRUE(written);
    // The program prints the description with a line end, which trimmed() removes before the
    // comparison. The file is read back through the library, so this also shows that what was
    // written can be loaded again.
    EXPECT_EQ(out.trimmed(), describeCriterion(written.get()));
    // Nothing was edited, so this is the kind a new criterion starts with.
    EXPECT_EQ(parse(read(path)).value("kind").toString(), "dayInterval");
}

TEST_F(CriterionFile, CancelLeavesTheFileUntouched)
{
    // The text is in the compact layout of dayList, not the indented one that saving produces.
    // Even saving an unchanged criterion would therefore alter the bytes and be noticed below.
    const QByteArray content =
        dayList(R"({"kind": 2, "months": [1], "daysOfMonth": [], "weekdays": [2],
                    "offset": 0, "occurrence": 1, "base": null})");
    const QString path = write(content);
    testsupport::ModalDriver driver;
    driver.when("Date and Time Selection",
                [](QWidget* w) { testsupport::ModalDriver::clickButton(w, "Cancel"); });
    EXPECT_EQ(run({path}), hostfile::Cancelled);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(read(path), content);
    // The listing also shows that cancelling leaves no temporary or .unsaved file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"criterion.json"});
}

TEST(DateText, OleDatesConvertBothWays)
{
    struct Case
    {
        DATE date;
        const char* iso;
    };
    const Case cases[] = {
        {0.0, "1899-12-30T00:00:00"},
        {2.5, "1900-01-01T12:00:00"},
        {-1.25, "1899-12-29T06:00:00"},
        {46378.75, "2026-12-22T18:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iso);
        EXPECT_EQ(dateToIso(c.date), c.iso);
        DATE back = 0;
        ASSERT_TRUE(dateFromIso(c.iso, back));
        EXPECT_NEAR(back, c.date, 1e-9);
    }
    // The last instant of 1899-12-29 rounds up to the next day, 1899-12-30.
    EXPECT_EQ(dateToIso(-1.0 - 86399.9999 / 86400.0), "1899-12-30T00:00:00");
    EXPECT_EQ(daySecond(-1.75), (DaySecond{-1, 64800}));
    EXPECT_LT(daySecond(-1.25), daySecond(-1.75));
}

// Here the output is compared byte for byte, so member order, indentation and the final line end
// are all part of the format. A change to the writer's layout has to change these literals and the
// example file too.
TEST_F(CriterionFile, TheFileIsWrittenInTheDocumentedOrderTheSameAtEverySave)
{
    // The example is laid out as a person would; reading and writing it changes nothing.
    const QByteArray example = read(ZELVANE_TEST_SOURCE_DIR "/examples/criterion.json");
    // read gives the same empty result for a missing file, so this stops the test before an absent
    // example reaches the conversion below.
    ASSERT_FALSE(example.isEmpty());
    // The temporary that owns the criterion lives until the end of the full expression, so the
    // pointer from get() stays valid during the conversion.
    EXPECT_EQ(criterionToJson(criterionFromJson(example).get()), example);

    // White space inside the raw literal is expected output: four spaces for each level, number
    // and time lists on one line, and a line end after the closing brace. Reformatting it breaks
    // the test.
    const QByteArray everyThreeDays = R"({
    "kind": "dayInterval",
    "dayInterval": 3,
    "activeStart": "2026-12-22T00:00:00",
    "activeEnd": "2027-12-31T23:59:00",
    "holidayTreatment": 0,
    "time": {
        "times": ["08:00", "12:30:15"]
    }
}
)";
    EXPECT_EQ(criterionToJson(criterionFromJson(everyThreeDays).get()), everyThreeDays);
    // The base leaves out weekdays, offset, occurrence and base. The expected fragment below shows
    // them written as [], 0, 1 and null, so saving spells out the defaults that reading filled in.
    const QByteArray nested = dayList(R"({"kind": 3, "months": [3], "weekdays": [6], "offset": -2,
        "occurrence": 2, "base": {"kind": 1, "months": [3], "daysOfMonth": [10]}})");
    const QByteArray once = criterionToJson(criterionFromJson(nested).get());
    EXPECT_TRUE(once.contains(R"(
            "base": {
                "kind": 1,
                "months": [3],
                "daysOfMonth": [10],
                "weekdays": [],
                "offset": 0,
                "occurrence": 1,
                "base": null
            }
        }
    ],
    "activeStart": "2027-03-01T06:30:00",)"))
        << once.toStdString();
    // The first save may add members and change the layout; a second pass over its result must
    // change nothing.
    EXPECT_EQ(criterionToJson(criterionFromJson(once).get()), once);
}

// What the file cannot take is found before the editor opens: no window, nothing written.
TEST_F(CriterionFile, UnusableFilesAreRefusedBeforeAnyWindowOpens)
{
    const QString fifo = dir.filePath("pipe.json");
    // Opening a FIFO for reading normally blocks until some process opens it for writing, so a
    // program that opened the file before checking its type would hang here. /dev/zero is the
    // counterpart that opens at once but never ends.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case
    {
        const char* name;
        QStringList args;
        int status;
        // The start of the standard error text, program name included; what follows it is not
        // checked.
        QString message;
    };
    const Case cases[] = {
        {"a folder that does not exist",
         {"/nonexistent/dir/x.json"},
         hostfile::CannotWrite,
         "zelvane-edit: /nonexistent/dir/x.json: cannot be written: its folder /nonexistent/dir"},
        {"a FIFO", {fifo}, hostfile::BadInput, "zelvane-edit: " + fifo + ": is not a regular file"},
        {"a device",
         {"/dev/zero"},
         hostfile::BadInput,
         "zelvane-edit: /dev/zero: is not a regular file"},
        {"an unknown option",
         {"--colour", "x.json"},
         hostfile::BadInput,
         "zelvane-edit: unknown option --colour"},
        {"a name starting with '-' without --",
         {"-x.json"},
         hostfile::BadInput,
         "zelvane-edit: unknown option -x.json"},
        {"two files", {"a.json", "b.json"}, hostfile::BadInput, "zelvane-edit: more than one FILE"},
        {"a holiday file that is missing",
         {"--holidays", dir.filePath("none.ics"), dir.filePath("c.json")},
         hostfile::BadInput,
         "zelvane-edit: " + dir.filePath("none.ics") + ": cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ModalDriver driver(std::chrono::milliseconds(200));
        QString err;
        EXPECT_EQ(run(c.args, nullptr, &err), c.status);
        EXPECT_TRUE(err.startsWith(c.message)) << err.toStdString();
    }
    // QDir leaves special files out of a listing unless System is given, and the FIFO is one. It
    // must be the sole entry: neither c.json nor none.ics may have been created by a refused run.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System), QStringList{"pipe.json"});
}

TEST_F(CriterionFile, DoubleDashEndsTheOptionsAndNamesAreBytes)
{
    struct Case
    {
        const char* name;
        QByteArrayList args;
        QByteArray file;
    };
    // The path is put together as bytes, because the second name holds the byte 0xff, which is not
    // valid UTF-8 and would not survive a trip through QString. The escape ends at the dot, as
    // that is no hex digit.
    const QByteArray folder = QFile::encodeName(dir.path()) + "/";
    const Case cases[] = {
        {"a name starting with '-'", {"--", "-x.json"}, "-x.json"},
        {"a name that is no UTF-8", {folder + "bad\xff.json"}, "bad\xff.json"},
    };
    const QByteArray content = R"({"kind": "dayInterval", "dayInterval": 7})";
    const QString cwd = QDir::currentPath();
    // The first case passes the bare name "-x.json", which is resolved against the working
    // directory. A full path would start with '/' and never look like an option. The directory
    // belongs to the process, so it is put back after the loop.
    QDir::setCurrent(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray path = folder + c.file;
        {
            // The fixture's write takes a QString name, so the file is made with system calls that
            // take the bytes as they are.
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, content.constData(), content.size()), content.size());
            ::close(fd);
        }
        testsupport::ModalDriver driver;
        driver.when("Date and Time Selection",
                    [](QWidget* w) { testsupport::ModalDriver::clickButton(w, "OK"); });
        // Goes past run, which would need the names as text.
        EXPECT_EQ(runBytes(c.args), hostfile::Confirmed);
        EXPECT_TRUE(driver.done());
        // The file named was edited and rewritten; no other file was made.
        const int fd = ::open(path.constData(), O_RDONLY);
        ASSERT_GE(fd, 0);
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        ::close(fd);
        // A failed read gives -1, and QByteArray takes a negative size to mean text that ends in a
        // zero byte, which the buffer does not promise. The size is therefore raised to 0.
        EXPECT_EQ(
            parse(QByteArray(buffer, static_cast<int>(n > 0 ? n : 0))).value("dayInterval").toInt(),
            7);
        // The comparison is in bytes, so the name with 0xff is matched exactly. The file is
        // deleted afterwards because the next case expects to find just its own file.
        EXPECT_EQ(entries(dir.path()), QByteArrayList{c.file});
        ::unlink(path.constData());
    }
    QDir::setCurrent(cwd);
}

// Edits that cannot be saved are kept beside the file, and the message says where.
TEST_F(CriterionFile, EditsThatCannotBeSavedAreKeptBesideTheFile)
{
    // Several members are left out on purpose. Saving would write them all, so a file that still
    // equals these bytes was not rewritten.
    const QByteArray original = dayList(R"({"kind": 2, "months": [1], "weekdays": [2]})");
    const QByteArray other = R"({"kind": "dayInterval", "dayInterval": 9})";
    struct Case
    {
        const char* name;
        // Runs while the editor's window is open, after the program has read the file and just
        // before OK is pressed, which is the moment a save can come into conflict with another
        // writer.
        std::function<void(const QString& path)> meanwhile;
        int status;
        QString message;
        QByteArray left; // the file afterwards
    };
    // The two cases fail at different points. In the first the file no longer holds what was read,
    // and the other program's content must stay. In the second the injected ENOSPC makes the sync
    // fail, and the original content must stay.
    const Case cases[] = {
        {"another program changed the file",
         [&](const QString& path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(other);
         },
         hostfile::ChangedOnDisk, ": another program changed the file while it was edited", other},
        {"the disk is full when the file is made durable",
         [](const QString&) { hostfile::testhooks::failNextSync(ENOSPC); }, hostfile::CannotWrite,
         ": cannot be written: No space left on device; the file was left as it was", original},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(original);
        // Both cases use the same path. A copy kept by the first would otherwise satisfy the
        // checks of the second even if that run had kept nothing.
        QFile::remove(path + ".unsaved");
        testsupport::ModalDriver driver;
        driver.when("Date and Time Selection", [&](QWidget* w) {
            c.meanwhile(path);
            testsupport::ModalDriver::clickButton(w, "OK");
        });
        QString out, err;
        EXPECT_EQ(run({path}, &out, &err), c.status);
        EXPECT_TRUE(driver.done());
        EXPECT_TRUE(err.startsWith("zelvane-edit: " + path + c.message)) << err.toStdString();
        EXPECT_TRUE(err.contains("the edits are kept in " + path + ".unsaved\n"))
            << err.toStdString();
        EXPECT_EQ(read(path), c.left);
        // The kept copy must hold the criterion from the editor: a dayList with weekday 2, not the
        // dayInterval of 9 that the other program wrote.
        const QJsonObject kept = parse(read(path + ".unsaved"));
        EXPECT_EQ(kept.value("kind").toString(), "dayList");
        EXPECT_EQ(kept.value("days")[0]["weekdays"].toArray(), QJsonArray{2});
        // The description is printed after a successful save, so a script that reads standard
        // output cannot take this run for a saved one.
        EXPECT_TRUE(out.isEmpty());
    }
    // The fault is set for the process, not for this test, so none may be left pending for the
    // tests that follow.
    hostfile::testhooks::failNextSync(0);
}

// Dates are wall-clock times: a time that the local clock skips or repeats is still that time.
TEST_F(CriterionFile, DatesAreWallClockTimesInEveryTimeZone)
{
    struct Case
    {
        const char* zone;
        const char* start; // skipped or repeated there
        const char* end;
    };
    // New York and Berlin skip the start and repeat the end. Lord Howe moves its clock by half an
    // hour and has them the other way round: 01:45 is repeated in April, 02:15 is skipped in
    // October. Apia left out the whole of 2011-12-30. UTC has no such times and serves as the
    // control.
    const Case cases[] = {
        {"America/New_York", "2027-03-14T02:30:00", "2027-11-07T01:30:00"},
        {"Europe/Berlin", "2027-03-28T02:30:00", "2027-10-31T02:30:00"},
        {"Australia/Lord_Howe", "2027-04-04T01:45:00", "2027-10-03T02:15:00"},
        {"Pacific/Apia", "2011-12-30T12:00:00", "2012-01-01T00:00:00"},
        {"UTC", "2027-03-14T02:30:00", "2027-11-07T01:30:00"},
    };
    // A null array means that TZ was not set, which differs from set but empty. The end of the
    // test needs the difference to choose between removing the variable and restoring it.
    const QByteArray saved = qgetenv("TZ");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        // Changing the variable is not enough: the C library keeps the zone it has already loaded,
        // so tzset has to follow each change, including the one that restores the old value.
        qputenv("TZ", c.zone);
        ::tzset();
        const QByteArray json =
            QByteArray(R"({"kind": "dayInterval", "dayInterval": 1, "activeStart": ")") + c.start +
            R"(", "activeEnd": ")" + c.end + R"("})";
        QString err;
        const QString path = write(json);
        testsupport::ModalDriver driver;
        driver.when("Date and Time Selection",
                    [](QWidget* w) { testsupport::ModalDriver::clickButton(w, "OK"); });
        EXPECT_EQ(run({path}, nullptr, &err), hostfile::Confirmed) << err.toStdString();
        EXPECT_TRUE(driver.done());
        const QJsonObject written = parse(read(path));
        // A conversion by way of local time would move a skipped hour, for example 02:30 to 03:30
        // in New York, and the text would come back changed.
        EXPECT_EQ(written.value("activeStart").toString(), c.start);
        EXPECT_EQ(written.value("activeEnd").toString(), c.end);

        // The runtime's text conversions take the same wall-clock time.
        DATE expected = 0, converted = 0;
        ASSERT_TRUE(dateFromIso(c.start, expected));
        // The text is kept in a variable because utf16() returns a pointer into it, which has to
        // stay valid during the call below.
        const QString text = QString(c.start).replace('T', ' ');
        EXPECT_EQ(VarDateFromStr(reinterpret_cast<LPCOLESTR>(text.utf16()), 0x0409, 0, &converted),
                  S_OK);
        EXPECT_DOUBLE_EQ(converted, expected);
        com::Bstr back;
        // The conversion is checked in both directions: the date becomes text, and that text must
        // read back as the same date. The text itself is not compared, since its form depends on
        // the locale passed, but it is shown when the check fails.
        EXPECT_EQ(VarBstrFromDate(expected, 0x0409, 0, back.put()), S_OK);
        DATE again = 0;
        EXPECT_EQ(VarDateFromStr(back.get(), 0x0409, 0, &again), S_OK) << back.utf8();
        EXPECT_DOUBLE_EQ(again, expected) << back.utf8();
    }
    if (saved.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", saved);
    ::tzset();
}

TEST_F(CriterionFile, ICalendarGoesOutAndComesBackWithoutAWindow)
{
    const QByteArray content = dayList(R"({"kind": 3, "months": [1, 4, 7, 10], "weekdays": [3],
                                           "occurrence": 3})",
                                       R"({"times": ["08:00", "17:30"]})")
                                   .replace("\"holidayTreatment\": 2", "\"holidayTreatment\": 0");
    const QString path = write(content);
    testsupport::ModalDriver driver(std::chrono::milliseconds(200));
    QString out, err;
    EXPECT_EQ(run({"--export-ics", "-", "--horizon", "2028-12-31", path}, &out, &err),
              hostfile::Confirmed)
        << err.toStdString();
    EXPECT_TRUE(out.startsWith("BEGIN:VCALENDAR\r\n")) << out.left(60).toStdString();
    EXPECT_NE(out.indexOf("RRULE:FREQ=YEARLY;UNTIL=20281231T235959;BYDAY=2TU;BYMONTH=1,4,7,10"), -1)
        << out.toStdString();
    // Without --horizon: two years after the later of today and the active start.
    const QString ics = dir.filePath("out.ics");
    EXPECT_EQ(run({"--export-ics", ics, path}, nullptr, &err), hostfile::Confirmed)
        << err.toStdString();
    const QDate later = std::max(QDate::currentDate(), QDate(2027, 3, 1)).addYears(2);
    EXPECT_NE(read(ics).indexOf("UNTIL=" + later.toString("yyyyMMdd").toLatin1() + "T235959"), -1);

    // Import writes a new file, and an existing one only with --force.
    const QByteArray canonical = criterionToJson(criterionFromJson(content).get());
    const QString back = dir.filePath("back.json");
    EXPECT_EQ(run({"--import-ics", ics, back}, &out, &err), hostfile::Confirmed)
        << err.toStdString();
    EXPECT_EQ(read(back), canonical);
    EXPECT_EQ(out.trimmed(), describeCriterion(criterionFromJson(content).get()));
    write("{}", "back.json");
    EXPECT_EQ(run({"--import-ics", ics, back}, nullptr, &err), hostfile::BadInput);
    EXPECT_NE(err.indexOf("--force"), -1) << err.toStdString();
    EXPECT_EQ(read(back), "{}");
    EXPECT_EQ(run({"--import-ics", ics, "--force", back}, nullptr, &err), hostfile::Confirmed)
        << err.toStdString();
    EXPECT_EQ(read(back), canonical);

    // A calendar no criterion says is refused with the part named, and nothing is written.
    const QString hourly = write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\n"
                                 "BEGIN:VEVENT\r\nUID:1\r\nDTSTAMP:20260101T000000Z\r\n"
                                 "DTSTART:20270101T000000\r\nRRULE:FREQ=HOURLY\r\nEND:VEVENT\r\n"
                                 "END:VCALENDAR\r\n",
                                 "hourly.ics");
    const QString none = dir.filePath("none.json");
    EXPECT_EQ(run({"--import-ics", hourly, none}, nullptr, &err), hostfile::BadInput);
    EXPECT_NE(err.indexOf("FREQ=HOURLY does not restart each day"), -1) << err.toStdString();
    EXPECT_FALSE(QFile::exists(none));
    EXPECT_EQ(run({"--horizon", "2028-01-01", path}, nullptr, &err), hostfile::BadInput);
    EXPECT_EQ(run({"--export-ics", "-", "--horizon", "soon", path}, nullptr, &err),
              hostfile::BadInput);
}

TEST_F(CriterionFile, DescribeNeedsNoWindowAndHelpListsTheStatuses)
{
    const QByteArray content = dayList(R"({"kind": 2, "months": [1], "weekdays": [2]})");
    const QString path = write(content);
    QString out, err;
    testsupport::ModalDriver driver(std::chrono::milliseconds(200));
    EXPECT_EQ(run({"--describe", path}, &out, &err), hostfile::Confirmed) << err.toStdString();
    EXPECT_EQ(out, describeCriterion(criterionFromJson(content).get()) + "\n");
    EXPECT_EQ(run({"--describe", "--format", "json", path}, &out), hostfile::Confirmed);
    EXPECT_EQ(QJsonDocument::fromJson(out.toUtf8()).object().value("description").toString(),
              describeCriterion(criterionFromJson(content).get()));
    EXPECT_EQ(run({"--describe", dir.filePath("missing.json")}, nullptr, &err), hostfile::BadInput);
    EXPECT_EQ(read(path), content);

    EXPECT_EQ(run({"--help"}, &out), hostfile::Confirmed);
    EXPECT_TRUE(out.contains("the first 100000 of them")) << "the limit of --between";
    for (const char* line :
         {"  0  confirmed", "  1  cancelled", "  2  a wrong command line",
          "  3  the file cannot be written", "  4  another program changed", "  5  no display"})
        EXPECT_TRUE(out.contains(line)) << line;
    // Qt's own options are Qt's: listed, and taken wherever they stand.
    EXPECT_TRUE(out.contains("  -reverse ")) << out.toStdString();
    EXPECT_EQ(run({"-reverse", "-style", "Fusion", "--describe", path, "-platform", "offscreen"},
                  &out, &err),
              hostfile::Confirmed)
        << err.toStdString();
    EXPECT_EQ(out, describeCriterion(criterionFromJson(content).get()) + "\n");
    EXPECT_EQ(run({"--describe", path, "-style"}, nullptr, &err), hostfile::BadInput);
}

// A criterion with every kind of day specification. The expected days were worked out with
// python3-dateutil (rrule, easter), not with the engine.
const QByteArray kEveryKind = R"({
    "kind": "dayList",
    "days": [
        {"kind": 1, "months": [1], "daysOfMonth": [15, 31]},
        {"kind": 2, "months": [2], "weekdays": [2]},
        {"kind": 3, "months": [3], "weekdays": [3], "occurrence": 3},
        {"kind": 3, "months": [4], "weekdays": [6], "occurrence": 32, "offset": -1},
        {"kind": 4, "months": [6], "offset": -5},
        {"kind": 5, "offset": 1},
        {"kind": 3, "months": [5], "weekdays": [2], "occurrence": 2,
         "base": {"kind": 1, "months": [5], "daysOfMonth": [10]}},
        {"kind": 2, "months": [7], "weekdays": [10]}
    ],
    "activeStart": "2030-01-01T00:00:00",
    "activeEnd": null,
    "holidayTreatment": TREATMENT,
    "time": {"times": ["08:00", "17:30"]}
})";

// An iCalendar text with two all-day events, 2030-02-11 and 2030-07-04, whose lines end in CR LF
// as that format demands. The first falls on a Monday that kEveryKind selects in February, the
// second on a weekday within its July rule.
const QByteArray kHolidays = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
                             "BEGIN:VEVENT\r\nUID:1@test\r\nDTSTAMP:20260101T000000Z\r\n"
                             "DTSTART;VALUE=DATE:20300211\r\nSUMMARY:Founders Day\r\nEND:VEVENT\r\n"
                             "BEGIN:VEVENT\r\nUID:2@test\r\nDTSTAMP:20260101T000000Z\r\n"
                             "DTSTART;VALUE=DATE:20300704\r\nSUMMARY:Independence Day\r\n"
                             "END:VEVENT\r\nEND:VCALENDAR\r\n";

// Each day at both times of the list.
QString lines(const QStringList& days, const QMap<QString, QString>& holidays = {})
{
    // Builds the program's plain output: one line for each occurrence, with two spaces and the
    // holiday's name on days found in the map. With the map above, 2030-02-11 gives
    // "2030-02-11T08:00  Founders Day" and the same for 17:30.
    QString out;
    for (const QString& day : days)
        for (const char* time : {"T08:00", "T17:30"})
            out += day + time + (holidays.contains(day) ? "  " + holidays[day] : QString()) + "\n";
    return out;
}

TEST_F(CriterionFile, OccurrencesOfEveryKindOfDaySpecification)
{
    const QStringList firstHalf{"2030-01-15", "2030-01-31", "2030-02-04", "2030-02-11",
                                "2030-02-18", "2030-02-25", "2030-03-12", "2030-04-22",
                                "2030-04-25", "2030-05-13", "2030-06-25"};
    const QStringList julyFirstWeek{"2030-07-01", "2030-07-02", "2030-07-03", "2030-07-04",
                                    "2030-07-05"};
    QStringList withoutHolidays = firstHalf;
    withoutHolidays.removeOne("2030-02-11");
    const QMap<QString, QString> names{{"2030-02-11", "Founders Day"},
                                       {"2030-07-04", "Independence Day"}};
    const QString ics = dir.filePath("holidays.ics");
    write(kHolidays, "holidays.ics");
    struct Case
    {
        const char* name;
        int treatment;
        QStringList args;
        QString expected;
        QString warning = {}; // on standard error
    };
    const Case cases[] = {
        {"the next 22, from the active start", 0, {"--next", "22"}, lines(firstHalf)},
        {"a range, a TO day taken whole",
         0,
         {"--between", "2030-07-01", "2030-07-05"},
         lines(julyFirstWeek)},
        {"a range from a time of day",
         0,
         {"--between", "2030-01-31T12:00", "2030-02-04T08:00"},
         "2030-01-31T17:30\n2030-02-04T08:00\n"},
        {"holidays named", 0, {"--holidays", ics, "--next", "22"}, lines(firstHalf, names)},
        {"holidays removed, also from the business days",
         1,
         {"--holidays", ics, "--between", "2030-01-01", "2030-07-05"},
         lines(withoutHolidays +
               QStringList{"2030-07-01", "2030-07-02", "2030-07-03", "2030-07-05"})},
        // 2030-07-04 is a holiday but no business day, so the July rule never names it.
        // The calendar ends in 2030: two of the four follow, and the editor says so.
        {"only holidays",
         2,
         {"--holidays", ics, "--next", "4"},
         lines({"2030-02-11"}, names),
         "zelvane-edit: only 2 of 4 occurrences follow; the holidays are known up to 2030-12-31\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path =
            write(QByteArray(kEveryKind).replace("TREATMENT", QByteArray::number(c.treatment)));
        testsupport::ModalDriver driver(std::chrono::milliseconds(200));
        QString out, err;
        EXPECT_EQ(run(c.args + QStringList{path}, &out, &err), hostfile::Confirmed)
            << err.toStdString();
        EXPECT_EQ(out.toStdString(), c.expected.toStdString());
        EXPECT_EQ(err.toStdString(), c.warning.toStdString());
    }
}

// Before 1899-12-30 a later time of a day is a more negative date: ranges, whole days and the
// day of a holiday are worked out in days and seconds.
TEST_F(CriterionFile, OccurrencesBefore1900AreCountedInDaysAndSeconds)
{
    const QString path = write(R"({"kind": "dayInterval", "dayInterval": 1,
        "activeStart": "1899-12-01T00:00:00", "holidayTreatment": 0,
        "time": {"times": ["00:00", "06:00", "12:00", "18:00"]}})");
    const QString ics = dir.filePath("holidays.ics");
    write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
          "BEGIN:VEVENT\r\nUID:1@test\r\nDTSTAMP:20260101T000000Z\r\n"
          "DTSTART;VALUE=DATE:18991228\r\nSUMMARY:Day 28\r\nEND:VEVENT\r\n"
          "BEGIN:VEVENT\r\nUID:2@test\r\nDTSTAMP:20260101T000000Z\r\n"
          "DTSTART;VALUE=DATE:18991229\r\nSUMMARY:Day 29\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
          "holidays.ics");
    struct Case
    {
        const char* name;
        QStringList args;
        QString expected;
    };
    const Case cases[] = {
        {"a range within one day",
         {"--between", "1899-12-29T06:00", "1899-12-29T18:00"},
         "1899-12-29T06:00\n1899-12-29T12:00\n1899-12-29T18:00\n"},
        {"one whole day",
         {"--between", "1899-12-28", "1899-12-28"},
         "1899-12-28T00:00\n1899-12-28T06:00\n1899-12-28T12:00\n1899-12-28T18:00\n"},
        {"across 1899-12-30",
         {"--between", "1899-12-29T18:00", "1899-12-30T06:00"},
         "1899-12-29T18:00\n1899-12-30T00:00\n1899-12-30T06:00\n"},
        {"holidays named by their own day",
         {"--holidays", ics, "--between", "1899-12-28T12:00", "1899-12-29T12:00"},
         "1899-12-28T12:00  Day 28\n1899-12-28T18:00  Day 28\n1899-12-29T00:00  Day 29\n"
         "1899-12-29T06:00  Day 29\n"
         "1899-12-29T12:00  Day 29\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString out, err;
        EXPECT_EQ(run(c.args + QStringList{path}, &out, &err), hostfile::Confirmed)
            << err.toStdString();
        EXPECT_EQ(out.toStdString(), c.expected.toStdString());
    }
}

TEST_F(CriterionFile, OccurrencesForScriptsAndWithoutADisplay)
{
    const QString path = write(QByteArray(kEveryKind).replace("TREATMENT", "0"));
    write(kHolidays, "holidays.ics");
    QString out;
    // FROM and TO are the same day without a time. As TO is taken whole, both occurrences of that
    // day are in the range.
    ASSERT_EQ(run({"--format", "json", "--holidays", dir.filePath("holidays.ics"), "--between",
                   "2030-02-11", "2030-02-11", path},
                  &out),
              hostfile::Confirmed);
    EXPECT_EQ(QJsonDocument::fromJson(out.toUtf8()).object(),
              QJsonDocument::fromJson(R"({"occurrences": [
                  {"time": "2030-02-11T08:00", "holiday": "Founders Day"},
                  {"time": "2030-02-11T17:30", "holiday": "Founders Day"}]})")
                  .object());

    // From now on, in local time: every day at midnight fires next tomorrow.
    const QString daily = write(R"({"kind": "dayInterval", "dayInterval": 1,
        "activeStart": "2000-01-01T00:00:00", "time": {"times": ["00:00"]}})",
                                "daily.json");
    // The date is taken before and after the run because midnight may pass in between. Either
    // day's tomorrow is accepted, so the test does not depend on when it is run.
    const QDate before = QDate::currentDate();
    ASSERT_EQ(run({"--next", "1", daily}, &out), hostfile::Confirmed);
    const QDate after = QDate::currentDate();
    EXPECT_TRUE(out == before.addDays(1).toString(Qt::ISODate) + "T00:00\n" ||
                out == after.addDays(1).toString(Qt::ISODate) + "T00:00\n")
        << out.toStdString();

    // As its own process with no display at all.
    QProcess process;
    // Without these variables the process has no display to connect to and no Qt platform forced
    // on it, so a query that needed a window system would fail here. Running the built program
    // also covers main and its exit code.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(name);
    process.setProcessEnvironment(env);
    process.start(ZELVANE_TEST_BUILD_DIR "/bin/zelvane-edit", {"--next", "2", path});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), hostfile::Confirmed)
        << process.readAllStandardError().toStdString();
    // The first two occurrences of kEveryKind, both on January 15, 2030. --next counts from now,
    // so the list begins at the active start as long as that lies ahead.
    EXPECT_EQ(process.readAllStandardOutput(), "2030-01-15T08:00\n2030-01-15T17:30\n");
}

TEST_F(CriterionFile, WrongQueriesAndDamagedHolidaysAreRefusedNamingThem)
{
    const QString path = write(QByteArray(kEveryKind).replace("TREATMENT", "0"));
    const QString ics = dir.filePath("bad.ics");
    write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:2030021\r\n"
          "SUMMARY:x\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
          "bad.ics");
    struct Case
    {
        const char* name;
        QStringList args;
        QString message;
    };
    // The last two cases use the same damaged calendar, once for a query and once for the editor,
    // because both must refuse it before doing anything else. The other cases show that a fault in
    // the question is named by its option.
    const Case cases[] = {
        {"no count", {"--next", "none", path}, "--next: expected a whole number from 1 to 100000"},
        {"count 0", {"--next", "0", path}, "--next: expected a whole number"},
        {"a range with a bad end",
         {"--between", "2030-01-01", "soon", path},
         "--between: TO \"soon\" is not a date"},
        {"a range backwards",
         {"--between", "2030-02-01", "2030-01-01", path},
         "--between: TO lies before FROM"},
        {"two questions", {"--next", "2", "--describe", path}, "go one at a time"},
        {"no file", {"--next", "2"}, "--next needs a FILE"},
        {"a missing file",
         {"--next", "2", dir.filePath("missing.json")},
         "missing.json: cannot be read"},
        {"a damaged holiday file", {"--holidays", ics, "--next", "2", path}, "line 3"},
        {"a damaged holiday file for the editor", {"--holidays", ics, path}, "line 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ModalDriver driver(std::chrono::milliseconds(200));
        QString out, err;
        EXPECT_EQ(run(c.args, &out, &err), hostfile::BadInput);
        EXPECT_TRUE(err.contains(c.message)) << err.toStdString();
        EXPECT_TRUE(out.isEmpty());
    }
    // The loop checks just the line number for the damaged calendar. This run checks that the
    // message also names the calendar file, since the criterion file is on the same command line.
    QString err;
    run({"--holidays", ics, "--next", "2", path}, nullptr, &err);
    EXPECT_TRUE(err.contains(ics)) << err.toStdString();
}

// Every day at 2:30 AM, which New York's clocks skip on 14 March 2027.
constexpr const char* kDaily0230 = R"({"kind": "dayInterval", "dayInterval": 1,
    "activeStart": "2027-01-01T00:00:00", "time": {"times": ["02:30"]}ZONE})";

TEST_F(CriterionFile, InstantsInATimeZone)
{
    const QString floating = write(QByteArray(kDaily0230).replace("ZONE", ""), "floating.json");
    const QString zoned = write(
        QByteArray(kDaily0230).replace("ZONE", R"(, "timeZone": "America/New_York")"), "ny.json");
    struct Case
    {
        const char* name;
        QStringList args;
        QString expected;
    };
    const Case cases[] = {
        {"no zone: wall-clock times as ever",
         {"--between", "2027-03-13", "2027-03-14", floating},
         "2027-03-13T02:30\n2027-03-14T02:30\n"},
        {"the file's zone, with offsets",
         {"--between", "2027-03-13", "2027-03-15", zoned},
         "2027-03-13T02:30:00-05:00\n2027-03-14T03:30:00-04:00\n2027-03-15T02:30:00-04:00\n"},
        {"--tz overrides it",
         {"--tz", "Europe/Berlin", "--between", "2027-03-28", "2027-03-29", zoned},
         "2027-03-28T03:30:00+02:00\n2027-03-29T02:30:00+02:00\n"},
        {"--tz gives a zone",
         {"--tz", "Asia/Kathmandu", "--between", "2027-03-14", "2027-03-14", floating},
         "2027-03-14T02:30:00+05:45\n"},
        {"--utc",
         {"--utc", "--between", "2027-03-14", "2027-03-15", zoned},
         "2027-03-14T07:30:00Z\n2027-03-15T06:30:00Z\n"},
        {"FROM and TO with Z and an offset",
         {"--between", "2027-03-14T07:30Z", "2027-03-15T02:30-04:00", zoned},
         "2027-03-14T03:30:00-04:00\n2027-03-15T02:30:00-04:00\n"},
        {"an instant just before is not in range",
         {"--between", "2027-03-14T07:30:01Z", "2027-03-15T02:29:59-04:00", zoned},
         ""},
        {"FROM read in the zone, inside its gap",
         {"--between", "2027-03-14T02:45", "2027-03-14T04:00", zoned},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString out, err;
        EXPECT_EQ(run(c.args, &out, &err), hostfile::Confirmed) << err.toStdString();
        EXPECT_EQ(out.toStdString(), c.expected.toStdString());
    }

    QString out;
    ASSERT_EQ(run({"--format", "json", "--between", "2027-03-14", "2027-03-14", zoned}, &out),
              hostfile::Confirmed);
    EXPECT_EQ(QJsonDocument::fromJson(out.toUtf8()).object(),
              QJsonDocument::fromJson(R"({"timeZone": "America/New_York", "occurrences": [
                  {"time": "2027-03-14T03:30:00-04:00", "local": "2027-03-14T03:30:00",
                   "offset": "-04:00", "abbreviation": "EDT", "utc": "2027-03-14T07:30:00Z"}]})")
                  .object());

    const Case refused[] = {
        {"an unknown zone",
         {"--tz", "Mars/Olympus", "--next", "1", zoned},
         "--tz: The time zone “Mars/Olympus” is not in the system's time zone database"},
        {"an offset for a zone", {"--tz", "+02:00", "--next", "1", zoned}, "use Etc/GMT-2"},
        {"--utc without a zone",
         {"--utc", "--next", "1", floating},
         "--utc: the criterion has no time zone"},
        {"--utc alone", {"--utc", "--describe", zoned}, "--utc goes with --next or --between"},
        {"an offset without a zone",
         {"--between", "2027-03-14T00:00Z", "2027-03-15", floating},
         "an offset or Z needs a time zone"},
        {"an offset on a day",
         {"--between", "2027-03-14+02:00", "2027-03-15", zoned},
         "FROM \"2027-03-14+02:00\" is not a date"},
        {"an offset out of range",
         {"--between", "2027-03-14T00:00+25:00", "2027-03-15", zoned},
         "is not a date"},
        {"a year out of range",
         {"--between", "0099-12-31T00:00Z", "2027-03-15", zoned},
         "is not a date"},
        {"instants backwards",
         {"--between", "2027-03-14T10:00Z", "2027-03-14T04:00-04:00", zoned},
         "--between: TO lies before FROM"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        QString out, err;
        EXPECT_EQ(run(c.args, &out, &err), hostfile::BadInput);
        EXPECT_TRUE(err.contains(c.expected)) << err.toStdString();
        EXPECT_TRUE(out.isEmpty());
    }

    // The editor gives a new criterion --tz's zone, and the file keeps it (a zone without clock
    // changes, so that OK has no warning to show).
    const QString path = dir.filePath("new.json");
    testsupport::ModalDriver driver;
    driver.when("Date and Time Selection",
                [](QWidget* w) { testsupport::ModalDriver::clickButton(w, "OK"); });
    EXPECT_EQ(run({"--tz", "Asia/Kathmandu", path}, &out), hostfile::Confirmed);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(parse(read(path)).value("timeZone").toString(), "Asia/Kathmandu");
    EXPECT_TRUE(out.contains("Kathmandu time")) << out.toStdString();
}

// A holiday name or a file's text cannot add lines or turn the terminal's text around: the text
// output shows control and bidirectional characters escaped; JSON keeps them exact.
TEST_F(CriterionFile, NamesFromFilesCannotForgeTheTextOutput)
{
    const QString path = write(QByteArray(kEveryKind).replace("TREATMENT", "0"));
    write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20300211\r\n"
          "SUMMARY:New Year\\n2099-12-31T08:00\x1b[2J\xe2\x80\xae\r\nEND:VEVENT\r\n"
          "END:VCALENDAR\r\n",
          "forged.ics");
    const QString ics = dir.filePath("forged.ics");
    QString out, err;
    ASSERT_EQ(run({"--holidays", ics, "--between", "2030-02-11", "2030-02-11", path}, &out, &err),
              hostfile::Confirmed)
        << err.toStdString();
    EXPECT_EQ(out, "2030-02-11T08:00  New Year\\n2099-12-31T08:00\\x1B[2J\\u202E\n"
                   "2030-02-11T17:30  New Year\\n2099-12-31T08:00\\x1B[2J\\u202E\n");
    ASSERT_EQ(
        run({"--format", "json", "--holidays", ics, "--between", "2030-02-11", "2030-02-11", path},
            &out),
        hostfile::Confirmed);
    EXPECT_EQ(QJsonDocument::fromJson(out.toUtf8())
                  .object()["occurrences"]
                  .toArray()[0]
                  .toObject()["holiday"]
                  .toString(),
              QString::fromUtf8("New Year\n2099-12-31T08:00\x1b[2J\xe2\x80\xae"));

    // A message that quotes a damaged file keeps to its line.
    write("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nEND:\x1b]0;owned\x07\r\nEND:VEVENT\r\n"
          "END:VCALENDAR\r\n",
          "quoted.ics");
    EXPECT_EQ(run({"--holidays", dir.filePath("quoted.ics"), "--next", "1", path}, nullptr, &err),
              hostfile::BadInput);
    EXPECT_FALSE(err.contains(QChar(0x1b))) << err.toStdString();
    EXPECT_TRUE(err.contains("\\x1B]0;OWNED\\x07")) << err.toStdString();
    EXPECT_EQ(err.count('\n'), 1);
}

// A query that needs more work than the engine allows one: what was found is printed, standard
// error says the search stopped and from when on the next occurrence lies, and the status is 0.
TEST_F(CriterionFile, QueriesCutShortByTheirWorkSaySoAndSucceed)
{
    // Every day of 2024 to 2030 a holiday; each of 999 links counts the 1st business day from
    // its base (1 January 2031, after the holidays), then goes back 2557 days to 1 January 2024.
    write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20240101\r\n"
          "RRULE:FREQ=DAILY;UNTIL=20301231\r\nSUMMARY:Holiday\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
          "every-day.ics");
    const QByteArray all = R"("months": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12], )";
    QByteArray chain = R"({"kind": 1, )" + all + R"("daysOfMonth": [1]})";
    for (int i = 0; i < 999; ++i)
        chain = QByteArray(R"({"kind": 3, "weekdays": [10], "occurrence": 2, "offset": -2557, )") +
                (i == 998 ? QByteArray(R"("months": [2], )") : all) + R"("base": )" + chain + "}";
    const QString path = write(
        R"({"kind": "dayList", "activeStart": "2024-01-01T00:00:00", "days": [)" + chain + "]}");
    const QString ics = dir.filePath("every-day.ics");
    // (--next counts from now and shares the printing with --between.)
    for (const QStringList& query :
         {QStringList{"--between", "2024-01-01", "2030-01-01"},
          QStringList{"--format", "json", "--between", "2024-01-01", "2030-01-01"}}) {
        SCOPED_TRACE(query.join(' ').toStdString());
        QString out, err;
        EXPECT_EQ(run(QStringList{"--holidays", ics} + query + QStringList{path}, &out, &err),
                  hostfile::Confirmed)
            << err.toStdString();
        EXPECT_TRUE(out.isEmpty() || out == "{\"occurrences\":[]}\n") << out.toStdString();
        EXPECT_TRUE(err.startsWith("zelvane-edit: the search stopped after 50000000 steps of work; "
                                   "the next occurrence is later than "))
            << err.toStdString();
    }
}

// --holidays takes the name's bytes: the file checked is the file the engine reads.
TEST_F(CriterionFile, HolidayFileNamesAreBytes)
{
    const QString path = write(QByteArray(kEveryKind).replace("TREATMENT", "0"));
    const QByteArray folder = QFile::encodeName(dir.path()) + "/";
    const QByteArray odd = folder + "h\xff.ics";
    {
        const int fd = ::open(odd.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, kHolidays.constData(), kHolidays.size()), kHolidays.size());
        ::close(fd);
    }
    // The name the old conversion opened instead: a FIFO nobody writes to.
    ASSERT_EQ(::mkfifo((folder + "h\xef\xbf\xbd.ics").constData(), 0600), 0);
    QString out, err;
    EXPECT_EQ(runBytes({"--holidays", odd, "--between", "2030-02-11", "2030-02-11",
                        QFile::encodeName(path)},
                       &out, &err),
              hostfile::Confirmed)
        << err.toStdString();
    EXPECT_TRUE(out.contains("Founders Day")) << out.toStdString();
}

// The preview is on unless --no-preview says otherwise; an editor without the options still
// edits. The options are the thread's and are put back afterwards.
TEST_F(CriterionFile, ThePreviewIsOnUnlessTurnedOff)
{
    const QString path = write(R"({"kind": "dayInterval", "dayInterval": 2})");
    CLSID clsid{};
    ASSERT_TRUE(SUCCEEDED(CLSIDFromProgID(u"ZelvaneUI.CriterionEditor", &clsid)));
    com::Ptr<_CriterionEditor> editor;
    ASSERT_TRUE(SUCCEEDED(com::createInstance(clsid, editor)));
    // The host sets the option through this interface: without it there is nothing to check.
    com::Ptr<ICriterionEditorOptions> options = editor.as<ICriterionEditorOptions>();
    ASSERT_TRUE(options) << "the editor does not answer ICriterionEditorOptions";
    for (bool preview : {true, false}) {
        SCOPED_TRACE(preview ? "default" : "--no-preview");
        VARIANT_BOOL seen = VARIANT_FALSE;
        HRESULT asked = E_FAIL;
        testsupport::ModalDriver driver;
        driver.when("Date and Time Selection", [&](QWidget* w) {
            asked = options->get_ShowPreview(&seen);
            testsupport::ModalDriver::clickButton(w, "OK");
        });
        QStringList args{path};
        if (!preview)
            args.prepend("--no-preview");
        EXPECT_EQ(run(args), hostfile::Confirmed);
        EXPECT_TRUE(driver.done());
        EXPECT_EQ(asked, S_OK);
        EXPECT_EQ(seen != VARIANT_FALSE, preview);
        // The host turns the option back off when it is done.
        VARIANT_BOOL after = VARIANT_TRUE;
        EXPECT_EQ(options->get_ShowPreview(&after), S_OK);
        EXPECT_EQ(after, VARIANT_FALSE);
    }
}

// zelvane-edit as its own process in a locale, with no display; its status and what it printed.
struct ProgramRun
{
    // Stays -1 when the program did not end by itself, a value that none of the expected statuses
    // has.
    int status = -1;
    QString out;
    QString err;
};

ProgramRun runInLocale(const char* locale, const QStringList& args,
                       const char* program = "zelvane-edit")
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE"})
        env.remove(name);
    env.insert("LC_ALL", locale);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ZELVANE_TEST_BUILD_DIR "/bin/") + QLatin1String(program), args);
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The long options a --help text names, which stay the same in every language.
QStringList longOptions(const QString& help)
{
    // Duplicates are dropped and the rest sorted, so a translation may mention an option more
    // often or in another place and still give the same list.
    QStringList options;
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("--[a-z][a-z0-9-]*")).globalMatch(help);
    while (it.hasNext())
        options << it.next().captured();
    options.removeDuplicates();
    options.sort();
    return options;
}

TEST_F(CriterionFile, MessagesAndHelpSpeakTheUsersLanguage)
{
    const QString empty = write("", "empty.json");
    const QString damaged = write(R"({"kind": "dayList", "days": 3})", "damaged.json");
    const QString broken = write("{\n  \"kind\": }", "broken.json");
    const QString missing = dir.filePath("missing.json");
    struct Case
    {
        const char* locale;
        QStringList args;
        QString err; // the whole of standard error
    };
    const Case cases[] = {
        {"de_DE.UTF-8",
         {"--bogus"},
         "zelvane-edit: unbekannte Option --bogus (siehe zelvane-edit --help)\n"},
        {"fr_FR.UTF-8",
         {"--bogus"},
         "zelvane-edit : option inconnue --bogus (voir zelvane-edit --help)\n"},
        {"de_DE.UTF-8",
         {"--next", "0", empty},
         "zelvane-edit: --next: eine ganze Zahl von 1 bis 100000 erwartet, nicht „0“ "
         "(siehe zelvane-edit --help)\n"},
        {"fr_FR.UTF-8",
         {"--describe"},
         "zelvane-edit : --describe demande un FICHIER (voir zelvane-edit --help)\n"},
        {"de_DE.UTF-8", {"--describe", empty}, "zelvane-edit: " + empty + ": die Datei ist leer\n"},
        {"fr_FR.UTF-8",
         {"--describe", empty},
         "zelvane-edit : " + empty + " : le fichier est vide\n"},
        {"de_DE.UTF-8",
         {"--describe", damaged},
         "zelvane-edit: " + damaged + ": criterion.days: eine Liste erwartet\n"},
        {"fr_FR.UTF-8",
         {"--describe", damaged},
         "zelvane-edit : " + damaged + " : criterion.days : liste attendue\n"},
        {"de_DE.UTF-8",
         {"--describe", missing},
         "zelvane-edit: " + missing + ": kann nicht gelesen werden: No such file or directory\n"},
        {"fr_FR.UTF-8",
         {"--describe", dir.path()},
         "zelvane-edit : " + dir.path() + " : est un dossier, pas un fichier\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale + (" " + c.args.join(' ')).toStdString());
        const ProgramRun result = runInLocale(c.locale, c.args);
        EXPECT_EQ(result.status, hostfile::BadInput);
        EXPECT_EQ(result.err.toStdString(), c.err.toStdString());
        EXPECT_TRUE(result.out.isEmpty());
    }
    // The place of a syntax fault; what the JSON parser says stays its own.
    EXPECT_TRUE(runInLocale("de_DE.UTF-8", {"--describe", broken})
                    .err.startsWith("zelvane-edit: " + broken + ": Zeile 2, Spalte 12: "));
    EXPECT_TRUE(runInLocale("fr_FR.UTF-8", {"--describe", broken})
                    .err.startsWith("zelvane-edit : " + broken + " : ligne 2, colonne 12 : "));

    const ProgramRun english = runInLocale("C", {"--help"});
    ASSERT_EQ(english.status, hostfile::Confirmed);
    ASSERT_TRUE(english.out.startsWith("usage: zelvane-edit [--no-preview]"));
    struct Help
    {
        const char* locale;
        const char* start;
        const char* options;
        const char* statuses;
    };
    for (const Help& h :
         {Help{"de_DE.UTF-8", "Aufruf: zelvane-edit [--no-preview]", "\nOptionen:\n",
               "\nExit-Status:\n  0  bestätigt: OK (die Datei wird geschrieben)"},
          Help{"fr_FR.UTF-8", "usage : zelvane-edit [--no-preview]", "\nOptions :\n",
               "\nCode de sortie :\n  0  confirmé : OK (le fichier est écrit)"}}) {
        SCOPED_TRACE(h.locale);
        const ProgramRun help = runInLocale(h.locale, {"--help"});
        EXPECT_EQ(help.status, hostfile::Confirmed);
        EXPECT_TRUE(help.out.startsWith(QString::fromUtf8(h.start))) << help.out.toStdString();
        EXPECT_TRUE(help.out.contains(QString::fromUtf8(h.options)));
        EXPECT_TRUE(help.out.contains(QString::fromUtf8(h.statuses)));
        EXPECT_FALSE(help.out.contains("Qt's options"));
        EXPECT_FALSE(help.out.contains("Opens the criterion editor"));
        EXPECT_FALSE(help.out.contains("Exit status:"));
        EXPECT_EQ(longOptions(help.out), longOptions(english.out));
    }
}

// Both hosts tell a failure in one form: the description, then its code in parentheses.
TEST_F(CriterionFile, BothHostsTellAFailureInOneForm)
{
    const QString criterion = ZELVANE_TEST_SOURCE_DIR "/examples/criterion.json";
    const QString errors = ZELVANE_TEST_SOURCE_DIR "/examples/errors.json";
    const ProgramRun editor = runInLocale("C", {criterion});
    const ProgramRun viewer = runInLocale("C", {errors}, "faultlens-show");
    for (const auto& [run, host] :
         {std::pair{editor, "zelvane-edit"}, std::pair{viewer, "faultlens-show"}}) {
        SCOPED_TRACE(host);
        EXPECT_EQ(run.status, hostfile::Failed);
        EXPECT_EQ(run.err.toStdString(),
                  std::string(host) +
                      ": No display is available to show the window. (0x80040a01)\n");
    }
}

} // namespace
