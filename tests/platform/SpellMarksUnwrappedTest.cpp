// An area that does not wrap (the receiver file editor's) shows a long line through a window of
// the view's width: the waves painted are those of the marks in that window and no others, after a
// scroll along the line, after typing, and while an input method composes; and a paint looks up
// the x of no more characters than those waves need.
#include "platform/ui/TextArea.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <gtest/gtest.h>
#include <memory>

#include "support/Focus.h"
#include "support/Spelling.h"

namespace {

using namespace Spelling;

// Some 40 000 characters on one line, a misspelt word and a word spelt right in every stretch.
QString unwrappedLongLine() {
    QString line;
    for (int i = 0; line.size() < 40000; ++i)
        line += QStringLiteral("<transponder symbolrate=\"27500000\" teh good bouquett/>");
    return line;
}

std::unique_ptr<TextArea> unwrappedArea(const QString& text) {
    return shownArea(text, 400, 200, QPlainTextEdit::NoWrap);
}

// Where the layout's x of 0 is in the viewport.
qreal origin(TextArea* area) {
    const QTextCursor start(area->document());
    return area->cursorRect(start).left() - area->document()->firstBlock().layout()->lineAt(0).cursorToX(0);
}

// Where the characters [from, to) of the first line show in the viewport, composition included.
struct Span {
    qreal left, right;
};
Span shownAt(TextArea* area, int from, int to) {
    const QTextBlock b = area->document()->firstBlock();
    const QTextLine l = b.layout()->lineAt(0);
    // A word written right to left ends left of where it starts.
    const qreal x1 = origin(area) + l.cursorToX(from), x2 = origin(area) + l.cursorToX(to);
    return {qMin(x1, x2), qMax(x1, x2)};
}

int redIn(const QImage& shot, const QRect& r) {
    int red = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (shot.rect().contains(x, y) && shot.pixelColor(x, y) == QColor(Qt::red))
                ++red;
    return red;
}

// Paints the area whole and checks what it drew: one wave for each mark (shifted by a composition
// of `composed` characters at `composedAt`) that reaches into the view, give or take one at each
// edge where a character stands across it, a wave under every mark inside it and none under the
// words spelt right; and no more lookups than those waves take. The marks inside the view.
int checkPaint(TextArea* area, int composedAt = -1, int composed = 0) {
    QCoreApplication::processEvents();
    const QImage shot = area->viewport()->grab().toImage();
    const SpellMarks::Painted painted = area->spellMarks()->lastPaint();
    const qreal width = area->viewport()->width();
    const QTextCursor caret(area->document());
    const QRect line = area->cursorRect(caret);
    int inside = 0, touching = 0;
    const auto shift = [&](int p) { return composedAt >= 0 && p >= composedAt ? p + composed : p; };
    for (const auto& [start, end] : marks(area)) {
        const Span s = shownAt(area, shift(start), shift(end));
        if (s.right > 1 && s.left < width - 1) {
            ++inside;
            if (s.left >= 0 && s.right <= width) {
                EXPECT_GT(
                    redIn(shot, QRect(int(s.left), line.top(), int(s.right - s.left), line.height() + 3)), 0)
                    << "no wave under the mark at " << start;
            }
        }
        if (s.right >= -10 && s.left <= width + 10)
            ++touching;
    }
    const QString text = area->Text();
    for (qsizetype good = text.indexOf("good"); good >= 0; good = text.indexOf("good", good + 1)) {
        const Span s = shownAt(area, shift(int(good)), shift(int(good) + 4));
        if (s.left >= 0 && s.right <= width) {
            EXPECT_EQ(
                redIn(shot, QRect(int(s.left) + 1, line.top(), int(s.right - s.left) - 2, line.height() + 3)),
                0)
                << "a wave under the word spelt right at " << good;
        }
    }
    EXPECT_GT(inside, 0);
    EXPECT_GE(painted.waves, inside);
    EXPECT_LE(painted.waves, touching) << "waves painted for marks outside the view";
    // The x of the view's edges, and of the ends of each mark in view (one more at an edge).
    EXPECT_LE(painted.lookups, 2 * painted.waves + 6) << "x looked up for characters out of view";
    return inside;
}

} // namespace

