// SPDX-License-Identifier: MIT
#include "reliability.h"

#include <testsupport/apartment.h>
#include <ui/comstring.h>
#include <ui/grid.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <cstdlib>
#include <ostream>
#include <thread>

namespace reliability {

QString qstr(const com::Bstr& s)
{
    return ui::toQString(s);
}

com::Bstr bstr(const QString& s)
{
    return ui::toBstr(s);
}

// The join is what makes capturing f by reference valid. The calling thread processes no events
// while it waits, so f must not depend on it to answer, and an exception leaving f would end the
// process.
void onOtherThread(const std::function<void()>& f)
{
    std::thread([&f] {
        testsupport::ApartmentScope apartment;
        EXPECT_TRUE(SUCCEEDED(apartment.result()));
        f();
    }).join();
}

HRESULT invoke(IDispatch* object, DISPID id, WORD flags, std::vector<com::Variant> args,
               VARIANT* result)
{
    // DISPPARAMS lists arguments last first: a, b, c is passed as c, b, a. For a put the new
    // value, last in args, thus lands at position 0, where the single named argument belongs.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPID named = DISPID_PROPERTYPUT;
    const bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
    DISPPARAMS params{reversed.data(), put ? &named : nullptr, static_cast<UINT>(reversed.size()),
                      put ? 1u : 0u};
    EXCEPINFO info{};
    UINT argErr = 0;
    const HRESULT hr =
        object->Invoke(id, GUID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, &info, &argErr);
    // The caller owns the strings of EXCEPINFO. The structure was zeroed, so a string the object
    // did not fill in is null, which SysFreeString accepts.
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    return hr;
}

QString takeErrorDescription()
{
    com::Ptr<IErrorInfo> info;
    // GetErrorInfo answers S_FALSE when the thread has no error info; the result is then an empty
    // string.
    if (GetErrorInfo(0, info.put()) != S_OK || !info)
        return {};
    com::Bstr description;
    info->GetDescription(description.put());
    return qstr(description);
}

EnvironmentScope::EnvironmentScope(const char* name, const char* value) : m_name(name)
{
    // The value is copied before the variable changes, since setenv may invalidate the pointer
    // from getenv. An unset variable leaves m_previous without a value, which keeps it distinct
    // from one set to an empty string.
    if (const char* old = std::getenv(name))
        m_previous = old;
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

// Scopes for the same variable have to end in reverse order of creation, as nested locals do;
// otherwise an inner value would be put back last.
EnvironmentScope::~EnvironmentScope()
{
    if (m_previous)
        setenv(m_name.c_str(), m_previous->c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

QStringList viewerTexts(QWidget* viewer)
{
    QStringList texts;
    auto* grid = control<ui::Grid>(viewer, QStringLiteral("grid1"));
    if (!grid)
        return texts;
    // Empty cells are skipped, so positions in the list do not map to columns: a row of A, empty,
    // B yields A, B.
    for (int r = 0; r < grid->rows(); ++r)
        for (int c = 0; c < grid->cols(); ++c)
            if (const QString t = grid->textMatrix(r, c); !t.isEmpty())
                texts << t;
    return texts;
}

bool hasButton(QWidget* window, const char* name)
{
    // Searches directly instead of through control(), because here a missing button is a valid
    // answer and not a test failure.
    auto* b = window->findChild<QAbstractButton*>(QString::fromLatin1(name));
    return b && b->isVisible();
}

QList<QWidget*> openErrorLists()
{
    QList<QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("ErrorList") && w->isVisible())
            found << w;
    return found;
}

// Events arrive through Invoke, so a request for the event interface is answered with the
// IDispatch part of this object.
bool ClosedSink::queryExtra(REFIID riid, void** ppv)
{
    if (riid != __Viewer::iid)
        return false;
    *ppv = static_cast<IDispatch*>(this);
    return true;
}

HRESULT ClosedSink::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT ClosedSink::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (!info)
        return E_POINTER;
    *info = nullptr;
    return E_NOTIMPL;
}

HRESULT ClosedSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return DISP_E_UNKNOWNNAME;
}

HRESULT ClosedSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
{
    if (id != faultlens::DISPID_ViewerClosed)
        return DISP_E_MEMBERNOTFOUND;
    // Counted before the callback runs, so onClosed already sees the new number. The callback runs
    // inside the event call, before the viewer gets its answer.
    ++closedCount;
    if (onClosed)
        onClosed();
    return S_OK;
}

// Answers 0 when no connection was made; the failed step has then already been reported.
DWORD advise(IUnknown* viewer, ClosedSink* sink)
{
    com::Ptr<IConnectionPointContainer> container;
    EXPECT_EQ(viewer->QueryInterface(IConnectionPointContainer::iid, container.putVoid()), S_OK);
    if (!container)
        return 0;
    com::Ptr<IConnectionPoint> point;
    EXPECT_EQ(container->FindConnectionPoint(__Viewer::iid, point.put()), S_OK);
    DWORD cookie = 0;
    if (point) {
        EXPECT_EQ(point->Advise(sink->identity(), &cookie), S_OK);
    }
    return cookie;
}

// The number is exact only while no other thread takes or releases a reference.
ULONG refCount(IUnknown* p)
{
    p->AddRef();
    return p->Release();
}

// Errors are added in the order given, so the first severity is item 1. An empty list gives an
// empty collection.
com::Ptr<ErrorItems> errorsWithSeverities(std::initializer_list<LONG> severities)
{
    auto errors = create<ErrorItems>(u"Faultkit.ErrorItems");
    for (LONG severity : severities) {
        auto item = create<ErrorItem>(u"Faultkit.ErrorItem");
        EXPECT_EQ(item->put_Severity(severity), S_OK);
        EXPECT_EQ(
            item->put_Message(bstr(QStringLiteral("Finding of severity %1").arg(severity)).get()),
            S_OK);
        EXPECT_EQ(errors->Add(item.get()), S_OK);
    }
    return errors;
}

void click(QWidget* window, const char* name)
{
    if (auto* button = control<QAbstractButton>(window, QString::fromLatin1(name))) {
        EXPECT_TRUE(button->isEnabled()) << name << " is disabled";
        // The click is handled before this returns. If it opens a modal dialog, the call does not
        // come back until that dialog is closed.
        QTest::mouseClick(button, Qt::LeftButton);
    }
}

void clickOption(QWidget* window, const QString& name)
{
    if (auto* option = control<QAbstractButton>(window, name)) {
        EXPECT_TRUE(option->isEnabled()) << name.toStdString() << " is disabled";
        // Aims 6 pixels from the left edge at half height, for example (6, 10) in a control 20
        // high. The centre of a wide control with a short label can lie outside the area that
        // reacts.
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
    }
}

void typeInto(QWidget* window, const char* name, const QString& text)
{
    if (auto* box = control<QLineEdit>(window, QString::fromLatin1(name))) {
        box->setFocus();
        // Select all and delete come first, so earlier text does not mix with the typed text.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(box, c.toLatin1());
            } else {
                // QTest knows keys of ASCII characters only; other scripts arrive as text.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(box, &press);
                QApplication::sendEvent(box, &release);
            }
        }
        EXPECT_EQ(box->text(), text) << "typing did not reach " << name;
    }
}

