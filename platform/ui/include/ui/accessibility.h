// SPDX-License-Identifier: MIT
// What the windows tell a screen reader beyond what Qt's own accessible objects say.
#pragma once

#include <ui/ui_export.h>

class QListWidget;
class QWidget;

namespace ui {

// Qt names a drop-down list on Linux by its current entry and leaves the rest to a label that
// points at it; a list of a fixed layout often has no such label. Each QComboBox of `window`
// that has an accessible name is read by that name, its current entry as its value.
UI_EXPORT void nameDropDownLists(QWidget* window);

// Qt's list views announce a ticked entry as a change of its name only; a screen reader says
// nothing. Each change of an entry's check state in `list` is announced as a check box's is.
UI_EXPORT void announceCheckStates(QListWidget* list);

} // namespace ui
