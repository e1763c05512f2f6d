/*
 * Drives the preset sheet through its list, key and button handlers and reads the outcome twice:
 * the names in column 0 of the list, and the comma-separated lines that result() gives after OK.
 * Comparing whole lines shows that an edit, a removal or a move leaves the other fields of a
 * preset alone. The last test also runs the blocking edit() call, where Cancel must leave the
 * caller's list as it was.
 */
#include "streaming/wEditNetworkStreamPresets.h"

#include "platform/ui/Beep.h"
#include "support/OkClick.h"
#include "support/QtPrinting.h"
#include "ui/DropOnRowListbox.h"

#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The sixth field is the name the list shows. The last field differs in each line (0, empty, 1),
// so a lost or swapped field shows up in the result.
const QStringList kThree{"192,320,32,,m,low quality,0", "250,420,64,1,s,mid quality,",
                         "400,640,128,,m,high quality,1"};

QStringList names(const wEditNetworkStreamPresets& e) {
    QStringList out;
    for (int r = 0; r < e.lbPresets->ListCount(); ++r)
        out << e.lbPresets->Cell(r, 0);
    return out;
}

TEST(wEditNetworkStreamPresets, OpensWithTheNamesAndTheFirstSelected) {
    wEditNetworkStreamPresets e(kThree);
    EXPECT_EQ(names(e), (QStringList{"low quality", "mid quality", "high quality"}));
    EXPECT_EQ(e.lbPresets->ListIndex(), 0);
    EXPECT_EQ(e.width(), 281);
}

TEST(wEditNetworkStreamPresets, RemovingNeverTakesTheLastPreset) {
    wEditNetworkStreamPresets one(QStringList{kThree[0]});
    one.RemovePreset();
    one.lbPresets_KeyDown(QString(QChar(8)));
    EXPECT_EQ(one.lbPresets->ListCount(), 1);

    wEditNetworkStreamPresets three(kThree);
    three.lbPresets->setListIndex(0);
    three.RemovePreset();
    EXPECT_EQ(names(three), (QStringList{"mid quality", "high quality"}));
    // With row 0 gone, the selection is on "high quality", the last row, not on the row that moved
    // up into place 0.
    EXPECT_EQ(three.lbPresets->ListIndex(), 1);
    clickOk(three.ccOkCancel1);
    EXPECT_EQ(three.result(), kThree.mid(1));
}

TEST(wEditNetworkStreamPresets, AnAddedPresetWithoutANewName) {
    wEditNetworkStreamPresets e(kThree);
    e.bbAddPreset_Action();
    EXPECT_EQ(e.lbPresets->ListIndex(), 0); // the selection stays
    clickOk(e.ccOkCancel1);
    ASSERT_TRUE(e.confirmed());
    EXPECT_EQ(e.result(), kThree + QStringList{"192,320,32,,m,untitled,"});
}

TEST(wEditNetworkStreamPresets, RenamingChangesOnlyTheNameAndRefusesCommas) {
    wEditNetworkStreamPresets e(kThree);
    e.show();
    e.lbPresets->setListIndex(1);
    e.lbPresets_DoubleClick(1, 0);
    QLineEdit* editor = e.lbPresets->ActiveCell();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->selectedText(), "mid quality");
    // The counter is not reset here, so only its growth counts.
    const int beeps = Beep::count();
    QTest::keyClicks(editor, "Sport, HD");
    EXPECT_EQ(editor->text(), "Sport HD");
    EXPECT_GT(Beep::count(), beeps);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the list takes the edit once the key is through
    // A name that reaches the row with a comma some other way is refused too.
    e.lbPresets->setCell(2, 0, "a,b");
    // setCell goes past the editor and its key filter, so the signal is emitted by hand. The
    // result still carries kThree[2] with its old name.
    emit e.lbPresets->CellAction(2, 0);
    clickOk(e.ccOkCancel1);
    EXPECT_EQ(e.result(), (QStringList{kThree[0], "250,420,64,1,s,Sport HD,", kThree[2]}));
}

TEST(wEditNetworkStreamPresets, ReorderingByDragKeepsTheNewOrderAndCancelKeepsNothing) {
    wEditNetworkStreamPresets e(kThree);
    e.show();
    // With rows of 16 pixels, the drop at y = 44 falls in the lower part of row 2 (32 to 47), so
    // row 0 lands behind it.
    e.lbPresets->setDefaultRowHeight(16);
    std::unique_ptr<QMimeData> mime(e.lbPresets->rowDragData({0}));
    QDragEnterEvent enter(QPoint(10, 16 * 2 + 12), Qt::MoveAction, mime.get(), Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(e.lbPresets->viewport(), &enter);
    QDropEvent drop(QPointF(10, 16 * 2 + 12), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(e.lbPresets->viewport(), &drop);
    EXPECT_EQ(names(e), (QStringList{"mid quality", "high quality", "low quality"}));
    clickOk(e.ccOkCancel1);
    EXPECT_EQ(e.result(), (QStringList{kThree[1], kThree[2], kThree[0]}));

    QStringList presets = kThree;
    // edit() blocks, so the timer is queued first and fires inside the sheet's event loop. The
    // removal gives Cancel a change to discard.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* sheet = qobject_cast<wEditNetworkStreamPresets*>(w); sheet && sheet->isVisible()) {
                sheet->RemovePreset();
                sheet->ccOkCancel1_CancelAction();
            }
    });
    EXPECT_FALSE(wEditNetworkStreamPresets::edit(presets, nullptr));
    EXPECT_EQ(presets, kThree);
}

} // namespace
