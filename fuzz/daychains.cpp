// SPDX-License-Identifier: MIT
// The engine's DaySpecification objects: Description, Validate, Clone and CopyFrom on chains of
// base days built from the input, loops included, with DaySpecification objects of another
// implementation (this harness's own, which may fail a member) among them.
//
// Input: a byte with the number of objects (1 to 8); per object a byte choosing the engine's
// class or the harness's, its fields and a failing member; per object a byte choosing its base
// (another object, itself, or none); then operations, each a byte and its operands.
//
// Occurrences (IDayOccurrences) are asked for with dates and counts from the input, with and
// without holiday calendars.
//
// Checks, besides not crashing: texts are present and bounded; copies share no object with
// their source, end without a loop, and answer S_FALSE exactly when the source's chain loops;
// a copy describes itself as its source did; a failed CopyFrom, and CopyFrom from the object
// itself, change nothing; Validate adds what it counts, with sane items, and reports a loop of
// used bases exactly when there is one; properties read back as written; and every object is
// gone when the harness lets go (the engine's and the error library's DllCanUnloadNow).
#include "fuzzinput.h"
#include "servers.h"

#include <com/bstr.h>
#include <com/ptr.h>
#include <com/variant.h>
#include <zelvane/zelvane.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <vector>

namespace {

constexpr std::size_t kMaxObjects = 8;
// Copies add objects outside the pool to chains; a walk longer than this never ends.
constexpr std::size_t kMaxChain = 100000;

fuzz::Servers g_servers;
long g_foreignAlive = 0;

// Members of a foreign day specification that can be made to fail.
enum class Fails : std::uint8_t
{
    Nothing,
    Kind,
    FlagWordA,
    EditMark,
    FlagWordB,
    Offset,
    Occurrence,
    Base,
    Identity,
    Count
};

// A day specification of another implementation: plain fields, one member that may fail.
class ForeignDay final : public IDaySpecification
{
public:
    LONG kind = 1, months = 0xFFF, days = 0, weekdays = 0, offset = 0, occurrence = 1;
    IDaySpecification* base = nullptr; // held
    Fails fails = Fails::Nothing;

    ForeignDay() { ++g_foreignAlive; }

