// SPDX-License-Identifier: MIT
#include "pagebounds_p.h"

#include <QCoreApplication>
#include <QList>
#include <QStringDecoder>

#include <algorithm>

namespace htmlhelp {

namespace {

// These elements have no end tag, so startTag() copies them without adding them to m_open, where
// they would stay open and use up depth. The name must be in lower case, as tagName() gives it.
bool isVoidElement(const QString& name)
{
    static const char* const names[] = {"area",  "base", "br",   "col",   "embed",  "hr",    "img",
                                        "input", "link", "meta", "param", "source", "track", "wbr"};
    return std::any_of(std::begin(names), std::end(names),
                       [&](const char* n) { return name == QLatin1String(n); });
}

// Elements whose content is text up to their end tag, never markup.
bool isRawText(const QString& name)
{
    // A '<' in such content, as in the script text `i<n`, would otherwise be taken for a tag and
    // put a false entry on m_open.
    return name == QLatin1String("script") || name == QLatin1String("style") ||
           name == QLatin1String("textarea") || name == QLatin1String("title");
}

// A block ends a paragraph whose end tag was left out; closeImplied() relies on this list for
// that.
bool isBlock(const QString& name)
{
    static const char* const names[] = {"address", "blockquote", "center", "div",   "dl", "h1",
                                        "h2",      "h3",         "h4",     "h5",    "h6", "hr",
                                        "ol",      "p",          "pre",    "table", "ul"};
    return std::any_of(std::begin(names), std::end(names),
                       [&](const char* n) { return name == QLatin1String(n); });
}

// The text is escaped because it goes straight into the page's markup. A notice adds to the length
// of m_out but not to m_cost.
QString notice(const QString& what)
{
    return QStringLiteral("<span style=\"color:#606060\"><i>[") + what.toHtmlEscaped() +
           QStringLiteral("]</i></span>");
}

QString tr(const char* text, int n = -1)
{
    return QCoreApplication::translate("htmlhelp::HelpPage", text, nullptr, n);
}

class Bounder
{
public:
    Bounder(const QString& in, const PageBounds& bounds, bool truncated)
        : m_in(in), m_bounds(bounds), m_truncated(truncated)
    {
    }

    BoundedPage run()
    {
        m_out.reserve(std::min(m_in.size(), m_bounds.maxCharacters) + 256);
        while (m_pos < m_in.size()) {
            // The bounds are checked between pieces, so one tag or notice can take the output
            // slightly past them. A page that ends just as it reaches maxCharacters is not cut,
            // since the loop condition fails first.
            if (m_out.size() >= m_bounds.maxCharacters) {
                cutRest(tr("The rest of this page was left out: the page is too long."));
                break;
            }
            if (m_cost > m_bounds.maxCost) {
                cutRest(tr("The rest of this page was left out: it is too complex to show."));
                break;
            }
            if (m_in[m_pos] == u'<' && startsMarkup()) {
                if (!markup())
                    break;
            } else {
                text();
            }
        }
        // This notice is added only if no bound has left one before. It also sets m_cut, so that
        // the copy with the notice is returned and not the input.
        if (m_truncated && !m_cut)
            cutRest(tr("The rest of this page was left out: the page is too long."));
        // A page within every bound goes on exactly as it came.
        if (!m_cut)
            return {m_in, false};
        closeAll();
        return {m_out, m_cut};
    }

private:
    bool startsMarkup() const { return startsMarkup(m_pos); }

    bool startsMarkup(qsizetype at) const
    {
        if (at + 1 >= m_in.size())
            return false;
        // In `a < b` or `<3` the '<' is plain text, as is one at the very end of the page.
        const QChar next = m_in[at + 1];
        return next.isLetter() || next == u'/' || next == u'!' || next == u'?';
    }

