// The export dialog's own ffmpeg code marks its misspelt words, but its right click stays the
// code menu's: no corrections there, and the text is what was typed.
#include "ExportWindowTest.h"
#include "support/Focus.h"
#include "support/Spelling.h"

#include "platform/ui/DisclosureTriangle.h"
#include "platform/ui/Popup.h"
#include "ui/DropFileShellpath.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

namespace {

// Every item text of a menu and its submenus.
QStringList allItems(const QMenu* menu) {
    QStringList out;
    // An item with a submenu is listed by its own text and then followed by the submenu's items,
    // at every depth.
    for (const QAction* a : menu->actions()) {
        out << a->text();
        if (a->menu())
            out << allItems(a->menu());
    }
    return out;
}

class ExportCodeSpelling : public ExportWindowTest {
protected:
    // The runner set by the test refers to the test's local variables, so it is taken out before
    // anything else can open a menu.
    void TearDown() override {
        Popup::setRunnerForTest({});
        ExportWindowTest::TearDown();
    }
};

} // namespace

TEST_F(ExportCodeSpelling, TheCodeIsMarkedAndItsRightClickIsTheCodeMenu) {
    Spelling::PrivateHome home;
    for (DisclosureTriangle* open : {w->dtExpert, w->dtAddCode}) {
        if (!open->Value()) {
            open->setValue(true);
            emit open->Action();
        }
    }
    DropFileShellpathTextArea* field = w->efStringAddition;
    ASSERT_TRUE(waitUntil([&] { return field->isVisible(); }));
    if (!focusAsByClick(field))
        GTEST_SKIP() << "this platform plugin does not activate windows";
    field->setText(QString());
    QTest::keyClicks(field, "Teh reciever ");
    ASSERT_TRUE(Spelling::allChecked(field));
    // Ranges are start and end, the end not included: "Teh" covers 0 to 3 and "reciever" 4 to 12.
    EXPECT_EQ(Spelling::marks(field), (Spelling::Ranges{{0, 3}, {4, 12}}));

    QList<QStringList> offered;
    // The runner takes the place of showing the menu. It records the items, and its null result
    // means that nothing was chosen, so the field's text must not change.
    Popup::setRunnerForTest([&](QMenu* menu) {
        offered << allItems(menu);
        return nullptr;
    });
    QTextCursor c(field->document());
    // Position 1 lies inside "Teh", so the right click lands on a marked word, where corrections
    // would be expected if there were any.
    c.setPosition(1);
    const QPoint at = field->cursorRect(c).center();
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, field->viewport()->mapToGlobal(at));
    QApplication::sendEvent(field->viewport(), &e);
    ASSERT_EQ(offered.size(), 1) << "the code menu";
    EXPECT_FALSE(offered.first().contains("Add to Dictionary"));
    EXPECT_FALSE(offered.first().contains("The"));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no menu of corrections besides";
    EXPECT_EQ(field->Text(), "Teh reciever ");
}
