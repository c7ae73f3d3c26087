// SPDX-License-Identifier: MIT
#include <ui/application.h>

#include <com/error.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QThread>

#include <dlfcn.h>

#include <optional>

namespace ui {

namespace {

bool g_createdHere = false;
bool g_loopServesModeless = false;
// Empty means the answer comes from the loop; a set value, even false, wins over it.
std::optional<bool> g_modelessOverride;

// A GLib main loop dispatching on this thread right now (a GTK host, for one). Looked up at
// run time so that the layer does not link GLib itself.
bool glibLoopRunning()
{
    using Depth = int (*)();
    // Null when no loaded library exports the symbol, which counts as no loop running.
    static const auto depth = reinterpret_cast<Depth>(dlsym(RTLD_DEFAULT, "g_main_depth"));
    return depth && depth() > 0;
}

std::u16string u16(const QString& s)
{
    return s.toStdU16String();
}

} // namespace

QString noDisplayText()
{
    return QStringLiteral("No display is available to show the window.");
}

DisplayEnvironment DisplayEnvironment::current()
{
    DisplayEnvironment env;
    env.display = qEnvironmentVariable("DISPLAY");
    env.waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
    env.platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    return env;
}

HRESULT ensureApplication() noexcept
{
    try {
        if (QCoreApplication* app = QCoreApplication::instance()) {
            if (!qobject_cast<QApplication*>(app))
                return com::setError(E_UNEXPECTED,
                                     u"The host's application object cannot show windows.");
            // Qt widgets belong to the thread of their application object, so a call from another
            // thread is refused.
            if (QThread::currentThread() != app->thread())
                return com::setError(RPC_E_WRONG_THREAD,
                                     u"Windows can only be shown on the thread of the host's "
                                     u"user interface.");
            return S_OK;
        }
        if (!DisplayEnvironment::current().canOpen())
            return com::setError(UI_E_NODISPLAY, u16(noDisplayText()));

        // QApplication keeps argc and argv for its lifetime, which is the process's.
        static int argc = 1;
        static char name[] = "zelvaneui";
        static char* argv[] = {name, nullptr};
        // Asked before QApplication exists, so the answer describes the host's loop alone.
        const bool hostLoop = glibLoopRunning();
        new QApplication(argc, argv);
        g_createdHere = true;
        // Qt's dispatcher on GLib shares the running default context, so the host's loop
        // serves our windows.
        const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        g_loopServesModeless =
            hostLoop && dispatcher && dispatcher->inherits("QEventDispatcherGlib");
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

bool applicationCreatedHere()
{
    return g_createdHere;
}

bool modelessAllowed()
{
    if (g_modelessOverride)
        return *g_modelessOverride;
    if (!QCoreApplication::instance())
        return false;
    // An application that was already there is taken to have its host running Qt's loop.
    return g_createdHere ? g_loopServesModeless : true;
}

void setModelessAllowed(bool allowed)
{
    g_modelessOverride = allowed;
}

void resetModelessAllowed()
{
    g_modelessOverride.reset();
}

int showModal(QDialog* dialog)
{
    if (!dialog)
        return QDialog::Rejected;
    // The nested loop in exec() can delete the dialog; the guard then turns the answer into
    // Rejected.
    QPointer<QDialog> guard(dialog);
    dialog->setWindowModality(Qt::ApplicationModal);
    const int result = dialog->exec();
    return guard ? result : QDialog::Rejected;
}

bool showModeless(QWidget* window)
{
    // On false the window is untouched, so the caller may still show it another way.
    if (!window || !modelessAllowed())
        return false;
    window->setWindowModality(Qt::NonModal);
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

} // namespace ui
