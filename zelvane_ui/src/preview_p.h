// SPDX-License-Identifier: MIT
// The preview frame of both dialogs: what the rule being edited means, shown while it is
// edited. It reads the engine only through the content a dialog hands it and never touches the
// dialog's own controls.
#pragma once

#include "previewcontent_p.h"
#include "previewrules_p.h"

#include <QGroupBox>
#include <QWidget>

#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

class QLabel;
class QLocale;
class QListWidget;
class QTimer;
class QToolButton;

namespace zelvane_ui {

// One month as a small calendar: firing days and holidays marked, a tooltip on each marked day,
// the arrow keys move a focused day whose meaning is read out.
class MiniMonth : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QDate month READ month)

public:
    explicit MiniMonth(QWidget* parent = nullptr);

    void setMonth(QDate first, const QHash<QDate, DayMark>& days);
    QDate month() const { return m_first; }
    QDate focusedDay() const { return m_focused; }
    void setFocusedDay(QDate day);
    // The words a screen reader says for the day.
    Q_INVOKABLE QString dayText(QDate day) const;
    // Where a day of the month stands: its cell counted from the first row's first column, and
    // its rectangle (mirrored in a right-to-left layout).
    int dayCell(QDate day) const;
    QRect dayRect(QDate day) const;
    // The weekday headers: the locale's short names, or shorter ones where those do not fit,
    // always seven that differ.
    QStringList weekdayHeaders() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QRect cellRect(int row, int column) const;
    QStringList chooseWeekdayHeaders(const QLocale& locale, int room) const;
    QDate dayAt(QPoint pos) const;
    int firstColumnOffset() const;
    void announceFocusedDay();

    QDate m_first;
    QDate m_focused;
    QHash<QDate, DayMark> m_days;
};

// The mini-months' colours from the palette, each text at least 4.5:1 against what it is drawn
// on: days and headers on the window background, holidays in red, firing days filled.
struct PreviewColors
{
    QColor text;
    QColor header;
    QColor holiday;
    QColor firingText;
    QColor firingFill;
};
PreviewColors previewColors(const QPalette& palette);

// The content is read from the dialog's working copy on the GUI thread (the provider), worked
// out on a thread of its own with the engine's plain core, and finished on the GUI thread
// (docs/preview.md): the window keeps answering while a rule takes long, a newer edit cancels
// the computation under way, and until the answer is there the pane says it is working.
class PreviewPane : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(int refreshCount READ refreshCount)
    Q_PROPERTY(bool refreshPending READ isRefreshPending)
    Q_PROPERTY(bool working READ isWorking)

public:
    using Provider = std::function<PreviewJob(QDate firstMonth)>;
    // The rule as iCalendar text, for the clipboard; throws com::Error when it has none.
    using CalendarProvider = std::function<QString()>;

    explicit PreviewPane(QWidget* parent = nullptr);
    ~PreviewPane() override;

    // A preview frame to the right of a fixed-size dialog's controls, from `leftTwips`, as high
    // as the dialog, which is widened to hold it; the controls keep their places.
    static PreviewPane* attach(QWidget* dialog, int leftTwips, Provider provider);

    // Where the content comes from; called again on every refresh and month change. A
    // com::Error or other exception it throws is shown as the pane's sentence.
    void setProvider(Provider provider);
    // Where "Copy as iCalendar" (the context menu, Ctrl+Shift+C) takes its text from; without
    // one the entry is not offered.
    void setCalendarProvider(CalendarProvider provider);
    // Puts the rule on the clipboard as text/calendar and as text/plain; a failure is shown
    // as the pane's sentence. False when nothing was copied.
    bool copyCalendar();
    // Asks for a refresh once the current event is handled; several requests make one.
    void scheduleRefresh();
    // Refreshes now.
    void refresh();

    QDate firstMonth() const { return m_firstMonth; }
    void showMonth(QDate first);
    // The list as plain lines (or the sentence shown instead of it), as Ctrl+C copies it.
    QString listText() const;
    // Counts the refreshes done, for tests and benchmarks that wait for one.
    int refreshCount() const { return m_refreshes; }
    bool isRefreshPending() const;
    // True while the pane says it is still working out the rule.
    bool isWorking() const { return m_working; }

    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void refreshed();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    struct Running;

    int spacing() const;
    int margin() const;
    void show(const PreviewContent& content);
    void showWorking(const PreviewContent& known);
    // Shows the content of a refresh and counts it.
    void finishRefresh(const PreviewContent& content);
    // Takes the worker's answer when it has one.
    void collect();
    // `marked`: the first of the months the content marks.
    void takeStartMonth(const PreviewContent& content, QDate marked);
    // Cancels the computation under way. Its thread ends within moments on its own; it is
    // joined once it has (never waited for on the GUI thread but by the destructor).
    void stopWorker();
    void joinEnded(bool all);
    void copyList();

    Provider m_provider;
    CalendarProvider m_calendarProvider;
    QTimer* m_timer = nullptr;
    QTimer* m_poll = nullptr;
    PreviewJob m_job;
    std::shared_ptr<Running> m_running;
    std::thread m_worker;
    std::vector<std::pair<std::thread, std::shared_ptr<Running>>> m_ending;
    bool m_working = false;
    // The refresh under way only moves the months: the rule, and so its list, are as shown.
    bool m_monthsOnly = false;
    QLabel* m_description = nullptr;
    QLabel* m_reason = nullptr;
    QListWidget* m_list = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_today = nullptr;
    QToolButton* m_next = nullptr;
    MiniMonth* m_calendars[kPreviewMonths] = {};
    QDate m_firstMonth;
    QDate m_startMonth;
    int m_refreshes = 0;
};

} // namespace zelvane_ui
