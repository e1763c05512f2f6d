// The service editor window against the bouquet editor pane and a small channel database.
#include "ChannelViewsSupport.h"

#include "bouquets/wCompareServices.h"
#include "bouquets/wServiceEdit.h"
#include "bouquets/wServiceTypeDeclaration.h"
#include "core/ChannelFiles.h"
#include "platform/ui/HelpTags.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/PushButton.h"
#include "support/Focus.h"
#include "support/ReceiverDataLine.h"

namespace {

class ServiceEditorTest : public ChannelViews::Fixture {
protected:
    void SetUp() override {
        ChannelViews::Fixture::SetUp();
        editor = wServiceEdit::instance();
    }
    void TearDown() override {
        if (editor)
            editor->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ChannelViews::Fixture::TearDown();
    }
    // Clicks a value label; answers the input dialog with answer (none: cancel).
    void editLabel(Label* label, const QString& answer) {
        textAnswers = {answer};
        label->onMouseDown(1, 1);
    }
    // Reads the database with line as Zeta's data line, selects Zeta in the list and loads it into
    // the open editor, as a selection does.
    std::shared_ptr<DbService> loadZetaWith(const QString& line) {
        const QString text = QString::fromLatin1(ChannelViews::kLamedb).replace("p:provb,f:7", line);
        if (!ServiceModul::GetAllServicesFromText(ChannelFiles::decode(text.toUtf8()), false))
            return nullptr;
        pane->UpdateAllServicesListbox();
        if (!waitForFill())
            return nullptr;
        const auto zeta = named("Zeta");
        for (int row = 0; row < pane->lbAllServices->ListCount(); ++row)
            if (pane->serviceAt(row) == zeta)
                pane->lbAllServices->setListIndex(row);
        editor->init(zeta ? zeta->ServiceRef() : QString());
        return zeta && editor->myService == zeta && pane->lbAllServices->ListIndex() >= 0 ? zeta : nullptr;
    }
    void clickBox(QWidget* box, int x) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(x, box->height() / 2));
    }
    QPointer<wServiceEdit> editor;
};

TEST_F(ServiceEditorTest, BeforeALoadThePlaceholdersShowAndTheParkedControlsNever) {
    EXPECT_EQ(editor->stName->Text(), "ZDF");
    EXPECT_EQ(editor->stProvider->Text(), "zdf vision");
    EXPECT_EQ(editor->stVideoPid->Text(), "2B5C");
    EXPECT_EQ(editor->lbPrensentInBouquets->ListCount(), 0);
    EXPECT_FALSE(editor->pbSave->isEnabled());
    EXPECT_EQ(editor->StaticText1_4->Text(), "Parental Lock");
    EXPECT_EQ(editor->PopupMenu1->ListCount(), 2);
    EXPECT_EQ(editor->PopupMenu1->Text(), "disabled");
    EXPECT_FALSE(editor->PopupMenu1->isEnabled());
    for (QWidget* parked :
         {static_cast<QWidget*>(editor->StaticText1_4), static_cast<QWidget*>(editor->PopupMenu1),
          static_cast<QWidget*>(editor->CancelButton), static_cast<QWidget*>(editor->stDBService),
          static_cast<QWidget*>(editor->stFlags), static_cast<QWidget*>(editor->stFlagsNr)})
        EXPECT_FALSE(parked->isVisible()) << parked->objectName().toStdString();
    editor->init(QString());
    EXPECT_TRUE(editor->stName->Text().isEmpty());
}

TEST_F(ServiceEditorTest, TooltipsShowOverTheEditorAndTheComparisonEvenWhenSwitchedOff) {
    HelpTags::setUserChoice(false);
    QPointer<wCompareServices> comparison(wCompareServices::instance());
    comparison->show();
    for (QWidget* window : {static_cast<QWidget*>(editor.data()), static_cast<QWidget*>(comparison.data())}) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(window, &enter);
        EXPECT_TRUE(HelpTags::displayed()) << window->objectName().toStdString();
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(window, &leave);
        EXPECT_FALSE(HelpTags::displayed()) << "back to the user's choice";
        QCoreApplication::sendEvent(window, &enter);
        window->close();
        EXPECT_FALSE(HelpTags::displayed()) << "a window closed under the pointer gives the choice back";
    }
    HelpTags::setUserChoice(true);
}

