// SPDX-License-Identifier: MIT
#include "errorlist_p.h"

#include "dialogs_p.h"
#include "errorinfo_p.h"
#include "errorproperties_p.h"
#include "resources_p.h"
#include "translation_p.h"
#define FAULTLENS_FORM "ErrorList"
#include "ui_errorlist.h"

#include <htmlhelp/htmlhelp.h>
#include <ui/application.h>
#include <ui/grid.h>
#include <ui/handlerguard.h>
#include <ui/textmeasure.h>
#include <ui/twips.h>

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTableView>

#include <limits>
#include <stdexcept>

namespace faultlens {

namespace {

// Keeps a grid's redrawing off for a scope, so that a failure does not leave it frozen.
class RedrawOff
{
public:
    explicit RedrawOff(ui::Grid* grid) : m_grid(grid) { m_grid->setRedraw(false); }
    ~RedrawOff() { m_grid->setRedraw(true); }
    RedrawOff(const RedrawOff&) = delete;
    RedrawOff& operator=(const RedrawOff&) = delete;

private:
    ui::Grid* m_grid;
};

QFont gridFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

// The word a screen reader says for a severity picture.
QString severityName(LONG severity)
{
    switch (severity) {
    case 0:
        return translate("ErrorList", "Success");
    case 1:
        return translate("ErrorList", "Information");
    case 2:
    case 4:
        return translate("ErrorList", "Warning");
    case 8:
        return translate("ErrorList", "Error");
    case 16:
        return translate("ErrorList", "Exception");
    default:
        return translate("ErrorList", "Severity %1").arg(severity);
    }
}

} // namespace

ErrorList::ErrorList(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui_ErrorList>())
{
    m_ui->setupUi(this);
    setFixedDialogFrame(this, 2760, 3750);
    m_ui->Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_ui->Text1->hide();
    m_ui->Text1->setFocusPolicy(Qt::NoFocus);

    ui::Grid* grid = m_ui->grid1;
    grid->setRows(1);
    grid->setCols(2);
    grid->setFixedRows(0);
    grid->setFixedCols(0);
    grid->setColor(ui::Grid::ColorRole::Back, ui::systemColorCode(ui::ColorWindow));
    grid->setColor(ui::Grid::ColorRole::Fore, ui::systemColorCode(ui::ColorWindowText));
    grid->setColor(ui::Grid::ColorRole::BackFixed, ui::systemColorCode(ui::ColorButtonFace));
    grid->setColor(ui::Grid::ColorRole::ForeFixed, ui::systemColorCode(ui::ColorButtonText));
    grid->setColor(ui::Grid::ColorRole::BackSel, ui::systemColorCode(ui::ColorHighlight));
    grid->setColor(ui::Grid::ColorRole::ForeSel, ui::systemColorCode(ui::ColorHighlightText));
    grid->setColor(ui::Grid::ColorRole::BackBkg, ui::rgbColor(128, 128, 128));
    grid->setColor(ui::Grid::ColorRole::GridLines, ui::rgbColor(192, 192, 192));
    grid->setColor(ui::Grid::ColorRole::GridLinesFixed, ui::rgbColor(0, 0, 0));
    grid->setWordWrap(true);
    grid->setFont(gridFont());
    // One current row the user picks with the mouse; the message column is as wide as the
    // grid, so only rows scroll.
    grid->setSelectionMode(ui::Grid::SelectionMode::ByRow);
    grid->setHighlight(ui::Grid::Highlight::Always);
    grid->setFocusRect(ui::Grid::FocusRect::None);
    grid->setScrollBars(ui::Grid::ScrollBars::Both);
    grid->setPictureAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The message column is wider than the grid shows: selecting a row must not scroll the
    // pictures out of view; the scroll bar still shows the rest.
    grid->setScrollsToColumn(false);
    // The message column reaches under the vertical scroll bar: the list scrolls sideways by
    // what lies there, pixel by pixel, rather than a whole column at a time.
    grid->view()->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid->setEmptyText(QStringLiteral("No messages."));
    grid->view()->installEventFilter(this);
    m_measureFont = font();

    // The context menu's parent entry is not shown as a menu bar.
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("mnuPopup"));
    m_mnuErrorHelp = m_popup->addAction(translate("ErrorList", "&Help on this message"));
    m_mnuErrorHelp->setObjectName(QStringLiteral("mnuErrorHelp"));
    m_mnuErrorDetails = m_popup->addAction(translate("ErrorList", "&Detailed information"));
    m_mnuErrorDetails->setObjectName(QStringLiteral("mnuErrorDetails"));

