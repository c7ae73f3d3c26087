// SPDX-License-Identifier: MIT
#include "dlgdatetype_p.h"

#include "translation_p.h"
#define ZELVANE_UI_FORM "dlgDateType"
#include "ui_dlgdatetype.h"

#include "buttonpictures_p.h"
#include "componentstate_p.h"
#include "confirmation_p.h"
#include "createobject_p.h"
#include "dialogdates_p.h"
#include "dlgdayselect_p.h"
#include "formlayout_p.h"
#include "help_p.h"
#include "messages_p.h"
#include "preview_p.h"
#include "routines_p.h"

#include <com/bstr.h>
#include <com/error.h>
#include <com/variant.h>
#include <ui/accessibility.h>
#include <ui/comstring.h>

#include <ui/dialogcorrections.h>
#include <ui/handlerguard.h>
#include <ui/twips.h>

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRadioButton>

namespace zelvane_ui {

using ui::toQString;

namespace {

// The literals are too large for a signed 32-bit value, hence the casts. The top bit marks both as
// failures for FAILED().
constexpr HRESULT kErrDayInterval = static_cast<HRESULT>(0xC000A408);
constexpr HRESULT kErrTimeInterval = static_cast<HRESULT>(0xC000A40B);
const char* const kComponentName = "ZelvaneUI";

// Goes by the selection and not by the current row, because a list can have a current row with
// nothing selected. The answer is -1 without a selection.
int selectedRow(const QListWidget* list)
{
    const QList<QListWidgetItem*> items = list->selectedItems();
    return items.isEmpty() ? -1 : list->row(items.first());
}

// The holiday treatment the option buttons say, as the criterion would get it on OK.
LONG treatmentShown(const Ui::dlgDateType& form)
{
    QRadioButton* const treatments[] = {form.holidayTreatment_0, form.holidayTreatment_1,
                                        form.holidayTreatment_2};
    for (LONG i = 0; i < 3; ++i) {
        if (treatments[i]->isChecked())
            return i;
    }
    return zelvane::kHolidaysNormal;
}

void clearSelection(QListWidget* list)
{
    // With the list's signals blocked, itemSelectionChanged does not fire. In the time list it
    // would call timeListClick() and switch the edit mode once more.
    const QSignalBlocker block(list);
    list->clearSelection();
    list->selectionModel()->clearCurrentIndex();
}

// A positive number that still fits a 32-bit integer once rounded.
std::optional<LONG> positiveNumber(const QString& text)
{
    const std::optional<double> value = readNumber(text);
    if (!value || !(*value > 0))
        return std::nullopt;
    return roundToLong(*value);
}

void copyTimeInterval(ITimeInterval* source, ITimeInterval* target)
{
    LONG value = 0;
    com::check(source->get_Interval(&value));
    com::check(target->put_Interval(value));
    com::check(source->get_IntervalUnit(&value));
    com::check(target->put_IntervalUnit(value));
    com::Variant start, end;
    com::check(source->get_RangeStart(start.put()));
    com::check(target->put_RangeStart(start));
    com::check(source->get_RangeEnd(end.put()));
    com::check(target->put_RangeEnd(end));
}

} // namespace

template <class F> void dlgDateType::handle(F&& f)
{
    // The handlers call com::check(), which throws. Running them in here means an exception meets
    // the guard before it could pass into Qt's signal delivery.
    ui::guardHandler(this, QString::fromLatin1(kComponentName), std::forward<F>(f));
}

dlgDateType::dlgDateType(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::dlgDateType>())
{
    m_ui->setupUi(this);
    setUpControls();
    connectHandlers();
    if (editorOptions().showPreview)
        addPreview();
    drawFrameLinesThroughTitles(this);
}

dlgDateType::~dlgDateType() = default;

void dlgDateType::setUpControls()
{
    ui::setFixedDialogFlags(this, true);

    // Lay the controls out in twips, so that the window keeps its proportions at any dpi.
    ui::layOutFormInTwips(this);
    ui::nameDropDownLists(this);
    const auto controls = findChildren<QWidget*>();
    for (QWidget* w : controls) {
        if (!w->property("tabIndex").isValid())
            continue;
        if (w->property("whatsThisTopic").isValid()) {
            // A text is what makes Qt's What's This mode stop at the control; the topic
            // itself comes from the help file.
            w->setWhatsThis(w->accessibleName().isEmpty() ? w->objectName() : w->accessibleName());
            w->installEventFilter(this);
        }
    }

    const DATE initial = makeDate(2001, 6, 8);
    for (ui::DatePicker* picker : findChildren<ui::DatePicker*>()) {
        const QString kind = picker->property("pickerKind").toString();
        if (kind == QLatin1String("date"))
            picker->setFormat(ui::DatePicker::Format::ShortDate);
        else if (kind == QLatin1String("customTime"))
            picker->setCustomFormat(QStringLiteral("hh:mm tt"));
        else
            picker->setFormat(ui::DatePicker::Format::Time);
        picker->setValue(initial);
        // Tab leaves a picker, as it leaves any other control, instead of stepping through the
        // picker's fields (the arrow keys reach those).
        picker->installEventFilter(this);
    }

    SetTextBoxEnabled(m_ui->daysX, false);
    SetTextBoxEnabled(m_ui->timeX, false);
    ui::clearComboSelection(m_ui->timeInterval);

    ImageList1.setMaskColor(QColor(ui::defaultMaskColor));
    ImageList1.add(QStringLiteral("save"), pictures::save(), pictures::doubled(pictures::save()));
    ImageList1.add(QStringLiteral("add"), pictures::plus(), pictures::doubled(pictures::plus()));

    m_ui->daySpecAdd->setPicture(pictures::plus(), pictures::doubled(pictures::plus()));
    m_ui->daySpecAdd->setDescription(translate("dlgDateType", "Add a day specification"));
    m_ui->daySpecDelete->setPicture(pictures::redX(), pictures::doubled(pictures::redX()));
    m_ui->daySpecDelete->setDescription(
        translate("dlgDateType", "Delete the selected day specification"));
    m_ui->daySpecEdit->setPicture(pictures::edit(), pictures::doubled(pictures::edit()));
    m_ui->daySpecEdit->setDescription(
        translate("dlgDateType", "Edit the selected day specification"));
    m_ui->updateTime->setPicture(pictures::plus(), pictures::doubled(pictures::plus()));
    m_ui->updateTime->setProperty("imageKey", QStringLiteral("add"));
    m_ui->updateTime->setDescription(translate("dlgDateType", "Add the time"));
    m_ui->deleteTime->setPicture(pictures::redX(), pictures::doubled(pictures::redX()));
    m_ui->deleteTime->setDescription(translate("dlgDateType", "Delete the selected time"));

    fitFontToCaptions(this);
    ui::setDefaultButton(this, m_ui->Help);
    ui::setEscapeButton(this, m_ui->Cancel);

    // Clicks in the two lists are handled here: a right button press must not select, and a
    // click in the time list toggles its edit mode.
    m_ui->daySpecificationList->viewport()->installEventFilter(this);
    m_ui->timeList->viewport()->installEventFilter(this);
}

void dlgDateType::connectHandlers()
{
    auto onSelected = [this](QAbstractButton* option, auto handler) {
        connect(option, &QAbstractButton::toggled, this, [this, handler](bool checked) {
            if (checked)
                handle(handler);
        });
    };
    onSelected(m_ui->everyXDays, [this] { UpdateDateControls(); });
    onSelected(m_ui->specifyDays, [this] { UpdateDateControls(); });
    onSelected(m_ui->timeOption_0, [this] { timeOptionClick(0); });
    onSelected(m_ui->timeOption_1, [this] { timeOptionClick(1); });

    connect(m_ui->daySpecificationList, &QListWidget::itemSelectionChanged, this,
            [this] { handle([this] { daySpecificationListClick(); }); });
    // A double-click on an entry does what Edit does, its preview refresh included.
    connect(m_ui->daySpecificationList, &QListWidget::itemDoubleClicked, this, [this] {
        if (m_ui->daySpecEdit->isEnabled())
            m_ui->daySpecEdit->click();
    });
    // A selection the user makes with the keyboard is a click as well.
    connect(m_ui->timeList, &QListWidget::itemSelectionChanged, this,
            [this] { handle([this] { timeListClick(-1); }); });

    auto onClick = [this](QAbstractButton* button, auto handler) {
        connect(button, &QAbstractButton::clicked, this, [this, handler] { handle(handler); });
    };
    onClick(m_ui->daySpecAdd, [this] { daySpecAddClick(); });
    onClick(m_ui->daySpecEdit, [this] { daySpecEditClick(); });
    onClick(m_ui->daySpecDelete, [this] { daySpecDeleteClick(); });
    onClick(m_ui->updateTime, [this] { updateTimeClick(); });
    onClick(m_ui->deleteTime, [this] { deleteTimeClick(); });
    onClick(m_ui->OK, [this] { OKClick(); });
    onClick(m_ui->Cancel, [this] { CancelClick(); });
    onClick(m_ui->Help, [this] { HelpClick(); });
    connect(m_ui->enableActiveEnd, &QCheckBox::toggled, this,
            [this] { handle([this] { enableActiveEndClick(); }); });
}

void dlgDateType::load()
{
    formresult = 2;
    editingTime = false;
    dayListCriterion = createObject<IDayListCriterion>(CLSID_DayListCriterion);
    dayIntervalCriterion = createObject<IDayIntervalCriterion>(CLSID_DayIntervalCriterion);
    timeListSpec = createObject<ITimeList>(CLSID_TimeListSpecification);
    timeIntervalSpec = createObject<ITimeInterval>(CLSID_TimeIntervalSpecification);

    readZone();
    readDays();
    readActiveRange();
    readTimePart();
    readHolidays();
    // Filled before the window is first shown, so that it is painted once.
    if (m_preview)
        m_preview->refresh();
}

void dlgDateType::readZone()
{
    // The zone stays with the criterion whichever kind it becomes; a new one gets the editor's.
    m_loadedZone = {editorOptions().timeZone, zelvane::kClockChangesMove};
    if (auto zoned = criterion.as<IZonedOccurrences>()) {
        com::Bstr zone;
        com::check(zoned->get_TimeZone(zone.put()));
        com::check(zoned->get_ClockChanges(&m_loadedZone.clockChanges));
        m_loadedZone.name = std::u16string(zone.view());
    }
}

void dlgDateType::readDays()
{
    if (!criterion) {
        criterion = com::Ptr<IDateTimeCriterion>(dayIntervalCriterion.get());
        m_ui->everyXDays->setChecked(true);
    } else if (auto interval = criterion.as<IDayIntervalCriterion>()) {
        dayIntervalCriterion = interval;
        m_ui->everyXDays->setChecked(true);
    } else if (auto list = criterion.as<IDayListCriterion>()) {
        dayListCriterion = list;
        m_ui->specifyDays->setChecked(true);
        const com::Ptr<IDaySpecifications> specs = daySpecifications();
        LONG count = 0;
        com::check(specs->get_Count(&count));
        for (LONG n = 1; n <= count; ++n) {
            com::Ptr<IDaySpecification> daySpec;
            com::check(specs->get_Item(n, daySpec.put()));
            if (!daySpec)
                throw com::Error(E_POINTER, u"The criterion holds an empty day specification.");
            com::Bstr description;
            com::check(daySpec->get_Description(description.put()));
            m_ui->daySpecificationList->addItem(toQString(description));
        }
    } else {
        showMessage(this, translate("dlgDateType", "Don't know what to do"));
    }

    LONG dayInterval = 0;
    com::check(dayIntervalCriterion->get_DayInterval(&dayInterval));
    m_ui->daysX->setText(QString::number(dayInterval));
}

void dlgDateType::readActiveRange()
{
    // A start that is not a date leaves the pickers at their first value.
    com::Variant start;
    com::check(criterion->get_ActiveStart(start.put()));
    if (const std::optional<DATE> value = variantDate(start)) {
        m_ui->activeStartDate->setValue(datePart(*value));
        m_ui->activeStartTime->setValue(timeOfDay(*value));
    }
    com::Variant end;
    com::check(criterion->get_ActiveEnd(end.put()));
    if (!end.isNull()) {
        m_ui->enableActiveEnd->setChecked(true);
        if (const std::optional<DATE> value = variantDate(end)) {
            m_ui->activeEndDate->setValue(*value);
            m_ui->activeEndTime->setValue(*value);
        }
    } else {
        m_ui->activeEndDate->setEnabled(false);
        m_ui->activeEndTime->setEnabled(false);
    }
}

void dlgDateType::readTimePart()
{
    // A part of another kind selects no option.
    com::Ptr<ITimeSpecification> timePart;
    com::check(criterion->get_TimePart(timePart.put()));
    if (!timePart) {
        m_ui->timeOption_0->setChecked(true);
    } else if (auto interval = timePart.as<ITimeInterval>()) {
        timeIntervalSpec = interval;
        m_ui->timeOption_0->setChecked(true);
    } else if (auto list = timePart.as<ITimeList>()) {
        timeListSpec = list;
        m_ui->timeOption_1->setChecked(true);
    }

    LONG interval = 0;
    com::check(timeIntervalSpec->get_Interval(&interval));
    m_ui->timeX->setText(QString::number(interval));

    ui::addComboItems(m_ui->timeInterval,
                      {translate("dlgDateType", "Minutes"), translate("dlgDateType", "Hours")});
    LONG unit = 0;
    com::check(timeIntervalSpec->get_IntervalUnit(&unit));
    if (unit == 0 || unit == zelvane::kUnitMinutes)
        m_ui->timeInterval->setCurrentIndex(0);
    else if (unit == zelvane::kUnitHours)
        m_ui->timeInterval->setCurrentIndex(1);

    com::Variant rangeStart, rangeEnd;
    com::check(timeIntervalSpec->get_RangeStart(rangeStart.put()));
    com::check(timeIntervalSpec->get_RangeEnd(rangeEnd.put()));
    if (const std::optional<DATE> value = variantDate(rangeStart))
        m_ui->rangeStartTime->setValue(*value);
    if (const std::optional<DATE> value = variantDate(rangeEnd))
        m_ui->rangeEndTime->setValue(*value);

    LONG times = 0;
    com::check(timeListSpec->get_Count(&times));
    for (LONG n = 1; n <= times; ++n) {
        com::Variant time;
        com::check(timeListSpec->get_Item(n, time.put()));
        m_ui->timeList->addItem(FormatTime(variantDate(time).value_or(0.0)));
    }
}

void dlgDateType::readHolidays()
{
    LONG holidays = 0;
    com::check(criterion->get_HolidayTreatment(&holidays));
    const std::array<QRadioButton*, 3> treatments = holidayTreatments();
    if (holidays >= 0 && holidays <= 2)
        treatments[holidays]->setChecked(true);

    m_loadedHolidays = nullptr;
    if (auto occurrences = criterion.as<IOccurrences>())
        com::check(occurrences->get_Holidays(m_loadedHolidays.put()));
}

com::Ptr<IDaySpecifications> dlgDateType::daySpecifications() const
{
    // Asked for anew on each call, so it belongs to the current dayListCriterion even after load()
    // has replaced that. A missing list throws, so callers can use the result without testing it.
    com::Ptr<IDaySpecifications> specs;
    com::check(dayListCriterion->get_DaySpecifications(specs.put()));
    if (!specs)
        throw com::Error(E_POINTER, u"The criterion has no list of day specifications.");
    return specs;
}

// --- Preview ---------------------------------------------------------------------------------

void dlgDateType::addPreview()
{
    // To the right of the frames, which end at 7935 twips.
    m_preview = PreviewPane::attach(
        this, 7935, [this](QDate firstMonth) { return previewContent(firstMonth); });
    m_preview->setCalendarProvider([this] {
        QString unreadable;
        const com::Ptr<IDateTimeCriterion> copy = workingCopy(unreadable);
        if (!copy)
            throw com::Error(E_INVALIDARG, unreadable.toStdU16String());
        return criterionCalendar(copy.get(), QDate::currentDate());
    });
    connectPreview();
}

void dlgDateType::connectPreview()
{
    // Changes only schedule a refresh and do not compute one on the spot. As the pane is the
    // receiver, Qt drops these connections when it is destroyed.
    auto follow = [this](auto* sender, auto signal) {
        connect(sender, signal, m_preview, &PreviewPane::scheduleRefresh);
    };
    follow(m_ui->daysX, &QLineEdit::textChanged);
    follow(m_ui->timeX, &QLineEdit::textChanged);
    for (QAbstractButton* option : {static_cast<QAbstractButton*>(m_ui->everyXDays),
                                    static_cast<QAbstractButton*>(m_ui->specifyDays),
                                    static_cast<QAbstractButton*>(m_ui->timeOption_0),
                                    static_cast<QAbstractButton*>(m_ui->timeOption_1),
                                    static_cast<QAbstractButton*>(m_ui->holidayTreatment_0),
                                    static_cast<QAbstractButton*>(m_ui->holidayTreatment_1),
                                    static_cast<QAbstractButton*>(m_ui->holidayTreatment_2),
                                    static_cast<QAbstractButton*>(m_ui->enableActiveEnd)})
        follow(option, &QAbstractButton::toggled);
    // The lists change inside these buttons' handlers, which run first.
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(m_ui->daySpecAdd),
                                    static_cast<QAbstractButton*>(m_ui->daySpecEdit),
                                    static_cast<QAbstractButton*>(m_ui->daySpecDelete),
                                    static_cast<QAbstractButton*>(m_ui->updateTime),
                                    static_cast<QAbstractButton*>(m_ui->deleteTime)})
        follow(button, &QAbstractButton::clicked);
    follow(m_ui->timeInterval, &QComboBox::currentIndexChanged);
    for (ui::DatePicker* picker :
         {m_ui->activeStartDate, m_ui->activeStartTime, m_ui->activeEndDate, m_ui->activeEndTime,
          m_ui->rangeStartTime, m_ui->rangeEndTime})
        follow(picker, &ui::DatePicker::valueChanged);
}

