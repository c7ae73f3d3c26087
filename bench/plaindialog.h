// SPDX-License-Identifier: MIT
// A plain QDialog built in code with the same number and kinds of controls as one of the
// criterion editor's forms: the fair baseline of the dialog benchmarks.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

class QDialog;

namespace bench_dialogs {

// The number and kinds of controls of a form.
struct WidgetMix
{
    int groups = 0, buttons = 0, pictureButtons = 0, options = 0, checks = 0, edits = 0, labels = 0,
        combos = 0, dateEdits = 0;
    std::vector<int> lists;      // entries of each list box
    bool checkableLists = false; // a check box per entry
    std::vector<int> comboItems; // entries of each combo box
};
// The Date and Time Selection dialog (with the ten DaySpecification objects its figures open) and
// the Select Days dialog.
const WidgetMix& dateTimeMix();
const WidgetMix& selectDaysMix();
// A plain QDialog of the forms' size with exactly those controls, at fixed positions.
QDialog* buildDialogOf(const WidgetMix& mix);

// What a preview shows: the rule's description, the days it fires on in three months from
// `firstMonth`, and the lines of its next occurrences.
struct PreviewContent
{
    QString description;
    QDate firstMonth;
    std::vector<QDate> firing;
    QStringList lines;
};
// The preview a Qt developer would add with stock widgets: a group box right of the dialog's
// controls holding a QLabel, three QCalendarWidgets with the firing days marked and a
// QListWidget of the lines; the dialog grows to hold it.
void addStockPreview(QDialog* dialog, const PreviewContent& content);
// Ten firing days and lines of a rule of the kind zelvane-edit opens on.
PreviewContent samplePreviewContent();

} // namespace bench_dialogs
