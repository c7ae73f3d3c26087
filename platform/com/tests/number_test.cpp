// SPDX-License-Identifier: MIT
// Text <-> number in English, German and French conventions, and rounding to integers.
#include <com/bstr.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <string>

namespace {

// Feeds tables of cases to the conversion functions and compares both the result code and the
// value they deliver. Text is read and written under a locale whose decimal and grouping
// characters GetLocaleSeparators also reports, so the separator tests and the conversion tests
// check the same conventions from two sides. The user default locale depends on LC_ALL, LC_NUMERIC
// and LANG, which belong to the whole process; a guard object puts them back after each case. The
// rounding tests work at the edges of the integer ranges, where rounding decides whether a value
// still fits.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct TextCase
{
    const char* name;
    std::u16string text;
    HRESULT hr;
    double want;
};

// Reads every text under one locale. The value is compared just for cases that expect success; the
// 0 in a failing case is a filler.
void checkTexts(LCID lcid, const std::vector<TextCase>& cases)
{
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        // No case expects -12345, so a conversion that reports success without storing a value
        // fails the comparison below.
        double value = -12345;
        EXPECT_EQ(VarR8FromStr(c.text.c_str(), lcid, 0, &value), c.hr);
        if (SUCCEEDED(c.hr)) {
            EXPECT_DOUBLE_EQ(value, c.want);
        }
    }
}