com::Ptr<IHolidayCalendar> dlgDateType::fallbackHolidays() const
{
    return m_loadedHolidays ? m_loadedHolidays : editorOptions().holidays;
}

com::Ptr<IDateTimeCriterion> dlgDateType::workingCopy(QString& unreadable) const
{
    if (!dayIntervalCriterion || !dayListCriterion || !timeListSpec || !timeIntervalSpec)
        return nullptr;
    const com::Ptr<IDateTimeCriterion> chosen = chosenCriterion();
    if (!chosen) {
        unreadable = translate("dlgDateType", "Choose on which days the rule fires.");
        return nullptr;
    }

    com::Ptr<ICriterionBase> clone;
    com::check(chosen->Clone(clone.put()));
    com::Ptr<IDateTimeCriterion> copy = clone.as<IDateTimeCriterion>();
    if (!copy)
        throw com::Error(E_NOINTERFACE, u"The engine's copy is not a date-and-time criterion.");
    // Copies of the dialog's time parts, so that OK's writing into them is repeated on the copy.
    const auto interval = createObject<ITimeInterval>(CLSID_TimeIntervalSpecification);
    copyTimeInterval(timeIntervalSpec.get(), interval.get());
    const auto list = createObject<ITimeList>(CLSID_TimeListSpecification);
    LONG times = 0;
    com::check(timeListSpec->get_Count(&times));
    for (LONG n = 1; n <= times; ++n) {
        com::Variant time;
        com::check(timeListSpec->get_Item(n, time.put()));
        com::check(list->Add(time));
    }

    if (const std::optional<Refusal> refusal = writeControls(copy, interval.get(), list.get())) {
        // The sentence of OK's message for a number that is not positive; the text that is no
        // number at all is named as such.
        const QLineEdit* box = *refusal == Refusal::DayInterval ? m_ui->daysX : m_ui->timeX;
        if (toLong(box->text()))
            unreadable = refusalMessage(*refusal);
        else if (*refusal == Refusal::DayInterval)
            unreadable = translate("dlgDateType", "The day interval is not a number.");
        else
            unreadable = translate("dlgDateType", "The time interval is not a number.");
        return nullptr;
    }
    return copy;
}

