// A one-line field takes no line break from the user: whatever way the user puts text in (a key,
// the field's menu, a drop from another program, an input method), each run of breaks in it is one
// space and none stays at its start or end, so a name, a title or a command line is one line where
// it is saved or sent, and a copied line pastes as itself. A field may take the breaks out or keep
// them instead. What the program sets stays as given, and undo takes a paste back as one step.
#include "platform/ui/PopupMenu.h"
#include "platform/ui/TextField.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "support/Focus.h"
#include "support/QtPrinting.h"
#include "support/TextEditModel.h"
#include "support/Wait.h"
#include "support/WindowManagerDisplay.h"
#include "ui/NumbersLettersOnlyEditField.h"

// Named: a unity build compiles this folder's files together.
namespace text_field_lines {

using TextEditModel::shown;
using TextEditModel::u;

// A field alone in a shown window, with the focus.
struct Shown {
    std::unique_ptr<QWidget> window;
    TextField* field = nullptr;
};

Shown showField(TextField* field) {
    Shown s;
    s.window = std::make_unique<QWidget>();
    s.window->resize(300, 40);
    field->setParent(s.window.get());
    field->setGeometry(0, 0, 300, 30);
    s.field = field;
    EXPECT_TRUE(activateWithFocus(s.window.get(), field, Qt::OtherFocusReason));
    return s;
}

// A key to the focused widget, as the window system gives it.
void key(int code, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString()) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    if (TextEditModel::shortcutCheck(w, code, mods, text) && QApplication::focusWidget() != w)
        return;
    TextEditModel::pressAndRelease(w, code, mods, text);
}

void typeText(const QString& text) {
    for (const QChar c : text)
        key(Qt::Key_A + (c.toUpper().unicode() - 'A'), Qt::NoModifier, QString(c));
}

// How the user puts text in.
using Way = std::function<void(TextField*, const QString&)>;

