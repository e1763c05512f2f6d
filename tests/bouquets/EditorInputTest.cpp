// The bouquet editor driven as the user drives it: real key presses on the focused list, clicks
// at the buttons, real pop-up menus and drops on the widget under the pointer.
#include "ChannelViewsSupport.h"
#include "support/Focus.h"
#include "support/TestMenuBar.h"
#include "support/Wait.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include "bouquets/wServiceTypeDeclaration.h"
#include "core/GlobalsFilters.h"
#include "platform/ui/Beep.h"
#include "platform/ui/MenuCommands.h"
#include "ui/SlideRectControl.h"

namespace {

namespace L = LanguageConstants;

// Activates the control's window and gives the control the focus, as a click would.
bool focusOn(QWidget* control) {
    return focusAsByClick(control);
}

// Answers the next pop-up menu that shows: chooses the first item whose text starts with
// itemText, or dismisses the menu with Escape when itemText is empty. What it offered goes to
// offered (enabled items; a checked one carries a leading "*").
class NextMenu : public QObject {
public:
    explicit NextMenu(QString itemText) : m_item(std::move(itemText)) {
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, this, [this] { answer(); });
        m_poll.start();
    }
    bool answered = false;
    QStringList offered;

private:
    void answer() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        m_poll.stop();
        answered = true;
        QAction* chosen = nullptr;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            offered << (a->isChecked() ? "*" : "") + a->text();
            if (!chosen && !m_item.isEmpty() && a->isEnabled() && a->text().startsWith(m_item))
                chosen = a;
        }
        if (chosen) {
            menu->setActiveAction(chosen);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            QTest::keyClick(menu, Qt::Key_Escape);
        }
    }
    QString m_item;
    QTimer m_poll;
};

class EditorInput : public ChannelViews::FixtureWithMenus {
protected:
    static QPoint rowCentre(Listbox* list, int row) {
        return list->visualRect(list->model()->index(row, 0)).center();
    }
};

// A contextual click on Put in Box presses it like a plain click; released away from the
// button it does nothing, as a plain press does.
TEST_F(EditorInput, ARightClickOnPutInBoxIsAPlainPress) {
    openFirstBouquet();
    ASSERT_TRUE(pane->bbPutInBox->isEnabled());
    int asked = 0;
    wBouquets::hooks().askPutInBox = [&asked] {
        ++asked;
        return 0;
    };
    QTest::mouseClick(pane->bbPutInBox, Qt::RightButton);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(pane->bbPutInBox->isDown());

    const QPoint outside(pane->bbPutInBox->width() + 20, pane->bbPutInBox->height() / 2);
    QTest::mousePress(pane->bbPutInBox, Qt::RightButton);
    EXPECT_TRUE(pane->bbPutInBox->isDown()) << "shown pressed while held";
    QTest::mouseMove(pane->bbPutInBox, outside);
    QTest::mouseRelease(pane->bbPutInBox, Qt::RightButton, {}, outside);
    EXPECT_EQ(asked, 1) << "released elsewhere: no action";
    EXPECT_FALSE(pane->bbPutInBox->isDown());

    QTest::mouseClick(pane->bbPutInBox, Qt::LeftButton);
    EXPECT_EQ(asked, 2);
}

