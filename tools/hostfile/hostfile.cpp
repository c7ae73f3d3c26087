// SPDX-License-Identifier: MIT
#include "hostfile.h"

#include <i18n/i18n.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hostfile {

QString translate(const char* context, const char* source)
{
    // Messages are made while errno still holds their cause; reading the catalog must not
    // change it.
    const int error = errno;
    static const i18n::Catalog catalog("hostfile/i18n", "hostfile");
    QString text = catalog.translate(context, source);
    // Callers pass translate(...) and errno to the same call, and C++ does not fix which argument
    // is evaluated first. With errno put back, either order gives the right cause.
    errno = error;
    return text;
}

QString statusHelp(Host host)
{
    if (host == Host::Viewer)
        return translate("hostfile",
                         "Exit status:\n"
                         "  0  Ignore closed the window\n"
                         "  1  Fix, Close or the close box closed the window\n"
                         "  2  a wrong command line, or a file that cannot be read, is damaged or "
                         "empty, is no\n"
                         "     regular file or is larger than 64 MiB; no window is opened\n"
                         "  5  no display, or the viewer or the runtime failed\n");
    return translate(
        "hostfile",
        "Exit status:\n"
        "  0  confirmed: OK (the file is written), or a query answered\n"
        "  1  cancelled: Cancel or the close box (nothing is written)\n"
        "  2  a wrong command line, or a file that cannot be read, is damaged or empty, is no\n"
        "     regular file or is larger than 64 MiB; nothing is opened\n"
        "  3  the file cannot be written: said before any window opens; when writing fails\n"
        "     after OK, the edits are kept in FILE.unsaved (or printed) and the message says "
        "where\n"
        "  4  another program changed the file while the editor was open: it is left as that\n"
        "     program wrote it and the edits are kept as for 3\n"
        "  5  no display, or a component or the runtime failed\n");
}

namespace {

// The error that the next syncData is to report, or 0 for a real sync; set through
// testhooks::failNextSync.
int g_failSync = 0;

QString cause(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A descriptor closed at the end of its scope.
class Fd
{
public:
    // A negative number means that nothing is held.
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { reset(); }
    // Two owners would close the same number twice, and the second close could hit a descriptor
    // opened in between.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // Closes now and answers the error of close(), 0 when none.
    int close()
    {
        int error = 0;
        if (m_fd >= 0 && ::close(m_fd) != 0)
            error = errno;
        // Forgotten even when close() failed: Linux has released the number by then, and closing
        // it again could hit another file.
        m_fd = -1;
        return error;
    }

private:
    int m_fd;
};

// A pending test error is cleared as it is reported, so just one sync fails.
int syncData(int fd)
{
    if (g_failSync) {
        errno = g_failSync;
        g_failSync = 0;
        return -1;
    }
    return ::fdatasync(fd);
}

// Writes all of data at offset; answers 0 or the errno.
int writeAll(int fd, const QByteArray& data, off_t offset)
{
    qsizetype done = 0;
    // pwrite may take only part of the data. If 6 of 10 bytes are written, the next round writes
    // the other 4 at offset + 6.
    while (done < data.size()) {
        const ssize_t n = ::pwrite(fd, data.constData() + done,
                                   static_cast<size_t>(data.size() - done), offset + done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // Without progress the loop would never end, so this is reported as a full disk.
        if (n == 0)
            return ENOSPC;
        done += n;
    }
    return 0;
}

// Reads to the end, or fails once more than limit bytes came.
QByteArray readBounded(int fd, const QString& name, qint64 sizeHint)
{
    QByteArray content;
    // The hint only saves regrowing the buffer. It is clamped to the limit, and the loop below
    // does not rely on it, since a file can grow while it is read.
    content.reserve(static_cast<qsizetype>(qBound<qint64>(0, sizeHint, kMaxInputBytes)));
    char buffer[65536];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw FileFault(
                BadInput, translate("hostfile", "%1: cannot be read: %2").arg(name, cause(errno)));
        }
        if (n == 0)
            return content;
        // Tested before appending, so content never passes the limit; exactly kMaxInputBytes is
        // still accepted. For a stream, which has no size to ask for beforehand, this is the only
        // check.
        if (content.size() + n > kMaxInputBytes)
            throw FileFault(BadInput,
                            translate("hostfile", "%1: the file is larger than 64 MiB").arg(name));
        content.append(buffer, n);
    }
}

// "a.json" gives ".", "/a.json" gives "/" and "/x/a.json" gives "/x".
QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    if (slash == 0)
        return "/";
    return path.left(slash);
}

