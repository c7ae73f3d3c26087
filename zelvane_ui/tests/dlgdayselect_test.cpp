// The Select Days dialog on day specifications of the engine: its layout, the enabling of the
// rows, loading, confirming with the number test and the engine's findings, and the base day
// edited in nested dialogs.
#include "dayspec_testing.h"

#include "componentstate.h"
#include "dlgdayselect.h"

#include <testsupport/modaldriver.h>
#include <testsupport/tempregistry.h>

#include <ui/grid.h>
#include <ui/systemcolors.h>
#include <ui/twips.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>

#include <memory>

using namespace daytest;
using zelvane_ui::dlgDaySelect;

namespace {

const char* const kRowControls[] = {
    "daysOfMonth",   "specifiedWeekdaysList", "floatingOffset",     "floatingOffsetBeforeAfter",
    "occurrence",    "floatingOffsetDayList", "eomOffset",          "eomOffsetBeforeAfter",
    "easterOffset",  "EasterOffsetBeforeAfter", "offsetFrom",       "selectOffsetBase",
};
const char* const kTextBoxes[] = {"floatingOffset", "eomOffset", "easterOffset"};

class DaySelectTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_registry = std::make_unique<testsupport::TempRegistry>(
            std::initializer_list<std::string>{"zelvane", "faultkit", "faultlens"});
    }
    static void TearDownTestSuite() { s_registry.reset(); }

    void TearDown() override
    {
        m_dialog.reset();
        EXPECT_TRUE(testsupport::expectNoTopLevelWindows());
    }

    // A dialog shown (and so loaded) on spec, without a modal loop.
    dlgDaySelect* show(IDaySpecification* spec)
    {
        m_dialog = std::make_unique<dlgDaySelect>();
        m_dialog->daySpec = com::Ptr<IDaySpecification>(spec);
        m_dialog->show();
        return m_dialog.get();
    }
    dlgDaySelect* show(const com::Ptr<IDaySpecification>& spec) { return show(spec.get()); }

    static inline std::unique_ptr<testsupport::TempRegistry> s_registry;
    std::unique_ptr<dlgDaySelect> m_dialog;
};

// ---- layout ---------------------------------------------------------------------------------

struct Placement
{
    const char* name;
    const char* kind;
    const char* caption; // nullptr: none
    int left, top, width, height;
    int tabIndex;
    int topic; // 0: none
    bool enabled;
    int index; // -1: not a member of an array
};

