// SPDX-License-Identifier: MIT
// Locale conventions for the OLE Automation conversions.
#include "locale_p.h"

#include <com/api.h>

#include <cstdlib>

namespace com::detail {

namespace {

using namespace std::string_view_literals;

// A blank, a no-break space and a narrow no-break space: French groups digits with any of them.
constexpr std::u16string_view kSpaces = u" \u00A0\u202F"sv;

// Order matters here. The invariant entry must stay first because invariant() returns element 0,
// and the first entry of a language is its fallback: en_US stands before en_GB, and de_DE before
// de_AT and de_CH.
const LocaleInfo kLocales[] = {
    {LOCALE_INVARIANT, "", u'.', u',', {}, DateOrder::MDY, u'/', true, false, u"True", u"False"},
    {0x0409, "en_US", u'.', u',', {}, DateOrder::MDY, u'/', false, true, u"True", u"False"},
    {0x0809, "en_GB", u'.', u',', {}, DateOrder::DMY, u'/', true, false, u"True", u"False"},
    {0x0407, "de_DE", u',', u'.', {}, DateOrder::DMY, u'.', true, false, u"Wahr", u"Falsch"},
    {0x0C07, "de_AT", u',', u'.', {}, DateOrder::DMY, u'.', true, false, u"Wahr", u"Falsch"},
    {0x0807, "de_CH", u'.', u'\u2019', u"'"sv, DateOrder::DMY, u'.', true, false, u"Wahr",
     u"Falsch"},
    {0x040C, "fr_FR", u',', u'\u00A0', kSpaces, DateOrder::DMY, u'/', true, false, u"Vrai",
     u"Faux"},
    {0x0410, "it_IT", u',', u'.', {}, DateOrder::DMY, u'/', true, false, u"Vero", u"Falso"},
    {0x0C0A, "es_ES", u',', u'.', {}, DateOrder::DMY, u'/', true, false, u"Verdadero", u"Falso"},
    {0x0413, "nl_NL", u',', u'.', {}, DateOrder::DMY, u'-', false, false, u"Waar", u"Onwaar"},
};

const LocaleInfo& invariant()
{
    return kLocales[0];
}

LCID primaryLanguage(LCID lcid)
{
    // The low ten bits of an LCID hold the primary language: 0x0407, 0x0807 and 0x0C07 all give
    // 0x007.
    return lcid & 0x3FF;
}

const LocaleInfo* byLcid(LCID lcid)
{
    // An exact match is sought through the whole table before the language alone counts. 0x0809
    // thus finds en_GB, while 0x1009, which has no entry, shares 0x009 and gets en_US.
    for (const LocaleInfo& l : kLocales)
        if (l.lcid == lcid)
            return &l;
    for (const LocaleInfo& l : kLocales)
        if (l.lcid != LOCALE_INVARIANT && primaryLanguage(l.lcid) == primaryLanguage(lcid))
            return &l;
    return nullptr;
}

const char* environmentName(Category category)
{
    const char* categoryVariable = category == Category::Numeric ? "LC_NUMERIC"
                                   : category == Category::Time  ? "LC_TIME"
                                                                 : "LC_MESSAGES";
    // LC_ALL overrides the category's own variable, and LANG comes last. A variable set to an
    // empty string counts as unset.
    for (const char* variable : {"LC_ALL", categoryVariable, "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    return "C";
}

char lower(char c)
{
    // ASCII letters are converted by hand, so the result does not depend on the process's C
    // locale.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

const LocaleInfo& invariantLocale()
{
    return invariant();
}

const LocaleInfo* localeFromName(std::string_view name)
{
    // language[_territory][.codeset][@modifier]
    const std::size_t cut = name.find_first_of(".@");
    if (cut != std::string_view::npos)
        name = name.substr(0, cut);
    // This test follows the cut, so "C.UTF-8" also selects the invariant entry.
    if (name.empty() || name == "C" || name == "POSIX")
        return &invariant();
    std::string_view language = name, territory;
    if (const std::size_t u = name.find_first_of("_-"); u != std::string_view::npos) {
        language = name.substr(0, u);
        territory = name.substr(u + 1);
    }
    auto equalsLanguage = [&](const LocaleInfo& l) {
        std::string_view own(l.name);
        // The size check skips the invariant entry, whose name is empty, before its characters are
        // indexed.
        if (own.size() < 2 || language.size() != 2)
            return false;
        return lower(language[0]) == own[0] && lower(language[1]) == own[1];
    };
    auto equalsTerritory = [&](const LocaleInfo& l) {
        std::string_view own(l.name);
        // In a five-character name such as de_AT the territory stands at positions 3 and 4. Case
        // is evened out, so "DE-at" matches too.
        return territory.size() == 2 && own.size() == 5 && upper(territory[0]) == own[3] &&
               upper(territory[1]) == own[4];
    };
    for (const LocaleInfo& l : kLocales)
        if (equalsLanguage(l) && equalsTerritory(l))
            return &l;
    // With no territory, or one not in the table, the first entry of the language wins: "de" and
    // "de_LU" both give de_DE.
    for (const LocaleInfo& l : kLocales)
        if (equalsLanguage(l))
            return &l;
    return nullptr;
}

const LocaleInfo& localeFor(LCID lcid, Category category)
{
    // These three values carry no locale of their own, so the environment decides, per category. A
    // name the table lacks ends at the invariant locale, which keeps the returned reference valid.
    if (lcid == LOCALE_USER_DEFAULT || lcid == LOCALE_SYSTEM_DEFAULT || lcid == 0) {
        const LocaleInfo* l = localeFromName(environmentName(category));
        return l ? *l : invariant();
    }
    // Only the low 16 bits identify language and territory; bits above them, such as a sort order,
    // are dropped, so 0x00010407 is looked up as 0x0407.
    const LocaleInfo* l = byLcid(lcid & 0xFFFF);
    return l ? *l : invariant();
}

} // namespace com::detail

COM_API HRESULT GetLocaleSeparators(LCID lcid, OLECHAR* decimal, OLECHAR* grouping)
{
    // Either pointer may be null when the caller wants one separator; both null is an error.
    if (!decimal && !grouping)
        return E_POINTER;
    const auto& l = com::detail::localeFor(lcid, com::detail::Category::Numeric);
    if (decimal)
        *decimal = l.decimal;
    if (grouping)
        *grouping = l.grouping;
    return S_OK;
}