PreviewJob dlgDateType::previewContent(QDate firstMonth) const
{
    QString unreadable;
    const com::Ptr<IDateTimeCriterion> copy = workingCopy(unreadable);
    if (!copy) {
        PreviewJob job;
        job.ready = PreviewContent::unreadable(unreadable);
        return job;
    }
    return criterionPreviewJob(copy.get(), QDateTime::currentDateTime(),
                               editorOptions().previewCount, firstMonth);
}

// --- Date selection --------------------------------------------------------------------------

void dlgDateType::UpdateDateControls()
{
    // Everything is switched off first, then the chosen option's controls are switched on. Edit
    // and Delete stay off here, as they need a selected row; daySpecificationListClick() sets them
    // when the selection changes.
    SetTextBoxEnabled(m_ui->daysX, false);
    m_ui->daySpecificationList->setEnabled(false);
    m_ui->daySpecAdd->setEnabled(false);
    m_ui->daySpecDelete->setEnabled(false);
    m_ui->daySpecEdit->setEnabled(false);
    if (m_ui->everyXDays->isChecked()) {
        SetTextBoxEnabled(m_ui->daysX, true);
    } else if (m_ui->specifyDays->isChecked()) {
        m_ui->daySpecificationList->setEnabled(true);
        m_ui->daySpecAdd->setEnabled(true);
    }
}