    // Text up to the next markup (or the next bound), with runs of text without a space held
    // to their bound; copied in pieces, not character by character.
    void text()
    {
        // The weight holds for the whole call, as no tag opens or closes within text. The room
        // goes one character past the remaining cost, so that run() sees the bound exceeded: with
        // 10 left and a weight of 4 it is 10 / 4 + 1 = 3 characters, costing 12.
        const qint64 w = weight();
        const qsizetype room = std::min<qsizetype>(
            m_bounds.maxCharacters - m_out.size(),
            qsizetype(std::max<qint64>(1, (m_bounds.maxCost - m_cost) / w + 1)));
        // Everything from `copied` up to `i` is accepted but not yet written to m_out.
        qsizetype copied = m_pos;
        qsizetype i = m_pos;
        qsizetype taken = 0;
        while (i < m_in.size() && taken < room) {
            const QChar c = m_in[i];
            if (c == u'<' && startsMarkup(i))
                break;
            ++taken;
            if (c.isSpace()) {
                m_run = 0;
                ++i;
                continue;
            }
            if (++m_run <= m_bounds.maxRun) {
                ++i;
                continue;
            }
            // The rest of the run is dropped, up to the next space or markup.
            m_out += QStringView(m_in).mid(copied, i - copied);
            // The scan stops at any '<', even one that is plain text; the outer loop then decides
            // what it is. With maxRun at 10, a word of 16 letters keeps 10 and the notice counts
            // 6.
            qsizetype end = i;
            while (end < m_in.size() && !m_in[end].isSpace() && m_in[end] != u'<')
                ++end;
            m_out += notice(tr("%n more characters left out", int(end - i)));
            m_cut = true;
            m_run = 0;
            i = copied = end;
        }
        m_out += QStringView(m_in).mid(copied, i - copied);
        // Dropped characters are not charged, so a huge word costs little more than its first
        // maxRun characters.
        m_cost += taken * w;
        m_pos = i;
    }

    // One tag, comment or declaration; false when the page ends here.
    bool markup()
    {
        const qsizetype start = m_pos;
        if (m_in.mid(m_pos, 4) == QLatin1String("<!--")) {
            // A comment without an end takes the rest of the page. Dropping comments leaves m_cut
            // alone, so they do not make a page count as cut.
            const qsizetype end = m_in.indexOf(QLatin1String("-->"), m_pos + 4);
            m_pos = end < 0 ? m_in.size() : end + 3;
            m_run = 0;
            return true; // comments show nothing; they are dropped
        }
        const qsizetype end = tagEnd(m_pos);
        if (end < 0) {
            // An unterminated tag swallows the page in any reader; nothing more is shown.
            m_pos = m_in.size();
            return false;
        }
        m_pos = end + 1;
        m_run = 0;
        // The length includes both angle brackets. Only the tag is dropped: reading goes on right
        // behind it, so the element's content stays.
        if (end - start + 1 > m_bounds.maxTag) {
            m_out += notice(tr("A part of this page was left out: its markup is too long."));
            m_cut = true;
            return true;
        }
        const QString tag = m_in.mid(start, end - start + 1);
        const QChar second = tag.size() > 1 ? tag[1] : QChar();
        if (second == u'!' || second == u'?') {
            m_out += tag;
            return true;
        }
        const bool closing = second == u'/';
        const QString name = tagName(tag, closing ? 2 : 1);
        if (closing) {
            endTag(name, tag);
            return true;
        }
        return startTag(name, tag);
    }

    // The '>' that ends the tag starting at `from`, outside quoted attribute values. Found with
    // indexOf rather than character by character, as a tag may hold megabytes; each search
    // resumes past what the last one read, so that a tag costs its length once.
    qsizetype tagEnd(qsizetype from) const
    {
        const QStringView in(m_in);
        qsizetype i = from + 1;
        // The next '>' at or after i, and the next quote of each kind before it (or that '>'
        // when there is none).
        qsizetype close = -1;
        qsizetype doubleQuote = -1;
        qsizetype singleQuote = -1;
        const auto nextBeforeClose = [&](qsizetype& at, char16_t quote) {
            if (at >= i)
                return;
            const qsizetype found = in.sliced(i, close - i).indexOf(QChar(quote));
            at = found < 0 ? close : i + found;
        };
        for (;;) {
            if (close < i) {
                close = in.indexOf(u'>', i);
                if (close < 0)
                    return -1;
                doubleQuote = singleQuote = -1;
            }
            nextBeforeClose(doubleQuote, u'"');
            nextBeforeClose(singleQuote, u'\'');
            const qsizetype quote = std::min(doubleQuote, singleQuote);
            if (quote == close)
                return close;
            const qsizetype quoteEnd = in.indexOf(in[quote], quote + 1);
            if (quoteEnd < 0)
                return -1;
            i = quoteEnd + 1;
        }
    }

