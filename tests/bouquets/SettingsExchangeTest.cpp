// Getting the settings from the emulated receiver: the whole set over FTP (Enigma2) or the web
// interface (Enigma1), the partial reloads, and every failure keeping the settings shown.
#include "BouquetsTestSupport.h"

#include <QMenu>

#include "core/LanguageConstants.h"
#include "core/ChannelFiles.h"
#include "platform/ui/Mouse.h"

namespace {

namespace L = LanguageConstants;

// The names keep the order and any duplicates of the list, so one comparison with the rows of the
// list box checks count, order and text together.
QStringList bouquetNames(const BouquetList& list) {
    QStringList out;
    for (const auto& b : list)
        out << b->Name;
    return out;
}

class SettingsExchange : public PaneTest {};

TEST_F(SettingsExchange, AGetFromAnEnigma2ReceiverFillsTheListsFromItsSettingsFolder) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAt(box);
    // The mark gives the get something to ask about and something to clear: one question is
    // expected below, and HasChanged must be false once the new settings are in.
    pane->SetHasChanged(true);
    ASSERT_TRUE(getFromBox()) << sheets.join(" | ").toStdString();

    EXPECT_EQ(questions, QStringList{L::kGetSettinsFromBox()}) << "unsaved edits are asked about";
    const BouquetList& tv = Dreambox::state().UserTvBouquet;
    // This has to be an ASSERT, because tv.first() below needs a bouquet to be there.
    ASSERT_EQ(tv.size(), 6);
    EXPECT_EQ(rows(pane->lbUserBouquet), bouquetNames(tv));
    EXPECT_EQ(pane->bouquetAt(0), tv.first()) << "the row holds the model's own bouquet";
    EXPECT_EQ(pane->lbAllServices->ListCount(), ServiceModul::state().myServices.size());
    EXPECT_EQ(pane->SearchServices.size(), ServiceModul::state().myServices.size());
    EXPECT_EQ(pane->titleDetail(), "Box-Settings");
    EXPECT_FALSE(pane->HasChanged);
    EXPECT_TRUE(pane->bbPutInBox->isEnabled());
    EXPECT_TRUE(infos.contains(L::kDownloadSettings()));
    // The close must be the last entry; a text recorded after it would mean that the progress
    // window was put up again and left.
    EXPECT_EQ(infos.last(), "<closed>");
    ASSERT_EQ(BouquetsModule::state().myAlternatives.size(), 1);
    EXPECT_EQ(BouquetsModule::state().myAlternatives.first()->Name, "Das Erste HD");
    EXPECT_TRUE(BouquetsModule::state().mySettingsFolder.isEmpty());

    // The second bouquet ends in the alternatives entry, named after its group.
    pane->lbUserBouquet->setListIndex(1);
    const int last = pane->lbUserChannels->ListCount() - 1;
    EXPECT_TRUE(pane->entryReference(last).startsWith("1:134:"));
    EXPECT_EQ(pane->lbUserChannels->Cell(last, 0), "Das Erste HD");
    EXPECT_EQ(pane->lbUserChannels->Cell(last, 1), "") << "no position for an alternatives entry";

    // These two look at what the receiver was really asked: at least one file was fetched over
    // FTP, and satellites.xml was not asked for a second time over HTTP.
    EXPECT_FALSE(box.ftpArguments("RETR").isEmpty());
    EXPECT_FALSE(box.httpPaths().contains("/file?file=/etc/tuxbox/satellites.xml"))
        << "satellites.xml came with the folder";
}

