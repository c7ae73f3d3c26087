// SPDX-License-Identifier: MIT
// The Date and Time Selection dialog built directly: its controls against the window's table,
// the state before loading, focus order, failures of the engine inside a handler, and the
// screenshots for the documentation.
#include "editortest.h"

#include "componentstate_p.h"
#include "dlgdatetype_p.h"
#include "formlayout_p.h"

#include <ui/datepicker.h>
#include <ui/picturebutton.h>
#include <ui/systemcolors.h>
#include <ui/twips.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cstdlib>

using namespace editortest;
using zelvane_ui::dlgDateType;

namespace {

// Fixes the screen scale for each test, so that lengths in twips do not depend on the machine, and
// checks afterwards that no window is left open.
class DateTypeLayoutTest : public ::testing::Test
{
protected:
    // 15 twips per pixel is 96 dpi, as an inch has 1440 twips. The lengths in kRows are multiples
    // of 15, so they convert to pixels and back without rounding.
    void SetUp() override { ui::setTwipsPerPixel(15); }
    void TearDown() override
    {
        // The scale is shared by the whole process; neither this value nor one a test sets itself
        // may carry over into the next test.
        ui::setTwipsPerPixel(0);
        // Runs after the test's own dialog has been destroyed, so a leftover window is charged to
        // the test that left it.
        EXPECT_TRUE(testsupport::expectNoTopLevelWindows());
    }
    // As a member it exists before SetUp() runs and outlives TearDown().
    testsupport::TempRegistry registry{"zelvane", "faultkit", "faultlens"};
};

// One row of the window's control table. Lengths in twips, relative to the container.
struct Row
{
    const char* name;
    const char* kind;
    const char* container; // "" for the window
    // Compared with captionOf(), the ampersand of the access key included. Empty for kinds without
    // a caption and for the text boxes, which start blank.
    const char* caption;
    int left, top, width, height;
    // Expected value of the control's "tabIndex" property. Labels and frames have one too, though
    // they do not take the focus.
    int tabIndex;
    int topic; // -1: none
    // The state right after construction, before load().
    bool enabled;
};

// The tab indexes run from 0 to 35, each used once. Cancel (14) and OK (15) lie between the end
// date (13) and the start time (16), an order that FocusFollowsTheTabIndexes walks through with
// the Tab key. A control added or moved in the dialog needs its row changed here.
const Row kRows[] = {
    {"Frame1", "frame", "", "Date Selection", 120, 120, 7695, 2295, 0, 22, true},
    {"Frame2", "frame", "", "Active Range", 120, 4680, 5175, 1335, 9, 25, true},
    {"Frame3", "frame", "", "Time Selection", 120, 2520, 7695, 2055, 18, 23, true},
    {"Frame4", "frame", "", "Holidays", 5400, 4680, 2415, 1335, 32, 24, true},
    {"OK", "command", "", "&OK", 5760, 6120, 975, 375, 15, -1, true},
    {"Cancel", "command", "", "&Cancel", 6840, 6120, 975, 375, 14, -1, true},
    {"Help", "command", "", "&Help", 4680, 6120, 975, 375, 31, -1, true},
    {"everyXDays", "option", "Frame1", "Trigger every", 120, 360, 1335, 255, 3, 1, true},
    {"daysX", "text", "Frame1", "", 1560, 360, 495, 285, 2, 1, false},
    {"Label1", "label", "Frame1", "days", 2160, 375, 495, 255, 4, -1, true},
    {"specifyDays", "option", "Frame1", "Trigger on specific days:", 120, 720, 2055, 255, 1, 2,
     true},
    {"daySpecificationList", "list", "Frame1", "", 2280, 720, 4695, 1425, 5, 18, false},
    {"daySpecAdd", "picture", "Frame1", "", 7080, 720, 375, 375, 6, 19, false},
    {"daySpecDelete", "picture", "Frame1", "", 7080, 1200, 375, 375, 7, 20, false},
    {"daySpecEdit", "picture", "Frame1", "", 7080, 1680, 375, 375, 8, 21, false},
    {"timeOption_0", "option", "Frame3", "Trigger every", 120, 360, 1335, 255, 19, 3, true},
    {"timeX", "text", "Frame3", "", 1440, 345, 495, 285, 20, 4, false},
    {"timeInterval", "combo", "Frame3", "", 2040, 330, 1455, 315, 21, 5, false},
    {"Label2", "label", "Frame3", "between", 3600, 360, 735, 255, 22, -1, true},
    {"rangeStartTime", "picker", "Frame3", "", 4320, 300, 1335, 375, 23, 6, true},
    {"Label4", "label", "Frame3", "and", 5760, 360, 375, 255, 25, -1, true},
    {"rangeEndTime", "picker", "Frame3", "", 6120, 300, 1335, 375, 24, 7, true},
    {"timeOption_1", "option", "Frame3", "Trigger at these times:", 120, 720, 1935, 255, 26, 8,
     true},
    {"timeList", "list", "Frame3", "", 2040, 720, 2295, 840, 27, 9, false},
    {"selectedTime", "picker", "Frame3", "", 2040, 1560, 1335, 375, 28, 10, true},
    {"updateTime", "picture", "Frame3", "", 3480, 1560, 375, 375, 30, 11, false},
    {"deleteTime", "picture", "Frame3", "", 3960, 1560, 375, 375, 29, 12, false},
    {"Label3", "label", "Frame2", "This item is active beginning", 120, 300, 2295, 255, 11, -1,
     true},
    {"activeStartDate", "picker", "Frame2", "", 2520, 240, 1095, 375, 10, 13, true},
    {"activeStartTime", "picker", "Frame2", "", 3720, 240, 1335, 375, 16, 13, true},
    {"enableActiveEnd", "check", "Frame2", "This item is only active until", 120, 720, 2295, 255,
     12, 14, true},
    {"activeEndDate", "picker", "Frame2", "", 2520, 720, 1095, 375, 13, 14, true},
    {"activeEndTime", "picker", "Frame2", "", 3720, 720, 1335, 375, 17, 14, true},
    {"holidayTreatment_0", "option", "Frame4", "No special treatment", 120, 240, 2055, 255, 33, 15,
     true},
    {"holidayTreatment_1", "option", "Frame4", "Do not trigger on holidays", 120, 480, 2175, 255,
     34, 16, true},
    {"holidayTreatment_2", "option", "Frame4", "Trigger only on holidays", 120, 720, 2175, 255, 35,
     17, true},
};

// Maps the kind column of kRows to widget classes. A kind that is not listed gives false, so a
// misspelt row fails instead of passing unnoticed.
bool isKind(QWidget* w, const QString& kind)
{
    if (kind == "frame")
        return qobject_cast<QGroupBox*>(w);
    // Picture buttons are ruled out by name, so that one cannot pass for a plain command button.
    if (kind == "command")
        return qobject_cast<QPushButton*>(w) && !qobject_cast<ui::PictureButton*>(w);
    if (kind == "picture")
        return qobject_cast<ui::PictureButton*>(w);
    if (kind == "option")
        return qobject_cast<QRadioButton*>(w);
    if (kind == "check")
        return qobject_cast<QCheckBox*>(w);
    if (kind == "text")
        return qobject_cast<QLineEdit*>(w);
    if (kind == "label")
        return qobject_cast<QLabel*>(w);
    if (kind == "list")
        return qobject_cast<QListWidget*>(w);
    if (kind == "combo")
        return qobject_cast<QComboBox*>(w);
    if (kind == "picker")
        return qobject_cast<ui::DatePicker*>(w);
    return false;
}

// Fetches the text from wherever the widget class keeps it. Lists, combo boxes and pickers fall
// through to a null QString, which compares equal to the "" in their rows.
QString captionOf(QWidget* w)
{
    if (auto* box = qobject_cast<QGroupBox*>(w))
        return box->title();
    // Covers command, picture, option and check buttons at once through their common base class.
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    return QString();
}

TEST_F(DateTypeLayoutTest, EveryControlMatchesTheWindowTable)
{
    // load() is not called: the table describes the dialog as constructed.
    dlgDateType dialog;
    EXPECT_EQ(dialog.windowTitle(), "Date and Time Selection");
    // 7965 twips are 531 pixels at the fixture's scale.
    EXPECT_EQ(ui::pixelsToTwips(dialog.width()), 7965);
    EXPECT_EQ(ui::pixelsToTwips(dialog.height()), 6600);
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()); // not resizable
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowContextHelpButtonHint);
    // The mask holds both hints, so either one being set fails the check.
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    for (const Row& r : kRows) {
        SCOPED_TRACE(r.name);
        auto* w = dialog.findChild<QWidget*>(QString::fromLatin1(r.name));
        // Ends the test at the first missing control, because the checks below dereference the
        // pointer.
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(isKind(w, r.kind)) << r.kind << ", found " << w->metaObject()->className();
        const QString container =
            w->parentWidget() == &dialog ? QString() : w->parentWidget()->objectName();
        EXPECT_EQ(container, r.container);
        EXPECT_EQ(captionOf(w), r.caption);
        const QRect g = w->geometry();
        // Geometry is relative to the parent widget, as the table's lengths are. For OK, 5760
        // twips become 384 pixels and convert back to 5760.
        EXPECT_EQ(QRect(ui::pixelsToTwips(g.x()), ui::pixelsToTwips(g.y()),
                        ui::pixelsToTwips(g.width()), ui::pixelsToTwips(g.height())),
                  QRect(r.left, r.top, r.width, r.height));
        EXPECT_EQ(w->property("tabIndex").toInt(), r.tabIndex);
        // An absent property would read as 0 through toInt(); testing isValid() first keeps "no
        // topic" apart from a topic number and maps it to the table's -1.
        EXPECT_EQ(w->property("whatsThisTopic").isValid() ? w->property("whatsThisTopic").toInt()
                                                          : -1,
                  r.topic);
        EXPECT_EQ(w->isEnabled(), r.enabled);
        if (r.topic >= 0) {
            EXPECT_FALSE(w->whatsThis().isEmpty());
        }
        if (QString(r.kind) == "picture") {
            // A picture button has no caption, so its picture, tooltip and accessible name must
            // all be present to tell the user what it does.
            auto* button = qobject_cast<ui::PictureButton*>(w);
            EXPECT_FALSE(button->picture().isNull());
            EXPECT_FALSE(button->toolTip().isEmpty());
            EXPECT_FALSE(button->accessibleName().isEmpty());
        }
    }
    // Members of one control array carry their index.
    for (const char* name : {"timeOption_1", "holidayTreatment_2"})
        EXPECT_EQ(dialog.findChild<QWidget*>(name)->property("index").toInt(),
                  QString(name).right(1).toInt());
}

