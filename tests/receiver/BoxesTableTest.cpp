#include "receiver/BoxesTable.h"

#include "core/QuarnPrefs.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "support/QtPrinting.h"

namespace {

class BoxesTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        BoxesTable::reset();
        Dreambox::reset();
        Globals::reset();
        Globals::state().App_Name = "Veltrano";
        table().hooks.setTitle = [this](const QString& t) { title = t; };
    }
    void TearDown() override { BoxesTable::reset(); }
    BoxesTable& table() { return BoxesTable::instance(); }
    void load(const QString& text) {
        Globals::state().BoxesPrefsString = text;
        table().ReCreateBoxesFromPrefString();
    }
    QString title;
};

TEST_F(BoxesTableTest, SelectingTheDefaultRowFillsTheCurrentReceiver) {
    load(BoxesPrefs::DefaultString());
    ASSERT_EQ(table().ListCount(), 1);
    EXPECT_EQ(table().ListIndex(), -1);
    // Before any selection the text comes back as it was read, with all 22 cells.
    table().CreateBoxesPrefString();
    EXPECT_EQ(Globals::state().BoxesPrefsString, BoxesPrefs::DefaultString() + QString(17, ','));

    table().setListIndex(0);
    const auto& s = Dreambox::state();
    EXPECT_EQ(s.BoxName, "Box 1");
    EXPECT_EQ(s.BoxIP, "192.168.1.10");
    EXPECT_EQ(s.BoxPort, "80");
    EXPECT_EQ(s.BoxUserName, "root");
    EXPECT_EQ(s.BoxPassword, "");
    EXPECT_FALSE(s.BoxIsInternet);
    EXPECT_FALSE(s.BoxUsingHTTPS);
    EXPECT_EQ(s.BoxRemoteControlType, 0);
    EXPECT_EQ(s.BoxTvFormat, 0);
    EXPECT_EQ(table().Cell(0, BoxesPrefs::TvFormat), "");
    EXPECT_EQ(table().Cell(0, BoxesPrefs::PiconPath), "/usr/share/enigma2/picon/");
    EXPECT_EQ(s.BoxPiconPath, "/usr/share/enigma2/picon/");
    EXPECT_EQ(title, "Box 1");
}

TEST_F(BoxesTableTest, SelectionFillsDefaultsAndReadsFlags) {
    load("E2,10.0.0.2,8080,  ,pw,DM7080,enigma2,1,8001,2121,2323,1,1,7,0,,,OWIF,fw,img,fp,Tuner A: DVB-S2\r"
         "E1,10.0.0.1,80,admin,,DM7020,ENIGMA1,0,,,,0,0,x,1");
    table().setListIndex(0);
    const auto& s = Dreambox::state();
    EXPECT_EQ(table().Cell(0, BoxesPrefs::User), "root");
    EXPECT_EQ(s.BoxUserName, "root");
    EXPECT_EQ(table().Cell(0, BoxesPrefs::TvFormat), "2");
    EXPECT_EQ(s.BoxTvFormat, 2);
    EXPECT_TRUE(s.BoxIsInternet);
    EXPECT_TRUE(s.BoxUsingHTTPS);
    EXPECT_TRUE(Globals::state().ReloadEnigmaAfterSettingsUpload);
    EXPECT_EQ(s.BoxRemoteControlType, 7);
    EXPECT_EQ(s.BoxServerHttpPort, "8001");
    EXPECT_EQ(s.BoxServerFtpPort, "2121");
    EXPECT_EQ(s.BoxServerTelnetPort, "2323");
    EXPECT_EQ(s.BoxWebinterface, "OWIF");
    EXPECT_EQ(s.BoxFrontProcessor, "fp");
    EXPECT_EQ(s.BoxTuners, "Tuner A: DVB-S2");

    table().setListIndex(1);
    EXPECT_EQ(table().Cell(1, BoxesPrefs::TvFormat), "0");
    EXPECT_EQ(s.BoxUserName, "admin");
    EXPECT_FALSE(s.BoxIsInternet);
    EXPECT_FALSE(Globals::state().ReloadEnigmaAfterSettingsUpload);
    EXPECT_EQ(s.BoxRemoteControlType, 0);
    EXPECT_TRUE(s.CableBoxChecked);
    EXPECT_TRUE(Dreambox::isE1cableBox());
}

TEST_F(BoxesTableTest, OfflineSelectionLeavesTheTitle) {
    load("A,1.2.3.4\rB,1.2.3.5");
    Dreambox::state().OFFLINE = true;
    table().setListIndex(1);
    EXPECT_TRUE(title.isEmpty());
    EXPECT_EQ(Dreambox::state().BoxName, "B");
}

TEST_F(BoxesTableTest, SelectionRunsEvenForTheSelectedRowAndNamesNoRowOutside) {
    load("A\rB");
    QSignalSpy spy(&table(), &BoxesTable::selectionChanged);
    int inits = 0;
    table().hooks.initGUI = [&] { ++inits; };
    table().setListIndex(1);
    table().setListIndex(1);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(inits, 2);
    table().setListIndex(5);
    EXPECT_EQ(table().ListIndex(), -1);
    EXPECT_EQ(Dreambox::state().BoxName, "B"); // nothing copied without a row
}

