// SPDX-License-Identifier: MIT
#include "showerrors.h"

#include "translation.h"

#include <faultkit/faultkit.h>
#include <faultlens/faultlens.h>

#include <com/com.h>
#include <com/eventsink.h>
#include <ui/comstring.h>

#include <QEventLoop>

namespace faultlens_show {

using ui::toBstr;

namespace {

void setProperty(ErrorItem* item, const QString& name, const QVariant& value)
{
    if (isTextProperty(name)) {
        // This table must cover the names that isTextProperty accepts: a name known there but
        // absent here would be dropped without an error.
        static const std::pair<const char*, HRESULT (ErrorItem::*)(BSTR)> setters[] = {
            {"Message", &ErrorItem::put_Message},
            {"HelpFile", &ErrorItem::put_HelpFile},
            {"Source", &ErrorItem::put_Source},
            {"Tag", &ErrorItem::put_Tag},
            {"AppliesTo", &ErrorItem::put_AppliesTo},
            {"AdditionalInformation", &ErrorItem::put_AdditionalInformation},
            {"AppliesToDetail", &ErrorItem::put_AppliesToDetail},
        };
        // The temporary from toBstr lives until the whole expression ends, so its string stays
        // valid during the call.
        for (const auto& [key, put] : setters)
            if (name == QLatin1String(key))
                com::check((item->*put)(toBstr(value.toString()).get()));
        return;
    }
    static const std::pair<const char*, HRESULT (ErrorItem::*)(LONG)> setters[] = {
        {"Severity", &ErrorItem::put_Severity},
        {"ErrorCode", &ErrorItem::put_ErrorCode},
        {"AdditionalCode", &ErrorItem::put_AdditionalCode},
        {"HelpContext", &ErrorItem::put_HelpContext},
    };
    for (const auto& [key, put] : setters)
        if (name == QLatin1String(key))
            com::check((item->*put)(value.value<qint32>()));
}

com::Ptr<ErrorItems> makeErrors(const std::vector<ErrorRecord>& records)
{
    com::Ptr<ErrorItems> errors;
    com::check(com::createInstance(CLSID_ErrorItems, errors));
    for (const ErrorRecord& record : records) {
        com::Ptr<ErrorItem> item;
        com::check(CoCreateInstance(CLSID_ErrorItem, nullptr, CLSCTX_INPROC_SERVER, ErrorItem::iid,
                                    item.putVoid()));
        for (const auto& [name, value] : record.properties)
            setProperty(item.get(), name, value);
        // The item joins the collection only after its properties are set; a setter that fails
        // throws before this point.
        com::check(errors->Add(item.get()));
    }
    return errors;
}

} // namespace

int showErrors(const std::vector<ErrorRecord>& records, const ShowOptions& options)
{
    com::Ptr<ErrorItems> errors = makeErrors(records);

    CLSID clsid{};
    com::check(CLSIDFromProgID(u"Faultlens.Viewer", &clsid));
    com::Ptr<_Viewer> viewer;
    com::check(com::createInstance(clsid, viewer));
    if (options.caption)
        com::check(viewer->put_WindowCaption(toBstr(*options.caption).get()));
    com::check(viewer->put_ShowIgnoreForWarnings(toVariantBool(options.ignoreForWarnings)));

    ErrorItems* argument = errors.get();
    if (!options.modeless) {
        LONG button = 0;
        com::check(viewer->ShowErrors(&argument, &button));
        return button;
    }

    // Modeless: the button arrives with ViewerClosed and is read from selectedButton there.
    QEventLoop loop;
    SHORT button = 0;
    bool closed = false;
    auto sink = com::EventSink::create(std::vector<IID>{__Viewer::iid},
                                       [&](DISPID id, std::span<VARIANT>) -> HRESULT {
                                           if (id != faultlens::DISPID_ViewerClosed)
                                               return DISP_E_MEMBERNOTFOUND;
                                           viewer->get_selectedButton(&button);
                                           closed = true;
                                           loop.quit();
                                           return S_OK;
                                       });
    const HRESULT advised = sink->connect(viewer.get(), __Viewer::iid);
    if (advised == E_NOINTERFACE)
        throw com::Error(
            E_NOINTERFACE,
            translate("faultlens-show", "The viewer raises no events.").toStdU16String());
    com::check(advised);

    com::check(viewer->put_WindowMode(faultlens::kModeless));
    LONG result = 0;
    const HRESULT shown = viewer->ShowErrors(&argument, &result);
    if (SUCCEEDED(shown) && !closed)
        loop.exec();
    sink->disconnect();
    com::check(shown);
    return button;
}

} // namespace faultlens_show
