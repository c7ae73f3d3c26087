// SPDX-License-Identifier: MIT
// The program logic of faultlens-show, callable from tests.
#pragma once

#include <QByteArrayList>
#include <QTextStream>

namespace faultlens_show {

// faultlens-show [options] [--] FILE|-: shows the errors of FILE and answers the exit status
// (hostfile::Status). The arguments are the command line's bytes, without the program name.
// Creates a QApplication when there is none. Never throws.
int runShow(const QByteArrayList& args, QTextStream& out, QTextStream& err);

} // namespace faultlens_show
