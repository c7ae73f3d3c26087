// SPDX-License-Identifier: MIT
// Reading and writing registry entries (the format is described in <com/registry.h>).
#pragma once

#include <com/registry.h>

#include <optional>
#include <string>
#include <string_view>

namespace com::detail {

// Reports an ignored entry (or directory) on standard error, once per file and reason.
void reportIgnored(const std::string& file, const std::string& reason, const char* what = "entry");

// Checks that only its owner (the current user or root) may change a directory; the reason
// otherwise.
std::optional<std::string> untrustedDirectory(const std::string& directory);

// Reads one entry file; nullopt with the reason when it is damaged or not trusted, nullopt with
// an empty reason when it does not exist.
std::optional<registry::Entry> readEntry(const std::string& directory, const std::string& name,
                                         std::string* reason);

// The entry of a class from the first directory of the search path that holds one (untrusted
// and damaged entries are reported and skipped).
std::optional<registry::Entry> findClass(REFCLSID clsid);
std::optional<registry::Entry> findProgId(std::string_view progIdUtf8);

// Writes an entry atomically; the reason on failure.
bool writeEntry(const std::string& directory, const registry::Entry& entry, std::string* reason);
bool removeEntry(const std::string& directory, REFCLSID clsid, std::string* reason);

// The registry's generation file in each directory: eight bytes, a counter that writeEntry and
// removeEntry raise after each change, so that hosts that map it can tell a change made through
// them without a system call.
inline constexpr const char* kGenerationFile = "generation";
// Raises the counter of `directory` (creating the file); false when it cannot, which leaves
// hosts to see the change through their inotify watch.
bool bumpGeneration(const std::string& directory);

std::string guidText(REFGUID guid);
bool parseGuid(std::string_view text, GUID* guid);

} // namespace com::detail