TEST_F(SettingsExchange, ARefusedOrDroppedFileIsAFailedGetThatKeepsTheSettingsShown) {
    // Each row is a list of option and file name pairs for the fake receiver, so fault.at(1) is
    // the first file at fault. The third row refuses two files, yet one message is expected, and
    // it has to name "lamedb", the first of them.
    const QList<QStringList> faults = {{"--ftp-refuse", "userbouquet.favourites.tv"},
                                       {"--ftp-drop", "lamedb"},
                                       {"--ftp-refuse", "lamedb", "--ftp-refuse", "bouquets.tv"}};
    for (const QStringList& fault : faults) {
        SCOPED_TRACE(fault.join(' ').toStdString());
        FakeBox::Options opts;
        opts.extraArgs = fault;
        FakeBox box(opts);
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        aimAt(box);
        // A saved folder is opened first so that there is something to keep. The snapshots below
        // must be taken after it and before the get.
        openSettings("e2-4253-crlf");
        // The copy holds the same bouquet pointers as the model. Comparing it later shows that no
        // bouquet was replaced, added, removed or moved; it does not look inside the bouquets.
        const BouquetList before = Dreambox::state().UserTvBouquet;
        const int services = ServiceModul::state().myServices.size();
        const QString source = pane->titleDetail();
        pane->SetHasChanged(true);
        // Opening the folder can leave messages in the same record, so it is emptied here and the
        // count of one below belongs to the get alone.
        sheets.clear();

        EXPECT_FALSE(getFromBox());
        EXPECT_EQ(Dreambox::state().UserTvBouquet, before);
        EXPECT_EQ(ServiceModul::state().myServices.size(), services);
        EXPECT_EQ(rows(pane->lbUserBouquet), bouquetNames(before));
        EXPECT_EQ(pane->titleDetail(), source) << "no Box-Settings";
        EXPECT_TRUE(pane->HasChanged) << "the edits shown are still unsaved";
        ASSERT_EQ(sheets.size(), 1);
        EXPECT_TRUE(sheets.first().contains(fault.at(1))) << sheets.first().toStdString();
        EXPECT_TRUE(sheets.first().contains(L::kSettingsShownUnchanged()));
    }
}

TEST_F(SettingsExchange, EveryFailureEndsTheDownloadMessageWithAReason) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAt(box);
    // The override has to follow aimAt, which points the state at the receiver; the second half
    // calls aimAt again to undo it before it sets a fault of its own.
    Dreambox::state().BoxPassword = "wrong";
    EXPECT_FALSE(getFromBox());
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_TRUE(sheets.first().startsWith("Login failed!")) << sheets.first().toStdString();
    // The message must not repeat the password that was tried.
    EXPECT_FALSE(sheets.first().contains("wrong"));
    EXPECT_TRUE(infos.contains("<closed>")) << "\"Loading Settings from box...\" goes";

    sheets.clear();
    aimAt(box);
    // The test counts on nothing listening on this port, so the get fails while connecting and
    // gives the FTP error instead of the login message above.
    Dreambox::state().BoxServerFtpPort = "1";
    EXPECT_FALSE(getFromBox());
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_TRUE(sheets.first().startsWith("Download Settings FTP-Error")) << sheets.first().toStdString();
    EXPECT_FALSE(pane->bbPutInBox->isEnabled());
}

TEST_F(SettingsExchange, OfflineOrNoChangesAskedAway) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAt(box);
    Dreambox::state().OFFLINE = true;
    pane->GetFromBox();
    // Queued work gets its chance to run first, so that an empty request list means nothing was
    // sent, not that something was still waiting.
    EXPECT_TRUE(ReceiverQueue::waitForIdle());
    EXPECT_TRUE(box.requests("ftp").isEmpty());
    EXPECT_TRUE(infos.isEmpty());

    Dreambox::state().OFFLINE = false;
    pane->SetHasChanged(true);
    answerYes = false;
    pane->GetFromBox();
    // The record is not cleared between the halves, so one question in total also shows that the
    // offline get asked nothing.
    EXPECT_EQ(questions.size(), 1);
    EXPECT_TRUE(box.requests("ftp").isEmpty());
}

