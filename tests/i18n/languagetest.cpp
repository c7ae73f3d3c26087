// SPDX-License-Identifier: MIT
#include "languagetest.h"

#include <com/com.h>

#include <cstdlib>

#include "dlgdatetype_p.h"
#include "dlgdayselect_p.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace languagetest {

namespace {

// The program's locale, before anything reads it: the components choose their language once.
const bool localeSet = [] {
    // LC_ALL outranks the other locale variables, and the last argument replaces a value inherited
    // from the shell.
    setenv("LC_ALL", ZELVANE_TEST_LOCALE, 1);
    setenv("ZELVANE_TEST_LOCALE", ZELVANE_TEST_LOCALE, 1);
    return true;
}();

} // namespace

// Indexes count from one and must lie in 1 to 32, since the shift is by i - 1. For example {1, 3}
// gives 1 | 4 = 5. A repeated index changes nothing, and an empty list gives 0.
std::uint32_t bits(std::initializer_list<int> indexes)
{
    std::uint32_t value = 0;
    for (int i : indexes)
        value |= 1u << (i - 1);
    return value;
}

com::Ptr<IDaySpecification> LanguageTest::makeDay(const Day& day, IDaySpecification* base)
{
    auto daySpec = editortest::make<IDaySpecification>(CLSID_DaySpecification);
    EXPECT_EQ(daySpec->put_Kind(day.kind), S_OK);
    EXPECT_EQ(daySpec->put_FlagWordA(static_cast<LONG>(day.months)), S_OK);
    EXPECT_EQ(daySpec->put_EditMark(static_cast<LONG>(day.days)), S_OK);
    EXPECT_EQ(daySpec->put_FlagWordB(static_cast<LONG>(day.weekdays)), S_OK);
    EXPECT_EQ(daySpec->put_Offset(day.offset), S_OK);
    EXPECT_EQ(daySpec->put_Occurrence(day.occurrence), S_OK);
    EXPECT_EQ(daySpec->putref_Base(base), S_OK);
    return daySpec;
}

// Works from the back because a base must exist before the day counted from it. For {A, B, C}, C
// is made without a base, B on C and A on B, and A is returned. An empty chain gives null, which
// describe() cannot take because it calls through the pointer.
com::Ptr<IDaySpecification> LanguageTest::makeChain(const std::vector<Day>& chain)
{
    com::Ptr<IDaySpecification> daySpec;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        daySpec = makeDay(*it, daySpec.get());
    return daySpec;
}

QString LanguageTest::describe(IUnknown* object)
{
    com::Ptr<IDispatch> dispatch;
    EXPECT_EQ(object->QueryInterface(IDispatch::iid, dispatch.putVoid()), S_OK);
    // GetIDsOfNames takes its names as non-const pointers, hence the cast.
    OLECHAR* name = const_cast<OLECHAR*>(u"Description");
    DISPID id = 0;
    EXPECT_EQ(dispatch->GetIDsOfNames(GUID_NULL, &name, 1, 0, &id), S_OK);
    DISPPARAMS none{};
    com::Variant result;
    EXPECT_EQ(dispatch->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, result.put(), nullptr,
                               nullptr),
              S_OK);
    EXPECT_EQ(result.vt, VT_BSTR);
    const std::u16string_view text = com::view(result.bstrVal);
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::vector<Finding> LanguageTest::validate(IUnknown* object)
{
    com::Ptr<ISelfValidating> validating;
    EXPECT_EQ(object->QueryInterface(ISelfValidating::iid, validating.putVoid()), S_OK);
    // The collection is new for this call, so the findings added are exactly the items 1 to
    // `added`; the index counts from one.
    auto errors = editortest::make<ErrorItems>(CLSID_ErrorItems);
    LONG added = 0;
    EXPECT_EQ(validating->Validate(errors.get(), &added), S_OK);
    std::vector<Finding> found;
    for (LONG i = 1; i <= added; ++i) {
        com::Ptr<ErrorItem> item;
        EXPECT_EQ(errors->get_Item(i, item.put()), S_OK);
        com::Bstr message, appliesTo;
        EXPECT_EQ(item->get_Message(message.put()), S_OK);
        EXPECT_EQ(item->get_AppliesTo(appliesTo.put()), S_OK);
        found.push_back({editortest::qstr(message), editortest::qstr(appliesTo)});
    }
    return found;
}

com::Ptr<IDayIntervalCriterion> LanguageTest::zonedDaily(const char16_t* zone, DATE time,
                                                         LONG clockChanges)
{
    auto criterion =
        editortest::intervalCriterion(1, editortest::date(2027, 3, 1), std::nullopt, 0);
    editortest::setTimePart(criterion.get(), editortest::timeList({time}).get());
    auto zoned = criterion.as<IZonedOccurrences>();
    EXPECT_EQ(zoned->put_TimeZone(com::Bstr(zone).get()), S_OK);
    EXPECT_EQ(zoned->put_ClockChanges(clockChanges), S_OK);
    return criterion;
}

