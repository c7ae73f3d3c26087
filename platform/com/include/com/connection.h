// SPDX-License-Identifier: MIT
// Connection points: a container of event sources, each one a list of advised sinks.
#pragma once

#include <com/object.h>
#include <com/variant.h>

#include <span>
#include <vector>

namespace com {

// One event source. Sinks are held as IDispatch: event interfaces are dispatch interfaces, and a
// sink that answers only IDispatch is accepted as well.
class COM_EXPORT ConnectionPoint final : public Object<ConnectionPoint, IConnectionPoint>
{
public:
    // `aliases` are further identifiers a sink may answer to instead of `iid` (an earlier version
    // of the event interface).
    ConnectionPoint(IConnectionPointContainer* owner, const IID& iid,
                    std::vector<IID> aliases = {});

    HRESULT GetConnectionInterface(IID* iid) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT Unadvise(DWORD cookie) override;
    HRESULT EnumConnections(IEnumConnections** connections) override;

    const IID& iid() const noexcept { return m_iid; }
    bool answersTo(REFIID riid) const noexcept;
    // The owner is going away: GetConnectionPointContainer fails from now on, sinks are released.
    void detachOwner() noexcept;
    bool hasSinks() const noexcept { return !m_sinks.empty(); }

    // Calls every sink advised at the moment of the call (a sink may unadvise itself or others
    // while being called). Arguments in natural order; failures of sinks are ignored.
    void fire(DISPID id, std::vector<Variant> args = {}) noexcept;

private:
    // Out of line, like the constructor: the object is counted in this library (com::module),
    // so it must also be uncounted here, even when a caller's Release is inlined.
    ~ConnectionPoint();
    friend class Object<ConnectionPoint, IConnectionPoint>;

    struct Sink
    {
        DWORD cookie;
        Ptr<IDispatch> sink;
    };
    IConnectionPointContainer* m_owner;
    IID m_iid;
    std::vector<IID> m_aliases;
    std::vector<Sink> m_sinks;
    DWORD m_nextCookie = 1;
};

// The IConnectionPointContainer members for a class with a list of connection points; the class
// provides `std::span<const Ptr<ConnectionPoint>> connectionPoints()`.
COM_EXPORT HRESULT findConnectionPoint(std::span<const Ptr<ConnectionPoint>> points, REFIID riid,
                                       IConnectionPoint** point) noexcept;
COM_EXPORT HRESULT enumConnectionPoints(std::span<const Ptr<ConnectionPoint>> points,
                                        IEnumConnectionPoints** points_out) noexcept;

#define COM_CONNECTION_POINT_CONTAINER_MEMBERS()                                                   \
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override                          \
    {                                                                                              \
        return ::com::enumConnectionPoints(this->connectionPoints(), points);                      \
    }                                                                                              \
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override                    \
    {                                                                                              \
        return ::com::findConnectionPoint(this->connectionPoints(), riid, point);                  \
    }

} // namespace com
