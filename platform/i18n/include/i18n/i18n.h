// SPDX-License-Identifier: MIT
// The language the components speak: the process's, as QLocale::system() reads it (LC_ALL,
// LC_MESSAGES, LANG), when it is one we ship, else English, the source language. Each component
// looks its texts up in a catalog of its own, compiled into it; no translator is installed into
// the application.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <optional>

namespace i18n {

enum class Language
{
    English,
    German,
    French,
};

// Decided once per process.
Language language();
// The locale that names, dates, times and lists come from: the system's for a shipped
// language, else US English.
const QLocale& locale();

// The translations of one component, from the resource `:/<prefix>/<name>_<lang>.qm`.
class Catalog
{
public:
    Catalog(const char* resourcePrefix, const char* name);

    // The text of `source` in the language. With a count the message is a plural one: its form
    // is chosen by n and "%n" becomes n; English writes the plural of such a source as "day(s)".
    QString translate(const char* context, const char* source, const char* comment = nullptr,
                      std::optional<qint64> n = std::nullopt) const;

private:
    QTranslator m_translator;
    bool m_loaded = false;
};

// "1st", "1." or "1er": the language's ordinal of n, from ICU.
QString ordinal(qint64 n);
// "January" .. for 1..12, in the language.
QString monthName(int month);
// The day of the week for 1 (Sunday) .. 7 (Saturday), in the language.
QString weekdayName(int day);
// "A, B and C" in the language.
QString andList(const QStringList& items);

} // namespace i18n