const Way ctrlV = [](TextField*, const QString& t) {
    QApplication::clipboard()->setText(t);
    key(Qt::Key_V, Qt::ControlModifier, u("\x16"));
};
const Way shiftInsert = [](TextField*, const QString& t) {
    QApplication::clipboard()->setText(t);
    key(Qt::Key_Insert, Qt::ShiftModifier);
};
// The field's own menu: a right click and a click on Paste.
const Way menuPaste = [](TextField* f, const QString& t) {
    QApplication::clipboard()->setText(t);
    const QPoint at(5, 5);
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, f->mapToGlobal(at));
    QApplication::sendEvent(f, &e);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* paste = nullptr;
    for (QAction* a : menu->actions())
        if (a->text().startsWith(u("&Paste")))
            paste = a;
    ASSERT_NE(paste, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
    EXPECT_TRUE(waitUntil([] { return QApplication::activePopupWidget() == nullptr; }));
};
// A drag from another program let go over the field's start.
const Way dropped = [](TextField* f, const QString& t) {
    QMimeData data;
    data.setText(t);
    QDragEnterEvent enter(QPoint(1, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDragMoveEvent move(QPoint(1, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f, &move);
    QDropEvent drop(QPointF(1, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f, &drop);
};
const Way inputMethod = [](TextField*, const QString& t) {
    TextEditModel::commitText(QApplication::focusWidget(), t);
};
// The system's selection put in by the middle button, where the platform keeps one: a click at the
// caret, which the press puts where it was.
const Way middleClick = [](TextField* f, const QString& t) {
    QApplication::clipboard()->setText(t, QClipboard::Selection);
    const QPoint at = f->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QTest::mouseClick(f, Qt::MiddleButton, Qt::NoModifier, at);
};
// A key whose text is what is given (a keyboard layout with a line or paragraph separator).
const Way typedKey = [](TextField*, const QString& t) { key(Qt::Key_unknown, Qt::NoModifier, t); };

struct Case {
    const char* what;
    Way way;
    QString before;
    int selStart, selLength;
    QString put;
    QString after;
};

TEST(TextFieldLines, EachRunOfBreaksTheUserPutsInIsOneSpace) {
    const QString everyBreak = u("a\nb\rc\x0b"
                                 "d\x0c"
                                 "e") +
                               QChar(0x85) + u("f") + QChar(0x2028) + u("g") + QChar(0x2029) + u("h");
    const QString nbsp(QChar(0x00A0));
    const Case cases[] = {
        {"a line copied with its line end", ctrlV, "", 0, 0, "Tatort\n", "Tatort"},
        {"a search for a channel of two lines", ctrlV, "", 0, 0, "BBC\nHD", "BBC HD"},
        {"two commands for the receiver's shell", ctrlV, "", 0, 0, "echo one\necho two", "echo one echo two"},
        {"two lines of another program's", ctrlV, "<>", 1, 0, "Das Erste\r\nHD\r\n", "<Das Erste HD>"},
        {"a run of breaks of every kind", ctrlV, "", 0, 0, u("x\r\n\n") + QChar(0x2029) + u("\ry"), "x y"},
        {"breaks at the start and the end", ctrlV, "AB", 1, 0, u("\r\n\nx y\n\r\n"), "Ax yB"},
        {"every kind of break", ctrlV, "", 0, 0, everyBreak, "a b c d e f g h"},
        {"blanks beside a break stay", ctrlV, "", 0, 0, "a \n b", "a   b"},
        {"Shift+Insert", shiftInsert, "AB", 2, 0, "\ncd\nef\n", "ABcd ef"},
        {"the field's menu", menuPaste, "AB", 0, 0, "x\r\ny", "x yAB"},
        {"a drop from another program", dropped, "AB", 1, 0, "x\ny\n", "x yAB"},
        {"an input method's text", inputMethod, "AB", 1, 0, u("x\ny") + QChar(0x2028), "Ax yB"},
        {"a key that types a line separator", typedKey, "AB", 1, 0, QString(QChar(0x2028)), "AB"},
        {"a key that types a paragraph separator", typedKey, "AB", 2, 0, QString(QChar(0x2029)), "AB"},
        {"a paste of a break alone over a selection takes the selection", ctrlV, "ABCD", 1, 2, "\r\n", "AD"},
        {"a paste of a break alone with nothing selected", ctrlV, "AB", 1, 0, "\n", "AB"},
        {"a paste without a break, as Qt's own", ctrlV, "AB", 1, 0, u("x") + nbsp + u("\ty"),
         u("Ax") + nbsp + u("\tyB")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shown s = showField(new TextField);
        s.field->setText(c.before);
        s.field->setSelection(c.selStart, c.selLength);
        if (c.selLength == 0)
            s.field->setCursorPosition(c.selStart);
        c.way(s.field, c.put);
        EXPECT_EQ(s.field->Text(), c.after) << shown(s.field->Text()).toStdString();
    }
}

// A field that takes the breaks out leaves nothing in their place, whatever way they come, and says
// so after the change.
TEST(TextFieldLines, AFieldThatTakesTheBreaksOutLeavesNothingInTheirPlace) {
    for (const Way& way : {ctrlV, shiftInsert, menuPaste, dropped, inputMethod, typedKey}) {
        Shown s = showField(new TextField);
        s.field->setLineBreaks(TextField::LineBreaks::Removed);
        int taken = 0;
        QString seen;
        QObject::connect(s.field, &TextField::LineBreaksTaken, [&] {
            ++taken;
            seen = s.field->Text();
        });
        way(s.field, u("x\r\ny") + QChar(0x2028));
        EXPECT_EQ(s.field->Text(), u("xy"));
        EXPECT_EQ(taken, 1);
        EXPECT_EQ(seen, u("xy"));
    }
}

// What the program sets or puts in is kept as given; a field that looks for text of several lines
// keeps the user's breaks too.
TEST(TextFieldLines, TheProgramsTextAndASearchOfSeveralLinesKeepTheirBreaks) {
    const QString given = u("a\nb\r\nc") + QChar(0x2028) + u("d");
    Shown s = showField(new TextField);
    s.field->setText(given);
    EXPECT_EQ(s.field->Text(), given);
    s.field->setCursorPosition(1);
    s.field->setSelText(u("\n"));
    EXPECT_EQ(s.field->Text(), u("a\n") + given.mid(1));

    Shown search = showField(new TextField);
    search.field->setLineBreaks(TextField::LineBreaks::Kept);
    for (const Way& way : {ctrlV, menuPaste, dropped, inputMethod}) {
        search.field->setText(QString());
        way(search.field, u("one\ntwo"));
        EXPECT_EQ(search.field->Text(), u("one\ntwo"));
    }
}

// A paste is one step of undo, also right after typing, and typing after it another.
TEST(TextFieldLines, UndoTakesAPasteWithBreaksBackAsOneStep) {
    Shown s = showField(new TextField);
    typeText(u("ab"));
    ctrlV(s.field, u("c\nd\n"));
    EXPECT_EQ(s.field->Text(), u("abc d"));
    typeText(u("e"));
    EXPECT_EQ(s.field->Text(), u("abc de"));
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(s.field->Text(), u("abc d"));
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(s.field->Text(), u("ab"));
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(s.field->Text(), u("abc d"));
}

// A field that filters typed keys filters only them: what is pasted, dropped, put in by the middle
// button or given by an input method keeps every character but the breaks at its start and end, so
// a password or an address copied as a line pastes as itself and a break inside stays. What the
// program sets keeps them all. A read-only field takes nothing.
TEST(TextFieldLines, AKeyFilteringFieldKeepsWhatIsPastedButTheBreaksAtItsEndsAndAReadOnlyFieldTakesNothing) {
    // Each way, and where it puts the text in "AB" with the caret after A.
    struct Put {
        const char* name;
        Way way;
        int at;
    };
    std::vector<Put> ways{{"Ctrl+V", ctrlV, 1},        {"Shift+Insert", shiftInsert, 1},
                          {"the field's menu", menuPaste, 1}, {"a drop", dropped, 0},
                          {"an input method", inputMethod, 1}};
    // Where the platform keeps a selection (the run on a display, below).
    if (QApplication::clipboard()->supportsSelection())
        ways.push_back({"the middle button", middleClick, 1});
    const QString lineSep(QChar(0x2028)), paraSep(QChar(0x2029)), nextLine(QChar(0x85));
    const struct {
        const char* what;
        QString put;
        QString kept;
    } cases[] = {
        {"a password copied with its LF", u("secret\n"), u("secret")},
        {"with its CR LF", u("secret\r\n"), u("secret")},
        {"with its CR", u("secret\r"), u("secret")},
        {"with a paragraph separator", u("secret") + paraSep, u("secret")},
        {"breaks before it and a run after it", u("\r\n\nsecret\r\n") + lineSep + nextLine, u("secret")},
        {"breaks inside stay", u("\n12\n3a") + lineSep + u("4\r\n5\r\n"), u("12\n3a") + lineSep + u("4\r\n5")},
        {"blanks at the ends stay", u(" p w \t\n"), u(" p w \t")},
        {"breaks alone put nothing in", u("\r\n\n"), QString()},
        {"no break at all", u("12.5"), u("12.5")},
    };
    for (const Put& p : ways)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(p.name) + ": " + c.what);
            auto* numbers = new NumbersLettersOnlyEditField;
            numbers->AllowNumbers = true;
            Shown s = showField(numbers);
            s.field->setText(u("AB"));
            s.field->setCursorPosition(1);
            p.way(s.field, c.put);
            const QString after = u("AB").insert(p.at, c.kept);
            EXPECT_EQ(shown(s.field->Text()), shown(after));
            // Typed keys are still filtered.
            typeText(u("b"));
            EXPECT_EQ(shown(s.field->Text()), shown(after));
        }

    const QString given = u("\n12\n3a") + lineSep + u("4\r\n");
    NumbersLettersOnlyEditField set;
    set.setText(given);
    EXPECT_EQ(shown(set.Text()), shown(given));
    set.setCursorPosition(0);
    set.setSelText(u("\r\n"));
    EXPECT_EQ(shown(set.Text()), shown(u("\r\n") + given));

    Shown ro = showField(new TextField);
    ro.field->setText(u("AB"));
    ro.field->setReadOnly(true);
    for (const Way& way : {ctrlV, shiftInsert, typedKey}) {
        way(ro.field, u("x\ny"));
        EXPECT_EQ(ro.field->Text(), u("AB"));
    }
}

// The middle button pastes the system's selection, which the offscreen platform does not keep: on
// a display of its own, every field takes it as it takes a paste, and the key-filtering field's
// cases run with the middle button too.
TEST(TextFieldLinesUnderAWindowManager, TheMiddleButtonPastesTheSelectionAsAPasteDoes) {
    RUN_TESTS_ON_A_WINDOW_MANAGER_DISPLAY(
        QStringLiteral("TextFieldLinesOnDisplay.*:TextFieldLines.AKeyFilteringFieldKeepsWhatIsPasted*"), 2);
}

TEST(TextFieldLinesOnDisplay, TheMiddleButtonPastesTheSelectionAsAPasteDoes) {
    if (!WindowManagerDisplay::onDisplay())
        return; // only in the run above
    ASSERT_TRUE(QApplication::clipboard()->supportsSelection());
    const struct {
        const char* what;
        std::function<TextField*()> make;
        QString put;
        QString after;
    } cases[] = {
        {"a one-line field", [] { return new TextField; }, u("\nx\r\ny\n"), u("Ax yB")},
        {"a key-filtering field, a line", [] { return new NumbersLettersOnlyEditField; }, u("secret\r\n"),
         u("AsecretB")},
        {"a key-filtering field, two lines", [] { return new NumbersLettersOnlyEditField; }, u("\r1\r2\r"),
         u("A1\r2B")},
        {"a search of lines",
         [] {
             auto* f = new TextField;
             f->setLineBreaks(TextField::LineBreaks::Kept);
             return f;
         },
         u("one\ntwo\n"), u("Aone\ntwo\nB")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Shown s = showField(c.make());
        s.field->setText(u("AB"));
        s.field->setCursorPosition(1);
        middleClick(s.field, c.put);
        EXPECT_EQ(shown(s.field->Text()), shown(c.after));
    }
}

// Backspace takes one whole character, as in a text area: an emoji made of several code points
// (a flag, a skin tone, a joined family, a keycap) whole, an accent alone, never half a pair; and
// Ctrl+Z gives back exactly what it took.
TEST(TextFieldLines, BackspaceTakesOneWholeCharacter) {
    const struct {
        const char* what;
        QString text;
        int caret; // -1: at the end
        QString left;
    } cases[] = {
        {"a flag", u("x\U0001F1E9\U0001F1EA"), -1, u("x")},
        {"a skin tone", u("x\U0001F44D\U0001F3FD"), -1, u("x")},
        {"a joined family", u("x\U0001F468\u200D\U0001F469\u200D\U0001F467"), -1, u("x")},
        {"a keycap", u("x1\uFE0F\u20E3"), -1, u("x")},
        {"an emoji outside the BMP", u("x\U0001F600"), -1, u("x")},
        {"an accent", u("xe\u0301"), -1, u("xe")},
        {"a joiner after a Malayalam consonant and virama", u("x\u0D15\u0D4D\u200D"), -1, u("x\u0D15\u0D4D")},
        {"a joiner after a Sinhala consonant and virama", u("\u0D9A\u0DCA\u200D"), -1, u("\u0D9A\u0DCA")},
        {"an emoji and its joiner", u("x\U0001F468\u200D"), -1, u("x")},
        {"a flag after a Malayalam letter", u("\u0D15\U0001F1E9\U0001F1EA"), -1, u("\u0D15")},
        {"a flag mid-text", u("a\U0001F1E9\U0001F1EAb"), 5, u("ab")},
    };
    for (const auto& c : cases) {
        for (const Qt::KeyboardModifiers mods :
             {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
            SCOPED_TRACE(std::string(c.what) + (mods ? ", with Shift" : ""));
            Shown s = showField(new TextField);
            s.field->setText(c.text);
            s.field->setCursorPosition(c.caret < 0 ? int(c.text.size()) : c.caret);
            key(Qt::Key_Backspace, mods);
            EXPECT_EQ(shown(s.field->Text()), shown(c.left));
            key(Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(shown(s.field->Text()), shown(c.text));
        }
    }
}

// An editable combo box (the export window's codec and bitrate) is a one-line field too: a paste
// comes with its breaks as spaces, and a row chosen or text set by the program stays as given.
TEST(TextFieldLines, AnEditableComboBoxTakesNoBreakFromThePaste) {
    auto window = std::make_unique<QWidget>();
    auto* box = new ComboBox(window.get());
    box->setGeometry(0, 0, 200, 30);
    box->AddRows({u("libx264"), u("mpeg2video")});
    ASSERT_TRUE(activateWithFocus(window.get(), box, Qt::OtherFocusReason));
    box->lineEdit()->selectAll();
    QApplication::clipboard()->setText(u("libx265\r\n"));
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->Text(), u("libx265"));
    box->lineEdit()->selectAll();
    QApplication::clipboard()->setText(u("lib\nx265"));
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->Text(), u("lib x265"));
    box->setListIndex(1);
    EXPECT_EQ(box->Text(), u("mpeg2video"));
}

} // namespace text_field_lines
