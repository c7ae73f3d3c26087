// SPDX-License-Identifier: MIT
// The program logic of zelvane-edit, callable from tests.
#pragma once

#include <com/ptr.h>
#include <hostfile.h>
#include <zelvane/zelvane.h>

#include <QByteArrayList>
#include <QTextStream>

namespace zelvane_edit {

using hostfile::Status;

// zelvane-edit [options] [--] [FILE]: edits the criterion stored in FILE, or a new one when FILE
// is absent or does not exist yet; on OK writes it back and prints its description. The
// arguments are the command line's bytes, without the program name. Never throws.
int runEditor(const QByteArrayList& args, QTextStream& out, QTextStream& err);

// Reads FILE; throws hostfile::FileFault, FileError (place prefixed with the file name) or
// com::Error.
com::Ptr<ICriterion> readCriterionFile(const QByteArray& path);

} // namespace zelvane_edit