TEST_F(BoxesTableTest, NewBoxAndRemoval) {
    load("A\rB\rC");
    EXPECT_EQ(table().doNewBox(), 3);
    EXPECT_EQ(table().ListIndex(), 3);
    EXPECT_EQ(table().Row(3).mid(0, 5), QStringList({"Box 4", "192.168.1.10", "80", "root", ""}));
    EXPECT_EQ(table().Cell(3, BoxesPrefs::RemoteControlType), "0");
    EXPECT_EQ(Dreambox::state().BoxName, "Box 4");

    int menus = 0;
    table().hooks.createDreamboxMenu = [&] { ++menus; };
    table().setListIndex(1);
    ASSERT_TRUE(table().RemoveSelectedBox());
    EXPECT_EQ(table().names(), QStringList({"A", "C", "Box 4"}));
    EXPECT_EQ(table().ListIndex(), 1);
    EXPECT_EQ(Dreambox::state().BoxName, "C");
    table().setListIndex(2);
    ASSERT_TRUE(table().RemoveSelectedBox());
    EXPECT_EQ(table().ListIndex(), 1);
    EXPECT_EQ(menus, 2);
    EXPECT_TRUE(table().canRemove());
    table().RemoveRow(0);
    table().setListIndex(0);
    EXPECT_FALSE(table().canRemove());
    table().setListIndex(-1);
    EXPECT_FALSE(table().RemoveSelectedBox());
}

TEST_F(BoxesTableTest, FieldEditsWriteThroughTheSelectedRow) {
    load("A,1.1.1.1\rB,2.2.2.2");
    table().setListIndex(1);
    table().setBoxField(BoxesPrefs::Name, "Bedroom");
    table().setBoxField(BoxesPrefs::Internet, "1");
    table().setBoxField(BoxesPrefs::PiconPath, "/media/picon/");
    EXPECT_EQ(table().Cell(1, BoxesPrefs::Name), "Bedroom");
    EXPECT_EQ(Dreambox::state().BoxName, "Bedroom");
    EXPECT_EQ(title, "Bedroom");
    EXPECT_TRUE(Dreambox::state().BoxIsInternet);
    EXPECT_EQ(Dreambox::state().BoxPiconPath, "/media/picon/");
    EXPECT_EQ(table().Cell(0, BoxesPrefs::Name), "A");

    table().setListIndex(-1);
    table().setBoxField(BoxesPrefs::Address, "3.3.3.3");
    EXPECT_EQ(Dreambox::state().BoxIP, "3.3.3.3");
    EXPECT_EQ(table().Cell(1, BoxesPrefs::Address), "2.2.2.2");
}

TEST_F(BoxesTableTest, OtherModulesWriteCellsThroughTheSharedHooks) {
    load("A\rB");
    table().setListIndex(0);
    ASSERT_TRUE(Globals::hooks().setSelectedBoxCell);
    EXPECT_TRUE(Globals::hooks().setSelectedBoxCell(13, "5"));
    EXPECT_EQ(table().Cell(0, 13), "5");
    Globals::hooks().setBoxDataField(16, "/hdd/picon/");
    EXPECT_EQ(table().Cell(0, 16), "/hdd/picon/");
    EXPECT_EQ(Dreambox::state().BoxPiconPath, "/hdd/picon/");
}

TEST_F(BoxesTableTest, MovingRowsKeepsTheSelectedReceiver) {
    load("A\rB\rC\rD");
    table().setListIndex(1);
    table().MoveRow(3, 0);
    EXPECT_EQ(table().names(), QStringList({"D", "A", "B", "C"}));
    EXPECT_EQ(table().Cell(table().ListIndex(), 0), "B");
    table().MoveRow(2, 3);
    EXPECT_EQ(table().Cell(table().ListIndex(), 0), "B");
    table().MoveRow(0, 3);
    EXPECT_EQ(table().Cell(table().ListIndex(), 0), "B");
}

TEST_F(BoxesTableTest, LastUsedBoxSurvivesAndOutOfRangeFallsBackToTheFirstRow) {
    load("A\rB\rC");
    table().setListIndex(2);
    table().StoreLastUsedBox();
    EXPECT_EQ(QuarnPrefs::GetPref("LastUsedBox", 0), 2);
    table().setListIndex(0);
    table().SelectLastUsedBox();
    EXPECT_EQ(table().ListIndex(), 2);

    QuarnPrefs::SetPref("LastUsedBox", 7);
    table().SelectLastUsedBox();
    EXPECT_EQ(table().ListIndex(), 0);
    QuarnPrefs::SetPref("LastUsedBox", -1);
    table().SelectLastUsedBox();
    EXPECT_EQ(table().ListIndex(), -1);
}

TEST_F(BoxesTableTest, StoredTextRoundTripKeepsEveryCell) {
    const QString text =
        "Living room%2C up,10.0.0.2,80,root,p%2Cw,DM7080,enigma2,0,,,,0,,0,,2,/p/,OWIF,fw,img,fp,T1";
    load(text + "\rB,1");
    EXPECT_EQ(table().Cell(0, 0), "Living room, up");
    EXPECT_EQ(table().Cell(0, 4), "p,w");
    table().CreateBoxesPrefString();
    EXPECT_EQ(Globals::state().BoxesPrefsString, text + "\rB,1" + QString(20, ','));
}

} // namespace
