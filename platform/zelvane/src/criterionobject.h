// SPDX-License-Identifier: MIT
// What both kinds of criterion share: the active range, the time part, the holiday treatment
// and ISelfValidating.
#pragma once

#include "dates.h"
#include "description.h"
#include "editcounted.h"
#include "facet.h"
#include "findings.h"
#include "icalendarexchange.h"
#include "occurrencequery.h"
#include "occurrences/numbers.h"
#include "sentences.h"
#include "timepart.h"
#include "zonedata.h"
#include <com/supporterrorinfo.h>

#include <com/dispatch.h>

#include <algorithm>
#include <array>
#include <iterator>

#include <criterionfile.h>

#include <QJsonDocument>
#include <optional>

namespace zelvane {

template <class Derived, class Interface>
class CriterionObject : public com::Object<Derived, Interface, com::SupportsErrorInfo<Derived>>,
                        public EditCounted
{
public:
    bool queryExtra(REFIID riid, void** ppv)
    {
        return m_validating.answer(riid, ppv) || m_occurrences.answer(riid, ppv) ||
               m_zoned.answer(riid, ppv) || m_exchange.answer(riid, ppv) ||
               EditCounted::answer(riid, ppv);
    }

    // The zone the rule is read in (empty: floating wall-clock time) and the policy at its
    // clock changes (kClockChangesMove or kClockChangesSkip).
    const std::u16string& timeZone() const { return m_core.timeZone; }
    LONG clockChanges() const { return m_core.clockChanges; }

    HRESULT get_ActiveStart(VARIANT* value) override
    {
        return this->call([&] {
            VariantInit(com::out(value));
            *value = dates::toVariant(m_core.activeStart).detach();
        });
    }
    HRESULT put_ActiveStart(VARIANT value) override
    {
        return this->call([&] {
            const DATE start = dates::fromVariant(value);
            edited();
            m_core.activeStart = start;
        });
    }
    HRESULT get_ActiveEnd(VARIANT* value) override
    {
        return this->call([&] {
            VariantInit(com::out(value));
            if (m_core.activeEnd)
                *value = dates::toVariant(*m_core.activeEnd).detach();
            else
                value->vt = VT_NULL;
        });
    }
    HRESULT put_ActiveEnd(VARIANT value) override
    {
        return this->call([&] {
            const VARIANT* v = &value;
            if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal)
                v = v->pvarVal;
            const std::optional<DATE> end =
                v->vt == VT_NULL ? std::nullopt : std::optional(dates::fromVariant(*v));
            edited();
            m_core.activeEnd = end;
        });
    }
    HRESULT get_TimePart(ITimeSpecification** value) override
    {
        return this->call([&] {
            *com::out(value) = nullptr;
            *value = com::Ptr<ITimeSpecification>(m_core.timePart).detach();
        });
    }
    HRESULT putref_TimePart(ITimeSpecification* value) override
    {
        return this->call([&] {
            com::Ptr<ITimeSpecification> part(value);
            if (part && !part.template as<ITimeInterval>() && !part.template as<ITimeList>())
                throw com::Error(E_INVALIDARG,
                                 u"The time part must be a time interval or a list of times.");
            edited();
            m_core.timePart = std::move(part);
        });
    }
    HRESULT get_HolidayTreatment(LONG* value) override
    {
        return this->call([&] { *com::out(value) = m_core.holidayTreatment; });
    }
    HRESULT put_HolidayTreatment(LONG value) override
    {
        return this->call([&] {
            edited();
            m_core.holidayTreatment = value;
        });
    }

    // IOccurrences (through its facet). A query that runs out of steps answers what it found
    // with SearchLimitReached.
    HRESULT NextOccurrence(DATE after, VARIANT* result)
    {
        return first(timeArgument, after, result, wallClock);
    }
    HRESULT NextOccurrences(DATE after, LONG count, VARIANT* result)
    {
        return several(timeArgument, after, count, result, wallClock);
    }
    HRESULT OccurrencesBetween(DATE from, DATE to, LONG maxCount, VARIANT* result)
    {
        return within(timeArgument, from, to, maxCount, result, wallClock);
    }
    HRESULT get_Holidays(IHolidayCalendar** value)
    {
        return this->call([&] {
            *com::out(value) = nullptr;
            *value = com::Ptr<IHolidayCalendar>(m_core.holidays).detach();
        });
    }
    HRESULT putref_Holidays(IHolidayCalendar* value)
    {
        return this->call([&] {
            edited();
            m_core.holidays = com::Ptr<IHolidayCalendar>(value);
        });
    }