    static QString tagName(const QString& tag, qsizetype from)
    {
        // `</>` gives an empty name, which is never on m_open, so endTag() drops it.
        qsizetype end = from;
        while (end < tag.size() &&
               (tag[end].isLetterOrNumber() || tag[end] == u'-' || tag[end] == u':'))
            ++end;
        return tag.mid(from, end - from).toLower();
    }

    int tableDepth() const
    {
        return int(std::count(m_open.begin(), m_open.end(), QStringLiteral("table")));
    }

    // Doubles per open table: 1 outside tables, 8 inside three. The limit of 40 keeps the shift
    // within 64 bits however many tables are allowed.
    qint64 weight() const { return qint64(1) << std::min(m_tables, 40); }

    // Keeps the count at hand, so that weight() need not walk through m_open for each piece of
    // text.
    void openChanged() { m_tables = tableDepth(); }

    // End tags that HTML leaves out: a new element closes the one it cannot sit in.
    void closeImplied(const QString& name)
    {
        // Looks outward from the innermost element and gives up at a stop name. With ul, li, b
        // open, a new li cuts the list back to ul; with ul, li, ul open it meets the inner ul
        // first and the outer item stays. Only m_open changes; no end tag is written.
        auto closeTo = [this](std::initializer_list<const char*> closed,
                              std::initializer_list<const char*> stops) {
            for (qsizetype i = m_open.size() - 1; i >= 0; --i) {
                const QString& open = m_open[i];
                if (std::any_of(stops.begin(), stops.end(),
                                [&](const char* s) { return open == QLatin1String(s); }))
                    return;
                if (std::any_of(closed.begin(), closed.end(),
                                [&](const char* s) { return open == QLatin1String(s); })) {
                    m_open.resize(i);
                    return;
                }
            }
        };
        if (isBlock(name) && !m_open.isEmpty() && m_open.last() == QLatin1String("p"))
            m_open.removeLast();
        // A closed table among them is recounted when the new element opens.
        if (name == QLatin1String("li"))
            closeTo({"li"}, {"ul", "ol", "table"});
        else if (name == QLatin1String("td") || name == QLatin1String("th"))
            closeTo({"td", "th"}, {"tr", "table"});
        else if (name == QLatin1String("tr"))
            closeTo({"tr"}, {"table", "tbody", "thead", "tfoot"});
        else if (name == QLatin1String("dt") || name == QLatin1String("dd"))
            closeTo({"dt", "dd"}, {"dl"});
        else if (name == QLatin1String("option"))
            closeTo({"option"}, {"select"});
    }

    bool startTag(const QString& name, const QString& tag)
    {
        if (++m_elements > m_bounds.maxElements) {
            cutRest(tr("The rest of this page was left out: it has too many parts."));
            return false;
        }
        // The charge uses the tables around the element, so a table's own tag is paid at the rate
        // outside it.
        m_cost += 20 * weight();
        const bool selfClosing = tag.endsWith(QLatin1String("/>"));
        if (isVoidElement(name) || selfClosing || name.isEmpty()) {
            m_out += tag;
            return true;
        }
        // This must come before the depth check: 100 list items without end tags would otherwise
        // count as 100 levels and be cut.
        closeImplied(name);
        // The new element is not on m_open yet, hence >=: with maxTableDepth at 2 the third table
        // is skipped.
        if (m_open.size() >= m_bounds.maxDepth ||
            (name == QLatin1String("table") && tableDepth() >= m_bounds.maxTableDepth)) {
            skipElement(name);
            m_out += notice(tr("A part of this page was left out: it is nested too deeply."));
            m_cut = true;
            return true;
        }
        m_out += tag;
        if (isRawText(name)) {
            // Copied as it is, up to its end tag.
            const qsizetype end =
                m_in.indexOf(QLatin1String("</") + name, m_pos, Qt::CaseInsensitive);
            const qsizetype stop = end < 0 ? m_in.size() : end;
            // The start tag just written may have passed the bound already, which would make the
            // room negative.
            const qsizetype room = std::max<qsizetype>(0, m_bounds.maxCharacters - m_out.size());
            m_out += m_in.mid(m_pos, std::min(stop - m_pos, room));
            m_pos = stop;
        }
        m_open.append(name);
        openChanged();
        return true;
    }

