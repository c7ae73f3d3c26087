// SPDX-License-Identifier: MIT
// One error of the error-handling library (class "Faultkit.ErrorItem").
#pragma once

#include <com/supporterrorinfo.h>

#include <com/bstr.h>
#include <com/dispatch.h>
#include <faultkit/faultkit.h>

namespace faultkit {

// Implements _ErrorItem, which also makes it usable as an ErrorItem, and reports its support for
// error info through the mixin.
class ErrorObject final
    : public com::Object<ErrorObject, _ErrorItem, com::SupportsErrorInfo<ErrorObject>>
{
public:
    COM_DISPATCH_MEMBERS(ErrorObject)
    static std::span<const com::disp::Entry> dispatchEntries();

    HRESULT get_AdditionalCode(LONG* value) override;
    HRESULT put_AdditionalCode(LONG value) override;
    HRESULT get_Message(BSTR* value) override;
    HRESULT put_Message(BSTR value) override;
    HRESULT get_HelpContext(LONG* value) override;
    HRESULT put_HelpContext(LONG value) override;
    HRESULT get_HelpFile(BSTR* value) override;
    HRESULT put_HelpFile(BSTR value) override;
    HRESULT get_Severity(LONG* value) override;
    HRESULT put_Severity(LONG value) override;
    HRESULT get_ErrorCode(LONG* value) override;
    HRESULT put_ErrorCode(LONG value) override;
    HRESULT get_Source(BSTR* value) override;
    HRESULT put_Source(BSTR value) override;
    HRESULT get_Tag(BSTR* value) override;
    HRESULT put_Tag(BSTR value) override;
    HRESULT get_AppliesTo(BSTR* value) override;
    HRESULT put_AppliesTo(BSTR value) override;
    // The caller owns the returned reference. The interface is ErrorItem, but the clone also
    // answers to _ErrorItem, since it is another ErrorObject.
    HRESULT Clone(ErrorItem** copy) override;
    HRESULT get_AdditionalInformation(BSTR* value) override;
    HRESULT put_AdditionalInformation(BSTR value) override;
    HRESULT get_SeverityText(BSTR* value) override;
    HRESULT get_AppliesToDetail(BSTR* value) override;
    HRESULT put_AppliesToDetail(BSTR value) override;
    HRESULT Reset() override;

private:
    // Holds the complete state of an error. Clone copies it and Reset replaces it in one
    // assignment, so a new property must be stored here to take part in both.
    struct Fields
    {
        // The initialisers define both a new object and one after Reset: numbers are zero and
        // texts are empty.
        LONG additionalCode = 0;
        LONG helpContext = 0;
        LONG severity = 0;
        LONG errorCode = 0;
        com::Bstr message;
        com::Bstr helpFile;
        com::Bstr source;
        com::Bstr tag;
        com::Bstr appliesTo;
        com::Bstr additionalInformation;
        com::Bstr appliesToDetail;
    };

    // Shared bodies of the simple accessors; the first argument chooses the field within m_fields.
    HRESULT getNumber(LONG Fields::*field, LONG* value);
    HRESULT putNumber(LONG Fields::*field, LONG value);
    HRESULT getText(com::Bstr Fields::*field, BSTR* value);
    HRESULT putText(com::Bstr Fields::*field, BSTR value);

    Fields m_fields;
};

} // namespace faultkit
