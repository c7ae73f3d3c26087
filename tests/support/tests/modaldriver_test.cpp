// SPDX-License-Identifier: MIT
// The modal driver on plain Qt dialogs and message boxes, one and two deep, and what it does
// when a window does not come or is left open.
#include <testsupport/modaldriver.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testsupport::ModalDriver;

// A dialog with a button that opens `inner` modally, and a line edit.
class Outer : public QDialog
{
public:
    explicit Outer(std::function<int()> inner = {}) : m_inner(std::move(inner))
    {
        setWindowTitle("Outer");
        auto* open = new QPushButton("&Open", this);
        open->setObjectName("openButton");
        auto* edit = new QLineEdit(this);
        edit->setObjectName("edit");
        // m_inner() runs the inner window's own event loop, so the click returns only after that
        // window has closed and its result is stored.
        connect(open, &QPushButton::clicked, this, [this] {
            if (m_inner)
                innerResults.push_back(m_inner());
        });
    }
    // One result for each click that ran an inner window, in the order in which those windows
    // closed.
    std::vector<int> innerResults;

private:
    std::function<int()> m_inner;
};

// Blocks until something closes the dialog. The callers have no user to do it, so a driver or a
// watchdog must be in place first.
int execDialog(const QString& title)
{
    QDialog d;
    d.setWindowTitle(title);
    return d.exec();
}

class ModalDriverTest : public ::testing::Test
{
protected:
    // A window still visible at the end fails the test that left it and is closed, so it cannot
    // get in the way of the next one.
    void TearDown() override { testsupport::expectNoTopLevelWindows(); }
};

