// What the windows tell a screen reader beyond what Qt's own accessible objects say.
#pragma once

#include <ui/ui_export.h>

class QWidget;

namespace ui {

// Qt names a drop-down list on Linux by its current entry and leaves the rest to a label that
// points at it; a list of a fixed layout often has no such label. Each QComboBox of `window`
// that has an accessible name is read by that name, its current entry as its value.
UI_EXPORT void nameDropDownLists(QWidget* window);

} // namespace ui
