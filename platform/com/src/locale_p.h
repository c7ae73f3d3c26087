// SPDX-License-Identifier: MIT
// The conventions of the locales the conversions know, by LCID; the user's locale is read from
// the environment (LC_ALL, LC_<category>, LANG), never from the process's C locale.
#pragma once

#include <com/types.h>

#include <string_view>

namespace com::detail {

enum class DateOrder : std::uint8_t
{
    MDY,
    DMY,
    YMD
};

struct LocaleInfo
{
    LCID lcid;
    const char* name; // language_TERRITORY
    char16_t decimal;
    char16_t grouping;
    // Further characters read as grouping (a no-break space has two forms, and people type a
    // plain blank).
    std::u16string_view groupingAlso;
    DateOrder order;
    char16_t dateSeparator;
    bool padDayMonth; // 05.03.2024 rather than 5/3/2024
    bool hours12;     // 1:05:00 PM rather than 13:05:00
    std::u16string_view trueName;
    std::u16string_view falseName;
};

enum class Category : std::uint8_t
{
    Numeric,
    Time,
    Messages
};

// The conventions for lcid. LOCALE_USER_DEFAULT, LOCALE_SYSTEM_DEFAULT and 0 follow the
// environment; an LCID the table does not hold falls back to its primary language, then to the
// invariant locale.
const LocaleInfo& localeFor(LCID lcid, Category category);

const LocaleInfo& invariantLocale();

// Reads a POSIX locale name ("de_DE.UTF-8@euro", "fr", "C") into a table entry; null for a
// name the table does not know.
const LocaleInfo* localeFromName(std::string_view name);

} // namespace com::detail
