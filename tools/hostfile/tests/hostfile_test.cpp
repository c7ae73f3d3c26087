// SPDX-License-Identifier: MIT
// The hosts' files: what is refused before anything opens, and saving that never loses the old
// content, the owner, the mode, the hard links or a change made by another program.
#include "hostfile.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include <dirent.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace hostfile;

namespace {

// Every test gets its own temporary folder. The helpers use plain system calls instead of the
// library under test, so that an error in the library cannot hide itself by reading back what it
// wrongly wrote.
class HostFile : public ::testing::Test
{
protected:
    QTemporaryDir dir;

    QByteArray path(const QByteArray& name) const
    {
        return QFile::encodeName(dir.path()) + "/" + name;
    }

    // Raw bytes as the name, so that names that are no UTF-8 stay exactly what they are.
    QByteArray write(const QByteArray& name, const QByteArray& content, mode_t mode = 0644)
    {
        const QByteArray p = path(name);
        // The umask cuts the mode given to open, so the chmod below sets it exactly: with umask
        // 022, 0666 would otherwise come out as 0644. O_TRUNC reuses an existing file and its
        // inode, which lets a second call stand for another program writing in place.
        const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_TRUNC, mode);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, content.constData(), content.size()), content.size());
        ::close(fd);
        ::chmod(p.constData(), mode);
        return p;
    }
    // A file that cannot be opened gives a marker text, so that a lost file is not taken for an
    // empty one in a comparison.
    static QByteArray read(const QByteArray& p)
    {
        const int fd = ::open(p.constData(), O_RDONLY);
        if (fd < 0)
            return "<missing>";
        QByteArray content;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
            content.append(buffer, n);
        ::close(fd);
        return content;
    }
    // Qt cannot list names that are no text; readdir can.
    QByteArrayList files() const
    {
        QByteArrayList names;
        if (DIR* d = ::opendir(QFile::encodeName(dir.path()).constData())) {
            while (const dirent* e = ::readdir(d)) {
                const QByteArray name(e->d_name);
                if (name != "." && name != ".." && e->d_type != DT_DIR)
                    names << name;
            }
            ::closedir(d);
        }
        // readdir gives no fixed order, and the tests compare whole lists. Such a comparison also
        // catches a temporary file that save() left behind.
        std::sort(names.begin(), names.end());
        return names;
    }
    // lstat describes a symbolic link itself, not its target; with stat, the check that a link
    // stays a link would see a regular file.
    static struct stat statOf(const QByteArray& p)
    {
        struct stat st
        {
        };
        EXPECT_EQ(::lstat(p.constData(), &st), 0);
        return st;
    }
    // If a test ends before save() has used up the prepared failure, it must not strike in the
    // next test.
    void TearDown() override { testhooks::failNextSync(0); }
};

// Runs f and hands back its FileFault for inspection. Another type of exception passes through to
// the test framework. Without an exception the test is marked as failed, and the Confirmed fault
// returned matches none of the statuses the tests expect.
template <class F> FileFault faultOf(F&& f)
{
    try {
        f();
    } catch (const FileFault& fault) {
        return fault;
    }
    ADD_FAILURE() << "no fault";
    return FileFault(Confirmed, {});
}