TEST_F(SettingsExchange, AGetFromAnEnigma1ReceiverGoesThroughTheWebInterface) {
    FakeBox::Options opts;
    opts.generation = FakeBox::Generation::Enigma1;
    FakeBox box(opts);
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAt(box, "enigma1");
    // Open with the picon editor: its list follows the services read.
    struct Picons : PiconEditorStub {
        // Counting tells one update for the whole read from none and from repeated ones; exactly 1
        // is expected.
        int updates = 0;
        void UpdatePiconList() override { ++updates; }
    } picons;
    piconMode(&picons);
    // A sort is set beforehand so that the -1 expected after the get proves a reset and not just
    // an untouched default.
    pane->lbUserChannels->setSortedColumn(0);
    ASSERT_TRUE(getFromBox()) << sheets.join(" | ").toStdString();
    // The stub lives on this test's stack while the pane belongs to the fixture, so the pane must
    // let go of it before the test returns.
    piconMode(nullptr);
    EXPECT_EQ(picons.updates, 1);
    EXPECT_EQ(pane->lbUserChannels->SortedColumn(), -1) << "the entries stand in their own order";
    EXPECT_FALSE(Dreambox::state().UserTvBouquet.isEmpty());
    EXPECT_EQ(rows(pane->lbUserBouquet), bouquetNames(Dreambox::state().UserTvBouquet));
    EXPECT_GT(pane->lbAllServices->ListCount(), 100);
    // On this road the quotes are part of the title; after the FTP get of an Enigma2 receiver it
    // reads Box-Settings without them.
    EXPECT_EQ(pane->titleDetail(), "\"Box-Settings\"");
    EXPECT_TRUE(box.requests("ftp").isEmpty());
    EXPECT_TRUE(pane->bbPutInBox->isEnabled());
    EXPECT_FALSE(pane->bbIPTV->isEnabled());
}

// The contextual click on the Get, Open and Save buttons: one part of the settings, named
// after the receiver's service file; a plain click is left to the button; a dismissed menu
// does nothing.
TEST_F(SettingsExchange, TheButtonsContextMenusOfferOnePartOfTheSettings) {
    openSettings("e2-3360");
    QStringList offered;
    bool choose = false;
    // Stands in for showing the menu. It records each entry as its text, followed by " = " and its
    // data if it has any, then returns the first entry as the user's choice, or null for a
    // dismissed menu. The record is emptied each time, so offered describes the latest menu only.
    Popup::setRunnerForTest([&](QMenu* menu) -> QAction* {
        offered.clear();
        for (QAction* a : menu->actions())
            offered << a->text() + (a->data().isNull() ? QString() : " = " + a->data().toString());
        return choose ? menu->actions().constFirst() : nullptr;
    });
    QStringList prompts;
    const QString saved = tmp.filePath("saved lamedb");
    wBouquets::hooks().chooseSaveFile = [&](const QString& prompt, const QString& name) {
        prompts << prompt + " / " + name;
        // Only the Enigma2 round gets a path and writes a file. The empty name in the Enigma1
        // round acts as a cancelled dialog, so the file compared at the end is still the one from
        // the first round.
        return Dreambox::isEnigma2() ? saved : QString();
    };
    wBouquets::hooks().chooseOpenFile = [&](const QString& prompt) {
        prompts << prompt;
        // An empty name is a cancelled dialog: the prompt is recorded, but no database is opened
        // and the settings stay as they were.
        return QString();
    };
    struct Case {
        const char* os;
        QString reload, save, suggested;
    };
    // The words after " = " are the data of the menu entries; for Enigma2 they are the same tags
    // that the tests below hand to partialReload, "UserBouquets" and "lamedb".
    for (const Case& c : {Case{"enigma2", L::kLamedbOnly() + " = lamedb", L::kSaveLamedbOnly(), "lamedb"},
                          Case{"enigma1", L::kServicesOnly() + " = services", L::kSaveServicesOnly(), "services"}}) {
        SCOPED_TRACE(c.os);
        Dreambox::state().BoxOS = QString::fromLatin1(c.os);
        choose = false;
        prompts.clear();
        // With the flag off the three handlers must return false, which leaves the click to the
        // button; with it on they return true, even when the menu is dismissed.
        Mouse::setContextualClick(false);
        EXPECT_FALSE(pane->bbGetFromBox_MouseDown(0, 0));
        EXPECT_FALSE(pane->bbOpenSettingsFolder_MouseDown(0, 0));
        EXPECT_FALSE(pane->bbSaveAs_MouseDown(0, 0));
        Mouse::setContextualClick(true);
        EXPECT_TRUE(pane->bbGetFromBox_MouseDown(0, 0));
        EXPECT_EQ(offered, QStringList({L::kUserBouquetsOnly() + " = UserBouquets", c.reload}));
        EXPECT_TRUE(pane->bbOpenSettingsFolder_MouseDown(0, 0));
        EXPECT_EQ(offered, QStringList({L::kOpenLamedbOnly()}));
        EXPECT_TRUE(pane->bbSaveAs_MouseDown(0, 0));
        EXPECT_EQ(offered, QStringList({c.save}));
        EXPECT_TRUE(prompts.isEmpty()) << "a dismissed menu asks for no file";

        // Now the first entry is chosen. The Get button is left out of this part, as the test
        // starts no receiver that a reload could read.
        choose = true;
        EXPECT_TRUE(pane->bbOpenSettingsFolder_MouseDown(0, 0));
        EXPECT_TRUE(pane->bbSaveAs_MouseDown(0, 0));
        EXPECT_EQ(prompts, QStringList({L::kOpenLamedbOnly(), c.save + " / " + c.suggested}));
        // The flag is not part of the pane and would outlast this test, so it is put back.
        Mouse::setContextualClick(false);
    }
    // The service list alone, as the channel model writes it; the settings stay as they were.
    QString text;
    ASSERT_TRUE(ChannelFiles::readText(saved, text));
    // The last round left the state at enigma1, but the file was saved in the enigma2 round. The
    // text to compare with must be composed for that same system.
    Dreambox::state().BoxOS = QStringLiteral("enigma2");
    ServiceModul::ComposeMyServicesFileText();
    EXPECT_EQ(text, QString(ServiceModul::state().myServicesFileText));
    EXPECT_FALSE(pane->HasChanged);
    EXPECT_TRUE(questions.isEmpty());
}

