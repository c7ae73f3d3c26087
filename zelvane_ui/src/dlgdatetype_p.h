// SPDX-License-Identifier: MIT
// The Date and Time Selection dialog: edits one date-and-time criterion of the scheduling
// engine (the days, the times of day, the active range and the holiday treatment).
#pragma once

#include <com/ptr.h>
#include <zelvane/zelvane.h>

#include <ui/imagelist.h>

#include <QDate>
#include <QDialog>

#include <array>
#include <memory>
#include <optional>
#include <string>

class QAbstractButton;
class QLineEdit;
class QRadioButton;

namespace Ui {
class dlgDateType;
}

namespace zelvane_ui {

class PreviewPane;
struct PreviewJob;

class dlgDateType : public QDialog
{
    Q_OBJECT

public:
    explicit dlgDateType(QWidget* parent = nullptr);
    ~dlgDateType() override;

    // Set by the opener before loading; empty for a new criterion. After an accepted OK it is
    // the criterion that holds the user's input, which may be another object than the one set.
    com::Ptr<IDateTimeCriterion> criterion;
    // 0 before loading, 2 from loading on, 1 only when OK is accepted.
    LONG formresult = 0;

    // Creates the dialog's own engine objects and fills the controls from `criterion`.
    // Engine failures are thrown as com::Error, for the opener to hand on.
    void load();

    // A new criterion built from the controls as OK would write it, or empty with `unreadable`
    // saying which field cannot be read. The dialog's own objects are only read. The preview
    // shows it; a test compares it with what OK writes.
    com::Ptr<IDateTimeCriterion> workingCopy(QString& unreadable) const;

protected:
    // Every way of closing ends here: the engine objects the dialog no longer needs go.
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setUpControls();
    void connectHandlers();
    // Runs a handler so that an engine or viewer failure is shown and the dialog stays usable.
    template <class F> void handle(F&& f);

    void UpdateDateControls();
    void daySpecificationListClick();
    void daySpecAddClick();
    void daySpecEditClick();
    void daySpecDeleteClick();
    void timeOptionClick(int index);
    void timeListClick(int row);
    void updateTimeClick();
    void deleteTimeClick();
    void removeSelectedTime();
    void enableActiveEndClick();
    void OKClick();
    void CancelClick();
    void HelpClick();

    // The preview, only when the editor's options ask for it.
    void addPreview();
    void connectPreview();
    // The preview of the working copy, read on the GUI thread and worked out off it.
    PreviewJob previewContent(QDate firstMonth) const;

    // Each part of the form is read from the criterion in one place and written in one place;
    // OK and the preview's working copy write through writeControls() alike.
    void readZone();
    void readDays();
    void readActiveRange();
    void readTimePart();
    void readHolidays();

    // What stops OK: a number that is not positive.
    enum class Refusal
    {
        DayInterval,
        TimeInterval
    };
    static QString refusalMessage(Refusal refusal);
    // The dialog's criterion that the day options choose; empty when neither is chosen.
    com::Ptr<IDateTimeCriterion> chosenCriterion() const;
    // Writes the controls into `target` in OK's order, with `interval` or `list` as its time
    // part; the refusal where OK stops, `target` then holding what was written before.
    std::optional<Refusal> writeControls(const com::Ptr<IDateTimeCriterion>& target,
                                         ITimeInterval* interval, ITimeList* list) const;
    bool writeDays(const com::Ptr<IDateTimeCriterion>& target) const;
    void writeActiveRange(IDateTimeCriterion* target) const;
    bool writeTimePart(IDateTimeCriterion* target, ITimeInterval* interval, ITimeList* list) const;
    void writeHolidays(const com::Ptr<IDateTimeCriterion>& target) const;
    void writeZone(IDateTimeCriterion* target) const;
    std::array<QRadioButton*, 3> holidayTreatments() const;

    // The holidays of a criterion that has none of its own.
    com::Ptr<IHolidayCalendar> fallbackHolidays() const;

    void showUpdateTimeImage(const QString& key);
    com::Ptr<IDaySpecifications> daySpecifications() const;

    std::unique_ptr<Ui::dlgDateType> m_ui;
    ui::ImageList ImageList1;

    com::Ptr<IDayListCriterion> dayListCriterion;
    com::Ptr<IDayIntervalCriterion> dayIntervalCriterion;
    com::Ptr<ITimeList> timeListSpec;
    com::Ptr<ITimeInterval> timeIntervalSpec;
    bool editingTime = false;
    // The calendar of the criterion the dialog was loaded with, if it had one.
    com::Ptr<IHolidayCalendar> m_loadedHolidays;
    // The zone and clock-change policy of the criterion as it came in (or the editor's zone for
    // a new one), given to whichever kind it leaves as.
    struct Zone
    {
        std::u16string name;
        LONG clockChanges = 0;
    } m_loadedZone;
    PreviewPane* m_preview = nullptr;
};

} // namespace zelvane_ui
