// SPDX-License-Identifier: MIT
// Small helpers for the texts of descriptions and findings: whole-sentence templates with
// numbered arguments, looked up by their English source text.
#pragma once

#include <zelvane/zelvane.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace zelvane::text {

// A template named in a table, looked up later (see translate()).
struct Message
{
    const char* source;
    const char* comment;
};
// Read by lupdate like QT_TRANSLATE_NOOP3 and QT_TRANSLATE_N_NOOP3 (a plural message).
#define ZELVANE_MESSAGE(context, source, comment)                                                  \
    ::zelvane::text::Message                                                                       \
    {                                                                                              \
        source, comment                                                                            \
    }
#define ZELVANE_PLURAL_MESSAGE(context, source, comment)                                           \
    ::zelvane::text::Message                                                                       \
    {                                                                                              \
        source, comment                                                                            \
    }

inline constexpr long long kNoCount = INT64_MIN;

// The template of `source` in the description language. With a count the template is a plural
// one: its form is chosen by n and "%n" becomes n (English writes "day(s)").
std::u16string translate(const char* context, const char* source, const char* comment = nullptr,
                         long long n = kNoCount);
std::u16string translate(const char* context, const Message& message, long long n = kNoCount);

// The template with %1 .. %9 replaced by the arguments; runs of spaces that an empty argument
// leaves are closed up.
std::u16string fill(std::u16string_view pattern, std::initializer_list<std::u16string_view> args);

std::u16string number(long long value);
// "A", "A and B", "A, B and C" in the language.
std::u16string andList(const std::vector<std::u16string>& items);
// "A", "A or B", "A, B or C"; `pair` is the template of the last two ("%1 or %2").
std::u16string joinList(const std::vector<std::u16string>& items, std::u16string_view pair);
// The first letter in upper case.
std::u16string capitalized(std::u16string s);
// The ordinal in the language: 1st, 2nd, 21st; 1., 2.; 1er, 2e.
std::u16string ordinal(long long n);

// The names in the language: "January" .. "December" for 1..12.
std::u16string monthName(int month);
// "Sunday" .. "Saturday" for 1..7.
std::u16string weekdayName(int day);
// "December 31, 2030" of a date value; the locale's long date in German and French.
std::u16string formatDate(DATE value);
// "2030-12-31"; the locale's long date in German and French.
std::u16string formatDay(long long year, int month, int day);
// "8:00 AM" of a value's time of day; the locale's short time in German and French.
std::u16string formatTime(DATE value);

} // namespace zelvane::text
