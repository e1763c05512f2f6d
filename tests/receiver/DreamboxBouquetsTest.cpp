#include "receiver/DreamboxBouquets.h"

#include "BoxEmulator.h"
#include "CannedBox.h"
#include "support/QtPrinting.h"
#include "receiver/Bouquet.h"
#include "receiver/TunerClass.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "receiver/DreamboxHooks.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"
#include "support/PngBytes.h"
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DreamboxBouquetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dreambox::reset();
        saved_ = Dreambox::hooks();
        Dreambox::hooks().showInfo = [this](const QString& t) { infos << t; };
    }
    void TearDown() override {
        Dreambox::hooks() = saved_;
        Dreambox::reset();
        Globals::reset();
    }
    QStringList infos;

private:
    Dreambox::Hooks saved_;
};

const char* kTvList =
    "/web/getservices?sRef=1:7:2:0:0:0:0:0:0:0:(type%20==%201)FROM%20BOUQUET%20%22bouquets.tv%22"
    "%20ORDER%20BY%20bouquet";

TEST_F(DreamboxBouquetsTest, Enigma2BouquetsThenOneRequestPerBouquet) {
    CannedBox box;
    box.select("enigma2");
    box.set(
        "/web/getservices",
        "<e2servicelist><e2service><e2servicereference>1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"a.tv\" ORDER BY "
        "bouquet</e2servicereference><e2servicename>News &amp; Sport</e2servicename></e2service>"
        "<e2service><e2servicereference>1:64:1:0:0:0:0:0:0:0::--- Marker ---</e2servicereference>"
        "<e2servicename>--- Marker ---</e2servicename></e2service>"
        "<e2service><e2servicereference>1:0:1:2:3:4:5:0:0:0:</e2servicereference>"
        "<e2servicename>Third</e2servicename></e2service></e2servicelist>");
    Dreambox::getUserTvBouquets();
    const auto& tv = Dreambox::state().UserTvBouquet;
    ASSERT_EQ(tv.size(), 3);
    EXPECT_EQ(tv[0]->Name, "News & Sport");
    EXPECT_EQ(tv[0]->Service, "1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"a.tv\" ORDER BY bouquet");
    EXPECT_EQ(tv[1]->Name, "--- Marker ---");
    // Every bouquet lists the canned answer again as its channels, markers included.
    EXPECT_EQ(tv[0]->Channels.size(), 3);
    const QStringList t = box.targets();
    ASSERT_EQ(t.size(), 4);
    EXPECT_EQ(t[0], kTvList);
    EXPECT_EQ(t[1],
              "/web/getservices?sRef=1:7:1:0:0:0:0:0:0:0:FROM%20BOUQUET%20%22a.tv%22%20ORDER%20BY%20bouquet");
    EXPECT_EQ(infos, QStringList({"Getting tv bouquets...", "Getting bouquet channels: TV"}));

    // An empty answer: an empty list and no channel request.
    box.set("/web/getservices", "");
    Dreambox::getUserRadioBouquets();
    EXPECT_TRUE(Dreambox::state().UserRadioBouquet.isEmpty());
    EXPECT_EQ(box.targets().size(), 5);
}

TEST_F(DreamboxBouquetsTest, Enigma2BouquetsOnTheEmulator) {
    FakeBox box;
    ASSERT_TRUE(box.started());
    selectBox(box, "enigma2");
    Dreambox::getUserTvBouquets();
    const auto& tv = Dreambox::state().UserTvBouquet;
    ASSERT_FALSE(tv.isEmpty());
    EXPECT_EQ(box.httpPaths().size(), tv.size() + 1);
    qsizetype channels = 0;
    for (const auto& b : tv) {
        EXPECT_TRUE(b->Service.startsWith("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET")) << b->Service.toStdString();
        channels += b->Channels.size();
    }
    EXPECT_GT(channels, 0);
    for (const auto& e : box.requests("http"))
        EXPECT_EQ(e.value("status").toInt(), 200) << e.value("path").toString().toStdString();
}

