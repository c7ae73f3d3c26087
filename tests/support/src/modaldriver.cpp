// SPDX-License-Identifier: MIT
#include "testsupport/modaldriver.h"

#include "testsupport/failure.h"
#include "testsupport/focus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <QTimer>

#include <string>

namespace testsupport {

namespace {

// Drivers alive now; the watchdog leaves modal windows to them.
int g_liveDrivers = 0;

QString describe(const QWidget* w)
{
    return QStringLiteral("'%1' (%2, objectName '%3')")
        .arg(w->windowTitle(), QString::fromLatin1(w->metaObject()->className()), w->objectName());
}

void closeWindow(QWidget* w, bool acceptIt)
{
    if (auto* dialog = qobject_cast<QDialog*>(w))
        acceptIt ? dialog->accept() : dialog->reject();
    else
        w->close();
}

QString withoutMnemonic(QString text)
{
    text.remove(QLatin1Char('&'));
    return text;
}

} // namespace

ModalDriver::ModalDriver(std::chrono::milliseconds timeout, std::chrono::milliseconds poll)
    : m_timeout(timeout), m_poll(poll), m_context(std::make_unique<QObject>())
{
    ++g_liveDrivers;
    schedule();
}

ModalDriver::~ModalDriver()
{
    --g_liveDrivers;
    m_context.reset(); // no tick after this point
    for (const Pending& p : m_steps)
        reportFailure("the window '" + p.key.toStdString() + "' was never shown");
}

ModalDriver& ModalDriver::when(const QString& key, Step step)
{
    m_steps.push_back({key, std::move(step), {}});
    return *this;
}

ModalDriver& ModalDriver::whenModal(Step step)
{
    m_steps.push_back({QString(), std::move(step), {}});
    return *this;
}

void ModalDriver::schedule()
{
    // A fresh single-shot timer for every tick: Qt does not deliver a timer's event again while
    // its handler runs, and a step that opens a nested modal window is still running.
    QTimer::singleShot(m_poll, m_context.get(), [this] { tick(); });
}

QWidget* ModalDriver::findWindow(const QString& key) const
{
    // An empty key (whenModal) stands for any modal window.
    auto matches = [&](const QWidget* w) {
        if (key.isEmpty())
            return w->isVisible() && w->isModal();
        return w->isVisible() && (w->windowTitle() == key || w->objectName() == key);
    };
    if (QWidget* modal = QApplication::activeModalWidget())
        return matches(modal) && !m_running.count(modal) ? modal : nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (matches(w) && !m_running.count(w))
            return w;
    return nullptr;
}

QString ModalDriver::closeStrayWindows()
{
    // Innermost first; a window whose step is still running is left to that step.
    QStringList closed;
    for (int guard = 0; guard < 16; ++guard) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || m_running.count(modal))
            break;
        closed << describe(modal);
        closeWindow(modal, false);
        if (modal->isVisible())
            modal->hide();
    }
    return closed.isEmpty() ? QString() : QStringLiteral("; closed ") + closed.join(", ");
}

void ModalDriver::tick()
{
    schedule();
    const auto now = std::chrono::steady_clock::now();
    if (m_steps.empty()) {
        // A modal window nobody will close would block the test for ever.
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || m_running.count(modal)) {
            m_stray = nullptr;
            return;
        }
        if (m_stray != modal) {
            m_stray = modal;
            m_strayTime = now;
            return;
        }
        if (now - m_strayTime >= m_timeout) {
            ++m_failures;
            const QString closed = closeStrayWindows();
            reportFailure("a modal window was left open with no step for it" +
                          closed.toStdString());
            m_stray = nullptr;
        }
        return;
    }
    Pending& next = m_steps.front();
    if (next.deadline == std::chrono::steady_clock::time_point{})
        next.deadline = now + m_timeout;
    // A step runs once its window is active: until then the focus and the keys a step sends
    // go nowhere, or to another window. A window shown again after a nested one closed is not
    // activated by every platform (offscreen is not), so it is asked to be, as a window manager
    // would.
    QWidget* window = findWindow(next.key);
    if (window && !isActiveWindow(window))
        window->activateWindow();
    if (!window || !isActiveWindow(window)) {
        if (now >= next.deadline) {
            ++m_failures;
            const QString key = next.key;
            m_steps.pop_front();
            const QString closed = closeStrayWindows();
            reportFailure("the window '" + key.toStdString() + "' was not " +
                          (window ? "activated" : "shown") + " within " +
                          std::to_string(m_timeout.count()) + " ms" + closed.toStdString());
        }
        return;
    }
    Step step = std::move(next.step);
    m_steps.pop_front();
    m_running.insert(window);
    try {
        step(window);
    } catch (const std::exception& e) {
        ++m_failures;
        reportFailure("a step for '" + window->windowTitle().toStdString() +
                      "' threw: " + e.what());
    } catch (...) {
        ++m_failures;
        reportFailure("a step threw");
    }
    m_running.erase(window);
}

void ModalDriver::accept(QWidget* window)
{
    closeWindow(window, true);
}

void ModalDriver::reject(QWidget* window)
{
    closeWindow(window, false);
}

void ModalDriver::clickButton(QWidget* window, const QString& nameOrText)
{
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (b->objectName() == nameOrText ||
            withoutMnemonic(b->text()) == withoutMnemonic(nameOrText)) {
            b->click();
            return;
        }
    }
    reportFailure("no button '" + nameOrText.toStdString() + "' in " +
                  describe(window).toStdString());
}

QObject* installModalWatchdog(std::chrono::milliseconds timeout)
{
    struct State
    {
        QPointer<QWidget> window;
        std::chrono::steady_clock::time_point since;
    };
    auto* timer = new QTimer(qApp);
    auto state = std::make_shared<State>();
    QObject::connect(timer, &QTimer::timeout, timer, [state, timeout] {
        QWidget* modal = QApplication::activeModalWidget();
        if (g_liveDrivers > 0 || !modal) {
            state->window = nullptr;
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        if (state->window != modal) {
            state->window = modal;
            state->since = now;
            return;
        }
        if (now - state->since < timeout)
            return;
        reportFailure("a modal window " + describe(modal).toStdString() +
                      " stayed open with no ModalDriver to close it; closed after " +
                      std::to_string(timeout.count()) + " ms");
        closeWindow(modal, false);
        if (modal->isVisible())
            modal->hide();
        state->window = nullptr;
    });
    timer->start(100);
    return timer;
}

bool expectNoTopLevelWindows()
{
    bool none = true;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        none = false;
        reportFailure("a window was left open: " + describe(w).toStdString());
        closeWindow(w, false);
        w->hide();
    }
    return none;
}

} // namespace testsupport
