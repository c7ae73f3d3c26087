// SPDX-License-Identifier: MIT
#include "editortest.h"

#include <ui/datepicker.h>
#include <ui/grid.h>

#include <QAction>
#include <QPlainTextEdit>

namespace editortest {

// Goes through SYSTEMTIME so that the system does the calendar arithmetic. An impossible date such
// as 30 February records a test failure and returns 0.
DATE date(int year, int month, int day, int hour, int minute, int second)
{
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    st.wHour = static_cast<WORD>(hour);
    st.wMinute = static_cast<WORD>(minute);
    st.wSecond = static_cast<WORD>(second);
    DATE value = 0;
    EXPECT_TRUE(SystemTimeToVariantTime(&st, &value));
    return value;
}

// A DATE counts days, so a time of day is the fraction of 86400 seconds that has passed: 18:00:00
// gives 64800 / 86400 = 0.75.
DATE timeOfDay(int hour, int minute, int second)
{
    return (hour * 3600 + minute * 60 + second) / 86400.0;
}

Heavy heavyRule(QDate first, int links)
{
    const QDate end = first.addYears(7).addDays(-1);
    QDate business = end.addDays(1);
    while (business.dayOfWeek() > 5)
        business = business.addDays(1);
    const LONG back = static_cast<LONG>(first.daysTo(business));
    auto calendar = make<IHolidayList>(CLSID_HolidayCalendar);
    for (QDate d = first; d <= end; d = d.addDays(1))
        EXPECT_EQ(calendar->Add(date(d.year(), d.month(), d.day()), nullptr), S_OK);
    auto link = [&](LONG kind, LONG months, LONG days, LONG weekdays, LONG offset, LONG occurrence,
                    IDaySpecification* base) {
        auto d = make<IDaySpecification>(CLSID_DaySpecification);
        EXPECT_EQ(d->put_Kind(kind), S_OK);
        EXPECT_EQ(d->put_FlagWordA(months), S_OK);
        EXPECT_EQ(d->put_EditMark(days), S_OK);
        EXPECT_EQ(d->put_FlagWordB(weekdays), S_OK);
        EXPECT_EQ(d->put_Offset(offset), S_OK);
        EXPECT_EQ(d->put_Occurrence(occurrence), S_OK);
        if (base) {
            EXPECT_EQ(d->putref_Base(base), S_OK);
        }
        return d;
    };
    com::Ptr<IDaySpecification> chain = link(zelvane::KindDaysOfMonth, 0xFFF, 1, 0, 0, 1, nullptr);
    for (int i = 0; i < links; ++i)
        chain = link(zelvane::KindFloating, i == links - 1 ? 0x2 : 0xFFF, 0,
                     1 << (zelvane::AnyBusinessDay - 1), -back, 2, chain.get());
    return {chain, calendar.as<IHolidayCalendar>()};
}

com::Ptr<IHolidayCalendar> holidayList(std::initializer_list<std::pair<DATE, const char*>> days)
{
    auto list = make<IHolidayList>(CLSID_HolidayCalendar);
    for (const auto& [day, name] : days)
        EXPECT_EQ(list->Add(day, bstr(QString::fromUtf8(name)).get()), S_OK);
    return list.as<IHolidayCalendar>();
}

com::Ptr<IDayIntervalCriterion> intervalCriterion(LONG dayInterval, DATE activeStart,
                                                  std::optional<DATE> activeEnd,
                                                  LONG holidayTreatment)
{
    auto c = make<IDayIntervalCriterion>(CLSID_DayIntervalCriterion);
    EXPECT_EQ(c->put_DayInterval(dayInterval), S_OK);
    // Zero means "leave the start unset", so DATE 0 itself can't be passed as a start. The end is
    // optional instead, which lets any value through.
    if (activeStart != 0) {
        EXPECT_EQ(c->put_ActiveStart(com::Variant::fromDate(activeStart)), S_OK);
    }
    if (activeEnd) {
        EXPECT_EQ(c->put_ActiveEnd(com::Variant::fromDate(*activeEnd)), S_OK);
    }
    EXPECT_EQ(c->put_HolidayTreatment(holidayTreatment), S_OK);
    return c;
}

com::Ptr<IDaySpecification> daysOfMonth(std::initializer_list<int> days,
                                        std::initializer_list<int> months)
{
    auto daySpec = make<IDaySpecification>(CLSID_DaySpecification);
    EXPECT_EQ(daySpec->put_Kind(zelvane::KindDaysOfMonth), S_OK);
    EXPECT_EQ(daySpec->put_FlagWordA(0), S_OK);
    for (int m : months) {
        EXPECT_EQ(daySpec->put_Month(m, VARIANT_TRUE), S_OK);
    }
    for (int d : days) {
        EXPECT_EQ(daySpec->put_DayOfMonth(d, VARIANT_TRUE), S_OK);
    }
    return daySpec;
}

// The specifications are added to the collection obtained from the criterion, not to a separate
// one that is assigned afterwards. The raw pointers are borrowed; the caller keeps its own
// references.
com::Ptr<IDayListCriterion> dayListCriterion(std::initializer_list<IDaySpecification*> specs)
{
    auto c = make<IDayListCriterion>(CLSID_DayListCriterion);
    com::Ptr<IDaySpecifications> list;
    EXPECT_EQ(c->get_DaySpecifications(list.put()), S_OK);
    for (IDaySpecification* s : specs) {
        EXPECT_EQ(list->Add(s), S_OK);
    }
    return c;
}

com::Ptr<ITimeList> timeList(std::initializer_list<DATE> times)
{
    auto list = make<ITimeList>(CLSID_TimeListSpecification);
    for (DATE t : times) {
        EXPECT_EQ(list->Add(com::Variant::fromDate(t)), S_OK);
    }
    return list;
}

com::Ptr<ITimeInterval> timeInterval(LONG interval, LONG unit, DATE start, DATE end)
{
    auto daySpec = make<ITimeInterval>(CLSID_TimeIntervalSpecification);
    EXPECT_EQ(daySpec->put_Interval(interval), S_OK);
    EXPECT_EQ(daySpec->put_IntervalUnit(unit), S_OK);
    EXPECT_EQ(daySpec->put_RangeStart(com::Variant::fromDate(start)), S_OK);
    EXPECT_EQ(daySpec->put_RangeEnd(com::Variant::fromDate(end)), S_OK);
    return daySpec;
}

void setTimePart(IDateTimeCriterion* criterion, IDispatch* part)
{
    com::Ptr<ITimeSpecification> daySpec;
    // A failed ASSERT leaves only this helper; the calling test carries on, with the criterion's
    // time part untouched.
    ASSERT_EQ(part->QueryInterface(ITimeSpecification::iid, daySpec.putVoid()), S_OK);
    EXPECT_EQ(criterion->putref_TimePart(daySpec.get()), S_OK);
}

QString description(IDaySpecification* daySpec)
{
    com::Bstr text;
    EXPECT_EQ(daySpec->get_Description(text.put()), S_OK);
    return qstr(text);
}

// Returns -1 without recording a failure when the criterion is null or of another type, so a test
// can compare the result directly.
LONG dayInterval(ICriterion* criterion)
{
    com::Ptr<IDayIntervalCriterion> c;
    if (!criterion || FAILED(criterion->QueryInterface(IDayIntervalCriterion::iid, c.putVoid())))
        return -1;
    LONG value = -1;
    EXPECT_EQ(c->get_DayInterval(&value), S_OK);
    return value;
}

DATE dateOf(const VARIANT& v)
{
    EXPECT_EQ(v.vt, VT_DATE);
    // The date member of the union is meaningful only for VT_DATE. Any other type yields -1e9, far
    // outside real dates, so later comparisons fail too.
    return v.vt == VT_DATE ? v.date : -1e9;
}

// An empty result can mean a null criterion, one without date and time support, a time part that
// is not a list, or an empty list.
std::vector<DATE> timesOf(ICriterion* criterion)
{
    std::vector<DATE> times;
    com::Ptr<IDateTimeCriterion> c;
    if (!criterion || FAILED(criterion->QueryInterface(IDateTimeCriterion::iid, c.putVoid())))
        return times;
    com::Ptr<ITimeSpecification> part;
    EXPECT_EQ(c->get_TimePart(part.put()), S_OK);
    auto list = part.as<ITimeList>();
    if (!list)
        return times;
    LONG count = 0;
    EXPECT_EQ(list->get_Count(&count), S_OK);
    // The collection is indexed from 1, so the last valid index is count itself.
    for (LONG i = 1; i <= count; ++i) {
        com::Variant t;
        EXPECT_EQ(list->get_Item(i, t.put()), S_OK);
        times.push_back(dateOf(t));
    }
    return times;
}

void click(QWidget* window, const char* name)
{
    if (auto* button = control<QAbstractButton>(window, name)) {
        EXPECT_TRUE(button->isEnabled()) << name << " is disabled";
        QTest::mouseClick(button, Qt::LeftButton);
    }
}

void typeInto(QWidget* window, const char* name, const QString& text)
{
    if (auto* edit = control<QLineEdit>(window, name)) {
        // Clears the old text first, then sends real key events, so validators and textEdited
        // handlers run as they would for a user; setText would bypass both.
        edit->selectAll();
        edit->del();
        QTest::keyClicks(edit, text);
    }
}

void clickListEntry(QWidget* window, const char* name, int row)
{
    auto* list = control<QListWidget>(window, name);
    if (!list)
        return;
    QListWidgetItem* item = list->item(row);
    ASSERT_NE(item, nullptr) << name << " has no entry " << row;
    // Item views receive mouse input on their viewport, and visualItemRect is in viewport
    // coordinates, so the click has to go there and not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

QStringList listEntries(QWidget* window, const char* name)
{
    QStringList entries;
    if (auto* list = control<QListWidget>(window, name))
        for (int i = 0; i < list->count(); ++i)
            entries << list->item(i)->text();
    return entries;
}

QString imageKeyOf(QWidget* window, const char* button)
{
    auto* b = control(window, button);
    return b ? b->property("imageKey").toString() : QString();
}

DATE pickerValue(QWidget* window, const char* name)
{
    auto* picker = control<ui::DatePicker>(window, name);
    return picker ? picker->value() : -1e9;
}

void setPickerValue(QWidget* window, const char* name, DATE value)
{
    if (auto* picker = control<ui::DatePicker>(window, name)) {
        EXPECT_TRUE(picker->setValue(value));
    }
}

// Builds one comparable string in the order of the names, for example "Cancel=1 OK=0". A control
// that isn't found is left out.
QString enabledStates(QWidget* window, std::initializer_list<const char*> names)
{
    QStringList words;
    for (const char* n : names)
        if (auto* w = control(window, n))
            words << QStringLiteral("%1=%2").arg(QLatin1String(n)).arg(w->isEnabled() ? 1 : 0);
    return words.join(QLatin1Char(' '));
}

// Collects cell texts row by row, left to right. Empty cells are skipped, so an index in the
// result does not give a grid position.
QStringList viewerTexts(QWidget* viewer)
{
    QStringList texts;
    auto* grid = control<ui::Grid>(viewer, "grid1");
    if (!grid)
        return texts;
    for (int r = 0; r < grid->rows(); ++r)
        for (int c = 0; c < grid->cols(); ++c)
            if (const QString t = grid->textMatrix(r, c); !t.isEmpty())
                texts << t;
    return texts;
}

QString viewerDetails(QWidget* viewer, testsupport::ModalDriver& driver)
{
    QString text;
    // Queued before the action is triggered, because the details dialog blocks inside trigger()
    // until the handler clicks its button. The handler writes to a local by reference, which works
    // because it runs before this function returns.
    driver.when(QString::fromLatin1(kDetailsTitle), [&text](QWidget* details) {
        if (auto* box = control<QPlainTextEdit>(details, "ErrorInfo"))
            text = box->toPlainText();
        testsupport::ModalDriver::clickButton(details, QStringLiteral("OKButton"));
    });
    if (auto* action = viewer->findChild<QAction*>(QStringLiteral("mnuErrorDetails")))
        action->trigger();
    else
        ADD_FAILURE() << "the viewer has no details command";
    return text;
}

bool hasButton(QWidget* window, const char* name)
{
    auto* b = window->findChild<QAbstractButton*>(QString::fromLatin1(name));
    // isVisible is also false while a parent is hidden, so ask only when the window is showing.
    return b && b->isVisible();
}

void EditorTest::SetUp()
{
    // Must come before the ProgID lookup and the object creation below, which depend on the
    // registration.
    registry.emplace(
        std::initializer_list<std::string>{"zelvaneui", "zelvane", "faultkit", "faultlens"});
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"ZelvaneUI.CriterionEditor", &clsid), S_OK);
    ASSERT_EQ(clsid, CLSID_CriterionEditor);
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, _CriterionEditor::iid,
                               editor.putVoid()),
              S_OK);
    // Each test starts from the component's own help file.
    const QString chm =
        QString::fromLatin1(ZELVANE_TEST_BUILD_DIR) + "/lib/zelvaneui/zelvaneui.chm";
    ASSERT_EQ(editor->put_HelpFileName(bstr(chm).get()), S_OK);
    ASSERT_EQ(editor->put_HelpContextBase(0), S_OK);
}