    void endTag(const QString& name, const QString& tag)
    {
        const qsizetype at = m_open.lastIndexOf(name);
        if (at < 0)
            return; // nothing of that name is open; readers ignore it as well
        // Elements left open inside this one go with it: after `<b><i></b>` nothing is open and a
        // later `</i>` is ignored.
        m_open.resize(at);
        openChanged();
        m_out += tag;
    }

    // Skips an element with everything inside it, up to its own end tag.
    void skipElement(const QString& name)
    {
        // Counts elements of the same name only, so a table inside the skipped table does not end
        // it early. An element that is never closed takes the rest of the page.
        int depth = 1;
        while (m_pos < m_in.size() && depth > 0) {
            const qsizetype next = m_in.indexOf(u'<', m_pos);
            if (next < 0) {
                m_pos = m_in.size();
                break;
            }
            m_pos = next;
            if (!startsMarkup()) {
                ++m_pos;
                continue;
            }
            const qsizetype end = tagEnd(m_pos);
            if (end < 0) {
                m_pos = m_in.size();
                break;
            }
            const QStringView tag = QStringView(m_in).mid(m_pos, end - m_pos + 1);
            m_pos = end + 1;
            const bool closing = tag.size() > 1 && tag[1] == u'/';
            // The name has to match as a whole: when `b` is skipped, `<body>` has a letter after
            // the b and does not count.
            const qsizetype from = closing ? 2 : 1;
            // Compared in place: the skipped part may hold a flood of tags.
            if (tag.size() < from + name.size() ||
                tag.mid(from, name.size()).compare(name, Qt::CaseInsensitive) != 0 ||
                (tag.size() > from + name.size() && tag[from + name.size()].isLetterOrNumber()))
                continue;
            if (closing)
                --depth;
            else if (!tag.endsWith(QLatin1String("/>")))
                ++depth;
        }
    }

    void cutRest(const QString& why)
    {
        m_out += notice(why);
        m_cut = true;
        m_pos = m_in.size();
    }

    void closeAll()
    {
        // Innermost first, so that the end tags nest properly.
        for (qsizetype i = m_open.size() - 1; i >= 0; --i)
            m_out += QStringLiteral("</") + m_open[i] + u'>';
        m_open.clear();
    }

    const QString& m_in;
    const PageBounds& m_bounds;
    const bool m_truncated;
    QString m_out;
    // Lower-case names, outermost first.
    QList<QString> m_open;
    qsizetype m_pos = 0;
    // Text characters since the last space or markup.
    qsizetype m_run = 0;
    int m_elements = 0;
    int m_tables = 0;
    qint64 m_cost = 0;
    bool m_cut = false;
};

} // namespace

BoundedPage boundPage(const QString& html, const PageBounds& bounds, bool truncated)
{
    // The Bounder keeps references to both arguments and lives only for this expression, so
    // temporaries are fine here.
    return Bounder(html, bounds, truncated).run();
}

QString readPage(QByteArrayView bytes)
{
    const qsizetype maxBytes = 4 * PageBounds{}.maxCharacters;
    const bool tooLong = bytes.size() > maxBytes;
    if (tooLong)
        bytes = bytes.first(maxBytes);
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return boundPage(QString(decoder(bytes)), {}, tooLong).html;
}

} // namespace htmlhelp
