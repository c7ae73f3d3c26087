// SPDX-License-Identifier: MIT
#include <ui/grid.h>

#include "griddelegate_p.h"
#include "gridmodel_p.h"
#include "gridview_p.h"

#include <ui/textmeasure.h>
#include <ui/twips.h>
#include <ui/unfocusedaccessible.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

namespace ui {

namespace {

constexpr int defaultColPixels = 64;
// A row of the default height holds one line of the font with this much room.
constexpr int defaultRowMargin = 3;

[[noreturn]] void outOfRange()
{
    throw std::out_of_range("Subscript out of range");
}

// The grid's own widget only holds the table and hands it the focus: a screen reader sees a
// panel around the table, not a second focusable object without a role.
QAccessibleInterface* gridAccessible(const QString& key, QObject* object)
{
    if (key == QLatin1String("ui::Grid") && object && object->isWidgetType())
        return new UnfocusedAccessible(static_cast<QWidget*>(object), QAccessible::Pane);
    return nullptr;
}

} // namespace

struct Grid::Private
{
    GridLook look;
    GridModel* model = nullptr;
    GridView* view = nullptr;
    GridDelegate* delegate = nullptr;
    std::vector<int> rowTwips; // -1: default height
    std::vector<int> colTwips; // -1: default width
    std::vector<int> pendingRows;
    bool redraw = true;
    bool selChangeHeld = false;
    // While redraw is off the current cell is only recorded; moving the view's current index
    // and selection for every row of a loading costs more than the loading itself.
    bool hasPendingCurrent = false;
    int pendingRow = -1;
    int pendingCol = -1;
    bool applyingCurrent = false;
    SelectionMode selectionMode = SelectionMode::Free;
    ScrollBars scrollBars = ScrollBars::Both;
    int defaultRowPixels = 16;
    int mouseRow = -1;
    int mouseCol = -1;
};

Grid::Grid(QWidget* parent) : QWidget(parent), d(std::make_unique<Private>())
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(gridAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    d->model = new GridModel(this);
    d->view = new GridView(this, &d->look);
    d->delegate = new GridDelegate(&d->look, d->view);

    QTableView* v = d->view;
    v->setModel(d->model);
    v->setItemDelegate(d->delegate);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setShowGrid(false); // the delegate draws the lines, in the grid's colours
    v->setWordWrap(false);
    v->setTabKeyNavigation(false);
    v->setCornerButtonEnabled(false);
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    v->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    v->horizontalHeader()->hide();
    v->verticalHeader()->hide();
    v->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->horizontalHeader()->setMinimumSectionSize(0);
    v->verticalHeader()->setMinimumSectionSize(0);
    v->horizontalHeader()->setDefaultSectionSize(defaultColPixels);
    v->horizontalHeader()->setStretchLastSection(false);
    v->verticalHeader()->setStretchLastSection(false);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(v);
    setFocusProxy(v);
    setFocusPolicy(Qt::StrongFocus);

    connect(v->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &Grid::onCurrentChanged);
    connect(this, &QObject::objectNameChanged, this,
            [this](const QString& name) { d->view->setObjectName(name + QLatin1String("_view")); });

    d->defaultRowPixels = QFontMetrics(font()).height() + defaultRowMargin;
    v->verticalHeader()->setDefaultSectionSize(d->defaultRowPixels);

    setRows(2);
    setCols(2);
    setScrollBars(ScrollBars::Both);
    updateSelectionBehavior();
}

Grid::~Grid()
{
    // The view and the model are children, destroyed after d; they must not outlive the
    // state they point to.
    delete d->view;
    delete d->model;
}

QTableView* Grid::view() const
{
    return d->view;
}

// --- Size ----------------------------------------------------------------------------------------

int Grid::rows() const
{
    return d->model->rowCount();
}

int Grid::cols() const
{
    return d->model->columnCount();
}

void Grid::setRows(int rows)
{
    if (rows < 0)
        throw std::invalid_argument("Invalid row count");
    const int r = row();
    const int c = col();
    if (fixedRows() > rows)
        d->model->setFixed(rows, fixedCols());
    d->model->resizeRows(rows);
    d->rowTwips.resize(static_cast<std::size_t>(rows), -1);
    ensureCurrentCell(std::min(r, rows - 1), c);
}

void Grid::setCols(int cols)
{
    if (cols < 0)
        throw std::invalid_argument("Invalid column count");
    const int r = row();
    const int c = col();
    if (fixedCols() > cols)
        d->model->setFixed(fixedRows(), cols);
    d->model->resizeCols(cols);
    d->colTwips.resize(static_cast<std::size_t>(cols), -1);
    ensureCurrentCell(r, std::min(c, cols - 1));
}

int Grid::fixedRows() const
{
    return d->model->fixedRows();
}

void Grid::setFixedRows(int rows)
{
    if (rows < 0 || rows > this->rows())
        outOfRange();
    d->model->setFixed(rows, fixedCols());
    ensureCurrentCell(row(), col());
}

int Grid::fixedCols() const
{
    return d->model->fixedCols();
}

void Grid::setFixedCols(int cols)
{
    if (cols < 0 || cols > this->cols())
        outOfRange();
    d->model->setFixed(fixedRows(), cols);
    ensureCurrentCell(row(), col());
}

// --- Current cell --------------------------------------------------------------------------------

int Grid::row() const
{
    if (d->hasPendingCurrent)
        return d->pendingRow;
    const QModelIndex i = d->view->selectionModel()->currentIndex();
    return i.isValid() ? i.row() : -1;
}

int Grid::col() const
{
    if (d->hasPendingCurrent)
        return d->pendingCol;
    const QModelIndex i = d->view->selectionModel()->currentIndex();
    return i.isValid() ? i.column() : -1;
}

void Grid::setRow(int row)
{
    checkRow(row);
    const int c = col();
    setCurrentCell(row, c >= 0 ? c : std::min(fixedCols(), cols() - 1));
}

void Grid::setCol(int col)
{
    checkCol(col);
    const int r = row();
    setCurrentCell(r >= 0 ? r : std::min(fixedRows(), rows() - 1), col);
}

void Grid::setCurrentCell(int row, int col)
{
    checkCell(row, col);
    if (!d->redraw) {
        if (row != this->row() || col != this->col())
            d->selChangeHeld = true;
        d->hasPendingCurrent = true;
        d->pendingRow = row;
        d->pendingCol = col;
        return;
    }
    applyCurrentCell(row, col);
}

void Grid::applyCurrentCell(int row, int col)
{
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    if (d->selectionMode == SelectionMode::ByRow)
        flags |= QItemSelectionModel::Rows;
    else if (d->selectionMode == SelectionMode::ByColumn)
        flags |= QItemSelectionModel::Columns;
    // Setting the cell by program never scrolls.
    const bool autoScroll = d->view->hasAutoScroll();
    d->view->setAutoScroll(false);
    d->applyingCurrent = true;
    d->view->selectionModel()->setCurrentIndex(d->model->index(row, col), flags);
    d->applyingCurrent = false;
    d->view->setAutoScroll(autoScroll);
}

void Grid::ensureCurrentCell(int preferredRow, int preferredCol)
{
    const int rows = this->rows();
    const int cols = this->cols();
    if (rows <= 0 || cols <= 0) {
        if (d->hasPendingCurrent && d->pendingRow >= 0)
            d->selChangeHeld = true;
        d->hasPendingCurrent = false;
        d->view->selectionModel()->clearCurrentIndex();
        return;
    }
    const int r = std::clamp(preferredRow, std::min(fixedRows(), rows - 1), rows - 1);
    const int c = std::clamp(preferredCol, std::min(fixedCols(), cols - 1), cols - 1);
    if (r != row() || c != col() ||
        (!d->hasPendingCurrent && !d->view->selectionModel()->isSelected(d->model->index(r, c))))
        setCurrentCell(r, c);
}

void Grid::onCurrentChanged()
{
    // The user moved the cell while redraw was off: the view's cell wins.
    if (!d->applyingCurrent)
        d->hasPendingCurrent = false;
    if (d->redraw)
        Q_EMIT selChange();
    else
        d->selChangeHeld = true;
}

void Grid::updateSelectionBehavior()
{
    switch (d->selectionMode) {
    case SelectionMode::Free:
        d->view->setSelectionBehavior(QAbstractItemView::SelectItems);
        break;
    case SelectionMode::ByRow:
        d->view->setSelectionBehavior(QAbstractItemView::SelectRows);
        break;
    case SelectionMode::ByColumn:
        d->view->setSelectionBehavior(QAbstractItemView::SelectColumns);
        break;
    }
    if (!d->hasPendingCurrent && row() >= 0)
        applyCurrentCell(row(), col());
}

// --- Cells ---------------------------------------------------------------------------------------

void Grid::checkRow(int row) const
{
    if (row < 0 || row >= rows())
        outOfRange();
}

void Grid::checkCol(int col) const
{
    if (col < 0 || col >= cols())
        outOfRange();
}

void Grid::checkCell(int row, int col) const
{
    checkRow(row);
    checkCol(col);
}

QString Grid::text() const
{
    return textMatrix(row(), col());
}

void Grid::setText(const QString& text)
{
    setTextMatrix(row(), col(), text);
}

QPixmap Grid::cellPicture() const
{
    return cellPictureAt(row(), col());
}

void Grid::setCellPicture(const QPixmap& picture)
{
    setCellPictureAt(row(), col(), picture);
}

QString Grid::textMatrix(int row, int col) const
{
    checkCell(row, col);
    return d->model->text(row, col);
}

void Grid::setTextMatrix(int row, int col, const QString& text)
{
    checkCell(row, col);
    d->model->setText(row, col, text);
}

QPixmap Grid::cellPictureAt(int row, int col) const
{
    checkCell(row, col);
    return d->model->picture(row, col);
}

void Grid::setCellPictureAt(int row, int col, const QPixmap& picture)
{
    checkCell(row, col);
    d->model->setPicture(row, col, picture);
}

QString Grid::cellAccessibleText() const
{
    checkCell(row(), col());
    return d->model->accessibleText(row(), col());
}

void Grid::setCellAccessibleText(const QString& text)
{
    setCellAccessibleTextAt(row(), col(), text);
}

void Grid::setCellAccessibleTextAt(int row, int col, const QString& text)
{
    checkCell(row, col);
    d->model->setAccessibleText(row, col, text);
}

Qt::Alignment Grid::pictureAlignment() const
{
    return d->look.pictureAlignment;
}

void Grid::setPictureAlignment(Qt::Alignment alignment)
{
    d->look.pictureAlignment = alignment;
    d->view->viewport()->update();
}

// --- Sizes ---------------------------------------------------------------------------------------

int Grid::colWidth(int col) const
{
    checkCol(col);
    const int twips = d->colTwips[static_cast<std::size_t>(col)];
    return twips >= 0 ? twips : pixelsToTwips(defaultColPixels);
}

void Grid::setColWidth(int col, int twips)
{
    checkCol(col);
    if (twips < -1)
        throw std::invalid_argument("Invalid column width");
    d->colTwips[static_cast<std::size_t>(col)] = twips;
    d->view->horizontalHeader()->resizeSection(col, twips >= 0 ? twipsToPixels(twips)
                                                               : defaultColPixels);
}

int Grid::rowHeight(int row) const
{
    checkRow(row);
    const int twips = d->rowTwips[static_cast<std::size_t>(row)];
    return twips >= 0 ? twips : pixelsToTwips(d->defaultRowPixels);
}

int Grid::defaultRowHeight() const
{
    return pixelsToTwips(d->defaultRowPixels);
}

void Grid::setRowHeight(int row, int twips)
{
    checkRow(row);
    if (twips < -1)
        throw std::invalid_argument("Invalid row height");
    d->rowTwips[static_cast<std::size_t>(row)] = twips;
    if (d->redraw)
        applyRowHeight(row);
    else
        d->pendingRows.push_back(row);
}

void Grid::applyRowHeight(int row)
{
    const int twips = d->rowTwips[static_cast<std::size_t>(row)];
    d->view->verticalHeader()->resizeSection(row, twips >= 0 ? twipsToPixels(twips)
                                                             : d->defaultRowPixels);
}

namespace {

// Resizes many rows at once. Each resize would make the view ask for a row position, which
// recomputes all positions after a change: quadratic over all rows. With the header's signals
// and painting off it is one pass, and the view gets one geometry update afterwards.
template <class Rows>
void resizeRowsQuietly(GridView* view, const Rows& rows, const std::function<int(int)>& pixels)
{
    QHeaderView* header = view->verticalHeader();
    {
        const QSignalBlocker blocker(header);
        const bool updates = header->updatesEnabled();
        header->setUpdatesEnabled(false);
        const int count = header->count();
        for (int r : rows)
            if (r < count)
                header->resizeSection(r, pixels(r));
        header->setUpdatesEnabled(updates);
    }
    view->refreshGeometries();
    view->viewport()->update();
}

} // namespace

void Grid::applyAllRowHeights()
{
    std::vector<int> all(static_cast<std::size_t>(rows()));
    for (int r = 0; r < rows(); ++r)
        all[static_cast<std::size_t>(r)] = r;
    resizeRowsQuietly(d->view, all, [this](int r) {
        const int twips = d->rowTwips[static_cast<std::size_t>(r)];
        return twips >= 0 ? twipsToPixels(twips) : d->defaultRowPixels;
    });
    d->pendingRows.clear();
}

// --- Redraw --------------------------------------------------------------------------------------

bool Grid::redraw() const
{
    return d->redraw;
}

void Grid::setRedraw(bool on)
{
    if (!on) {
        if (d->redraw) {
            d->redraw = false;
            d->model->setQuiet(true);
            d->view->viewport()->setUpdatesEnabled(false);
        }
        return;
    }
    if (d->redraw)
        return;
    if (d->hasPendingCurrent) {
        d->hasPendingCurrent = false;
        applyCurrentCell(d->pendingRow, d->pendingCol);
    }
    d->redraw = true;
    if (!d->pendingRows.empty()) {
        resizeRowsQuietly(d->view, d->pendingRows, [this](int r) {
            const int twips = d->rowTwips[static_cast<std::size_t>(r)];
            return twips >= 0 ? twipsToPixels(twips) : d->defaultRowPixels;
        });
        d->pendingRows.clear();
        d->pendingRows.shrink_to_fit();
    }
    d->model->setQuiet(false);
    d->view->viewport()->setUpdatesEnabled(true);
    d->view->viewport()->update();
    if (d->selChangeHeld) {
        d->selChangeHeld = false;
        Q_EMIT selChange();
    }
}

// --- Look ----------------------------------------------------------------------------------------

bool Grid::wordWrap() const
{
    return d->look.wordWrap;
}

void Grid::setWordWrap(bool on)
{
    d->look.wordWrap = on;
    d->view->viewport()->update();
}

Grid::SelectionMode Grid::selectionMode() const
{
    return d->selectionMode;
}

void Grid::setSelectionMode(SelectionMode mode)
{
    d->selectionMode = mode;
    updateSelectionBehavior();
}

Grid::FocusRect Grid::focusRect() const
{
    return d->look.focusRect;
}

void Grid::setFocusRect(FocusRect style)
{
    d->look.focusRect = style;
    d->view->viewport()->update();
}

Grid::Highlight Grid::highlight() const
{
    return d->look.highlight;
}

void Grid::setHighlight(Highlight when)
{
    d->look.highlight = when;
    d->view->viewport()->update();
}

Grid::ScrollBars Grid::scrollBars() const
{
    return d->scrollBars;
}

void Grid::setScrollBars(ScrollBars bars)
{
    d->scrollBars = bars;
    const bool h = bars == ScrollBars::Horizontal || bars == ScrollBars::Both;
    const bool v = bars == ScrollBars::Vertical || bars == ScrollBars::Both;
    d->view->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    d->view->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

bool Grid::scrollsToColumn() const
{
    return d->look.scrollsToColumn;
}

void Grid::setScrollsToColumn(bool on)
{
    d->look.scrollsToColumn = on;
}

void Grid::scrollToRow(int row)
{
    checkRow(row);
    const int c = std::max(0, col());
    // Scroll ranges follow row heights set while the grid was hidden only after a layout pass.
    d->view->refreshGeometries();
    QScrollBar* sideways = d->view->horizontalScrollBar();
    const int kept = sideways->value();
    d->view->QTableView::scrollTo(d->model->index(row, c), QAbstractItemView::EnsureVisible);
    sideways->setValue(kept);
}

QString Grid::emptyText() const
{
    return d->look.emptyText;
}

void Grid::setEmptyText(const QString& text)
{
    d->look.emptyText = text;
    d->view->viewport()->update();
}

OleColor Grid::color(ColorRole role) const
{
    return d->look.colors[static_cast<int>(role)];
}

void Grid::setColor(ColorRole role, OleColor color)
{
    d->look.colors[static_cast<int>(role)] = color;
    d->view->viewport()->update();
}

void Grid::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        d->defaultRowPixels = QFontMetrics(font()).height() + defaultRowMargin;
        {
            const QSignalBlocker blocker(d->view->verticalHeader());
            d->view->verticalHeader()->setDefaultSectionSize(d->defaultRowPixels);
        }
        applyAllRowHeights();
    }
    QWidget::changeEvent(event);
}

