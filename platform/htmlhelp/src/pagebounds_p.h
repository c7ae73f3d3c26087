// SPDX-License-Identifier: MIT
// What a help page may cost before it reaches the text browser. Pages come from files a host
// names: Qt's layout of deeply nested tables, of a long unbroken word or of a huge page takes
// seconds to minutes (and deep enough nesting overflows the stack). Ordinary pages pass
// through unchanged; what goes beyond a bound is left out and a short notice stands in for it.
#pragma once

#include <QByteArrayView>
#include <QString>

namespace htmlhelp {

struct PageBounds
{
    qsizetype maxCharacters = 512 * 1024; // of the page passed on
    int maxElements = 20000;              // start tags
    int maxDepth = 48;                    // elements open at once
    int maxTableDepth = 6;                // tables inside tables
    qsizetype maxRun = 512;               // characters of text without a space
    qsizetype maxTag = 8 * 1024;          // characters of one tag with its attributes
    // Laying out a table lays out its contents again for every table around it: a character
    // costs 1 and an element 20, both doubled for each table they are in.
    qint64 maxCost = 120 * 1000;
};

struct BoundedPage
{
    QString html;
    bool cut = false; // something was left out
};

// `truncated`: the page was already cut short before it was read, and says so.
BoundedPage boundPage(const QString& html, const PageBounds& bounds = {}, bool truncated = false);

// A page's bytes as the help window shows them: decoded as the page declares (UTF-8 when it
// does not), then bounded; bytes beyond what the bounds could pass on are never decoded.
QString readPage(QByteArrayView bytes);

} // namespace htmlhelp
