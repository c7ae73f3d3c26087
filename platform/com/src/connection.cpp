// SPDX-License-Identifier: MIT
// Connection points and their enumerators.
#include <com/connection.h>

#include <algorithm>

namespace com {

namespace {

// An enumerator over a snapshot of items; Copy hands out one item with a new reference.
template <class Enum, class Item>
class Enumerator final : public Object<Enumerator<Enum, Item>, Enum>
{
public:
    using Out = std::conditional_t<std::is_same_v<Item, CONNECTDATA>, CONNECTDATA, Item>;
    // Takes one reference per item on top of the caller's, so callers may pass plain borrowed
    // pointers as long as these stay alive until the constructor has run. A non-zero pos lets
    // Clone start in the middle.
    explicit Enumerator(std::vector<Item> items, std::size_t pos = 0)
        : m_items(std::move(items)), m_pos(pos)
    {
        for (auto& i : m_items)
            addRef(i);
    }
    ~Enumerator()
    {
        for (auto& i : m_items)
            release(i);
    }

    // A short read is not an error: with three items and m_pos at 2, Next(2) stores one item, sets
    // *fetched to 1 and returns S_FALSE. fetched may be null only for a count of 0 or 1, where the
    // return code alone tells how many were stored.
    HRESULT Next(ULONG count, Out* out, ULONG* fetched) override
    {
        if (!out || (count > 1 && !fetched))
            return E_POINTER;
        ULONG n = 0;
        while (n < count && m_pos < m_items.size()) {
            out[n] = m_items[m_pos++];
            // The caller owns this reference; the one held by m_items stays until the destructor.
            addRef(out[n]);
            ++n;
        }
        if (fetched)
            *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override
    {
        std::size_t left = m_items.size() - m_pos;
        // Clamping keeps m_pos at or below the size, so the subtraction above cannot wrap. With
        // three items and m_pos at 1, Skip(5) stops at 3 and returns S_FALSE.
        m_pos += std::min<std::size_t>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override
    {
        m_pos = 0;
        return S_OK;
    }
    HRESULT Clone(Enum** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // The clone gets its own copy of the items, with its own references, and the current
        // position; afterwards the two move independently.
        return guard([&] { *out = new Enumerator(m_items, m_pos); });
    }

private:
    // The overloads let the template treat both item types alike. None tests for null, so items
    // must be filtered before they get here.
    static void addRef(CONNECTDATA& d) { d.pUnk->AddRef(); }
    static void addRef(IConnectionPoint* p) { p->AddRef(); }
    static void release(CONNECTDATA& d) { d.pUnk->Release(); }
    static void release(IConnectionPoint* p) { p->Release(); }

    std::vector<Item> m_items;
    std::size_t m_pos;
};

} // namespace

// No reference is taken on the owner here, so detachOwner must be called before the owner goes
// away.
ConnectionPoint::ConnectionPoint(IConnectionPointContainer* owner, const IID& iid,
                                 std::vector<IID> aliases)
    : m_owner(owner), m_iid(iid), m_aliases(std::move(aliases))
{
}

ConnectionPoint::~ConnectionPoint() = default;

bool ConnectionPoint::answersTo(REFIID riid) const noexcept
{
    return riid == m_iid || std::find(m_aliases.begin(), m_aliases.end(), riid) != m_aliases.end();
}

HRESULT ConnectionPoint::GetConnectionInterface(IID* iid)
{
    if (!iid)
        return E_POINTER;
    *iid = m_iid;
    return S_OK;
}

// Once detachOwner has run, this stores null and returns E_UNEXPECTED.
HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container)
{
    if (!container)
        return E_POINTER;
    *container = m_owner;
    if (!m_owner)
        return E_UNEXPECTED;
    m_owner->AddRef();
    return S_OK;
}

// Asks the sink for the event interface first, then for each alias in order, and last for plain
// IDispatch. Whatever answers is stored as an IDispatch, which is all that fire needs.
HRESULT ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie)
{
    if (!cookie)
        return E_POINTER;
    *cookie = 0;
    if (!sink)
        return E_POINTER;
    return call([&]() -> HRESULT {
        Ptr<IDispatch> d;
        // An event interface is a dispatch interface, so its pointer is an IDispatch.
        void* p = nullptr;
        if (SUCCEEDED(sink->QueryInterface(m_iid, &p))) {
            // QueryInterface already added a reference, so adopt takes it over; adding another
            // would leak the sink.
            d = Ptr<IDispatch>::adopt(static_cast<IDispatch*>(p));
        } else {
            for (const IID& alias : m_aliases) {
                if (SUCCEEDED(sink->QueryInterface(alias, &p))) {
                    d = Ptr<IDispatch>::adopt(static_cast<IDispatch*>(p));
                    break;
                }
            }
        }
        if (!d && FAILED(sink->QueryInterface(IDispatch::iid, d.putVoid())))
            return CONNECT_E_CANNOTCONNECT;
        // Catches a sink that reports success but hands back a null pointer.
        if (!d)
            return CONNECT_E_CANNOTCONNECT;
        // The cookie is published and advanced only after push_back succeeded, so an exception
        // leaves *cookie at 0 and no number used up.
        m_sinks.push_back({m_nextCookie, std::move(d)});
        *cookie = m_nextCookie++;
        return S_OK;
    });
}

HRESULT ConnectionPoint::Unadvise(DWORD cookie)
{
    return call([&]() -> HRESULT {
        auto it = std::find_if(m_sinks.begin(), m_sinks.end(),
                               [&](const Sink& s) { return s.cookie == cookie; });
        if (it == m_sinks.end())
            return CONNECT_E_NOCONNECTION;
        Ptr<IDispatch> keep = std::move(it->sink); // released after the list is consistent
        // Dropping the last reference can run the sink's own code, which may call back into this
        // object; by then the entry is gone.
        m_sinks.erase(it);
        return S_OK;
    });
}

HRESULT ConnectionPoint::EnumConnections(IEnumConnections** connections)
{
    if (!connections)
        return E_POINTER;
    *connections = nullptr;
    return call([&] {
        // The pointers are borrowed until the enumerator adds its references. Later Advise and
        // Unadvise calls do not change what it lists.
        std::vector<CONNECTDATA> items;
        for (const Sink& s : m_sinks)
            items.push_back({s.sink.get(), s.cookie});
        *connections = new Enumerator<IEnumConnections, CONNECTDATA>(std::move(items));
    });
}

void ConnectionPoint::detachOwner() noexcept
{
    m_owner = nullptr;
    // The sinks are released when this local goes out of scope, with m_sinks already empty, so a
    // sink that calls back finds no half-cleared list.
    std::vector<Sink> sinks;
    sinks.swap(m_sinks);
}

void ConnectionPoint::fire(DISPID id, std::vector<Variant> args) noexcept
{
    try {
        // A sink may call Advise or Unadvise from its handler and so change m_sinks. The copy
        // keeps the loop valid and the sinks alive; sinks added meanwhile miss this event.
        std::vector<Sink> snapshot = m_sinks;
        // DISPPARAMS holds arguments last to first: for arguments (1, 2), rgvarg[0] is 2 and
        // rgvarg[1] is 1.
        std::reverse(args.begin(), args.end());
        for (const Sink& s : snapshot) {
            // Skip sinks unadvised by an earlier sink of this round.
            if (std::none_of(m_sinks.begin(), m_sinks.end(),
                             [&](const Sink& t) { return t.cookie == s.cookie; }))
                continue;
            // Each sink gets fresh arguments, so entries overwritten by one handler do not reach
            // the next.
            std::vector<Variant> copy = args;
            // The callee steps through the array by sizeof(VARIANT), so Variant must not add any
            // data members.
            DISPPARAMS params{copy.empty() ? nullptr : static_cast<VARIANT*>(copy.data()), nullptr,
                              static_cast<UINT>(copy.size()), 0};
            Variant result;
            EXCEPINFO info{};
            UINT argErr = 0;
            // The return code is dropped on purpose of the loop: a sink that fails does not keep
            // the others from being called.
            s.sink->Invoke(id, GUID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result,
                           &info, &argErr);
            // The caller owns the EXCEPINFO strings. They start as null, which SysFreeString
            // accepts, so no test is needed.
            SysFreeString(info.bstrSource);
            SysFreeString(info.bstrDescription);
            SysFreeString(info.bstrHelpFile);
        }
    } catch (...) {
        // Out of memory while copying the sink list: the event is lost, the caller goes on.
    }
}

HRESULT findConnectionPoint(std::span<const Ptr<ConnectionPoint>> points, REFIID riid,
                            IConnectionPoint** point) noexcept
{
    if (!point)
        return E_POINTER;
    *point = nullptr;
    // The first point that answers wins, and the caller receives it with a new reference. Null
    // entries are skipped.
    for (const auto& p : points) {
        if (p && p->answersTo(riid)) {
            *point = p.get();
            p->AddRef();
            return S_OK;
        }
    }
    return CONNECT_E_NOCONNECTION;
}

HRESULT enumConnectionPoints(std::span<const Ptr<ConnectionPoint>> points,
                             IEnumConnectionPoints** out) noexcept
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return guard([&] {
        std::vector<IConnectionPoint*> items;
        // Null points must be left out, because the enumerator calls AddRef on each item.
        for (const auto& p : points)
            if (p)
                items.push_back(p.get());
        *out = new Enumerator<IEnumConnectionPoints, IConnectionPoint*>(std::move(items));
    });
}

} // namespace com