TEST_F(DateTypeLayoutTest, LengthsFollowTheScreensTwipsPerPixel)
{
    // Replaces the fixture's 15 and has to come before the dialog is constructed, since its size
    // is checked with no further call in between.
    ui::setTwipsPerPixel(12); // 120 dpi
    dlgDateType dialog;
    // 7965 / 12 is 663.75 and rounds up to 664; 6600 / 12 is exactly 550.
    EXPECT_EQ(dialog.size(), QSize(664, 550));
    // Position 2280 and 720 give 190 and 60. The width 4695 / 12 = 391.25 rounds down to 391, the
    // height 1425 / 12 = 118.75 up to 119, so lengths go to the nearest pixel.
    EXPECT_EQ(dialog.findChild<QWidget*>("daySpecificationList")->geometry(),
              QRect(190, 60, 391, 119));
}

TEST_F(DateTypeLayoutTest, BeforeLoadingTheDependentControlsAreDisabled)
{
    dlgDateType dialog;
    // Still 0 here; the tests below find 2 after load() with an odd criterion and after Cancel.
    EXPECT_EQ(dialog.formresult, 0);
    EXPECT_EQ(enabledStates(&dialog, {"daysX", "timeX", "timeInterval", "daySpecificationList",
                                      "timeList", "daySpecAdd", "daySpecDelete", "daySpecEdit",
                                      "updateTime", "deleteTime"}),
              "daysX=0 timeX=0 timeInterval=0 daySpecificationList=0 timeList=0 daySpecAdd=0 "
              "daySpecDelete=0 daySpecEdit=0 updateTime=0 deleteTime=0");
    for (const char* textBox : {"daysX", "timeX"}) {
        auto* edit = control<QLineEdit>(&dialog, textBox);
        // The grey goes to the background (Base) of a disabled text box, although the system
        // colour is the one named for text.
        EXPECT_EQ(edit->palette().color(QPalette::Base), ui::systemColor(ui::ColorGrayText))
            << textBox;
        EXPECT_TRUE(edit->text().isEmpty());
    }
    for (ui::DatePicker* picker : dialog.findChildren<ui::DatePicker*>()) {
        SCOPED_TRACE(picker->objectName().toStdString());
        EXPECT_TRUE(picker->isEnabled());
        // A fixed first value, not today's date, so the check does not depend on the day it runs.
        EXPECT_DOUBLE_EQ(picker->value(), date(2001, 6, 8));
        // The range is 1601-01-01 to 9999-12-31.
        EXPECT_TRUE(picker->setValue(date(1601, 1, 1)));
        // The upper limit takes in the last day with its time, not just its midnight.
        EXPECT_TRUE(picker->setValue(date(9999, 12, 31, 23, 59)));
        // One day before the lower limit: setValue() refuses it and reports false.
        EXPECT_FALSE(picker->setValue(date(1600, 12, 31)));
    }
    for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) {
        // Option buttons and check boxes can be used from the start but none is chosen yet.
        // Command and picture buttons are passed over, as some of the latter start disabled.
        if (qobject_cast<QRadioButton*>(b) || qobject_cast<QCheckBox*>(b)) {
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
            EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
        }
    }
    // The units are not there yet at construction.
    EXPECT_EQ(control<QComboBox>(&dialog, "timeInterval")->count(), 0);
    EXPECT_EQ(imageKeyOf(&dialog, "updateTime"), "add");
    auto* help = control<QPushButton>(&dialog, "Help");
    // Before loading, the default button is Help and not OK.
    EXPECT_TRUE(help->isDefault());
}

