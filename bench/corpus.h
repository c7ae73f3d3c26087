// SPDX-License-Identifier: MIT
// Messages to measure, generated from a seed so that every run (and every child process of a
// run) measures the same texts:
// - repeating: sentences of a vocabulary of about 190 words, as validation messages repeat;
// - unique: words of random letters that never repeat, as names and identifiers do;
// - realistic: what real programs report: file paths, numbers, hexadecimal codes, identifiers,
//   dates, Latin text with diacritics, and a share of Chinese and Arabic messages.
#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

enum class Corpus
{
    Repeating,
    Unique,
    Realistic
};

inline constexpr Corpus allCorpora[] = {Corpus::Repeating, Corpus::Unique, Corpus::Realistic};

// "repeating", "unique", "realistic".
const char* corpusName(Corpus corpus);
// The suffix of a figure's name: none for the repeating corpus (the figures' first names),
// "_unique" and "_realistic" for the others.
std::string corpusSuffix(Corpus corpus);
bool corpusFromName(const std::string& name, Corpus* corpus);

std::vector<QString> makeMessages(Corpus corpus, int count, std::uint64_t seed);

} // namespace bench
