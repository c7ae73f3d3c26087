// Small helpers for the English texts of descriptions and findings.
#pragma once

#include <zelvane/zelvane.h>

#include <string>
#include <string_view>
#include <vector>

namespace zelvane::text {

std::u16string number(long long value);
// "A", "A and B", "A, B and C".
std::u16string joinList(const std::vector<std::u16string>& items, std::u16string_view conjunction);
// The first letter in upper case.
std::u16string capitalized(std::u16string s);
// 1st, 2nd, 3rd, 4th, 11th, 21st, ...
std::u16string ordinal(long long n);

// "January" .. "December" for 1..12.
std::u16string_view monthName(int month);
// The weekday classes by their index 1..11 ("Sunday" .. "Any Non-Business Day (...)").
std::u16string_view weekdayClassName(int index);

} // namespace zelvane::text
