// The IPTV editor's address, reference and name hold one line: Return with any modifier types
// no break and keeps the focus, so what is typed next goes on in the field; a line break of any
// kind that is pasted never goes in, the paste is a step of undo and what is typed after it
// follows it; a loaded channel keeps what it holds.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include "IptvTestRows.h"
#include "iptv/wIptvEdit.h"
#include "platform/ui/TextField.h"
#include "support/Focus.h"
#include "support/SystemKeys.h"
#include "support/Wait.h"
#include "support/WindowMouse.h"

// Named: a unity build compiles this folder's files together.
namespace iptv_one_line_fields {

const Qt::KeyboardModifiers kModifiers[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
                                            Qt::AltModifier, Qt::KeypadModifier | Qt::ShiftModifier};

const QString kChannel = QStringLiteral("4097:0:1:0:0:0:0:0:0:0:http%3a//a.example/live:News");

struct Field {
    const char* name;
    std::function<QWidget*(wIptvEdit*)> widget;
    std::function<QString(wIptvEdit*)> text;
};

std::vector<Field> fields() {
    return {
        {"address", [](wIptvEdit* e) { return e->tfStream; },
         [](wIptvEdit* e) { return e->tfStream->Text(); }},
        {"reference", [](wIptvEdit* e) { return e->taServiceReference; },
         [](wIptvEdit* e) { return e->taServiceReference->Text(); }},
        {"name", [](wIptvEdit* e) { return e->tfName; }, [](wIptvEdit* e) { return e->tfName->Text(); }},
    };
}

QPointer<wIptvEdit> openOn(IptvTestRows& rows) {
    rows.add(QStringLiteral("News"), kChannel, true);
    QPointer<wIptvEdit> e = wIptvEdit::instance();
    e->list = &rows;
    e->init(rows.reference(0), false);
    return e;
}

// The caret at the end of the field, as a click there leaves it.
void caretAtEnd(QWidget* w) {
    if (auto* area = qobject_cast<TextArea*>(w))
        area->setSelStart(area->TextLength());
    else if (auto* line = qobject_cast<TextField*>(w))
        line->setSelStart(int(line->Text().size()));
}

// The field in focus as a click gives it, the caret at its end; the window the keys go to.
QWindow* focusAtEnd(wIptvEdit* e, QWidget* w) {
    EXPECT_TRUE(focusAsByClick(w));
    caretAtEnd(w);
    return e->windowHandle();
}

TEST(IptvOneLineFields, ReturnWithAnyModifierKeepsTheFocusAndWhatIsTypedNext) {
    IptvTestRows rows;
    QPointer<wIptvEdit> e = openOn(rows);
    for (const Field& f : fields()) {
        for (Qt::KeyboardModifiers mods : kModifiers) {
            SCOPED_TRACE(std::string(f.name) + " " + std::to_string(int(mods)));
            QWidget* w = f.widget(e);
            QWindow* system = focusAtEnd(e, w);
            const QString before = f.text(e);
            systemKeyClick(system, Qt::Key_Q);
            systemKeyClick(system, (mods & Qt::KeypadModifier) ? Qt::Key_Enter : Qt::Key_Return, mods);
            systemKeyClick(system, Qt::Key_Z);
            EXPECT_EQ(QApplication::focusWidget(), w);
            EXPECT_EQ(f.text(e), before + "qz");
        }
        // Escape leaves the field.
        ASSERT_TRUE(focusAsByClick(f.widget(e)));
        systemKeyClick(e->windowHandle(), Qt::Key_Escape);
        EXPECT_NE(QApplication::focusWidget(), f.widget(e));
        EXPECT_TRUE(e);
    }
    e->close();
    EXPECT_TRUE(waitUntil([&] { return e.isNull(); }));
}

// A colon typed into the name is left out (it divides the reference's fields); the caret stays
// after what was typed, so the next key goes where the user typed, also in the middle.
TEST(IptvOneLineFields, AColonTypedIntoTheNameLeavesTheCaretWhereTheUserTyped) {
    IptvTestRows rows;
    QPointer<wIptvEdit> e = openOn(rows);
    ASSERT_TRUE(focusAsByClick(e->tfName));
    ASSERT_EQ(e->tfName->Text(), "News");
    e->tfName->setCursorPosition(2); // Ne|ws
    QWindow* system = e->windowHandle();
    systemKeyClick(system, Qt::Key_A);
    systemKeyClick(system, Qt::Key_Colon, Qt::ShiftModifier);
    systemKeyClick(system, Qt::Key_B);
    EXPECT_EQ(e->tfName->Text(), "Neabws");
    EXPECT_EQ(e->tfName->cursorPosition(), 4);
    EXPECT_TRUE(e->taServiceReference->Text().endsWith(":Neabws"));
    e->close();
    EXPECT_TRUE(waitUntil([&] { return e.isNull(); }));
}

TEST(IptvOneLineFields, APastedLineBreakOfAnyKindNeverGoesIn) {
    IptvTestRows rows;
    QPointer<wIptvEdit> e = openOn(rows);
    const QString pasted = QString("x") + QChar(0x2028) + "y" + QChar(0x2029) + "z" + QChar(0x85) +
                           "w\r\nv\x0b" + "u\x0c" + "t\rs\n";
    for (const Field& f : fields()) {
        for (const bool atEnd : {true, false}) {
            SCOPED_TRACE(std::string(f.name) + (atEnd ? " at the end" : " within"));
            QWidget* w = f.widget(e);
            ASSERT_TRUE(focusAsByClick(w));
            const QString before = f.text(e);
            const int at = atEnd ? int(before.size()) : 3;
            if (auto* area = qobject_cast<TextArea*>(w))
                area->setSelStart(at);
            else if (auto* line = qobject_cast<TextField*>(w))
                line->setSelStart(at);
            QGuiApplication::clipboard()->setText(pasted);
            systemKeyClick(e->windowHandle(), Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(f.text(e), before.left(at) + "xyzwvuts" + before.mid(at));
            EXPECT_FALSE(e->taServiceReference->Text().contains(QChar(0x2028)));
            // The paste is a step of undo.
            systemKeyClick(e->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(f.text(e), before);
            systemKeyClick(e->windowHandle(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            EXPECT_EQ(f.text(e), before.left(at) + "xyzwvuts" + before.mid(at));
            // The caret stays after what went in.
            systemKeyClick(e->windowHandle(), Qt::Key_Q);
            EXPECT_EQ(f.text(e), before.left(at) + "xyzwvutsq" + before.mid(at));
            e->init(rows.reference(0), false);
        }
    }
    e->close();
    EXPECT_TRUE(waitUntil([&] { return e.isNull(); }));
}

// A text dropped on a field from another program goes in as a paste does: without its breaks, as
// a step of undo of its own, and the steps before it stay.
TEST(IptvOneLineFields, ADroppedLineBreakNeverGoesInAndTheDropIsAStepOfUndo) {
    IptvTestRows rows;
    QPointer<wIptvEdit> e = openOn(rows);
    const QString dropped = QString("x") + QChar(0x2028) + "y\r\nz\n";
    for (const Field& f : fields()) {
        SCOPED_TRACE(f.name);
        QWidget* w = f.widget(e);
        QWindow* system = focusAtEnd(e, w);
        const QString before = f.text(e);
        systemKeyClick(system, Qt::Key_Q);
        const QString typed = f.text(e);
        ASSERT_EQ(typed, before + "q");
        QMimeData data;
        data.setText(dropped);
        QWidget* target = qobject_cast<TextArea*>(w) ? qobject_cast<TextArea*>(w)->viewport() : w;
        ASSERT_TRUE(WindowMouse::drop(target, QPoint(4, target->height() / 2), &data));
        const QString afterDrop = f.text(e);
        EXPECT_TRUE(afterDrop.contains("xyz")) << afterDrop.toStdString();
        EXPECT_EQ(afterDrop.size(), typed.size() + 3) << afterDrop.toStdString();
        ASSERT_TRUE(focusAsByClick(w));
        systemKeyClick(system, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(f.text(e), typed);
        systemKeyClick(system, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(f.text(e), afterDrop);
        systemKeyClick(system, Qt::Key_Z, Qt::ControlModifier);
        systemKeyClick(system, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(f.text(e), before);
        e->init(rows.reference(0), false);
    }
    e->close();
    EXPECT_TRUE(waitUntil([&] { return e.isNull(); }));
}

} // namespace iptv_one_line_fields