    // IZonedOccurrences (through its facet).
    HRESULT get_TimeZone(BSTR* value)
    {
        return this->call([&] {
            *com::out(value) = nullptr;
            *value = com::Bstr(m_core.timeZone).detach();
        });
    }
    HRESULT put_TimeZone(BSTR value)
    {
        return this->call([&] {
            const std::u16string name = value ? std::u16string(value) : std::u16string();
            if (!name.empty()) {
                if (const std::u16string problem = zoneNameProblem(name); !problem.empty())
                    throw com::Error(E_INVALIDARG, problem);
            }
            edited();
            m_core.timeZone = name;
        });
    }
    HRESULT get_ClockChanges(LONG* value)
    {
        return this->call([&] { *com::out(value) = m_core.clockChanges; });
    }
    HRESULT put_ClockChanges(LONG value)
    {
        return this->call([&] {
            if (!occ::numbers::clockChanges(value))
                throw com::Error(E_INVALIDARG, u"ClockChanges is 0 (times in a gap move forward) "
                                               u"or 1 (they are skipped).");
            edited();
            m_core.clockChanges = value;
        });
    }
    HRESULT NextInstant(DATE afterUtc, VARIANT* result)
    {
        return first(instantArgument, afterUtc, result, instants);
    }
    HRESULT NextInstants(DATE afterUtc, LONG count, VARIANT* result)
    {
        return several(instantArgument, afterUtc, count, result, instants);
    }
    HRESULT InstantsBetween(DATE fromUtc, DATE toUtc, LONG maxCount, VARIANT* result)
    {
        return within(instantArgument, fromUtc, toUtc, maxCount, result, instants);
    }
    HRESULT UtcOffsetAt(DATE instantUtc, LONG* minutes)
    {
        return this->call([&] {
            *com::out(minutes) = 0;
            const occ::Seconds at = instantArgument(instantUtc);
            const int seconds = zone()->offsetAt(at);
            *minutes =
                static_cast<LONG>(seconds >= 0 ? (seconds + 30) / 60 : -((-seconds + 30) / 60));
        });
    }

    // The table of the zone in force; a zone of a single offset 0 when the rule floats.
    std::shared_ptr<const occ::ZoneTable> zone() const
    {
        if (m_core.timeZone.empty())
            return floatingZone();
        auto table = zoneTable(m_core.timeZone);
        if (!table)
            throw com::Error(E_FAIL, zoneNameProblem(m_core.timeZone));
        return table;
    }

    // ICalendarExchange (through its facet).
    HRESULT ToICalendar(DATE horizonEnd, BSTR summary, BSTR* result)
    {
        return this->call([&] {
            *com::out(result) = nullptr;
            const occ::Seconds horizon = timeArgument(horizonEnd);
            auto* self = static_cast<Derived*>(this);
            ical::Texts texts;
            com::Bstr description;
            com::check(self->get_Description(description.put()));
            texts.description = com::utf16ToUtf8(description.view());
            texts.summary = com::view(summary).empty() ? texts.description
                                                       : com::utf16ToUtf8(com::view(summary));
            const QByteArray json = zelvane_edit::criterionToJson(static_cast<Interface*>(self));
            texts.criterion =
                QJsonDocument::fromJson(json).toJson(QJsonDocument::Compact).toStdString();
            HolidayHold hold;
            const occ::Schedule s = schedule(hold);
            texts.timeZone = com::utf16ToUtf8(m_core.timeZone);
            const std::shared_ptr<const occ::ZoneTable> table =
                m_core.timeZone.empty() ? nullptr : zone();
            const std::string text = ical::writeCalendar(
                ical::planEvents(s, horizon, table.get(),
                                 *occ::numbers::clockChanges(m_core.clockChanges)),
                horizon, texts);
            // Qt's conversion: a calendar runs to hundreds of kilobytes.
            const QString converted =
                QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
            *result =
                com::Bstr(std::u16string_view(reinterpret_cast<const char16_t*>(converted.utf16()),
                                              static_cast<std::size_t>(converted.size())))
                    .detach();
        });
    }
    HRESULT FromICalendar(BSTR text, IHolidayCalendar* calendar, ICriterion** result)
    {
        return this->call([&] {
            *com::out(result) = nullptr;
            *result = ical::readCalendar(std::u16string(com::view(text)), calendar).detach();
        });
    }

protected:
    CriterionObject() = default;
    ~CriterionObject() = default;

