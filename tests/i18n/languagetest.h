// SPDX-License-Identifier: MIT
// Shared parts of the language tests: the editor's fixture (registry, servers, modal driver),
// day specifications made from their fields, and the texts a user sees in a window.
#pragma once

#include "editortest.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <vector>

// A test suite named after the program: ZELVANE_SUITE(Test) is GermanTest in the German one.
#define ZELVANE_SUITE_CONCAT(a, b) a##b
#define ZELVANE_SUITE_NAME(a, b) ZELVANE_SUITE_CONCAT(a, b)
#define ZELVANE_SUITE(kind) ZELVANE_SUITE_NAME(ZELVANE_TEST_SUITE, kind)

namespace languagetest {

using editortest::date;
using editortest::timeOfDay;

std::uint32_t bits(std::initializer_list<int> indexes);
inline constexpr std::uint32_t kAllMonths = 0xFFF;

// The fields of a day specification.
struct Day
{
    LONG kind = zelvane::KindDaysOfMonth;
    std::uint32_t months = kAllMonths;
    std::uint32_t days = 0;
    std::uint32_t weekdays = 0;
    LONG offset = 0;
    LONG occurrence = 1;
};

// A rule and the description written out by hand.
struct DescriptionCase
{
    const char* name;
    std::vector<Day> chain; // chain[0] counted from chain[1], ...
    const char* text;
};

// A finding's message and the description it applies to.
struct Finding
{
    QString message;
    QString appliesTo;
};

class LanguageTest : public editortest::EditorTest
{
protected:
    static com::Ptr<IDaySpecification> makeDay(const Day& day, IDaySpecification* base = nullptr);
    static com::Ptr<IDaySpecification> makeChain(const std::vector<Day>& chain);
    static QString describe(IUnknown* object); // a criterion, time part or day specification
    static std::vector<Finding> validate(IUnknown* object);
    // Every day from 2027-03-01 at `time`, read in `zone` (New York's clocks go forward on
    // 14 March 2027 and back on 7 November).
    static com::Ptr<IDayIntervalCriterion> zonedDaily(const char16_t* zone, DATE time,
                                                      LONG clockChanges = 0);
    static HRESULT validateInto(IUnknown* object, ErrorItems* errors);
    void expectDescriptions(const std::vector<DescriptionCase>& cases);
    // The titles of the help pages that the Date and Time Selection dialog's Help button and a
    // control's What's This topic (the time interval's unit, context 5) open from the
    // component's own help file.
    QStringList helpPageTitles();
};

// Every caption the window shows, by object name: the window's title ("" key), frames, labels,
// buttons, option buttons and check boxes, the entries of lists and combo boxes ("name[i]").
QMap<QString, QString> visibleTexts(QWidget* window);
// The controls whose caption does not fit their width in the window's font.
QStringList clippedCaptions(QWidget* window);

} // namespace languagetest

// Readable failures.
void PrintTo(const QString& text, std::ostream* os);
void PrintTo(const QMap<QString, QString>& texts, std::ostream* os);