// The form's table: positions in twips within the container.
const Placement kPlacements[] = {
    {"Frame1", "QGroupBox", "Months", 120, 120, 3855, 1335, 0, 101, true, -1},
    {"Frame2", "QGroupBox", "Days", 120, 1680, 7575, 4335, 13, 0, true, -1},
    {"Help", "QPushButton", "&Help", 4560, 6240, 975, 375, 39, 0, true, -1},
    {"OK", "QPushButton", "OK", 5640, 6240, 975, 375, 25, 0, true, -1},
    {"Cancel", "QPushButton", "Cancel", 6720, 6240, 975, 375, 26, 0, true, -1},
    {"selectedMonths_0", "QCheckBox", "January", 120, 240, 975, 255, 1, 101, true, 0},
    {"selectedMonths_1", "QCheckBox", "February", 120, 480, 975, 255, 2, 101, true, 1},
    {"selectedMonths_2", "QCheckBox", "March", 120, 720, 975, 255, 3, 101, true, 2},
    {"selectedMonths_3", "QCheckBox", "April", 120, 960, 975, 255, 4, 101, true, 3},
    {"selectedMonths_4", "QCheckBox", "May", 1320, 240, 975, 255, 5, 101, true, 4},
    {"selectedMonths_5", "QCheckBox", "June", 1320, 480, 975, 255, 6, 101, true, 5},
    {"selectedMonths_6", "QCheckBox", "July", 1320, 720, 975, 255, 7, 101, true, 6},
    {"selectedMonths_7", "QCheckBox", "August", 1320, 960, 975, 255, 8, 101, true, 7},
    {"selectedMonths_8", "QCheckBox", "September", 2520, 240, 1215, 255, 9, 101, true, 8},
    {"selectedMonths_9", "QCheckBox", "October", 2520, 480, 975, 255, 10, 101, true, 9},
    {"selectedMonths_10", "QCheckBox", "November", 2520, 720, 1095, 255, 11, 101, true, 10},
    {"selectedMonths_11", "QCheckBox", "December", 2520, 960, 1215, 255, 12, 101, true, 11},
    {"specificationType_0", "QRadioButton", "Trigger on these days of the month:", 120, 240, 2895, 255, 14, 102, true, 0},
    {"daysOfMonth", "QListWidget", nullptr, 3000, 240, 1215, 735, 23, 102, false, -1},
    {"specificationType_1", "QRadioButton", "Trigger on these days of the week:", 120, 1200, 2895, 255, 15, 103, true, 1},
    {"specifiedWeekdaysList", "QListWidget", nullptr, 3000, 1080, 3855, 735, 24, 103, false, -1},
    {"specificationType_2", "QRadioButton", "Trigger", 120, 2040, 855, 255, 16, 104, true, 2},
    {"floatingOffset", "QLineEdit", "", 960, 2025, 495, 285, 17, 105, false, -1},
    {"Label1", "QLabel", "days", 1560, 2040, 495, 255, 18, 0, true, -1},
    {"floatingOffsetBeforeAfter", "QComboBox", nullptr, 1920, 2010, 1095, 315, 19, 106, false, -1},
    {"Label2", "QLabel", "the", 3120, 2040, 375, 255, 20, 0, true, -1},
    {"occurrence", "QComboBox", nullptr, 3480, 2010, 1335, 315, 21, 107, false, -1},
    {"floatingOffsetDayList", "QComboBox", nullptr, 4920, 2010, 2535, 315, 22, 108, false, -1},
    {"offsetFrom", "QComboBox", nullptr, 960, 2370, 3135, 315, 37, 109, false, -1},
    {"selectOffsetBase", "QPushButton", "Select...", 4200, 2400, 735, 255, 38, 110, false, -1},
    {"specificationType_3", "QRadioButton", "Trigger", 120, 3000, 855, 255, 27, 111, true, 3},
    {"eomOffset", "QLineEdit", "", 960, 2985, 495, 285, 29, 111, false, -1},
    {"Label4", "QLabel", "days", 1560, 3000, 495, 255, 31, 0, true, -1},
    {"eomOffsetBeforeAfter", "QComboBox", nullptr, 1920, 2970, 1095, 315, 30, 111, false, -1},
    {"Label5", "QLabel", "the last day of the month", 3120, 3000, 1815, 255, 32, 0, true, -1},
    {"specificationType_4", "QRadioButton", "Trigger", 120, 3480, 855, 255, 28, 112, true, 4},
    {"easterOffset", "QLineEdit", "", 960, 3495, 495, 285, 33, 112, false, -1},
    {"Label6", "QLabel", "days", 1560, 3510, 495, 255, 35, 0, true, -1},
    {"EasterOffsetBeforeAfter", "QComboBox", nullptr, 1920, 3480, 1095, 315, 34, 112, false, -1},
    {"Label7", "QLabel", "Easter", 3120, 3510, 1815, 255, 36, 0, true, -1},
};

