// SPDX-License-Identifier: MIT
#include <ui/handlerguard.h>

#include <ui/messagebox.h>

#include <QApplication>
#include <QVariant>
#include <QWidget>

#include <com/api.h>
#include <com/ptr.h>

namespace ui {

QString handlerErrorText(HRESULT hr, const QString& description)
{
    // The unsigned cast avoids a minus sign for failure codes, and padding keeps eight digits: 1
    // gives "Error 0x00000001".
    const QString number =
        QStringLiteral("Error 0x") +
        QString::number(static_cast<quint32>(hr), 16).rightJustified(8, u'0').toUpper();
    QString detail = description.trimmed();
    if (detail.isEmpty()) {
        detail = QString::fromStdU16String(com::describe(hr));
        if (detail.startsWith(QLatin1String("Error 0x"), Qt::CaseInsensitive))
            detail.clear(); // no standard text: the number alone says it
    }
    return detail.isEmpty() ? number : number + QStringLiteral("\n\n") + detail;
}

void showHandlerError(QWidget* parent, const QString& component, HRESULT hr,
                      const QString& description) noexcept
{
    try {
        messageBox(parent, handlerErrorText(hr, description), component, MsgIcon::Critical,
                   MsgButtons::Ok);
    } catch (...) {
        // Nothing more can be told; the event loop must go on.
    }
}

namespace {
constexpr const char* componentProperty = "zelvaneComponentName";
}

void setComponentName(QWidget* window, const QString& name)
{
    if (window)
        window->setProperty(componentProperty, name);
}

QString componentName(const QWidget* widget)
{
    // The nearest name wins, even an empty one, since a property that was set is valid.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant name = w->property(componentProperty);
        if (name.isValid())
            return name.toString();
    }
    return QGuiApplication::applicationDisplayName();
}

QString takeErrorDescription() noexcept
{
    try {
        com::Ptr<IErrorInfo> info;
        // GetErrorInfo also clears the thread's error object, so a second call finds nothing until
        // a new error is set.
        if (GetErrorInfo(0, info.put()) != S_OK || !info)
            return QString();
        BSTR description = nullptr;
        if (FAILED(info->GetDescription(&description)))
            return QString();
        // The explicit length keeps text after an embedded null character.
        const QString text = QString::fromUtf16(description, SysStringLen(description));
        SysFreeString(description);
        return text;
    } catch (...) {
        return QString();
    }
}

} // namespace ui