    HRESULT QueryInterface(REFIID iid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (iid == IUnknown::iid && fails == Fails::Identity)
            return E_FAIL;
        if (iid == IUnknown::iid || iid == IDispatch::iid || iid == IDaySpecification::iid) {
            *ppv = static_cast<IDaySpecification*>(this);
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        if (m_refs == 0)
            fuzz::fail("a foreign object released more often than it was held");
        const ULONG left = --m_refs;
        if (left == 0) {
            setBase(nullptr);
            --g_foreignAlive;
            delete this;
        }
        return left;
    }
    void setBase(IDaySpecification* b)
    {
        if (b)
            b->AddRef();
        if (base)
            base->Release();
        base = b;
    }

    HRESULT GetTypeInfoCount(UINT* n) override { return n ? (*n = 0, S_OK) : E_POINTER; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override
    {
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return DISP_E_MEMBERNOTFOUND;
    }

    HRESULT put_FlagWordA(LONG v) override { return months = v, S_OK; }
    HRESULT put_EditMark(LONG v) override { return days = v, S_OK; }
    HRESULT put_FlagWordB(LONG v) override { return weekdays = v, S_OK; }
    HRESULT get_Month(LONG, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT put_Month(LONG, VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT get_DayOfMonth(LONG, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT put_DayOfMonth(LONG, VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT get_Weekday(LONG, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT put_Weekday(LONG, VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT get_Kind(LONG* v) override { return answer(Fails::Kind, kind, v); }
    HRESULT put_Kind(LONG v) override { return kind = v, S_OK; }
    HRESULT get_Offset(LONG* v) override { return answer(Fails::Offset, offset, v); }
    HRESULT put_Offset(LONG v) override { return offset = v, S_OK; }
    HRESULT get_Occurrence(LONG* v) override { return answer(Fails::Occurrence, occurrence, v); }
    HRESULT put_Occurrence(LONG v) override { return occurrence = v, S_OK; }
    HRESULT get_Base(IDaySpecification** v) override
    {
        if (!v)
            return E_POINTER;
        *v = nullptr;
        if (fails == Fails::Base)
            return E_FAIL;
        *v = base;
        if (base)
            base->AddRef();
        return S_OK;
    }
    HRESULT putref_Base(IDaySpecification* v) override { return setBase(v), S_OK; }
    HRESULT get_Description(BSTR* v) override
    {
        return v ? (*v = SysAllocString(u"A foreign day"), S_OK) : E_POINTER;
    }
    HRESULT CopyFrom(IDaySpecification*) override { return E_NOTIMPL; }
    HRESULT get_FlagWordA(LONG* v) override { return answer(Fails::FlagWordA, months, v); }
    HRESULT get_EditMark(LONG* v) override { return answer(Fails::EditMark, days, v); }
    HRESULT get_FlagWordB(LONG* v) override { return answer(Fails::FlagWordB, weekdays, v); }
    HRESULT Clone(IDaySpecification**) override { return E_NOTIMPL; }

private:
    ~ForeignDay() = default;
    HRESULT answer(Fails member, LONG value, LONG* out) const
    {
        if (!out)
            return E_POINTER;
        if (fails == member)
            return E_FAIL;
        *out = value;
        return S_OK;
    }
    ULONG m_refs = 1;
};

struct Day
{
    com::Ptr<IDaySpecification> object;
    ForeignDay* foreign = nullptr; // same object, when it is the harness's
};

using Pool = std::vector<Day>;

IUnknown* identityOf(IDaySpecification* p)
{
    // Only for the engine's objects and well-behaved foreign ones.
    com::Ptr<IUnknown> u;
    if (FAILED(p->QueryInterface(IUnknown::iid, u.putVoid())))
        return nullptr;
    return u.get();
}

const Day* inPool(const Pool& pool, IDaySpecification* p)
{
    IUnknown* id = identityOf(p);
    for (const Day& d : pool)
        if (identityOf(d.object.get()) == id)
            return &d;
    return nullptr;
}

struct Walk
{
    std::vector<IDaySpecification*> nodes; // not held: the pool holds them, or `hold` does
    std::vector<com::Ptr<IDaySpecification>> hold;
    bool loops = false;
    bool wellBehaved = true; // no member of a foreign object on the way fails
};

// The chain from p, following every base (usedOnly: only the bases of kind 3), up to the
// first repetition.
Walk walk(IDaySpecification* p, bool usedOnly, std::size_t limit)
{
    Walk w;
    com::Ptr<IDaySpecification> current(p);
    std::set<IUnknown*> seen;
    while (current) {
        IUnknown* id = identityOf(current.get());
        if (!id) {
            w.wellBehaved = false;
            break;
        }
        if (!seen.insert(id).second) {
            w.loops = true;
            break;
        }
        if (w.nodes.size() >= limit)
            fuzz::fail("a chain that does not end");
        w.nodes.push_back(current.get());
        w.hold.push_back(current);
        LONG kind = 0, dummy = 0;
        const bool fieldsRead =
            SUCCEEDED(current->get_Kind(&kind)) && SUCCEEDED(current->get_FlagWordA(&dummy)) &&
            SUCCEEDED(current->get_EditMark(&dummy)) && SUCCEEDED(current->get_FlagWordB(&dummy)) &&
            SUCCEEDED(current->get_Offset(&dummy)) && SUCCEEDED(current->get_Occurrence(&dummy));
        com::Ptr<IDaySpecification> base;
        if (!fieldsRead || FAILED(current->get_Base(base.put()))) {
            w.wellBehaved = false;
            break;
        }
        if (usedOnly && kind != zelvane::KindFloating)
            break;
        current = base;
    }
    return w;
}

std::optional<std::u16string> description(IDaySpecification* p)
{
    com::Bstr text;
    if (FAILED(p->get_Description(text.put())))
        return std::nullopt;
    return text.str();
}

void checkText(const std::u16string& text)
{
    fuzz::check(!text.empty(), "an empty description");
    fuzz::check(text.size() < 65536, "a description that runs away");
    fuzz::check(!(text[0] >= u'a' && text[0] <= u'z'), "a description in lower case");
}

LONG fieldValue(fuzz::Input& in)
{
    switch (in.pick(4)) {
    // clang-format off
    case 0: return LONG(in.pick(8)) - 1;            // around the kinds and small numbers
    case 1: return LONG(std::int8_t(in.byte()));    // small offsets, both signs
    case 2: return LONG(in.raw<std::int16_t>());
    default: return in.raw<LONG>();
        // clang-format on
    }
}

void setFields(fuzz::Input& in, Day& d)
{
    IDaySpecification* p = d.object.get();
    const LONG kind = fieldValue(in), offset = fieldValue(in), occurrence = fieldValue(in);
    const LONG months = in.raw<LONG>(), days = in.raw<LONG>(), weekdays = in.raw<LONG>();
    fuzz::check(p->put_Kind(kind) == S_OK && p->put_Offset(offset) == S_OK &&
                    p->put_Occurrence(occurrence) == S_OK && p->put_FlagWordA(months) == S_OK &&
                    p->put_EditMark(days) == S_OK && p->put_FlagWordB(weekdays) == S_OK,
                "a property write refused");
    if (d.foreign)
        return;
    LONG k = 0, o = 0, c = 0, a = 0, e = 0, b = 0;
    fuzz::check(p->get_Kind(&k) == S_OK && k == kind && p->get_Offset(&o) == S_OK && o == offset &&
                    p->get_Occurrence(&c) == S_OK && c == occurrence,
                "a number reads back as another");
    fuzz::check(p->get_FlagWordA(&a) == S_OK && a == (months & 0xFFF) &&
                    p->get_EditMark(&e) == S_OK && e == (days & 0x7FFFFFFF) &&
                    p->get_FlagWordB(&b) == S_OK && b == (weekdays & 0x7FF),
                "a flag word reads back as another");
}

// One indexed flag, in range or not.
void setFlag(fuzz::Input& in, IDaySpecification* p)
{
    const unsigned which = in.pick(3);
    const LONG index = LONG(std::int8_t(in.byte()));
    const VARIANT_BOOL value = in.flag() ? VARIANT_TRUE : VARIANT_FALSE;
    const LONG count = which == 0 ? 12 : which == 1 ? 31 : 11;
    HRESULT put = 0, get = 0;
    VARIANT_BOOL back = VARIANT_FALSE;
    switch (which) {
    // clang-format off
    case 0: put = p->put_Month(index, value); get = p->get_Month(index, &back); break;
    case 1: put = p->put_DayOfMonth(index, value); get = p->get_DayOfMonth(index, &back); break;
    default: put = p->put_Weekday(index, value); get = p->get_Weekday(index, &back); break;
        // clang-format on
    }
    if (index >= 1 && index <= count)
        fuzz::check(put == S_OK && get == S_OK && back == value, "a flag reads back as another");
    else
        fuzz::check(put == DISP_E_BADINDEX && get == DISP_E_BADINDEX,
                    "an index out of range is not refused");
}

// The chain of a copy (first: the copy itself is not one of the pool's objects).
void checkCopyChain(IDaySpecification* copy, const Pool& pool, const Walk& source, HRESULT hr,
                    std::size_t first)
{
    const Walk w = walk(copy, false, kMaxChain);
    fuzz::check(w.wellBehaved && !w.loops, "a copy whose chain loops");
    fuzz::check(w.nodes.size() == source.nodes.size(), "a copy with another number of base days");
    for (std::size_t i = first; i < w.nodes.size(); ++i)
        fuzz::check(inPool(pool, w.nodes[i]) == nullptr,
                    "a copy that shares an object with its source");
    fuzz::check(hr == (source.loops ? S_FALSE : S_OK), "a copy of a loop without S_FALSE");
}

void doClone(const Pool& pool, const Day& d)
{
    const Walk before = walk(d.object.get(), false, kMaxChain);
    const auto text = description(d.object.get());
    com::Ptr<IDaySpecification> copy;
    const HRESULT hr = d.object->Clone(copy.put());
    if (!before.wellBehaved)
        return;
    fuzz::check(SUCCEEDED(hr) && copy, "Clone failed on a readable chain");
    checkCopyChain(copy.get(), pool, before, hr, 0);
    if (hr == S_OK && text)
        fuzz::check(description(copy.get()) == text, "a clone describes itself differently");
}

void doCopyFrom(const Pool& pool, const Day& to, const Day& from)
{
    IDaySpecification* dst = to.object.get();
    com::Ptr<IDaySpecification> baseBefore;
    dst->get_Base(baseBefore.put());
    const auto dstText = description(dst);
    const auto srcText = description(from.object.get());
    const Walk source = walk(from.object.get(), false, kMaxChain);

    const HRESULT hr = dst->CopyFrom(from.object.get());
    com::Ptr<IDaySpecification> baseAfter;
    dst->get_Base(baseAfter.put());

    const bool self = &to == &from;
    if (self || FAILED(hr)) {
        if (!self)
            fuzz::check(!source.wellBehaved, "CopyFrom failed on a readable chain");
        fuzz::check(baseAfter.get() == baseBefore.get() && description(dst) == dstText,
                    self ? "CopyFrom from itself changed the object"
                         : "a failed CopyFrom changed the object");
        if (self)
            fuzz::check(hr == S_OK, "CopyFrom from itself failed");
        return;
    }
    if (!source.wellBehaved)
        return;
    checkCopyChain(dst, pool, source, hr, 1);
    // (A foreign object's own text is its own; the engine's copy describes itself.)
    if (hr == S_OK && srcText && !from.foreign)
        fuzz::check(description(dst) == srcText, "a copy describes itself differently");
}

void doValidate(const Pool& pool, const Day& d)
{
    com::Ptr<ISelfValidating> validating = d.object.as<ISelfValidating>();
    fuzz::check(static_cast<bool>(validating), "a day specification that does not validate");
    com::Ptr<ErrorItems> errors;
    fuzz::check(com::createInstance(CLSID_ErrorItems, errors) == S_OK,
                "cannot create an error collection");
    LONG added = -1, count = -1;
    const Walk used = walk(d.object.get(), true, kMaxChain);
    const HRESULT hr = validating->Validate(errors.get(), &added);
    fuzz::check(errors->get_Count(&count) == S_OK, "cannot count the findings");
    if (FAILED(hr)) {
        fuzz::check(!used.wellBehaved, "Validate failed on a readable chain");
        fuzz::check(count == 0, "a failed Validate left findings");
        return;
    }
    fuzz::check(added == count, "Validate counts other findings than it adds");
    bool loopReported = false;
    for (LONG i = 1; i <= count; ++i) {
        com::Ptr<ErrorItem> item;
        fuzz::check(errors->get_Item(i, item.put()) == S_OK && item, "a finding cannot be read");
        LONG severity = 0, code = 0;
        com::Bstr source, message;
        fuzz::check(item->get_Severity(&severity) == S_OK && item->get_ErrorCode(&code) == S_OK &&
                        item->get_Source(source.put()) == S_OK &&
                        item->get_Message(message.put()) == S_OK,
                    "a finding cannot be read");
        fuzz::check(severity == 2 || severity == 8, "a finding of another severity");
        fuzz::check((std::uint32_t(code) & 0xFFFFFF00u) == 0x80047A00u,
                    "a finding of another code");
        fuzz::check(source.view() == u"Zelvane", "a finding of another source");
        fuzz::check(!message.empty(), "a finding without a message");
        loopReported = loopReported || code == zelvane::findings::BaseLoop;
    }
    if (used.wellBehaved)
        fuzz::check(loopReported == used.loops, "a loop of bases reported wrongly");
}

// A date from the input: mostly ordinary days, sometimes anything a double can hold.
DATE dateFrom(fuzz::Input& in)
{
    switch (in.pick(4)) {
    case 0:
        return in.raw<double>(); // NaN, infinities, out of range
    case 1:
        return DATE(in.raw<std::int32_t>() % 3000000) + in.byte() / 256.0;
    default:
        return 30000.0 + in.raw<std::uint16_t>() + in.byte() / 256.0;
    }
}

bool validDate(DATE d)
{
    return std::isfinite(d) && d >= DATE_MIN && d <= DATE_MAX;
}

// The days of an engine's DaySpecification object: sorted, whole days, after `after`, no more than
// asked for; NextOccurrence agrees with the first of NextOccurrences; bad arguments refused.
void doOccurrences(fuzz::Input& in, Day& d)
{
    com::Ptr<IDayOccurrences> occurrences;
    if (d.foreign || FAILED(d.object->QueryInterface(IDayOccurrences::iid, occurrences.putVoid())))
        return;
    const DATE after = dateFrom(in);
    const DATE to = in.flag() ? dateFrom(in) : after + in.raw<std::uint16_t>();
    const LONG count = in.flag() ? LONG(in.raw<std::int16_t>()) : LONG(in.pick(40));
    com::Variant list;
    const bool between = in.flag();
    const HRESULT hr = between ? occurrences->OccurrencesBetween(after, to, count, list.put())
                               : occurrences->NextOccurrences(after, count, list.put());
    const bool argumentsValid = validDate(after) && (!between || validDate(to)) && count >= 0;
    if (!argumentsValid) {
        fuzz::check(hr == E_INVALIDARG, "a bad date or count was not refused");
        return;
    }
    if (FAILED(hr)) {
        // Only a chain that cannot be read fails.
        fuzz::check(!walk(d.object.get(), false, kMaxChain).wellBehaved,
                    "occurrences failed on a readable chain");
        return;
    }
    fuzz::check(list.vt == (VT_ARRAY | VT_DATE), "occurrences are not an array of dates");
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(list.parray, 1, &lo);
    SafeArrayGetUBound(list.parray, 1, &hi);
    fuzz::check(lo == 0 && hi + 1 <= count, "more occurrences than asked for");
    DATE previous = -1e9;
    for (LONG i = 0; i <= hi; ++i) {
        DATE day = 0;
        SafeArrayGetElement(list.parray, &i, &day);
        fuzz::check(day == std::trunc(day) && validDate(day), "an occurrence is not a whole day");
        fuzz::check(day > previous, "occurrences out of order or repeated");
        // Dates before 1899-12-30 count their time of day forwards: -1.25 is 06:00 of day -1.
        const double moment = std::trunc(after) + std::fabs(after - std::trunc(after));
        const double second = 0.5 / 86400;
        fuzz::check(between ? day >= moment - second : day > moment - second,
                    "an occurrence before the moment asked for");
        previous = day;
    }
    if (!between && count > 0) {
        com::Variant first;
        fuzz::check(occurrences->NextOccurrence(after, first.put()) == S_OK,
                    "NextOccurrence failed where NextOccurrences did not");
        fuzz::check(hi < 0 ? first.vt == VT_NULL : first.vt == VT_DATE,
                    "NextOccurrence and NextOccurrences disagree on whether there is one");
        if (hi >= 0) {
            DATE day = 0;
            LONG zero = 0;
            SafeArrayGetElement(list.parray, &zero, &day);
            fuzz::check(first.date == day, "NextOccurrence is not the first of NextOccurrences");
        }
    }
}

// Gives an engine's DaySpecification object a calendar of a few holidays, or none.
void doHolidays(fuzz::Input& in, Day& d)
{
    com::Ptr<IDayOccurrences> occurrences;
    if (d.foreign || FAILED(d.object->QueryInterface(IDayOccurrences::iid, occurrences.putVoid())))
        return;
    if (in.flag()) {
        fuzz::check(occurrences->putref_Holidays(nullptr) == S_OK, "Holidays not cleared");
        return;
    }
    com::Ptr<IHolidayList> list;
    fuzz::check(com::createInstance(CLSID_HolidayCalendar, list) == S_OK,
                "cannot create a holiday calendar");
    const com::Bstr name(u"Holiday");
    for (unsigned n = in.pick(6); n > 0; --n) {
        const DATE day = dateFrom(in);
        fuzz::check((list->Add(day, name.get()) == S_OK) == validDate(day),
                    "a holiday accepted or refused wrongly");
    }
    auto calendar = list.as<IHolidayCalendar>();
    fuzz::check(occurrences->putref_Holidays(calendar.get()) == S_OK, "Holidays not set");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_servers.start({"faultkit", "zelvane"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input in(data, size);
    {
        Pool pool;
        const std::size_t n = 1 + in.pick(kMaxObjects);
        for (std::size_t i = 0; i < n; ++i) {
            Day d;
            const std::uint8_t choice = in.byte();
            if (choice & 1 && choice & 2) {
                auto* f = new ForeignDay;
                f->fails = Fails(in.pick(unsigned(Fails::Count)));
                d.foreign = f;
                d.object = com::Ptr<IDaySpecification>::adopt(f);
            } else {
                fuzz::check(com::createInstance(CLSID_DaySpecification, d.object) == S_OK,
                            "cannot create a day specification");
            }
            setFields(in, d);
            pool.push_back(std::move(d));
        }
        for (Day& d : pool) {
            const unsigned b = in.pick(unsigned(n + 1));
            IDaySpecification* base = b < n ? pool[b].object.get() : nullptr;
            fuzz::check(d.object->putref_Base(base) == S_OK, "a base refused");
            if (!d.foreign) {
                com::Ptr<IDaySpecification> back;
                fuzz::check(d.object->get_Base(back.put()) == S_OK && back.get() == base,
                            "a base reads back as another object");
            }
        }

        for (int op = 0; op < 24 && !in.empty(); ++op) {
            Day& d = pool[in.pick(unsigned(n))];
            switch (in.pick(8)) {
            case 0:
                if (auto text = description(d.object.get()))
                    checkText(*text);
                else if (!d.foreign)
                    fuzz::check(!walk(d.object.get(), false, kMaxChain).wellBehaved,
                                "Description failed on a readable chain");
                break;
            case 1:
                if (!d.foreign)
                    doValidate(pool, d);
                break;
            case 2:
                if (!d.foreign)
                    doClone(pool, d);
                break;
            case 3:
                if (!d.foreign)
                    doCopyFrom(pool, d, pool[in.pick(unsigned(n))]);
                break;
            case 4: {
                const unsigned b = in.pick(unsigned(n + 1));
                d.object->putref_Base(b < n ? pool[b].object.get() : nullptr);
                break;
            }
            case 5:
                doOccurrences(in, d);
                break;
            case 6:
                doHolidays(in, d);
                break;
            default:
                if (in.flag() && !d.foreign)
                    setFlag(in, d.object.get());
                else
                    setFields(in, d);
            }
        }

        // Bases may form cycles of references: the host breaks them before letting go.
        for (Day& d : pool)
            d.object->putref_Base(nullptr);
    }
    fuzz::check(g_foreignAlive == 0, "a foreign object is still held");
    fuzz::check(g_servers.unused("zelvane"), "engine objects are still alive");
    fuzz::check(g_servers.unused("faultkit"), "error objects are still alive");
    return 0;
}
