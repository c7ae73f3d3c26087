// The baseline of the startup figure: a minimal Qt program that shows a plain dialog of the
// Date and Time Selection dialog's widgets, prints "shown" once it is shown and idle, and
// closes it, as zelvane-edit's measuring aid does.
#include "plaindialog.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::unique_ptr<QDialog> dialog(bench_dialogs::buildDialogOf(bench_dialogs::dateTimeMix()));
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!dialog->windowHandle() || !dialog->windowHandle()->isExposed())
            return;
        poll.stop();
        QCoreApplication::processEvents();
        std::printf("shown\n");
        std::fflush(stdout);
        dialog->close();
    });
    poll.start(0);
    dialog->exec();
    return 0;
}
