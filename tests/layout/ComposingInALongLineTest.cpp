// An input method composing in a 1 MB line full of words no dictionary knows, in each area that
// checks spelling and may hold such a line, set up as its window sets it up (the receiver file
// editor's and the text window's, which do not wrap; the settings file editor's, the log's, the
// export code's and the IPTV reference's, which do): next to a U+2028 and next to a character
// beyond the first plane, and over them (an input method that takes them back to compose them
// anew). The composition shows at the caret, its commit lands once, where it was composed, and a
// paint meanwhile draws and measures only what is in view.
#include "platform/ui/SpellMarks.h"
#include "platform/ui/TextArea.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "support/Focus.h"
#include "support/Spelling.h"
#include "support/SpellingAreas.h"

namespace composing_in_a_long_line {

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

const QChar kLineSeparator(0x2028);
const QString kEmoji = u("\xF0\x9F\x93\xBA"); // a television, beyond the first plane

// About 1 MB on one line, each stretch with words the dictionary does not know, a U+2028 and an
// emoji near the middle.
QString megabyteLine() {
    QString line;
    line.reserve(1000100);
    while (line.size() < 500000)
        line += QStringLiteral("<transponder symbolrate=\"27500000\" teh good bouquett/>");
    line += QStringLiteral(" teh") + kLineSeparator + QStringLiteral("bouquett good ") + kEmoji +
            QStringLiteral(" symbolrate ");
    while (line.size() < 1000000)
        line += QStringLiteral("<transponder symbolrate=\"27500000\" teh good bouquett/>");
    return line;
}

struct AreaSetup {
    const char* name;
    std::function<SpellingAreas::Opened()> open;
};

const AreaSetup kSetups[] = {
    {"the receiver file editor (not wrapped)", SpellingAreas::receiverFileEditor},
    {"the IPTV import's text window, editable (not wrapped)", SpellingAreas::textWindow},
    {"the settings file editor (wrapped)", SpellingAreas::settingsFileEditor},
    {"the log window's area (wrapped, monospace)", SpellingAreas::logArea},
    {"the export's code field (wrapped)", SpellingAreas::exportCode},
    {"the IPTV editor's reference field (wrapped, bold)", SpellingAreas::iptvReference},
};

// The composition the area shows: its document position and its text, or -1.
std::pair<int, QString> composition(const TextArea* area) {
    for (QTextBlock b = area->document()->begin(); b.isValid(); b = b.next())
        if (const QTextLayout* l = b.layout(); l && !l->preeditAreaText().isEmpty())
            return {b.position() + l->preeditAreaPosition(), l->preeditAreaText()};
    return {-1, QString()};
}

// The area painted whole: some waves, and no more waves nor lookups than the lines in view hold
// (a misspelt word and the blank after it take ten pixels at the least).
void checkPaint(TextArea* area) {
    QCoreApplication::processEvents();
    (void)area->viewport()->grab();
    const SpellMarks::Painted painted = area->spellMarks()->lastPaint();
    const int lineHeight = qMax(1, area->fontMetrics().lineSpacing());
    const int linesInView = area->viewport()->height() / lineHeight + 2;
    const int mostWaves = linesInView * (area->viewport()->width() / 10 + 2);
    EXPECT_GT(painted.waves, 0) << "no wave in view";
    EXPECT_LE(painted.waves, mostWaves) << "waves painted for marks out of view";
    EXPECT_LE(painted.lookups, 2 * painted.waves + 4 * linesInView + 6) << "x looked up out of view";
}

void send(TextArea* area, const QString& composing, const QString& commit, int replaceFrom = 0,
          int replaced = 0) {
    QList<QInputMethodEvent::Attribute> attributes;
    if (!composing.isEmpty())
        attributes << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, int(composing.size()), 1);
    QInputMethodEvent e(composing, attributes);
    e.setCommitString(commit, replaceFrom, replaced);
    QCoreApplication::sendEvent(area, &e);
}

// Where the input method composes, relative to the character it composes by (the U+2028 or the
// emoji): the caret there, and what it takes back of the text before the caret to compose anew.
struct Composing {
    const char* what;
    QString near; // the character it composes by
    int caretAfter; // the caret that many code units after where that character starts
    int takenBack;  // the code units before the caret the input method takes back
    QString composed, committed;
};

const Composing kComposings[] = {
    {"after the U+2028", QString(kLineSeparator), 1, 0, u("\xE3\x81\x8B"), u("\xE3\x81\x8B\xE3\x81\xAA")},
    {"before the U+2028", QString(kLineSeparator), 0, 0, u("\xD7\x90\xD7\x91"), u("\xD7\x90\xD7\x91")},
    {"over the U+2028", QString(kLineSeparator), 1, 1, u("x\xE2\x80\xA8y"), u("xy")},
    {"after the emoji", kEmoji, 2, 0, u("\xF0\x9F\x98\x80"), u("\xF0\x9F\x98\x80!")},
    {"before the emoji", kEmoji, 0, 0, u("k"), u("ok")},
    {"over the emoji", kEmoji, 2, 2, u("tv"), u("TV")},
};

TEST(ComposingInALongLine, TheCompositionShowsAtTheCaretLandsOnceAndPaintsOnlyTheView) {
    Spelling::PrivateHome home;
    SpellDictionary::setProgramLanguage("en");
    const QString line = megabyteLine();
    for (const AreaSetup& s : kSetups) {
        SCOPED_TRACE(s.name);
        SpellingAreas::Opened o = s.open();
        TextArea* area = o.area;
        ASSERT_TRUE(area->AutomaticallyCheckSpelling());
        o.window->show();
        ASSERT_TRUE(activateWithFocus(o.window.get(), area, Qt::OtherFocusReason));
        area->setText(line);
        ASSERT_TRUE(Spelling::allChecked(area));
        QString expected = line;
        for (const Composing& c : kComposings) {
            SCOPED_TRACE(c.what);
            const int at = int(expected.indexOf(c.near, 499000));
            ASSERT_GE(at, 0);
            const int caret = at + c.caretAfter;
            area->setSelStart(caret);
            // The input method composes, with the text it took back, then types on.
            send(area, c.composed.left(1), QString(), -c.takenBack, c.takenBack);
            const int composedAt = caret - c.takenBack;
            send(area, c.composed, QString());
            const auto [shownAt, shown] = composition(area);
            EXPECT_EQ(shown, c.composed);
            EXPECT_EQ(shownAt, composedAt) << "the composition is not where the caret was";
            EXPECT_EQ(area->textCursor().position(), composedAt) << "the caret left the composition";
            EXPECT_EQ(area->Text(), expected.left(composedAt) + expected.mid(caret))
                << "the text being composed went into the text";
            // The caret's line is in view, with the composition in it.
            const QRect caretRect = area->cursorRect();
            EXPECT_TRUE(area->viewport()->rect().intersects(caretRect)) << "the caret is out of view";
            checkPaint(area);
            send(area, QString(), c.committed);
            expected = expected.left(composedAt) + c.committed + expected.mid(caret);
            EXPECT_EQ(composition(area).first, -1) << "a composition still shows after the commit";
            ASSERT_EQ(area->Text().size(), expected.size());
            EXPECT_TRUE(area->Text() == expected) << "the commit did not land once where it was composed";
            EXPECT_EQ(area->textCursor().position(), composedAt + c.committed.size());
            ASSERT_TRUE(Spelling::allChecked(area));
            checkPaint(area);
        }
    }
}

} // namespace composing_in_a_long_line
