// The program logic of zelvane-edit, callable from tests.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace zelvane_edit {

// Exit statuses.
enum Status { Confirmed = 0, Cancelled = 1, DamagedFile = 2, Failed = 3, Usage = 64 };

// zelvane-edit [FILE]: edits the criterion stored in FILE, or a new one when FILE is absent or
// does not exist yet; on OK writes it back and prints its description.
int runEditor(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace zelvane_edit