// Hands the HRESULT back instead of expecting S_OK as validate() does, so a test can pass its own
// collection and check a failure.
HRESULT LanguageTest::validateInto(IUnknown* object, ErrorItems* errors)
{
    com::Ptr<ISelfValidating> validating;
    const HRESULT hr = object->QueryInterface(ISelfValidating::iid, validating.putVoid());
    if (FAILED(hr))
        return hr;
    LONG added = 0;
    return validating->Validate(errors, &added);
}

void LanguageTest::expectDescriptions(const std::vector<DescriptionCase>& cases)
{
    for (const DescriptionCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(makeChain(c.chain).get()).toStdString(), c.text);
    }
}

QStringList LanguageTest::helpPageTitles()
{
    const QString chm =
        QString::fromLatin1(ZELVANE_TEST_BUILD_DIR) + "/lib/zelvaneui/zelvaneui.chm";
    EXPECT_EQ(editor->put_HelpFileName(com::Bstr(chm.toStdU16String()).get()), S_OK);
    QStringList titles;
    auto helpTitle = [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("htmlHelpWindow") && w->isVisible()) {
                const QString title = w->windowTitle();
                w->close();
                return title;
            }
        }
        return QString();
    };
    // By its object name: the title is the language's.
    driver.when(QStringLiteral("dlgDateType"), [&](QWidget* dialog) {
        struct Cancel
        {
            QWidget* dialog;
            ~Cancel() { editortest::click(dialog, "Cancel"); }
        } cancel{dialog};
        editortest::click(dialog, "Help");
        titles << helpTitle();
        QWidget* unit = dialog->findChild<QWidget*>("timeInterval");
        if (!unit)
            return;
        unit->setEnabled(true);
        unit->setFocus();
        QTest::keyClick(unit, Qt::Key_F1);
        titles << helpTitle();
    });
    com::Ptr<ICriterion> criterion = editortest::asCriterion(editortest::intervalCriterion());
    runEdit(criterion);
    return titles;
}

QMap<QString, QString> visibleTexts(QWidget* window)
{
    QMap<QString, QString> texts;
    texts.insert(QString(), window->windowTitle());
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Unnamed widgets have no key to be found by, and the "qt_" prefix marks children that Qt
        // creates inside its own controls.
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (auto* box = qobject_cast<QGroupBox*>(w))
            texts.insert(w->objectName(), box->title());
        else if (auto* label = qobject_cast<QLabel*>(w))
            texts.insert(w->objectName(), label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(w);
                 button && !button->text().isEmpty())
            texts.insert(w->objectName(), button->text());
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i)
                texts.insert(QStringLiteral("%1[%2]").arg(w->objectName()).arg(i),
                             combo->itemText(i));
        else if (auto* list = qobject_cast<QListWidget*>(w))
            for (int i = 0; i < list->count(); ++i)
                texts.insert(QStringLiteral("%1[%2]").arg(w->objectName()).arg(i),
                             list->item(i)->text());
    }
    return texts;
}

QStringList clippedCaptions(QWidget* window)
{
    QStringList clipped;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Asks whether the control would show if the window did, so the window itself need not be
        // on screen.
        if (!w->isVisibleTo(window))
            continue;
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) ||
            qobject_cast<QLabel*>(w)) {
            // One pixel of slack: the styles' hints round up.
            if (w->sizeHint().width() > w->width() + 1)
                clipped << w->objectName();
        } else if (auto* button = qobject_cast<QPushButton*>(w);
                   button && !button->text().isEmpty()) {
            // The ampersand marks the shortcut letter and is not drawn: "&OK" is measured as "OK".
            QString text = button->text();
            text.remove(QLatin1Char('&'));
            // Six pixels are kept for the frame: a 70 pixel text needs a button at least 76 wide.
            if (button->fontMetrics().horizontalAdvance(text) + 6 > button->width())
                clipped << w->objectName();
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            if (box->fontMetrics().horizontalAdvance(box->title()) + 16 > box->width())
                clipped << w->objectName();
        }
    }
    return clipped;
}

} // namespace languagetest

// Both printers stand in the global namespace because the test framework finds PrintTo by argument
// type, and QString is declared there.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

void PrintTo(const QMap<QString, QString>& texts, std::ostream* os)
{
    for (auto it = texts.begin(); it != texts.end(); ++it)
        *os << "\n    " << it.key().toStdString() << ": " << it.value().toStdString();
}
