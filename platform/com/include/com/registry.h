// SPDX-License-Identifier: MIT
// The registry: a directory of small text files, one per registered class, named after its
// class identifier ("6B2C1F40-0D1E-4C8A-9F3B-1A2B3C4D5E6F.entry"), with key=value lines:
//
//     clsid={6B2C1F40-0D1E-4C8A-9F3B-1A2B3C4D5E6F}
//     progid=Faultlens.Viewer
//     library=/usr/local/lib/zelvaneui/libfaultlens.so
//     threading=Apartment
//     typelib={...}        (optional, with version)
//     version=5.1
//
// Entries are written atomically (a temporary file in the same directory, then rename), so a
// reader sees an entry whole or not at all. An entry is ignored, with a message on standard
// error, when it is damaged (a line without '=', a required key missing, a class identifier that
// does not match the file name, a relative library path) or when anyone but its owner may change
// it: the file or the directory is writable by group or others, or owned by someone other than
// the current user or root, or the file is not a regular file.
//
// Lookup order: the directories in COM_REGISTRY_PATH (':'-separated) when it is set and not
// empty; otherwise the user's directory ($XDG_DATA_HOME, else ~/.local/share, then
// /zelvaneui/registry), then the system directories <install prefix>/share/zelvaneui/registry,
// <install libdir>/zelvaneui/registry (where packages ship the entries of their servers, one
// folder per architecture), /usr/local/share/zelvaneui/registry and
// /usr/share/zelvaneui/registry. The first directory holding an entry for a class wins.
// Registration writes to the first directory of that list (creating it when missing).
//
// The runtime remembers which library serves a class only while an inotify watch on the
// directories of the search path sees no change, so that a registration or unregistration made
// by any process is seen by the next lookup. Each directory the writer changes holds a file
// `generation`, a counter raised after each change; while every directory has a trusted one,
// the runtime compares the mapped counters and reads the watch at most once per coarse clock
// tick (about 4 ms), so a change made by hand, bypassing the writer, is seen up to a tick late. A
// library is loaded only when no one but the user or root could have written it
// (<com/librarytrust.h>).
#pragma once

#include <com/types.h>

#include <string>
#include <vector>

namespace com::registry {

struct Entry
{
    std::string file; // path of the entry file
    CLSID clsid{};
    std::string progId; // UTF-8
    std::string library;
    std::string threadingModel;
    GUID typeLib{};
    WORD typeLibMajor = 0;
    WORD typeLibMinor = 0;
};

struct Problem
{
    std::string file;
    std::string reason;
};

struct Listing
{
    std::vector<Entry> entries;
    std::vector<Problem> ignored;
};

// The directories searched, in order.
COM_EXPORT std::vector<std::string> searchPath();
// The directory registration writes to.
COM_EXPORT std::string writeDirectory();
// Every entry of one directory, with the ones ignored and why (sorted by file name). A missing
// directory gives an empty listing.
COM_EXPORT Listing list(const std::string& directory);
// The file name of a class's entry.
COM_EXPORT std::string entryFileName(REFCLSID clsid);

} // namespace com::registry
