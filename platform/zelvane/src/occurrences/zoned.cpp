// SPDX-License-Identifier: MIT
#include "zoned.h"

namespace zelvane::occ {

ZoneTable::ZoneTable(ZoneTransition initial, std::vector<ZoneTransition> transitions,
                     Seconds cycleEnd)
    : m_initial(std::move(initial)), m_changes(std::move(transitions)), m_cycleEnd(cycleEnd)
{
    m_initial.utc = std::numeric_limits<Seconds>::min();
    m_utc.reserve(m_changes.size());
    for (const ZoneTransition& t : m_changes)
        m_utc.push_back(t.utc);
    if (!m_utc.empty()) {
        const std::size_t buckets =
            static_cast<std::size_t>((m_utc.back() - m_utc.front()) >> kBucketShift) + 1;
        m_buckets.resize(buckets);
        std::size_t i = 0;
        for (std::size_t b = 0; b < buckets; ++b) {
            const Seconds start = m_utc.front() + (static_cast<Seconds>(b) << kBucketShift);
            while (i < m_utc.size() && m_utc[i] < start)
                ++i;
            m_buckets[b] = static_cast<std::uint32_t>(i);
        }
    }
    m_low.reserve(m_changes.size());
    m_high.reserve(m_changes.size());
    int before = m_initial.offset;
    for (const ZoneTransition& t : m_changes) {
        const Seconds a = t.utc + before;
        const Seconds b = t.utc + t.offset;
        // Kept sorted even where two changes lie closer together than their offsets differ.
        const Seconds low = std::max(std::min(a, b), m_low.empty() ? a : m_low.back());
        m_low.push_back(low);
        m_high.push_back(std::max({a, b, low}));
        before = t.offset;
    }
}

Seconds ZoneTable::cycleShift(Seconds t) const
{
    if (t < m_cycleEnd)
        return 0;
    return (t - (m_cycleEnd - kCycleSeconds)) / kCycleSeconds * kCycleSeconds;
}

std::size_t ZoneTable::indexAt(Seconds utc) const
{
    if (m_utc.empty() || utc < m_utc.front())
        return 0;
    const auto b = static_cast<std::size_t>((utc - m_utc.front()) >> kBucketShift);
    if (b >= m_buckets.size())
        return m_utc.size();
    std::size_t i = m_buckets[b];
    while (i < m_utc.size() && m_utc[i] <= utc)
        ++i;
    return i;
}

const ZoneTransition& ZoneTable::at(Seconds utc) const
{
    const std::size_t i = indexAt(utc - cycleShift(utc));
    return i == 0 ? m_initial : m_changes[i - 1];
}

int ZoneTable::lowerOffsetAround(Seconds utc, std::size_t& hint) const
{
    const Seconds u = utc - cycleShift(utc);
    const std::size_t i = indexAt(u);
    hint = i;
    const int now = i == 0 ? m_initial.offset : m_changes[i - 1].offset;
    const int before = i <= 1 ? m_initial.offset : m_changes[i - 2].offset;
    // Times moved out of the gap that opened this offset land within the gap's length after it.
    return before < now && u < m_utc[i - 1] + (now - before) ? before : now;
}

ZoneTable::Local ZoneTable::resolve(Seconds local, std::size_t& hint) const
{
    const Seconds shift = cycleShift(local);
    const Seconds l = local - shift;
    Local r;
    // The number of changes whose low wall-clock time is at most l: mostly the hint itself or
    // the next one, as the times asked for go forward.
    const std::size_t n = m_low.size();
    std::size_t k = std::min(hint, n);
    if (k > 0 && m_low[k - 1] > l) {
        k = static_cast<std::size_t>(
            std::upper_bound(m_low.begin(), m_low.begin() + static_cast<std::ptrdiff_t>(k), l) -
            m_low.begin());
    } else {
        for (int steps = 0; k < n && m_low[k] <= l; ++k, ++steps) {
            if (steps == 4) {
                k = static_cast<std::size_t>(
                    std::upper_bound(m_low.begin() + static_cast<std::ptrdiff_t>(k), m_low.end(),
                                     l) -
                    m_low.begin());
                break;
            }
        }
    }
    hint = k;
    if (k == 0) {
        r.instant = local - m_initial.offset;
        return r;
    }
    const std::size_t i = k - 1;
    const int before = i == 0 ? m_initial.offset : m_changes[i - 1].offset;
    const int after = m_changes[i].offset;
    if (l < m_high[i]) {
        r.kind = after > before ? Local::Kind::Gap : Local::Kind::Repeated;
        r.instant = local - before;
        r.change = m_changes[i].utc + shift;
        r.before = before;
        r.after = after;
    } else {
        r.instant = local - after;
    }
    return r;
}

std::optional<ZoneTable::Change> ZoneTable::nextChange(Seconds afterUtc) const
{
    Seconds after = afterUtc;
    // The rest of this cycle, then the next one from its start.
    for (int round = 0; round < 2; ++round) {
        const Seconds shift = cycleShift(after);
        for (std::size_t i = indexAt(after - shift); i < m_changes.size(); ++i) {
            // Past the stored years the changes of the cycle before repeat.
            if (shift != 0 && m_changes[i].utc >= m_cycleEnd)
                break;
            const ZoneTransition& before = i == 0 ? m_initial : m_changes[i - 1];
            if (before.offset == m_changes[i].offset)
                continue;
            return Change{m_changes[i].utc + shift,  before.offset,
                          m_changes[i].offset,       before.abbreviation,
                          m_changes[i].abbreviation, m_changes[i].dstDelta};
        }
        if (shift == 0 && after < m_cycleEnd - kCycleSeconds)
            return std::nullopt;
        after = m_cycleEnd + shift;
    }
    return std::nullopt;
}

ZonedOccurrences::ZonedOccurrences(const Occurrences& occurrences,
                                   std::shared_ptr<const ZoneTable> zone, ClockChanges policy)
    : m_occurrences(occurrences), m_zone(std::move(zone)), m_policy(policy)
{
}

std::optional<Seconds> ZonedOccurrences::next(Seconds afterUtc) const
{
    std::optional<Seconds> found;
    walk(afterUtc, [&](Seconds t) {
        found = t;
        return false;
    });
    return found;
}

std::vector<Seconds> ZonedOccurrences::next(Seconds afterUtc, std::size_t count) const
{
    std::vector<Seconds> out;
    if (count == 0)
        return out;
    out.reserve(std::min<std::size_t>(count, 4096));
    walk(afterUtc, [&](Seconds t) {
        out.push_back(t);
        return out.size() < count;
    });
    return out;
}

std::vector<Seconds> ZonedOccurrences::between(Seconds fromUtc, Seconds toUtc,
                                               std::size_t maxCount) const
{
    std::vector<Seconds> out;
    if (maxCount == 0 || toUtc < fromUtc)
        return out;
    walk(fromUtc - 1, [&](Seconds t) {
        if (t > toUtc)
            return false;
        out.push_back(t);
        return out.size() < maxCount;
    });
    return out;
}

} // namespace zelvane::occ
