// SPDX-License-Identifier: MIT
// The engine's facets: interfaces that its objects answer besides their default one.
#pragma once

#include <com/facet.h>
#include <zelvane/zelvane.h>

namespace zelvane {

using com::Facet;

// ISelfValidating, forwarded to the owner's Validate.
template <class Owner, class Holder = Owner>
class ValidatingFacet final : public Facet<Owner, ISelfValidating, Holder>
{
public:
    using Facet<Owner, ISelfValidating, Holder>::Facet;
    HRESULT Validate(ErrorItems* errors, LONG* result) override
    {
        return this->owner().Validate(errors, result);
    }
};

// ITimeSpecification has no members of its own.
template <class Owner> class TimeSpecificationFacet final : public Facet<Owner, ITimeSpecification>
{
public:
    using Facet<Owner, ITimeSpecification>::Facet;
};

} // namespace zelvane
