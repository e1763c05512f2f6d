#include "receiver/BoxCheck.h"

#include "core/QuarnPrefs.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "receiver/BoxesTable.h"
#include "receiver/ReceiverQueue.h"

#include <QTest>
#include <gtest/gtest.h>

#include "BoxEmulator.h"
#include "support/QtPrinting.h"
#include "support/Wait.h"

namespace {

class BoxCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        BoxesTable::reset();
        Dreambox::reset();
        Globals::reset();
        QuarnPrefs::SetPref("Path_ping", QStringLiteral("/bin/true"));
        BoxesTable::instance().hooks.setTitle = [](const QString&) {};
    }
    void TearDown() override {
        QuarnPrefs::SetPref("Path_ping", QString());
        BoxesTable::reset();
    }

    // One row for the emulator, with the generation it held before the check.
    void selectRow(const FakeBox& box, const QString& os, const QString& password = QString()) {
        BoxesTable& t = BoxesTable::instance();
        t.DeleteAllRows();
        t.AddRow({"Emulated", "127.0.0.1", QString::number(box.httpPort()), box.options().user,
                  password.isNull() ? box.options().password : password, "", os});
        t.setListIndex(0);
        Dreambox::state().OFFLINE = false;
    }
    static QString cell(int c) { return BoxesTable::instance().Cell(0, c); }
    // A receiver that accepts and never answers.
    static FakeBox::Options silent() {
        FakeBox::Options o = boxOptions(FakeBox::Generation::OpenWebif);
        o.stall = true;
        return o;
    }
};

TEST_F(BoxCheckTest, OpenWebifReceiverIsFoundWithItsTunersEvenWhenTheRowSaidEnigma1) {
    FakeBox box(boxOptions(FakeBox::Generation::OpenWebif));
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    selectRow(box, "enigma1");
    const BoxCheck::Result r = BoxCheck::detect();
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.model, "DM7080");
    EXPECT_EQ(r.os, "enigma2");
    EXPECT_EQ(r.webInterface, "Open Webif: OWIF 1.5.2");
    EXPECT_EQ(r.tuners, QStringList({"Tuner A: DVB-S2", "Tuner B: DVB-S2"}));
    EXPECT_EQ(box.httpPaths(), QStringList({"/xml/boxinfo", "/web/about", "/"}));

    BoxCheck::apply(r);
    EXPECT_EQ(cell(BoxesPrefs::Model), "DM7080");
    EXPECT_EQ(cell(BoxesPrefs::OS), "enigma2");
    EXPECT_EQ(cell(BoxesPrefs::WebInterface), "Open Webif: OWIF 1.5.2");
    EXPECT_EQ(cell(BoxesPrefs::Tuners), QStringLiteral("Tuner A: DVB-S2") + QChar(0) + "Tuner B: DVB-S2");
    EXPECT_EQ(Dreambox::state().BoxModel, "DM7080");
    EXPECT_EQ(Dreambox::state().BoxOS, "enigma2");
    EXPECT_TRUE(Dreambox::isOpenWebIF());
    EXPECT_FALSE(Dreambox::state().OFFLINE);
}

TEST_F(BoxCheckTest, OlderWebInterfaceKeepsThePlainVersion) {
    FakeBox box(boxOptions(FakeBox::Generation::WebInterface));
    ASSERT_TRUE(box.started());
    selectRow(box, "enigma2");
    const BoxCheck::Result r = BoxCheck::detect();
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.webInterface, "1.7.1");
    BoxCheck::apply(r);
    EXPECT_FALSE(Dreambox::isOpenWebIF());
}

TEST_F(BoxCheckTest, Enigma1ReceiverHasNoTunersAndNoCommasInItsValues) {
    FakeBox box(boxOptions(FakeBox::Generation::Enigma1));
    ASSERT_TRUE(box.started());
    selectRow(box, "");
    const BoxCheck::Result r = BoxCheck::detect();
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.model, "DM7020");
    EXPECT_EQ(r.os, "enigma1");
    EXPECT_EQ(r.firmware, "release 1.2.2  14.07.2007");
    EXPECT_EQ(r.image, "1220070714173000");
    EXPECT_EQ(box.httpPaths(), QStringList({"/xml/boxinfo"}));
    BoxCheck::apply(r);
    EXPECT_EQ(cell(BoxesPrefs::Tuners), "Tuner: unknown");
    EXPECT_FALSE(cell(BoxesPrefs::Firmware).contains(','));
}

TEST_F(BoxCheckTest, MissingTagsAreStoredAsUnknown) {
    EXPECT_EQ(BoxCheck::CleanValue("not!found"), "UNKNOWN");
    EXPECT_EQ(BoxCheck::CleanValue("a,b"), "a b");
    BoxCheck::Result r;
    EXPECT_EQ(BoxCheck::TunerText(r), "Tuner: unknown");
    r.tuners = QStringList({"A: x", "B: y"});
    EXPECT_EQ(BoxCheck::TunerText(r), "A: x\rB: y");
}

TEST_F(BoxCheckTest, WrongLoginIsToldForEachFlavour) {
    struct Case {
        FakeBox::Generation generation;
        QStringList paths;
    };
    const Case cases[] = {
        {FakeBox::Generation::Enigma1, {"/xml/boxinfo"}},
        {FakeBox::Generation::OpenWebif, {"/xml/boxinfo"}},
        {FakeBox::Generation::WebInterface, {"/xml/boxinfo", "/web/about"}},
    };
    for (const Case& c : cases) {
        FakeBox box(boxOptions(c.generation));
        ASSERT_TRUE(box.started());
        selectRow(box, "enigma2", "wrong");
        const BoxCheck::Result r = BoxCheck::detect();
        EXPECT_FALSE(r.found);
        EXPECT_EQ(r.errorText, LanguageConstants::kLoginWrong());
        EXPECT_EQ(box.httpPaths(), c.paths);
        BoxCheck::apply(r);
        EXPECT_TRUE(Dreambox::state().OFFLINE);
        EXPECT_EQ(cell(BoxesPrefs::Model), "");
    }
}