void dlgDateType::daySpecificationListClick()
{
    const bool selected = selectedRow(m_ui->daySpecificationList) >= 0;
    m_ui->daySpecEdit->setEnabled(selected);
    m_ui->daySpecDelete->setEnabled(selected);
}

void dlgDateType::daySpecAddClick()
{
    com::Ptr<IDaySpecification> daySpec = createObject<IDaySpecification>(CLSID_DaySpecification);
    const LentHolidays lent(fallbackHolidays(), treatmentShown(*m_ui));
    if (openDaySelect(daySpec.get()) != 1)
        return;
    com::check(daySpecifications()->Add(daySpec.get()));
    com::Bstr description;
    com::check(daySpec->get_Description(description.put()));
    m_ui->daySpecificationList->addItem(toQString(description));
}

void dlgDateType::daySpecEditClick()
{
    const int k = selectedRow(m_ui->daySpecificationList);
    if (k < 0)
        return;
    com::Ptr<IDaySpecification> daySpec;
    com::check(daySpecifications()->get_Item(k + 1, daySpec.put()));
    if (!daySpec)
        throw com::Error(E_POINTER, u"The criterion holds an empty day specification.");
    // The Select Days dialog writes what it edits: it gets a working copy, taken over only
    // when confirmed.
    com::Ptr<IDaySpecification> work = createObject<IDaySpecification>(CLSID_DaySpecification);
    com::check(work->put_EditMark(1));
    com::check(work->CopyFrom(daySpec.get()));
    const LentHolidays lent(fallbackHolidays(), treatmentShown(*m_ui));
    if (openDaySelect(work.get()) != 1)
        return;
    com::check(daySpec->CopyFrom(work.get()));
    com::Bstr description;
    com::check(daySpec->get_Description(description.put()));
    if (QListWidgetItem* item = m_ui->daySpecificationList->item(k))
        item->setText(toQString(description));
}

