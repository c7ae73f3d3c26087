// SPDX-License-Identifier: MIT
#include "corpus.h"

#include <QStringList>

#include <unordered_set>

namespace bench {

namespace {

// Deterministic generator (64-bit LCG).
class Random
{
public:
    // The multiplication spreads the seed over 64 bits, so neighbouring seeds such as 1 and 2
    // start from distant states. Unsigned overflow wraps by definition, here and in next().
    explicit Random(std::uint64_t seed) : m_state(seed * 2862933555777941757ULL + 3037000493ULL) {}
    std::uint32_t next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of such a generator have short periods (the lowest merely alternates), so
        // the upper 31 are returned. The result also fits a non-negative int.
        return static_cast<std::uint32_t>(m_state >> 33);
    }
    // Takes the remainder, so results run from 0 to n - 1: a draw of 45 with n = 20 gives 5. n
    // must be positive, as 0 would divide by zero.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
    // Returns a reference into the list, which must therefore outlive its use and have at least
    // one entry.
    template <class List> const auto& pick(const List& list)
    {
        return list[below(int(list.size()))];
    }

private:
    std::uint64_t m_state;
};

// Adjacent literals are joined without a separator, so in the lists passed here each line but the
// last ends with a space; without it "criterion" and "is" would become one word.
QStringList words(const char* text)
{
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Split once, on the first call, and shared afterwards. A word listed twice, such as "must", has
// twice the chance of one listed once.
const QStringList& vocabulary()
{
    static const QStringList list = words(
        "you must specify a positive number for the day interval time selection criterion "
        "is not valid because it has no days selected and will never trigger please check "
        "settings of this item which are active beginning on date until end range holidays "
        "do trigger only on these days week month January February March April May June July "
        "August September October November December Monday Tuesday Wednesday Thursday Friday "
        "Saturday Sunday first second third fourth last before after Easter configuration "
        "could be found in list error warning information message details code additional "
        "applies to object property value cannot empty when selected option requires at least "
        "one entry between start and must come earlier than minutes hours every weekday "
        "weekend holiday treatment file help context was opened database connection failed "
        "server returned an unexpected result while reading record field contains characters "
        "that are allowed here limit of exceeded maximum minimum length should changed saved "
        "user account permission denied access configuration missing default used instead");
    return list;
}

// Sentences of the vocabulary, now and then a number, a quoted word or a line break.
QString repeatingMessage(Random& rnd)
{
    const QStringList& vocab = vocabulary();
    // 20 to 300 characters. This is a lower bound: the loop ends only after the word that reaches
    // it, and the closing full stop comes on top.
    const int target = 20 + rnd.below(281);
    QString text;
    bool sentenceStart = true;
    while (text.size() < target) {
        QString word;
        // Of 20 equally likely draws, one gives a number, one a quoted word and 18 a plain word.
        switch (rnd.below(20)) {
        case 0:
            word = QString::number(rnd.below(100000));
            break;
        case 1:
            word = QLatin1Char('"') + rnd.pick(vocab) + QLatin1Char('"');
            break;
        default:
            word = rnd.pick(vocab);
        }
        if (sentenceStart)
            word[0] = word[0].toUpper();
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += word;
        sentenceStart = false;
        // One draw in 14 adds a comma and one a full stop. The full stop also needs more than 10
        // characters to go, so another word follows it and the closing one is not doubled: with a
        // target of 100 it is added only to a text of up to 89 characters.
        const int punct = rnd.below(14);
        if (punct == 0) {
            text += QLatin1Char(',');
        } else if (punct == 1 && text.size() < target - 10) {
            text += QLatin1Char('.');
            sentenceStart = true;
        }
    }
    text += QLatin1Char('.');
    if (rnd.below(25) == 0) {
        // The break replaces the first space from the middle on, so the length stays the same.
        // Without such a space indexOf() gives -1 and the text is left alone.
        const qsizetype at = text.indexOf(QLatin1Char(' '), text.size() / 2);
        if (at > 0)
            text[at] = QLatin1Char('\n');
    }
    return text;
}

// A word of 2 to 12 random letters that no earlier word of the corpus was.
class UniqueWords
{
public:
    explicit UniqueWords(Random& rnd) : m_rnd(rnd) {}
    // Draws words until one is new; a rejected word has still used up draws of the shared
    // generator. Case counts in the comparison, so "Ab" and "ab" are two different words.
    QString next(bool capital = false)
    {
        for (;;) {
            // The sum of two draws favours middle lengths: 7 comes from 6 of the 36 pairs, 2 and
            // 12 from one each.
            const int length = 2 + m_rnd.below(6) + m_rnd.below(6);
            QString w;
            for (int i = 0; i < length; ++i)
                w += QChar(u'a' + m_rnd.below(26));
            if (capital)
                w[0] = w[0].toUpper();
            if (m_seen.insert(w).second)
                return w;
        }
    }

private:
    // Not owned: the generator must outlive this object, and its draws mix with those of the
    // message builders.
    Random& m_rnd;
    // Asked only whether a word is in it, never for its order, so the hash function has no
    // influence on the texts.
    std::unordered_set<QString> m_seen;
};

// Works like repeatingMessage(), but takes its words from a source that the caller keeps across
// messages, so a word is new to the whole list and not just to this text.
QString uniqueMessage(Random& rnd, UniqueWords& unique)
{
    const int target = 20 + rnd.below(281);
    QString text;
    bool sentenceStart = true;
    while (text.size() < target) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += unique.next(sentenceStart);
        sentenceStart = false;
        const int punct = rnd.below(14);
        if (punct == 0) {
            text += QLatin1Char(',');
        } else if (punct == 1) {
            text += QLatin1Char('.');
            sentenceStart = true;
        }
    }
    return text + QLatin1Char('.');
}

// Draws each digit separately, so leading zeros are kept and the result has exactly the requested
// length.
QString hex(Random& rnd, int digits)
{
    QString s;
    for (int i = 0; i < digits; ++i)
        s += QLatin1Char("0123456789ABCDEF"[rnd.below(16)]);
    return s;
}

// Joins one to three sentences, each from one of eight equally likely templates. The fixed word
// lists are built once; names in paths and identifiers come from the shared source of unused
// words.
QString realisticMessage(Random& rnd, UniqueWords& unique)
{
    static const QStringList latin =
        words("Überprüfung fehlgeschlagen Datei nicht gefunden Größe überschritten Straße Zürich "
              "Änderungen wurden gespeichert échec du répertoire introuvable élément créé à "
              "déjà mis à jour chyba soubor nebyl nalezen přístup odepřen Łódź Kraków błąd "
              "zapisu año señal configuración inválida São Paulo não encontrado");
    static const QStringList extensions = words("json dll so txt log ini xml cfg db chm");
    static const QStringList verbs =
        words("open read write load save parse register create delete lock");
    static const QStringList nouns =
        words("file record table entry library server object key value session");
    static const QStringList cjk = {
        QStringLiteral("文件未找到"), QStringLiteral("无法打开数据库连接"),
        QStringLiteral("権限がありません"), QStringLiteral("설정 파일을 읽을 수 없습니다")};
    static const QStringList arabic = {QStringLiteral("الملف غير موجود"),
                                       QStringLiteral("تعذر فتح الاتصال بقاعدة البيانات"),
                                       QStringLiteral("تم رفض الوصول")};
    // One path in three has the Windows form, the others the Unix form, each with one to three
    // further directories before the file name.
    auto path = [&] {
        QString p = rnd.below(3) == 0 ? QStringLiteral("C:\\Users\\") + unique.next(true) +
                                            QStringLiteral("\\AppData\\")
                                      : QStringLiteral("/home/") + unique.next() + QLatin1Char('/');
        const int depth = 1 + rnd.below(3);
        // A Unix path starts with a slash, so the first character is enough to tell which
        // separator to go on with.
        const QChar sep = p.startsWith(QLatin1Char('C')) ? QLatin1Char('\\') : QLatin1Char('/');
        for (int i = 0; i < depth; ++i)
            p += unique.next() +
                 (rnd.below(3) == 0 ? QStringLiteral("-") + unique.next() : QString()) + sep;
        return p + unique.next() + QLatin1Char('.') + rnd.pick(extensions);
    };
    auto identifier = [&] {
        switch (rnd.below(3)) {
        case 0:
            return unique.next() + QLatin1Char('_') + unique.next();
        case 1:
            return unique.next(true) + QStringLiteral("::") + unique.next(true) +
                   QStringLiteral("::") + unique.next();
        default:
            return QStringLiteral("com.") + unique.next() + QLatin1Char('.') + unique.next(true);
        }
    };
    auto latinWords = [&](int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += (i ? QStringLiteral(" ") : QString()) + rnd.pick(latin);
        return s;
    };
    QString text;
    const int sentences = 1 + rnd.below(3);
    for (int s = 0; s < sentences; ++s) {
        if (s > 0)
            text += rnd.below(5) == 0 ? QStringLiteral("\r\n") : QStringLiteral(" ");
        switch (rnd.below(8)) {
        case 0:
            text +=
                QStringLiteral("Cannot %1 %2: error 0x%3 (%4).")
                    .arg(rnd.pick(verbs), path(), hex(rnd, 8), QString::number(rnd.below(100000)));
            break;
        case 1:
            text +=
                QStringLiteral(
                    "The %1 %2 of %3 has an invalid value in field %4; expected %5 but found %6.")
                    .arg(rnd.pick(nouns), QString::number(rnd.below(1000000)), identifier(),
                         identifier(), QString::number(rnd.below(1000)),
                         QString::number(rnd.below(100000) / 100.0, 'f', 2));
            break;
        case 2:
            // Filled in two steps: the first call takes %1 to %8, the second the two lowest left,
            // %9 and %10. The second also scans the text already inserted, so the Latin words must
            // not contain a percent sign followed by a digit. Days stop at 28 to be valid in every
            // month, and a draw of 457 prints as 45.7%.
            text += QStringLiteral("%1 at %2-%3-%4 %5:%6:%7, retry %8 of %9 (%10%).")
                        .arg(latinWords(3 + rnd.below(6)), QString::number(2000 + rnd.below(30)),
                             QString::number(1 + rnd.below(12)).rightJustified(2, QLatin1Char('0')),
                             QString::number(1 + rnd.below(28)).rightJustified(2, QLatin1Char('0')),
                             QString::number(rnd.below(24)), QString::number(rnd.below(60)),
                             QString::number(rnd.below(60)), QString::number(1 + rnd.below(9)))
                        .arg(QString::number(10), QString::number(rnd.below(1000) / 10.0, 'f', 1));
            break;
        case 3:
            text += QStringLiteral("Exception in %1 (thread %2, address 0x%3): %4.")
                        .arg(identifier(), QString::number(rnd.below(65536)), hex(rnd, 16),
                             latinWords(2 + rnd.below(5)));
            break;
        case 4:
            text += QStringLiteral("User \"%1\" may not %2 \"%3\" from %4.%5.%6.%7.")
                        .arg(unique.next(), rnd.pick(verbs), path(),
                             QString::number(rnd.below(256)), QString::number(rnd.below(256)),
                             QString::number(rnd.below(256)), QString::number(rnd.below(256)));
            break;
        case 5:
            text += QStringLiteral("Das Objekt %1 (Schlüssel {%2-%3-%4}) ist %5.")
                        .arg(identifier(), hex(rnd, 8), hex(rnd, 4), hex(rnd, 12),
                             latinWords(2 + rnd.below(4)));
            break;
        case 6:
            // A share of messages in Chinese, Japanese or Korean, with a path.
            if (rnd.below(2) == 0)
                text += rnd.pick(cjk) + QStringLiteral(": ") + path();
            else
                text += latinWords(4) + QStringLiteral(" (") + QString::number(rnd.below(1000)) +
                        QStringLiteral(").");
            break;
        default:
            // And in Arabic.
            if (rnd.below(2) == 0)
                text += rnd.pick(arabic) + QStringLiteral(" ") + path();
            else
                text += QStringLiteral("Module %1 returned %2.")
                            .arg(identifier(), QString::number(-rnd.below(1000)));
            break;
        }
    }
    return text;
}

} // namespace