TEST_F(ServiceEditorTest, LoadShowsTheServiceAndEmptyInputsClear) {
    editor->init(refOf("Zeta").toLower() + ":My own name");
    EXPECT_EQ(editor->myService, named("Zeta"));
    EXPECT_EQ(editor->stName->Text(), "Zeta");
    EXPECT_EQ(editor->stProvider->Text(), "provb");
    EXPECT_EQ(editor->stNameSpace->Text(), "00c00000");
    EXPECT_EQ(editor->stSatName->Text(), "Astra 19.2E");
    EXPECT_EQ(editor->stFrequency->Text(), "12188000");
    EXPECT_TRUE(editor->cbFlagK->isChecked() && editor->cbFlagH->isChecked() && editor->cbFlagP->isChecked());
    EXPECT_FALSE(editor->cbFlagN->isChecked());
    EXPECT_FALSE(editor->pbSave->isEnabled());
    for (const QString& ref : {QString(), QStringLiteral("1:64:1:0:0:0:0:0:0:0::Marker"),
                               QStringLiteral("1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"alternatives.x.tv\"")}) {
        editor->init(ref);
        EXPECT_FALSE(editor->myService);
        EXPECT_TRUE(editor->stName->Text().isEmpty());
        EXPECT_FALSE(editor->lbPrensentInBouquets->isEnabled());
        EXPECT_EQ(editor->lbPrensentInBouquets->ListCount(), 0);
    }
}

TEST_F(ServiceEditorTest, SaveWritesTheEditedFieldsAndLeavesTheRest) {
    const auto zeta = named("Zeta");
    const QString upper = zeta->UpperRow;
    editor->init(zeta->ServiceRef());
    editLabel(editor->stProvider, "Das Erste");
    editLabel(editor->stAudioPid, "1FF");
    EXPECT_TRUE(editor->pbSave->isEnabled());
    editor->cbFlagN->setChecked(true);
    editor->cbFlagK->setChecked(false);
    editor->pbSave->click();
    EXPECT_EQ(zeta->LowerRow, "p:Das Erste,c:0101ff,f:46");
    EXPECT_EQ(zeta->Provider, "Das Erste");
    EXPECT_EQ(zeta->UpperRow, upper);
    EXPECT_EQ(zeta->Name, "Zeta");
    EXPECT_TRUE(pane->AllServicesHasChanged);
    EXPECT_TRUE(pane->HasChanged);
    EXPECT_FALSE(editor->pbSave->isEnabled());
    EXPECT_EQ(editor->myService, zeta) << "the editor shows the saved service again";
    // The other services are untouched.
    EXPECT_EQ(named("Alpha")->LowerRow, "p:ProvA,f:1");
}

