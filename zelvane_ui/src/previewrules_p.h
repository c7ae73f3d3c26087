// SPDX-License-Identifier: MIT
// The preview worked out off the GUI thread. On the GUI thread, the working copy is read
// through its interfaces into the engine's plain rules (no COM object, no Qt object), its
// holidays copied as days; a worker thread works them out with the engine's plain core; back on
// the GUI thread the result gets its holiday names and texts. Only plain data crosses threads:
// every COM call, window and event stays on the GUI thread.
#pragma once

#include "previewcontent_p.h"

#include <com/ptr.h>
#include <occurrences/schedule.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zelvane_ui {

// What the worker needs: plain data only.
struct PreviewRules
{
    zelvane::occ::Schedule schedule;
    // The schedule with no holiday treatment, for the holidays the treatment took out.
    std::optional<zelvane::occ::Schedule> untreated;
    // The schedule with no holidays at all, for the holidays its days leave out.
    std::optional<zelvane::occ::Schedule> noHolidays;
    // The calendars the schedules point at, kept alive with them.
    std::vector<std::shared_ptr<const zelvane::occ::HolidayOracle>> calendars;
    // The calendar whose holidays the months mark; null for none.
    const zelvane::occ::HolidayOracle* marked = nullptr;
    zelvane::occ::Seconds from = 0; // the first moment looked at
    int count = 0;
    QDate firstMonth;
    bool withTimes = true;
};

struct PreviewResult
{
    std::vector<zelvane::occ::Seconds> entries;
    QHash<QDate, DayMark> days; // fires, removed and holiday (its name still empty)
    bool fires = true;          // false when nothing fires from `from` on
    bool reachedLimit = false;  // the search stopped after the engine's step bound
};

// Works out the rules within `steps` of the engine's work; throws nothing. Stops early, with
// what it has (reachedLimit set), when the steps run out or `cancelled` is set.
PreviewResult computePreview(const PreviewRules& rules, const std::atomic<bool>* cancelled,
                             std::int64_t steps = zelvane::kQuerySteps);

// One refresh of the preview, as read on the GUI thread.
struct PreviewJob
{
    PreviewJob() = default;
    // A content known at once is a job too.
    PreviewJob(PreviewContent content) : ready(std::move(content)) {}

    // The content when it is known at once (a rule that cannot be read or has errors).
    std::optional<PreviewContent> ready;
    // Else the content without occurrences (description, start month), the rules for the
    // worker, and the calendar that names holidays.
    PreviewContent known;
    std::shared_ptr<const PreviewRules> rules;
    com::Ptr<IHolidayCalendar> names;
    // On the GUI thread: the content of a result.
    PreviewContent finish(const PreviewResult& result) const;
};

// The jobs of a criterion and of a day specification (as criterionPreview and daySpecPreview,
// which run them at once). Engine failures are thrown as com::Error.
PreviewJob criterionPreviewJob(IDateTimeCriterion* criterion, const QDateTime& now, int count,
                               QDate firstMonth);
PreviewJob daySpecPreviewJob(IDaySpecification* daySpec, QDate today, int count, QDate firstMonth);

} // namespace zelvane_ui
