// SPDX-License-Identifier: MIT
// The compiled-help entry point and the callers' side of loading it.
//
// HtmlHelpA lives in its own shared library (libhtmlhelp.so beside the components). Callers
// never link it: they load it at the moment of the call with htmlhelp::load(), so that a
// missing help library is a failure they can report instead of a start-up error.
#pragma once

#include <cstdint>
#include <string>

#include <htmlhelp/htmlhelp_export.h>

// Commands of HtmlHelpA.
// data: const char* topic path inside the file ("a.htm", "/sub/b.htm#part"), or null for the
// file's default topic. The file may also carry the topic: "help.chm::/a.htm".
inline constexpr unsigned HH_DISPLAY_TOPIC = 0x0000;
// data: a context number, mapped to its topic through the file's context table.
inline constexpr unsigned HH_HELP_CONTEXT = 0x000F;
// Closes every help window; file and data are not used.
inline constexpr unsigned HH_CLOSE_ALL = 0x0012;

// Shows a topic of a compiled help file in a help window of its own, one window per file,
// reused by later calls. owner is the calling window (its QWidget* or its native window id),
// or null; the help window stays usable above it while it is modal. file is a path in the
// local 8-bit encoding. Returns the help window's handle (its QWidget* as an integer), or 0
// when the file cannot be read, the topic or context is not in it, or there is no
// application object on the calling thread. Damaged files give 0; nothing is thrown.
extern "C" HTMLHELP_EXPORT std::uintptr_t HtmlHelpA(void* owner, const char* file, unsigned command,
                                                    std::uintptr_t data);

namespace htmlhelp {

using HtmlHelpFunction = std::uintptr_t (*)(void* owner, const char* file, unsigned command,
                                            std::uintptr_t data);

inline constexpr const char* libraryFileName = "libhtmlhelp.so";
// A full path to the help library, overriding the default beside the calling component.
inline constexpr const char* libraryPathVariable = "ZELVANE_HTMLHELP_LIBRARY";

struct LoadResult
{
    HtmlHelpFunction function = nullptr;
    std::string error; // the dynamic loader's message when function is null

    explicit operator bool() const { return function != nullptr; }
};

// The library load() opens: the path set with setLibraryPath(), else the environment
// variable above, else libraryFileName in the folder of the binary that links this loader.
std::string libraryPath();

// Overrides the library path for this binary; an empty path restores the default.
void setLibraryPath(std::string path);

// Opens the help library (each call, so that one installed meanwhile is found) and looks up
// HtmlHelpA. The library stays loaded: its windows outlive the call.
LoadResult load();

// The one way the components ask for help: load(), then HtmlHelpA(owner, file, command, data).
// Answers what HtmlHelpA answers; throws std::runtime_error with the loader's message when the
// library cannot be loaded, so that each caller decides what the user is told.
std::uintptr_t showHelp(void* owner, const char* file, unsigned command, std::uintptr_t data);

} // namespace htmlhelp