void dlgDateType::daySpecDeleteClick()
{
    const int k = selectedRow(m_ui->daySpecificationList);
    if (k < 0)
        return;
    // The engine goes first: if Remove fails, the exception leaves the row in place and both lists
    // still agree.
    com::check(daySpecifications()->Remove(k + 1));
    // Edit and Delete keep their state: no selection handler runs for the removal.
    const QSignalBlocker block(m_ui->daySpecificationList);
    ui::removeListRow(m_ui->daySpecificationList, k);
    clearSelection(m_ui->daySpecificationList);
}

// --- Time selection --------------------------------------------------------------------------

void dlgDateType::timeOptionClick(int index)
{
    // The same pattern as in UpdateDateControls(): all off, then the chosen option's controls on.
    // Delete is not switched on for the time list, because that takes a selected row and is left
    // to timeListClick().
    SetTextBoxEnabled(m_ui->timeX, false);
    m_ui->timeInterval->setEnabled(false);
    m_ui->rangeStartTime->setEnabled(false);
    m_ui->rangeEndTime->setEnabled(false);
    m_ui->timeList->setEnabled(false);
    m_ui->deleteTime->setEnabled(false);
    m_ui->updateTime->setEnabled(false);
    m_ui->selectedTime->setEnabled(false);
    if (index == 0) {
        SetTextBoxEnabled(m_ui->timeX, true);
        m_ui->timeInterval->setEnabled(true);
        m_ui->rangeStartTime->setEnabled(true);
        m_ui->rangeEndTime->setEnabled(true);
    } else if (index == 1) {
        m_ui->timeList->setEnabled(true);
        m_ui->updateTime->setEnabled(true);
        m_ui->selectedTime->setEnabled(true);
    }
}