TEST_F(DateTypeLayoutTest, FocusFollowsTheTabIndexes)
{
    dlgDateType dialog;
    dialog.load();
    dialog.show();
    // Focus can be moved and followed only once the window is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();

    // The focus chain holds the controls that take the focus in the order of their indexes.
    QList<int> order;
    QWidget* w = &dialog;
    // The chain is a ring that leads back to the dialog, where the loop ends; the guard bounds it
    // should the ring never come back there.
    for (int guard = 0; guard < 200; ++guard) {
        w = w->nextInFocusChain();
        if (w == &dialog)
            break;
        // Leaves out labels and frames, which carry an index but take no Tab focus, and inner
        // widgets of composite controls, which have no index.
        if (w->property("tabIndex").isValid() && (w->focusPolicy() & Qt::TabFocus))
            order << w->property("tabIndex").toInt();
    }
    QList<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    // Asks for ascending order only; it does not compare with the numbers in kRows.
    EXPECT_EQ(order, sorted);

    // From the end date the Tab key visits Cancel and OK before the start time.
    control<QCheckBox>(&dialog, "enableActiveEnd")->setChecked(true);
    QWidget* endDate = control(&dialog, "activeEndDate");
    // The walk starts at index 13, so three presses of Tab should reach 14, 15 and 16.
    ASSERT_TRUE(testsupport::focusOn(endDate, Qt::TabFocusReason));
    QStringList visited;
    for (int i = 0; i < 3; ++i) {
        // Looked up anew in each round, because the previous Tab has moved the focus and the key
        // must go to the widget that now has it.
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "after " << visited.join(' ').toStdString();
        QTest::keyClick(focused, Qt::Key_Tab);
        visited << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                : QString());
    }
    EXPECT_EQ(visited, QStringList({"Cancel", "OK", "activeStartTime"}));
    dialog.reject();
}