TEST_F(DreamboxBouquetsTest, Enigma1LinesMakeBouquetsAndChannels) {
    CannedBox box;
    box.select("enigma1");
    const QByteArray four =
        "4097:7:0:6:0:0:0:0:0:0:/var/tuxbox/config/enigma/userbouquet.0.tv;Fav &amp; more\n"
        "1:0:1:6dca:44d:1:c00000:0:0:0:;ZDF &amp; Co;ZDFvision;192\n"
        "4097:7:0:6:1:0:0:0:0:0:/var/tuxbox/config/enigma/userbouquet.1.tv;Second\n"
        "1:0:1:445d:453:1:c00000:0:0:0:;ARD;ARD;192\n";
    box.set("/cgi-bin/getServices", four);
    Dreambox::getUserTvBouquets();
    auto& tv = Dreambox::state().UserTvBouquet;
    ASSERT_EQ(tv.size(), 2);
    EXPECT_EQ(tv[0]->Name, "Fav & more");
    ASSERT_EQ(tv[0]->Channels.size(), 1);
    EXPECT_EQ(tv[0]->Channels[0]->Name, "ZDF & Co");
    EXPECT_EQ(tv[0]->Channels[0]->Provider, "ZDFvision");
    EXPECT_EQ(tv[0]->Channels[0]->SatPosition, "192");
    EXPECT_EQ(tv[1]->Channels.size(), 1);
    EXPECT_EQ(box.targets().last(), "/cgi-bin/getServices?ref=4097:7:0:6:0:0:0:0:0:0:&listContent=true");

    box.set("/cgi-bin/getServices", four.left(four.size() - 1));
    Dreambox::getUserTvBouquets();
    ASSERT_EQ(tv.size(), 2);
    EXPECT_EQ(tv[1]->Channels.size(), 0);

    // Radio bouquet names are decoded as well.
    Dreambox::getUserRadioBouquets();
    EXPECT_EQ(Dreambox::state().UserRadioBouquet.value(0)->Name, "Fav & more");

    box.set("/cgi-bin/getServices", "4097:7:0:6:0:0:0:0:0:0:/x;Only");
    Dreambox::getUserTvBouquets();
    EXPECT_TRUE(tv.isEmpty());
    box.set("/cgi-bin/getServices", "1:0:1:1:1:1:0:0:0:0:;Channel\n4097:7:0:6:0:0:0:0:0:0:/x;B\n");
    Dreambox::getUserTvBouquets();
    EXPECT_TRUE(tv.isEmpty());
}

TEST_F(DreamboxBouquetsTest, Enigma1BouquetsOnTheEmulator) {
    FakeBox box(boxOptions(FakeBox::Generation::Enigma1));
    ASSERT_TRUE(box.started());
    selectBox(box, "enigma1");
    Dreambox::getUserTvBouquets();
    const auto& tv = Dreambox::state().UserTvBouquet;
    ASSERT_FALSE(tv.isEmpty());
    EXPECT_FALSE(tv[0]->Channels.isEmpty());
    EXPECT_EQ(box.httpPaths().size(), 1);
}

TEST_F(DreamboxBouquetsTest, SubChannels) {
    CannedBox box;
    box.select("enigma2");
    const QByteArray one =
        "<e2servicelist><e2service><e2servicereference>1:0:1:1:1:1:0:0:0:0:</e2servicereference>"
        "<e2servicename>Main</e2servicename></e2service></e2servicelist>";
    box.set("/web/subservices", one);
    Bouquet b;
    Dreambox::GetCurrentSubChannels(b);
    EXPECT_TRUE(b.Channels.isEmpty());
    QByteArray three = one;
    three.replace("</e2servicelist>", "");
    three +=
        "<e2service><e2servicereference>1:0:7:2:1:1:0:0:0:0:</e2servicereference><e2servicename>Feed\xC2\x86 "
        "1\xC2\x87</e2servicename></e2service><e2service><e2servicereference>1:0:7:3:1:1:0:0:0:0:"
        "</e2servicereference><e2servicename>Feed 2</e2servicename></e2service></e2servicelist>";
    box.set("/web/subservices", three);
    Dreambox::GetCurrentSubChannels(b);
    ASSERT_EQ(b.Channels.size(), 3);
    EXPECT_EQ(b.Channels[1]->Name, "Feed 1");

    box.select("enigma1");
    box.set("/cgi-bin/videoChannels", "<select><option>none</option></select>");
    Bouquet none;
    Dreambox::GetCurrentSubChannels(none);
    EXPECT_TRUE(none.Channels.isEmpty());
    box.set("/cgi-bin/videoChannels", "<select><option selected value=\"1:0:1:1:\">Main \xE9</option>"
                                      "<option value=\"1:0:7:2:\">Feed 1</option></select>");
    Bouquet two;
    Dreambox::GetCurrentSubChannels(two);
    ASSERT_EQ(two.Channels.size(), 2);
    EXPECT_TRUE(two.Channels[0]->isSelected);
    EXPECT_EQ(two.Channels[0]->Name, QString::fromUtf8("Main é"));
    EXPECT_EQ(two.Channels[0]->Service, "1:0:1:1:");
    EXPECT_FALSE(two.Channels[1]->isSelected);
    EXPECT_EQ(two.Channels[1]->Service, "1:0:7:2:");
}

