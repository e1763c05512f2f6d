// Where the wavy underlines are painted: under the misspelt words and under no other, on whatever
// wrapped part of a long line is in view, and under their words still after the line changed
// around them (a wider text before them, another text size, another width that wraps the line).
#include "platform/ui/TextArea.h"

#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "support/Spelling.h"

namespace {

using namespace Spelling;

// The red pixels of the waves under the characters [from, to) as the area shows them now.
int redUnder(TextArea* area, int from, int to) {
    QCoreApplication::processEvents();
    const QImage shot = area->viewport()->grab().toImage();
    QTextCursor c(area->document());
    c.setPosition(from);
    const QRect a = area->cursorRect(c);
    c.setPosition(to);
    const QRect b = area->cursorRect(c);
    int red = 0;
    for (int y = a.top(); y <= a.bottom() + 3; ++y)
        for (int x = a.left() - 1; x <= b.left() + 1; ++x)
            if (shot.rect().contains(x, y) && shot.pixelColor(x, y) == QColor(Qt::red))
                ++red;
    return red;
}

int redInView(TextArea* area) {
    QCoreApplication::processEvents();
    const QImage shot = area->viewport()->grab().toImage();
    int red = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixelColor(x, y) == QColor(Qt::red))
                ++red;
    return red;
}

} // namespace

// Scrolled to the end of a long wrapped line: the marks there are painted, and none under a word
// spelt right.
TEST(SpellMarksPaint, TheMarksOfALongLineArePaintedWhereverItIsInView) {
    PrivateHome home;
    SpellDictionary::setProgramLanguage("en");
    QString line;
    while (line.size() < 40000)
        line += QStringLiteral("teh receiver scans the bouquett ");
    line += QStringLiteral("good words then bouquett");
    auto area = shownArea(line, 400, 200);
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    const int bad = int(line.lastIndexOf("bouquett")), good = int(line.lastIndexOf("words"));
    EXPECT_GT(redUnder(area.get(), bad, bad + 8), 0) << "the misspelt word at the end is marked";
    EXPECT_EQ(redUnder(area.get(), good, good + 5), 0) << "a word spelt right is not";
}

// A short line keeps where its waves go; whatever moves its word moves its wave.
TEST(SpellMarksPaint, TheWavesFollowTheirWordsWhenTheLineChangesAroundThem) {
    PrivateHome home;
    SpellDictionary::setProgramLanguage("en");
    const struct {
        const char* name;
        std::function<void(TextArea*)> change;
    } changes[] = {
        {"a wider text of the same length before the word",
         [](TextArea* a) {
             a->select(0, 6);
             a->setSelText("wombat");
         }},
        {"a bigger text size", [](TextArea* a) { a->setTextSize(a->TextSize() + 6); }},
        {"a narrower area that wraps the line", [](TextArea* a) { a->resize(150, 200); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        auto area = shownArea("little the good words of a bouquett", 400, 200);
        const auto word = [&] { return int(area->Text().indexOf("bouquett")); };
        const int before = word();
        ASSERT_GT(redUnder(area.get(), before, before + 8), 0);
        c.change(area.get());
        ASSERT_TRUE(allChecked(area.get()));
        EXPECT_EQ(marks(area.get()), (Ranges{{word(), word() + 8}}));
        const int under = redUnder(area.get(), word(), word() + 8);
        EXPECT_GT(under, 0) << "the wave is under the word";
        EXPECT_EQ(redInView(area.get()), under) << "and nowhere else";
    }
}

// While an input method composes before a misspelt word, the word shows further on, and so does
// its wave; once the composition ends, the wave is back under the word.
TEST(SpellMarksPaint, TheWaveMovesWithItsWordWhileAnInputMethodComposesBeforeIt) {
    PrivateHome home;
    SpellDictionary::setProgramLanguage("en");
    auto area = shownArea("little the good words of a bouquett", 600, 200);
    const int word = int(area->Text().indexOf("bouquett"));
    ASSERT_GT(redUnder(area.get(), word, word + 8), 0);
    const QString composing = QStringLiteral("wombat wombat ");
    // Where the line's layout starts in the view, taken while nothing composes.
    const QTextBlock b = area->document()->firstBlock();
    QTextCursor start(area->document());
    const QRect caret = area->cursorRect(start);
    const qreal left = caret.left() - b.layout()->lineAt(0).cursorToX(0);
    // The red pixels under the layout's characters [from, to), the composition counted in.
    const auto redUnderShown = [&](int from, int to) {
        QCoreApplication::processEvents();
        const QImage shot = area->viewport()->grab().toImage();
        const QTextLine l = b.layout()->lineForTextPosition(from);
        const int x1 = int(left + l.cursorToX(from)) - 1, x2 = int(left + l.cursorToX(to)) + 1;
        const int y1 = caret.top(), y2 = caret.bottom() + 3;
        int red = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (shot.rect().contains(x, y) && shot.pixelColor(x, y) == QColor(Qt::red))
                    ++red;
        return red;
    };
    area->select(0, 0);
    QInputMethodEvent compose(composing, {});
    QCoreApplication::sendEvent(area.get(), &compose);
    const int shownAt = word + int(composing.size());
    const int under = redUnderShown(shownAt, shownAt + 8);
    EXPECT_GT(under, 0) << "the wave is under the word where it shows";
    EXPECT_EQ(redInView(area.get()), under) << "and nowhere else";
    QInputMethodEvent end;
    QCoreApplication::sendEvent(area.get(), &end);
    EXPECT_EQ(area->Text(), "little the good words of a bouquett");
    const int back = redUnder(area.get(), word, word + 8);
    EXPECT_GT(back, 0);
    EXPECT_EQ(redInView(area.get()), back);
}