TEST(SpellMarksUnwrapped, OnlyTheMarksInViewArePaintedWhereverTheLineIsScrolledOrTyped) {
    PrivateHome home;
    SpellDictionary::setProgramLanguage("en");
    auto area = unwrappedArea(unwrappedLongLine());
    ASSERT_EQ(area->document()->blockCount(), 1);
    ASSERT_EQ(area->document()->firstBlock().layout()->lineCount(), 1);
    ASSERT_GT(marks(area.get()).size(), 1000);
    {
        SCOPED_TRACE("at the start");
        checkPaint(area.get());
    }
    QScrollBar* bar = area->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    for (const int at : {bar->maximum() / 2 + 7, bar->maximum()}) {
        SCOPED_TRACE(at);
        bar->setValue(at);
        checkPaint(area.get());
    }
    // Typed at the end, in view; the word typed is checked once the caret leaves it.
    ASSERT_TRUE(focusAsByClick(area.get()));
    area->setSelStart(area->TextLength());
    QTest::keyClicks(area.get(), " wordz teh more");
    area->setSelStart(0);
    area->setSelStart(area->TextLength());
    ASSERT_TRUE(allChecked(area.get()));
    const int wordz = int(area->Text().lastIndexOf("wordz"));
    ASSERT_TRUE(marks(area.get()).contains({wordz, wordz + 5}));
    {
        SCOPED_TRACE("typed at the end");
        checkPaint(area.get());
    }
    // Typed near the start, the line scrolled back there.
    area->setSelStart(30);
    QTest::keyClicks(area.get(), "xyzzy ");
    area->setSelStart(0);
    ASSERT_TRUE(allChecked(area.get()));
    {
        SCOPED_TRACE("typed near the start");
        checkPaint(area.get());
    }
    // A small part of the view painted alone (as the caret's blink does): the waves there only,
    // where they were measured for the view.
    area->viewport()->repaint(QRect(100, 0, 40, area->viewport()->height()));
    const SpellMarks::Painted part = area->spellMarks()->lastPaint();
    EXPECT_LE(part.waves, 3);
    EXPECT_EQ(part.lookups, 0);
}

// An input method composing in the middle of the view: the marks after it show further on, and so
// do their waves; the paint still measures only what is in view.
TEST(SpellMarksUnwrapped, WavesFollowTheirWordsWhileAnInputMethodComposesInALongLine) {
    PrivateHome home;
    SpellDictionary::setProgramLanguage("en");
    auto area = unwrappedArea(unwrappedLongLine());
    QScrollBar* bar = area->horizontalScrollBar();
    bar->setValue(bar->maximum() / 3);
    QCoreApplication::processEvents();
    // The caret at a blank in the middle of the view.
    const QTextBlock b = area->document()->firstBlock();
    const QTextLine l = b.layout()->lineAt(0);
    int at = l.xToCursor(area->viewport()->width() / 2 - origin(area.get()));
    at = int(area->Text().indexOf(QLatin1Char(' '), at));
    area->setSelStart(at);
    const QString composing = QStringLiteral("wombat ");
    QInputMethodEvent compose(composing, {});
    QCoreApplication::sendEvent(area.get(), &compose);
    ASSERT_EQ(b.layout()->preeditAreaText(), composing);
    {
        SCOPED_TRACE("composing");
        checkPaint(area.get(), at, int(composing.size()));
    }
    QInputMethodEvent end;
    QCoreApplication::sendEvent(area.get(), &end);
    EXPECT_EQ(area->Text(), unwrappedLongLine());
    {
        SCOPED_TRACE("after the composition");
        checkPaint(area.get());
    }
}

namespace {

// Counts the paints of a widget.
class PaintEvents : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

} // namespace

// The check goes through a long line in slices; only a slice that changes marks in view paints the
// view again, and that one does, so the screen shows the waves at the end of the line once the
// check gets there.
TEST(SpellMarksUnwrapped, ASliceRepaintsTheViewOnlyWhereItChangedMarks) {
    PrivateHome home;
    SpellDictionary::setProgramLanguage("en");
    auto area = unwrappedArea(QString());
    QString line;
    while (line.size() < 200000)
        line += unwrappedLongLine();
    area->setText(line);
    QScrollBar* bar = area->horizontalScrollBar();
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    PaintEvents paints;
    area->viewport()->installEventFilter(&paints);
    ASSERT_FALSE(area->spellMarks()->done());
    ASSERT_TRUE(allChecked(area.get()));
    area->viewport()->removeEventFilter(&paints);
    // The line takes a dozen slices, and one of them reaches the view.
    EXPECT_GE(paints.count, 1);
    EXPECT_LE(paints.count, 3);
    // What the screen shows: the waves of the last marks, painted by that slice.
    QCoreApplication::processEvents();
    const QPoint topLeft = area->viewport()->mapTo(area->window(), QPoint(0, 0));
    const QImage screen = area->screen()
                              ->grabWindow(area->window()->winId(), topLeft.x(), topLeft.y(),
                                           area->viewport()->width(), area->viewport()->height())
                              .toImage();
    const auto [start, end] = marks(area.get()).last();
    const Span s = shownAt(area.get(), start, end);
    ASSERT_GE(s.left, 0);
    ASSERT_LE(s.right, area->viewport()->width());
    const QTextCursor caret(area->document());
    const QRect row = area->cursorRect(caret);
    EXPECT_GT(redIn(screen, QRect(int(s.left), row.top(), int(s.right - s.left), row.height() + 3)), 0);
}

