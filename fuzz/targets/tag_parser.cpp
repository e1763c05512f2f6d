// The tag parser on its own: a value never holds its closing tag, every loop ends, and the
// text helpers beside it take any value.
#include "../FuzzTarget.h"

#include "core/GlobalsParse.h"

namespace {

// What a plain case-insensitive search of the whole tags finds: the parser must find the same.
QString searched(const QString& key, const QString& text) {
    const QString open = QLatin1Char('<') + key + QLatin1Char('>');
    const qsizetype g = text.indexOf(open, 0, Qt::CaseInsensitive);
    if (g < 0)
        return Globals::NotFound();
    const qsizetype e = text.indexOf(QStringLiteral("</") + key + QLatin1Char('>'), g, Qt::CaseInsensitive);
    return e < 0 ? Globals::NotFound() : text.mid(g + open.size(), e - g - open.size());
}

} // namespace

FUZZ_TARGET(tag_parser) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& key : {QStringLiteral("a"), QStringLiteral("e2event"), QStringLiteral("e2eventid")}) {
        const QString value = Globals::ParseKey(key, text);
        FUZZ_CHECK(value == searched(key, text), value);
        FUZZ_CHECK(!value.contains(QStringLiteral("</") + key + QLatin1Char('>'), Qt::CaseInsensitive), value);
        Globals::ClearAmp(value);
        Globals::HtmlString(value);
        Globals::StringToHTML(value);
        Globals::ClearHex(value);
    }
    Globals::TagParser free(text);
    for (int rounds = 0;; ++rounds) {
        FUZZ_CHECK(rounds <= text.size() + 1, "free parsing ends");
        if (free.ParseKey(QStringLiteral("a")) == Globals::NotFound())
            break;
        free.ParseKey(QStringLiteral("b"));
    }
    Globals::TagParser records(text);
    for (int rounds = 0; records.NextRecord(QStringLiteral("e")); ++rounds) {
        FUZZ_CHECK(rounds <= text.size(), "records end");
        records.ParseKey(QStringLiteral("a"));
        records.ParseKey(QStringLiteral("b"));
    }
    return 0;
}