QString captionOf(const QWidget* w)
{
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (const auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    return {};
}

TEST_F(DaySelectTest, ControlsStandWhereTheFormPlacesThemOnEveryScreen)
{
    for (const int twipsPerPixel : {15, 12}) {
        SCOPED_TRACE(testing::Message() << twipsPerPixel << " twips per pixel");
        ui::setTwipsPerPixel(twipsPerPixel);
        dlgDaySelect dialog;
        // Rounding to whole pixels may move a length by up to half a pixel.
        const int slack = twipsPerPixel / 2;
        const auto twips = [](int pixels) { return ui::pixelsToTwips(pixels); };

        EXPECT_EQ(dialog.windowTitle(), "Select Days");
        EXPECT_NEAR(twips(dialog.width()), 7800, slack);
        EXPECT_NEAR(twips(dialog.height()), 6765, slack);
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "the window is not resizable";
        const Qt::WindowFlags flags = dialog.windowFlags();
        EXPECT_TRUE(flags & Qt::WindowContextHelpButtonHint);
        EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

        for (const Placement& p : kPlacements) {
            SCOPED_TRACE(p.name);
            auto* w = dialog.findChild<QWidget*>(QLatin1String(p.name));
            ASSERT_TRUE(w);
            EXPECT_TRUE(w->inherits(p.kind)) << w->metaObject()->className();
            if (p.caption) {
                EXPECT_EQ(captionOf(w), QString::fromLatin1(p.caption));
            }
            const QRect r = w->geometry();
            EXPECT_NEAR(twips(r.x()), p.left, slack);
            EXPECT_NEAR(twips(r.y()), p.top, slack);
            EXPECT_NEAR(twips(r.width()), p.width, slack);
            EXPECT_NEAR(twips(r.height()), p.height, slack);
            EXPECT_EQ(w->property("tabIndex").toInt(), p.tabIndex);
            if (p.topic) {
                EXPECT_EQ(w->property("whatsThisTopic").toInt(), p.topic);
            } else {
                EXPECT_FALSE(w->property("whatsThisTopic").isValid());
            }
            EXPECT_EQ(w->isEnabled(), p.enabled);
            if (p.index >= 0) {
                EXPECT_EQ(w->property("index").toInt(), p.index);
            }
            // The months lie in the first frame, the rows of the kinds in the second.
            const QString name = QString::fromLatin1(p.name);
            const char* frame = name.startsWith("selectedMonths") ? "Frame1"
                                : name.startsWith("Frame") || name == "Help" || name == "OK"
                                        || name == "Cancel"
                                    ? nullptr
                                    : "Frame2";
            if (frame) {
                EXPECT_EQ(w->parentWidget()->objectName(), frame);
            } else {
                EXPECT_EQ(w->parentWidget(), &dialog);
            }
        }
    }
    ui::setTwipsPerPixel(0);
}

TEST_F(DaySelectTest, BeforeLoadingEveryValueControlIsDisabledAndEveryChoiceCleared)
{
    dlgDaySelect dialog;
    EXPECT_EQ(dialog.formresult, 0);
    EXPECT_FALSE(dialog.isLoaded());
    for (const char* name : kRowControls)
        EXPECT_FALSE(enabled(&dialog, name)) << name;
    for (const char* name : kTextBoxes) {
        auto* box = control<QLineEdit>(&dialog, QString::fromLatin1(name));
        EXPECT_EQ(ui::systemColorIndex(box, QPalette::Base), ui::ColorGrayText) << name;
        EXPECT_TRUE(box->text().isEmpty());
    }
    for (int i = 0; i < 5; ++i) {
        auto* option = control<QRadioButton>(&dialog, QStringLiteral("specificationType_%1").arg(i));
        EXPECT_TRUE(option->isEnabled());
        EXPECT_FALSE(option->isChecked());
    }
    for (int i = 0; i < 12; ++i) {
        auto* month = control<QCheckBox>(&dialog, QStringLiteral("selectedMonths_%1").arg(i));
        EXPECT_TRUE(month->isEnabled());
        EXPECT_FALSE(month->isChecked());
    }
    for (QListWidget* list : dialog.findChildren<QListWidget*>())
        EXPECT_EQ(list->count(), 0);
    for (QComboBox* combo : dialog.findChildren<QComboBox*>()) {
        EXPECT_EQ(combo->count(), 0);
        EXPECT_FALSE(combo->isEditable()) << "drop-down lists take no typing";
    }
}

TEST_F(DaySelectTest, TabVisitsTheControlsInTheFormsOrderSkippingDisabledOnes)
{
    // Kind 3 enables the first line of the n-th weekday row; the lists stay disabled.
    dlgDaySelect* dialog = show(newSpec({.kind = zelvane::KindFloating, .weekdays = bit(2)}));
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    control<QCheckBox>(dialog, "selectedMonths_0")->setFocus();
    QStringList visited;
    for (int i = 0; i < 24; ++i) {
        visited << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    const QStringList expected = {
        "selectedMonths_0", "selectedMonths_1", "selectedMonths_2", "selectedMonths_3",
        "selectedMonths_4", "selectedMonths_5", "selectedMonths_6", "selectedMonths_7",
        "selectedMonths_8", "selectedMonths_9", "selectedMonths_10", "selectedMonths_11",
        // One stop for the group of option buttons: the chosen one.
        "specificationType_2", "floatingOffset", "floatingOffsetBeforeAfter", "occurrence",
        "floatingOffsetDayList", "OK", "Cancel", "offsetFrom", "Help",
        "selectedMonths_0", "selectedMonths_1", "selectedMonths_2",
    };
    EXPECT_EQ(visited.join(' ').toStdString(), expected.join(' ').toStdString());
    dialog->close();
}


// ---- kinds and enabling ---------------------------------------------------------------------

struct Enabling
{
    int option;
    QStringList enabled; // of kRowControls
    bool monthsEnabled;
};

const Enabling kEnabling[] = {
    {0, {"daysOfMonth"}, true},
    {1, {"specifiedWeekdaysList"}, true},
    // "Select..." is not among them: only the choice in offsetFrom enables it.
    {2, {"floatingOffset", "floatingOffsetBeforeAfter", "occurrence", "floatingOffsetDayList", "offsetFrom"}, true},
    {3, {"eomOffset", "eomOffsetBeforeAfter"}, true},
    {4, {"easterOffset", "EasterOffsetBeforeAfter"}, false},
};

void expectRowEnabled(const QWidget* dialog, const Enabling& e)
{
    for (const char* name : kRowControls)
        EXPECT_EQ(enabled(dialog, name), e.enabled.contains(QLatin1String(name))) << name;
    for (const char* name : kTextBoxes) {
        auto* box = control<QLineEdit>(dialog, QString::fromLatin1(name));
        EXPECT_EQ(ui::systemColorIndex(box, QPalette::Base),
                  box->isEnabled() ? ui::ColorWindow : ui::ColorGrayText)
            << name;
    }
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(enabled(dialog, qPrintable(QStringLiteral("selectedMonths_%1").arg(i))),
                  e.monthsEnabled);
}

TEST_F(DaySelectTest, ChoosingAKindEnablesOnlyItsRow)
{
    // Loaded with a base, so "Select..." starts enabled and every kind change must disable it.
    const auto spec = newSpec({.kind = zelvane::KindDaysOfMonth, .days = bit(1)});
    setBase(spec.get(), newSpec().get());
    for (const Enabling& e : kEnabling) {
        SCOPED_TRACE(testing::Message() << "option " << e.option);
        dlgDaySelect* dialog = show(spec);
        ASSERT_TRUE(enabled(dialog, "selectOffsetBase"));
        clickOption(dialog, e.option);
        EXPECT_TRUE(control<QRadioButton>(dialog, QStringLiteral("specificationType_%1").arg(e.option))
                        ->isChecked());
        expectRowEnabled(dialog, e);
        dialog->close();
    }
}

TEST_F(DaySelectTest, LoadingEnablesTheRowOfTheObjectsKind)
{
    for (const Enabling& e : kEnabling) {
        SCOPED_TRACE(testing::Message() << "kind " << e.option + 1);
        dlgDaySelect* dialog = show(newSpec({.kind = e.option + 1, .weekdays = bit(2)}));
        EXPECT_TRUE(control<QRadioButton>(dialog, QStringLiteral("specificationType_%1").arg(e.option))
                        ->isChecked());
        expectRowEnabled(dialog, e);
        dialog->close();
    }
}

TEST_F(DaySelectTest, EasterUnchecksAndLocksTheMonthsWhichStayUncheckedAfterwards)
{
    dlgDaySelect* dialog = show(newSpec({.months = bits(1, 3, 12), .days = bit(5)}));
    EXPECT_EQ(checkedMonths(dialog), (QList<int>{0, 2, 11}));
    clickOption(dialog, 4);
    EXPECT_EQ(checkedMonths(dialog), QList<int>{});
    expectRowEnabled(dialog, kEnabling[4]);
    clickOption(dialog, 0);
    expectRowEnabled(dialog, kEnabling[0]);
    EXPECT_EQ(checkedMonths(dialog), QList<int>{}) << "the months come back unchecked";
    dialog->close();
}

TEST_F(DaySelectTest, RowsKeepTheirValuesWhileOtherKindsAreChosen)
{
    dlgDaySelect* dialog = show(newSpec({.kind = zelvane::KindEndOfMonth, .offset = -3}));
    clickOption(dialog, 2);
    typeInto(dialog, "floatingOffset", "9");
    clickOption(dialog, 4);
    typeInto(dialog, "easterOffset", "40");
    pick(dialog, "EasterOffsetBeforeAfter", 0);
    clickOption(dialog, 3);
    EXPECT_EQ(text(dialog, "floatingOffset"), "9");
    EXPECT_EQ(selectedText(dialog, "floatingOffsetBeforeAfter"), "Before");
    EXPECT_EQ(text(dialog, "eomOffset"), "3");
    EXPECT_EQ(selectedText(dialog, "eomOffsetBeforeAfter"), "Before");
    EXPECT_EQ(text(dialog, "easterOffset"), "40");
    EXPECT_EQ(selectedText(dialog, "EasterOffsetBeforeAfter"), "After");
    dialog->close();
}

// Steps a user takes on the kind options and on offsetFrom.
struct Step
{
    enum { Kind, From } what;
    int value;
};

TEST_F(DaySelectTest, SelectFollowsTheLaterOfTheLastKindChangeAndTheLastPickInOffsetFrom)
{
    struct Case
    {
        const char* name;
        bool withBase;
        std::vector<Step> steps;
        bool selectEnabled;
    };
    const Case cases[] = {
        {"loaded without base", false, {}, false},
        {"loaded with base", true, {}, true},
        {"a specified day picked", false, {{Step::From, 1}}, true},
        {"beginning of the month picked again", false, {{Step::From, 1}, {Step::From, 0}}, false},
        {"another row and back", false, {{Step::From, 1}, {Step::Kind, 0}, {Step::Kind, 2}}, false},
        {"another row, back, specified day picked again", false,
         {{Step::From, 1}, {Step::Kind, 1}, {Step::Kind, 2}, {Step::From, 1}}, true},
        {"another row, back, beginning then specified day", false,
         {{Step::From, 1}, {Step::Kind, 3}, {Step::Kind, 2}, {Step::From, 0}, {Step::From, 1}}, true},
        {"the chosen row clicked again", true, {{Step::Kind, 2}}, false},
        {"a row of another kind", true, {{Step::Kind, 4}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto spec = newSpec({.kind = zelvane::KindFloating, .weekdays = bit(2)});
        if (c.withBase)
            setBase(spec.get(), newSpec().get());
        dlgDaySelect* dialog = show(spec);
        for (const Step& step : c.steps) {
            if (step.what == Step::Kind)
                clickOption(dialog, step.value);
            else
                pick(dialog, "offsetFrom", step.value);
        }
        EXPECT_EQ(enabled(dialog, "selectOffsetBase"), c.selectEnabled);
        dialog->close();
    }
}

// ---- loading --------------------------------------------------------------------------------

TEST_F(DaySelectTest, LoadingFillsTheListsWithTheirFixedEntries)
{
    dlgDaySelect* dialog = show(newSpec());
    EXPECT_EQ(dialog->formresult, 2);
    QStringList days;
    for (int d = 1; d <= 30; ++d)
        days << QString::number(d);
    days << "31 / Last Day";
    const QStringList weekdays = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday",
                                  "Friday", "Saturday", "Any Weekday (M-F)",
                                  "Any Weekend Day (Sa,Su)",
                                  "Any Business Day (M-F except holidays)",
                                  "Any Non-Business Day (Sa,Su, and holidays)"};
    const QStringList occurrences = {
        "Nearest", "1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th", "9th", "10th",
        "11th", "12th", "13th", "14th", "15th", "16th", "17th", "18th", "19th", "20th", "21st",
        "22nd", "23rd", "24th", "25th", "26th", "27th", "28th", "29th", "30th", "31st / Last"};
    const auto listEntries = [&](const char* name) {
        QStringList entries;
        auto* list = control<QListWidget>(dialog, QString::fromLatin1(name));
        for (int i = 0; i < list->count(); ++i) {
            entries << list->item(i)->text();
            EXPECT_TRUE(list->item(i)->flags() & Qt::ItemIsUserCheckable) << name << " " << i;
        }
        return entries;
    };
    const auto comboEntries = [&](const char* name) {
        QStringList entries;
        auto* combo = control<QComboBox>(dialog, QString::fromLatin1(name));
        for (int i = 0; i < combo->count(); ++i)
            entries << combo->itemText(i);
        return entries;
    };
    EXPECT_EQ(listEntries("daysOfMonth"), days);
    EXPECT_EQ(listEntries("specifiedWeekdaysList"), weekdays);
    EXPECT_EQ(comboEntries("floatingOffsetDayList"), weekdays);
    EXPECT_EQ(comboEntries("occurrence"), occurrences);
    for (const char* name : {"floatingOffsetBeforeAfter", "eomOffsetBeforeAfter", "EasterOffsetBeforeAfter"})
        EXPECT_EQ(comboEntries(name), (QStringList{"After", "Before"})) << name;
    EXPECT_EQ(comboEntries("offsetFrom"),
              (QStringList{"relative to the beginning of the month", "relative to a specified day..."}));
    dialog->close();
}

TEST_F(DaySelectTest, LoadingShowsEveryFieldInEveryRow)
{
    struct Case
    {
        const char* name;
        Fields fields;
        bool withBase;
        QList<int> months;
        QList<int> days;
        QList<int> weekdays;
        QString number; // shown in all three offset rows
        QString direction;
        QString occurrence;
        QString weekdayClass;
        QString from;
        bool selectEnabled;
    };
    const QString start = "relative to the beginning of the month";
    const QString specified = "relative to a specified day...";
    const Case cases[] = {
        {"days 1 and 31 of January and July",
         {.kind = 1, .months = bits(1, 7), .days = bits(1, 31)}, false,
         {0, 6}, {0, 30}, {}, "0", "After", "Nearest", "", start, false},
        {"weekday classes 2 and 4",
         {.kind = 2, .weekdays = bits(2, 4)}, false,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {}, {1, 3}, "0", "After", "Nearest", "Monday", start, false},
        {"offset -3, the last occurrence",
         {.kind = 3, .months = bit(2), .weekdays = bit(11), .offset = -3, .occurrence = 32}, false,
         {1}, {}, {10}, "3", "Before", "31st / Last", "Any Non-Business Day (Sa,Su, and holidays)", start, false},
        {"n-th weekday with a base",
         {.kind = 3, .weekdays = bit(1), .offset = 7, .occurrence = 2}, true,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {}, {0}, "7", "After", "1st", "Sunday", specified, true},
        {"end of month with a base",
         {.kind = 4, .months = 0, .offset = 365}, true,
         {}, {}, {}, "365", "After", "Nearest", "", specified, true},
        {"no occurrence, no weekday class",
         {.kind = 3, .offset = 1, .occurrence = 0}, false,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {}, {}, "1", "After", "", "", start, false},
        {"the most negative offset",
         {.kind = 4, .offset = INT32_MIN}, false,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {}, {}, "2147483648", "Before", "Nearest", "", start, false},
        {"the largest offset",
         {.kind = 5, .months = 0, .offset = INT32_MAX}, false,
         {}, {}, {}, "2147483647", "After", "Nearest", "", start, false},
        {"Easter keeps its months, locked",
         {.kind = 5, .months = bits(3, 4), .offset = -2}, false,
         {2, 3}, {}, {}, "2", "Before", "Nearest", "", start, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto spec = newSpec(c.fields);
        if (c.withBase)
            setBase(spec.get(), newSpec().get());
        const Fields before = read(spec.get());
        dlgDaySelect* dialog = show(spec);
        EXPECT_EQ(dialog->formresult, 2);
        EXPECT_TRUE(control<QRadioButton>(dialog, QStringLiteral("specificationType_%1").arg(c.fields.kind - 1))
                        ->isChecked());
        EXPECT_EQ(checkedMonths(dialog), c.months);
        EXPECT_EQ(checkedEntries(dialog, "daysOfMonth"), c.days);
        EXPECT_EQ(checkedEntries(dialog, "specifiedWeekdaysList"), c.weekdays);
        for (const auto& [number, direction] :
             {std::pair{"floatingOffset", "floatingOffsetBeforeAfter"},
              std::pair{"eomOffset", "eomOffsetBeforeAfter"},
              std::pair{"easterOffset", "EasterOffsetBeforeAfter"}}) {
            EXPECT_EQ(text(dialog, number), c.number) << number;
            EXPECT_EQ(selectedText(dialog, direction), c.direction) << direction;
        }
        EXPECT_EQ(selectedText(dialog, "occurrence"), c.occurrence);
        EXPECT_EQ(selectedText(dialog, "floatingOffsetDayList"), c.weekdayClass);
        EXPECT_EQ(selectedText(dialog, "offsetFrom"), c.from);
        EXPECT_EQ(enabled(dialog, "selectOffsetBase"), c.selectEnabled);
        EXPECT_EQ(enabled(dialog, "offsetFrom"), c.fields.kind == zelvane::KindFloating);
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(enabled(dialog, qPrintable(QStringLiteral("selectedMonths_%1").arg(i))),
                      c.fields.kind != zelvane::KindEaster);
        EXPECT_EQ(read(spec.get()), before) << "loading writes nothing";
        dialog->close();
    }
}

} // namespace
