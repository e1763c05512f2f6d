// The IPTV editor's address, reference and name hold one line: Return, Enter or Escape with any
// modifier types no break and ends the editing, so the keys after go to the window; a line break
// of any kind that is pasted, dropped or typed never goes in and the insertion point goes to the
// start, the paste a step of undo; a loaded channel keeps what it holds.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QWindow>

#include "IptvTestRows.h"
#include "iptv/wIptvEdit.h"
#include "platform/ui/TextField.h"
#include "support/Focus.h"
#include "support/QtPrinting.h"
#include "support/SystemKeys.h"
#include "support/TextEditModel.h"
#include "support/Wait.h"
#include "support/WindowMouse.h"

// Named: a unity build compiles this folder's files together.
namespace iptv_one_line_fields {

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

// Where the field's caret stands.
int caretOf(QWidget* w) {
    if (auto* area = qobject_cast<TextArea*>(w))
        return area->SelStart();
    return qobject_cast<TextField*>(w)->SelStart();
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

// Rows that tell whether the window's Space asked for the first bouquet's first channel.
struct AskedRows : IptvTestRows {
    mutable int asked = 0;
    QString firstBouquetFirstService() const override {
        ++asked;
        return QString();
    }
};

// Return, Enter or Escape in a field, with any modifier, ends the editing and types nothing: the
// window takes the focus, the field is trimmed (the reference read into the other fields), and the
// keys after go to the window, whose Space asks for the first channel and whose Escape closes it.
TEST(IptvOneLineFields, ReturnEnterOrEscapeEndsTheEditingAndTheKeysAfterGoToTheWindow) {
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    } keys[] = {
        {Qt::Key_Return, Qt::NoModifier},      {Qt::Key_Return, Qt::ShiftModifier},
        {Qt::Key_Return, Qt::ControlModifier}, {Qt::Key_Return, Qt::AltModifier},
        {Qt::Key_Enter, Qt::KeypadModifier},   {Qt::Key_Enter, Qt::KeypadModifier | Qt::ShiftModifier},
        {Qt::Key_Escape, Qt::NoModifier},      {Qt::Key_Escape, Qt::ShiftModifier},
    };
    for (const Field& f : fields()) {
        for (const auto& k : keys) {
            SCOPED_TRACE(std::string(f.name) + " " + QKeySequence(k.key | k.mods).toString().toStdString());
            AskedRows rows;
            QPointer<wIptvEdit> e = openOn(rows);
            // Gone before its rows go, whatever failed.
            const auto gone = qScopeGuard([&] { delete e.data(); });
            QWidget* w = f.widget(e);
            QWindow* system = focusAtEnd(e, w);
            const QString before = f.text(e);
            for (Qt::Key typed : {Qt::Key_Space, Qt::Key_Q, Qt::Key_Space})
                systemKeyClick(system, typed);
            ASSERT_EQ(f.text(e), before + " q ");
            systemKeyClick(system, k.key, k.mods);
            ASSERT_EQ(QApplication::focusWidget(), e.data());
            EXPECT_EQ(f.text(e), before + " q") << "trimmed, and no break typed";
            if (w == e->taServiceReference) {
                EXPECT_EQ(e->tfName->Text(), "News q") << "the reference is read into the other fields";
            }
            EXPECT_EQ(e->taServiceReference->Text(),
                      wIptvEdit::buildReference("1", e->tfStream->Text(), e->tfName->Text()));
            systemKeyClick(system, Qt::Key_Z);
            EXPECT_EQ(f.text(e), before + " q");
            EXPECT_TRUE(e);
            systemKeyClick(system, Qt::Key_Space);
            EXPECT_EQ(rows.asked, 1);
            systemKeyClick(system, Qt::Key_Escape);
            EXPECT_TRUE(waitUntil([&] { return e.isNull(); }));
        }
    }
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
            const QString after = before.left(at) + "xyzwvuts" + before.mid(at);
            EXPECT_EQ(f.text(e), after);
            EXPECT_FALSE(e->taServiceReference->Text().contains(QChar(0x2028)));
            // The insertion point goes to the start.
            EXPECT_EQ(caretOf(w), 0);
            systemKeyClick(e->windowHandle(), Qt::Key_Q);
            EXPECT_EQ(f.text(e), "q" + after);
            // The paste is a step of undo.
            systemKeyClick(e->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
            systemKeyClick(e->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(f.text(e), before);
            systemKeyClick(e->windowHandle(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            EXPECT_EQ(f.text(e), after);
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
        EXPECT_EQ(caretOf(w), 0);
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

// A break typed by a key that gives one, or in an input method's text, goes too, and the insertion
// point goes to the start.
TEST(IptvOneLineFields, ABreakTypedOrFromAnInputMethodGoesAndTheCaretGoesToTheStart) {
    IptvTestRows rows;
    QPointer<wIptvEdit> e = openOn(rows);
    const std::function<void(QWidget*)> ways[] = {
        [](QWidget* w) { TextEditModel::commitText(w, "x\ny"); },
        [](QWidget* w) {
            TextEditModel::sendKey(w, Qt::Key_unknown, Qt::NoModifier, "x" + QString(QChar(0x2028)) + "y");
        },
    };
    for (const Field& f : fields()) {
        for (const auto& way : ways) {
            SCOPED_TRACE(f.name);
            QWidget* w = f.widget(e);
            focusAtEnd(e, w);
            const QString before = f.text(e);
            way(QApplication::focusWidget());
            EXPECT_EQ(f.text(e), before + "xy");
            EXPECT_EQ(caretOf(w), 0);
            e->init(rows.reference(0), false);
        }
    }
    e->close();
    EXPECT_TRUE(waitUntil([&] { return e.isNull(); }));
}

} // namespace iptv_one_line_fields