TEST_F(DateTypeLayoutTest, WhatsThisOpensTheControlsTopic)
{
    // helpFilePath() returns a reference to a shared setting. The copy taken here is written back
    // at the end, so that later tests find the path as it was.
    const QString saved = zelvane_ui::helpFilePath();
    // With an empty path the help file cannot be found, which makes the outcome the same on every
    // machine.
    zelvane_ui::helpFilePath().clear();
    dlgDateType dialog;
    dialog.load();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    testsupport::ModalDriver driver;
    QString text;
    // The step has to be registered before the event is sent: the message box is modal and nothing
    // after sendEvent() runs until it is closed.
    driver.when(QStringLiteral("Help Not Available"), [&](QWidget* box) {
        if (auto* mb = qobject_cast<QMessageBox*>(box))
            text = mb->text();
        testsupport::ModalDriver::accept(box);
    });
    // What's This on a control asks the help file for the control's topic.
    QWidget* list = control(&dialog, "timeList");
    // Qt wants the same point twice, in the control's coordinates and in the screen's.
    QHelpEvent event(QEvent::WhatsThis, QPoint(2, 2), list->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(list, &event);
    // Shows that the box really appeared; the text alone would just be empty if it had not.
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(text, "The help file could not be found.");
    dialog.reject();
    zelvane_ui::helpFilePath() = saved;
}

// A time list whose Add fails, as an engine call may.
class FailingTimeList final : public com::Object<FailingTimeList, ITimeList>
{
public:
    // ITimeSpecification adds nothing to IDispatch: the list's own table serves for it.
    bool queryExtra(REFIID riid, void** ppv)
    {
        // Answers for this one interface only; any other identifier is turned down here.
        if (riid != ITimeSpecification::iid)
            return false;
        *ppv = static_cast<IDispatch*>(this);
        return true;
    }
    COM_DISPATCH_MEMBERS(FailingTimeList)
    static std::span<const com::disp::Entry> dispatchEntries() { return {}; }
    // The output is initialised even on failure, so the caller can clear it without harm. Every
    // index is bad, in keeping with the count of 0.
    HRESULT get_Item(LONG, VARIANT* v) override { return VariantInit(v), DISP_E_BADINDEX; }
    HRESULT get_Count(LONG* count) override { return *count = 0, S_OK; }
    HRESULT Remove(LONG) override { return DISP_E_BADINDEX; }
    HRESULT Add(VARIANT) override
    {
        // The code and the text are chosen to be recognisable: the test looks for both in the
        // message box.
        return com::setError(E_OUTOFMEMORY, u"The list of times is full.");
    }
    // A null BSTR stands for an empty description.
    HRESULT get_Description(BSTR* value) override { return *value = nullptr, S_OK; }
};

TEST_F(DateTypeLayoutTest, AFailingEngineCallIsShownAndTheDialogStaysUsable)
{
    auto criterion = intervalCriterion();
    auto times = FailingTimeList::create();
    // Puts the failing list in place of the criterion's time part before the dialog sees it, so
    // that its add button works on this list.
    setTimePart(criterion.get(), times.get());
    dlgDateType dialog;
    dialog.criterion = com::Ptr<IDateTimeCriterion>(criterion.get());
    // Loading succeeds, as reading the list gives a count of 0 without error; the failure comes
    // only with Add.
    dialog.load();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    testsupport::ModalDriver driver;
    QString text;
    driver.when(QStringLiteral("ZelvaneUI"), [&](QWidget* box) {
        // Both parts of the message are joined, so the test does not depend on which of them holds
        // the engine's text and which the error code.
        if (auto* mb = qobject_cast<QMessageBox*>(box))
            text = mb->text() + ' ' + mb->informativeText();
        testsupport::ModalDriver::accept(box);
    });
    // The click handler runs into the failing Add; the message box is shown and closed before this
    // call returns.
    click(&dialog, "updateTime");
    EXPECT_TRUE(driver.done());
    EXPECT_TRUE(text.contains("The list of times is full.")) << text.toStdString();
    // E_OUTOFMEMORY written in hexadecimal.
    EXPECT_TRUE(text.contains("8007000E")) << text.toStdString();
    // The refused time must not show in the list either, or the list would differ from the
    // engine's.
    EXPECT_TRUE(listEntries(&dialog, "timeList").isEmpty());
    EXPECT_TRUE(dialog.isVisible());
    // Closing normally proves that the error left the dialog's handlers working; 2 is the result
    // of Cancel.
    click(&dialog, "Cancel");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.formresult, 2);
}