void EditorTest::TearDown()
{
    // Checked while the editor still exists, so a window left open by the test is reported before
    // the release could close it.
    EXPECT_TRUE(testsupport::expectNoTopLevelWindows());
    editor = nullptr;
}

void EditorTest::onDialog(std::function<void(QWidget*)> step)
{
    driver.when(QString::fromLatin1(kDateTypeTitle), std::move(step));
}

LONG EditorTest::edit(com::Ptr<ICriterion>& criterion, std::function<void(QWidget*)> step)
{
    onDialog(std::move(step));
    return runEdit(criterion);
}

LONG EditorTest::runEdit(com::Ptr<ICriterion>& criterion)
{
    // The pointer is in/out: detach gives up our reference without releasing it, and adopt takes
    // over whatever comes back without adding one. The count stays balanced whether the editor
    // keeps the criterion or replaces it.
    ICriterion* raw = criterion.detach();
    LONG result = -1;
    const HRESULT hr = editor->EditCriterion(&raw, &result);
    criterion = com::Ptr<ICriterion>::adopt(raw);
    EXPECT_EQ(hr, S_OK);
    EXPECT_TRUE(driver.done());
    return result;
}

// Opens the editor, runs the look step and cancels. The criterion is taken by value, so the
// caller's pointer stays as it was.
void EditorTest::inspect(com::Ptr<ICriterion> criterion, std::function<void(QWidget*)> look,
                         const std::function<void()>& nested)
{
    onDialog([&](QWidget* dialog) {
        look(dialog);
        click(dialog, "Cancel");
    });
    // Runs after the main dialog's step is queued and before the editor opens, the point at which
    // handlers for further dialogs opened by the look step can be added.
    if (nested)
        nested();
    const LONG result = runEdit(criterion);
    EXPECT_EQ(result, zelvane_ui::kCancelled);
}

} // namespace editortest
