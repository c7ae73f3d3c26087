// SPDX-License-Identifier: MIT
// Shared parts of the criterion editor's tests: a registry with the freshly built servers, the
// editor created by its ProgID, engine objects made to order, and small helpers that find and
// drive the controls of the windows by their object names.
#pragma once

#include <com/com.h>
#include <com/dispatch.h>
#include <faultlens/faultlens.h>
#include <ui/comstring.h>
#include <zelvane/zelvane.h>
#include <zelvane_ui/zelvane_ui.h>

#include <testsupport/focus.h>
#include <testsupport/modaldriver.h>
#include <testsupport/tempregistry.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDate>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

namespace editortest {

inline constexpr const char* kDateTypeTitle = "Date and Time Selection";
inline constexpr const char* kViewerTitle = "Messages";
inline constexpr const char* kDetailsTitle = "Message Details";
inline constexpr const char* kHelpTitle = "Help Not Available";

inline QString qstr(const com::Bstr& s)
{
    return ui::toQString(s);
}
inline com::Bstr bstr(const QString& s)
{
    return ui::toBstr(s);
}

// A value of day 0 or a date with a time, as the engine keeps them.
DATE date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
DATE timeOfDay(int hour, int minute, int second = 0);

template <class T> com::Ptr<T> make(REFCLSID clsid)
{
    com::Ptr<T> object;
    const HRESULT hr = com::createInstance(clsid, object);
    EXPECT_TRUE(SUCCEEDED(hr) && object) << "cannot create a server object: " << std::hex << hr;
    return object;
}

// An every-N-days criterion with the given values; an active start of 0 keeps the engine's.
com::Ptr<IDayIntervalCriterion> intervalCriterion(LONG dayInterval = 3, DATE activeStart = 0,
                                                  std::optional<DATE> activeEnd = std::nullopt,
                                                  LONG holidayTreatment = 1);

// A day specification of kind 1 for the given days of the given months.
com::Ptr<IDaySpecification> daysOfMonth(std::initializer_list<int> days,
                                        std::initializer_list<int> months);
// A specific-days criterion holding the given specifications, in order.
com::Ptr<IDayListCriterion> dayListCriterion(std::initializer_list<IDaySpecification*> specs);

com::Ptr<ITimeList> timeList(std::initializer_list<DATE> times);
com::Ptr<ITimeInterval> timeInterval(LONG interval, LONG unit, DATE start, DATE end);
void setTimePart(IDateTimeCriterion* criterion, IDispatch* part);

// A rule that takes the engine long: `links` chained day specifications, each the 1st
// business day counted from its base and then back to `first`, and a calendar where every day
// of the seven years from `first` is a holiday.
struct Heavy
{
    com::Ptr<IDaySpecification> chain;
    com::Ptr<IHolidayCalendar> calendar;
};
Heavy heavyRule(QDate first, int links = 999);
// A holiday calendar of the given days and names (a null name: none).
com::Ptr<IHolidayCalendar> holidayList(std::initializer_list<std::pair<DATE, const char*>> days);

// Reading engine objects back.
QString description(IDaySpecification* daySpec);
LONG dayInterval(ICriterion* criterion);
DATE dateOf(const VARIANT& v);
std::vector<DATE> timesOf(ICriterion* criterion); // of its time list, empty without one

// A control of `window` by object name; fails the test (and answers null) when missing.
template <class T = QWidget> T* control(QWidget* window, const char* name)
{
    T* w = window ? window->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    EXPECT_NE(w, nullptr) << "no control " << name;
    return w;
}
void click(QWidget* window, const char* name);
void typeInto(QWidget* window, const char* name, const QString& text);
// Left click on entry `row` of a list box, where the user would click.
void clickListEntry(QWidget* window, const char* name, int row);
QStringList listEntries(QWidget* window, const char* name);
QString imageKeyOf(QWidget* window, const char* button);
// The value of a date-time picker, and setting it as the user would have picked it.
DATE pickerValue(QWidget* window, const char* name);
void setPickerValue(QWidget* window, const char* name, DATE value);
// Whether the listed controls are enabled, as "name=0/1" words (for readable failures).
QString enabledStates(QWidget* window, std::initializer_list<const char*> names);

// Every text in the error viewer's grid.
QStringList viewerTexts(QWidget* viewer);
// The details window's text of the viewer's first row (opens and closes it).
QString viewerDetails(QWidget* viewer, testsupport::ModalDriver& driver);
bool hasButton(QWidget* window, const char* name); // present and visible

// The test fixture: a registry with the editor, the engine, the error library and the viewer,
// the editor created by its ProgID, and a check that no window is left open.
class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Queues the step for the Date and Time Selection dialog; steps for windows it opens are
    // queued after it, then runEdit() makes the call. The step must close the dialog.
    void onDialog(std::function<void(QWidget*)> step);
    LONG runEdit(com::Ptr<ICriterion>& criterion);
    // onDialog() and runEdit() for a dialog that opens no further window.
    LONG edit(com::Ptr<ICriterion>& criterion, std::function<void(QWidget*)> step);
    // EditCriterion that only looks: runs `look`, then presses Cancel. `nested` queues the
    // steps for windows that `look` opens.
    void inspect(com::Ptr<ICriterion> criterion, std::function<void(QWidget*)> look,
                 const std::function<void()>& nested = {});

    std::optional<testsupport::TempRegistry> registry;
    com::Ptr<_CriterionEditor> editor;
    testsupport::ModalDriver driver;
};

template <class T> com::Ptr<ICriterion> asCriterion(const com::Ptr<T>& p)
{
    return com::Ptr<ICriterion>(p.get());
}

} // namespace editortest