TEST_F(DreamboxBouquetsTest, SubChannelsOnTheEmulator) {
    for (auto generation : {FakeBox::Generation::OpenWebif, FakeBox::Generation::Enigma1}) {
        FakeBox::Options o;
        o.generation = generation;
        o.subservices = 2;
        FakeBox box(o);
        ASSERT_TRUE(box.started());
        const bool e1 = generation == FakeBox::Generation::Enigma1;
        selectBox(box, e1 ? "enigma1" : "enigma2");
        Bouquet b;
        Dreambox::GetCurrentSubChannels(b);
        ASSERT_EQ(b.Channels.size(), 3) << e1;
        // The running service comes first, with its own name and reference.
        EXPECT_FALSE(b.Channels[0]->Name.isEmpty());
        EXPECT_TRUE(b.Channels[0]->Service.startsWith("1:0:")) << b.Channels[0]->Service.toStdString();
        EXPECT_TRUE(b.Channels[2]->Name.endsWith("2")) << b.Channels[2]->Name.toStdString();
        if (e1) {
            EXPECT_TRUE(b.Channels[0]->isSelected);
        }
    }
}

TEST_F(DreamboxBouquetsTest, Reload) {
    CannedBox box;
    box.select("enigma1");
    box.set("/cgi-bin/reloadSettings", "-error");
    EXPECT_FALSE(Dreambox::ReloadUserBouquets());
    EXPECT_EQ(box.targets(), QStringList({"/cgi-bin/reloadSettings"}));
    box.set("/cgi-bin/reloadSettings", "+ok");
    box.set("/cgi-bin/reloadUserBouquets", "+OK");
    EXPECT_TRUE(Dreambox::ReloadUserBouquets());

    box.select("enigma2");
    box.set("/web/servicelistreload", "<e2simplexmlresult><e2state>True</e2state><e2statetext>reloaded both"
                                      "</e2statetext></e2simplexmlresult>");
    EXPECT_TRUE(Dreambox::ReloadUserBouquets());
    EXPECT_EQ(box.targets().last(), "/web/servicelistreload?mode=0");

    // The restart replaces the reload only with the flag and "bouquets and channels"; the
    // reload itself always asks the web interface.
    struct Case {
        bool flag;
        const char* choice;
        bool restart;
    };
    for (const Case& c : {Case{true, "2", true}, Case{true, "1", false}, Case{false, "2", false}}) {
        Globals::state().ReloadEnigmaAfterSettingsUpload = c.flag;
        const QString choice = QString::fromLatin1(c.choice);
        Dreambox::hooks().uploadChoice = [choice] { return choice; };
        EXPECT_EQ(Dreambox::RestartChosenAfterUpload(), c.restart) << c.flag << c.choice;
    }
    const qsizetype before = box.targets().size();
    EXPECT_TRUE(Dreambox::ReloadUserBouquets());
    EXPECT_EQ(box.targets().size(), before + 1);

    Globals::state().ReloadEnigmaAfterSettingsUpload = false;
    Dreambox::hooks().uploadChoice = nullptr;
    Dreambox::state().OFFLINE = true;
    EXPECT_FALSE(Dreambox::ReloadUserBouquets());
}

TEST_F(DreamboxBouquetsTest, PlayableServicesSetFlagsByPosition) {
    CannedBox box;
    box.select("enigma2");
    box.set(
        "/web/servicelistplayable",
        "<e2servicelistplayable><e2serviceplayable><e2servicereference>a</"
        "e2servicereference><e2isplayable>True"
        "</e2isplayable></e2serviceplayable><e2serviceplayable><e2servicereference>b</e2servicereference>"
        "<e2isplayable>False</e2isplayable></e2serviceplayable><e2serviceplayable><e2servicereference>c"
        "</e2servicereference><e2isplayable>true</e2isplayable></e2serviceplayable></e2servicelistplayable>");
    const EpgList playable = Dreambox::GetPlayableServices("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"x\"");
    ASSERT_EQ(playable.size(), 3);
    EXPECT_TRUE(playable[0]->isPlayble);
    EXPECT_FALSE(playable[1]->isPlayble);
    EXPECT_TRUE(playable[2]->isPlayble);

    EpgList three, four;
    for (int i = 0; i < 3; ++i)
        three << std::make_shared<EpgClass>();
    for (int i = 0; i < 4; ++i)
        four << std::make_shared<EpgClass>();
    Dreambox::doSetPlayableFlag("x", three);
    EXPECT_TRUE(three[0]->isPlayble && !three[1]->isPlayble && three[2]->isPlayble);
    Dreambox::doSetPlayableFlag("x", four);
    for (const auto& e : four)
        EXPECT_FALSE(e->isPlayble);

    box.select("enigma1");
    const qsizetype before = box.targets().size();
    EXPECT_TRUE(Dreambox::GetPlayableServices("x").isEmpty());
    EXPECT_EQ(box.targets().size(), before);
}

