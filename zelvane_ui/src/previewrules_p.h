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
#include <occurrences/zoned.h>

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
    // Read in a time zone: the schedule gives wall-clock times, listed and marked by their
    // instants in this zone (the engine's own table of it).
    std::shared_ptr<const zelvane::occ::ZoneTable> zone;
    zelvane::occ::ClockChanges clockChanges = zelvane::occ::ClockChanges::Move;
    zelvane::occ::Seconds from = 0; // the first moment looked at (wall-clock)
    int count = 0;
    // The first of the months marked; when invalid, the month the list begins in.
    QDate firstMonth;
    // False for the days of a day specification: no times, and when none is left from `from`,
    // whether its days occur at all (what the engine's findings would say).
    bool withTimes = true;
};

struct PreviewResult
{
    // What a clock change did to a wall-clock time of the rule in its zone.
    struct ClockChange
    {
        bool skipped = false;     // else moved forward, by the gap's length
        std::string abbreviation; // of the zone after the change, for a moved time
    };
    struct Entry
    {
        zelvane::occ::Seconds wall = 0; // as the list shows it
        std::string abbreviation;       // of the zone, shown where it changes
        std::optional<ClockChange> change;
    };
    std::vector<Entry> entries;
    QHash<QDate, DayMark> days; // fires, removed and holiday (its name still empty)
    // In a zone: the wall-clock times of the months that a clock change moved (to where they
    // are) or skipped, each with its change.
    std::vector<Entry> dayChanges;
    QDate firstMonth;          // the first of the months marked
    QDate startMonth;          // the month the list begins in (of `from` when empty)
    bool fires = true;         // false when nothing fires from `from` on
    bool neverOccurs = false;  // days of a day specification that never occur at all
    bool reachedLimit = false; // the search stopped after the engine's step bound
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

// The jobs of a criterion and of a day specification with the holiday treatment of the
// criterion it belongs to (as criterionPreview and daySpecPreview, which run them at once).
// Engine failures are thrown as com::Error.
PreviewJob criterionPreviewJob(IDateTimeCriterion* criterion, const QDateTime& now, int count,
                               QDate firstMonth);
PreviewJob daySpecPreviewJob(IDaySpecification* daySpec, QDate today, int count, QDate firstMonth,
                             LONG treatment = zelvane::kHolidaysNormal);

} // namespace zelvane_ui
