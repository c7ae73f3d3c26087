// SPDX-License-Identifier: MIT
#include "dlgdayselect_p.h"

#include "translation_p.h"
#define ZELVANE_UI_FORM "dlgDaySelect"
#include "ui_dlgdayselect.h"

#include "componentstate_p.h"
#include "confirmation_p.h"
#include "formlayout_p.h"
#include "help_p.h"
#include "preview_p.h"
#include "routines_p.h"

#include <com/error.h>
#include <i18n/i18n.h>
#include <ui/accessibility.h>
#include <ui/application.h>
#include <ui/dialogcorrections.h>
#include <ui/handlerguard.h>
#include <ui/twips.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

#include <cstdint>
#include <optional>

namespace zelvane_ui {

namespace {

const char* const kContext = "dlgDaySelect";

// The four classes after the seven days of the week.
const char* const kWeekdayClasses[] = {
    QT_TRANSLATE_NOOP("dlgDaySelect", "Any Weekday (M-F)"),
    QT_TRANSLATE_NOOP("dlgDaySelect", "Any Weekend Day (Sa,Su)"),
    QT_TRANSLATE_NOOP("dlgDaySelect", "Any Business Day (M-F except holidays)"),
    QT_TRANSLATE_NOOP("dlgDaySelect", "Any Non-Business Day (Sa,Su, and holidays)"),
};

constexpr int kMonths = 12;
constexpr int kDaysOfMonth = 31;
constexpr int kWeekdays = 11;
constexpr int kKinds = 5;

// Positions in the direction lists and in offsetFrom.
constexpr int kAfter = 0;
constexpr int kBefore = 1;
constexpr int kFromMonthStart = 0;
constexpr int kFromBase = 1;

const char* const kNoNumber =
    QT_TRANSLATE_NOOP("dlgDaySelect", "You must specify a number of days");
const char* const kNoOccurrence =
    QT_TRANSLATE_NOOP("dlgDaySelect", "You must choose an occurrence and a day of the week.");

bool isTrue(VARIANT_BOOL value)
{
    return value != VARIANT_FALSE;
}

com::Ptr<IDaySpecification> newDaySpecification()
{
    com::Ptr<IDaySpecification> dayEntry;
    com::check(com::createInstance(CLSID_DaySpecification, dayEntry));
    return dayEntry;
}

void fillCheckList(QListWidget* list, const QStringList& entries)
{
    list->clear();
    for (const QString& text : entries) {
        auto* item = new QListWidgetItem(text, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

// The days of the week by the language's names, then the four classes.
QStringList weekdayClasses()
{
    QStringList entries;
    for (int day = 1; day <= 7; ++day)
        entries << i18n::weekdayName(day);
    for (const char* text : kWeekdayClasses)
        entries << translate(kContext, text);
    return entries;
}

// "Nearest", the ordinals 1st to 30th in the language's form, "31st / Last".
QStringList occurrences()
{
    QStringList entries{
        translate("dlgDaySelect", "Nearest", "the occurrence of a day of the week")};
    for (int n = 1; n <= 30; ++n)
        entries << i18n::ordinal(n);
    entries << translate("dlgDaySelect", "%1 / Last", "the last occurrence: the 31st, or the last")
                   .arg(i18n::ordinal(31));
    return entries;
}

void fillDirection(QComboBox* direction)
{
    direction->clear();
    direction->addItem(translate("dlgDaySelect", "After"));
    direction->addItem(translate("dlgDaySelect", "Before"));
    direction->setCurrentIndex(kAfter);
}

// A list filled without a selection: QComboBox would select its first entry by itself.
void fillWithoutSelection(QComboBox* box, const QStringList& entries)
{
    box->clear();
    ui::addComboItems(box, entries);
}

bool isChecked(const QListWidget* list, int row)
{
    const QListWidgetItem* item = list->item(row);
    return item && item->checkState() == Qt::Checked;
}

void check(QListWidget* list, int row)
{
    if (QListWidgetItem* item = list->item(row))
        item->setCheckState(Qt::Checked);
}

// The row shows the size of the offset; the direction list says which way it goes. The
// magnitude is computed in 64 bits, so the most negative offset shows as 2147483648.
void showOffset(LONG offset, QLineEdit* number, QComboBox* direction)
{
    const std::int64_t value = offset;
    number->setText(QString::number(value < 0 ? -value : value));
    direction->setCurrentIndex(value < 0 ? kBefore : kAfter);
}

// The row's number rounded (halves to even) with its direction, or nullopt when the text is no
// number or the result does not fit an offset.
std::optional<LONG> rowOffset(const QLineEdit* number, const QComboBox* direction)
{
    const std::optional<LONG> days = toLong(number->text());
    if (!days)
        return std::nullopt;
    const std::int64_t value =
        direction->currentIndex() == kAfter ? std::int64_t{*days} : -std::int64_t{*days};
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<LONG>(value);
}

// A failure that ends a handler is shown by the toolkit's handler guard; the dialog stays
// usable.
template <class F> void guarded(QWidget* window, F&& f)
{
    ui::guardHandler(window, QStringLiteral("ZelvaneUI"), std::forward<F>(f));
}

} // namespace

dlgDaySelect::dlgDaySelect(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<::Ui::dlgDaySelect>())
{
    ui::setFixedDialogFlags(this, true);
    m_ui->setupUi(this);
    ui::layOutFormInTwips(this);
    ui::nameDropDownLists(this);
    for (QListWidget* list : {m_ui->daysOfMonth, m_ui->specifiedWeekdaysList})
        ui::announceCheckStates(list);
    // Enter presses Help unless the focus is on another button; Escape presses Cancel.
    ui::setDefaultButton(this, m_ui->Help);
    ui::setEscapeButton(this, m_ui->Cancel);

    m_selectedMonths = {m_ui->selectedMonths_0, m_ui->selectedMonths_1,  m_ui->selectedMonths_2,
                        m_ui->selectedMonths_3, m_ui->selectedMonths_4,  m_ui->selectedMonths_5,
                        m_ui->selectedMonths_6, m_ui->selectedMonths_7,  m_ui->selectedMonths_8,
                        m_ui->selectedMonths_9, m_ui->selectedMonths_10, m_ui->selectedMonths_11};
    // The months by the language's names.
    for (int i = 0; i < m_selectedMonths.size(); ++i)
        m_selectedMonths[i]->setText(i18n::monthName(i + 1));
    fitFontToCaptions(this);
    m_specificationType = {m_ui->specificationType_0, m_ui->specificationType_1,
                           m_ui->specificationType_2, m_ui->specificationType_3,
                           m_ui->specificationType_4};

    // The text boxes start disabled on the grey of disabled text.
    SetTextBoxEnabled(m_ui->floatingOffset, false);
    SetTextBoxEnabled(m_ui->eomOffset, false);
    SetTextBoxEnabled(m_ui->easterOffset, false);

    // F1 is taken before the control sees it, from the control it was pressed on.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    auto* kinds = new QButtonGroup(this);
    for (int i = 0; i < m_specificationType.size(); ++i) {
        kinds->addButton(m_specificationType[i], i);
        m_specificationType[i]->installEventFilter(this);
    }
    // clicked, not toggled: a click on the row already chosen runs the rules again.
    connect(kinds, &QButtonGroup::idClicked, this, &dlgDaySelect::specificationTypeClick);

    connect(m_ui->offsetFrom, &QComboBox::activated, this, &dlgDaySelect::offsetFromClick);
    connect(m_ui->offsetFrom, &QComboBox::currentIndexChanged, this,
            &dlgDaySelect::offsetFromClick);
    connect(m_ui->OK, &QPushButton::clicked, this, &dlgDaySelect::okClick);
    connect(m_ui->Cancel, &QPushButton::clicked, this, &dlgDaySelect::reject);
    connect(m_ui->Help, &QPushButton::clicked, this, &dlgDaySelect::helpClick);
    connect(m_ui->selectOffsetBase, &QPushButton::clicked, this,
            &dlgDaySelect::selectOffsetBaseClick);
    if (editorOptions().showPreview)
        addPreview();
    drawFrameLinesThroughTitles(this);
}

dlgDaySelect::~dlgDaySelect() = default;

void dlgDaySelect::load()
{
    m_loaded = true;
    formresult = 2;
    if (!daySpec)
        throw com::Error(E_POINTER, u"No day specification was given to the dialog.");

    QStringList days;
    for (int d = 1; d < kDaysOfMonth; ++d)
        days << QString::number(d);
    days << translate("dlgDaySelect", "31 / Last Day");
    fillCheckList(m_ui->daysOfMonth, days);
    fillCheckList(m_ui->specifiedWeekdaysList, weekdayClasses());
    fillDirection(m_ui->floatingOffsetBeforeAfter);
    fillDirection(m_ui->eomOffsetBeforeAfter);
    fillDirection(m_ui->EasterOffsetBeforeAfter);
    fillWithoutSelection(m_ui->occurrence, occurrences());
    fillWithoutSelection(m_ui->floatingOffsetDayList, weekdayClasses());
    m_ui->offsetFrom->clear();
    m_ui->offsetFrom->addItem(translate("dlgDaySelect", "relative to the beginning of the month"));
    m_ui->offsetFrom->addItem(translate("dlgDaySelect", "relative to a specified day..."));
    m_ui->offsetFrom->setCurrentIndex(kFromMonthStart);
    offsetFromClick();

    LONG kind = 0;
    com::check(daySpec->get_Kind(&kind));
    const int option = kind - 1;
    if (option >= 0 && option < kKinds)
        m_specificationType[option]->setChecked(true);
    specificationTypeClick(option);

    // Both states are written, so a kind-5 object shows its months (locked).
    for (int i = 1; i <= kMonths; ++i) {
        VARIANT_BOOL set = VARIANT_FALSE;
        com::check(daySpec->get_Month(i, &set));
        m_selectedMonths[i - 1]->setCheckState(isTrue(set) ? Qt::Checked : Qt::Unchecked);
    }
    for (int i = 1; i <= kDaysOfMonth; ++i) {
        VARIANT_BOOL set = VARIANT_FALSE;
        com::check(daySpec->get_DayOfMonth(i, &set));
        if (isTrue(set))
            check(m_ui->daysOfMonth, i - 1);
    }
    for (int p = 0; p < kWeekdays; ++p) {
        VARIANT_BOOL set = VARIANT_FALSE;
        com::check(daySpec->get_Weekday(p + 1, &set));
        if (isTrue(set))
            check(m_ui->specifiedWeekdaysList, p);
    }

    LONG offset = 0;
    com::check(daySpec->get_Offset(&offset));
    showOffset(offset, m_ui->floatingOffset, m_ui->floatingOffsetBeforeAfter);

    LONG occurrence = 0;
    com::check(daySpec->get_Occurrence(&occurrence));
    // 0 (and any value without an entry) shows no selection.
    const int position = occurrence - 1;
    m_ui->occurrence->setCurrentIndex(
        position >= 0 && position < m_ui->occurrence->count() ? position : -1);

    for (int i = 1; i <= kWeekdays; ++i) {
        VARIANT_BOOL set = VARIANT_FALSE;
        com::check(daySpec->get_Weekday(i, &set));
        if (isTrue(set)) {
            m_ui->floatingOffsetDayList->setCurrentIndex(i - 1);
            break;
        }
    }

    com::check(daySpec->get_Offset(&offset));
    showOffset(offset, m_ui->eomOffset, m_ui->eomOffsetBeforeAfter);
    com::check(daySpec->get_Offset(&offset));
    showOffset(offset, m_ui->easterOffset, m_ui->EasterOffsetBeforeAfter);

    com::Ptr<IDaySpecification> base;
    com::check(daySpec->get_Base(base.put()));
    if (base) {
        // The very object, so a confirmed edit of the base reaches the day specification at once.
        offsetBase = base;
        m_ui->offsetFrom->setCurrentIndex(kFromBase);
    } else {
        offsetBase = newDaySpecification();
        m_ui->offsetFrom->setCurrentIndex(kFromMonthStart);
    }
    offsetFromClick();
    // What is ticked is shown, without selecting it.
    for (QListWidget* list : {m_ui->daysOfMonth, m_ui->specifiedWeekdaysList}) {
        for (int row = 0; row < list->count(); ++row) {
            if (isChecked(list, row)) {
                // The scroll range is set by the layout, which would come later.
                list->doItemsLayout();
                list->scrollToItem(list->item(row), QAbstractItemView::PositionAtTop);
                break;
            }
        }
    }
    if (m_preview)
        m_preview->refresh();
}

void dlgDaySelect::specificationTypeClick(int index)
{
    Ui::dlgDaySelect& form = *m_ui;
    form.daysOfMonth->setEnabled(false);
    form.specifiedWeekdaysList->setEnabled(false);
    SetTextBoxEnabled(form.floatingOffset, false);
    form.floatingOffsetBeforeAfter->setEnabled(false);
    form.occurrence->setEnabled(false);
    form.floatingOffsetDayList->setEnabled(false);
    SetTextBoxEnabled(form.eomOffset, false);
    form.eomOffsetBeforeAfter->setEnabled(false);
    SetTextBoxEnabled(form.easterOffset, false);
    form.EasterOffsetBeforeAfter->setEnabled(false);
    form.offsetFrom->setEnabled(false);
    form.selectOffsetBase->setEnabled(false);

    for (QCheckBox* month : std::as_const(m_selectedMonths))
        month->setEnabled(true);

    switch (index) {
    case 0:
        form.daysOfMonth->setEnabled(true);
        break;
    case 1:
        form.specifiedWeekdaysList->setEnabled(true);
        break;
    case 2:
        // "Select..." is left to the reference rule.
        SetTextBoxEnabled(form.floatingOffset, true);
        form.floatingOffsetBeforeAfter->setEnabled(true);
        form.occurrence->setEnabled(true);
        form.floatingOffsetDayList->setEnabled(true);
        form.offsetFrom->setEnabled(true);
        break;
    case 3:
        SetTextBoxEnabled(form.eomOffset, true);
        form.eomOffsetBeforeAfter->setEnabled(true);
        break;
    case 4:
        SetTextBoxEnabled(form.easterOffset, true);
        form.EasterOffsetBeforeAfter->setEnabled(true);
        // Easter falls in March or April: the month set does not apply.
        for (QCheckBox* month : std::as_const(m_selectedMonths)) {
            month->setCheckState(Qt::Unchecked);
            month->setEnabled(false);
        }
        break;
    default:
        break;
    }
}

void dlgDaySelect::offsetFromClick()
{
    // Looks only at the selection, neither at the kind nor at whether the list is enabled.
    m_ui->selectOffsetBase->setEnabled(m_ui->offsetFrom->currentIndex() != kFromMonthStart);
}

// --- Preview ---------------------------------------------------------------------------------

void dlgDaySelect::addPreview()
{
    // To the right of the window's controls, which end at 7800 twips.
    m_preview = PreviewPane::attach(
        this, 7800, [this](QDate firstMonth) { return previewContent(firstMonth); });
    m_preview->setCalendarProvider([this] {
        QString unreadable;
        const com::Ptr<IDaySpecification> copy = workingCopy(unreadable);
        if (!copy)
            throw com::Error(E_INVALIDARG, unreadable.toStdU16String());
        return daySpecCalendar(copy.get(), QDate::currentDate());
    });

    PreviewPane* pane = m_preview;
    auto follow = [pane](auto* sender, auto signal) {
        connect(sender, signal, pane, &PreviewPane::scheduleRefresh);
    };
    for (QRadioButton* kind : std::as_const(m_specificationType))
        follow(kind, &QRadioButton::toggled);
    for (QCheckBox* month : std::as_const(m_selectedMonths))
        follow(month, &QCheckBox::toggled);
    follow(m_ui->daysOfMonth, &QListWidget::itemChanged);
    follow(m_ui->specifiedWeekdaysList, &QListWidget::itemChanged);
    for (QLineEdit* number : {m_ui->floatingOffset, m_ui->eomOffset, m_ui->easterOffset})
        follow(number, &QLineEdit::textChanged);
    for (QComboBox* box : {m_ui->floatingOffsetBeforeAfter, m_ui->eomOffsetBeforeAfter,
                           m_ui->EasterOffsetBeforeAfter, m_ui->occurrence,
                           m_ui->floatingOffsetDayList, m_ui->offsetFrom})
        follow(box, &QComboBox::currentIndexChanged);
    // The base changes inside the button's handler, which runs first.
    follow(m_ui->selectOffsetBase, &QPushButton::clicked);
}

std::optional<dlgDaySelect::Refusal> dlgDaySelect::writeControls(IDaySpecification* target,
                                                                 bool copyBase) const
{
    const Ui::dlgDaySelect& form = *m_ui;
    // The three flag words empty the month, day and weekday sets, so only true flags are
    // written below.
    com::check(target->put_EditMark(0));
    com::check(target->put_FlagWordA(0));
    com::check(target->put_Occurrence(1));
    com::check(target->putref_Base(nullptr));
    com::check(target->put_Offset(0));
    com::check(target->put_FlagWordB(0));

    for (int i = 1; i <= kMonths; ++i) {
        if (m_selectedMonths[i - 1]->checkState() != Qt::Unchecked)
            com::check(target->put_Month(i, VARIANT_TRUE));
    }

    int option = -1;
    for (int i = 0; i < kKinds && option < 0; ++i) {
        if (m_specificationType[i]->isChecked())
            option = i;
    }

    const auto writeOffset = [&](const QLineEdit* number, const QComboBox* direction) {
        const std::optional<LONG> offset = rowOffset(number, direction);
        if (!offset)
            return false;
        com::check(target->put_Offset(*offset));
        return true;
    };

    switch (option) {
    case 0:
        com::check(target->put_Kind(zelvane::KindDaysOfMonth));
        for (int i = 1; i <= kDaysOfMonth; ++i) {
            if (isChecked(form.daysOfMonth, i - 1))
                com::check(target->put_DayOfMonth(i, VARIANT_TRUE));
        }
        break;
    case 1:
        com::check(target->put_Kind(zelvane::KindWeekdays));
        for (int p = 0; p < kWeekdays; ++p) {
            if (isChecked(form.specifiedWeekdaysList, p))
                com::check(target->put_Weekday(p + 1, VARIANT_TRUE));
        }
        break;
    case 2: {
        com::check(target->put_Kind(zelvane::KindFloating));
        if (!writeOffset(form.floatingOffset, form.floatingOffsetBeforeAfter))
            return Refusal::NoNumber;
        const int occurrence = form.occurrence->currentIndex();
        const int weekday = form.floatingOffsetDayList->currentIndex();
        // Without both choices there is no occurrence or weekday class the engine would take.
        if (occurrence < 0 || weekday < 0)
            return Refusal::NoOccurrence;
        com::check(target->put_Occurrence(occurrence + 1));
        com::check(target->put_Weekday(weekday + 1, VARIANT_TRUE));
        if (form.offsetFrom->currentIndex() == kFromBase && offsetBase) {
            if (copyBase) {
                com::Ptr<IDaySpecification> base;
                com::check(offsetBase->Clone(base.put()));
                com::check(target->putref_Base(base.get()));
            } else {
                com::check(target->putref_Base(offsetBase.get()));
            }
        }
        break;
    }
    case 3:
        com::check(target->put_Kind(zelvane::KindEndOfMonth));
        if (!writeOffset(form.eomOffset, form.eomOffsetBeforeAfter))
            return Refusal::NoNumber;
        break;
    case 4:
        com::check(target->put_Kind(zelvane::KindEaster));
        if (!writeOffset(form.easterOffset, form.EasterOffsetBeforeAfter))
            return Refusal::NoNumber;
        break;
    default:
        return Refusal::NoKind;
    }
    return std::nullopt;
}

com::Ptr<IDaySpecification> dlgDaySelect::workingCopy(QString& unreadable) const
{
    if (!daySpec)
        return nullptr;
    com::Ptr<IDaySpecification> copy = newDaySpecification();
    if (const std::optional<Refusal> refusal = writeControls(copy.get(), true)) {
        switch (*refusal) {
        case Refusal::NoNumber:
            unreadable = translate("dlgDaySelect", "The number of days is not a number.");
            break;
        case Refusal::NoOccurrence:
            unreadable = translate("dlgDaySelect", "Choose an occurrence and a day of the week.");
            break;
        case Refusal::NoKind:
            unreadable = translate("dlgDaySelect", "Choose a kind of days.");
            break;
        }
        return nullptr;
    }

    // The day specification's own calendar first, as for a criterion.
    com::Ptr<IHolidayCalendar> calendar;
    if (auto own = daySpec.as<IDayOccurrences>())
        com::check(own->get_Holidays(calendar.put()));
    if (!calendar)
        calendar = previewHolidays();
    if (calendar) {
        if (auto occurrences = copy.as<IDayOccurrences>())
            com::check(occurrences->putref_Holidays(calendar.get()));
    }
    return copy;
}

PreviewJob dlgDaySelect::previewContent(QDate firstMonth) const
{
    QString unreadable;
    const com::Ptr<IDaySpecification> copy = workingCopy(unreadable);
    if (!copy)
        return PreviewJob(PreviewContent::unreadable(unreadable));
    return daySpecPreviewJob(copy.get(), QDate::currentDate(), editorOptions().previewCount,
                             firstMonth, previewHolidayTreatment());
}

bool dlgDaySelect::confirm()
{
    IDaySpecification* dayEntry = daySpec.get();
    if (!dayEntry)
        throw com::Error(E_POINTER, u"No day specification was given to the dialog.");
    // With no kind chosen the fields are written as they are and the engine judges them.
    switch (writeControls(dayEntry, false).value_or(Refusal::NoKind)) {
    case Refusal::NoNumber:
        ReportError(translate(kContext, kNoNumber), 0);
        return false;
    case Refusal::NoOccurrence:
        ReportError(translate(kContext, kNoOccurrence), 0);
        return false;
    case Refusal::NoKind:
        break;
    }
    return validateAndAccept(dayEntry);
}

void dlgDaySelect::okClick()
{
    guarded(this, [this] {
        if (confirm()) {
            formresult = 1;
            accept();
        }
    });
}

void dlgDaySelect::helpClick()
{
    showWindowHelp(this, kDaySelectHelpContext);
}

void dlgDaySelect::selectOffsetBaseClick()
{
    guarded(this, [this] {
        // Held here: the base must outlive the nested dialog whatever happens meanwhile.
        const com::Ptr<IDaySpecification> base = offsetBase;
        if (!base)
            return;
        const com::Ptr<IDaySpecification> work = newDaySpecification();
        com::check(work->CopyFrom(base.get()));
        if (openDaySelect(work.get()) == 1)
            com::check(base->CopyFrom(work.get()));
    });
}

void dlgDaySelect::unload()
{
    daySpec = nullptr;
    offsetBase = nullptr;
}

void dlgDaySelect::done(int r)
{
    if (m_preview)
        m_preview->setProvider({});
    QDialog::done(r);
    unload();
}

bool dlgDaySelect::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress &&
        handleHelpKey(this, qobject_cast<QWidget*>(watched), static_cast<QKeyEvent*>(e),
                      kDaySelectHelpContext))
        return true;
    // The group of kinds is one tab stop, and Tab lands on the chosen kind as it would in any
    // option group; Qt stops at the first button of the chain instead.
    if (e->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        auto* option = qobject_cast<QRadioButton*>(watched);
        if (option && !option->isChecked() &&
            (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)) {
            for (QRadioButton* chosen : std::as_const(m_specificationType)) {
                if (chosen->isChecked() && chosen->isEnabled()) {
                    chosen->setFocus(reason);
                    break;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, e);
}

bool dlgDaySelect::event(QEvent* e)
{
    // What's This: the topic of the control under the cursor (or of its nearest container
    // that has one) in the component's help file.
    if (e->type() == QEvent::QueryWhatsThis || e->type() == QEvent::WhatsThis) {
        const auto* help = static_cast<QHelpEvent*>(e);
        QWidget* w = childAt(help->pos());
        QVariant topic;
        for (; w && w != this && !topic.isValid(); w = w->parentWidget())
            topic = w->property("whatsThisTopic");
        if (!topic.isValid()) {
            e->ignore();
            return false;
        }
        // Topics move with the host's help context base, like the window's own topic.
        if (e->type() == QEvent::WhatsThis)
            showTopicHelp(this, topic.toInt());
        e->accept();
        return true;
    }
    return QDialog::event(e);
}

void dlgDaySelect::keyPressEvent(QKeyEvent* e)
{
    if (handleHelpKey(this, QApplication::focusWidget(), e, kDaySelectHelpContext))
        return;
    QDialog::keyPressEvent(e);
}

void dlgDaySelect::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (m_loaded || e->spontaneous())
        return;
    bool failed = true;
    guarded(this, [&] {
        load();
        failed = false;
    });
    // A day specification that cannot be read cannot be edited: close as cancelled, once the
    // modal loop runs.
    if (failed)
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

LONG openDaySelect(IDaySpecification* daySpec)
{
    QPointer<dlgDaySelect> dialog = new dlgDaySelect;
    dialog->daySpec = com::Ptr<IDaySpecification>(daySpec);
    ui::showModal(dialog);
    const LONG result = dialog ? dialog->formresult : 2;
    delete dialog.data();
    return result;
}

} // namespace zelvane_ui
