// SPDX-License-Identifier: MIT
// faultlens-show: shows a list of errors read from a JSON file in the error viewer, created
// through the registry. The file format is described in errorfile.h, the options and exit
// statuses in --help.
#include "showhost.h"
#include "translation.h"

#include <hostfile.h>

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    try {
        QCoreApplication::setApplicationName(QStringLiteral("faultlens-show"));
        // File names are bytes: no conversion may change the file a name refers to.
        QByteArrayList args;
        for (int i = 1; i < argc; ++i)
            args << QByteArray(argv[i]);
        QTextStream out(stdout);
        QTextStream err(stderr);
        return faultlens_show::runShow(args, out, err);
    } catch (...) {
        try {
            std::fprintf(
                stderr, "%s\n",
                faultlens_show::translate("faultlens-show", "faultlens-show: an unexpected failure")
                    .toLocal8Bit()
                    .constData());
        } catch (...) {
            std::fputs("faultlens-show: an unexpected failure\n", stderr);
        }
        return hostfile::Failed;
    }
}
