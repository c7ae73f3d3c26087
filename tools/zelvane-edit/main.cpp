// SPDX-License-Identifier: MIT
// zelvane-edit: a small host of the criterion editor.
#include "editorhost.h"
#include "translation.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {

// A measuring aid for the startup benchmark, on only when ZELVANE_EDIT_EXIT_WHEN_SHOWN is set:
// once the first window is shown and its pending events are handled, print "shown" and close
// it with its close box, so that the benchmark sees when the editor was ready for the user.
void exitWhenShown()
{
    if (!qEnvironmentVariableIsSet("ZELVANE_EDIT_EXIT_WHEN_SHOWN"))
        return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            auto* poll = new QTimer(QCoreApplication::instance());
            QObject::connect(poll, &QTimer::timeout, [poll] {
                for (QWindow* window : QGuiApplication::topLevelWindows()) {
                    if (!window->isExposed())
                        continue;
                    poll->stop();
                    QCoreApplication::processEvents();
                    std::printf("shown\n");
                    std::fflush(stdout);
                    window->close();
                    return;
                }
            });
            poll->start(0);
        },
        Qt::QueuedConnection);
}

} // namespace

int main(int argc, char** argv)
{
    // The criterion editor creates the application object when it opens its first window.
    qAddPreRoutine(exitWhenShown);
    try {
        // File names are bytes: no conversion may change the file a name refers to.
        QByteArrayList args;
        for (int i = 1; i < argc; ++i)
            args << QByteArray(argv[i]);
        QTextStream out(stdout);
        QTextStream err(stderr);
        return zelvane_edit::runEditor(args, out, err);
    } catch (...) {
        try {
            std::fprintf(
                stderr, "%s\n",
                zelvane_edit::translate("zelvane-edit", "zelvane-edit: an unexpected failure")
                    .toLocal8Bit()
                    .constData());
        } catch (...) {
            std::fputs("zelvane-edit: an unexpected failure\n", stderr);
        }
        return hostfile::Failed;
    }
}
