// SPDX-License-Identifier: MIT
// Which libraries may be loaded into this process: only code that no one but the user running
// it, or root, could have written or swapped. A library is refused when, after its symbolic
// links are resolved, the file or any folder on its path up to the root belongs to someone else
// or may be written by others than its owner. A sticky folder (such as /tmp) may be writable by
// all, since others cannot replace what is in it; the file itself must still be the user's or
// root's. The rule is that of ssh's strict modes.
#pragma once

#include <com/com_export.h>

#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>
#include <unistd.h>

namespace com {

// The path to load the library at `path` from (its symbolic links resolved, so that a link
// changed after the check changes nothing), or nullopt with the reason in *reason: the path is
// not absolute, holds a ".." or a NUL, cannot be resolved, is no regular file, or fails the
// rule above for `user`. When the library or a folder of its path does not exist, errno is
// then ENOENT or ENOTDIR.
COM_EXPORT std::optional<std::string> trustedLibraryPath(std::string_view path, std::string* reason,
                                                         uid_t user = ::geteuid());

// Why the library at `path` must not be loaded into a process of this runtime: its own
// dependencies (DT_NEEDED) name another version of the runtime (libzelvanecom.so.N), which
// would run beside this one with its own objects, error info, apartments and class cache, and
// with calls that may reach either copy. Nullopt when they name this version or none, and when
// the file is no shared object of this machine's kind (loading it then says why). A runtime
// reached only through a further library is not seen.
COM_EXPORT std::optional<std::string> otherRuntimeLinked(const std::string& path);

// trustedLibraryPath() for the effective user, then otherRuntimeLinked() (errno ELIBBAD),
// saying on standard error why an existing library is refused ("zelvanecom: refusing to load
// PATH: REASON"), once per library and reason; errno as above.
COM_EXPORT std::optional<std::string> checkLibraryBeforeLoading(std::string_view path,
                                                                std::string* reason);

} // namespace com
