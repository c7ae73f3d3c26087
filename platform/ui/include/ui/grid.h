// SPDX-License-Identifier: MIT
// ui::Grid: a grid of text and picture cells on QTableView with a model of its own, sized in
// twips, built to load 100,000 rows fast.
//
// Rows and columns count from 0. The first fixedRows() rows and fixedCols() columns are fixed
// cells: drawn in the fixed colours and never current. There is always a current cell while
// the grid has a cell that is not fixed; otherwise row() and col() are -1.
//
// Indexes out of range throw std::out_of_range ("Subscript out of range"), negative sizes
// std::invalid_argument, as the grid's users expect a failing property to end their handler.
#pragma once

#include <ui/systemcolors.h>
#include <ui/ui_export.h>

#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <memory>

class QTableView;

namespace ui {

class GridModel;
class GridView;
class GridDelegate;

class UI_EXPORT Grid : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int rows READ rows WRITE setRows)
    Q_PROPERTY(int cols READ cols WRITE setCols)
    Q_PROPERTY(int fixedRows READ fixedRows WRITE setFixedRows)
    Q_PROPERTY(int fixedCols READ fixedCols WRITE setFixedCols)
    Q_PROPERTY(int row READ row WRITE setRow)
    Q_PROPERTY(int col READ col WRITE setCol)
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(bool redraw READ redraw WRITE setRedraw)
    Q_PROPERTY(bool wordWrap READ wordWrap WRITE setWordWrap)

public:
    enum class SelectionMode
    {
        Free,
        ByRow,
        ByColumn
    };
    Q_ENUM(SelectionMode)
    enum class FocusRect
    {
        None,
        Light,
        Heavy
    };
    Q_ENUM(FocusRect)
    enum class Highlight
    {
        Never,
        Always,
        WithFocus
    };
    Q_ENUM(Highlight)
    enum class ScrollBars
    {
        None,
        Horizontal,
        Vertical,
        Both
    };
    Q_ENUM(ScrollBars)
    enum class ColorRole
    {
        Back,      // cells
        Fore,      // cell text
        BackFixed, // fixed cells
        ForeFixed,
        BackSel, // selected cells
        ForeSel,
        BackBkg, // the area beyond the last cell
        GridLines,
        GridLinesFixed,
    };
    Q_ENUM(ColorRole)

    explicit Grid(QWidget* parent = nullptr);
    ~Grid() override;

    // A new grid has 2 rows, 2 columns and no fixed cells; its current cell is (0, 0).
    int rows() const;
    void setRows(int rows);
    int cols() const;
    void setCols(int cols);
    int fixedRows() const;
    void setFixedRows(int rows);
    int fixedCols() const;
    void setFixedCols(int cols);

    // The current cell. Setting it by program does not scroll the grid.
    int row() const;
    void setRow(int row);
    int col() const;
    void setCol(int col);
    void setCurrentCell(int row, int col);

    // Text and picture of the current cell.
    QString text() const;
    void setText(const QString& text);
    QPixmap cellPicture() const;
    void setCellPicture(const QPixmap& picture);

    QString textMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    QPixmap cellPictureAt(int row, int col) const;
    void setCellPictureAt(int row, int col, const QPixmap& picture);
    // What a screen reader says for a cell in place of its text, for a picture cell what the
    // picture means; empty gives the text. A row reads as its cells joined.
    QString cellAccessibleText() const;
    void setCellAccessibleText(const QString& text);
    void setCellAccessibleTextAt(int row, int col, const QString& text);
    // Where a cell's picture stands (default: left, vertically centred).
    Qt::Alignment pictureAlignment() const;
    void setPictureAlignment(Qt::Alignment alignment);

    // Sizes in twips. A size once set is answered exactly as set; the view shows it rounded to
    // pixels. -1 gives a row or column the default size back.
    int colWidth(int col) const;
    void setColWidth(int col, int twips);
    int rowHeight(int row) const;
    void setRowHeight(int row, int twips);
    // Height of a row that has none of its own: one line of the font plus a small margin.
    int defaultRowHeight() const;

    // While redraw is off the grid is not repainted, row heights and the current cell are only
    // recorded (row(), col() and rowHeight() answer them at once), and selChange() is held
    // back; switching it on applies them at once (one geometry update, not one per row) and
    // then emits a held-back selChange() once.
    bool redraw() const;
    void setRedraw(bool on);

    bool wordWrap() const;
    void setWordWrap(bool on);
    SelectionMode selectionMode() const;
    void setSelectionMode(SelectionMode mode);
    FocusRect focusRect() const;
    void setFocusRect(FocusRect style);
    Highlight highlight() const;
    void setHighlight(Highlight when);
    // Scroll bars appear only when the cells do not fit; None never shows them.
    ScrollBars scrollBars() const;
    void setScrollBars(ScrollBars bars);

    // Whether moving the current cell (a click, the arrow keys) scrolls sideways to bring its
    // column into view (the default); when off only rows scroll, and sideways scrolling is
    // left to the user's scroll bar.
    bool scrollsToColumn() const;
    void setScrollsToColumn(bool on);
    // Scrolls rows so that `row` is in view, without scrolling sideways.
    void scrollToRow(int row);
    // Drawn over the area beyond the cells while the grid has no rows (none by default).
    QString emptyText() const;
    void setEmptyText(const QString& text);

    OleColor color(ColorRole role) const;
    void setColor(ColorRole role, OleColor color);

    // Width in pixels at which the text of a column wraps (the column less the cell margins),
    // and the lines a cell's text takes there in the grid's font: what a row needs to show it.
    int textWrapWidth(int col) const;
    int cellLineCount(int row, int col) const;

    // Cells under a point of the grid widget (pixels), or -1 outside the cells.
    int rowAt(int y) const;
    int colAt(int x) const;
    // The cell under the mouse at the last mouse press or release, or -1.
    int mouseRow() const;
    int mouseCol() const;

    // The view inside (for tests and for focus handling); its objectName is "<grid>_view", and
    // it takes over the grid's accessible name when the grid is shown (the view has the focus).
    QTableView* view() const;

Q_SIGNALS:
    // The current cell or the selection changed, by the user or by program.
    void selChange();
    void dblClick();
    // Mouse buttons over the grid. `shift` is 1 for Shift, 2 for Ctrl, 4 for Alt, added up;
    // `pos` is in pixels of the grid widget (mapToGlobal() gives the screen position).
    // A press of any button but the left one never moves the current cell.
    void mouseDown(Qt::MouseButton button, int shift, QPoint pos);
    void mouseUp(Qt::MouseButton button, int shift, QPoint pos);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class GridView;
    UI_NO_EXPORT void checkCell(int row, int col) const;
    UI_NO_EXPORT void checkRow(int row) const;
    UI_NO_EXPORT void checkCol(int col) const;
    UI_NO_EXPORT void applyRowHeight(int row);
    UI_NO_EXPORT void applyAllRowHeights();
    UI_NO_EXPORT void ensureCurrentCell(int preferredRow, int preferredCol);
    UI_NO_EXPORT void applyCurrentCell(int row, int col);
    UI_NO_EXPORT void onCurrentChanged();
    UI_NO_EXPORT void onViewMouse(bool press, Qt::MouseButton button, Qt::KeyboardModifiers mods,
                                  QPoint viewportPos);
    UI_NO_EXPORT void updateSelectionBehavior();

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace ui