    // The dispatch table of a criterion: the members both kinds share, with its own after the
    // range, the time part and the holiday treatment.
    template <std::size_t N>
    static constexpr auto dispatchEntriesWith(const com::disp::Entry (&own)[N])
    {
        using B = com::disp::Builder<Derived>;
        using I = Interface;
        const com::disp::Entry head[] = {
            B::template methodRet<&I::Clone>(u"Clone", DISPID_Clone),
            B::template get<&I::get_ActiveStart>(u"ActiveStart", DISPID_ActiveStart),
            B::template put<&I::put_ActiveStart>(u"ActiveStart", DISPID_ActiveStart),
            B::template get<&I::get_ActiveEnd>(u"ActiveEnd", DISPID_ActiveEnd),
            B::template put<&I::put_ActiveEnd>(u"ActiveEnd", DISPID_ActiveEnd),
            B::template get<&I::get_TimePart>(u"TimePart", DISPID_TimePart),
            B::template putRef<&I::putref_TimePart>(u"TimePart", DISPID_TimePart),
            B::template get<&I::get_HolidayTreatment>(u"HolidayTreatment", DISPID_HolidayTreatment),
            B::template put<&I::put_HolidayTreatment>(u"HolidayTreatment", DISPID_HolidayTreatment),
        };
        const com::disp::Entry tail[] = {
            B::template get<&I::get_Description>(u"Description", DISPID_Description),
            B::template methodRet<&Derived::Validate>(u"Validate", DISPID_Validate)
                .named(u"errors"),
            B::template methodRet<&Derived::NextOccurrence>(u"NextOccurrence",
                                                            DISPID_NextOccurrence, VT_DATE)
                .named(u"after"),
            B::template methodRet<&Derived::NextOccurrences>(u"NextOccurrences",
                                                             DISPID_NextOccurrences, VT_DATE)
                .named(u"after,count"),
            B::template methodRet<&Derived::OccurrencesBetween>(u"OccurrencesBetween",
                                                                DISPID_OccurrencesBetween, VT_DATE)
                .named(u"from,to,maxCount"),
            B::template get<&Derived::get_Holidays>(u"Holidays", DISPID_Holidays),
            B::template putRef<&Derived::putref_Holidays>(u"Holidays", DISPID_Holidays),
            B::template get<&Derived::get_TimeZone>(u"TimeZone", DISPID_TimeZone),
            B::template put<&Derived::put_TimeZone>(u"TimeZone", DISPID_TimeZone),
            B::template get<&Derived::get_ClockChanges>(u"ClockChanges", DISPID_ClockChanges),
            B::template put<&Derived::put_ClockChanges>(u"ClockChanges", DISPID_ClockChanges),
            B::template methodRet<&Derived::NextInstant>(u"NextInstant", DISPID_NextInstant,
                                                         VT_DATE)
                .named(u"afterUtc"),
            B::template methodRet<&Derived::NextInstants>(u"NextInstants", DISPID_NextInstants,
                                                          VT_DATE)
                .named(u"afterUtc,count"),
            B::template methodRet<&Derived::InstantsBetween>(u"InstantsBetween",
                                                             DISPID_InstantsBetween, VT_DATE)
                .named(u"fromUtc,toUtc,maxCount"),
            B::template methodRet<&Derived::UtcOffsetAt>(u"UtcOffsetAt", DISPID_UtcOffsetAt,
                                                         VT_DATE)
                .named(u"instantUtc"),
            B::template methodRet<&Derived::ToICalendar>(u"ToICalendar", DISPID_ToICalendar,
                                                         VT_DATE)
                .named(u"horizonEnd,summary"),
            B::template methodRet<&Derived::FromICalendar>(u"FromICalendar", DISPID_FromICalendar)
                .named(u"text,calendar"),
        };
        std::array<com::disp::Entry, std::size(head) + N + std::size(tail)> all{};
        auto at = std::copy(std::begin(head), std::end(head), all.begin());
        at = std::copy(std::begin(own), std::end(own), at);
        std::copy(std::begin(tail), std::end(tail), at);
        return all;
    }