// Copy and Paste reach the bouquet channels list and the alternatives list by their keys, also
// after something else had switched the items off.
TEST_F(EditorInput, CopyAndPasteKeysReachTheChannelAndAlternativesLists) {
    Dreambox::state().BoxOS = QStringLiteral("enigma2");
    const auto b = tvBouquet({{"Alpha", refOf("Alpha")}, {"Delta", refOf("Delta")}, {"Zeta", refOf("Zeta")}});
    for (const char* item : {"EditCopy", "EditPaste"})
        MenuCommands::item(item)->setEnabled(false);

    Listbox* channels = pane->lbUserChannels;
    ASSERT_TRUE(focusOn(channels));
    channels->setListIndex(1);
    QTest::keyClick(channels, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied && copied->hasFormat(DragItem::mimeFor(QLatin1String(ChannelRows::kClipboardType))))
        << "Copy reached the list";

    // Alpha becomes an alternatives entry: its panel opens and takes channels by a drop.
    channels->setListIndex(0);
    ASSERT_TRUE(pane->bbAlternatives->isEnabled());
    QTest::mouseClick(pane->bbAlternatives, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return pane->lbAlternatives->isVisible(); }));
    auto drag = channelDrag({{"Zeta", refOf("Zeta")}});
    QWidget* target = pane->lbAlternatives->viewport();
    const QPoint at(target->width() / 2, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, drag.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, drag.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    ASSERT_TRUE(pane->CurrentAlternatives) << "the drop made an entry";
    EXPECT_EQ(pane->CurrentAlternatives->sRefs, (QStringList{refOf("Alpha"), refOf("Zeta")}));

    // Delta, copied before, is pasted into the entry with the key.
    for (const char* item : {"EditCopy", "EditPaste"})
        MenuCommands::item(item)->setEnabled(false);
    ASSERT_TRUE(focusOn(pane->lbAlternatives));
    pane->lbAlternatives->setListIndex(0);
    QTest::keyClick(pane->lbAlternatives, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(pane->CurrentAlternatives->sRefs, (QStringList{refOf("Alpha"), refOf("Zeta"), refOf("Delta")}));

    // And into the channels list of the bouquet.
    ASSERT_TRUE(focusOn(channels));
    channels->setListIndex(2);
    QTest::keyClick(channels, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(b->Channels.size(), 4) << "pasted below the selected row";
}

// The triangle shows its menu as the button goes down; dismissed, it is not left pressed, and
// the next opening shows no view as active. A chosen view keeps it pressed and checked. The
// release goes to the menu, so the test sends none to the button.
TEST_F(EditorInput, TheOtherTypeTriangleIsNotLeftPressedByItsMenu) {
    BevelButton* triangle = pane->bbOtherType;
    {
        NextMenu dismiss{QString()};
        QTest::mousePress(triangle, Qt::LeftButton);
        ASSERT_TRUE(dismiss.answered);
    }
    EXPECT_FALSE(triangle->Value());
    EXPECT_FALSE(triangle->isDown());

    {
        NextMenu unused(L::kShowUnusedChannels());
        QTest::mousePress(triangle, Qt::LeftButton);
        ASSERT_TRUE(unused.answered);
        EXPECT_FALSE(unused.offered.contains("*" + L::kShowUnusedChannels())) << "nothing active yet";
    }
    EXPECT_TRUE(triangle->Value()) << "a view keeps the button pressed";
    EXPECT_EQ(pane->LastUsedFilter, "unused");

    NextMenu again{QString()};
    QTest::mousePress(triangle, Qt::LeftButton);
    ASSERT_TRUE(again.answered);
    EXPECT_TRUE(again.offered.contains("*" + L::kShowUnusedChannels()))
        << again.offered.join(" | ").toStdString();
    EXPECT_TRUE(triangle->Value()) << "dismissed: as it was";
}

// Two services with one reference: a bouquet that uses the reference uses only the later one,
// as the receiver keeps the later of two equal keys; the earlier is listed unused.
TEST_F(EditorInput, OfTwinServicesOnlyTheLaterIsInUse) {
    const auto delta = named("Delta");
    const auto twin = std::make_shared<DbService>(*delta);
    twin->Name = QStringLiteral("Delta twin");
    ServiceModul::state().myServices.insert(0, twin); // the earlier of the two
    tvBouquet({{"Delta", refOf("Delta")}});
    NextMenu unused(L::kShowUnusedChannels());
    QTest::mousePress(pane->bbOtherType, Qt::LeftButton);
    ASSERT_TRUE(unused.answered);
    const QStringList listed = shown();
    EXPECT_FALSE(listed.contains("Delta")) << listed.join(", ").toStdString();
    EXPECT_TRUE(listed.contains("Delta twin")) << listed.join(", ").toStdString();
    EXPECT_TRUE(listed.contains("Alpha"));
    EXPECT_FALSE(twin->ServiceIsInUse);
    EXPECT_TRUE(delta->ServiceIsInUse);
}

// The cell editor of a type list takes digits only, and forward Delete removes its row.
TEST_F(EditorInput, TypeDeclarationCellsTakeDigitsAndDeleteRemovesTheRow) {
    Globals::state().FilterHdTv = {"25", "19"};
    QPointer<wServiceTypeDeclaration> w(wServiceTypeDeclaration::instance(nullptr));
    w->show();
    Listbox* hd = w->lbType[1];
    ASSERT_TRUE(focusOn(hd));
    const QPoint second = rowCentre(hd, 1);
    QTest::mouseClick(hd->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(hd->viewport(), Qt::LeftButton, {}, second);
    ASSERT_TRUE(waitUntil([hd] { return hd->ActiveCell() != nullptr; })) << "a double click edits the row";
    QLineEdit* editor = hd->ActiveCell();
    ASSERT_TRUE(waitUntil([editor] { return editor->hasFocus(); }));
    editor->setCursorPosition(editor->text().size());
    const int beeps = Beep::count();
    QTest::keyClick(editor, Qt::Key_A);
    QTest::keyClick(editor, Qt::Key_Minus);
    EXPECT_EQ(Beep::count(), beeps + 2);
    QTest::keyClick(editor, Qt::Key_7);
    EXPECT_EQ(editor->text(), "197") << "letters and signs are kept out, digits go in";
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(editor->text(), "19");
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_EQ(hd->ListCount(), 1) << "forward Delete removes the row being edited";
    EXPECT_EQ(hd->Cell(0, 0), "25");

    // Out of the editor, Backspace removes the selected row.
    ASSERT_TRUE(focusOn(hd));
    hd->setListIndex(0);
    QTest::keyClick(hd, Qt::Key_Backspace);
    EXPECT_EQ(hd->ListCount(), 0);
    w->close();
}

} // namespace
