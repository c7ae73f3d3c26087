// SPDX-License-Identifier: MIT
// Opening topics of the component's compiled help file.
#pragma once

#include <com/types.h>

#include <QString>

#include <optional>

class QKeyEvent;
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

// The What's This topic number of a control, or of the nearest container in `window` of a
// part of it (a list's viewport, the frame around a label); nullopt when none has one.
std::optional<LONG> whatsThisTopic(QWidget* control, const QWidget* window);

// A topic counted from the help context base, as the Help button opens the window's topic.
// In What's This mode the mode is left first and the topic opened once the click that chose
// it is over.
void showTopicHelp(QWidget* window, LONG topic);

// F1: the What's This topic of the focused control (`focus`, the widget the key came to), else
// the window's own topic. Shift+F1: What's This mode, in which a click on a control opens its
// topic. Answers whether the key was one of them.
bool handleHelpKey(QWidget* window, QWidget* focus, const QKeyEvent* event, LONG windowContext);

} // namespace zelvane_ui