    struct Core
    {
        DATE activeStart = dates::today();
        std::optional<DATE> activeEnd;
        com::Ptr<ITimeSpecification> timePart;
        LONG holidayTreatment = kHolidaysNormal;
        com::Ptr<IHolidayCalendar> holidays; // shared with clones, not copied
        std::u16string timeZone;
        LONG clockChanges = kClockChangesMove;
    };

    struct Prepared
    {
        HolidayHold hold;
        occ::StepBudget steps{kQuerySteps};
        std::optional<occ::Occurrences> occurrences;
        HRESULT answer() const { return occurrences->reachedLimit() ? SearchLimitReached : S_OK; }
        // Each query gets the whole budget: the rules are kept between queries, their work is
        // not.
        void begin() const
        {
            steps.restart(kQuerySteps);
            occurrences->clearLimit();
        }
        std::optional<occ::ZonedOccurrences> instants;
        const occ::ZonedOccurrences& zoned() const { return *instants; }
    };
    // The rules of the criterion as it is now, kept while neither the criterion nor any object
    // they were read from has changed. Derived adds its days with
    // `void addDays(occ::Schedule&, HolidayHold&) const`, noting the objects it reads.
    std::shared_ptr<const Prepared> prepare() const
    {
        if (m_prepared && m_preparedAt == edits() && m_prepared->hold.current()) {
            m_prepared->begin();
            return m_prepared;
        }
        m_prepared.reset();
        auto prepared = std::make_shared<Prepared>();
        prepared->hold.steps = &prepared->steps;
        const std::uint64_t at = edits();
        occ::Schedule s = schedule(prepared->hold);
        s.steps = &prepared->steps;
        prepared->occurrences.emplace(std::move(s));
        // put_ClockChanges takes no other number.
        prepared->instants.emplace(*prepared->occurrences, zone(),
                                   *occ::numbers::clockChanges(m_core.clockChanges));
        m_prepared = prepared;
        m_preparedAt = at;
        return prepared;
    }
    // The fields as rules; `hold` keeps the calendars they point at and notes the objects read.
    occ::Schedule schedule(HolidayHold& hold) const
    {
        occ::Schedule s;
        s.holidays = hold.add(m_core.holidays.get());
        hold.note(m_core.timePart.get());
        s.time = timeRule(timePartFields());
        s.activeStart = occ::secondsFromDate(m_core.activeStart);
        if (m_core.activeEnd)
            s.activeEnd = occ::secondsFromDate(*m_core.activeEnd);
        s.holidayTreatment = occ::numbers::holidayTreatment(m_core.holidayTreatment);
        static_cast<const Derived*>(this)->addDays(s, hold);
        return s;
    }