// A data line edited by hand in another editor, with one of the characters that QString::trimmed
// drops before an entry, after its prefix letter or after it. The editor shows the PID, and the
// keep flag as the receiver reads it (it stops reading at an entry without ':' second). It keeps
// the line through an edit of another field, writes the user's PID over the one shown, and
// changes the flag by its box and by the flag menu so that the receiver reads what the box shows,
// every entry it does not edit left as it stands.
TEST_F(ServiceEditorTest, AHandEditedDataLineShowsWhatTheReceiverReadsAndKeepsItsEntries) {
    const QString blanks[] = {"\t", "\v", "\f", "\r", " ", QChar(0xa0), QChar(0x85), QChar(0x3000)};
    const char* const where[] = {"before", "inside", "after"};
    for (const QString& blank : blanks) {
        for (int at = 0; at < 3; ++at) {
            const auto place = [&](const QString& entry) {
                return at == 0   ? blank + entry
                       : at == 1 ? entry.left(1) + blank + entry.mid(1)
                                 : entry + blank;
            };
            const QString pid = place("c:010066");
            const QString ca = place("C:0500");
            const QString flags = place("f:1");
            const QString line = "p:provb," + pid + "," + ca + "," + flags;
            const bool keep = ReceiverDataLine::flags(line) & 1;
            SCOPED_TRACE(QString("U+%1 %2")
                             .arg(int(blank.at(0).unicode()), 4, 16, QChar('0'))
                             .arg(where[at])
                             .toStdString());
            EXPECT_EQ(keep, at == 2) << "the receiver reads the flags only after the blanks";

            auto zeta = loadZetaWith(line);
            ASSERT_TRUE(zeta);
            EXPECT_EQ(editor->stAudioPid->Text(), "0066");
            EXPECT_EQ(editor->cbFlagK->isChecked(), keep);
            EXPECT_TRUE(zeta->Encrypted());

            // Another field edited: its entry comes, the rest stays.
            editLabel(editor->stVideoPid, "65");
            editor->pbSave->click();
            EXPECT_EQ(zeta->LowerRow, "p:provb,c:000065," + pid + "," + ca + "," + flags);
            EXPECT_EQ(editor->stAudioPid->Text(), "0066");
            EXPECT_TRUE(zeta->Encrypted());
            EXPECT_EQ(zeta->isKeepedService(), keep);

            // The PID itself edited: the user's PID is the one read, written where it stood.
            zeta = loadZetaWith(line);
            ASSERT_TRUE(zeta);
            editLabel(editor->stAudioPid, "1");
            editor->pbSave->click();
            EXPECT_EQ(zeta->AudioPID(), "0001") << zeta->LowerRow.toStdString();
            EXPECT_EQ(zeta->LowerRow,
                      "p:provb," + QString(pid).replace("0066", "0001") + "," + ca + "," + flags);

            // The keep flag changed by a click on its box, then saved.
            zeta = loadZetaWith(line);
            ASSERT_TRUE(zeta);
            clickBox(editor->cbFlagK, 5);
            EXPECT_EQ(editor->cbFlagK->isChecked(), !keep);
            editor->pbSave->click();
            EXPECT_EQ(bool(ReceiverDataLine::flags(zeta->LowerRow) & 1), !keep)
                << zeta->LowerRow.toStdString();
            EXPECT_EQ(zeta->isKeepedService(), !keep);
            EXPECT_EQ(zeta->AudioPID(), "0066");
            EXPECT_TRUE(zeta->LowerRow.contains(pid + "," + ca)) << zeta->LowerRow.toStdString();

            // The keep flag changed on the selected row by the flag menu of a click on its caption.
            zeta = loadZetaWith(line);
            ASSERT_TRUE(zeta);
            wBouquets::hooks().contextMenu = [keep](const MenuEntries&, bool) {
                return keep ? QStringLiteral("Clear") : QStringLiteral("Set");
            };
            clickBox(editor->cbFlagK, 30);
            EXPECT_EQ(bool(ReceiverDataLine::flags(zeta->LowerRow) & 1), !keep)
                << zeta->LowerRow.toStdString();
            EXPECT_EQ(editor->cbFlagK->isChecked(), !keep);
            EXPECT_EQ(zeta->AudioPID(), "0066");
            EXPECT_TRUE(zeta->Encrypted());
            EXPECT_TRUE(zeta->LowerRow.contains(pid + "," + ca)) << zeta->LowerRow.toStdString();
        }
    }
}

// A PID edited in the editor changes that PID alone, the empty entry at the end kept. On a line
// whose flags stand after where the receiver stops reading, the editor shows the flags it reads
// (none); the new flag clicked on and saved is read by the receiver, and clicked off and saved
// gives the line back.
TEST_F(ServiceEditorTest, AnEditChangesOnlyWhatWasEditedAndTheReceiverReadsTheBoxes) {
    auto zeta = loadZetaWith("p:Prov 0,C:0500,c:000065,c:0502ce,");
    ASSERT_TRUE(zeta);
    editLabel(editor->stVideoPid, "1FF");
    editor->pbSave->click();
    EXPECT_EQ(zeta->LowerRow, "p:Prov 0,C:0500,c:0001ff,c:0502ce,");

    const QString line = QString("p: Prov 0,") + QChar(0xa0) + "c:0001a8,c:010064,C:0500,f:b";
    zeta = loadZetaWith(line);
    ASSERT_TRUE(zeta);
    EXPECT_EQ(ReceiverDataLine::flags(line), 0u);
    EXPECT_FALSE(editor->cbFlagK->isChecked() || editor->cbFlagH->isChecked() ||
                 editor->cbFlagP->isChecked() || editor->cbFlagN->isChecked());
    EXPECT_EQ(editor->stFlagsNr->Text(), "0");
    clickBox(editor->cbFlagN, 5);
    ASSERT_TRUE(editor->cbFlagN->isChecked());
    EXPECT_EQ(editor->stFlagsNr->Text(), "40");
    editor->pbSave->click();
    EXPECT_EQ(zeta->LowerRow, QString("p: Prov 0,f:40,") + QChar(0xa0) + "c:0001a8,c:010064,C:0500,f:b");
    EXPECT_EQ(ReceiverDataLine::flags(zeta->LowerRow), 0x40u);
    EXPECT_TRUE(editor->cbFlagN->isChecked()) << "the saved service is shown again";
    clickBox(editor->cbFlagN, 5);
    editor->pbSave->click();
    EXPECT_EQ(zeta->LowerRow, line);
    EXPECT_FALSE(editor->cbFlagN->isChecked());
}

