// SPDX-License-Identifier: MIT
// Corrections for the ways Qt's dialogs and controls differ from what the windows expect.
#pragma once

#include <ui/ui_export.h>

#include <QPoint>
#include <QStringList>

class QAbstractButton;
class QComboBox;
class QDialog;
class QListWidget;
class QPushButton;
class QWidget;

namespace ui {

// Enter presses `button` unless the focus is on another push button, which then takes Enter
// itself. QDialog would otherwise pick a default button of its own when none is set.
UI_EXPORT void setDefaultButton(QDialog* dialog, QPushButton* button);
// No push button of the dialog reacts to Enter (Space still presses the focused one).
UI_EXPORT void setNoDefaultButton(QDialog* dialog);
// The frame of the components' fixed-size windows: a title, a system menu and a close box, no
// minimize or maximize box; with `whatsThisButton` also the context-help button.
UI_EXPORT void setFixedDialogFlags(QDialog* dialog, bool whatsThisButton);

// Escape clicks `button` (running its handler) instead of rejecting the dialog; with a null
// button Escape does nothing. The close box is not affected.
UI_EXPORT void setEscapeButton(QDialog* dialog, QAbstractButton* button);

// Places a window so that its client area's top-left corner is at `topLeft` (screen pixels);
// QWidget::move() places the frame.
UI_EXPORT void placeClientArea(QWidget* window, QPoint topLeft);
UI_EXPORT void placeClientAreaTwips(QWidget* window, int leftTwips, int topTwips);

// Adds entries without selecting one: a combo box that showed no selection still shows none,
// and no signal of the combo box is emitted while filling.
UI_EXPORT void addComboItems(QComboBox* combo, const QStringList& items);
// Shows no selection (an empty current text) in a drop-down list.
UI_EXPORT void clearComboSelection(QComboBox* combo);

// Removes a row; when it was the current or a selected row, the list is left with no current
// row and no selection, rather than moving them to a neighbour.
UI_EXPORT void removeListRow(QListWidget* list, int row);

} // namespace ui
