// A text control's own context menu takes the keys for its time only: the control keeps the focus
// for its owner, so no LostFocus comes as the menu opens and no GotFocus as it closes (a field
// that selects all as it gets the focus keeps the caret where it was), and LostFocus comes once the
// user goes on to another control.
#include "platform/ui/TextArea.h"
#include "platform/ui/TextField.h"
#include "ui/NumbersLettersOnlyEditField.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <functional>
#include <gtest/gtest.h>

#include "support/Focus.h"
#include "support/Wait.h"

namespace text_focus_across_a_menu {

struct Control {
    const char* name;
    std::function<QWidget*(QWidget* window)> make;
    // Where its text shows (a right click goes there).
    std::function<QWidget*(QWidget*)> surface;
};

QWidget* itself(QWidget* w) {
    return w;
}

const Control kControls[] = {
    {"a field", [](QWidget* w) { return new TextField(w); }, itself},
    {"a field that selects all as it gets the focus",
     [](QWidget* w) {
         auto* f = new NumbersLettersOnlyEditField(w);
         f->SelectAllOnGotFocus = true;
         return f;
     },
     itself},
    {"a text area", [](QWidget* w) { return new TextArea(w); },
     [](QWidget* w) { return static_cast<QWidget*>(static_cast<TextArea*>(w)->viewport()); }},
};

void setText(QWidget* w, const QString& text) {
    if (auto* f = qobject_cast<TextField*>(w))
        f->setText(text);
    else
        static_cast<TextArea*>(w)->setText(text);
}

// The caret and the selection's length.
std::pair<int, int> selection(QWidget* w) {
    if (auto* f = qobject_cast<TextField*>(w))
        return {f->SelStart() + f->SelLength(), f->SelLength()};
    auto* a = static_cast<TextArea*>(w);
    return {a->textCursor().position(), a->SelLength()};
}

void caretAt(QWidget* w, int at) {
    if (auto* f = qobject_cast<TextField*>(w))
        f->setSelStart(at);
    else
        static_cast<TextArea*>(w)->setSelStart(at);
}

TEST(TextFocusAcrossAMenu, TheControlKeepsTheFocusForItsOwnerWhileItsMenuIsOpen) {
    for (const Control& c : kControls) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(300, 160);
        QWidget* control = c.make(&window);
        control->setGeometry(10, 10, 280, 60);
        auto* other = new TextField(&window);
        other->setGeometry(10, 100, 280, 26);
        int got = 0, lost = 0;
        if (auto* f = qobject_cast<TextField*>(control)) {
            QObject::connect(f, &TextField::GotFocus, [&] { ++got; });
            QObject::connect(f, &TextField::LostFocus, [&] { ++lost; });
        } else {
            QObject::connect(static_cast<TextArea*>(control), &TextArea::GotFocus, [&] { ++got; });
            QObject::connect(static_cast<TextArea*>(control), &TextArea::LostFocus, [&] { ++lost; });
        }
        window.show();
        ASSERT_TRUE(activateWithFocus(&window, control, Qt::MouseFocusReason));
        ASSERT_TRUE(waitUntil([&] { return got == 1; }));
        QCoreApplication::processEvents();
        setText(control, QStringLiteral("1234"));
        caretAt(control, 4);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            // A right click, as the window system gives it, opens the menu; Escape closes it.
            QWidget* surface = c.surface(control);
            const QPoint p = surface->mapTo(&window, QPoint(20, 10));
            QTest::mousePress(window.windowHandle(), Qt::RightButton, {}, p);
            QTest::mouseRelease(window.windowHandle(), Qt::RightButton, {}, p);
            ASSERT_TRUE(waitUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
            QPointer<QWidget> menu = QApplication::activePopupWidget();
            QTest::keyClick(menu, Qt::Key_Escape);
            ASSERT_TRUE(waitUntil([&] { return !menu || !menu->isVisible(); }));
            ASSERT_TRUE(waitUntil([&] { return control->hasFocus(); }));
            QCoreApplication::processEvents();
            EXPECT_EQ(lost, 0) << "LostFocus as the menu opened";
            EXPECT_EQ(got, 1) << "GotFocus as the menu closed";
            EXPECT_EQ(selection(control), std::make_pair(4, 0)) << "the caret moved or the text was selected";
        }
        other->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(waitUntil([&] { return other->hasFocus(); }));
        EXPECT_EQ(lost, 1) << "no LostFocus once another control has the focus";
    }
}

} // namespace text_focus_across_a_menu
