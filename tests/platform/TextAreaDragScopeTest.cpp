// A text area marks a drag as running (and holds its window's deletion) only where Qt's own text
// drag can start: after a left press on the selection. A move that selects text, or one after a
// press elsewhere, runs no drag.
#include "platform/ui/Drags.h"
#include "platform/ui/TextArea.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <optional>

namespace textAreaDragScope {

// Notes whether a drag counted as running when Qt asked for the dragged text.
class ProbedArea : public TextArea {
public:
    using TextArea::TextArea;
    mutable std::optional<bool> runningAtDragStart;

protected:
    QMimeData* createMimeDataFromSelection() const override {
        runningAtDragStart = Drags::running();
        return TextArea::createMimeDataFromSelection();
    }
};

// Straight to the area's surface, with the buttons given: the state other tests left in QTest's
// simulated mouse plays no part.
void mouse(QWidget* surface, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, surface->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(surface, &e);
}

struct Case {
    const char* name;
    bool pressOnSelection;
    bool dragStarts;
};

const Case kCases[] = {
    {"a press away from the selection, then a move that selects", false, false},
    {"a press on the selection, then a move past the drag distance", true, true},
};

TEST(TextAreaDragScope, ADragCountsAsRunningOnlyWhereOneCanStart) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ProbedArea area;
        area.resize(400, 200);
        area.setPlainText("first words here\nsecond line of text\nthird line");
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        QTextCursor words = area.textCursor();
        words.setPosition(0);
        words.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
        area.setTextCursor(words);
        const QRect first = area.cursorRect(words);
        QWidget* surface = area.viewport();
        // On the selected word, or on the second line.
        const QPoint from = c.pressOnSelection
                                ? QPoint(first.left() / 2 + 2, first.center().y())
                                : QPoint(first.left() + 4, first.center().y() + first.height());
        const QPoint to = from + QPoint(60, first.height());

        mouse(surface, QEvent::MouseButtonPress, from, Qt::LeftButton);
        int selectingMoves = 0;
        bool runningWhileSelecting = false;
        QObject::connect(&area, &QPlainTextEdit::selectionChanged, &area, [&] {
            ++selectingMoves;
            runningWhileSelecting |= Drags::running();
        });
        mouse(surface, QEvent::MouseMove, to, Qt::LeftButton); // with the button held
        QObject::disconnect(&area, &QPlainTextEdit::selectionChanged, &area, nullptr);
        mouse(surface, QEvent::MouseButtonRelease, to, Qt::NoButton);

        if (c.dragStarts) {
            ASSERT_TRUE(area.runningAtDragStart.has_value()) << "no drag started";
            EXPECT_TRUE(*area.runningAtDragStart);
        } else {
            EXPECT_FALSE(area.runningAtDragStart.has_value()) << "a drag started";
            ASSERT_GT(selectingMoves, 0) << "the move selected nothing";
            EXPECT_FALSE(runningWhileSelecting) << "a move that selects counted as a drag";
        }
        EXPECT_FALSE(Drags::running());
    }
}

} // namespace textAreaDragScope
