// A code the user picks from the export dialog's code menu goes into the code field as one step
// of the field's undo: Ctrl+Z takes it back and leaves what was typed before, Ctrl+Shift+Z puts
// it in again.
#include "ExportWindowTest.h"
#include "support/Focus.h"

#include "platform/ui/BevelButton.h"
#include "platform/ui/DisclosureTriangle.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RadioButton.h"
#include "ui/DropFileShellpath.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

namespace {

// The menu's entry with the tag, in the menu or one of its submenus.
QAction* entryTagged(QMenu* menu, const QString& tag) {
    for (QAction* a : menu->actions()) {
        if (a->menu()) {
            if (QAction* inner = entryTagged(a->menu(), tag))
                return inner;
        } else if (a->data().toString() == tag) {
            return a;
        }
    }
    return nullptr;
}

class ExportCodeUndo : public ExportWindowTest {
protected:
    void TearDown() override {
        Popup::setRunnerForTest({});
        ExportWindowTest::TearDown();
    }
};

TEST_F(ExportCodeUndo, ACodePickedFromTheMenuIsOneStepOfUndo) {
    for (DisclosureTriangle* open : {w->dtExpert, w->dtAddCode}) {
        if (!open->Value()) {
            open->setValue(true);
            emit open->Action();
        }
    }
    enableAsProbed(w->bbFfmpegCode);
    w->rbAddUseCode[1]->setValue(true);
    DropFileShellpathTextArea* field = w->efStringAddition;
    ASSERT_TRUE(waitUntil([&] { return field->isVisible(); }));
    if (!focusAsByClick(field))
        GTEST_SKIP() << "this platform plugin does not activate windows";
    field->setText(QString());
    QTest::keyClicks(QApplication::focusWidget(), "-i x");
    ASSERT_EQ(field->Text(), "-i x");

    QStringList offered;
    Popup::setRunnerForTest([&](QMenu* menu) {
        offered << menu->title();
        return entryTagged(menu, QStringLiteral("FlipH"));
    });
    QTest::mouseClick(w->bbFfmpegCode, Qt::LeftButton);
    ASSERT_EQ(offered.size(), 1);
    const QString picked = "-i x -vf \"hflip\" ";
    EXPECT_EQ(field->Text(), picked);

    QWidget* focused = QApplication::focusWidget();
    ASSERT_EQ(focused, field);
    QTest::keyClick(focused, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->Text(), "-i x");
    QTest::keyClick(focused, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->Text(), "");
    QTest::keyClick(focused, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(focused, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(field->Text(), picked);
}

} // namespace
