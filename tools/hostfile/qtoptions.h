// SPDX-License-Identifier: MIT
// Qt's own command-line options in the hosts: taken off the command line before the host reads
// its own, and handed to the QApplication the host makes, as every Qt program does.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <vector>

namespace hostfile {

// Removes Qt's standard options (-platform NAME, -style NAME, -reverse, ...; also written with
// two dashes or as -option=value) from `args` up to a "--", and answers them in their order.
// An option that needs a value but ends the line stays in `args`, for the host to refuse.
QByteArrayList takeQtOptions(QByteArrayList& args);

// Whether the options choose a platform plugin, so that a window can be tried without DISPLAY.
bool choosesPlatform(const QByteArrayList& qtOptions);

// The argc and argv of a QApplication: the program's name and Qt's options, kept for the life
// of the process as QApplication requires.
class QtArguments
{
public:
    QtArguments(const char* program, const QByteArrayList& qtOptions);
    int& argc() { return m_argc; }
    char** argv() { return m_argv.data(); }

private:
    QByteArrayList m_storage;
    std::vector<char*> m_argv;
    int m_argc = 0;
};

// The --help section listing Qt's options, in the user's language.
QString qtOptionsHelp();

} // namespace hostfile
