#include "platform/ui/TypedChars.h"

#include <QString>
#include <QTextBoundaryFinder>

namespace TypedChars {
namespace {

// Code points that make one emoji with what stands before them: a joiner, a presentation
// selector, a skin tone, a flag's letters, a keycap and a subdivision flag's tags.
bool joinsEmoji(char32_t c) {
    return c == 0x200D || c == 0xFE0E || c == 0xFE0F || c == 0x20E3 || (c >= 0x1F3FB && c <= 0x1F3FF) ||
           (c >= 0x1F1E6 && c <= 0x1F1FF) || (c >= 0xE0020 && c <= 0xE007F);
}

} // namespace

qsizetype backspaceFrom(QStringView text) {
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData(), text.size());
    finder.setPosition(text.size());
    const qsizetype cluster = qMax<qsizetype>(0, finder.toPreviousBoundary());
    for (const char32_t u : text.mid(cluster).toUcs4())
        if (joinsEmoji(u))
            return cluster;
    if (text.size() >= 2 && text.back().isLowSurrogate() && text.at(text.size() - 2).isHighSurrogate())
        return text.size() - 2;
    return text.size() - 1;
}

} // namespace TypedChars
