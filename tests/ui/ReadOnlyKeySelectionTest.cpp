// A read-only view (the log window's area, a console's output) is selected from the keyboard as
// with the mouse: Shift with the arrows, Home and End moves or extends the selection, and Copy
// copies what it holds. The text itself never changes by a key.
#include "ui/EditFieldQNL.h"

#include "support/Focus.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct Stroke {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
};

struct SelectionCase {
    const char* what;
    std::vector<Stroke> strokes; // from the start of the text
    QString selected;
};

const QString kLog =
    QStringLiteral("[EPGC] start caching events\n[Skin] processing screen InfoBar\nroot@dm7080:~#");

} // namespace

TEST(ReadOnlyKeySelection, DISABLED_ShiftWithTheArrowsSelectsAndCopyCopiesIt) {
    QWidget window;
    window.resize(420, 160);
    auto* view = new EditFieldQNL(&window);
    view->setGeometry(0, 0, 420, 160);
    view->setText(kLog);
    view->setReadOnly(true);
    ASSERT_TRUE(activateWithFocus(&window, view));

    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const SelectionCase cases[] = {
        {"Shift+Right five times",
         {{Qt::Key_Right, shift},
          {Qt::Key_Right, shift},
          {Qt::Key_Right, shift},
          {Qt::Key_Right, shift},
          {Qt::Key_Right, shift}},
         "[EPGC"},
        {"Shift+End", {{Qt::Key_End, shift}}, "[EPGC] start caching events"},
        {"Shift+Down", {{Qt::Key_Down, shift}}, "[EPGC] start caching events\n"},
        {"Down, then Shift+End",
         {{Qt::Key_Down, Qt::NoModifier}, {Qt::Key_End, shift}},
         "[Skin] processing screen InfoBar"},
        {"Ctrl+Shift+End", {{Qt::Key_End, Qt::ControlModifier | shift}}, kLog},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.what);
        view->select(0, 0);
        for (const Stroke& s : c.strokes)
            QTest::keyClick(view, s.key, s.mods);
        // The area shows a paragraph end in its selection as U+2029.
        EXPECT_EQ(view->SelText().replace(QChar(0x2029), QLatin1Char('\n')), c.selected);
        QApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), c.selected);
        EXPECT_EQ(view->Text(), kLog) << "a read-only view does not change";
    }
}