// row: the entry clicked, or -1 when the list has already changed its selection itself.
void dlgDateType::timeListClick(int row)
{
    QListWidget* list = m_ui->timeList;
    // Each click flips the edit mode. The first one selects a row, shows the save picture and
    // loads the time into the picker; the next one clears the selection and goes back to adding,
    // whichever row it hits.
    if (editingTime) {
        clearSelection(list);
        editingTime = false;
        showUpdateTimeImage(QStringLiteral("add"));
    } else {
        if (row >= 0) {
            // Without the blocker, selecting the row would fire itemSelectionChanged, which calls
            // this method again with -1 and would end the edit mode just begun.
            const QSignalBlocker block(list);
            list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        }
        editingTime = true;
        showUpdateTimeImage(QStringLiteral("save"));
    }
    // Asked again after the branches above, since either may have changed the selection.
    const int selected = selectedRow(list);
    if (selected >= 0) {
        m_ui->deleteTime->setEnabled(true);
        // The picker is filled from the text of the row. A text that does not parse leaves the
        // picker at its former time.
        if (const std::optional<DATE> time = parseFormattedTime(list->item(selected)->text()))
            m_ui->selectedTime->setValue(*time);
    } else {
        m_ui->deleteTime->setEnabled(false);
    }
}

void dlgDateType::showUpdateTimeImage(const QString& key)
{
    m_ui->updateTime->setPicture(ImageList1.pixmap(key));
    m_ui->updateTime->setProperty("imageKey", key);
    m_ui->updateTime->setDescription(key == QLatin1String("save")
                                         ? translate("dlgDateType", "Save the edited time")
                                         : translate("dlgDateType", "Add the time"));
}

void dlgDateType::removeSelectedTime()
{
    QListWidget* list = m_ui->timeList;
    const int k = selectedRow(list);
    if (k < 0)
        return;
    com::check(timeListSpec->Remove(k + 1));
    const QSignalBlocker block(list);
    ui::removeListRow(list, k);
    clearSelection(list);
}

void dlgDateType::updateTimeClick()
{
    // A selected time is replaced by the picker's.
    removeSelectedTime();
    QListWidget* list = m_ui->timeList;
    const DATE time = TruncateToMinute(m_ui->selectedTime->value());
    com::check(timeListSpec->Add(com::Variant::fromDate(time)));
    const QSignalBlocker block(list);
    list->addItem(FormatTime(time));
}

void dlgDateType::deleteTimeClick()
{
    removeSelectedTime();
    m_ui->deleteTime->setEnabled(false);
}

// --- Active range, OK, Cancel, Help -------------------------------------------------------------

void dlgDateType::enableActiveEndClick()
{
    // The same test as in workingCopy() and OKClick(), so the pickers are enabled exactly when
    // their values will be used.
    const bool on = m_ui->enableActiveEnd->checkState() != Qt::Unchecked;
    m_ui->activeEndDate->setEnabled(on);
    m_ui->activeEndTime->setEnabled(on);
}