// These names are also what corpusFromName() accepts and what corpusSuffix() appends, so changing
// one changes all three.
const char* corpusName(Corpus corpus)
{
    switch (corpus) {
    case Corpus::Repeating:
        return "repeating";
    case Corpus::Unique:
        return "unique";
    case Corpus::Realistic:
        return "realistic";
    }
    return "";
}

std::string corpusSuffix(Corpus corpus)
{
    return corpus == Corpus::Repeating ? std::string() : std::string("_") + corpusName(corpus);
}

// The match is exact, including case. On failure *corpus keeps its old value, so the caller must
// look at the result first.
bool corpusFromName(const std::string& name, Corpus* corpus)
{
    // A new kind is recognised only once it is in allCorpora as well as in corpusName().
    for (Corpus c : allCorpora)
        if (name == corpusName(c)) {
            *corpus = c;
            return true;
        }
    return false;
}

// Messages are made strictly one after the other, so with the same kind and seed a shorter list
// equals the start of a longer one.
std::vector<QString> makeMessages(Corpus corpus, int count, std::uint64_t seed)
{
    Random rnd(seed);
    // Declared after the generator it refers to, and once for the whole list: one per message
    // would let words repeat between messages.
    UniqueWords unique(rnd);
    std::vector<QString> messages;
    // count must not be negative: the cast would turn -1 into a huge size and reserve() would
    // throw. Zero gives an empty list.
    messages.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        switch (corpus) {
        case Corpus::Repeating:
            messages.push_back(repeatingMessage(rnd));
            break;
        case Corpus::Unique:
            messages.push_back(uniqueMessage(rnd, unique));
            break;
        case Corpus::Realistic:
            messages.push_back(realisticMessage(rnd, unique));
            break;
        }
    }
    return messages;
}

} // namespace bench
