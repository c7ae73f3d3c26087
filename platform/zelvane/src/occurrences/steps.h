// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>

namespace zelvane::occ {

// The work a query may do: every day looked at, month passed and base day carried up a chain
// costs a step; when none are left, or when the flag given says the answer is no longer wanted
// (a search off the GUI thread that a newer edit replaced), the search throws StepLimitReached.
struct StepLimitReached
{
};
class StepBudget
{
public:
    explicit StepBudget(std::int64_t steps, const std::atomic<bool>* cancelled = nullptr)
        : m_left(steps), m_cancelled(cancelled)
    {
    }
    // A new query of the same rules starts with `steps` again.
    void restart(std::int64_t steps) const { m_left = steps; }
    void spend(std::int64_t n = 1) const
    {
        if ((m_left -= n) < 0 || (m_cancelled && m_cancelled->load(std::memory_order_relaxed)))
            throw StepLimitReached{};
    }

private:
    mutable std::int64_t m_left;
    const std::atomic<bool>* m_cancelled;
};

} // namespace zelvane::occ