// A partial reload: no answer keeps the lists, never enables Put and says so; offline is asked
// all the same and answers nothing; a good answer fills and enables.
TEST_F(SettingsExchange, PartialReloadTable) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    // The trace below prints these as numbers, Offline 0, Silent 1 and Good 2, so a failure marked
    // "1 lamedb" is the silent receiver asked for its service list.
    enum Receiver { Offline, Silent, Good };
    struct Case {
        Receiver receiver;
        const char* tag;
    };
    const Case cases[] = {{Offline, "UserBouquets"}, {Offline, "lamedb"}, {Silent, "UserBouquets"},
                          {Silent, "lamedb"},        {Good, "UserBouquets"},  {Good, "lamedb"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.receiver) + " " + c.tag);
        // The fixture is torn down and set up again so that each case starts with a new pane, with
        // no lists, messages or enabled buttons from the case before. The one receiver serves all
        // six.
        TearDown();
        SetUp();
        aimAt(box);
        // This and the port below must come after SetUp and aimAt, which prepare the state that
        // they change.
        Dreambox::state().OFFLINE = c.receiver == Offline;
        if (c.receiver == Silent)
            Dreambox::state().BoxServerHttpPort = "1";
        bool ended = false, ok = false;
        QObject::connect(pane.get(), &wBouquets::settingsLoaded, [&](bool result) {
            ended = true;
            ok = result;
        });
        const bool bouquets = QString(c.tag) == "UserBouquets";
        pane->partialReload(c.tag);
        // The signal comes for failures too, with false, so this wait ends in all six cases.
        ASSERT_TRUE(waitFor([&] { return ended; }));
        // The lists can still be filling after the signal, so their counts are read only after
        // this second wait.
        ASSERT_TRUE(waitForFill());
        const bool answered = c.receiver == Good;
        EXPECT_EQ(ok, answered);
        EXPECT_EQ(pane->bbPutInBox->isEnabled(), answered);
        EXPECT_EQ(pane->bbSaveAs->isEnabled(), answered);
        // Only the list that the tag asks for is looked at; the reload of one part does not have
        // to fill the other.
        const bool filled = bouquets ? pane->lbUserBouquet->ListCount() > 0 : pane->lbAllServices->ListCount() > 0;
        EXPECT_EQ(filled, answered);
        EXPECT_EQ(sheets.size(), answered ? 0 : 1);
        EXPECT_TRUE(questions.isEmpty());
        EXPECT_FALSE(pane->HasChanged);
        EXPECT_TRUE(pane->titleDetail().isEmpty());
    }
}

