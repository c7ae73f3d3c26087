// SPDX-License-Identifier: MIT
// Findings of Validate, gathered first and handed to the caller's error collection at the end,
// so that a failure while reading the objects adds nothing.
#pragma once

#include "daychain.h"
#include "occurrences/holidays.h"
#include "occurrences/zoned.h"
#include "timepart.h"

#include <faultkit/faultkit.h>

#include <functional>
#include <string>
#include <vector>

namespace zelvane {

struct Finding
{
    LONG severity = faultkit::kError;
    LONG code = 0;
    std::u16string message;
    std::u16string appliesTo;
    std::u16string detail; // the property concerned
};

class Findings
{
public:
    void error(LONG code, std::u16string message, std::u16string appliesTo, std::u16string detail);
    void warning(LONG code, std::u16string message, std::u16string appliesTo,
                 std::u16string detail);
    std::size_t size() const { return m_list.size(); }
    bool hasErrors() const;
    const std::vector<Finding>& list() const { return m_list; }

    // Creates one ErrorItem per finding (through the registry) and adds it to errors; answers
    // the number added. Throws com::Error.
    LONG deliver(ErrorItems* errors) const;

private:
    std::vector<Finding> m_list;
};

// A text computed only when a finding needs it, then kept.
class LazyText
{
public:
    explicit LazyText(std::function<std::u16string()> make) : m_make(std::move(make)) {}
    const std::u16string& get();

private:
    std::function<std::u16string()> m_make;
    std::u16string m_text;
    bool m_done = false;
};

// Rules of a day specification and its base days. `owner` is the specification's position
// within a criterion (1 for the first), 0 when it is validated on its own.
void validateDayChain(const DayChain& chain, std::size_t owner, Findings& out);
// "Day specification 2: " and the finding's sentence.
std::u16string ownedFinding(std::size_t owner, std::u16string_view sentence);
// Rules of a time part; `appliesTo` names it.
void validateTimePart(const TimePartFields& part, Findings& out);
// Rules every criterion shares: active range and holiday treatment.
void validateCriterionRange(DATE start, const std::optional<DATE>& end, LONG holidayTreatment,
                            LazyText& appliesTo, Findings& out);

// BeyondHolidayCoverage when the rule fires after the last day the calendar covers;
// `firesAfter(d)` says whether it fires on a day after d.
void validateHolidayCoverage(const occ::HolidayOracle* calendar,
                             const std::function<bool(occ::Day)>& firesAfter,
                             const std::u16string& appliesTo, Findings& out);

// The texts of the findings about when a rule fires, kept together for translation.
// Times of the rule that fall into a gap or a repeated hour of its zone within ten years of
// `fromLocal` (the first of each kind is reported).
void validateClockChanges(const occ::ZonedOccurrences& instants, std::u16string_view zone,
                          occ::Seconds fromLocal, const std::u16string& appliesTo, Findings& out);

namespace occurrenceTexts {
// `criterion`: the whole criterion; otherwise a day specification.
std::u16string neverFires(bool criterion);
// `coverageEnd` as year, month, day.
std::u16string beyondHolidayCoverage(long long year, int month, int day);
// The same finding for a calendar that covers no day at all.
std::u16string noHolidayCoverage();
} // namespace occurrenceTexts

} // namespace zelvane
