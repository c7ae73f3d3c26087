// State the component keeps once per thread, shared by every CriterionEditor and read by the
// dialogs' Help buttons.
#pragma once

#include <com/types.h>

#include <QString>

namespace zelvane_ui {

inline constexpr const char* kHelpFileName = "zelvaneui.chm";
// Window help context numbers of the two dialogs, added to helpContextBase().
inline constexpr LONG kDateTypeHelpContext = 501;
inline constexpr LONG kDaySelectHelpContext = 502;

// The help-file path: at first "zelvaneui.chm", made absolute by makeHelpFilePathAbsolute().
QString& helpFilePath();
// Added to the dialogs' own help context numbers; 0 at first.
LONG& helpContextBase();

// The folder libzelvaneui.so was loaded from, without a trailing separator.
QString componentFolder();

// Puts the component's folder and "/" in front of the bare help file name. Any other path
// (already completed, or set by the host) is kept, so the folder is never put in front twice.
void makeHelpFilePathAbsolute();

} // namespace zelvane_ui
