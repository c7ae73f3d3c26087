// SPDX-License-Identifier: MIT
// ErrorList: the error viewer's main window, one grid row per error (severity picture and
// word-wrapped message), help and details per message, and up to two closing buttons.
#pragma once

#include "listowner_p.h"

#include <faultkit/faultkit.h>

#include <com/ptr.h>

#include <QDialog>
#include <QFont>
#include <QString>

#include <memory>

class Ui_ErrorList;
class QMenu;
class QAction;
class QPushButton;
class QPlainTextEdit;

namespace ui {
class Grid;
class TextMeasure;
} // namespace ui

namespace faultlens {

class ErrorList : public QDialog
{
    Q_OBJECT
public:
    explicit ErrorList(QWidget* parent = nullptr);
    ~ErrorList() override;

    // Receives the pressed button when the window closes; the window holds it counted until
    // it has closed and notified it.
    void setOwner(IErrorListOwner* owner) { m_owner = com::Ptr<IErrorListOwner>(owner); }
    IErrorListOwner* owner() const { return m_owner.get(); }
    // The collection to show; must be set before anything loads the window.
    void setErrors(ErrorItems* errors) { m_errors = com::Ptr<ErrorItems>(errors); }
    ErrorItems* errors() const { return m_errors.get(); }

    // Makes row MyRow tall enough for the text of cell (MyRow, MyCol) wrapped at the column's
    // width; rows only grow. Leaves that cell current. Throws com::Error on overflow and
    // std::out_of_range for a cell outside the grid.
    void ReSizeCellHeight(const LONG& MyRow, const LONG& MyCol);

    // Loading fills the grid from errors(); it runs once, at the first use of the window's
    // controls through the members below, and throws what a failing error object threw.
    void ensureLoaded();
    bool isLoaded() const { return m_loaded; }

    void setCaption(const QString& caption);
    QPushButton* okButton();
    QPushButton* cancelButton();
    QPushButton* helpButton();
    ui::Grid* grid();
    QMenu* popupMenu() const { return m_popup; }

    SHORT pressedButton() const { return m_pressedButton; }
    const QString& currentHelpFile() const { return m_currentHelpFile; }
    LONG currentHelpContext() const { return m_currentHelpContext; }

    // Closes the window by its normal closing path: the owner is notified of pressedButton()
    // and released. Does nothing for a window that is not loaded or has closed already.
    void unload();
    // The viewer stops referring to this window: one that is still open lives on until it
    // closes; any other goes away.
    void release();

    // The handlers, public so that tests can run them without synthesizing events.
    void onSelectionChanged();
    void onHelp();
    void showPopup(const QPoint& globalPos);
    // The popup for the current row from the keyboard (the Menu key, Shift+F10), placed at
    // that row.
    void showPopupAtCurrentRow();
    void ShowDetails();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    // Every way QDialog knows of finishing (accept, reject, done) closes by unload().
    void done(int result) override;

private:
    void load();
    com::Ptr<ErrorItem> errorOfRow(int row) const;
    void callHelp() const;
    void pressButton(SHORT button);
    void scrollCurrentIntoView();

    std::unique_ptr<Ui_ErrorList> m_ui;
    QMenu* m_popup = nullptr;
    QAction* m_mnuErrorHelp = nullptr;
    QAction* m_mnuErrorDetails = nullptr;

    com::Ptr<IErrorListOwner> m_owner;
    com::Ptr<ErrorItems> m_errors;
    SHORT m_pressedButton = 0;
    QString m_currentHelpFile;
    LONG m_currentHelpContext = 0;
    // The font text is measured in for row heights (the grid's, copied as rows are fitted).
    QFont m_measureFont;
    QFont m_measureFontSource;

    bool m_loaded = false;
    bool m_loading = false;
    bool m_unloaded = false;
    bool m_closing = false; // inside unload(), notifying the owner
    bool m_released = false;
    bool m_scrollToCurrent = false; // once shown, bring the row loading left current into view
};

} // namespace faultlens
