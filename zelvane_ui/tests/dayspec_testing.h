// SPDX-License-Identifier: MIT
// Helpers of the Select Days tests: day specifications of the engine written and read whole,
// and input on the dialog's controls found by name.
#pragma once

#include <com/com.h>
#include <zelvane/zelvane.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <stdexcept>
#include <string>

namespace daytest {

// Index 1 is the lowest bit, so bit(31) is 0x40000000 and still a positive LONG. An index below 1
// would shift by a negative count, which is undefined.
constexpr LONG bit(int index)
{
    return LONG{1} << (index - 1);
}
// The fold starts from LONG{0}, so bits() without arguments is 0 rather than an error; bits(1, 15)
// is 0x4001.
template <class... I> constexpr LONG bits(I... index)
{
    return (LONG{0} | ... | bit(index));
}
// The twelve low bits, bit(1) to bit(12).
constexpr LONG kAllMonths = 0xFFF;

// The fields of a day specification the dialog reads and writes.
struct Fields
{
    // With the defaults a specification covers all twelve months and has no day chosen, so a test
    // sets just the fields it is about.
    LONG kind = zelvane::KindDaysOfMonth;
    LONG months = kAllMonths;
    LONG days = 0;
    LONG weekdays = 0;
    LONG offset = 0;
    LONG occurrence = 1;