com::Ptr<IDateTimeCriterion> dlgDateType::chosenCriterion() const
{
    if (m_ui->everyXDays->isChecked())
        return com::Ptr<IDateTimeCriterion>(dayIntervalCriterion.get());
    if (m_ui->specifyDays->isChecked())
        return com::Ptr<IDateTimeCriterion>(dayListCriterion.get());
    return nullptr;
}

QString dlgDateType::refusalMessage(Refusal refusal)
{
    return refusal == Refusal::DayInterval
               ? translate("dlgDateType",
                           "You must specify a positive number for the day interval.")
               : translate("dlgDateType",
                           "You must specify a positive number for the time interval.");
}

std::optional<dlgDateType::Refusal>
dlgDateType::writeControls(const com::Ptr<IDateTimeCriterion>& target, ITimeInterval* interval,
                           ITimeList* list) const
{
    if (!writeDays(target))
        return Refusal::DayInterval;
    writeActiveRange(target.get());
    if (!writeTimePart(target.get(), interval, list))
        return Refusal::TimeInterval;
    writeHolidays(target);
    writeZone(target.get());
    return std::nullopt;
}

bool dlgDateType::writeDays(const com::Ptr<IDateTimeCriterion>& target) const
{
    // The day specifications of a list are written as they are edited.
    if (!m_ui->everyXDays->isChecked())
        return true;
    const std::optional<LONG> days = positiveNumber(m_ui->daysX->text());
    if (!days)
        return false;
    const com::Ptr<IDayIntervalCriterion> everyXDays = target.as<IDayIntervalCriterion>();
    if (!everyXDays)
        throw com::Error(E_NOINTERFACE, u"The criterion has no day interval.");
    com::check(everyXDays->put_DayInterval(*days));
    return true;
}

void dlgDateType::writeActiveRange(IDateTimeCriterion* target) const
{
    com::check(target->put_ActiveStart(com::Variant::fromDate(
        combineDateTime(m_ui->activeStartDate->value(), m_ui->activeStartTime->value()))));
    if (m_ui->enableActiveEnd->checkState() != Qt::Unchecked)
        com::check(target->put_ActiveEnd(com::Variant::fromDate(
            combineDateTime(m_ui->activeEndDate->value(), m_ui->activeEndTime->value()))));
    else
        com::check(target->put_ActiveEnd(com::Variant::null()));
}

bool dlgDateType::writeTimePart(IDateTimeCriterion* target, ITimeInterval* interval,
                                ITimeList* list) const
{
    if (m_ui->timeOption_0->isChecked()) {
        com::Ptr<ITimeSpecification> part =
            com::Ptr<ITimeInterval>(interval).as<ITimeSpecification>();
        if (!part)
            throw com::Error(E_NOINTERFACE, u"The time interval cannot be a time part.");
        // Set before the interval is checked: a refused interval leaves it the criterion's part.
        com::check(target->putref_TimePart(part.get()));
        const std::optional<LONG> every = positiveNumber(m_ui->timeX->text());
        if (!every)
            return false;
        com::check(interval->put_Interval(*every));
        if (m_ui->timeInterval->currentIndex() == 0)
            com::check(interval->put_IntervalUnit(zelvane::kUnitMinutes));
        else if (m_ui->timeInterval->currentIndex() == 1)
            com::check(interval->put_IntervalUnit(zelvane::kUnitHours));
        com::check(interval->put_RangeStart(com::Variant::fromDate(m_ui->rangeStartTime->value())));
        com::check(interval->put_RangeEnd(com::Variant::fromDate(m_ui->rangeEndTime->value())));
    } else if (m_ui->timeOption_1->isChecked()) {
        com::Ptr<ITimeSpecification> part = com::Ptr<ITimeList>(list).as<ITimeSpecification>();
        if (!part)
            throw com::Error(E_NOINTERFACE, u"The time list cannot be a time part.");
        com::check(target->putref_TimePart(part.get()));
    }
    return true;
}

void dlgDateType::writeHolidays(const com::Ptr<IDateTimeCriterion>& target) const
{
    const std::array<QRadioButton*, 3> treatments = holidayTreatments();
    for (LONG i = 0; i < 3; ++i) {
        if (treatments[i]->isChecked()) {
            com::check(target->put_HolidayTreatment(i));
            break;
        }
    }

    // The findings should speak of the calendar the rule will run with.
    if (auto occurrences = target.as<IOccurrences>()) {
        com::Ptr<IHolidayCalendar> own;
        com::check(occurrences->get_Holidays(own.put()));
        if (!own) {
            if (const com::Ptr<IHolidayCalendar> calendar = fallbackHolidays())
                com::check(occurrences->putref_Holidays(calendar.get()));
        }
    }
}

