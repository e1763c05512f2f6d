// The keys and the mouse on the text of the program's own windows, as they set their controls up:
// the FTP editor's area (unwrapped, spelling on, the program's undo), a dialog's name field and its
// wrapped area, the log window's read-only view and the channel information's selectable label.
// A press-drag selects, a double-click selects a word, and Ctrl+A, C, X, V, Z and the redo keys
// act on the text and only on it: no command of the window or the menu bar acts on anything else,
// the focus and the window stay, and a read-only text never changes.
#include "AppWithReceiver.h"
#include "TextInWindows.h"
#include "ftp/wFtpEdit.h"
#include "movies/wEditMovieEIT.h"
#include "movies/wRenameMovie.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextArea.h"
#include "platform/ui/TextField.h"
#include "support/QtPrinting.h"
#include "support/SystemKeys.h"
#include "support/WindowCases.h"
#include "tools/wChannelInfo.h"
#include "tools/wEnigma2Logging.h"
#include "ui/EditFieldQNL.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPointer>
#include <QShortcut>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace text_in_panes {

// The commands that ran while one lives, by name (a menu item's or a shortcut's key), other than
// the edit commands a text control runs on its own text through the menu bar.
class CommandsRun : public QObject {
public:
    CommandsRun() {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            QList<QAction*> actions = top->findChildren<QAction*>();
            for (QWidget* w : top->findChildren<QWidget*>())
                actions += w->actions();
            for (QAction* a : actions)
                connect(a, &QAction::triggered, this, [this, a] {
                    if (!kEdit.contains(a->objectName()))
                        ran << (a->objectName().isEmpty() ? a->text() : a->objectName());
                });
            for (QShortcut* s : top->findChildren<QShortcut*>())
                connect(s, &QShortcut::activated, this, [this, s] { ran << s->key().toString(); });
        }
    }
    QStringList ran;

private:
    const QStringList kEdit{"EditUndo", "EditRedo", "EditCut", "EditCopy", "EditPaste", "EditSelectAll"};
};

// One text control of a window, whatever its class.
struct Text {
    QWidget* control = nullptr;
    std::function<QString()> text;
    std::function<QString()> selected;
    std::function<void(const QString&)> set;
    // Where a click lands before the character at a position, in the widget the mouse reaches.
    std::function<QPoint(int)> pointBefore;
    QWidget* mouseTarget = nullptr;
};

Text ofField(TextField* f) {
    return {f,
            [f] { return f->Text(); },
            [f] { return f->SelText(); },
            [f](const QString& t) { f->setText(t); },
            [f](int position) { return pointInField(f, position); },
            f};
}

Text ofArea(TextArea* a) {
    return {a,
            [a] { return a->Text(); },
            [a] { return a->SelText(); },
            [a](const QString& t) { a->setText(t); },
            [a](int position) { return pointInArea(a, position); },
            a->viewport()};
}

Text ofLabel(Label* l) {
    return {l,
            [l] { return l->Text(); },
            [l] { return l->selectedText(); },
            [l](const QString& t) { l->setText(t); },
            [l](int position) {
                const QRect r = l->contentsRect();
                return QPoint(r.left() + l->fontMetrics().horizontalAdvance(l->Text().left(position)) + 1,
                              r.center().y());
            },
            l};
}

class TextInPanes : public AppWithReceiver {
protected:
    // Opens the window of that case and runs check on it.
    void inWindow(const char* name, const std::function<void(QWidget*)>& check) { inWindowCase(home, name, check); }