TEST(NumberTextTest, ReadsEnglishNumbers)
{
    // A comma is dropped wherever a digit comes before it, without regard to groups of three:
    // "1,2,3" becomes 123, but ",5" is a mismatch. The ends of the double range differ: 1e-400
    // quietly becomes 0, while 1e309 is an overflow. The last text is a 1 with 400 zeros, which
    // overflows by its length without an exponent.
    checkTexts(LCID_EN_US,
               {
                   {"decimal", u"1234.5", S_OK, 1234.5},
                   {"grouped", u"1,234.5", S_OK, 1234.5},
                   {"grouping anywhere between digits", u"1,2,3", S_OK, 123},
                   {"blanks and sign", u"  -12  ", S_OK, -12},
                   {"plus sign", u"+3", S_OK, 3},
                   {"exponent", u"1e3", S_OK, 1000},
                   {"negative exponent", u"1.5E-2", S_OK, 0.015},
                   {"leading decimal point", u".5", S_OK, 0.5},
                   {"trailing decimal point", u"5.", S_OK, 5},
                   {"tab and no-break space", u"\t7\u00A0", S_OK, 7},
                   {"too small is zero", u"1e-400", S_OK, 0},
                   {"hexadecimal", u"&H10", S_OK, 16},
                   {"lower-case hexadecimal", u"&hff", S_OK, 255},
                   {"octal", u"&O17", S_OK, 15},
                   {"empty", u"", DISP_E_TYPEMISMATCH, 0},
                   {"blanks only", u"   ", DISP_E_TYPEMISMATCH, 0},
                   {"word", u"abc", DISP_E_TYPEMISMATCH, 0},
                   {"number and word", u"12abc", DISP_E_TYPEMISMATCH, 0},
                   {"sign alone", u"-", DISP_E_TYPEMISMATCH, 0},
                   {"two signs", u"--1", DISP_E_TYPEMISMATCH, 0},
                   {"exponent without digits", u"1e", DISP_E_TYPEMISMATCH, 0},
                   {"two decimal points", u"1.2.3", DISP_E_TYPEMISMATCH, 0},
                   {"grouping before any digit", u",5", DISP_E_TYPEMISMATCH, 0},
                   {"blank is no grouping here", u"1 234", DISP_E_TYPEMISMATCH, 0},
                   {"C hexadecimal", u"0x10", DISP_E_TYPEMISMATCH, 0},
                   {"hexadecimal without digits", u"&H", DISP_E_TYPEMISMATCH, 0},
                   {"full-width digits", u"\uFF11\uFF12", DISP_E_TYPEMISMATCH, 0},
                   {"Arabic-Indic digits", u"\u0661\u0662", DISP_E_TYPEMISMATCH, 0},
                   {"too large", u"1e309", DISP_E_OVERFLOW, 0},
                   {"too many digits", u"1" + std::u16string(400, u'0'), DISP_E_OVERFLOW, 0},
               });
    double value = 0;
    // Null text gives the same code as empty text, whereas a null result pointer has a code of its
    // own.
    EXPECT_EQ(VarR8FromStr(nullptr, LCID_EN_US, 0, &value), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(VarR8FromStr(u"1", LCID_EN_US, 0, nullptr), E_POINTER);
}

TEST(NumberTextTest, ReadsGermanNumbers)
{
    // The roles of point and comma are swapped. The point in "1.5" is dropped as grouping, which
    // gives 15 and not one and a half; a second comma is a second decimal sign and is refused.
    checkTexts(LCID_DE_DE, {
                               {"decimal comma", u"1234,5", S_OK, 1234.5},
                               {"grouped", u"1.234,5", S_OK, 1234.5},
                               {"exponent", u"1,5e3", S_OK, 1500},
                               {"a point is grouping", u"1.5", S_OK, 15},
                               {"negative", u"-0,25", S_OK, -0.25},
                               {"two commas", u"1,2,3", DISP_E_TYPEMISMATCH, 0},
                           });
}

TEST(NumberTextTest, ReadsFrenchNumbersWithAnyOfTheirSpaces)
{
    // All three kinds of space count as grouping between digits, and the blank after "12" is
    // simply trimmed. The point has no role in this locale, so "1234.5" is refused and not read as
    // 12345.
    checkTexts(LCID_FR_FR, {
                               {"no-break space", u"1\u00A0234,5", S_OK, 1234.5},
                               {"narrow no-break space", u"1\u202F234,5", S_OK, 1234.5},
                               {"plain blank", u"1 234,5", S_OK, 1234.5},
                               {"trailing blank", u"12 ", S_OK, 12},
                               {"a point is nothing", u"1234.5", DISP_E_TYPEMISMATCH, 0},
                           });
}

// Sets environment variables for one test and puts them back afterwards.
class Environment
{
public:
    // A null value removes the variable, while an empty string sets it to empty. The case with an
    // empty LC_ALL depends on that difference.
    void set(const char* name, const char* value)
    {
        // The first call for a name saves its value. Saving again on a later call would record the
        // test's own value and restore that one.
        if (!m_saved.count(name)) {
            const char* old = std::getenv(name);
            // The text is copied because a later setenv or unsetenv may invalidate the pointer
            // from getenv. nullopt stands for a variable that was not set at all.
            m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~Environment()
    {
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> m_saved;
};

TEST(NumberTextTest, UserDefaultFollowsTheEnvironment)
{
    struct Case
    {
        const char* name;
        const char* lcAll;
        const char* lcNumeric;
        const char* lang;
        OLECHAR decimal;
        OLECHAR grouping;
    };
    // LC_ALL wins over LC_NUMERIC, which wins over LANG. With French, English and German set in
    // that order the result is the French pair, comma and no-break space. An unknown or absent
    // language falls back to point and comma.
    const Case cases[] = {
        {"LANG German", nullptr, nullptr, "de_DE.UTF-8", u',', u'.'},
        {"LANG with modifier", nullptr, nullptr, "de_AT.ISO-8859-15@euro", u',', u'.'},
        {"LC_NUMERIC before LANG", nullptr, "en_US.UTF-8", "de_DE.UTF-8", u'.', u','},
        {"LC_ALL before all", "fr_FR.UTF-8", "en_US.UTF-8", "de_DE.UTF-8", u',', u'\u00A0'},
        {"empty LC_ALL is unset", "", nullptr, "de_DE", u',', u'.'},
        {"language alone", nullptr, nullptr, "de", u',', u'.'},
        {"C locale", nullptr, nullptr, "C.UTF-8", u'.', u','},
        {"nothing set", nullptr, nullptr, nullptr, u'.', u','},
        {"unknown language", nullptr, nullptr, "xx_YY.UTF-8", u'.', u','},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created inside the loop, so its destructor restores the variables before the next case.
        // All three are set each time; otherwise an LC_ALL inherited from the shell would hide the
        // LANG under test.
        Environment env;
        env.set("LC_ALL", c.lcAll);
        env.set("LC_NUMERIC", c.lcNumeric);
        env.set("LANG", c.lang);
        OLECHAR decimal = 0, grouping = 0;
        ASSERT_EQ(GetLocaleSeparators(LOCALE_USER_DEFAULT, &decimal, &grouping), S_OK);
        EXPECT_EQ(decimal, c.decimal);
        EXPECT_EQ(grouping, c.grouping);
        // The conversions follow the same conventions.
        const std::u16string text = std::u16string(u"1") + grouping + u"000" + decimal + u"5";
        // The text is built from the separators just read: "1.000,5" for German, "1,000.5" for
        // English. Both must give 1000.5.
        double value = 0;
        ASSERT_EQ(VarR8FromStr(text.c_str(), LOCALE_USER_DEFAULT, 0, &value), S_OK);
        EXPECT_DOUBLE_EQ(value, 1000.5);
    }
}

TEST(NumberTextTest, SeparatorsOfKnownLocales)
{
    struct Case
    {
        const char* name;
        LCID lcid;
        OLECHAR decimal;
        OLECHAR grouping;
    };
    // 0x0807 and 0x1407 share the primary language of 0x0407, yet the first has separators of its
    // own and the second takes the German ones. In 0x00010407 the bits above the low 16 do not
    // affect the choice.
    const Case cases[] = {
        {"en-US", 0x0409, u'.', u','},
        {"de-DE", 0x0407, u',', u'.'},
        {"fr-FR", 0x040C, u',', u'\u00A0'},
        {"invariant", LOCALE_INVARIANT, u'.', u','},
        {"de-CH", 0x0807, u'.', u'\u2019'},
        {"German of Liechtenstein", 0x1407, u',', u'.'},
        {"sort order bits", 0x00010407, u',', u'.'},
        {"unknown language", 0x0415, u'.', u','},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OLECHAR decimal = 0, grouping = 0;
        ASSERT_EQ(GetLocaleSeparators(c.lcid, &decimal, &grouping), S_OK);
        EXPECT_EQ(decimal, c.decimal);
        EXPECT_EQ(grouping, c.grouping);
    }
}

TEST(NumberRoundingTest, RoundsHalvesToEvenAndRefusesWhatDoesNotFit)
{
    struct Case
    {
        double value;
        HRESULT hr;
        LONG want;
    };
    // The range is judged after rounding. 2147483647.5 lies between an odd and an even integer,
    // goes to 2147483648 and overflows; -2147483648.5 goes to the even -2147483648 and fits. That
    // minimum is written as -2147483647 - 1 because 2147483648 does not fit in a 32-bit int.
    const Case cases[] = {
        {2.5, S_OK, 2},
        {3.5, S_OK, 4},
        {-2.5, S_OK, -2},
        {-3.5, S_OK, -4},
        {0.5, S_OK, 0},
        {1.5, S_OK, 2},
        {2.4999, S_OK, 2},
        {-0.4, S_OK, 0},
        {2147483647.4, S_OK, 2147483647},
        {2147483647.5, DISP_E_OVERFLOW, 0},
        {-2147483648.5, S_OK, -2147483647 - 1},
        {-2147483648.6, DISP_E_OVERFLOW, 0},
        {1e10, DISP_E_OVERFLOW, 0},
        {kNaN, DISP_E_OVERFLOW, 0},
        {kInf, DISP_E_OVERFLOW, 0},
        {-kInf, DISP_E_OVERFLOW, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // 77 is no case's result, so finding it afterwards shows that a refused conversion leaves
        // the output alone.
        LONG out = 77;
        EXPECT_EQ(VarI4FromR8(c.value, &out), c.hr);
        EXPECT_EQ(out, SUCCEEDED(c.hr) ? c.want : 77);
    }
    SHORT s = 0;
    // The same edges for 16 bits: 32767.5 rounds to 32768, one too many, and -32768.5 rounds to
    // -32768, which fits.
    EXPECT_EQ(VarI2FromR8(32767.5, &s), DISP_E_OVERFLOW);
    EXPECT_EQ(VarI2FromR8(-32768.5, &s), S_OK);
    EXPECT_EQ(s, -32768);
    EXPECT_EQ(VarI2FromR8(6.5, &s), S_OK);
    EXPECT_EQ(s, 6);
}

TEST(NumberRoundingTest, ReadsIntegersFromText)
{
    struct Case
    {
        const char* name;
        const char16_t* text;
        LCID lcid;
        HRESULT hr;
        LONG want;
    };
    // The text is read under its locale and then rounded as above: "12,5" is 12.5 and gives 12,
    // "13.5" gives 14.
    const Case cases[] = {
        {"plain", u"42", LCID_EN_US, S_OK, 42},
        {"German half rounds to even", u"12,5", LCID_DE_DE, S_OK, 12},
        {"English half rounds to even", u"13.5", LCID_EN_US, S_OK, 14},
        {"beyond 32 bits", u"2147483648", LCID_EN_US, DISP_E_OVERFLOW, 0},
        {"word", u"twelve", LCID_EN_US, DISP_E_TYPEMISMATCH, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LONG out = 0;
        EXPECT_EQ(VarI4FromStr(c.text, c.lcid, 0, &out), c.hr);
        if (SUCCEEDED(c.hr)) {
            EXPECT_EQ(out, c.want);
        }
    }
}

TEST(NumberTextTest, WritesNumbersInTheLocale)
{
    struct Case
    {
        double value;
        LCID lcid;
        const char* want;
    };
    // At most 15 significant digits are written. 123456789012345 has exactly 15 and stays plain,
    // 1e15 would need 16 and switches to an exponent, and two thirds is rounded to 15 digits.
    // Small numbers switch between 0.0001 and 1E-05. Negative zero loses its sign.
    const Case cases[] = {
        {1234.5, LCID_EN_US, "1234.5"}, {1234.5, LCID_DE_DE, "1234,5"},
        {-0.25, LCID_FR_FR, "-0,25"},   {0.1, LCID_EN_US, "0.1"},
        {1e15, LCID_EN_US, "1E+15"},    {123456789012345.0, LCID_EN_US, "123456789012345"},
        {1e-5, LCID_EN_US, "1E-05"},    {0.0001, LCID_EN_US, "0.0001"},
        {-0.0, LCID_EN_US, "0"},        {2.0 / 3, LCID_DE_DE, "0,666666666666667"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        BSTR out = nullptr;
        ASSERT_EQ(VarBstrFromR8(c.value, c.lcid, 0, &out), S_OK);
        EXPECT_EQ(com::utf16ToUtf8(com::view(out)), c.want);
        // And it reads back.
        double back = 0;
        EXPECT_EQ(VarR8FromStr(out, c.lcid, 0, &back), S_OK);
        // Rounding to 15 digits moves two thirds by about 3e-16, so exact equality would fail; the
        // tolerance grows with the value. For negative zero it is 0, and the 0 read back still
        // meets it.
        EXPECT_NEAR(back, c.value, std::fabs(c.value) * 1e-14);
        // The string belongs to the caller, and it is read back above before it is freed.
        SysFreeString(out);
    }
}

} // namespace
