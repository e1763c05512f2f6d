// The IPTV channel editor's fields after the spelling menu: a correction chosen, or the menu
// closed with Escape, the keys go on to the field the menu was opened in, Ctrl+Z and typing alike,
// through the window system's way of the keys (to the focused widget).
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <functional>

#include "IptvTestRows.h"
#include "iptv/wIptvEdit.h"
#include "support/Focus.h"
#include "support/QtPrinting.h"
#include "support/Spelling.h"
#include "support/Wait.h"

namespace {

using namespace Spelling;

// A key as the window system gives it: to the widget that has the focus, if any.
bool keyToFocus(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return false;
    QTest::keyClick(focus, key, mods);
    return true;
}

// A right click on the character at position, as the window system gives it: the press to the
// window, which hands it and the context menu to the widget under the pointer. The menu shown.
QMenu* rightClick(TextArea* area, int position) {
    QTextCursor c(area->document());
    c.setPosition(position);
    const QPoint at = area->viewport()->mapTo(area->window(), area->cursorRect(c).center() + QPoint(2, 0));
    QWindow* window = area->window()->windowHandle();
    QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, at);
    QMenu* menu = nullptr;
    waitUntil([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr;
    });
    QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, at);
    return menu;
}

} // namespace

TEST(IptvSpellingMenu, TheFieldKeepsTheKeysAfterACorrectionOrEscape) {
    PrivateHome home;
    SpellDictionary::setProgramLanguage("en");
    IptvTestRows rows;
    rows.add("News", "4097:0:1:0:0:0:0:0:0:0:http%3a//news.example/live:News", true);
    enum Open { RightClick, MenuKey, MiddleClick };
    enum Close { Correction, Escape, NoMenu };
    const struct {
        const char* name;
        Open open;
        Close close;
    } cases[] = {
        {"a right click, a correction", RightClick, Correction},
        {"a right click, Escape", RightClick, Escape},
        {"the menu key, a correction", MenuKey, Correction},
        {"the menu key, Escape", MenuKey, Escape},
        {"a middle click", MiddleClick, NoMenu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<wIptvEdit> e = wIptvEdit::instance();
        e->list = &rows;
        e->init(rows.reference(0), false);
        TextArea* field = e->tfStream;
        ASSERT_TRUE(activateWithFocus(e, field));
        field->setSelStart(field->TextLength());
        QTest::keyClicks(field, " teh");
        const QString typed = field->Text();
        ASSERT_TRUE(allChecked(field));
        const int word = int(typed.size()) - 3;
        if (c.open == MiddleClick) {
            QTextCursor at(field->document());
            at.setPosition(word + 1);
            QTest::mouseClick(e->windowHandle(), Qt::MiddleButton, Qt::NoModifier,
                              field->viewport()->mapTo(e, field->cursorRect(at).center()));
            field->setSelStart(field->TextLength());
        } else {
            QMenu* menu = nullptr;
            if (c.open == RightClick) {
                menu = rightClick(field, word + 1);
            } else {
                // The window system's context menu for the key, at the caret.
                QContextMenuEvent key(QContextMenuEvent::Keyboard, field->cursorRect().center(),
                                      field->viewport()->mapToGlobal(field->cursorRect().center()));
                QApplication::sendEvent(field, &key);
                waitUntil([&] {
                    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                    return menu != nullptr;
                });
            }
            ASSERT_TRUE(menu);
            if (c.close == Correction)
                ASSERT_TRUE(choose(menu, "the")) << itemTexts(menu).join(", ").toStdString();
            else
                QTest::keyClick(menu, Qt::Key_Escape);
            ASSERT_TRUE(waitUntil([] { return QApplication::activePopupWidget() == nullptr; }));
        }
        ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }))
            << "the focus went to "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "nothing");
        EXPECT_EQ(field->Text(), c.close == Correction ? typed.left(word) + "the" : typed);
        // The field never lost the focus for the window: the caret after the word, nothing selected.
        EXPECT_EQ(field->SelStart(), field->TextLength());
        EXPECT_EQ(field->SelLength(), 0);
        if (c.close == Correction) {
            ASSERT_TRUE(keyToFocus(Qt::Key_Z, Qt::ControlModifier));
            EXPECT_EQ(field->Text(), typed) << "Ctrl+Z takes the correction back";
        }
        // Typing goes on where the caret or the selection stood (Undo selects what it put back),
        // the rest of the address kept.
        QString expected = field->Text();
        expected.replace(field->SelStart(), field->SelLength(), "x");
        ASSERT_TRUE(keyToFocus(Qt::Key_X));
        EXPECT_EQ(field->Text(), expected);
        e->ccOkCancel1_CancelAction();
        ASSERT_TRUE(waitUntil([&] { return e.isNull(); }));
    }
}