void pasteInto(QWidget* window, const char* name, const QString& text)
{
    if (auto* box = control<QLineEdit>(window, QString::fromLatin1(name))) {
        QApplication::clipboard()->setText(text);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        // A text box holds at most maxLength() characters, as its platform counterpart does.
        EXPECT_EQ(box->text(), text.left(box->maxLength())) << "pasting did not reach " << name;
        QApplication::clipboard()->clear();
    }
}

void pick(QWidget* window, const char* name, int position)
{
    auto* combo = control<QComboBox>(window, QString::fromLatin1(name));
    if (!combo)
        return;
    EXPECT_TRUE(combo->isEnabled()) << name << " is disabled";
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    // Moves the highlight in the popup only; the Return key then makes the choice as a user would.
    // Positions count from 0.
    view->setCurrentIndex(view->model()->index(position, 0));
    QTest::keyClick(view, Qt::Key_Return);
}

std::ostream& operator<<(std::ostream& os, const DayFields& f)
{
    // The three masks print in hexadecimal, and std::dec comes before the offset so that neither
    // the later fields nor the caller's stream stay in that mode.
    return os << "{kind " << f.kind << ", months 0x" << std::hex << f.months << ", days 0x"
              << f.days << ", weekdays 0x" << f.weekdays << std::dec << ", offset " << f.offset
              << ", occurrence " << f.occurrence << "}";
}

com::Ptr<IDaySpecification> daySpecification(const DayFields& f)
{
    auto day = create<IDaySpecification>(u"Zelvane.DaySpecification");
    if (!day)
        return day;
    EXPECT_EQ(day->put_Kind(f.kind), S_OK);
    EXPECT_EQ(day->put_FlagWordA(f.months), S_OK);
    EXPECT_EQ(day->put_EditMark(f.days), S_OK);
    EXPECT_EQ(day->put_FlagWordB(f.weekdays), S_OK);
    EXPECT_EQ(day->put_Offset(f.offset), S_OK);
    EXPECT_EQ(day->put_Occurrence(f.occurrence), S_OK);
    return day;
}

// Reads with the same pairing of fields and properties that daySpecification() writes, so the
// results compare with ==. The two must be changed together.
DayFields fieldsOf(IDaySpecification* day)
{
    DayFields f;
    EXPECT_EQ(day->get_Kind(&f.kind), S_OK);
    EXPECT_EQ(day->get_FlagWordA(&f.months), S_OK);
    EXPECT_EQ(day->get_EditMark(&f.days), S_OK);
    EXPECT_EQ(day->get_FlagWordB(&f.weekdays), S_OK);
    EXPECT_EQ(day->get_Offset(&f.offset), S_OK);
    EXPECT_EQ(day->get_Occurrence(&f.occurrence), S_OK);
    return f;
}

// Runs before the registry member is destroyed, so windows are checked while the servers are still
// registered.
void ServerTest::TearDown()
{
    EXPECT_TRUE(testsupport::expectNoTopLevelWindows());
}

} // namespace reliability