    connect(grid, &ui::Grid::selChange, this,
            [this] { ui::guardHandler(this, componentName(), [this] { onSelectionChanged(); }); });
    connect(grid, &ui::Grid::dblClick, this,
            [this] { ui::guardHandler(this, componentName(), [this] { ShowDetails(); }); });
    connect(grid, &ui::Grid::mouseUp, this, [this](Qt::MouseButton button, int, QPoint pos) {
        if (button != Qt::RightButton)
            return;
        const QPoint global = m_ui->grid1->mapToGlobal(pos);
        ui::guardHandler(this, componentName(), [this, global] { showPopup(global); });
    });
    connect(m_ui->help, &QPushButton::clicked, this,
            [this] { ui::guardHandler(this, componentName(), [this] { onHelp(); }); });
    connect(m_mnuErrorHelp, &QAction::triggered, this,
            [this] { ui::guardHandler(this, componentName(), [this] { onHelp(); }); });
    connect(m_mnuErrorDetails, &QAction::triggered, this,
            [this] { ui::guardHandler(this, componentName(), [this] { ShowDetails(); }); });
    connect(m_ui->OKButton, &QPushButton::clicked, this, [this] { pressButton(1); });
    connect(m_ui->CancelButton, &QPushButton::clicked, this, [this] { pressButton(2); });
}

ErrorList::~ErrorList() = default;

void ErrorList::ensureLoaded()
{
    if (!m_loaded)
        load();
}

void ErrorList::load()
{
    m_loaded = true;
    m_loading = true;
    struct LoadingDone
    {
        bool& flag;
        ~LoadingDone() { flag = false; }
    } loadingDone{m_loading};

    ui::Grid* grid = m_ui->grid1;
    const int pictureWidth = qRound(ui::twipsPerPixel() * 18.0);
    m_pressedButton = 2;
    if (!m_errors)
        throw com::Error(E_POINTER, u"Object variable not set.");
    grid->setRows(getValue(m_errors.get(), &ErrorItems::get_Count));
    {
        RedrawOff redrawOff(grid);
        const int gridWidth = ui::pixelsToTwips(grid->width());
        grid->setColWidth(0, pictureWidth);
        grid->setColWidth(1, gridWidth - pictureWidth - 30);

        const LONG count = getValue(m_errors.get(), &ErrorItems::get_Count);
        for (LONG i = 1; i <= count; ++i) {
            com::Ptr<ErrorItem> error;
            com::check(m_errors->get_Item(i, error.put()));
            if (!error)
                throw com::Error(E_POINTER, u"Object variable not set.");
            const LONG row = i - 1;
            const LONG col = 1;
            grid->setCurrentCell(row, col);
            grid->setText(getShownMessage(error.get()));
            grid->setCurrentCell(row, 0);
            // A severity the table does not know has no picture: the cell stays empty.
            const LONG severity = getValue(error.get(), &ErrorItem::get_Severity);
            grid->setCellPicture(loadBitmap(severityBitmapName(severity)));
            grid->setCellAccessibleText(severityName(severity));
            ReSizeCellHeight(row, col);
        }
        // The selection change held back while redrawing was off arrives as a user's would.
        m_loading = false;
    }
    m_scrollToCurrent = true;
    if (isVisible())
        scrollCurrentIntoView();
}

void ErrorList::ReSizeCellHeight(const LONG& MyRow, const LONG& MyCol)
{
    ui::Grid* grid = m_ui->grid1;
    grid->setCurrentCell(MyRow, MyCol);

    // The measuring box takes the column's width and the grid's font (name, size, bold, italic,
    // strikethrough, underline and how a missing name is matched), as does the window.
    const int columnWidth = grid->colWidth(MyCol);
    const int boxWidth = ui::twipsToPixels(columnWidth);
    if (m_ui->Text1->width() != boxWidth)
        m_ui->Text1->resize(boxWidth, m_ui->Text1->height());
    const QFont& gridFont = grid->font();
    if (!(m_measureFontSource == gridFont)) {
        m_measureFontSource = gridFont;
        m_measureFont = gridFont;
        m_ui->Text1->setFont(m_measureFont);
    }
    const ui::TextMeasure& measure = ui::TextMeasure::shared(m_measureFont);

    const QString text = grid->text();
    const qint64 lineHeight = qRound(measure.lineHeight() * double(ui::twipsPerPixel()));
    // Lines as an edit control of the column's width wraps them, hard breaks included.
    const qint64 lines = measure.lineCount(text, grid->textWrapWidth(MyCol));
    const qint64 needed = lines * lineHeight + 100;
    if (needed > std::numeric_limits<LONG>::max())
        throw com::Error(DISP_E_OVERFLOW, u"Overflow");
    if (grid->rowHeight(MyRow) < needed)
        grid->setRowHeight(MyRow, static_cast<int>(needed));
}

void ErrorList::setCaption(const QString& caption)
{
    ensureLoaded();
    setWindowTitle(caption);
}

QPushButton* ErrorList::okButton()
{
    ensureLoaded();
    return m_ui->OKButton;
}

QPushButton* ErrorList::cancelButton()
{
    ensureLoaded();
    return m_ui->CancelButton;
}

QPushButton* ErrorList::helpButton()
{
    ensureLoaded();
    return m_ui->help;
}

ui::Grid* ErrorList::grid()
{
    ensureLoaded();
    return m_ui->grid1;
}

com::Ptr<ErrorItem> ErrorList::errorOfRow(int row) const
{
    if (!m_errors)
        throw com::Error(E_POINTER, u"Object variable not set.");
    com::Ptr<ErrorItem> error;
    com::check(m_errors->get_Item(row + 1, error.put()));
    if (!error)
        throw com::Error(E_POINTER, u"Object variable not set.");
    return error;
}