QByteArray baseName(const QByteArray& path)
{
    // Without a slash, lastIndexOf answers -1 and mid(0) is the whole path.
    return path.mid(path.lastIndexOf('/') + 1);
}

// The file as it is on disk now, compared with what was read.
bool unchanged(const Snapshot& s)
{
    // O_NONBLOCK keeps the open from waiting if a FIFO has taken the file's place.
    Fd fd(::open(s.target.constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    // A file that was missing is unchanged only if it is still missing. One that existed but
    // cannot be opened now counts as changed.
    if (fd.get() < 0)
        return !s.existed && errno == ENOENT;
    if (!s.existed)
        return false;
    struct stat st
    {
    };
    // Device and inode reveal a file that was replaced by another, even one with the same bytes. A
    // different size settles the matter without reading.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != s.device ||
        st.st_ino != s.inode || st.st_size != s.content.size())
        return false;
    try {
        // The same inode and size can still hold other bytes, so all of them are compared. A read
        // that fails counts as a change, and save then writes nothing.
        return readBounded(fd.get(), QString(), st.st_size) == s.content;
    } catch (const FileFault&) {
        return false;
    }
}

// message has %1 for the file, %2 for the cause.
[[noreturn]] void cannotWrite(const Snapshot& s, const QString& message, int error)
{
    throw FileFault(CannotWrite, message.arg(displayName(s.path), cause(error)));
}

// Rewrites the file's own blocks, so that every hard link keeps seeing it; on a failure the old
// content is written back.
void saveInPlace(const Snapshot& s, const QByteArray& content)
{
    // Opened without O_TRUNC: the old bytes must stay until the space for the new ones is
    // reserved.
    Fd fd(::open(s.target.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        cannotWrite(s,
                    translate("hostfile",
                              "%1: cannot be opened for writing: %2; the file was left as it was"),
                    errno);
    // Reserve the space first: running out of it now changes nothing.
    if (content.size() > s.content.size()) {
        // posix_fallocate returns its error instead of setting errno. EOPNOTSUPP and EINVAL are
        // let through, as a file system may be unable to reserve space and yet take the write.
        const int error = ::posix_fallocate(fd.get(), 0, content.size());
        if (error != 0 && error != EOPNOTSUPP && error != EINVAL)
            cannotWrite(
                s, translate("hostfile", "%1: cannot be written: %2; the file was left as it was"),
                error);
    }
    int error = writeAll(fd.get(), content, 0);
    // Cuts off what is left of a longer old file: 3 bytes written over 10 would otherwise be
    // followed by 7 old ones.
    if (!error && ::ftruncate(fd.get(), content.size()) != 0)
        error = errno;
    if (!error && syncData(fd.get()) != 0)
        error = errno;
    if (!error)
        return;
    // The old bytes come from the snapshot, which save has just found equal to the file. error
    // still holds the first failure, and that is the cause reported whether or not the write-back
    // works.
    const bool restored = writeAll(fd.get(), s.content, 0) == 0 &&
                          ::ftruncate(fd.get(), s.content.size()) == 0 &&
                          ::fdatasync(fd.get()) == 0;
    throw FileFault(
        CannotWrite,
        (restored ? translate("hostfile", "%1: cannot be written: %2; the file was left as it was")
                  : translate("hostfile", "%1: cannot be written: %2; its old content could not be "
                                          "written back either"))
            .arg(displayName(s.path), cause(error)));
}

// Writes a new file beside the target and renames it over the target; answers false when no
// new file can be made there or it cannot take the target's owner, so that the target must be
// rewritten in place.
bool saveByRename(const Snapshot& s, const QByteArray& content, const struct stat* old)
{
    const QByteArray folder = folderOf(s.target);
    // The new file is made in the target's own folder because rename cannot cross file systems.
    // For "/x/a.json" the pattern is "/x/.a.json.XXXXXX"; mkostemp writes the name it chose into
    // temp itself.
    QByteArray temp = folder + "/." + baseName(s.target) + ".XXXXXX";
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    // For a new file there is nothing to rewrite in place, so with old null every failure here is
    // final.
    if (fd.get() < 0) {
        // A file that may be written in a folder that may not: rewrite it in place.
        if (old && (errno == EACCES || errno == EPERM))
            return false;
        cannotWrite(
            s,
            translate("hostfile",
                      "%1: no file can be made in its folder: %2; the file was left as it was"),
            errno);
    }
    // unlink may change errno, so an error that is to be reported is copied into error before this
    // is called.
    auto discard = [&] { ::unlink(temp.constData()); };
    int error = writeAll(fd.get(), content, 0);
    // Synced before the rename; otherwise a crash could leave the target's name on a file whose
    // bytes never reached the disk.
    if (!error && syncData(fd.get()) != 0)
        error = errno;
    if (error) {
        discard();
        cannotWrite(s,
                    translate("hostfile", "%1: cannot be written: %2; the file was left as it was"),
                    error);
    }
    if (old) {
        // Skipped when the old file already belongs to the effective user and group. If the owner
        // cannot be carried over, the false answer makes save rewrite the old file, which keeps
        // its owner.
        if ((old->st_uid != ::geteuid() || old->st_gid != ::getegid()) &&
            ::fchown(fd.get(), old->st_uid, old->st_gid) != 0) {
            discard();
            return false;
        }
        // After fchown, which clears the set-id bits.
        error = ::fchmod(fd.get(), old->st_mode & 07777) == 0 ? 0 : errno;
    } else {
        // The mask can be read only by setting it, so it is put back at once. mkostemp makes files
        // with mode 0600, while a new file is to have the usual mode: with mask 022, 0666 becomes
        // 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        error = ::fchmod(fd.get(), 0666 & ~mask) == 0 ? 0 : errno;
    }
    // close() can still report a failed write, which must be known before the target is replaced.
    if (!error)
        error = fd.close();
    if (error) {
        discard();
        cannotWrite(s,
                    translate("hostfile", "%1: cannot be written: %2; the file was left as it was"),
                    error);
    }
    if (old) {
        // rename swaps the name in one step, so other programs see either the whole old file or
        // the whole new one.
        if (::rename(temp.constData(), s.target.constData()) != 0) {
            error = errno;
            discard();
            cannotWrite(
                s, translate("hostfile", "%1: cannot be replaced: %2; the file was left as it was"),
                error);
        }
    } else {
        // A new file: whoever made one in the meantime keeps theirs.
        if (::link(temp.constData(), s.target.constData()) != 0) {
            // Where rename would replace an existing file, link fails with EEXIST.
            error = errno;
            discard();
            if (error == EEXIST)
                throw FileFault(
                    ChangedOnDisk,
                    translate("hostfile",
                              "%1: another program created the file while it was edited; "
                              "it was left as that program wrote it")
                        .arg(displayName(s.path)));
            cannotWrite(
                s, translate("hostfile", "%1: cannot be made: %2; the file was left as it was"),
                error);
        }
        // The file now has two names; removing the temporary one leaves the target.
        discard();
    }
    // The rename is durable once the folder is.
    Fd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A failure here is not reported, because the new content is already in place under its name.
    if (dir.get() >= 0)
        ::fsync(dir.get());
    return true;
}

} // namespace

QString displayName(const QByteArray& path)
{
    return QString::fromLocal8Bit(path);
}

QString visible(const QString& text)
{
    auto hidden = [](char32_t c) {
        return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
               (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
    };
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!hidden(u)) {
            out.append(c);
            continue;
        }
        switch (u) {
        case u'\n':
            out.append(QLatin1String("\\n"));
            break;
        case u'\r':
            out.append(QLatin1String("\\r"));
            break;
        case u'\t':
            out.append(QLatin1String("\\t"));
            break;
        default:
            out.append(u < 0x100 ? QLatin1String("\\x") : QLatin1String("\\u"));
            out.append(QString::number(u, 16).toUpper().rightJustified(u < 0x100 ? 2 : 4,
                                                                       QLatin1Char('0')));
        }
    }
    return out;
}

QString nameForEngine(const QByteArray& path)
{
    QString out;
    const auto* p = reinterpret_cast<const unsigned char*>(path.constData());
    const qsizetype n = path.size();
    qsizetype i = 0;
    while (i < n) {
        // The length of a well-formed UTF-8 sequence at i, 0 when there is none.
        const unsigned char c = p[i];
        qsizetype len = 0;
        char32_t cp = 0, min = 0;
        if (c < 0x80)
            len = 1, cp = c;
        else if (c >= 0xC2 && c <= 0xDF)
            len = 2, cp = c & 0x1F, min = 0x80;
        else if (c >= 0xE0 && c <= 0xEF)
            len = 3, cp = c & 0x0F, min = 0x800;
        else if (c >= 0xF0 && c <= 0xF4)
            len = 4, cp = c & 0x07, min = 0x10000;
        for (qsizetype k = 1; len && k < len; ++k) {
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80)
                len = 0;
            else
                cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if (len && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
            len = 0;
        if (!len) {
            out.append(QChar(char16_t(0xDC00 + c)));
            ++i;
            continue;
        }
        out.append(QString::fromUcs4(&cp, 1));
        i += len;
    }
    return out;
}

// With allowMissing, a path where nothing exists gives a snapshot that has only path and target
// filled in. A file that exists but cannot be read is a fault either way.
Snapshot readFile(const QByteArray& path, bool allowMissing)
{
    const QString name = displayName(path);
    Snapshot s;
    s.path = path;
    s.target = path;
    // An embedded NUL would end the name early in the system calls, and a different file would be
    // opened.
    if (path.isEmpty() || path.contains('\0'))
        throw FileFault(BadInput, translate("hostfile", "\"%1\": not a file name").arg(name));
    // Not blocking: a FIFO must be refused, not waited on.
    Fd fd(::open(path.constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        const int error = errno;
        struct stat link
        {
        };
        const bool missing = error == ENOENT || error == ENOTDIR;
        // lstat does not follow links, so its success here means that the name exists but leads to
        // nothing.
        if (missing && allowMissing && ::lstat(path.constData(), &link) != 0)
            return s;
        if (missing && allowMissing)
            throw FileFault(
                CannotWrite,
                translate("hostfile", "%1: is a symbolic link to a missing file").arg(name));
        throw FileFault(BadInput,
                        translate("hostfile", "%1: cannot be read: %2").arg(name, cause(error)));
    }
    struct stat st
    {
    };
    // Asks about the open descriptor, so the answer holds for the file that is read even if the
    // name is given to another one meanwhile.
    if (::fstat(fd.get(), &st) != 0)
        throw FileFault(BadInput,
                        translate("hostfile", "%1: cannot be read: %2").arg(name, cause(errno)));
    if (!S_ISREG(st.st_mode))
        throw FileFault(BadInput,
                        (S_ISDIR(st.st_mode) ? translate("hostfile", "%1: is a folder, not a file")
                                             : translate("hostfile", "%1: is not a regular file"))
                            .arg(name));
    if (st.st_size > kMaxInputBytes)
        throw FileFault(BadInput,
                        translate("hostfile", "%1: the file is larger than 64 MiB").arg(name));
    s.existed = true;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.content = readBounded(fd.get(), name, st.st_size);
    // With links resolved, save replaces the file that a symbolic link leads to and not the link.
    // If realpath fails, target stays the path as given.
    if (char* real = ::realpath(path.constData(), nullptr)) {
        s.target = real;
        std::free(real);
    }
    return s;
}

QByteArray readStream(int fd, const QString& name)
{
    return readBounded(fd, name, 0);
}

// Finds the likely obstacles without changing anything. Things may be different by the time of
// saving, so save reports its own failures.
void checkWritable(const Snapshot& s)
{
    const QString name = displayName(s.path);
    if (s.existed) {
        if (::access(s.target.constData(), W_OK) != 0)
            throw FileFault(
                CannotWrite,
                translate("hostfile", "%1: cannot be written: %2").arg(name, cause(errno)));
        return;
    }
    const QByteArray folder = folderOf(s.target);
    struct stat st
    {
    };
    if (::stat(folder.constData(), &st) != 0)
        throw FileFault(CannotWrite,
                        translate("hostfile", "%1: cannot be written: its folder %2: %3")
                            .arg(name, displayName(folder), cause(errno)));
    if (!S_ISDIR(st.st_mode))
        throw FileFault(CannotWrite,
                        translate("hostfile", "%1: cannot be written: %2 is not a folder")
                            .arg(name, displayName(folder)));
    // Making a file in a folder takes both write and search permission on it.
    if (::access(folder.constData(), W_OK | X_OK) != 0)
        throw FileFault(CannotWrite,
                        translate("hostfile", "%1: cannot be written: its folder %2: %3")
                            .arg(name, displayName(folder), cause(errno)));
}

void save(const Snapshot& s, const QByteArray& content)
{
    if (!unchanged(s))
        throw FileFault(
            ChangedOnDisk,
            (s.existed ? translate("hostfile", "%1: another program changed the file while it was "
                                               "edited; it was left as that program wrote it")
                       : translate("hostfile", "%1: another program created the file while it was "
                                               "edited; it was left as that program wrote it"))
                .arg(displayName(s.path)));
    if (!s.existed) {
        // With old null this either succeeds or throws; false is answered only for an existing
        // file.
        saveByRename(s, content, nullptr);
        return;
    }
    struct stat st
    {
    };
    if (::stat(s.target.constData(), &st) != 0)
        cannotWrite(
            s, translate("hostfile", "%1: cannot be examined: %2; the file was left as it was"),
            errno);
    // A rename gives the name a new inode, and the file's other hard links would keep the old
    // content. So a file with several links is rewritten in place, as is one for which
    // saveByRename answers false.
    if (st.st_nlink > 1 || !saveByRename(s, content, &st))
        saveInPlace(s, content);
}

// Tries path.unsaved, then path.unsaved-2 and so on up to path.unsaved-99, and answers the name it
// used. O_EXCL makes a name that exists count as taken, so earlier kept edits are not overwritten.
QByteArray keepBeside(const QByteArray& path, const QByteArray& content, mode_t mode)
{
    for (int n = 1; n < 100; ++n) {
        const QByteArray name =
            path + ".unsaved" + (n == 1 ? QByteArray() : "-" + QByteArray::number(n));
        Fd fd(::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (fd.get() < 0) {
            if (errno == EEXIST)
                continue;
            return {};
        }
        if (writeAll(fd.get(), content, 0) != 0 || ::fdatasync(fd.get()) != 0 || fd.close() != 0) {
            ::unlink(name.constData());
            // The incomplete file was removed, so a name that is returned stands for the whole
            // content.
            return {};
        }
        return name;
    }
    return {};
}

namespace testhooks {
void failNextSync(int error)
{
    g_failSync = error;
}
} // namespace testhooks

} // namespace hostfile
