// SPDX-License-Identifier: MIT
#include <i18n/i18n.h>

#include <unicode/locid.h>
#include <unicode/rbnf.h>
#include <unicode/unistr.h>

#include <dlfcn.h>

#include <array>
#include <climits>
#include <memory>
#include <mutex>

namespace i18n {

namespace {

Language fromLocale(const QLocale& system)
{
    switch (system.language()) {
    case QLocale::German:
        return Language::German;
    case QLocale::French:
        return Language::French;
    default:
        return Language::English;
    }
}

const char* code(Language language)
{
    switch (language) {
    case Language::German:
        return "de";
    case Language::French:
        return "fr";
    case Language::English:
        break;
    }
    return "en";
}

// The English plural of a source text: "day(s)" is "day" for one, "days" otherwise.
void englishPlural(QString& text, qint64 n)
{
    text.replace(QLatin1String("(s)"), n == 1 ? QString() : QStringLiteral("s"));
}

// The catalog is a QObject, and Qt keeps per-thread data for threads that made one: Qt Core
// must stay mapped for the life of the process even when the component that loaded it (a COM
// server that hosts may unload) goes.
void keepQtCoreLoaded()
{
    static const bool pinned = [] {
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(&qVersion), &info) && info.dli_fname)
            return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
        return false;
    }();
    (void)pinned;
}

} // namespace

Language language()
{
    static const Language chosen = fromLocale(QLocale::system());
    return chosen;
}

const QLocale& locale()
{
    static const QLocale chosen = language() == Language::English
                                      ? QLocale(QLocale::English, QLocale::UnitedStates)
                                      : QLocale::system();
    return chosen;
}

Catalog::Catalog(const char* resourcePrefix, const char* name)
{
    keepQtCoreLoaded();
    if (language() == Language::English)
        return;
    const QString file = QString::fromLatin1(":/%1/%2_%3.qm")
                             .arg(QLatin1String(resourcePrefix), QLatin1String(name),
                                  QLatin1String(code(language())));
    m_loaded = m_translator.load(file);
}

QString Catalog::translate(const char* context, const char* source, const char* comment,
                           std::optional<qint64> n) const
{
    // The translator chooses a plural form by an int; the text shows the whole number.
    const int form = !n ? -1 : *n > INT_MAX ? INT_MAX : *n < 0 ? 0 : static_cast<int>(*n);
    QString text;
    if (m_loaded)
        text = m_translator.translate(context, source, comment, form);
    if (text.isNull()) {
        text = QString::fromUtf8(source);
        if (n)
            englishPlural(text, *n);
    }
    if (n)
        text.replace(QLatin1String("%n"), QString::number(*n));
    return text;
}

QString ordinal(qint64 n)
{
    // ICU's formatters are not to be used by two threads at once; the occurrences are small
    // numbers, asked for again and again. No thread_local: it would keep an unloaded server
    // mapped.
    static std::mutex lock;
    static std::unique_ptr<icu::RuleBasedNumberFormat> format;
    static bool tried = false;
    static std::array<QString, 40> known;
    const std::lock_guard<std::mutex> guard(lock);
    const bool small = n >= 0 && n < static_cast<qint64>(known.size());
    if (small && !known[n].isNull())
        return known[n];
    if (!tried) {
        tried = true;
        UErrorCode status = U_ZERO_ERROR;
        format = std::make_unique<icu::RuleBasedNumberFormat>(
            icu::URBNF_ORDINAL, icu::Locale(code(language())), status);
        if (U_FAILURE(status))
            format.reset();
    }
    QString text = QString::number(n);
    if (format) {
        icu::UnicodeString out;
        format->format(static_cast<int64_t>(n), out);
        text = QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
    }
    if (small)
        known[n] = text;
    return text;
}

QString monthName(int month)
{
    static const char* const english[] = {"January",   "February", "March",    "April",
                                          "May",       "June",     "July",     "August",
                                          "September", "October",  "November", "December"};
    if (month < 1 || month > 12)
        return QStringLiteral("?");
    if (language() == Language::English)
        return QString::fromLatin1(english[month - 1]);
    return locale().monthName(month, QLocale::LongFormat);
}

QString weekdayName(int day)
{
    static const char* const english[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
    if (day < 1 || day > 7)
        return QStringLiteral("?");
    if (language() == Language::English)
        return QString::fromLatin1(english[day - 1]);
    // Qt counts from Monday (1) to Sunday (7).
    return locale().dayName(day == 1 ? 7 : day - 1, QLocale::LongFormat);
}

QString andList(const QStringList& items)
{
    if (language() != Language::English)
        return locale().createSeparatedList(items);
    // Without the serial comma of US English's list pattern.
    if (items.size() < 2)
        return items.value(0);
    return QStringList(items.mid(0, items.size() - 1)).join(QLatin1String(", ")) +
           QLatin1String(" and ") + items.last();
}

} // namespace i18n
