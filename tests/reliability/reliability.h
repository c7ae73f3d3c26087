// SPDX-License-Identifier: MIT
// Shared parts of the reliability tests: the four servers in a fresh registry, objects created by
// ProgID, calls made from another thread, the viewer's grid read back, an event sink for the
// viewer, and input on the dialogs' controls found by name.
#pragma once

#include <com/com.h>
#include <com/object.h>
#include <faultkit/faultkit.h>
#include <faultlens/faultlens.h>
#include <zelvane/zelvane.h>
#include <zelvane_ui/zelvane_ui.h>

#include <testsupport/modaldriver.h>
#include <testsupport/tempregistry.h>

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace reliability {

inline constexpr const char* kDateTypeTitle = "Date and Time Selection";
inline constexpr const char* kDaySelectTitle = "Select Days";
inline constexpr const char* kViewerTitle = "Messages";
inline constexpr const char* kDetailsTitle = "Message Details";

QString qstr(const com::Bstr& s);
com::Bstr bstr(const QString& s);

// An object of a registered class, created by its ProgID; fails the test when it cannot be.
template <class T> com::Ptr<T> create(const char16_t* progId)
{
    CLSID clsid{};
    com::Ptr<T> object;
    const HRESULT found = CLSIDFromProgID(progId, &clsid);
    EXPECT_EQ(found, S_OK) << "no class for " << QString::fromUtf16(progId).toStdString();
    if (SUCCEEDED(found)) {
        const HRESULT hr =
            CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, T::iid, object.putVoid());
        EXPECT_EQ(hr, S_OK) << "cannot create " << QString::fromUtf16(progId).toStdString();
    }
    return object;
}

// Runs `f` on a new thread that has entered an apartment of its own, and waits for it.
void onOtherThread(const std::function<void()>& f);

// IDispatch::Invoke with arguments in natural order; a put passes the last one as the named
// DISPID_PROPERTYPUT argument.
HRESULT invoke(IDispatch* object, DISPID id, WORD flags, std::vector<com::Variant> args,
               VARIANT* result = nullptr);

// The thread's error info description (taken, so the info is cleared).
QString takeErrorDescription();

// An environment variable set (or, for a null value, removed) while the object lives; the
// earlier value comes back after.
class EnvironmentScope
{
public:
    EnvironmentScope(const char* name, const char* value);
    ~EnvironmentScope();
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_previous;
};

// Every text in the error viewer's grid, row by row.
QStringList viewerTexts(QWidget* viewer);
// Present and visible.
bool hasButton(QWidget* window, const char* name);
// The visible error list windows.
QList<QWidget*> openErrorLists();

// A sink for the viewer's ViewerClosed event.
class ClosedSink final : public com::Object<ClosedSink, IDispatch>
{
public:
    int closedCount = 0;
    std::function<void()> onClosed;

    bool queryExtra(REFIID riid, void** ppv);
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                   UINT*) override;
};
// Connects `sink` to the viewer's events; answers the cookie.
DWORD advise(IUnknown* viewer, ClosedSink* sink);
// The reference count of an object, read by one AddRef and Release.
ULONG refCount(IUnknown* p);

// Error collections of the error-handling library with one error per severity.
com::Ptr<ErrorItems> errorsWithSeverities(std::initializer_list<LONG> severities);

// Control helpers; a missing control fails the test and the helper does nothing.
template <class T = QWidget> T* control(const QWidget* window, const QString& name)
{
    T* w = window ? window->findChild<T*>(name) : nullptr;
    EXPECT_NE(w, nullptr) << "no control " << name.toStdString();
    return w;
}
void click(QWidget* window, const char* name);
// A click on an option button's circle or a check box's box, where the user clicks.
void clickOption(QWidget* window, const QString& name);
// Replaces a text box's text by typing it.
void typeInto(QWidget* window, const char* name, const QString& text);
// Replaces a text box's text by pasting it from the clipboard (what typing cannot enter).
void pasteInto(QWidget* window, const char* name, const QString& text);
// Picks an entry of a drop-down list through its popup.
void pick(QWidget* window, const char* name, int position);

// Day specifications of the engine, read and written whole.
struct DayFields
{
    LONG kind = zelvane::KindDaysOfMonth;
    LONG months = 0xFFF;
    LONG days = 0;
    LONG weekdays = 0;
    LONG offset = 0;
    LONG occurrence = 1;
    bool operator==(const DayFields&) const = default;
};
std::ostream& operator<<(std::ostream& os, const DayFields& f);
com::Ptr<IDaySpecification> daySpecification(const DayFields& f);
DayFields fieldsOf(IDaySpecification* day);

// The registry with the editor, the engine, the error library and the viewer; every test ends
// with no window open.
class ServerTest : public ::testing::Test
{
protected:
    void TearDown() override;

    testsupport::TempRegistry registry{"zelvaneui", "zelvane", "faultkit", "faultlens"};
};

} // namespace reliability
