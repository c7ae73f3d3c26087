#include "zoned.h"

namespace zelvane::occ {

ZoneTable::ZoneTable(ZoneTransition initial, std::vector<ZoneTransition> transitions,
                     Seconds cycleEnd)
    : m_initial(std::move(initial)), m_changes(std::move(transitions)), m_cycleEnd(cycleEnd)
{
    m_initial.utc = std::numeric_limits<Seconds>::min();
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
    const auto it = std::upper_bound(m_changes.begin(), m_changes.end(), utc,
                                     [](Seconds t, const ZoneTransition& c) { return t < c.utc; });
    return static_cast<std::size_t>(it - m_changes.begin());
}

const ZoneTransition& ZoneTable::at(Seconds utc) const
{
    const std::size_t i = indexAt(utc - cycleShift(utc));
    return i == 0 ? m_initial : m_changes[i - 1];
}

int ZoneTable::offsetBeforeChange(Seconds utc) const
{
    const std::size_t i = indexAt(utc - cycleShift(utc));
    if (i <= 1)
        return m_initial.offset;
    return m_changes[i - 2].offset;
}

ZoneTable::Local ZoneTable::resolve(Seconds local) const
{
    const Seconds shift = cycleShift(local);
    const Seconds l = local - shift;
    Local r;
    const auto it = std::upper_bound(m_low.begin(), m_low.end(), l);
    if (it == m_low.begin()) {
        r.instant = local - m_initial.offset;
        return r;
    }
    const std::size_t i = static_cast<std::size_t>(it - m_low.begin()) - 1;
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
            return Change{m_changes[i].utc + shift, before.offset, m_changes[i].offset,
                          before.abbreviation, m_changes[i].abbreviation};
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
