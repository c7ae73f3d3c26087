// SPDX-License-Identifier: MIT
// The Select Days dialog: edits one day specification of the scheduling engine in place.
#pragma once

#include <optional>

#include <com/ptr.h>
#include <zelvane/zelvane.h>

#include <QDate>
#include <QDialog>
#include <QList>

#include <memory>

class QCheckBox;
class QRadioButton;

namespace Ui {
class dlgDaySelect;
}

namespace zelvane_ui {

class PreviewPane;
struct PreviewJob;

class dlgDaySelect : public QDialog
{
    Q_OBJECT

public:
    explicit dlgDaySelect(QWidget* parent = nullptr);
    ~dlgDaySelect() override;

    // Set by the opener before the dialog is shown; edited in place when the user confirms.
    com::Ptr<IDaySpecification> daySpec;
    // 0 until loaded, 2 from loading on, 1 once a confirmation is accepted.
    LONG formresult = 0;

    // Fills the lists and sets every control from daySpec. Runs once, when the dialog is first
    // shown; a test may call it before showing. Throws com::Error when daySpec cannot be read.
    void load();
    bool isLoaded() const { return m_loaded; }

    // A new day specification built from the controls as a confirmation would write it, or
    // empty with `unreadable` saying what cannot be read. daySpec and the base are only read.
    // The preview shows it; a test compares it with what a confirmation writes.
    com::Ptr<IDaySpecification> workingCopy(QString& unreadable) const;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

public Q_SLOTS:
    // Every way of closing ends here; daySpec and the base are released.
    void done(int r) override;

private:
    void specificationTypeClick(int index);
    void offsetFromClick();
    void okClick();
    void helpClick();
    void selectOffsetBaseClick();

    // The preview, only when the editor's options ask for it.
    void addPreview();
    PreviewJob previewContent(QDate firstMonth) const;
    // What stops the controls from being written into a day specification.
    enum class Refusal
    {
        NoNumber,
        NoOccurrence,
        NoKind
    };
    // Writes the controls into `target` as a confirmation does (flags emptied first), the base
    // day a copy of the dialog's with `copyBase`; the refusal when a row cannot be read, after
    // which `target` holds part of the controls.
    std::optional<Refusal> writeControls(IDaySpecification* target, bool copyBase) const;

    // The confirmation; false when it stopped with a message or the findings were not ignored.
    bool confirm();
    void unload();

    std::unique_ptr<::Ui::dlgDaySelect> m_ui;
    QList<QCheckBox*> m_selectedMonths;
    QList<QRadioButton*> m_specificationType;
    com::Ptr<IDaySpecification> offsetBase;
    bool m_loaded = false;
    PreviewPane* m_preview = nullptr;
};

// Opens a new Select Days dialog modally, without owner, on daySpec, and answers its
// formresult (1 confirmed, anything else cancelled). Throws when no window can be shown.
LONG openDaySelect(IDaySpecification* daySpec);

} // namespace zelvane_ui