TEST_F(HostFile, WhatIsNoRegularFileOrTooLargeIsRefusedAtOnceNamingIt)
{
    // Opening a FIFO for reading normally blocks until somebody opens it for writing. Nobody does
    // here, so a reader that opened it that way would hang the test instead of failing it.
    const QByteArray fifo = path("pipe.json");
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const QByteArray large = path("large.json");
    {
        const int fd = ::open(large.constData(), O_WRONLY | O_CREAT, 0600);
        // Sets the length to 67108865 bytes, one above the limit, without writing any data.
        ASSERT_EQ(::ftruncate(fd, kMaxInputBytes + 1), 0);
        ::close(fd);
    }
    struct Case
    {
        const char* name;
        QByteArray file;
        QString message;
    };
    const Case cases[] = {
        {"a FIFO nobody writes to", fifo, ": is not a regular file"},
        {"a device without end", "/dev/zero", ": is not a regular file"},
        {"a folder", QFile::encodeName(dir.path()), ": is a folder, not a file"},
        {"a file above the limit", large, ": the file is larger than 64 MiB"},
        {"a missing file where one is needed", path("missing.json"), ": cannot be read: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileFault fault = faultOf([&] { readFile(c.file, false); });
        EXPECT_EQ(fault.status(), BadInput);
        // Only the start is compared, because the missing file's message goes on with a cause that
        // is not spelled out in the table.
        EXPECT_TRUE(fault.message().startsWith(displayName(c.file) + c.message))
            << fault.message().toStdString();
    }
    EXPECT_FALSE(readFile(path("missing.json"), true).existed);
}

TEST_F(HostFile, AStreamIsReadUpToTheLimit)
{
    // The device never ends, so nothing but the limit can stop the reading. readStream takes it
    // although readFile refuses the same device: a stream need not be a regular file.
    const int fd = ::open("/dev/zero", O_RDONLY);
    ASSERT_GE(fd, 0);
    const FileFault fault = faultOf([&] { readStream(fd, "<stdin>"); });
    ::close(fd);
    EXPECT_EQ(fault.status(), BadInput);
    EXPECT_EQ(fault.message(), "<stdin>: the file is larger than 64 MiB");
}

TEST_F(HostFile, ANameThatIsNoUtf8IsReadAndSavedExactly)
{
    // The byte 0xFF occurs nowhere in valid UTF-8, so a round trip through QString would change
    // the name and miss the file.
    const QByteArray p = write("bad\xff.json", "old");
    const Snapshot s = readFile(p, true);
    ASSERT_TRUE(s.existed);
    EXPECT_EQ(s.content, "old");
    save(s, "new");
    EXPECT_EQ(read(p), "new");
    // One name in the list shows two things: no temporary file stayed, and no second file appeared
    // under a converted name.
    EXPECT_EQ(files(), QByteArrayList{"bad\xff.json"});

    const QByteArray fresh = path("fresh\xfe.json");
    save(readFile(fresh, true), "made");
    EXPECT_EQ(read(fresh), "made");
    EXPECT_EQ(files(), (QByteArrayList{"bad\xff.json", "fresh\xfe.json"}));
    // QTemporaryDir cannot remove them.
    ::unlink(p.constData());
    ::unlink(fresh.constData());
}

TEST_F(HostFile, SavingKeepsOwnerGroupModeAndHardLinks)
{
    const QByteArray p = write("criterion.json", "old", 0640);
    const bool root = ::geteuid() == 0;
    if (root) {
        // Only root can give a file away. With a foreign owner, a replacement file that simply
        // belonged to the running user would be noticed; without root the owner checks still run,
        // but on the user's own file.
        ASSERT_EQ(::chown(p.constData(), 65534, 65534), 0);
    }
    const struct stat before = statOf(p);
    save(readFile(p, false), "new content");
    const struct stat after = statOf(p);
    EXPECT_EQ(read(p), "new content");
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);

    const QByteArray other = path("link.json");
    ASSERT_EQ(::link(p.constData(), other.constData()), 0);
    // With two names, renaming a new file over one would leave the other on the old inode. Hence
    // the text saved through the second name must be readable through the first, and both must
    // still share one inode.
    save(readFile(other, false), "through the second name");
    EXPECT_EQ(read(p), "through the second name");
    EXPECT_EQ(statOf(p).st_ino, statOf(other).st_ino);
    EXPECT_EQ(statOf(p).st_uid, before.st_uid);
    EXPECT_EQ(files(), (QByteArrayList{"criterion.json", "link.json"}));
}

TEST_F(HostFile, ASymbolicLinkIsFollowedAndStaysALink)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
    const QByteArray target = write("real/criterion.json", "old");
    const QByteArray link = path("criterion.json");
    // The link's text is relative and is resolved from the link's own folder, not from the working
    // directory of the test.
    ASSERT_EQ(::symlink("real/criterion.json", link.constData()), 0);
    save(readFile(link, false), "new");
    EXPECT_TRUE(S_ISLNK(statOf(link).st_mode));
    EXPECT_EQ(read(target), "new");
}

TEST_F(HostFile, AFileChangedByAnotherWriterIsNotOverwritten)
{
    const QByteArray p = write("criterion.json", "read by the editor");
    const Snapshot s = readFile(p, false);
    // This rewrites the file in place after the snapshot was taken, so device and inode still
    // match it and the content alone tells that something happened.
    write("criterion.json", "written by someone else");
    FileFault fault = faultOf([&] { save(s, "the edits"); });
    EXPECT_EQ(fault.status(), ChangedOnDisk);
    EXPECT_TRUE(fault.message().contains("another program changed the file"));
    EXPECT_EQ(read(p), "written by someone else");

    const QByteArray fresh = path("new.json");
    // The snapshot says that there was no file. One that appears before the save counts as a
    // change too and must not be replaced.
    const Snapshot none = readFile(fresh, true);
    write("new.json", "made by someone else");
    fault = faultOf([&] { save(none, "the edits"); });
    EXPECT_EQ(fault.status(), ChangedOnDisk);
    EXPECT_EQ(read(fresh), "made by someone else");
}

