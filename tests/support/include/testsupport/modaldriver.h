// SPDX-License-Identifier: MIT
// Drives modal windows from a test. Queue steps first, each keyed by a window's title or object
// name, then make the call that opens the window; each step runs inside that window's own modal
// loop, in queue order:
//
// clang-format off
//     testsupport::ModalDriver driver;
//     driver.when("Date and Time Selection", [](QWidget* w) {
//         QTest::mouseClick(w->findChild<QPushButton*>("addButton"), Qt::LeftButton); // nested
//     });
//     driver.when("Select Days", [](QWidget* w) { testsupport::ModalDriver::accept(w); });
//     driver.when("Date and Time Selection", [](QWidget* w) {
//         testsupport::ModalDriver::reject(w);
//     });
//     editor->EditCriterion(&criterion, &result); // returns when the windows have closed
//     EXPECT_TRUE(driver.done());
// clang-format on
//
// A step runs once its window is shown and active, so that focus and keys reach it.
// While a modal window is open, a step matches only the active (innermost) modal window; with none
// open it matches any visible top-level window. A step whose window does not show within the
// timeout (5 s unless told) fails the test and the modal windows that are open instead are closed,
// so the test goes on rather than hanging; so is a modal window left open with no step for it.
// Steps never run again for a window whose earlier step is still running (it opened a nested one).
// The destructor fails the test for steps that never ran. Failures go through reportFailure()
// (failure.h): to the running test in a test program.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <set>

namespace testsupport {

class ModalDriver
{
public:
    using Step = std::function<void(QWidget* window)>;

    // `poll` is how often it looks for the next window; a benchmark that times until a step runs
    // polls at every turn of the event loop (0).
    explicit ModalDriver(std::chrono::milliseconds timeout = std::chrono::seconds(5),
                         std::chrono::milliseconds poll = std::chrono::milliseconds(10));
    ~ModalDriver();
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    // Runs `step` when a window whose windowTitle() or objectName() is `key` is shown.
    ModalDriver& when(const QString& key, Step step);
    // Runs `step` in the next modal window, whatever its title or name.
    ModalDriver& whenModal(Step step);

    // True when every queued step has run and none failed.
    bool done() const { return m_steps.empty() && m_failures == 0; }
    int pending() const { return static_cast<int>(m_steps.size()); }
    int failures() const { return m_failures; }

    // Helpers for steps.
    static void accept(QWidget* window); // QDialog::accept, else close
    static void reject(QWidget* window); // QDialog::reject, else close
    // Clicks the button with this object name or text (mnemonic ampersands ignored); fails the
    // test when there is none.
    static void clickButton(QWidget* window, const QString& nameOrText);

private:
    struct Pending
    {
        QString key;
        Step step;
        std::chrono::steady_clock::time_point deadline{}; // set when it becomes the next step
    };

    void schedule();
    void tick();
    QWidget* findWindow(const QString& key) const;
    // Closes the open modal windows no step is running in; what it closed, for the message.
    QString closeStrayWindows();

    std::chrono::milliseconds m_timeout;
    std::chrono::milliseconds m_poll;
    std::deque<Pending> m_steps;
    std::set<QWidget*> m_running;
    std::unique_ptr<QObject> m_context; // owns the poll timers
    QPointer<QWidget> m_stray;          // a modal window with no step for it, since m_strayTime
    std::chrono::steady_clock::time_point m_strayTime{};
    int m_failures = 0;
};

// Fails the test for every visible top-level window and closes it, for a fixture's TearDown();
// true when there was none.
bool expectNoTopLevelWindows();

// The safety net main() installs: while no ModalDriver lives, a modal window that stays open
// longer than `timeout` fails the running test and is closed, so that a test which opens a
// window it did not expect ends instead of hanging until CTest kills it. Deleting the returned
// object removes it.
QObject* installModalWatchdog(std::chrono::milliseconds timeout = std::chrono::seconds(10));

} // namespace testsupport
