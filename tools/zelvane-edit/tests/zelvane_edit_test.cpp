// zelvane-edit: the criterion file format and the program's handling of its file.
#include "criterionfile.h"
#include "editorhost.h"

#include <testsupport/modaldriver.h>
#include <testsupport/tempregistry.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelvane_edit;

namespace {

class CriterionFile : public testing::Test
{
protected:
    testsupport::TempRegistry registry{"faultkit", "zelvane", "faultlens", "zelvaneui"};
    QTemporaryDir dir;

    QString write(const QByteArray& content, const QString& name = "criterion.json")
    {
        QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Runs the program's logic; returns its status, with what it printed.
    int run(const QStringList& args, QString* out = nullptr, QString* err = nullptr)
    {
        QString o, e;
        QTextStream os(&o), es(&e);
        int status = runEditor(args, os, es);
        os.flush();
        es.flush();
        if (out)
            *out = o;
        if (err)
            *err = e;
        return status;
    }
};

QJsonObject parse(const QByteArray& json) { return QJsonDocument::fromJson(json).object(); }

// A criterion with one day specification of the given JSON text.
QByteArray dayList(const char* daySpec, const char* time = "null")
{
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
        {"Easter",
         dayList(R"({"kind": 5, "months": [], "daysOfMonth": [], "weekdays": [],
                     "offset": 3, "occurrence": 1, "base": null})")},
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
        {"interval below 1", R"({"kind": "dayInterval", "dayInterval": 0})", "criterion.dayInterval"},
        {"day kind out of range", dayList(R"({"kind": 9})"), "criterion.days[0].kind"},
        {"month 13", dayList(R"({"kind": 1, "months": [13]})"), "criterion.days[0].months[0]"},
        {"bad base", dayList(R"({"kind": 3, "weekdays": [2], "base": {"kind": 0}})"),
         "criterion.days[0].base.kind"},
        {"bad date", R"({"kind": "dayInterval", "dayInterval": 1, "activeStart": "yesterday"})",
         "criterion.activeStart"},
        {"bad time unit",
         R"({"kind": "dayInterval", "dayInterval": 1, "time": {"interval": 1, "unit": "days", "from": "00:00", "to": "01:00"}})",
         "criterion.time.unit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(c.content);
        QString err;
        EXPECT_EQ(run({path}, nullptr, &err), DamagedFile);
        EXPECT_TRUE(err.contains(path + ": " + c.place)) << err.toStdString();
        EXPECT_EQ(read(path), c.content);
    }
}

TEST_F(CriterionFile, OkOnANewFileWritesTheCriterionAndPrintsItsDescription)
{
    const QString path = dir.filePath("new.json");
    testsupport::ModalDriver driver;
    driver.when("Date and Time Selection",
                [](QWidget* w) { testsupport::ModalDriver::clickButton(w, "OK"); });
    QString out;
    EXPECT_EQ(run({path}, &out), Confirmed);
    EXPECT_TRUE(driver.done());
    auto written = readCriterionFile(path);
    ASSERT_TRUE(written);
    EXPECT_EQ(out.trimmed(), describeCriterion(written.get()));
    EXPECT_EQ(parse(read(path)).value("kind").toString(), "dayInterval");
}

TEST_F(CriterionFile, CancelLeavesTheFileUntouched)
{
    const QByteArray content =
        dayList(R"({"kind": 2, "months": [1], "daysOfMonth": [], "weekdays": [2],
                    "offset": 0, "occurrence": 1, "base": null})");
    const QString path = write(content);
    testsupport::ModalDriver driver;
    driver.when("Date and Time Selection",
                [](QWidget* w) { testsupport::ModalDriver::clickButton(w, "Cancel"); });
    EXPECT_EQ(run({path}), Cancelled);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(read(path), content);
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
}

} // namespace
