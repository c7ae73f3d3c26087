// Opening topics of the component's compiled help file.
#pragma once

#include <com/types.h>

#include <QString>

class QWidget;

namespace zelvane_ui {

// The compiled-help command that shows the topic of a context number.
inline constexpr LONG kHelpContextCommand = 15;

// Calls HtmlHelpA(ownerWindow, helpFile, command, data) from the help library, loaded at this
// moment, and answers its result. An empty helpFile, a help library that cannot be loaded or
// any other failure is explained in a message box ("Help Not Available") and answers 0; never
// throws.
LONG ShowHelpTopic(QWidget* ownerWindow, const QString& helpFile, LONG command, LONG data);

// A dialog's Help button: the component's help file, the topic of windowContext plus the help
// context base read now. Answers what ShowHelpTopic answers.
LONG showWindowHelp(QWidget* window, LONG windowContext);

} // namespace zelvane_ui