TEST_F(ServiceEditorTest, RefusedEntriesLeaveTheField) {
    // Without a service no click does anything; the name keeps no press.
    editor->init(QString());
    textAnswers = {"1ff"};
    EXPECT_TRUE(editor->stVideoPid->onMouseDown(1, 1));
    EXPECT_FALSE(editor->stName->onMouseDown(1, 1));
    EXPECT_EQ(textAnswers.size(), 1) << "no dialog";
    editor->init(refOf("Alpha"));
    for (const char* bad : {"12345", "1f,f:9", "x"}) {
        editLabel(editor->stVideoPid, bad);
        EXPECT_EQ(editor->stVideoPid->Text(), "") << bad;
    }
    editLabel(editor->stProvider, "a,b");
    EXPECT_EQ(editor->stProvider->Text(), "ProvA");
    editLabel(editor->stServiceTypeNr, "1a");
    EXPECT_EQ(editor->stServiceTypeNr->Text(), "1");
    EXPECT_EQ(sheets.size(), 5);
    EXPECT_FALSE(editor->pbSave->isEnabled());
    // A cancelled dialog changes nothing either, and keeps the press; a taken entry does not.
    textAnswers.clear();
    EXPECT_TRUE(editor->stProvider->onMouseDown(1, 1));
    EXPECT_EQ(editor->stProvider->Text(), "ProvA");
    textAnswers = {"1FF"};
    EXPECT_FALSE(editor->stAudioPid->onMouseDown(1, 1));
    EXPECT_EQ(editor->stAudioPid->Text(), "1FF") << "kept as typed until the save";
}

TEST_F(ServiceEditorTest, TypeChangeMovesEveryBouquetEntryRenamedOnesToo) {
    const QString old = refOf("Delta");
    auto b = tvBouquet({{"Delta", old}, {"Mine", old + ":Mine"}, {"Alpha", refOf("Alpha")}});
    editor->init(old);
    editLabel(editor->stServiceTypeNr, "25");
    editor->pbSave->click();
    const QString fresh = named("Delta")->ServiceRef();
    EXPECT_NE(fresh, old);
    EXPECT_EQ(b->Channels[0]->Service, fresh);
    EXPECT_EQ(b->Channels[1]->Service, fresh + ":Mine") << "a renamed entry follows the type change";
    EXPECT_EQ(b->Channels[1]->Name, "Mine");
    EXPECT_EQ(b->Channels[2]->Service, refOf("Alpha"));
    EXPECT_EQ(ServiceModul::getChannelNameFromService(fresh), "Delta") << "the name dictionary knows the new reference";
    EXPECT_EQ(editor->lbPrensentInBouquets->Cell(0, 0), "Favourites");
}

TEST_F(ServiceEditorTest, DoubleClickFindsTheRowsOwnBouquetWhenTvAndRadioShareAName) {
    const QString ref = refOf("Beta Radio");
    auto tv = bouquetEntry("Music", "1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.music.tv\" ORDER BY bouquet");
    tv->Channels = {bouquetEntry("x", refOf("Alpha")), bouquetEntry("Beta Radio", ref)};
    auto radio = bouquetEntry("Music", "1:7:2:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.music.radio\" ORDER BY bouquet");
    radio->Channels = {bouquetEntry("Beta Radio", ref)};
    Dreambox::state().UserTvBouquet = {tv};
    Dreambox::state().UserRadioBouquet = {radio};
    pane->PutUserTvBouquetsInListbox();
    editor->init(ref);
    ASSERT_EQ(editor->lbPrensentInBouquets->ListCount(), 2);
    EXPECT_EQ(editor->lbPrensentInBouquets->Cell(0, 1), LanguageConstants::kTV());
    EXPECT_EQ(editor->lbPrensentInBouquets->Cell(1, 1), LanguageConstants::kRadio());
    editor->lbPrensentInBouquets->setListIndex(0);
    editor->lbPrensentInBouquets_DoubleClick();
    EXPECT_TRUE(pane->rbUserTv->Value());
    EXPECT_EQ(pane->lbUserChannels->ListIndex(), 1);
    editor->lbPrensentInBouquets->setListIndex(1);
    editor->lbPrensentInBouquets_DoubleClick();
    EXPECT_TRUE(pane->rbUserRadio->Value());
    EXPECT_EQ(pane->lbUserChannels->ListIndex(), 0);
}

