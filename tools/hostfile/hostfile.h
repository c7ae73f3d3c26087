// SPDX-License-Identifier: MIT
// Files of the hosts: read with a bound, saved so that a user's work is never lost, and the
// exit statuses both hosts share.
//
// File names are bytes, exactly as the command line gave them. A symbolic link is followed: the
// file it points to is read and saved (replaced within its own folder), the link stays a link.
#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

#include <sys/types.h>

namespace hostfile {

// Exit statuses of zelvane-edit and faultlens-show: one meaning each.
enum Status
{
    Confirmed = 0,     // OK in the editor, Ignore in the viewer; a query answered
    Cancelled = 1,     // Cancel or the close box; Fix or Close in the viewer
    BadInput = 2,      // a wrong command line, or a file that cannot be read or is damaged
    CannotWrite = 3,   // the file cannot be written; edits are kept elsewhere
    ChangedOnDisk = 4, // another writer changed the file; edits are kept elsewhere
    Failed = 5,        // no display, or a component or the runtime failed
};

// The exit status table of each host, for its --help text, in the user's language: the viewer
// writes no file, so it never gives 3 or 4.
enum class Host
{
    Editor,
    Viewer
};
QString statusHelp(Host host);

// The text of one of this library's messages in the user's language, from a catalog compiled
// into the library; errno is left as it was.
QString translate(const char* context, const char* source);

// Input files larger than this are refused.
inline constexpr qint64 kMaxInputBytes = 64LL * 1024 * 1024;

// A file that cannot be used, with what to tell the user (it names the file) and the exit
// status that goes with it.
class FileFault : public std::runtime_error
{
public:
    FileFault(Status status, const QString& message)
        : std::runtime_error(message.toStdString()), m_status(status), m_message(message)
    {
    }
    Status status() const noexcept { return m_status; }
    const QString& message() const noexcept { return m_message; }

private:
    Status m_status;
    QString m_message;
};

// The file name as the user sees it; bytes that are no text in the locale show as U+FFFD.
QString displayName(const QByteArray& path);

// Text for a terminal, with nothing in it that could move the cursor, start a line or turn the
// direction of what follows: control characters (line breaks included), DEL, C1 controls, the
// line and paragraph separators and the bidirectional controls show as escapes ("\n", "\x1B",
// "\u202E"). For names and messages that quote a file's text in the hosts' text output.
QString visible(const QString& text);

// A file name for a BSTR: its UTF-8 as text, each byte that is not UTF-8 as U+DC80..U+DCFF (the
// byte plus 0xDC00), so that the engine opens the very bytes given.
QString nameForEngine(const QByteArray& path);

// What a host read, and what it needs to save over it later.
struct Snapshot
{
    QByteArray path;   // as given
    QByteArray target; // the file written: path with symbolic links resolved
    bool existed = false;
    QByteArray content;
    dev_t device = 0;
    ino_t inode = 0;
};

// Reads a regular file of at most kMaxInputBytes. A missing file gives a snapshot with
// existed false when allowMissing, else a fault. Throws FileFault (BadInput).
Snapshot readFile(const QByteArray& path, bool allowMissing);
// Reads a stream such as standard input, up to kMaxInputBytes.
QByteArray readStream(int fd, const QString& name);

// Throws FileFault (CannotWrite) unless the file of the snapshot can be saved: an existing file
// writable by this user, or a new one in an existing, writable folder.
void checkWritable(const Snapshot& snapshot);

// Saves content as the file of the snapshot, durably: the old content stays whole until the new
// one is on disk, and owner, group, mode and hard links stay as they are. Throws FileFault
// (ChangedOnDisk when the file is no longer what was read, CannotWrite with the cause).
void save(const Snapshot& snapshot, const QByteArray& content);

// Keeps content beside path when the file itself cannot take it: in "PATH.unsaved", else
// "PATH.unsaved-2", "-3" ..., never replacing a file. Answers the file written, or an empty
// name when none could be.
QByteArray keepBeside(const QByteArray& path, const QByteArray& content, mode_t mode = 0600);

namespace testhooks {
// Makes the next durable write (fdatasync) of save() fail with this errno; 0 for none.
void failNextSync(int error);
} // namespace testhooks

} // namespace hostfile
