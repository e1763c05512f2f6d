#include "platform/ui/TypedChars.h"

#include <QString>
#include <QTextBoundaryFinder>

namespace TypedChars {
namespace {

// Code points that make one emoji with what stands before them: a presentation selector, a skin
// tone, a flag's letters, a keycap and a subdivision flag's tags.
bool joinsEmoji(char32_t c) {
    return c == 0xFE0E || c == 0xFE0F || c == 0x20E3 || (c >= 0x1F3FB && c <= 0x1F3FF) ||
           (c >= 0x1F1E6 && c <= 0x1F1FF) || (c >= 0xE0020 && c <= 0xE007F);
}

// Whether the zero-width joiner that ends at joinerEnd stands after an emoji (with its selectors
// and skin tone), where it joins the next emoji to it: the grapheme rules then keep an emoji put
// after it in the same character. After a letter (a virama and a joiner in Malayalam or Sinhala)
// it does not, and the joiner is a code point of its own.
bool joinerAfterEmoji(QStringView cluster, qsizetype joinerEnd) {
    QString probe = cluster.left(joinerEnd).toString();
    probe += QChar(0xD83D);
    probe += QChar(0xDE00); // U+1F600, an emoji
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, probe);
    finder.setPosition(joinerEnd);
    return !finder.isAtBoundary();
}

// Whether c begins an emoji, so that a selector, a skin tone or a tag after it belongs to it: a
// pictograph (which a joiner joins to the next emoji, by the grapheme rules) or a flag's first
// letter. A keycap's base is a digit, "#" or "*". After anything else such a code point goes alone.
bool emojiBase(char32_t base, char32_t joining) {
    if (joining == 0x20E3)
        return (base >= '0' && base <= '9') || base == '#' || base == '*';
    if (base >= 0x1F1E6 && base <= 0x1F1FF)
        return true;
    QString probe = QString::fromUcs4(&base, 1);
    probe += QChar(0x200D);
    return joinerAfterEmoji(probe, probe.size());
}

// Where the run of code points of no script of their own (Common and Inherited) that ends the
// text begins. An emoji is made of such code points alone; and Qt's grapheme rules read a run of an
// Indic script on into the emoji after it, where they part it even within a code point.
qsizetype scriptlessFrom(QStringView text) {
    qsizetype at = text.size();
    while (at > 0) {
        qsizetype before = at - 1;
        char32_t c = text.at(before).unicode();
        if (text.at(before).isLowSurrogate() && before > 0 && text.at(before - 1).isHighSurrogate()) {
            --before;
            c = QChar::surrogateToUcs4(text.at(before), text.at(at - 1));
        }
        const QChar::Script script = QChar::script(c);
        if (script != QChar::Script_Common && script != QChar::Script_Inherited)
            break;
        at = before;
    }
    return at;
}

// A combining mark that is no part of an emoji sequence.
bool isLoneMark(char32_t c) {
    const QChar::Category category = QChar::category(c);
    return !joinsEmoji(c) && (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
                              category == QChar::Mark_Enclosing);
}

} // namespace

qsizetype backspaceFrom(QStringView text) {
    if (text.isEmpty())
        return 0;
    const qsizetype from = scriptlessFrom(text);
    const QStringView run = text.mid(from);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, run.constData(), run.size());
    finder.setPosition(run.size());
    const qsizetype cluster = from + qMax<qsizetype>(0, finder.toPreviousBoundary());
    const QStringView last = text.mid(cluster);
    const QList<uint> points = last.toUcs4();
    const char32_t base = points.value(0);
    // An accent typed after an emoji goes alone, as after a letter: only the emoji's own code points
    // (its selectors, skin tone, keycap, tags and what a joiner joins to it) end it.
    if (const char32_t final = points.value(points.size() - 1); isLoneMark(final))
        return text.size() - (QChar::requiresSurrogates(final) ? 2 : 1);
    for (qsizetype i = 0; i < last.size(); ++i) {
        char32_t c = last.at(i).unicode();
        if (last.at(i).isHighSurrogate() && i + 1 < last.size() && last.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(last.at(i), last.at(i + 1));
            ++i;
        }
        if (c == 0x200D ? joinerAfterEmoji(last, i + 1) : joinsEmoji(c) && emojiBase(base, c))
            return cluster;
    }
    if (text.size() >= 2 && text.back().isLowSurrogate() && text.at(text.size() - 2).isHighSurrogate())
        return text.size() - 2;
    return text.size() - 1;
}

} // namespace TypedChars