    // The members of IOccurrences and IZonedOccurrences: the arguments read by `argument`, the
    // answers of the rules `rules` picks from the prepared criterion.
    static const occ::Occurrences& wallClock(const Prepared& p) { return *p.occurrences; }
    static const occ::ZonedOccurrences& instants(const Prepared& p) { return p.zoned(); }
    template <class Rules>
    HRESULT first(occ::Seconds (*argument)(DATE), DATE after, VARIANT* result, Rules rules)
    {
        return this->call([&] {
            VariantInit(com::out(result));
            const occ::Seconds from = argument(after);
            const auto prepared = prepare();
            *result = timeOrNull(rules(*prepared).next(from)).detach();
            return prepared->answer();
        });
    }
    template <class Rules>
    HRESULT several(occ::Seconds (*argument)(DATE), DATE after, LONG count, VARIANT* result,
                    Rules rules)
    {
        return this->call([&] {
            VariantInit(com::out(result));
            const occ::Seconds from = argument(after);
            const std::size_t n = countArgument(count);
            const auto prepared = prepare();
            *result = timesArray(checkedSize(rules(*prepared).next(from, n))).detach();
            return prepared->answer();
        });
    }
    template <class Rules>
    HRESULT within(occ::Seconds (*argument)(DATE), DATE from, DATE to, LONG maxCount,
                   VARIANT* result, Rules rules)
    {
        return this->call([&] {
            VariantInit(com::out(result));
            const occ::Seconds first = argument(from);
            const occ::Seconds last = argument(to);
            const std::size_t n = countArgument(maxCount);
            const auto prepared = prepare();
            *result = timesArray(checkedSize(rules(*prepared).between(first, last, n))).detach();
            return prepared->answer();
        });
    }

    // The shared fields for a clone, with a time part of its own.
    Core copyCore() const
    {
        return {m_core.activeStart,      m_core.activeEnd, makeTimePart(timePartFields()),
                m_core.holidayTreatment, m_core.holidays,  m_core.timeZone,
                m_core.clockChanges};
    }
    TimePartFields timePartFields() const { return readTimePart(m_core.timePart.get()); }

    // The date part followed by the time part, the holiday treatment and the end of the
    // active range, when there are.
    std::u16string describe(std::u16string datePart, bool specificDays) const
    {
        return text::capitalized(joinCriterionParts(
            {std::move(datePart), describeZone(describeTimePart(timePartFields()), m_core.timeZone),
             describeHolidays(m_core.holidayTreatment), describeActiveEnd(m_core.activeEnd)},
            specificDays));
    }

    // The shared rules, after the date part's own; then, when no field is wrong, whether the
    // criterion fires at all and how far its holidays reach.
    void validateCore(LazyText& appliesTo, Findings& out) const
    {
        validateCriterionRange(m_core.activeStart, m_core.activeEnd, m_core.holidayTreatment,
                               appliesTo, out);
        validateTimePart(timePartFields(), out);
        if (out.hasErrors())
            return;
        const auto prepared = prepare();
        const occ::Occurrences& o = *prepared->occurrences;
        if (!o.usable())
            return;
        const auto first = o.next(occ::secondsFromDate(m_core.activeStart) - 1);
        if (o.reachedLimit())
            return; // too much work to tell
        if (!first) {
            // Only on holidays without a calendar waits for the one a host sets later.
            if (m_core.holidayTreatment != kHolidaysOnly || m_core.holidays)
                out.warning(findings::NeverFires, occurrenceTexts::neverFires(true),
                            appliesTo.get(), u"ActiveStart");
            return;
        }
        validateHolidayCoverage(
            o.firstEndingCalendar(),
            [&](occ::Day d) { return o.next((d + 1) * occ::kSecondsPerDay - 1).has_value(); },
            appliesTo.get(), out);
        if (!m_core.timeZone.empty())
            validateClockChanges(prepared->zoned(), m_core.timeZone,
                                 std::max(occ::secondsFromDate(dates::today()),
                                          occ::secondsFromDate(m_core.activeStart)),
                                 appliesTo.get(), out);
    }

    Core m_core;

private:
    mutable std::shared_ptr<const Prepared> m_prepared;
    mutable std::uint64_t m_preparedAt = 0;
    ValidatingFacet<Derived, CriterionObject> m_validating{*this};
    OccurrencesFacet<Derived, CriterionObject> m_occurrences{*this};
    ZonedOccurrencesFacet<Derived, CriterionObject> m_zoned{*this};
    CalendarExchangeFacet<Derived, CriterionObject> m_exchange{*this};
};

} // namespace zelvane