void dlgDateType::writeZone(IDateTimeCriterion* target) const
{
    com::Ptr<IZonedOccurrences> zoned =
        com::Ptr<IDateTimeCriterion>(target).as<IZonedOccurrences>();
    if (!zoned)
        return;
    com::check(zoned->put_TimeZone(com::Bstr(m_loadedZone.name).get()));
    com::check(zoned->put_ClockChanges(m_loadedZone.clockChanges));
}

std::array<QRadioButton*, 3> dlgDateType::holidayTreatments() const
{
    return {m_ui->holidayTreatment_0, m_ui->holidayTreatment_1, m_ui->holidayTreatment_2};
}

void dlgDateType::OKClick()
{
    if (com::Ptr<IDateTimeCriterion> chosen = chosenCriterion())
        criterion = chosen;
    if (const std::optional<Refusal> refusal =
            writeControls(criterion, timeIntervalSpec.get(), timeListSpec.get())) {
        ReportError(refusalMessage(*refusal),
                    *refusal == Refusal::DayInterval ? kErrDayInterval : kErrTimeInterval);
        return;
    }
    if (!validateAndAccept(criterion.get()))
        return;
    formresult = 1;
    accept();
}

void dlgDateType::CancelClick()
{
    // formresult keeps the 2 from load(), which tells the caller that nothing was confirmed.
    reject();
}

void dlgDateType::HelpClick()
{
    showWindowHelp(this, kDateTypeHelpContext);
}

void dlgDateType::done(int result)
{
    // The provider reads the two criteria dropped next and calls back into this dialog. It is
    // removed first, so that a refresh still waiting does not find them gone.
    if (m_preview)
        m_preview->setProvider({});
    // accept(), reject() and closing the window all pass through here. criterion has a reference
    // of its own and stays valid for the caller.
    dayIntervalCriterion = nullptr;
    dayListCriterion = nullptr;
    QDialog::done(result);
}

void dlgDateType::keyPressEvent(QKeyEvent* event)
{
    // Serves the key presses that reach the dialog itself; eventFilter() makes the same call for
    // the controls it watches.
    if (handleHelpKey(this, QApplication::focusWidget(), event, kDateTypeHelpContext))
        return;
    QDialog::keyPressEvent(event);
}

bool dlgDateType::eventFilter(QObject* watched, QEvent* event)
{
    // Before the control sees F1: Qt would show a control's What's This text on Shift+F1.
    if (event->type() == QEvent::KeyPress &&
        handleHelpKey(this, qobject_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event),
                      kDateTypeHelpContext))
        return true;
    // Only pickers are treated in this way. Shift+Tab usually arrives as Backtab, but Tab with the
    // Shift modifier is taken as backward too. Returning true keeps the key from the picker.
    if (event->type() == QEvent::KeyPress && qobject_cast<ui::DatePicker*>(watched)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            const bool forward =
                key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            focusNextPrevChild(forward);
            return true;
        }
    }
    // Qt's own bubble is replaced by the topic from the help file. The event is accepted and ends
    // here, so the text set in setUpControls() is not shown.
    if (event->type() == QEvent::WhatsThis) {
        if (auto* control = qobject_cast<QWidget*>(watched);
            control && control->property("whatsThisTopic").isValid()) {
            showTopicHelp(this, control->property("whatsThisTopic").toInt());
            event->accept();
            return true;
        }
    }

    // A list gets its mouse events through its viewport, so the watched object is compared with
    // that. Objects other than the two viewports go to the base class.
    QListWidget* list = nullptr;
    if (watched == m_ui->timeList->viewport())
        list = m_ui->timeList;
    else if (watched == m_ui->daySpecificationList->viewport())
        list = m_ui->daySpecificationList;
    if (!list)
        return QDialog::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Swallowed for both lists, so that a right click leaves the selection alone.
        if (mouse->button() == Qt::RightButton)
            return true;
        // The day list needs nothing more and is left to Qt's normal selection.
        if (list != m_ui->timeList)
            break;
        // Since Qt never sees the press, the focus it would have given has to be set here. A click
        // below the last row finds no item and changes nothing. The second press of a double click
        // arrives as a different event type and does not flip the edit mode back.
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            list->setFocus(Qt::MouseFocusReason);
            QListWidgetItem* item = list->itemAt(mouse->position().toPoint());
            if (item)
                handle([this, row = list->row(item)] { timeListClick(row); });
        }
        // Consumed for the other buttons and for double clicks too, so Qt makes no selection of
        // its own in the time list.
        return true;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        // The time list's selection follows only the clicks handled above.
        if (list == m_ui->timeList)
            return true;
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zelvane_ui
