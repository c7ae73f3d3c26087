// SPDX-License-Identifier: MIT
// Grabs the error list (one row of each severity) and a details window offscreen into PNG
// files, to look at them: faultlens_screenshots DIRECTORY
#include "errorinfo_p.h"
#include "errorlist_p.h"
#include "fakes.h"

#include <ui/grid.h>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QPushButton>

#include <cstdio>

// Renders a list of six fake errors and a details window for a seventh, and saves each as a PNG in
// the directory given as first argument, or in the current one. Each window is filled, shown and
// given a round of event processing before it is grabbed. One line reports both results, and the
// exit status is 0 only when both files were saved.
int main(int argc, char** argv)
{
    // Must come before QApplication is built, because the platform plugin is chosen there. A value
    // already in the environment is kept, so the windows can also be put on a real display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString directory = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // Creates missing parent directories as well; save would not create them and would return
    // false.
    QDir().mkpath(directory);

    auto errors = fakes::errorsOf({
        {.severity = 8,
         .message = QStringLiteral("You must specify a positive number for the day interval."),
         .helpFile = QStringLiteral("zelvaneui.chm"),
         .helpContext = 501,
         .errorCode = -1073699832},
        {.severity = 2,
         .message = QStringLiteral("Day 30 is selected together with February, which never has "
                                   "a 30th day; the criterion will skip February every year.")},
        {.severity = 16,
         .message = QStringLiteral("An unexpected error has occurred while the criterion was "
                                   "written.\r\nThe engine answered: Invalid procedure call.")},
        {.severity = 1, .message = QStringLiteral("The holidays are treated like working days.")},
        {.severity = 0, .message = QStringLiteral("The criterion was checked.")},
        {.severity = 4, .message = QStringLiteral("The time list holds the same time twice.")},
    });
    faultlens::ErrorList list;
    list.setErrors(errors.get());
    list.setCaption(QStringLiteral("Messages"));
    list.okButton()->setText(QStringLiteral("&Ignore"));
    list.cancelButton()->setText(QStringLiteral("&Fix"));
    list.show();
    list.grid()->setRow(0);
    // Lets the pending show, layout and paint events run, as no event loop is started here.
    QApplication::processEvents();
    const bool listSaved = list.grab().save(directory + QStringLiteral("/error-list.png"));

    faultlens::ErrorInfo details;
    auto error = fakes::FakeError::create(fakes::ErrorFields{
        .severity = 8,
        .message = QStringLiteral("You must specify a positive number for the day interval."),
        .errorCode = -1073699832,
        .additionalCode = 0,
        .additionalInformation = QStringLiteral("The day interval is 0."),
        .appliesTo = QStringLiteral("Date and Time Selection"),
        .appliesToDetail = QStringLiteral("every N days")});
    details.setError(error.get());
    details.load();
    details.show();
    QApplication::processEvents();
    const bool detailsSaved = details.grab().save(directory + QStringLiteral("/error-details.png"));
    list.unload();
    // A name in parentheses marks the picture that could not be saved; the other one is still
    // attempted and reported.
    std::printf("%s %s\n", listSaved ? "error-list.png" : "(error-list failed)",
                detailsSaved ? "error-details.png" : "(error-details failed)");
    return listSaved && detailsSaved ? 0 : 1;
}