TEST_F(ModalDriverTest, StepRunsInsideTheDialogsModalLoop)
{
    Outer dialog;
    bool ranWhileModal = false;
    ModalDriver driver;
    // The step is queued before exec(), because exec() does not return until the step has closed
    // the dialog. The driver's timer fires inside that modal loop.
    driver.when("Outer", [&](QWidget* w) {
        ranWhileModal = QApplication::activeModalWidget() == w && w == &dialog;
        QTest::keyClicks(w->findChild<QLineEdit*>("edit"), "typed");
        ModalDriver::accept(w);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(ranWhileModal);
    EXPECT_EQ(dialog.findChild<QLineEdit*>("edit")->text(), "typed");
    EXPECT_TRUE(driver.done());
}

// Shows slowly, as on a loaded machine: the driver's poll is overdue when the modal loop starts,
// before the platform has activated the window.
class SlowToShow : public QDialog
{
public:
    SlowToShow()
    {
        setWindowTitle("Slow");
        auto* box = new QCheckBox("box", this);
        box->setObjectName("box");
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        // Waits without handling events, so the driver's timer cannot fire until the show has
        // finished.
        QDialog::showEvent(event);
        QElapsedTimer busy;
        busy.start();
        while (busy.elapsed() < 50) {
        }
    }
};

TEST_F(ModalDriverTest, StepRunsOnceItsWindowIsActiveSoThatFocusAndKeysReachIt)
{
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        SlowToShow dialog;
        QWidget* focused = nullptr;
        bool active = false;
        ModalDriver driver;
        driver.when("Slow", [&](QWidget* w) {
            active = QApplication::activeWindow() == w;
            w->findChild<QCheckBox*>("box")->setFocus();
            // focusWidget() is null when the window is not active. The step then rejects the
            // dialog directly, so that exec() still returns and the checks below report the
            // missing focus.
            focused = QApplication::focusWidget();
            if (focused)
                QTest::keyClick(focused, Qt::Key_Escape);
            else
                ModalDriver::reject(w);
        });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_TRUE(driver.done());
        EXPECT_TRUE(active);
        EXPECT_EQ(focused, dialog.findChild<QCheckBox*>("box"));
    }
}

TEST_F(ModalDriverTest, MatchesByObjectNameAndMessageBoxesByTitle)
{
    QDialog named;
    named.setObjectName("namedDialog");
    ModalDriver driver;
    // The dialog has no title, so just the object name can match the key.
    driver.when("namedDialog", [](QWidget* w) { ModalDriver::reject(w); });
    EXPECT_EQ(named.exec(), QDialog::Rejected);

    // A driver whose queue has run empty accepts new steps; this one is queued after the first
    // dialog has already closed.
    driver.when("Question", [](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        // A failed assertion leaves only the lambda. The box would then stay open with no step for
        // it, until the driver's timeout closes it.
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Go on?");
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(QMessageBox::question(nullptr, "Question", "Go on?"), QMessageBox::No);
    EXPECT_TRUE(driver.done());
}

// Each click() below blocks in a nested modal loop while the driver goes on ticking, so the steps
// for Middle and Deepest run while the first Outer step is still on the stack. They unwind from
// the inside: Deepest answers Yes, Middle is accepted, and then the first Outer step continues
// with "outer again".
TEST_F(ModalDriverTest, NestedTwoDeepRunInOrder)
{
    std::vector<std::string> order;
    Outer dialog([&] {
        // The inner window is a message box inside a dialog inside the outer dialog.
        QDialog middle;
        middle.setWindowTitle("Middle");
        auto* ask = new QPushButton("Ask", &middle);
        QObject::connect(ask, &QPushButton::clicked, &middle, [&] {
            const auto answer = QMessageBox::warning(&middle, "Deepest", "Really?",
                                                     QMessageBox::Yes | QMessageBox::No);
            order.push_back(answer == QMessageBox::Yes ? "deepest said yes" : "deepest said no");
        });
        return middle.exec();
    });
    ModalDriver driver;
    driver.when("Outer", [&](QWidget* w) {
        order.push_back("outer");
        // Matches the button labelled "&Open", because clickButton() drops the ampersands on both
        // sides before it compares.
        ModalDriver::clickButton(w, "Open"); // returns when Middle has closed
        order.push_back("outer again");
    });
    driver.when("Middle", [&](QWidget* w) {
        order.push_back("middle");
        ModalDriver::clickButton(w, "Ask");
        ModalDriver::accept(w);
    });
    driver.when("Deepest", [&](QWidget* w) {
        order.push_back("deepest");
        ModalDriver::clickButton(w, "&Yes");
    });
    // The first Outer step ends without closing the dialog, so a second one is needed. It cannot
    // start early: the driver passes over a window whose step is still running.
    driver.when("Outer", [&](QWidget* w) {
        order.push_back("outer closes");
        ModalDriver::accept(w);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.innerResults, std::vector<int>{QDialog::Accepted});
    EXPECT_EQ(order, (std::vector<std::string>{"outer", "middle", "deepest", "deepest said yes",
                                               "outer again", "outer closes"}));
    EXPECT_TRUE(driver.done());
}

TEST_F(ModalDriverTest, WindowThatNeverComesFailsAndTheStrayOneIsClosed)
{
    // No dialog result is -1, so the value shows whether exec() ever returned.
    int result = -1;
    // The macro accepts exactly one failure. When the 300 ms are over, the driver drops the step
    // for "Wanted" and closes "Unexpected" before it reports, so its destructor finds no step left
    // to report a second time.
    EXPECT_NONFATAL_FAILURE(
        {
            ModalDriver driver(300ms);
            driver.when("Wanted", [](QWidget* w) { ModalDriver::accept(w); });
            result = execDialog("Unexpected");
        },
        "the window 'Wanted' was not shown within 300 ms");
    EXPECT_EQ(result, QDialog::Rejected); // closed by the driver, not hanging
}

TEST_F(ModalDriverTest, ModalWindowLeftOpenWithoutAStepIsClosed)
{
    int result = -1;
    // The only step is used up by "First". The wait for "Second" starts when a tick first sees it,
    // and after 300 ms it is rejected and reported once.
    EXPECT_NONFATAL_FAILURE(
        {
            ModalDriver driver(300ms);
            driver.when("First", [](QWidget* w) { ModalDriver::accept(w); });
            execDialog("First");
            result = execDialog("Second"); // no step for this one
        },
        "a modal window was left open with no step for it");
    EXPECT_EQ(result, QDialog::Rejected);
}

// No ModalDriver is alive here, which the watchdog requires before it acts. It looks every 100 ms:
// a dialog first seen at about 100 ms is closed at about 300 ms, once the 200 ms have passed.
// Deleting the returned object stops the timer, so the short timeout does not carry over into
// later tests.
TEST_F(ModalDriverTest, ModalWindowWithoutADriverIsClosedByTheWatchdog)
{
    // main() installed one with a 10 s timeout; this one is quicker.
    std::unique_ptr<QObject> watchdog(testsupport::installModalWatchdog(200ms));
    int result = -1;
    EXPECT_NONFATAL_FAILURE(result = execDialog("Nobody expects me"),
                            "stayed open with no ModalDriver to close it");
    EXPECT_EQ(result, QDialog::Rejected);
}

TEST_F(ModalDriverTest, StepsThatNeverRanFailTheTest)
{
    // No event loop runs inside the block, so the step cannot be taken and the driver's destructor
    // reports it.
    EXPECT_NONFATAL_FAILURE(
        {
            ModalDriver driver;
            driver.when("Never", [](QWidget*) {});
        },
        "the window 'Never' was never shown");
}

TEST_F(ModalDriverTest, WindowLeftOpenAfterATestIsReported)
{
    auto* stray = new QWidget;
    // The test never deletes the widget itself. Closing it schedules the deletion for later, so
    // the pointer stays valid for the hide() that follows in expectNoTopLevelWindows().
    stray->setAttribute(Qt::WA_DeleteOnClose);
    stray->setWindowTitle("Stray");
    stray->show();
    bool none = true;
    EXPECT_NONFATAL_FAILURE(none = testsupport::expectNoTopLevelWindows(),
                            "a window was left open: 'Stray'");
    EXPECT_FALSE(none);
    // The first call has hidden the widget, so the second finds nothing visible, even if the
    // object has not been deleted yet.
    EXPECT_TRUE(testsupport::expectNoTopLevelWindows());
}

} // namespace