TEST_F(DreamboxBouquetsTest, ParentalState) {
    CannedBox box;
    box.select("enigma2");
    box.set("/file", "config.ParentalControl.configured=true\nconfig.ParentalControl.type=whitelist\n");
    Dreambox::SetParentalStatus();
    auto& s = Dreambox::state();
    EXPECT_FALSE(s.ParentalLockIsActiv);
    EXPECT_TRUE(s.ParentalUseWhitelist);
    EXPECT_EQ(Dreambox::ParentalBlackOrWhiteList(), s.ParentalWhitelist);
    EXPECT_EQ(box.targets(),
              QStringList({"/file?file=/etc/enigma2/settings", "/file?file=/etc/enigma2/whitelist",
                           "/file?file=/etc/enigma2/blacklist"}));

    FakeBox::Options o;
    o.extraArgs = {"--parental", "blacklist"};
    FakeBox real(o);
    ASSERT_TRUE(real.started());
    selectBox(real, "enigma2");
    Dreambox::SetParentalStatus();
    EXPECT_FALSE(s.ParentalUseWhitelist);
    EXPECT_EQ(Dreambox::ParentalBlackOrWhiteList(), s.ParentalBlacklist);
}

TEST_F(DreamboxBouquetsTest, Tuners) {
    Dreambox::state().BoxOS = "enigma2";
    auto tuners =
        Dreambox::GetTuner("<e2about><e2tunerinfo><e2nim><name>Tuner A</name><type>DVB-S2</type></e2nim>"
                           "<e2nim><name>Tuner B</name><type>DVB-C</type></e2nim></e2tunerinfo></e2about>");
    ASSERT_TRUE(tuners);
    ASSERT_EQ(tuners->Count(), 2);
    EXPECT_EQ(tuners->Tuner(0), "Tuner A: DVB-S2");
    EXPECT_EQ(tuners->Tuner(1), "Tuner B: DVB-C");
    EXPECT_EQ(Dreambox::GetTuner("<e2about><name>x</name></e2about>")->Count(), 0);
    Dreambox::state().BoxOS = "enigma1";
    EXPECT_FALSE(Dreambox::GetTuner("<e2tunerinfo></e2tunerinfo>"));
}

TEST_F(DreamboxBouquetsTest, ChannelIcon) {
    EXPECT_TRUE(Dreambox::CurrentChannelIcon("").isNull());

    // No picon folder chosen: the drawn name picture.
    Globals::hooks().prefsControl = [](const QString& name) -> QVariant {
        return name == "rbPicons" ? QVariant(0) : QVariant();
    };
    Dreambox::state().CurrentServiceName = "Das Erste";
    const QImage drawn = Dreambox::CurrentChannelIcon("1:0:1:1:1:1:0:0:0:0:");
    EXPECT_EQ(drawn.size(), QSize(100, 60));
    Globals::hooks().prefsControl = {};
}

// A picon folder of the user's named in Latin-1: the current channel's picon is found and read.
TEST_F(DreamboxBouquetsTest, ChannelIconFromAFolderNamedInBytes) {
    QTemporaryDir dir;
    const QString folder = PathBytes::decode(QFile::encodeName(dir.path()) + "/Picons \xdc");
    ASSERT_TRUE(PathBytes::makePath(folder));
    const QByteArray png = pngBytes({220, 132}, Qt::blue);
    ASSERT_TRUE(PathBytes::writeFile(folder + "/1_0_1_1_1_1_0_0_0_0.png", png));
    Globals::state().ExternalPiconFolder = folder;
    Globals::hooks().prefsControl = [](const QString& name) -> QVariant {
        return name == "rbPicons" ? QVariant(2) : QVariant();
    };
    EXPECT_EQ(Dreambox::CurrentChannelIcon("1:0:1:1:1:1:0:0:0:0:").size(), QSize(220, 132));
    Globals::hooks().prefsControl = {};
    Globals::state().ExternalPiconFolder.clear();
    FolderWalk::removeTree(folder);
}

} // namespace
