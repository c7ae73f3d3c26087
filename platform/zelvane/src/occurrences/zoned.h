// SPDX-License-Identifier: MIT
// Occurrences as instants: the wall-clock occurrences of a schedule, read in a time zone.
// Instants are UTC seconds counted from 1899-12-30 00:00 UTC, the scale local times use.
//
// Clock changes: a wall-clock time inside a gap is moved forward by the gap's length
// (ClockChanges::Move) or skipped (ClockChanges::Skip); a repeated time fires once, at its
// first instant. A time moved onto another occurrence fires once.
#pragma once

#include "schedule.h"

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace zelvane::occ {

enum class ClockChanges
{
    Move = 0,
    Skip = 1,
};

// One zone's offsets as plain data, filled from the system's tz database by the engine.
// Offsets are seconds east of UTC.
struct ZoneTransition
{
    Seconds utc = 0;  // the first instant of the new offset
    int offset = 0;   // after the change
    int dstDelta = 0; // daylight saving time part of `offset`
    std::string abbreviation;
};

class ZoneTable
{
public:
    // `transitions` sorted by `utc`, each changing the offset or the abbreviation; before the
    // first, `initial` applies. At and after `cycleEnd` the rules of the 400 years before it
    // repeat (the final rule of a zone repeats with the Gregorian calendar's cycle).
    ZoneTable(ZoneTransition initial, std::vector<ZoneTransition> transitions, Seconds cycleEnd);

    int offsetAt(Seconds utc) const { return at(utc).offset; }
    // The offset and abbreviation in force at an instant.
    const ZoneTransition& at(Seconds utc) const;
    // The offset in force at `utc`, or the lower one before the change that brought it while
    // times moved out of that change's gap can still come; `hint` gets a starting point for
    // resolve().
    int lowerOffsetAround(Seconds utc, std::size_t& hint) const;

    struct Local
    {
        enum class Kind
        {
            Normal,
            Gap,      // the wall-clock time does not exist
            Repeated, // the wall-clock time happens twice
        };
        Kind kind = Kind::Normal;
        Seconds instant = 0; // normal: the instant; gap: moved forward; repeated: the first
        Seconds change = 0;  // gap and repeated: the instant of the change
        int before = 0;      // gap and repeated: the offsets around the change
        int after = 0;
    };
    Local resolve(Seconds local) const
    {
        std::size_t hint = 0;
        return resolve(local, hint);
    }
    // The same, searching from `hint` (kept for the next, later, wall-clock time).
    Local resolve(Seconds local, std::size_t& hint) const;

    struct Change
    {
        Seconds utc = 0;
        int before = 0;
        int after = 0;
        std::string abbreviationBefore;
        std::string abbreviationAfter;
        int dstDeltaAfter = 0; // the daylight saving part of `after` (0 for standard time)
    };
    // The first change of offset strictly after an instant.
    std::optional<Change> nextChange(Seconds afterUtc) const;
    Seconds localOf(Seconds utc) const { return utc + offsetAt(utc); }
    // The first instant of a wall-clock time (moved forward out of a gap).
    Seconds utcOf(Seconds local) const { return resolve(local).instant; }
    bool fixed() const { return m_changes.empty(); }

private:
    // Shift that brings t (UTC or local) into the stored years.
    Seconds cycleShift(Seconds t) const;
    std::size_t indexAt(Seconds utc) const; // 0 = initial, i + 1 = m_changes[i]

    ZoneTransition m_initial;
    std::vector<ZoneTransition> m_changes;
    std::vector<Seconds> m_utc; // m_changes' instants, compact for searching
    // For each stretch of 2^22 seconds (48 days) from the first change, the number of changes
    // before it: a search looks at one or two changes instead of halving the whole table.
    static constexpr int kBucketShift = 22;
    std::vector<std::uint32_t> m_buckets;
    // For each change, the lower of the wall-clock times just before and after it, and the
    // higher: a local time in [low, high) lies in its gap or its repeated hour.
    std::vector<Seconds> m_low;
    std::vector<Seconds> m_high;
    Seconds m_cycleEnd;
};

// 400 Gregorian years in seconds.
inline constexpr Seconds kCycleSeconds = Seconds(146097) * kSecondsPerDay;

class ZonedOccurrences
{
public:
    ZonedOccurrences(const Occurrences& occurrences, std::shared_ptr<const ZoneTable> zone,
                     ClockChanges policy);

    std::optional<Seconds> next(Seconds afterUtc) const;
    std::vector<Seconds> next(Seconds afterUtc, std::size_t count) const;
    std::vector<Seconds> between(Seconds fromUtc, Seconds toUtc, std::size_t maxCount) const;
    const ZoneTable& zone() const { return *m_zone; }
    const Occurrences& occurrences() const { return m_occurrences; }
    ClockChanges policy() const { return m_policy; }

    // Calls `take` with each instant after `afterUtc` in order, each once, until it answers
    // false.
    template <class F> void walk(Seconds afterUtc, F&& take) const;

private:
    const Occurrences& m_occurrences;
    std::shared_ptr<const ZoneTable> m_zone;
    ClockChanges m_policy;
};

template <class F> void ZonedOccurrences::walk(Seconds afterUtc, F&& take) const
{
    const ZoneTable& zone = *m_zone;
    // The first wall-clock time that can map past afterUtc: one in the gap that opened the
    // offset in force maps with the offset before it.
    std::size_t hint = 0;
    const int low = zone.lowerOffsetAround(afterUtc, hint);
    // Instants moved out of a gap can come after those of later wall-clock times: they wait
    // here, sorted, until no later time can come before them.
    std::vector<Seconds> pending;
    std::optional<Seconds> last;
    bool more = true;
    auto give = [&](Seconds t) {
        if (!last || *last != t) {
            last = t;
            more = take(t);
        }
    };
    auto release = [&](Seconds upTo, bool inclusive) {
        std::size_t n = 0;
        while (more && n < pending.size() &&
               (pending[n] < upTo || (inclusive && pending[n] == upTo)))
            give(pending[n++]);
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(n));
    };
    m_occurrences.walk(afterUtc + low + 1, [&](Seconds local) {
        const ZoneTable::Local r = zone.resolve(local, hint);
        const bool gap = r.kind == ZoneTable::Local::Kind::Gap;
        // Almost always: nothing waits, and this instant comes next.
        if (!gap && pending.empty()) {
            if (r.instant > afterUtc)
                give(r.instant);
            return more;
        }
        if (!(gap && m_policy == ClockChanges::Skip) && r.instant > afterUtc) {
            auto at = std::lower_bound(pending.begin(), pending.end(), r.instant);
            if (at == pending.end() || *at != r.instant)
                pending.insert(at, r.instant);
        }
        // Later wall-clock times map after this instant, or, from inside a gap, after its
        // change.
        if (gap)
            release(r.change, false);
        else
            release(r.instant, true);
        return more;
    });
    release(std::numeric_limits<Seconds>::max(), true);
}

} // namespace zelvane::occ
