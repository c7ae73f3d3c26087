// SPDX-License-Identifier: MIT
// The content lines of an iCalendar text, checked and bounded before anything else reads them
// (libical included): line ends, line length, names, parameters, BEGIN/END in pairs, nesting
// depth, properties per component and components per file. One pass, linear in the text, so
// any text within the file size limit is scanned quickly; a text that breaks a limit is refused
// with the line where it does.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zelvane::ical {

// Limits far above what real calendars need (docs/occurrences.md lists them).
inline constexpr std::size_t kMaxFileBytes = 64u << 20; // 64 MiB
inline constexpr std::size_t kMaxLineBytes = 1u << 20;  // an unfolded content line, 1 MiB
inline constexpr std::size_t kMaxParameters = 100;      // per property
inline constexpr std::size_t kMaxProperties = 10000;    // per component
inline constexpr std::size_t kMaxComponents = 2000000;  // per file
inline constexpr std::size_t kMaxDepth = 16;            // components inside components

struct Parameter
{
    std::string name; // upper case
    std::vector<std::string> values;
};

struct ContentLine
{
    std::size_t line = 0; // where it begins, from 1
    std::string name;     // upper case
    std::vector<Parameter> parameters;
    std::string value; // unfolded, as written
    // The components open around it: 1 for a property of VCALENDAR, 2 inside a VEVENT. BEGIN
    // and END lines count the component they open or close.
    std::size_t depth = 0;

    // The first value of a parameter, upper case; empty when it is not there.
    std::string parameter(std::string_view name) const;
};

// A text that is not iCalendar, or breaks a limit: the line (from 1; 0 for the whole text) and
// what is wrong, as the end of a sentence ("it is not a property (NAME:value).").
class ScanFault : public std::runtime_error
{
public:
    ScanFault(std::size_t line, std::u16string what);
    std::size_t line() const { return m_line; }
    const std::u16string& text() const { return m_text; }

private:
    std::size_t m_line;
    std::u16string m_text;
};

// Scans the whole text and hands each content line to `visit`, in order. Throws ScanFault; the
// lines handed to `visit` before a fault are a prefix of a text that may turn out damaged.
void scan(std::string_view text, const std::function<void(const ContentLine&)>& visit);

// ASCII upper case.
std::string upper(std::string_view s);

} // namespace zelvane::ical
