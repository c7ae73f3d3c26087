// SPDX-License-Identifier: MIT
// COM strings in Qt: BSTRs and UTF-16 views to QString and back, whole (embedded NULs kept).
#pragma once

#include <com/bstr.h>

#include <QString>

#include <string_view>

namespace ui {

inline QString toQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}
// A null BSTR is the empty string.
inline QString toQString(BSTR text)
{
    return toQString(com::view(text));
}
inline QString toQString(const com::Bstr& text)
{
    return toQString(text.view());
}

inline std::u16string_view toU16View(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}
inline com::Bstr toBstr(const QString& text)
{
    return com::Bstr(toU16View(text));
}

} // namespace ui
