// The three lists as views of the channel model: drags of channel rows, drops into bouquets,
// renames, markers, bouquet files, alternatives and locks.
#include "BouquetsTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QFileInfo>
#include <QHeaderView>

#include "ui/PiconEditorLink.h"

#include "core/LanguageConstants.h"
#include "platform/ui/KeyText.h"
#include "ui/SlideRectControl.h"

namespace {

namespace L = LanguageConstants;

// Drives the pane's own handlers for drags, drops, keys, buttons and cell edits, then checks that
// the list rows, the bouquet objects behind them and the shared state in Dreambox and
// BouquetsModule agree. The fixture starts from an opened settings set with the first TV bouquet
// selected, so later changes of selection also change what shown() returns. Dialogs are answered
// from textAnswers and answerYes, which must be set before the call that asks; messages and
// questions collect in sheets and questions. HasChanged is cleared before several steps, so that
// the check after them speaks of that step alone. The picon test at the end uses the plain pane
// fixture, because it needs only references and files.
class BouquetLists : public PaneTest {
protected:
    // The base must run first: it resets the global state and creates the pane that
    // openFirstBouquet fills.
    void SetUp() override {
        PaneTest::SetUp();
        openFirstBouquet();
    }
    // Hands out shared ownership of the live bouquet, not a copy. A test that keeps the pointer
    // goes on seeing changes to that bouquet after another row has been selected.
    std::shared_ptr<Bouquet> shown() const { return pane->shownBouquet(); }
    // Reads the names from the bouquet object, while rows() reads them from the widget. Comparing
    // the two shows whether an edit reached both sides.
    QStringList entryNames() const {
        QStringList out;
        for (const auto& e : shown()->Channels)
            out << e->Name;
        return out;
    }
    // Clears the selection first, so rows left selected by an earlier step don't join the next
    // drag or removal.
    void selectOnly(Listbox* list, std::initializer_list<int> rowsToSelect) {
        list->clearSelection();
        for (int r : rowsToSelect)
            list->setSelected(r, true);
    }
};

TEST_F(BouquetLists, ChannelRowsTravelAsNameNulReferenceJoinedByCarriageReturn) {
    const QList<ChannelRows::Record> two = {{"Das Erste HD", "1:0:19:283D:3FB:1:C00000:0:0:0:"},
                                            {"ZDF • HD", "1:0:19:2B66:3F3:1:C00000:0:0:0::Zweites"}};
    const QByteArray bytes = ChannelRows::encode(two);
    // The lengths are given because the literals contain a NUL, at which a plain C string would
    // end. Here they are 12 bytes of name, 1 NUL, 31 of reference and 1 carriage return, 45 in
    // all. The escape is written with three octal digits so that the 1 after it stays the first
    // character of the reference.
    EXPECT_EQ(bytes, QByteArray("Das Erste HD\0001:0:19:283D:3FB:1:C00000:0:0:0:\r", 45) +
                         QString("ZDF • HD").toUtf8() + QByteArray("\0001:0:19:2B66:3F3:1:C00000:0:0:0::Zweites", 40));
    EXPECT_EQ(ChannelRows::decode(bytes), two);
    // A single record has no separator after it, hence 44 bytes and not 45.
    EXPECT_EQ(ChannelRows::encode({two.first()}), QByteArray("Das Erste HD\0001:0:19:283D:3FB:1:C00000:0:0:0:", 44));
    // The separator can be chosen, but both directions must be given the same one.
    EXPECT_EQ(ChannelRows::decode(ChannelRows::encode(two, '\n'), '\n'), two);

    // Rows 0 and 2 of all channels: their display names and service references, in row order.
    selectOnly(pane->lbAllServices, {2, 0});
    QMimeData drag;
    EXPECT_TRUE(pane->lbAllServices_DragRow(drag, 2));
    const auto records = ChannelRows::decode(DragItem::RawData(&drag, "inDr"));
    ASSERT_EQ(records.size(), 2);
    for (int i = 0; i < 2; ++i) {
        // Maps record 0 to row 0 and record 1 to row 2, the two selected rows.
        const int row = i * 2;
        EXPECT_EQ(records[i].name, pane->lbAllServices->Cell(row, 0));
        EXPECT_EQ(records[i].reference, pane->serviceAt(row)->ServiceRef());
    }
}

TEST_F(BouquetLists, DropsInsertBeforeTheRowOrAppendAndAMoveWithinTheListKeepsOrder) {
    const int before = pane->lbUserChannels->ListCount();
    const int allRows = pane->lbAllServices->ListCount();
    selectOnly(pane->lbAllServices, {0, 1});
    QMimeData fromAll;
    pane->lbAllServices_DragRow(fromAll, 0);
    const QString a = pane->lbAllServices->Cell(0, 0), b = pane->lbAllServices->Cell(1, 0);

    // Dropped on row 1, the pair takes rows 1 and 2, and the row that stood at 1 moves down to 3.
    pane->lbUserChannels_DropObject(&fromAll, 1, true, pane->lbAllServices, 0);
    EXPECT_EQ(pane->lbUserChannels->Cell(1, 0), a);
    EXPECT_EQ(pane->lbUserChannels->Cell(2, 0), b);
    EXPECT_EQ(pane->lbAllServices->ListCount(), allRows) << "the all-channels list keeps its rows";
    EXPECT_EQ(entryNames(), rows(pane->lbUserChannels));
    EXPECT_TRUE(pane->HasChanged);

    // Row -1 stands for a drop below the last row. The same drag is used again, so channels the
    // bouquet already holds are accepted a second time and the count grows by four over both
    // drops.
    pane->lbUserChannels_DropObject(&fromAll, -1, false, pane->lbAllServices, 0);
    const int n = pane->lbUserChannels->ListCount();
    EXPECT_EQ(n, before + 4);
    EXPECT_EQ(pane->lbUserChannels->Cell(n - 2, 0), a);
    EXPECT_EQ(pane->lbUserChannels->Cell(n - 1, 0), b);

    // Rows 0, 1 and 3 dragged within the list onto row 6 arrive there in their order, once.
    const QStringList old = rows(pane->lbUserChannels);
    // Row 2 is left out so that the block has a gap, which a move by one contiguous range would
    // get wrong.
    selectOnly(pane->lbUserChannels, {0, 1, 3});
    QMimeData self;
    pane->lbUserChannels_DragRow(self, 0);
    pane->lbUserChannels_DropObject(&self, 6, true, pane->lbUserChannels, 0);
    QStringList expected = old;
    const QStringList moved = {old[0], old[1], old[3]};
    // Inserting at 6 in reverse order leaves the three in their old order. The removals then run
    // from the highest index down, so the lower ones stay valid. With A to H, the inserts give A B
    // C D E F A B D G H and the removals C E F A B D G H: the block ends just before G, the old
    // row 6.
    expected.insert(6, old[3]);
    expected.insert(6, old[1]);
    expected.insert(6, old[0]);
    expected.removeAt(3);
    expected.removeAt(1);
    expected.removeAt(0);
    EXPECT_EQ(rows(pane->lbUserChannels), expected);
    EXPECT_EQ(entryNames(), expected) << "the bouquet takes the rows' order";
}

TEST_F(BouquetLists, EntriesDroppedOnAnotherBouquetAreCopiesAndNoBouquetAsksForANewOne) {
    // A copy of the list, taken before the drag, to show later that the source bouquet kept the
    // same entries in the same order.
    const BouquetList firstBefore = shown()->Channels;
    selectOnly(pane->lbUserChannels, {0, 2});
    QMimeData drag;
    pane->lbUserChannels_DragRow(drag, 0);
    const auto records = ChannelRows::decode(DragItem::RawData(&drag, "inDr"));
    // Passing over the bouquet list selects the row under the pointer, which lists its entries.
    pane->lbUserBouquet->setListIndex(1);
    // Counted only after the selection has moved, because shown() now returns the bouquet in row
    // 1, the target of the drop.
    const int targetBefore = shown()->Channels.size();
    pane->lbUserBouquet_DropObject(&drag, 1, false, pane->lbUserChannels, 0);
    ASSERT_EQ(shown()->Channels.size(), targetBefore + 2);
    EXPECT_EQ(shown()->Channels.last()->Service, records.last().reference);
    EXPECT_EQ(Dreambox::state().UserTvBouquet.first()->Channels, firstBefore);

    // Below the last bouquet: a new bouquet, named by the user, holding the entries.
    const int bouquets = pane->lbUserBouquet->ListCount();
    // With no answer left, the text dialog returns no value, which the pane takes as cancel.
    textAnswers = {};
    pane->lbUserBouquet_DropObject(&drag, -1, false, pane->lbUserChannels, 0);
    EXPECT_EQ(pane->lbUserBouquet->ListCount(), bouquets) << "cancelled: nothing";
    textAnswers = {"Picked"};
    pane->lbUserBouquet_DropObject(&drag, -1, false, pane->lbUserChannels, 0);
    ASSERT_EQ(pane->lbUserBouquet->ListCount(), bouquets + 1);
    // Rows count from zero, so the old count is the index of the new last row, which must now be
    // selected.
    EXPECT_EQ(pane->lbUserBouquet->ListIndex(), bouquets);
    const auto fresh = shown();
    EXPECT_EQ(fresh->Name, "Picked");
    EXPECT_TRUE(fresh->Service.endsWith(".tv\" ORDER BY bouquet")) << fresh->Service.toStdString();
    EXPECT_EQ(fresh->Channels.size(), 2);
    EXPECT_TRUE(Dreambox::state().UserTvBouquet.contains(fresh));
}

TEST_F(BouquetLists, RenamingAnEntryAfterAHeadingSortRenamesThatEntry) {
    const auto bouquet = shown();
    const BouquetList firstBefore = bouquet->Channels;
    // Stands for a click on the heading of the name column.
    emit pane->lbUserChannels->header()->sectionClicked(0);
    ASSERT_EQ(pane->lbUserChannels->SortedColumn(), 0);
    QStringList sorted = rows(pane->lbUserChannels);
    EXPECT_EQ(entryNames(), sorted) << "the sort reorders the bouquet";
    EXPECT_TRUE(pane->HasChanged);

    // A plain channel that the sort moved away from its old place.
    int row = -1;
    // Looks for an entry without a name of its own, which a double colon in the reference would
    // show, and which now stands at another row than before. Only with such a row can the checks
    // below tell the right entry from the one an outdated index would hit.
    for (int i = 1; i < pane->lbUserChannels->ListCount() && row < 0; ++i)
        if (!pane->entryReference(i).contains("::") && pane->entryAt(i) != firstBefore.at(i))
            row = i;
    ASSERT_GT(row, 0);
    const auto target = pane->entryAt(row);
    ASSERT_EQ(bouquet->Channels.at(row), target);
    const QString plain = target->Service;
    // The colon separates the fields of a reference, so it is taken out of the typed name and a
    // message says so. A reference ending in 0:0:0: becomes one ending in 0:0:0::Own Name.
    pane->lbUserChannels->setCell(row, 0, "Own: Name");
    pane->lbUserChannels_CellAction(row, 0);
    EXPECT_EQ(target->Service, plain + ":Own Name");
    EXPECT_EQ(target->Name, "Own Name");
    EXPECT_EQ(pane->lbUserChannels->Cell(row, 0), "Own Name");
    EXPECT_EQ(sheets, QStringList{L::kColonNotAllowed()});
    // firstBefore still has the order from before the sort, so its entry at this row is the one a
    // rename by the old position would have changed.
    EXPECT_NE(firstBefore.at(row)->Name, "Own Name") << "not the entry that stood there before the sort";

    // Cleared: the plain reference and the database's name come back.
    pane->lbUserChannels->setCell(row, 0, "");
    pane->lbUserChannels_CellAction(row, 0);
    EXPECT_EQ(target->Service, plain);
    EXPECT_EQ(target->Name, ServiceModul::getChannelNameFromService(plain));
}

TEST_F(BouquetLists, RenamingAServiceRenamesItsEntriesInEveryBouquet) {
    const QString ref = pane->entryReference(0);
    // The bouquet and the service database may write the hexadecimal digits in different case, so
    // the reference is compared without regard to it.
    const int row = [&] {
        for (int i = 0; i < pane->lbAllServices->ListCount(); ++i)
            if (pane->serviceAt(i)->ServiceRef().compare(ref, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }();
    ASSERT_GE(row, 0);
    const auto service = pane->serviceAt(row);
    pane->lbAllServices->setCell(row, 0, "Erstes");
    pane->lbAllServices_CellAction(row, 0);
    EXPECT_EQ(service->Name, "Erstes");
    EXPECT_EQ(service->DisplayName(), "Erstes");
    // The rename also marks the service as one to keep, and sets a change flag of the service list
    // that is separate from HasChanged.
    EXPECT_TRUE(service->isKeepedService());
    EXPECT_EQ(shown()->Channels.first()->Name, "Erstes");
    EXPECT_EQ(pane->lbUserChannels->Cell(0, 0), "Erstes");
    EXPECT_TRUE(pane->AllServicesHasChanged);

    // An empty name isn't left blank in the cell: the placeholder text for a nameless service is
    // shown.
    pane->lbAllServices->setCell(row, 0, "");
    pane->lbAllServices_CellAction(row, 0);
    EXPECT_EQ(pane->lbAllServices->Cell(row, 0), L::kNoName());
}

// A new bouquet is named by the user and gets a file of the kind shown; removing asks once,
// by name for one bouquet and by count for several, and No removes nothing.
TEST_F(BouquetLists, BouquetsAreCreatedByNameAndRemovedAfterOneQuestion) {
    const int before = pane->lbUserBouquet->ListCount();
    // Cleared so that the check after the cancelled dialog proves that cancelling alone changes
    // nothing.
    pane->SetHasChanged(false);
    pane->CreateNewUserBouquet(nullptr); // cancelled
    EXPECT_EQ(pane->lbUserBouquet->ListCount(), before);
    EXPECT_FALSE(pane->HasChanged);
    textAnswers = {"Mine"};
    pane->bbCreateUserBouquet_Action();
    ASSERT_EQ(pane->lbUserBouquet->ListCount(), before + 1);
    EXPECT_EQ(pane->lbUserBouquet->ListIndex(), before);
    EXPECT_EQ(shown()->Name, "Mine");
    EXPECT_TRUE(shown()->FileName().startsWith("userbouquet.") && shown()->FileName().endsWith(".tv"))
        << shown()->Service.toStdString();
    EXPECT_TRUE(pane->HasChanged);
    EXPECT_EQ(pane->lbUserChannels->ListCount(), 0);

    // The kind of list shown decides the suffix of a new bouquet's file, so the same call now has
    // to give a .radio file.
    pane->rbUserRadio->setValue(true);
    pane->rbUserRadio_Action();
    textAnswers = {"Mine too"};
    pane->CreateNewUserBouquet(nullptr);
    EXPECT_TRUE(shown()->FileName().endsWith(".radio")) << shown()->Service.toStdString();
    pane->rbUserTv->setValue(true);
    pane->rbUserTv_Action();
    // The last TV row is still the first new bouquet, so the radio one made in between did not get
    // into this list.
    EXPECT_EQ(rows(pane->lbUserBouquet).last(), "Mine") << "the new TV bouquet joined its list";

    const QString backspace = KeyText::chr(KeyText::Backspace);
    pane->lbUserBouquet->setListIndex(-1);
    pane->lbUserBouquet_KeyDown(backspace);
    EXPECT_TRUE(questions.isEmpty()) << "nothing selected: nothing asked";
    const QString first = pane->lbUserBouquet->Cell(0, 0);
    pane->lbUserBouquet->setListIndex(0);
    answerYes = false;
    pane->lbUserBouquet_KeyDown(backspace);
    // The whole list of questions is compared, which also proves that the key press without a
    // selection added none.
    EXPECT_EQ(questions, QStringList{L::kReallyRemoveUserBouquet() + ": \"" + first + "\"?"});
    EXPECT_EQ(pane->lbUserBouquet->Cell(0, 0), first);
    selectOnly(pane->lbUserBouquet, {0, 1});
    answerYes = true;
    pane->bbRemoveUserBouquet_Action();
    EXPECT_EQ(questions.last(), L::kReallyRemove() + " 2 " + L::kUserBouquets() + "?");
    // One bouquet was added and two removed: before + 1 - 2 = before - 1. The shared state must
    // shrink along with the rows.
    EXPECT_EQ(pane->lbUserBouquet->ListCount(), before - 1);
    EXPECT_EQ(Dreambox::state().UserTvBouquet.size(), before - 1);
    EXPECT_FALSE(rows(pane->lbUserBouquet).contains(first));
}

TEST_F(BouquetLists, AMarkerGoesBeforeTheSelectedRowWithANumberNoRowUses) {
    pane->lbUserChannels->setListIndex(2);
    // The number of channels is the last word of the label, so the check doesn't depend on the
    // text before it.
    const int channels = pane->stBouquetChannels->Text().section(' ', -1).toInt();
    // The colon is deliberate: unlike a channel's own name, a marker's text keeps it.
    textAnswers = {"News: Today"};
    pane->bbInsertMarker_Action();
    const QString ref = pane->entryReference(2);
    EXPECT_TRUE(ref.startsWith("1:64:"));
    EXPECT_TRUE(ref.endsWith(":0:0:0:0:0:0:0::News: Today")) << ref.toStdString();
    // The third field holds the marker's number: in 1:64:5:0 it would be 5. It is compared with
    // that field of the other rows, channels included, so the new reference can't collide with one
    // already there.
    const QString id = ref.section(':', 2, 2);
    for (int i = 0; i < pane->lbUserChannels->ListCount(); ++i) {
        if (i != 2) {
            EXPECT_NE(pane->entryReference(i).section(':', 2, 2).toUpper(), id);
        }
    }
    // The marker took index 2 and the row selected before moved down to 3, so the selection now
    // rests on the marker.
    EXPECT_EQ(pane->lbUserChannels->ListIndex(), 2);
    EXPECT_TRUE(pane->lbUserChannels->CellBold(2, 0));
    EXPECT_FALSE(pane->lbUserChannels->RowPicture(2).isNull());
    EXPECT_EQ(shown()->Channels.at(2)->Service, ref);
    EXPECT_EQ(pane->stBouquetChannels->Text().section(' ', -1).toInt(), channels) << "markers are not counted";
    EXPECT_TRUE(pane->HasChanged);

    // The only answer was used up by the first marker, so this dialog is cancelled and the flag
    // must stay clear.
    pane->SetHasChanged(false);
    pane->InsertMarker(); // cancelled
    EXPECT_FALSE(pane->HasChanged);
}

TEST_F(BouquetLists, OnlyBouquetFilesAreReadFromADropAndOnlyAReadOneCounts) {
    const QString a = tmp.filePath("userbouquet.a.radio");
    {
        // The inner block closes the file, so its bytes are on disk before the drop reads it.
        QFile f(a);
        f.open(QIODevice::WriteOnly);
        f.write("#NAME Dropped\n#SERVICE 1:0:19:283D:3FB:1:C00000:0:0:0:\n");
    }
    const QString text = tmp.filePath("notes.txt");
    // The temporary object creates an empty file and closes it at the end of the statement; only
    // the file's name matters here.
    QFile(text).open(QIODevice::WriteOnly);
    const int bouquets = pane->lbUserBouquet->ListCount();
    pane->SetHasChanged(false);

    QMimeData onlyText;
    DragItem::setFolderItems(onlyText, {text});
    pane->lbUserBouquet_DropObject(&onlyText, -1, false, nullptr, 0);
    EXPECT_EQ(sheets, QStringList{L::kDropSettingsOnly()});
    EXPECT_FALSE(pane->HasChanged);

    QMimeData missing;
    // The name passes as a bouquet file but nothing exists at the path. Accepting the name must
    // therefore not be enough to set the change flag.
    DragItem::setFolderItems(missing, {tmp.filePath("gone.tv")});
    pane->lbUserBouquet_DropObject(&missing, -1, false, nullptr, 0);
    EXPECT_FALSE(pane->HasChanged) << "nothing was read";
    EXPECT_EQ(pane->lbUserBouquet->ListCount(), bouquets);

    QMimeData mixed;
    // The unsuitable file comes first, to show that it is passed over and doesn't stop the bouquet
    // after it from being read.
    DragItem::setFolderItems(mixed, {text, a});
    pane->lbUserBouquet_DropObject(&mixed, -1, false, nullptr, 0);
    ASSERT_EQ(pane->lbUserBouquet->ListCount(), bouquets + 1);
    const auto added = pane->bouquetAt(bouquets);
    EXPECT_EQ(added->Name, "Dropped");
    // The dropped file was a .radio one, yet the bouquet gets a .tv name, because the list shown
    // decides and not the source.
    EXPECT_TRUE(added->Service.endsWith(".tv\" ORDER BY bouquet")) << "a new file for the TV list";
    EXPECT_EQ(added->Channels.size(), 1);
    EXPECT_TRUE(pane->HasChanged);
    EXPECT_TRUE(Dreambox::state().UserTvBouquet.contains(added));
}

TEST_F(BouquetLists, AnAlternativesEntryMadeByADropAndEdited) {
    pane->lbUserChannels->setListIndex(0);
    // Kept as a pointer so that a later check can prove the row still holds the same entry object,
    // changed in place and not replaced.
    const auto entry = pane->entryAt(0);
    const QString original = entry->Service;
    const QString name = pane->lbUserChannels->Cell(0, 0);
    EXPECT_TRUE(pane->bbAlternatives->isEnabled());
    // The slide control is at its maximum position while the alternatives panel is closed and
    // leaves it when the panel opens.
    EXPECT_TRUE(pane->SlideRectControl1BouquetsAlternatives->isMaxPosition());
    pane->bbAlternatives_Action();
    EXPECT_FALSE(pane->SlideRectControl1BouquetsAlternatives->isMaxPosition());

    // The row's own channel again (refused with a beep) and two others.
    const auto drag = channelDrag({{name, original},
                                   {"Two", pane->serviceAt(5)->ServiceRef()},
                                   {"Three", pane->serviceAt(6)->ServiceRef()}});
    pane->lbAlternatives_DropObject(drag.get());
    // One beep for the one refused record; the other two are still added. The group starts with
    // the row's own channel, so three records dropped give three services, not four.
    EXPECT_EQ(Beep::count(), 1);
    ASSERT_TRUE(pane->CurrentAlternatives);
    const auto group = pane->CurrentAlternatives;
    EXPECT_EQ(group->sRefs, QStringList({original, pane->serviceAt(5)->ServiceRef(), pane->serviceAt(6)->ServiceRef()}));
    // The first reference is remembered in the group, and it is what the entry has once more after
    // the group is emptied.
    EXPECT_EQ(group->OriginalsRef, original);
    EXPECT_TRUE(group->FileName.startsWith("alternatives.")) << group->FileName.toStdString();
    EXPECT_EQ(pane->entryAt(0), entry);
    // The entry stops naming a channel and points to the group's file instead, while the name in
    // its row stays.
    EXPECT_EQ(entry->Service, "1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"" + group->FileName + "\" ORDER BY bouquet");
    EXPECT_EQ(pane->lbUserChannels->Cell(0, 0), name);
    // The bouquet row now shows the entry (no position), the panel the database's names.
    EXPECT_EQ(pane->lbUserChannels->Cell(0, 1), QString());
    EXPECT_EQ(pane->entryReference(0), entry->Service);
    EXPECT_EQ(pane->lbAlternatives->ListCount(), 3);
    EXPECT_EQ(pane->lbAlternatives->Cell(1, 0), pane->serviceAt(5)->DisplayName());
    EXPECT_FALSE(pane->lbAlternatives->Cell(1, 1).isEmpty());
    EXPECT_TRUE(BouquetsModule::state().myAlternatives.contains(group));
    EXPECT_TRUE(pane->HasChanged);

    // Pasting channels adds them and counts as a change.
    selectOnly(pane->lbAllServices, {7});
    // False asks for a copy, so the list of all channels loses nothing.
    pane->CopyOrCutSelectedChannels(pane->lbAllServices, false);
    pane->SetHasChanged(false);
    pane->lbAlternatives_PasteAction();
    EXPECT_EQ(group->sRefs.size(), 4);
    EXPECT_TRUE(pane->HasChanged);

    // Removing rows removes their services; the last one takes the entry with it.
    pane->lbAlternatives->setListIndex(1);
    pane->lbAlternatives_KeyDown(KeyText::chr(KeyText::Backspace));
    EXPECT_EQ(group->sRefs.size(), 3);
    EXPECT_FALSE(group->sRefs.contains(pane->serviceAt(5)->ServiceRef()));
    // Selecting all rows makes the next key press empty the group, which must dissolve it: the
    // entry gets its channel back, the group leaves the shared list and the panel closes.
    for (int i = 0; i < pane->lbAlternatives->ListCount(); ++i)
        pane->lbAlternatives->setSelected(i, true);
    pane->lbAlternatives_KeyDown(KeyText::chr(KeyText::ForwardDelete));
    EXPECT_FALSE(pane->CurrentAlternatives);
    EXPECT_EQ(entry->Service, original);
    EXPECT_FALSE(BouquetsModule::state().myAlternatives.contains(group));
    EXPECT_TRUE(pane->SlideRectControl1BouquetsAlternatives->isMaxPosition());
}

TEST_F(BouquetLists, LockingBouquetsAndChannelsEditsTheListInUse) {
    Dreambox::State& d = Dreambox::state();
    // The state is set by hand, as if read from a receiver, so the pane has to be told to look at
    // it again before the lock button can be used.
    d.ParentalLockIsActiv = true;
    d.ParentalUseWhitelist = false;
    pane->GetParentalStatus2();
    EXPECT_TRUE(pane->bbServiceLock->isEnabled());
    // The lock button acts on the list that had the focus last. The handler is called directly,
    // and again for the channel list further down.
    pane->lbUserBouquet_GotFocus();
    pane->SetHasChanged(false);
    const auto bouquet = shown();
    pane->bbServiceLock_Action();
    EXPECT_TRUE(bouquet->isLocked);
    EXPECT_TRUE(d.LockedBouquets.contains(bouquet));
    QString line = bouquet->Service;
    // The lock list stores a bouquet with the third character of its reference set to 0: one that
    // starts with 1:7:1: would be found as 1:0:1:. The text is split by lines so that only a whole
    // line counts as a match.
    line[2] = '0';
    EXPECT_TRUE(d.ParentalBlacklist.split('\n').contains(line));
    EXPECT_TRUE(pane->HasChanged) << "the lists are part of the settings";

    pane->lbUserBouquet->setListIndex(0);
    pane->bbServiceLock_Action();
    EXPECT_FALSE(bouquet->isLocked);
    EXPECT_FALSE(d.ParentalBlacklist.split('\n').contains(line));

    // Channels: a marker is passed over; a second lock removes them again.
    pane->lbUserChannels_GotFocus();
    int marker = -1;
    for (int i = 0; i < pane->lbUserChannels->ListCount() && marker < 0; ++i)
        if (wBouquets::isMarker(pane->entryReference(i)))
            marker = i;
    // Greater than 0, not just found: row 0 is locked together with the marker and has to be a
    // channel.
    ASSERT_GT(marker, 0);
    selectOnly(pane->lbUserChannels, {0, marker});
    pane->bbServiceLock_Action();
    // Comparing the whole text shows three things at once: the marker added no line, the bouquet's
    // line from before is gone, and a single entry has no line break after it.
    EXPECT_EQ(d.ParentalBlacklist, pane->entryReference(0));
    EXPECT_FALSE(pane->lbUserChannels->RowPicture(0).isNull());
    selectOnly(pane->lbUserChannels, {0});
    pane->bbServiceLock_Action();
    EXPECT_EQ(d.ParentalBlacklist, "");
    EXPECT_EQ(d.ParentalWhitelist, "") << "the other list stays";
}

TEST_F(BouquetLists, TheModeSwitchKeepsEachListsOrderAndSwallowsAClickOnThePressedButton) {
    const QStringList tvRows = rows(pane->lbUserBouquet);
    // True means the click was consumed. The button of the other kind returns false, so its click
    // goes through.
    EXPECT_TRUE(pane->rbUserTv->onMouseDown(1, 1)) << "the pressed button takes no click";
    EXPECT_FALSE(pane->rbUserRadio->onMouseDown(1, 1));
    pane->rbUserRadio->setValue(true);
    pane->rbUserRadio_Action();
    EXPECT_FALSE(pane->rbUserTv->Value());
    EXPECT_EQ(rows(pane->lbUserBouquet).size(), Dreambox::state().UserRadioBouquet.size());
    // After the switch no radio bouquet is selected, so there are no entries to list and nothing
    // that could be removed.
    EXPECT_EQ(pane->lbUserChannels->ListCount(), 0);
    EXPECT_FALSE(pane->bbRemoveUserBouquet->isEnabled());
    pane->rbUserTv->setValue(true);
    pane->rbUserTv_Action();
    EXPECT_EQ(rows(pane->lbUserBouquet), tvRows);
}

} // namespace

namespace {

// A picon editor that knows two picon files.
class TwoPicons : public PiconEditorStub {
public:
    QString folder;
    // Builds the file name from the cleaned reference: the last character, a colon, is cut off and
    // the other colons become underscores, so 1:0:19:283d:3fb:1:c00000:0:0:0: gives
    // 1_0_19_283d_3fb_1_c00000_0_0_0.png. An empty result means there is no picon, which is also
    // what the stub's PiconExists goes by.
    QString piconFile(const QString& ref) const override {
        const QString name = BouquetsModule::CleanedServiceReference(ref).chopped(1).replace(':', '_') + ".png";
        return QFile::exists(folder + "/" + name) ? folder + "/" + name : QString();
    }
};

TEST_F(PaneTest, PiconsDraggedToTheFileManagerAreCopiesUnderUpperCaseNames) {
    TwoPicons picons;
    picons.folder = tmp.filePath("picons");
    QDir().mkpath(picons.folder);
    for (const char* name : {"1_0_19_283d_3fb_1_c00000_0_0_0.png", "1_0_19_2b66_3f3_1_c00000_0_0_0.png"}) {
        QFile f(picons.folder + "/" + name);
        f.open(QIODevice::WriteOnly);
        // Each file contains its own name, so the bytes of a copy tell which picon it was made
        // from.
        f.write(name);
    }
    PiconEditorLink::setCurrent(&picons);
    // The first reference carries a name of its own, which must not get into the file name; the
    // third has no file in the folder.
    const QStringList files = pane->piconDragFiles(
        {"1:0:19:283d:3fb:1:c00000:0:0:0::Renamed", "1:0:19:2b66:3f3:1:c00000:0:0:0:", "1:0:1:1:1:1:1:0:0:0:"});
    // The link points to a local object, so it is cleared before the first ASSERT, which could
    // leave the test early.
    PiconEditorLink::setCurrent(nullptr);
    ASSERT_EQ(files.size(), 2) << "the service without a picon is passed over";
    EXPECT_EQ(QFileInfo(files[0]).fileName(), "1_0_19_283D_3FB_1_C00000_0_0_0.png");
    EXPECT_EQ(QFileInfo(files[1]).fileName(), "1_0_19_2B66_3F3_1_C00000_0_0_0.png");
    QFile copy(files[0]);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "1_0_19_283d_3fb_1_c00000_0_0_0.png");
    EXPECT_TRUE(QFile::exists(picons.folder + "/1_0_19_283d_3fb_1_c00000_0_0_0.png")) << "the original stays";
}

} // namespace