    // A key as the window system delivers it, to the window in front.
    static void press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        systemKeyClick(window->window()->windowHandle(), key, mods);
        settle();
    }

    // A press at the character from, a drag to the character to, and the release there.
    static void dragSelect(const Text& t, int from, int to) {
        const QPoint a = t.pointBefore(from), b = t.pointBefore(to);
        QTest::mousePress(t.mouseTarget, Qt::LeftButton, {}, a);
        QTest::mouseMove(t.mouseTarget, (a + b) / 2);
        QTest::mouseMove(t.mouseTarget, b);
        QTest::mouseRelease(t.mouseTarget, Qt::LeftButton, {}, b);
        settle();
    }
    static void doubleClick(const Text& t, int at) {
        QTest::mouseDClick(t.mouseTarget, Qt::LeftButton, {}, t.pointBefore(at) + QPoint(2, 0));
        settle();
    }

    // The checks of an editable control holding "alpha beta gamma" (a field) or the same with a
    // line break for the second space (an area).
    void editable(QWidget* window, const Text& t, const QString& given) {
        QPointer<QWidget> alive(window);
        CommandsRun commands;
        QClipboard* clipboard = QApplication::clipboard();
        t.set(given);
        t.control->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(waitUntil([&] { return t.control->hasFocus(); }));
        const QString sep = given.mid(10, 1);
        const QString without = "alpha " + sep + "gamma";

        dragSelect(t, 6, 10);
        EXPECT_EQ(t.selected(), "beta") << "a press-drag over \"beta\"";
        clipboard->setText("before");
        press(window, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(clipboard->text(), "beta");
        EXPECT_EQ(t.text(), given);
        press(window, Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(t.text(), without);
        EXPECT_EQ(clipboard->text(), "beta");
        press(window, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(t.text(), given) << "Ctrl+Z after the cut";
        press(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(t.text(), without) << "Ctrl+Shift+Z";
        press(window, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(t.text(), given);
        // Ctrl+Y redoes where the platform's keys say so (not under every desktop's).
        const bool yRedoes = QKeySequence::keyBindings(QKeySequence::Redo).contains(QKeySequence("Ctrl+Y"));
        press(window, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(t.text(), yRedoes ? without : given) << "Ctrl+Y";

        t.set(given);
        doubleClick(t, 11);
        EXPECT_EQ(t.selected(), "gamma") << "a double-click on \"gamma\"";
        press(window, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(t.text(), "alpha" + given.mid(5, 6) + "beta") << "Ctrl+V over \"gamma\"";
        press(window, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(t.selected().size(), t.text().size()) << "Ctrl+A";
        press(window, Qt::Key_Delete);
        EXPECT_EQ(t.text(), QString());
        press(window, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(t.text(), "alpha" + given.mid(5, 6) + "beta");

        EXPECT_TRUE(alive && alive->isVisible()) << "the window closed";
        EXPECT_TRUE(t.control->hasFocus())
            << "the focus went to "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "nothing");
        EXPECT_EQ(commands.ran, QStringList()) << "commands ran instead of the text's own keys";
    }

    // The checks of a read-only control holding text: it selects and copies, and no key changes it.
    void readOnly(QWidget* window, const Text& t, const QString& given, int from, int to,
                  const QString& word) {
        QPointer<QWidget> alive(window);
        CommandsRun commands;
        QClipboard* clipboard = QApplication::clipboard();
        dragSelect(t, from, to);
        EXPECT_EQ(t.selected(), given.mid(from, to - from)) << "a press-drag";
        ASSERT_TRUE(waitUntil([&] { return t.control->hasFocus(); })) << "the click gave it no focus";
        clipboard->setText("before");
        press(window, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(clipboard->text(), given.mid(from, to - from)) << "Ctrl+C";
        doubleClick(t, int(given.indexOf(word)) + 1);
        EXPECT_EQ(t.selected(), word) << "a double-click";
        press(window, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(t.selected(), given) << "Ctrl+A";
        press(window, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(clipboard->text(), given) << "Ctrl+C after Ctrl+A";
        clipboard->setText("pasted");
        for (const auto& [key, mods] : {std::pair{Qt::Key_X, Qt::KeyboardModifiers(Qt::ControlModifier)},
                                        {Qt::Key_V, Qt::ControlModifier},
                                        {Qt::Key_Z, Qt::ControlModifier},
                                        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
                                        {Qt::Key_Y, Qt::ControlModifier},
                                        {Qt::Key_Backspace, Qt::NoModifier},
                                        {Qt::Key_Delete, Qt::NoModifier},
                                        {Qt::Key_Q, Qt::NoModifier}}) {
            press(window, key, mods);
            EXPECT_EQ(t.text(), given) << QKeySequence(QKeyCombination(mods, key)).toString().toStdString();
        }
        EXPECT_EQ(clipboard->text(), "pasted") << "a key of a read-only text changed the clipboard";
        EXPECT_TRUE(alive && alive->isVisible()) << "the window closed";
        EXPECT_TRUE(t.control->hasFocus());
        EXPECT_EQ(commands.ran, QStringList()) << "commands ran instead of the text's own keys";
    }
};

TEST_F(TextInPanes, TheFtpEditorsAreaEditsByKeysAndMouse) {
    inWindow("wFtpEdit", [&](QWidget* window) {
        auto* area = window->findChild<EditFieldQNL*>("efEditText");
        ASSERT_NE(area, nullptr);
        ASSERT_TRUE(area->AutomaticallyCheckSpelling());
        ASSERT_EQ(area->lineWrapMode(), QPlainTextEdit::NoWrap);
        editable(window, ofArea(area), "alpha beta\ngamma");
    });
}

TEST_F(TextInPanes, ADialogsNameFieldEditsByKeysAndMouse) {
    inWindow("wRenameMovie", [&](QWidget* window) {
        editable(window, ofField(static_cast<wRenameMovie*>(window)->efName), "alpha beta gamma");
    });
}

TEST_F(TextInPanes, TheRecordingDescriptionsFieldAndWrappedAreaEditByKeysAndMouse) {
    inWindow("wEditMovieEIT", [&](QWidget* window) {
        auto* editor = static_cast<wEditMovieEIT*>(window);
        {
            SCOPED_TRACE("the title field");
            editable(window, ofField(editor->efTitle), "alpha beta gamma");
        }
        {
            SCOPED_TRACE("the description area");
            ASSERT_EQ(editor->efLong->lineWrapMode(), QPlainTextEdit::WidgetWidth);
            ASSERT_TRUE(editor->efLong->AutomaticallyCheckSpelling());
            editable(window, ofArea(editor->efLong), "alpha beta\ngamma");
        }
    });
}

TEST_F(TextInPanes, TheLogWindowsViewSelectsAndCopiesAndNoKeyChangesIt) {
    inWindow("wEnigma2Logging", [&](QWidget* window) {
        auto* view = window->findChild<EditFieldQNL*>();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->isReadOnly());
        const QString given = "first line of the log\nsecond line";
        view->setText(given);
        readOnly(window, ofArea(view), given, 6, 10, "second");
    });
}

TEST_F(TextInPanes, TheChannelInformationsReferenceSelectsAndCopies) {
    inWindow("wChannelInfo", [&](QWidget* window) {
        auto* info = static_cast<wChannelInfo*>(window);
        const QString given = "1:0:19:2B66:3F3:1:C00000:0:0:0:";
        info->stSRef->setText(given);
        readOnly(window, ofLabel(info->stSRef), given, 2, 9, "2B66");
    });
}

} // namespace text_in_panes
