// SPDX-License-Identifier: MIT
#include "errorobject.h"

namespace faultkit {

std::span<const com::disp::Entry> ErrorObject::dispatchEntries()
{
    using B = com::disp::Builder<ErrorObject>;
    // The two halves of a property share one name and DISPID; the invocation flags decide between
    // them. SeverityText has only a getter and is therefore read-only. Clone is registered with
    // methodRet because its out parameter is the result a late-bound caller receives. Reset is
    // taken from _ErrorItem, the interface the class implements, while the other members are named
    // through ErrorItem.
    static const com::disp::Entry entries[] = {
        B::get<&ErrorItem::get_AdditionalCode>(u"AdditionalCode", DISPID_AdditionalCode),
        B::put<&ErrorItem::put_AdditionalCode>(u"AdditionalCode", DISPID_AdditionalCode),
        B::get<&ErrorItem::get_Message>(u"Message", DISPID_Message),
        B::put<&ErrorItem::put_Message>(u"Message", DISPID_Message),
        B::get<&ErrorItem::get_HelpContext>(u"HelpContext", DISPID_HelpContext),
        B::put<&ErrorItem::put_HelpContext>(u"HelpContext", DISPID_HelpContext),
        B::get<&ErrorItem::get_HelpFile>(u"HelpFile", DISPID_HelpFile),
        B::put<&ErrorItem::put_HelpFile>(u"HelpFile", DISPID_HelpFile),
        B::get<&ErrorItem::get_Severity>(u"Severity", DISPID_Severity),
        B::put<&ErrorItem::put_Severity>(u"Severity", DISPID_Severity),
        B::get<&ErrorItem::get_ErrorCode>(u"ErrorCode", DISPID_ErrorCode),
        B::put<&ErrorItem::put_ErrorCode>(u"ErrorCode", DISPID_ErrorCode),
        B::get<&ErrorItem::get_Source>(u"Source", DISPID_Source),
        B::put<&ErrorItem::put_Source>(u"Source", DISPID_Source),
        B::get<&ErrorItem::get_Tag>(u"Tag", DISPID_Tag),
        B::put<&ErrorItem::put_Tag>(u"Tag", DISPID_Tag),
        B::get<&ErrorItem::get_AppliesTo>(u"AppliesTo", DISPID_AppliesTo),
        B::put<&ErrorItem::put_AppliesTo>(u"AppliesTo", DISPID_AppliesTo),
        B::methodRet<&ErrorItem::Clone>(u"Clone", DISPID_Clone),
        B::get<&ErrorItem::get_AdditionalInformation>(u"AdditionalInformation",
                                                      DISPID_AdditionalInformation),
        B::put<&ErrorItem::put_AdditionalInformation>(u"AdditionalInformation",
                                                      DISPID_AdditionalInformation),
        B::get<&ErrorItem::get_SeverityText>(u"SeverityText", DISPID_SeverityText),
        B::get<&ErrorItem::get_AppliesToDetail>(u"AppliesToDetail", DISPID_AppliesToDetail),
        B::put<&ErrorItem::put_AppliesToDetail>(u"AppliesToDetail", DISPID_AppliesToDetail),
        B::method<&_ErrorItem::Reset>(u"Reset", DISPID_Reset),
    };
    return entries;
}

// The pointer to member selects the field: with &Fields::severity the body reads
// m_fields.severity. A null value pointer ends in E_POINTER through com::out.
HRESULT ErrorObject::getNumber(LONG Fields::*field, LONG* value)
{
    return call([&] { *com::out(value) = m_fields.*field; });
}

// Stores the number as given, without a range check, so readers such as get_SeverityText must cope
// with values that have no meaning to them.
HRESULT ErrorObject::putNumber(LONG Fields::*field, LONG value)
{
    return call([&] { m_fields.*field = value; });
}

// The caller gets a string of its own and must free it with SysFreeString; the stored one is never
// handed out. The output is nulled before copying, so it holds no garbage if the copy fails.
HRESULT ErrorObject::getText(com::Bstr Fields::*field, BSTR* value)
{
    return call([&] {
        *com::out(value) = nullptr;
        *value = (m_fields.*field).copy();
    });
}

// The new string is built completely before it replaces the old one, so a failed allocation leaves
// the property unchanged. The caller keeps ownership of the value passed in.
HRESULT ErrorObject::putText(com::Bstr Fields::*field, BSTR value)
{
    return call([&] { m_fields.*field = com::Bstr(com::view(value)); });
}

HRESULT ErrorObject::get_AdditionalCode(LONG* value)
{
    return getNumber(&Fields::additionalCode, value);
}
HRESULT ErrorObject::put_AdditionalCode(LONG value)
{
    return putNumber(&Fields::additionalCode, value);
}
HRESULT ErrorObject::get_Message(BSTR* value)
{
    return getText(&Fields::message, value);
}
HRESULT ErrorObject::put_Message(BSTR value)
{
    return putText(&Fields::message, value);
}
HRESULT ErrorObject::get_HelpContext(LONG* value)
{
    return getNumber(&Fields::helpContext, value);
}
HRESULT ErrorObject::put_HelpContext(LONG value)
{
    return putNumber(&Fields::helpContext, value);
}
HRESULT ErrorObject::get_HelpFile(BSTR* value)
{
    return getText(&Fields::helpFile, value);
}
HRESULT ErrorObject::put_HelpFile(BSTR value)
{
    return putText(&Fields::helpFile, value);
}
HRESULT ErrorObject::get_Severity(LONG* value)
{
    return getNumber(&Fields::severity, value);
}
// Any LONG is accepted, including ones without a name; get_SeverityText then answers "Unknown".
HRESULT ErrorObject::put_Severity(LONG value)
{
    return putNumber(&Fields::severity, value);
}
HRESULT ErrorObject::get_ErrorCode(LONG* value)
{
    return getNumber(&Fields::errorCode, value);
}
HRESULT ErrorObject::put_ErrorCode(LONG value)
{
    return putNumber(&Fields::errorCode, value);
}
HRESULT ErrorObject::get_Source(BSTR* value)
{
    return getText(&Fields::source, value);
}
HRESULT ErrorObject::put_Source(BSTR value)
{
    return putText(&Fields::source, value);
}
HRESULT ErrorObject::get_Tag(BSTR* value)
{
    return getText(&Fields::tag, value);
}
HRESULT ErrorObject::put_Tag(BSTR value)
{
    return putText(&Fields::tag, value);
}
HRESULT ErrorObject::get_AppliesTo(BSTR* value)
{
    return getText(&Fields::appliesTo, value);
}
HRESULT ErrorObject::put_AppliesTo(BSTR value)
{
    return putText(&Fields::appliesTo, value);
}

HRESULT ErrorObject::get_AdditionalInformation(BSTR* value)
{
    return getText(&Fields::additionalInformation, value);
}

HRESULT ErrorObject::put_AdditionalInformation(BSTR value)
{
    return putText(&Fields::additionalInformation, value);
}

HRESULT ErrorObject::get_AppliesToDetail(BSTR* value)
{
    return getText(&Fields::appliesToDetail, value);
}

HRESULT ErrorObject::put_AppliesToDetail(BSTR value)
{
    return putText(&Fields::appliesToDetail, value);
}

// Produces an independent object with the same property values, so a later Reset of the source
// leaves the clone filled.
HRESULT ErrorObject::Clone(ErrorItem** copy)
{
    return call([&] {
        *com::out(copy) = nullptr;
        // The new object stays in a Ptr until its fields are copied. If the copy throws, the Ptr
        // releases it and the caller's pointer remains null; otherwise detach hands over the one
        // reference.
        com::Ptr<ErrorObject> clone = create();
        clone->m_fields = m_fields;
        *copy = static_cast<_ErrorItem*>(clone.detach());
    });
}

HRESULT ErrorObject::get_SeverityText(BSTR* value)
{
    return call([&] {
        *com::out(value) = nullptr;
        const char16_t* text = u"";
        // Severities are compared as whole values and not as combined flags: 2 and 4 both read
        // "Warning", but 3 matches no case and falls to the default.
        switch (m_fields.severity) {
        case kSuccess:
            text = u"Success";
            break;
        case kInformational:
            text = u"Information";
            break;
        case kWarning:
        case kWarningLike:
            text = u"Warning";
            break;
        case kError:
            text = u"Error";
            break;
        case kException:
            text = u"Exception";
            break;
        // Needed because put_Severity does not restrict its input; -8, for example, ends here and
        // still returns S_OK.
        default:
            text = u"Unknown";
            break;
        }
        *value = com::Bstr(text).detach();
    });
}

HRESULT ErrorObject::Reset()
{
    // Assigning a fresh struct brings back the default of each field at once, so a field added to
    // Fields needs no extra line here. The object itself and the references to it stay valid.
    return call([&] { m_fields = Fields{}; });
}

} // namespace faultkit
