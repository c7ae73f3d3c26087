// SPDX-License-Identifier: MIT
// The baseline of the startup figures: a minimal Qt program that shows a plain dialog of the
// Date and Time Selection dialog's widgets (with --preview, and a preview of stock widgets),
// prints "shown" once it is shown and idle, and closes it, as zelvane-edit's measuring aid does.
#include "plaindialog.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::unique_ptr<QDialog> dialog(bench_dialogs::buildDialogOf(bench_dialogs::dateTimeMix()));
    if (argc == 2 && std::strcmp(argv[1], "--preview") == 0)
        bench_dialogs::addStockPreview(dialog.get(), bench_dialogs::samplePreviewContent());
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