// A criterion whose active start is not a date.
class OddCriterion final : public com::Object<OddCriterion, IDayIntervalCriterion>
{
public:
    COM_DISPATCH_MEMBERS(OddCriterion)
    static std::span<const com::disp::Entry> dispatchEntries() { return {}; }
    HRESULT Clone(ICriterionBase** copy) override
    {
        // Gives out this same object in place of a copy. That is enough here, since the setters
        // below discard what they are given and nothing can change.
        return com::giveOut<ICriterionBase>(this, copy);
    }
    HRESULT get_ActiveStart(VARIANT* v) override
    {
        VariantInit(v);
        // A string in place of a VT_DATE, with words that cannot be converted to a date. The
        // caller owns the string and frees it by clearing the variant.
        v->vt = VT_BSTR;
        v->bstrVal = SysAllocString(u"whenever");
        return S_OK;
    }
    // Like the other setters, reports success and stores nothing.
    HRESULT put_ActiveStart(VARIANT) override { return S_OK; }
    HRESULT get_ActiveEnd(VARIANT* v) override
    {
        VariantInit(v);
        // A Null variant, not a date: the criterion has no end.
        v->vt = VT_NULL;
        return S_OK;
    }
    HRESULT put_ActiveEnd(VARIANT) override { return S_OK; }
    // Success with a null pointer: the criterion has no time part, and load() has to cope with
    // that.
    HRESULT get_TimePart(ITimeSpecification** part) override { return *part = nullptr, S_OK; }
    HRESULT putref_TimePart(ITimeSpecification*) override { return S_OK; }
    // Matches none of the holiday options, so the test expects all three unchecked.
    HRESULT get_HolidayTreatment(LONG* value) override { return *value = -4, S_OK; }
    HRESULT put_HolidayTreatment(LONG) override { return S_OK; }
    // A recognisable value: finding "2" in daysX shows that the interval was still loaded despite
    // the bad start.
    HRESULT get_DayInterval(LONG* value) override { return *value = 2, S_OK; }
    HRESULT put_DayInterval(LONG) override { return S_OK; }
    HRESULT get_Description(BSTR* value) override { return *value = nullptr, S_OK; }
};

