// SPDX-License-Identifier: MIT
#include <ui/dialogcorrections.h>

#include <ui/twips.h>

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>

namespace ui {

namespace {

constexpr const char* escapeFilterName = "ui_escapeFilter";

class EscapeFilter : public QObject
{
public:
    EscapeFilter(QDialog* dialog, QAbstractButton* button) : QObject(dialog), m_button(button)
    {
        setObjectName(QLatin1String(escapeFilterName));
        dialog->installEventFilter(this);
    }

    void setButton(QAbstractButton* button) { m_button = button; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Keys the focused control leaves unused reach the dialog, which would reject on
        // Escape; a shortcut override comes first and is refused here too.
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                if (m_button && m_button->isEnabled() && m_button->isVisible())
                    m_button->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QAbstractButton> m_button;
};

} // namespace

void setDefaultButton(QDialog* dialog, QPushButton* button)
{
    if (!dialog)
        return;
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        b->setAutoDefault(true);
        b->setDefault(false);
    }
    if (button)
        button->setDefault(true);
}

void setFixedDialogFlags(QDialog* dialog, bool whatsThisButton)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                            Qt::MSWindowsFixedSizeDialogHint;
    if (whatsThisButton)
        flags |= Qt::WindowContextHelpButtonHint;
    dialog->setWindowFlags(flags);
}

void setNoDefaultButton(QDialog* dialog)
{
    if (!dialog)
        return;
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

void setEscapeButton(QDialog* dialog, QAbstractButton* button)
{
    if (!dialog)
        return;
    auto* filter = static_cast<EscapeFilter*>(
        dialog->findChild<QObject*>(QLatin1String(escapeFilterName), Qt::FindDirectChildrenOnly));
    if (filter)
        filter->setButton(button);
    else
        new EscapeFilter(dialog, button);
}

void placeClientArea(QWidget* window, QPoint topLeft)
{
    if (!window)
        return;
    // For a window, geometry() is the client area and setGeometry() places it.
    window->setGeometry(QRect(topLeft, window->size()));
}

void placeClientAreaTwips(QWidget* window, int leftTwips, int topTwips)
{
    placeClientArea(window, QPoint(twipsToPixels(leftTwips), twipsToPixels(topTwips)));
}

void addComboItems(QComboBox* combo, const QStringList& items)
{
    if (!combo)
        return;
    const int current = combo->currentIndex();
    const QSignalBlocker blocker(combo);
    combo->addItems(items);
    if (current < 0)
        combo->setCurrentIndex(-1);
}

void clearComboSelection(QComboBox* combo)
{
    if (combo)
        combo->setCurrentIndex(-1);
}

void removeListRow(QListWidget* list, int row)
{
    if (!list || row < 0 || row >= list->count())
        return;
    const bool wasChosen = list->currentRow() == row || list->item(row)->isSelected();
    {
        // Taking the item would move current and selection to a neighbour and announce it.
        const QSignalBlocker blocker(list);
        delete list->takeItem(row);
    }
    if (wasChosen) {
        list->setCurrentRow(-1);
        list->clearSelection();
    }
}

} // namespace ui