// A line wider than the view, then the view made wide enough for all of it (and narrow again):
// every mark shown has its wave, also those that were out of view before.
TEST(SpellMarksUnwrapped, AViewMadeWiderShowsTheWavesOfTheMarksItNowShows) {
    PrivateHome home;
    SpellDictionary::setProgramLanguage("en");
    auto area = unwrappedArea(QStringLiteral("teh good bouquett and teh good words then a last bouquett"));
    area->resize(150, 200);
    for (const int width : {150, 900, 150}) {
        SCOPED_TRACE(width);
        area->resize(width, 200);
        QCoreApplication::processEvents();
        ASSERT_EQ(marks(area.get()).size(), 4);
        checkPaint(area.get());
    }
}

// A left-to-right line with names written right to left in it (a receiver's file of Hebrew or
// Arabic channels): the marks in view are found among the runs shown in reverse, words of either
// direction get their waves, and a paint still measures only what is in view.
TEST(SpellMarksUnwrapped, RightToLeftNamesInALongLineAreMarkedWhereTheyShow) {
    PrivateHome home;
    SpellDictionary::setProgramLanguage("en");
    QString line;
    while (line.size() < 40000)
        line += QStringLiteral(
            "<sat name=\"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD\" teh good "
            "bouquett/><sat name=\"\u0642\u0646\u0627\u0629 \u0627\u0644\u062C\u0632\u064A\u0631\u0629\"/>");
    auto area = unwrappedArea(line);
    ASSERT_GT(marks(area.get()).size(), 1000);
    QScrollBar* bar = area->horizontalScrollBar();
    for (const int at : {0, bar->maximum() / 3 + 11, bar->maximum()}) {
        SCOPED_TRACE(at);
        bar->setValue(at);
        checkPaint(area.get());
    }
}

// A paste that swaps what stands either side of a misspelt word leaves the line as wide as it was
// and the marks where they were, yet the word now shows elsewhere: its wave goes with it.
TEST(SpellMarksUnwrapped, AWaveFollowsItsWordWhenAnEditKeepsTheLineAsWideAndTheMarksInPlace) {
    PrivateHome home;
    SpellDictionary::setProgramLanguage("en");
    const QString before = QStringLiteral("..........teh########## ");
    const QString after = QStringLiteral("##########teh.......... ");
    for (const QString& rest : {unwrappedLongLine(), QStringLiteral("good words")}) {
        SCOPED_TRACE(rest.size());
        auto area = unwrappedArea(before + rest);
        if (rest.size() < 100)
            area->resize(900, 200);
        // An edit before: the document no longer as loaded.
        QTextCursor end(area->document());
        end.movePosition(QTextCursor::End);
        area->setTextCursor(end);
        area->insertPlainText(QStringLiteral(" good"));
        ASSERT_TRUE(allChecked(area.get()));

        checkPaint(area.get());
        const QRectF was = [&] {
            const Span s = shownAt(area.get(), 10, 13);
            return QRectF(s.left, 0, s.right - s.left, 1);
        }();
        QTextCursor c(area->document());
        c.setPosition(int(before.size()), QTextCursor::KeepAnchor);
        area->setTextCursor(c);
        ASSERT_TRUE(focusAsByClick(area.get()));
        area->setTextCursor(c);
        QApplication::clipboard()->setText(after);
        QTest::keyClick(area.get(), Qt::Key_V, Qt::ControlModifier);
        ASSERT_TRUE(allChecked(area.get()));
        ASSERT_TRUE(marks(area.get()).contains({10, 13}));
        const Span now = shownAt(area.get(), 10, 13);
        ASSERT_GT(now.left, was.right()) << "the word did not move";
        checkPaint(area.get());
        // Nothing left where the word stood.
        const QImage shot = area->viewport()->grab().toImage();
        EXPECT_EQ(redIn(shot, QRect(int(was.left()) + 1, 0, int(was.width()) - 2, shot.height())), 0);
        // And back, as the user's undo puts it.
        QTest::keyClick(area.get(), Qt::Key_Z, Qt::ControlModifier);
        ASSERT_TRUE(allChecked(area.get()));
        ASSERT_EQ(area->Text().left(before.size()), before);
        checkPaint(area.get());
        const QImage back = area->viewport()->grab().toImage();
        EXPECT_EQ(redIn(back, QRect(int(now.left) + 1, 0, int(now.right - now.left) - 2, back.height())), 0);
    }
}