    // Compares member by member, so one EXPECT_EQ checks a whole specification.
    bool operator==(const Fields&) const = default;
};

// Found by googletest when a comparison fails. The masks are printed in hexadecimal; std::dec
// comes before the offset because the switch to hex sticks to the stream and would otherwise also
// reach the numbers that follow.
inline std::ostream& operator<<(std::ostream& os, const Fields& f)
{
    return os << "{kind " << f.kind << ", months 0x" << std::hex << f.months << ", days 0x"
              << f.days << ", weekdays 0x" << f.weekdays << std::dec << ", offset " << f.offset
              << ", occurrence " << f.occurrence << "}";
}

// Writes no field: the object keeps the values the engine gives a new one.
inline com::Ptr<IDaySpecification> newSpec()
{
    com::Ptr<IDaySpecification> daySpec;
    com::check(com::createInstance(CLSID_DaySpecification, daySpec));
    return daySpec;
}

// Months travel as FlagWordA, days as EditMark and weekdays as FlagWordB; read() uses the same
// pairs, and the two must stay in step. Fields that the kind has no use for are written too. The
// base is left alone; setBase() handles it.
inline void write(IDaySpecification* daySpec, const Fields& f)
{
    com::check(daySpec->put_Kind(f.kind));
    com::check(daySpec->put_FlagWordA(f.months));
    com::check(daySpec->put_EditMark(f.days));
    com::check(daySpec->put_FlagWordB(f.weekdays));
    com::check(daySpec->put_Offset(f.offset));
    com::check(daySpec->put_Occurrence(f.occurrence));
}

inline com::Ptr<IDaySpecification> newSpec(const Fields& f)
{
    com::Ptr<IDaySpecification> daySpec = newSpec();
    write(daySpec.get(), f);
    return daySpec;
}

// The counterpart of write(): what it returns can be compared with the Fields written. The base is
// not part of it and needs baseOf().
inline Fields read(IDaySpecification* daySpec)
{
    Fields f;
    com::check(daySpec->get_Kind(&f.kind));
    com::check(daySpec->get_FlagWordA(&f.months));
    com::check(daySpec->get_EditMark(&f.days));
    com::check(daySpec->get_FlagWordB(&f.weekdays));
    com::check(daySpec->get_Offset(&f.offset));
    com::check(daySpec->get_Occurrence(&f.occurrence));
    return f;
}

inline com::Ptr<IDaySpecification> baseOf(IDaySpecification* daySpec)
{
    com::Ptr<IDaySpecification> base;
    com::check(daySpec->get_Base(base.put()));
    return base;
}

inline void setBase(IDaySpecification* daySpec, IDaySpecification* base)
{
    com::check(daySpec->putref_Base(base));
}

// A null BSTR is a valid empty string, hence the fallback to u"". The text is copied into the
// QString before the BSTR is freed.
inline QString description(IDaySpecification* daySpec)
{
    BSTR text = nullptr;
    com::check(daySpec->get_Description(&text));
    const QString result = QString::fromUtf16(text ? text : u"");
    SysFreeString(text);
    return result;
}

// A control of a window by its name; a missing one ends the test.
template <class T> T* control(const QWidget* window, const QString& name)
{
    if (!window)
        throw std::runtime_error("no window to look for " + name.toStdString());
    // The search goes through all descendants, so controls inside frames are found as well. A
    // control of that name but another type also gives null.
    T* w = window->findChild<T*>(name);
    if (!w)
        throw std::runtime_error("no control " + name.toStdString() + " of the expected kind");
    return w;
}

inline QPushButton* button(const QWidget* window, const char* name)
{
    return control<QPushButton>(window, QString::fromLatin1(name));
}

// A click as the user makes it, on the option button's circle.
inline void clickOption(const QWidget* window, int index)
{
    auto* option = control<QRadioButton>(window, QStringLiteral("specificationType_%1").arg(index));
    // By default QTest clicks the centre, which in a button wider than its caption can lie outside
    // the area that reacts.
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
}

// The index counts from 0, as in checkedMonths(), while bit() counts from 1. Each click toggles
// the box, so a second call undoes the first.
inline void clickMonth(const QWidget* window, int index)
{
    auto* month = control<QCheckBox>(window, QStringLiteral("selectedMonths_%1").arg(index));
    QTest::mouseClick(month, Qt::LeftButton, {}, QPoint(6, month->height() / 2));
}

// The event is delivered before the call returns; if the button opens a modal dialog, the call
// comes back after that dialog has closed.
inline void click(const QWidget* window, const char* name)
{
    QTest::mouseClick(button(window, name), Qt::LeftButton);
}

// Replaces the text of a text box by typing.
inline void typeInto(const QWidget* window, const char* name, const QString& text)
{
    auto* box = control<QLineEdit>(window, QString::fromLatin1(name));
    box->setFocus();
    // Selecting everything and deleting it first means that an empty text leaves the box empty.
    // Keys, unlike setText(), pass through the box's own input handling and signal an edit by the
    // user.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// Picks an entry of a drop-down list through its popup, as a click would: also an entry that
// is already selected counts as picked.
inline void pick(const QWidget* window, const char* name, int position)
{
    auto* combo = control<QComboBox>(window, QString::fromLatin1(name));
    // showPopup() called from code does not depend on the enabled state, so a pick the user could
    // not make is refused here.
    if (!combo->isEnabled())
        throw std::runtime_error(std::string(name) + " is disabled");
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    view->setCurrentIndex(view->model()->index(position, 0));
    // Return in the popup activates the current entry even if the selection stays the same;
    // setCurrentIndex() on the combo box would then signal nothing.
    QTest::keyClick(view, Qt::Key_Return);
}

inline QString selectedText(const QWidget* window, const char* name)
{
    auto* combo = control<QComboBox>(window, QString::fromLatin1(name));
    // Without a selection the result is empty, whatever text the box may show.
    return combo->currentIndex() < 0 ? QString() : combo->currentText();
}

// Ticks or clears an entry of a check-box list with the space bar.
inline void toggleEntry(const QWidget* window, const char* name, int row)
{
    auto* list = control<QListWidget>(window, QString::fromLatin1(name));
    list->setFocus();
    // The space bar acts on the current entry, so the row, counted from 0, must be made current
    // first.
    list->setCurrentRow(row);
    QTest::keyClick(list, Qt::Key_Space);
}

// Rows come in ascending order; the list is empty if nothing is ticked.
inline QList<int> checkedEntries(const QWidget* window, const char* name)
{
    auto* list = control<QListWidget>(window, QString::fromLatin1(name));
    QList<int> rows;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            rows << i;
    return rows;
}

inline QList<int> checkedMonths(const QWidget* window)
{
    QList<int> months;
    for (int i = 0; i < 12; ++i)
        if (control<QCheckBox>(window, QStringLiteral("selectedMonths_%1").arg(i))->isChecked())
            months << i;
    return months;
}

inline QString text(const QWidget* window, const char* name)
{
    return control<QLineEdit>(window, QString::fromLatin1(name))->text();
}

inline bool enabled(const QWidget* window, const char* name)
{
    // Also false when the control itself is enabled but a frame around it is not.
    return control<QWidget>(window, QString::fromLatin1(name))->isEnabled();
}

} // namespace daytest