TEST_F(DateTypeLayoutTest, AStartThatIsNotADateLoadsTheFirstValues)
{
    dlgDateType dialog;
    dialog.criterion = com::Ptr<IDateTimeCriterion>(OddCriterion::create().get());
    dialog.load();
    EXPECT_EQ(dialog.formresult, 2);
    // Both pickers hold the value they have before loading, so the text "whenever" neither reached
    // them nor stopped load().
    EXPECT_DOUBLE_EQ(pickerValue(&dialog, "activeStartDate"), date(2001, 6, 8));
    EXPECT_DOUBLE_EQ(pickerValue(&dialog, "activeStartTime"), date(2001, 6, 8));
    EXPECT_EQ(control<QLineEdit>(&dialog, "daysX")->text(), "2");
    // An unknown treatment leaves the group without a choice instead of falling back to the first
    // option.
    for (const char* option : {"holidayTreatment_0", "holidayTreatment_1", "holidayTreatment_2"})
        EXPECT_FALSE(control<QAbstractButton>(&dialog, option)->isChecked()) << option;
}

// The largest difference of a colour channel between two pictures of the same size.
int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

// The frames are put together from a small picture of the style's frame; a palette with more than
// colours (here a gradient in a role no frame uses) leaves them to the style. Both must look the
// same at every size, with an opaque list cutting the frame's rows and the title breaking the
// line (the style's own stretching may round a faint edge pixel by one level).
TEST_F(DateTypeLayoutTest, FramesLookAsTheStyleDrawsThemAtEverySize)
{
    struct Case
    {
        const char* name;
        QSize size;
        const char* title;
        bool checkable;
    };
    const Case cases[] = {
        {"smaller than the picture", {40, 40}, "Days", false},
        {"a dialog's frame", {513, 153}, "Date Selection", false},
        {"the preview's frame", {471, 424}, "Preview", false},
        {"tall and narrow", {70, 700}, "Times", false},
        {"a title wider than half", {300, 90}, "A title that takes up most of the line", false},
        {"checkable", {240, 300}, "Holidays", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(c.size + QSize(31, 17));
        auto* frame = new QGroupBox(QString::fromLatin1(c.title), &window);
        frame->setCheckable(c.checkable);
        frame->setGeometry(QRect(QPoint(13, 7), c.size));
        auto* list = new QListWidget(frame);
        list->setGeometry(c.size.width() / 4, c.size.height() / 3, c.size.width() / 2,
                          c.size.height() / 3);
        zelvane_ui::drawFrameLinesThroughTitles(&window);
        const QImage pieced = window.grab().toImage();

        QPalette palette = frame->palette();
        QLinearGradient gradient(0, 0, 0, 100);
        gradient.setColorAt(0, Qt::yellow);
        gradient.setColorAt(1, Qt::cyan);
        palette.setBrush(QPalette::ToolTipBase, gradient);
        frame->setPalette(palette);
        const QImage byStyle = window.grab().toImage();

        ASSERT_EQ(pieced.size(), byStyle.size());
        EXPECT_LE(largestDifference(pieced, byStyle), 1);
    }
}

} // namespace
