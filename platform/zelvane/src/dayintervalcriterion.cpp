#include "dayintervalcriterion.h"

namespace zelvane {

std::span<const com::disp::Entry> DayIntervalCriterion::dispatchEntries()
{
    using B = com::disp::Builder<DayIntervalCriterion>;
    using I = IDayIntervalCriterion;
    static const com::disp::Entry entries[] = {
        B::methodRet<&I::Clone>(u"Clone", DISPID_Clone),
        B::get<&I::get_ActiveStart>(u"ActiveStart", DISPID_ActiveStart),
        B::put<&I::put_ActiveStart>(u"ActiveStart", DISPID_ActiveStart),
        B::get<&I::get_ActiveEnd>(u"ActiveEnd", DISPID_ActiveEnd),
        B::put<&I::put_ActiveEnd>(u"ActiveEnd", DISPID_ActiveEnd),
        B::get<&I::get_TimePart>(u"TimePart", DISPID_TimePart),
        B::putRef<&I::putref_TimePart>(u"TimePart", DISPID_TimePart),
        B::get<&I::get_HolidayTreatment>(u"HolidayTreatment", DISPID_HolidayTreatment),
        B::put<&I::put_HolidayTreatment>(u"HolidayTreatment", DISPID_HolidayTreatment),
        B::get<&I::get_DayInterval>(u"DayInterval", DISPID_DayInterval),
        B::put<&I::put_DayInterval>(u"DayInterval", DISPID_DayInterval),
        B::get<&I::get_Description>(u"Description", DISPID_Description),
        B::methodRet<&DayIntervalCriterion::Validate>(u"Validate", DISPID_Validate)
            .named(u"errors"),
        B::methodRet<&DayIntervalCriterion::NextOccurrence>(u"NextOccurrence",
                                                            DISPID_NextOccurrence, VT_DATE)
            .named(u"after"),
        B::methodRet<&DayIntervalCriterion::NextOccurrences>(u"NextOccurrences",
                                                             DISPID_NextOccurrences, VT_DATE)
            .named(u"after,count"),
        B::methodRet<&DayIntervalCriterion::OccurrencesBetween>(u"OccurrencesBetween",
                                                                DISPID_OccurrencesBetween, VT_DATE)
            .named(u"from,to,maxCount"),
        B::get<&DayIntervalCriterion::get_Holidays>(u"Holidays", DISPID_Holidays),
        B::putRef<&DayIntervalCriterion::putref_Holidays>(u"Holidays", DISPID_Holidays),
        B::get<&DayIntervalCriterion::get_TimeZone>(u"TimeZone", DISPID_TimeZone),
        B::put<&DayIntervalCriterion::put_TimeZone>(u"TimeZone", DISPID_TimeZone),
        B::get<&DayIntervalCriterion::get_ClockChanges>(u"ClockChanges", DISPID_ClockChanges),
        B::put<&DayIntervalCriterion::put_ClockChanges>(u"ClockChanges", DISPID_ClockChanges),
        B::methodRet<&DayIntervalCriterion::NextInstant>(u"NextInstant", DISPID_NextInstant,
                                                         VT_DATE)
            .named(u"afterUtc"),
        B::methodRet<&DayIntervalCriterion::NextInstants>(u"NextInstants", DISPID_NextInstants,
                                                          VT_DATE)
            .named(u"afterUtc,count"),
        B::methodRet<&DayIntervalCriterion::InstantsBetween>(u"InstantsBetween",
                                                             DISPID_InstantsBetween, VT_DATE)
            .named(u"fromUtc,toUtc,maxCount"),
        B::methodRet<&DayIntervalCriterion::UtcOffsetAt>(u"UtcOffsetAt", DISPID_UtcOffsetAt,
                                                         VT_DATE)
            .named(u"instantUtc"),
    };
    return entries;
}

HRESULT DayIntervalCriterion::Clone(ICriterionBase** copy)
{
    return call([&] {
        *com::out(copy) = nullptr;
        com::Ptr<DayIntervalCriterion> clone = create();
        clone->m_core = copyCore();
        clone->m_dayInterval = m_dayInterval;
        *copy = static_cast<IDayIntervalCriterion*>(clone.detach());
    });
}

HRESULT DayIntervalCriterion::get_DayInterval(LONG* value)
{
    return call([&] { *com::out(value) = m_dayInterval; });
}

HRESULT DayIntervalCriterion::put_DayInterval(LONG value)
{
    return call([&] {
        edited();
        m_dayInterval = value;
    });
}

void DayIntervalCriterion::addDays(occ::Schedule& schedule, HolidayHold&) const
{
    schedule.days = occ::Schedule::Days::Interval;
    schedule.dayInterval = m_dayInterval;
}

std::u16string DayIntervalCriterion::description() const
{
    return describe(describeDayInterval(m_dayInterval), false);
}

HRESULT DayIntervalCriterion::get_Description(BSTR* value)
{
    return call([&] {
        *com::out(value) = nullptr;
        *value = com::Bstr(description()).detach();
    });
}

HRESULT DayIntervalCriterion::Validate(ErrorItems* errors, LONG* result)
{
    return call([&] {
        *com::out(result) = 0;
        if (!errors)
            throw com::Error(E_POINTER, u"There is no collection to add the findings to.");
        Findings found;
        LazyText appliesTo([this] { return description(); });
        if (m_dayInterval < 1)
            found.error(findings::DayIntervalTooSmall,
                        text::fill(text::translate("Findings", "The day interval is %1; it must "
                                                               "be at least 1."),
                                   {text::number(m_dayInterval)}),
                        appliesTo.get(), u"DayInterval");
        validateCore(appliesTo, found);
        *result = found.deliver(errors);
    });
}

} // namespace zelvane
