// A plain QDialog built in code with the same number and kinds of controls as one of the
// criterion editor's forms: the fair baseline of the dialog benchmarks.
#pragma once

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

} // namespace bench_dialogs