void Grid::showEvent(QShowEvent* event)
{
    if (d->view->accessibleName().isEmpty())
        d->view->setAccessibleName(accessibleName());
    QWidget::showEvent(event);
}

// --- Measuring and the mouse ---------------------------------------------------------------------

int Grid::textWrapWidth(int col) const
{
    checkCol(col);
    const int pixels = d->view->horizontalHeader()->sectionSize(col);
    return std::max(0, pixels - gridLineWidth - 2 * cellTextMargin);
}

int Grid::cellLineCount(int row, int col) const
{
    checkCell(row, col);
    return lineCount(d->view->font(), d->model->text(row, col), textWrapWidth(col));
}

int Grid::rowAt(int y) const
{
    const QPoint p = d->view->viewport()->mapFrom(this, QPoint(0, y));
    if (p.y() < 0 || p.y() >= d->view->viewport()->height())
        return -1;
    return d->view->rowAt(p.y());
}

int Grid::colAt(int x) const
{
    const QPoint p = d->view->viewport()->mapFrom(this, QPoint(x, 0));
    if (p.x() < 0 || p.x() >= d->view->viewport()->width())
        return -1;
    return d->view->columnAt(p.x());
}

int Grid::mouseRow() const
{
    return d->mouseRow;
}

int Grid::mouseCol() const
{
    return d->mouseCol;
}

void Grid::onViewMouse(bool press, Qt::MouseButton button, Qt::KeyboardModifiers mods,
                       QPoint viewportPos)
{
    d->mouseRow = d->view->rowAt(viewportPos.y());
    d->mouseCol = d->view->columnAt(viewportPos.x());
    const int shift = (mods & Qt::ShiftModifier ? 1 : 0) | (mods & Qt::ControlModifier ? 2 : 0) |
                      (mods & Qt::AltModifier ? 4 : 0);
    const QPoint pos = d->view->viewport()->mapTo(this, viewportPos);
    if (press)
        Q_EMIT mouseDown(button, shift, pos);
    else
        Q_EMIT mouseUp(button, shift, pos);
}

} // namespace ui