TEST_F(HostFile, AFailedSyncKeepsTheOldContentAndNamesTheCause)
{
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "written in place (two links)" : "replaced by a new file");
        const QByteArray p = write("criterion.json", "old content");
        const QByteArray other = path("other.json");
        ::unlink(other.constData());
        if (linked) {
            ASSERT_EQ(::link(p.constData(), other.constData()), 0);
        }
        const Snapshot s = readFile(p, false);
        // Armed after reading and right before save(), so that the failure hits the sync of this
        // save. Both ways of saving are tried: a single link allows a new file, two links need
        // writing in place.
        testhooks::failNextSync(ENOSPC);
        // The new text has 25 bytes and the old one 11, so a restore in place must also cut the
        // file back to its old length, or a tail of the new text would remain.
        const FileFault fault = faultOf([&] { save(s, "a much longer new content"); });
        EXPECT_EQ(fault.status(), CannotWrite);
        EXPECT_TRUE(fault.message().contains("No space left on device"))
            << fault.message().toStdString();
        EXPECT_TRUE(fault.message().endsWith("the file was left as it was"));
        EXPECT_EQ(read(p), "old content");
        EXPECT_EQ(files().size(), linked ? 2 : 1) << files().join(' ').toStdString();
    }
}

TEST_F(HostFile, AFileThatCannotBeWrittenIsFoundBeforeEditing)
{
    const QByteArray plain = write("plain", "x");
    struct Case
    {
        const char* name;
        QByteArray file;
        QString message;
    };
    const Case cases[] = {
        {"missing folder", "/nonexistent/dir/x.json",
         "/nonexistent/dir/x.json: cannot be written: its folder /nonexistent/dir: No such file"},
        {"a file for a folder", plain + "/x.json",
         displayName(plain) + "/x.json: cannot be written: " + displayName(plain) +
             " is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reading with allowMissing lets both paths through as files yet to be made, so the fault
        // has to come from checkWritable. One from readFile would carry BadInput and fail the
        // status check.
        const FileFault fault = faultOf([&] { checkWritable(readFile(c.file, true)); });
        EXPECT_EQ(fault.status(), CannotWrite);
        EXPECT_TRUE(fault.message().startsWith(c.message)) << fault.message().toStdString();
    }
    // The opposite cases: a new name in a writable folder and an existing writable file must pass,
    // as a fault here would end the test.
    checkWritable(readFile(path("new.json"), true));
    checkWritable(readFile(plain, true));
}

TEST_F(HostFile, EditsKeptBesideNeverReplaceAFile)
{
    // The file itself is never created; keepBeside gets along with its name alone.
    const QByteArray p = path("criterion.json");
    EXPECT_EQ(keepBeside(p, "first"), p + ".unsaved");
    EXPECT_EQ(keepBeside(p, "second"), p + ".unsaved-2");
    EXPECT_EQ(read(p + ".unsaved"), "first");
    EXPECT_EQ(read(p + ".unsaved-2"), "second");
    EXPECT_EQ(keepBeside("/nonexistent/dir/x.json", "lost?"), QByteArray());
}

// Another user who may write a file but not own it, or not write its folder: the file is
// rewritten in place, so it keeps its owner; a file this user may not write is found before
// editing. Run as a second user in a child process, which needs root to become one.
TEST_F(HostFile, AUserWhoMayNotOwnTheFileKeepsItsOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "becoming a second user needs root";
    constexpr uid_t kNobody = 65534;
    // QTemporaryDir opens its folder to its owner alone. With 0755 the second user can reach the
    // files inside but cannot create any there, which rules out a replacement file for
    // locked.json.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("theirs"));
    const QByteArray theirs = path("theirs");
    ASSERT_EQ(::chown(theirs.constData(), kNobody, kNobody), 0);
    const QByteArray shared = write("theirs/shared.json", "old", 0666); // root's, in their folder
    const QByteArray locked = write("locked.json", "old", 0666);        // root's, in root's folder
    const QByteArray readOnly =
        write("theirs/read-only.json", "old", 0644); // root's, not theirs to write
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: once the user id is given up, the process may no longer change its
        // group. The child leaves through _exit, so it does not run the parent's cleanup and
        // delete the folder under it.
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(10);
        // The exit status tells what went wrong: 1 for a save that threw, 2 for a read-only file
        // that passed the check, 4 for a fault of the wrong kind. A status of 5 means 1 and 4
        // together; 10 means that the change of user failed.
        int failures = 0;
        try {
            save(readFile(shared, false), "new shared");
            save(readFile(locked, false), "new locked");
        } catch (...) {
            failures |= 1;
        }
        try {
            checkWritable(readFile(readOnly, false));
            failures |= 2;
        } catch (const FileFault& f) {
            if (f.status() != CannotWrite || !f.message().contains("Permission denied"))
                failures |= 4;
        }
        ::_exit(failures);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read(shared), "new shared");
    EXPECT_EQ(read(locked), "new locked");
    EXPECT_EQ(statOf(shared).st_uid, 0u);
    EXPECT_EQ(statOf(locked).st_uid, 0u);
    // The mask drops the file type bits of st_mode and leaves the permissions.
    EXPECT_EQ(statOf(shared).st_mode & 07777, 0666u);
}

} // namespace
