// SPDX-License-Identifier: MIT
// A day specification and the base days it is counted from, read through IDaySpecification
// so that objects of any implementation can take part. Walking a chain keeps a set of the
// objects seen (by identity), so a chain that loops back on itself ends at the loop.
#pragma once

#include <com/ptr.h>
#include <zelvane/zelvane.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace zelvane {

inline constexpr std::uint32_t kMonthBits = 0xFFFu;    // 12 months
inline constexpr std::uint32_t kDayBits = 0x7FFFFFFFu; // 31 days
inline constexpr std::uint32_t kWeekdayBits = 0x7FFu;  // 11 weekday classes
// The deepest chain of base days that is walked.
inline constexpr std::size_t kMaxChainLength = 100000;

struct DayFields
{
    LONG kind = KindDaysOfMonth;
    std::uint32_t months = kMonthBits;
    std::uint32_t days = 0;
    std::uint32_t weekdays = 0;
    LONG offset = 0;
    LONG occurrence = 1;

    static bool has(std::uint32_t bits, int index) { return (bits >> (index - 1)) & 1u; }
};

struct ChainNode
{
    DayFields fields;
    com::Ptr<IDaySpecification> object;
    bool hasBase = false;
};

struct DayChain
{
    // nodes[0] is the day specification itself, nodes[i + 1] the base of nodes[i].
    std::vector<ChainNode> nodes;
    // Set when the base of the last node is nodes[*loopsTo] again.
    std::optional<std::size_t> loopsTo;

    // True when nodes[i] is counted from a base day that is part of the chain.
    bool countedFromBase(std::size_t i) const
    {
        return i + 1 < nodes.size() || (i + 1 == nodes.size() && loopsTo.has_value());
    }
};

enum class Follow
{
    UsedBases, // only n-th weekday specifications are counted from their base
    AllBases,  // every base reference, for copies
};

// Throws com::Error when a member of a day specification fails.
DayFields readFields(IDaySpecification* daySpec);
DayChain walkChain(IDaySpecification* top, Follow follow);

} // namespace zelvane