TEST_F(SettingsExchange, APartialReloadWithoutAnAnswerKeepsTheSettingsShown) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAt(box);
    openSettings("e2-4253-crlf");
    // Opening the folder may itself leave messages, so the count is remembered and the end checks
    // the increase: two failed reloads, two more.
    const qsizetype sheetsAtOpen = sheets.size();
    // The second row is selected, not the first, so that a reload which fell back to the top of
    // the list would be noticed.
    pane->lbUserBouquet->setListIndex(1);
    const QStringList bouquetRows = rows(pane->lbUserBouquet);
    const int services = pane->lbAllServices->ListCount();
    Dreambox::state().BoxServerHttpPort = "1";
    for (const char* tag : {"UserBouquets", "lamedb"}) {
        bool ended = false;
        auto c = QObject::connect(pane.get(), &wBouquets::settingsLoaded, [&](bool) { ended = true; });
        pane->partialReload(tag);
        ASSERT_TRUE(waitFor([&] { return ended; }));
        // The lambda refers to this round's ended, which goes out of scope with the round, so the
        // connection must not outlive it.
        QObject::disconnect(c);
        EXPECT_EQ(rows(pane->lbUserBouquet), bouquetRows) << tag;
        EXPECT_EQ(pane->lbAllServices->ListCount(), services) << tag;
        EXPECT_EQ(pane->lbUserBouquet->ListIndex(), 1) << tag;
    }
    EXPECT_EQ(sheets.size(), sheetsAtOpen + 2);
}

TEST_F(SettingsExchange, TheLamedbOnlyReloadRenamesTheBouquetEntriesAndKeepsTheSelection) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAt(box);
    openSettings("e2-3360");
    pane->lbUserBouquet->setListIndex(0);
    // The entry is held across the reload. Finding the new name through this same pointer shows
    // that the entry was renamed in place and not replaced by another one.
    const auto first = pane->entryAt(0);
    first->Name = "stale";
    pane->SetHasChanged(true);
    bool ended = false;
    QObject::connect(pane.get(), &wBouquets::settingsLoaded, [&](bool) { ended = true; });
    pane->partialReload("lamedb");
    ASSERT_TRUE(waitFor([&] { return ended; }));
    ASSERT_TRUE(waitForFill());
    EXPECT_EQ(first->Name, "Das Erste HD");
    EXPECT_EQ(pane->lbUserBouquet->ListIndex(), 0);
    EXPECT_TRUE(pane->HasChanged) << "a partial reload leaves the changed mark alone";
    // The single file is read through the web interface, unlike the full get of an Enigma2
    // receiver, which uses FTP.
    EXPECT_TRUE(box.httpPaths().contains("/file?file=/etc/enigma2/lamedb"));
}

TEST_F(SettingsExchange, AlternativesArriveWholeOrNotAtAll) {
    FakeBox::Options opts;
    FakeBox box(opts);
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAt(box, "");
    // An entry that the receiver does not have. If it is gone afterwards the list was replaced as
    // a whole; if it is still alone there, nothing was taken over.
    auto kept = std::make_shared<AlternativesClass>();
    kept->FileName = "alternatives.kept.tv";
    BouquetsModule::state().myAlternatives = {kept};
    bool done = false;
    // GetAlternatives is followed through the download's own finished signal, which also comes
    // when a file was refused, as the second half relies on.
    auto c = QObject::connect(pane->myFTPSocket, &ReceiverFolderDownload::finished, [&] { done = true; });
    pane->GetAlternatives();
    ASSERT_TRUE(waitFor([&] { return done; }));
    QObject::disconnect(c);
    ASSERT_EQ(BouquetsModule::state().myAlternatives.size(), 1);
    EXPECT_EQ(BouquetsModule::state().myAlternatives.first()->FileName, "alternatives.das_erste_hd.tv");

    FakeBox::Options refusing;
    refusing.extraArgs = {"--ftp-refuse", "alternatives.das_erste_hd.tv"};
    FakeBox other(refusing);
    ASSERT_TRUE(other.started()) << other.errorString().toStdString();
    aimAt(other, "");
    // The first half replaced the list, so the entry is put back to have something to lose again.
    BouquetsModule::state().myAlternatives = {kept};
    done = false;
    QObject::connect(pane->myFTPSocket, &ReceiverFolderDownload::finished, [&] { done = true; });
    pane->GetAlternatives();
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(BouquetsModule::state().myAlternatives, BouquetsModule::AlternativesList{kept});
    // The messages are not cleared between the halves, so a count of one also shows that the
    // successful download reported nothing.
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_TRUE(sheets.first().contains("alternatives.das_erste_hd.tv"));
}

} // namespace