TEST_F(ServiceEditorTest, ServiceInNoBouquetShowsThePlaceholder) {
    editor->init(refOf("Gamma Data"));
    ASSERT_EQ(editor->lbPrensentInBouquets->ListCount(), 1);
    EXPECT_EQ(editor->lbPrensentInBouquets->Cell(0, 0), LanguageConstants::kNotUsedInUserBouquet());
    EXPECT_FALSE(editor->lbPrensentInBouquets->isEnabled());
}

TEST_F(ServiceEditorTest, FlagMenuSetsOnSelectedRowsAndListsFlaggedServices) {
    for (int i = 0; i < 4; ++i)
        pane->bbChannelType(i)->setValue(false);
    pane->UpdateAllServicesListbox();
    ASSERT_TRUE(waitForFill());
    QList<int> chosen;
    for (int row = 0; row < pane->lbAllServices->ListCount(); ++row) {
        const QString n = pane->lbAllServices->Cell(row, 0);
        if (n == "Alpha" || n == "Beta Radio")
            chosen << row;
    }
    ASSERT_EQ(chosen.size(), 2);
    pane->lbAllServices->setSelectionType(Listbox::SelectionMultiple);
    for (int row : chosen)
        pane->lbAllServices->setSelected(row, true);
    wBouquets::hooks().contextMenu = [](const MenuEntries& e, bool) {
        EXPECT_TRUE(MenuEntriesPopup::find(e, "Set")->enabled);
        return QStringLiteral("Set");
    };
    editor->doFlagContextMenu(DbService::kFlagNew);
    EXPECT_EQ(named("Alpha")->LowerRow, "p:ProvA,f:41");
    EXPECT_TRUE(named("Beta Radio")->isNewService());
    EXPECT_TRUE(pane->AllServicesHasChanged);
}

// The flag view lists the flagged services by name, whatever the list was sorted by, and
// selects the first; the search field, what it searches and the focus stay as they were.
TEST_F(ServiceEditorTest, FlagViewSortsByNameAndLeavesTheSearchAlone) {
    pane->UpdateAllServicesListbox();
    ASSERT_TRUE(waitForFill());
    const DbServiceList searched = pane->SearchServices;
    ASSERT_FALSE(searched.isEmpty());
    pane->lbAllServices->setSortedColumn(1);
    if (!focusAsByClick(pane->efSearch))
        GTEST_SKIP() << "this platform plugin does not activate windows";
    QTest::keyClicks(pane->efSearch, "ta");
    QStringList found = shown();
    found.sort();
    ASSERT_EQ(found, (QStringList{"Beta Radio", "Delta", "Gamma Data", "Zeta"}));

    wBouquets::hooks().contextMenu = [](const MenuEntries&, bool) { return QStringLiteral("ShowFlagSetChannels"); };
    editor->doFlagContextMenu(DbService::kFlagKeep);
    EXPECT_EQ(shown(), (QStringList{"Alpha", "Zeta"}));
    editor->doFlagContextMenu(DbService::kFlagNew);
    EXPECT_EQ(shown(), (QStringList{"Delta", "Gamma Data"})) << "by name, not in database order";
    EXPECT_EQ(pane->lbAllServices->ListIndex(), 0);
    EXPECT_EQ(pane->efSearch->Text(), "ta");
    EXPECT_TRUE(pane->efSearch->hasFocus());
    EXPECT_EQ(pane->SearchServices, searched);

    // Emptying the search brings back the view shown before the flag view.
    QTest::keyClick(pane->efSearch, Qt::Key_Escape);
    EXPECT_EQ(shown().size(), searched.size());
}

TEST(ServiceTypeDeclarationTest, Validation) {
    using W = wServiceTypeDeclaration;
    EXPECT_TRUE(W::ValidateValues({{"1", "4", "22"}, {"25"}, {"2"}, {"211"}}));
    EXPECT_TRUE(W::ValidateValues({{"1"}, {"25", "25"}, {"2"}, {"211"}})) << "twice in one list passes";
    EXPECT_TRUE(W::ValidateValues({{"1"}, {"025"}, {"25"}, {"211"}})) << "texts, not numbers";
    EXPECT_FALSE(W::ValidateValues({{"1"}, {"25"}, {"25"}, {"211"}}));
    EXPECT_FALSE(W::ValidateValues({{"1"}, {}, {"2"}, {"211"}}));
}

} // namespace