void ErrorList::onSelectionChanged()
{
    if (m_loading || m_unloaded)
        return;
    const int row = m_ui->grid1->row();
    if (row < 0)
        return;
    const com::Ptr<ErrorItem> error = errorOfRow(row);
    const QString helpFile = getString(error.get(), &ErrorItem::get_HelpFile);
    if (!helpFile.isEmpty()) {
        m_ui->help->setEnabled(true);
        m_currentHelpFile = helpFile;
        m_currentHelpContext = getValue(error.get(), &ErrorItem::get_HelpContext);
    } else {
        m_ui->help->setEnabled(false);
        m_currentHelpFile.clear();
        m_currentHelpContext = 0;
    }
}

void ErrorList::onHelp()
{
    callHelp();
}

void ErrorList::callHelp() const
{
    if (m_currentHelpFile.isEmpty() || m_currentHelpContext == 0)
        return;
    const QByteArray file = m_currentHelpFile.toLocal8Bit();
    // Whether a topic opened is not looked at.
    htmlhelp::showHelp(const_cast<ErrorList*>(this), file.constData(), HH_HELP_CONTEXT,
                       static_cast<std::uintptr_t>(static_cast<quint32>(m_currentHelpContext)));
}

void ErrorList::showPopup(const QPoint& globalPos)
{
    // A grid without rows has no message to offer anything for.
    const int row = m_ui->grid1->row();
    if (row < 0)
        return;
    const com::Ptr<ErrorItem> error = errorOfRow(row);
    const QString helpFile = getString(error.get(), &ErrorItem::get_HelpFile);
    const LONG helpContext = getValue(error.get(), &ErrorItem::get_HelpContext);
    m_currentHelpFile = helpFile;
    m_currentHelpContext = helpContext;
    m_mnuErrorHelp->setEnabled(!helpFile.isEmpty());
    m_mnuErrorDetails->setEnabled(true);
    m_popup->popup(globalPos);
}

void ErrorList::showPopupAtCurrentRow()
{
    ui::Grid* grid = m_ui->grid1;
    const int row = grid->row();
    if (row < 0)
        return;
    grid->scrollToRow(row);
    QTableView* view = grid->view();
    const QRect cell =
        view->visualRect(view->model()->index(row, 1)).intersected(view->viewport()->rect());
    const QPoint at = cell.isValid()
                          ? QPoint(cell.left() + 4, cell.top() + std::min(cell.height(), 16) / 2)
                          : QPoint(4, 4);
    showPopup(view->viewport()->mapToGlobal(at));
}

void ErrorList::ShowDetails()
{
    const int row = m_ui->grid1->row();
    if (row < 0)
        return;
    auto details = std::make_unique<ErrorInfo>();
    details->setError(errorOfRow(row).get());
    details->load();
    ui::showModal(details.get());
}

void ErrorList::pressButton(SHORT button)
{
    m_pressedButton = button;
    unload();
}

void ErrorList::unload()
{
    if (!m_loaded || m_unloaded)
        return;
    m_unloaded = true;
    // The host's event handler may show this viewer again, even modally: the viewer then lets
    // go of this window, and a nested event loop must not delete it before it has closed.
    m_closing = true;
    if (m_popup->isVisible())
        m_popup->close();
    if (m_owner) {
        SHORT button = m_pressedButton;
        m_owner->NotifyListClosed(&button);
    }
    QDialog::done(m_pressedButton);
    // Having notified, the window needs its owner no more; keeping it would leave the two
    // holding each other after the host let go of the viewer.
    com::Ptr<IErrorListOwner> owner = std::move(m_owner);
    owner.reset();
    m_closing = false;
    if (m_released)
        deleteLater();
}

void ErrorList::release()
{
    if (m_released)
        return;
    m_released = true;
    // An open window stays until the user closes it, and a closing one until it has closed;
    // unload() then deletes it.
    if (m_closing)
        return;
    if (!(m_loaded && !m_unloaded && isVisible()))
        deleteLater();
}

void ErrorList::done(int)
{
    unload();
}

void ErrorList::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    scrollCurrentIntoView();
}

void ErrorList::scrollCurrentIntoView()
{
    ui::Grid* grid = m_ui->grid1;
    if (m_scrollToCurrent && grid->row() >= 0) {
        m_scrollToCurrent = false;
        grid->scrollToRow(grid->row());
    }
}

bool ErrorList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->grid1->view()) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
            if ((key->key() == Qt::Key_Menu && mods == Qt::NoModifier) ||
                (key->key() == Qt::Key_F10 && mods == Qt::ShiftModifier)) {
                ui::guardHandler(this, componentName(), [this] { showPopupAtCurrentRow(); });
                return true;
            }
        } else if (event->type() == QEvent::ContextMenu) {
            // The keys above have opened the menu already; a right click opens it on release.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ErrorList::closeEvent(QCloseEvent* event)
{
    event->accept();
    unload();
}

} // namespace faultlens