TEST_F(BoxCheckTest, FailedPingAsksNothing) {
    FakeBox box(boxOptions(FakeBox::Generation::OpenWebif));
    ASSERT_TRUE(box.started());
    selectRow(box, "enigma2");
    QuarnPrefs::SetPref("Path_ping", QStringLiteral("/bin/false"));
    const BoxCheck::Result r = BoxCheck::detect();
    EXPECT_FALSE(r.found);
    EXPECT_TRUE(r.errorText.isEmpty());
    EXPECT_TRUE(box.httpPaths().isEmpty());
}

// The whole check as the button runs it: on the work queue, with the not-found message and
// the offline flag for a receiver that stays silent.
TEST_F(BoxCheckTest, SilentReceiverEndsOfflineWithTheNotFoundMessage) {
    FakeBox box(silent());
    ASSERT_TRUE(box.started());
    selectRow(box, "enigma2");
    Dreambox::state().OFFLINE = true; // the check goes online first
    QObject context;
    std::optional<BoxCheck::Result> seen;
    BoxCheck::start(&context, [&](const BoxCheck::Result& r) { seen = r; });
    ASSERT_TRUE(ReceiverQueue::waitForIdle());
    ASSERT_TRUE(seen.has_value());
    EXPECT_FALSE(seen->found);
    EXPECT_EQ(seen->errorText, LanguageConstants::kBoxNotFoundMessage());
    EXPECT_TRUE(Dreambox::state().OFFLINE);
    EXPECT_EQ(box.httpPaths(), QStringList({"/xml/boxinfo", "/web/about"}));
    EXPECT_EQ(BoxesTable::instance().ListIndex(), 0);
}

// A receiver that accepts and never answers keeps the check waiting; Cancel in the info window
// ends it there: no message afterwards, nothing stored, the offline flag as before, and no
// further probe sent.
TEST_F(BoxCheckTest, CancelledCheckOfASilentReceiverEndsWithoutAWord) {
    FakeBox box(silent());
    ASSERT_TRUE(box.started());
    selectRow(box, "enigma2");
    Dreambox::state().OFFLINE = true;
    Globals::InfoRequest shown;
    int closed = 0;
    Globals::hooks().showInfoWindow = [&](const Globals::InfoRequest& r) { shown = r; };
    Globals::hooks().closeInfoWindow = [&] { ++closed; };
    QObject context;
    bool called = false;
    BoxCheck::start(&context, [&](const BoxCheck::Result&) { called = true; });
    ASSERT_TRUE(shown.cancelled);
    EXPECT_EQ(shown.text, BoxCheck::ProgressText());
    EXPECT_FALSE(Dreambox::state().OFFLINE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !box.httpPaths().isEmpty(); }, kEventWaitMs));
    shown.cancelled();
    EXPECT_TRUE(Dreambox::state().OFFLINE);
    ASSERT_TRUE(ReceiverQueue::waitForIdle());
    Globals::hooks().showInfoWindow = nullptr;
    Globals::hooks().closeInfoWindow = nullptr;
    EXPECT_FALSE(called);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(box.httpPaths(), QStringList{"/xml/boxinfo"});
    EXPECT_EQ(cell(BoxesPrefs::Model), "");
    EXPECT_TRUE(Dreambox::state().OFFLINE);
}

TEST_F(BoxCheckTest, ButtonFlowStoresTheResultAndReselectsTheRow) {
    FakeBox box(boxOptions(FakeBox::Generation::OpenWebif));
    ASSERT_TRUE(box.started());
    selectRow(box, "");
    int menus = 0, inits = 0;
    BoxesTable::instance().hooks.createDreamboxMenu = [&] { ++menus; };
    BoxesTable::instance().hooks.initGUI = [&] { ++inits; };
    QObject context;
    bool found = false;
    BoxCheck::start(&context, [&](const BoxCheck::Result& r) { found = r.found; });
    ASSERT_TRUE(ReceiverQueue::waitForIdle());
    EXPECT_TRUE(found);
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(inits, 1);
    EXPECT_EQ(Dreambox::state().BoxTuners, QStringLiteral("Tuner A: DVB-S2") + QChar(0) + "Tuner B: DVB-S2");
    EXPECT_EQ(cell(BoxesPrefs::TvFormat), "2"); // the new generation's default, from the reselection
}

TEST_F(BoxCheckTest, ResultForAReceiverSwitchedAwayFromOnlyClosesTheInfoWindow) {
    FakeBox::Options o = boxOptions(FakeBox::Generation::OpenWebif);
    o.delay = 0.5;
    FakeBox box(o);
    ASSERT_TRUE(box.started());
    selectRow(box, "");
    BoxesTable::instance().AddRow({"Other", "127.0.0.2"});
    int closed = 0;
    Globals::hooks().closeInfoWindow = [&] { ++closed; };
    Globals::hooks().showInfoWindow = [](const Globals::InfoRequest&) {};
    QObject context;
    bool called = false;
    BoxCheck::start(&context, [&](const BoxCheck::Result&) { called = true; });
    BoxesTable::instance().setListIndex(1);
    ASSERT_TRUE(ReceiverQueue::waitForIdle());
    Globals::hooks().closeInfoWindow = nullptr;
    Globals::hooks().showInfoWindow = nullptr;
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(called);
    EXPECT_EQ(cell(BoxesPrefs::Model), "");
    EXPECT_EQ(Dreambox::state().BoxName, "Other");
}

} // namespace
