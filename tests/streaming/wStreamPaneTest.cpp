#include "StreamPaneFixture.h"

#include "core/QuarnPrefs.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Label.h"
#include "platform/ui/Timer.h"
#include "receiver/EpgClass.h"
#include "support/FileDialogKeys.h"
#include "ui/EditFieldQNL.h"
#include "ui/ProgressbarQNL.h"
#include "ui/SlideRectControl.h"

#include <QDir>
#include <QPainter>
#include <QRegularExpression>
#include <QTimer>

namespace {

using namespace StreamPaneTest;

class wStreamPaneTest : public Fixture {};

TEST_F(wStreamPaneTest, ShowsBouquetsChannelsWithNowNextAndTheRunningChannel) {
    auto box = startBox();
    pointAt(*box, "Living room");
    openPane();

    // TV bouquets, the bouquet of the running channel chosen, its channels with their events.
    ASSERT_GT(pane->lbBouquets->ListCount(), 0);
    EXPECT_TRUE(pane->rbStreamBouquetType[0]->Value());
    EXPECT_FALSE(pane->rbStreamBouquetType[1]->Value());
    ASSERT_GE(pane->lbBouquets->ListIndex(), 0);
    ASSERT_GT(pane->lbStreamEpgDescription->ListCount(), 0);
    EXPECT_FALSE(pane->CurrentServiceRef.isEmpty());
    const int running = pane->lbStreamEpgDescription->ListIndex();
    ASSERT_GE(running, 0);
    EXPECT_EQ(pane->rowEvent(running)->Service.compare(pane->CurrentServiceRef, Qt::CaseInsensitive), 0);

    // The event area shows the receiver's now and next.
    const Dreambox::State& d = Dreambox::state();
    EXPECT_EQ(pane->stChannel->Text(), d.CurrentServiceName);
    EXPECT_FALSE(d.CurrentEventName.isEmpty());
    EXPECT_TRUE(pane->stEventName->Text().startsWith(d.CurrentEventName));
    EXPECT_EQ(pane->stNextEventName->Text(), QString(d.NextEventName).replace("&&", "&"));
    EXPECT_TRUE(pane->stEventDuration->Text().endsWith(" min"));
    EXPECT_EQ(pane->EventProgress->Maximum, d.CurrentEventDuration);

    // Column 1 is "(nn%) title" for channels with an event; markers are bold and empty.
    bool sawMarker = false, sawEvent = false;
    for (int row = 0; row < pane->lbStreamEpgDescription->ListCount(); ++row) {
        const auto e = pane->rowEvent(row);
        if (wStream::isMarker(e->Service)) {
            sawMarker = true;
            EXPECT_TRUE(pane->lbStreamEpgDescription->CellBold(row, 0));
            EXPECT_TRUE(pane->lbStreamEpgDescription->Cell(row, 1).isEmpty());
        } else if (!e->Title.isEmpty() && e->Title != "N/A") {
            sawEvent = true;
            // The running-time prefix ("(nn%) " or blanks when the event is not running now).
            const QString cell = pane->lbStreamEpgDescription->Cell(row, 1);
            EXPECT_TRUE(cell.endsWith(e->Title)) << cell.toStdString();
            EXPECT_TRUE(cell.startsWith('(') || cell.startsWith(QString(9, ' '))) << cell.toStdString();
        }
    }
    EXPECT_TRUE(sawMarker);
    EXPECT_TRUE(sawEvent);

    // Radio: the radio bouquets and the first one's channels.
    pane->rbStreamBouquetType_Action(1);
    idle();
    EXPECT_TRUE(pane->rbStreamBouquetType[1]->Value());
    EXPECT_FALSE(pane->rbStreamBouquetType[0]->Value());
    EXPECT_EQ(pane->lbBouquets->ListCount(), Dreambox::state().UserRadioBouquet.size());
    EXPECT_EQ(pane->lbBouquets->ListIndex(), 0);
}

// The bouquet list widens to show its names until the user places its divider.
// A stream asked for by the web interface tells it what cannot be done: a message box on the
// desktop blocked the menus until someone at the computer clicked it.
// The name offered for a recording keeps the title's double quotes, and the program's save
// dialog takes the offered name as it stands when the user only presses Return.
TEST_F(wStreamPaneTest, ARecordingNameKeepsTheTitlesQuotesThroughTheSaveDialog) {
    auto box = startBox();
    pointAt(*box, "Living room");
    openPane();
    QString field, chosen;
    wStream::hooks().chooseRecordingFile = [&](const QString& name, const QString&) {
        suggested = name;
        FileDialogKeys::whenUp([&](QFileDialog* dialog) {
            field = FileDialogKeys::nameField(dialog)->text();
            FileDialogKeys::pressReturn(dialog);
        });
        chosen = saved.chooseRecordingFile(name, dir.path());
        return QString(); // no recording is started
    };
    Dreambox::state().CurrentEventName = "Spielfilm: \"Der Fall\" (1/2)";
    pane->StreamToDiskWithVLC(QString());
    const QString name = "Spielfilm- \"Der Fall\" [1-2].ts";
    EXPECT_EQ(suggested, name);
    EXPECT_EQ(field, name);
    EXPECT_EQ(chosen, QDir(dir.path()).filePath(name));
    EXPECT_TRUE(VLCRuns::instance().shells().isEmpty());
}

TEST_F(wStreamPaneTest, AStreamOfTheWebInterfaceReportsToItNotToTheDesktop) {
    Dreambox::state().BoxName = "Wohnzimmer";
    Dreambox::state().BoxOS = "enigma2";
    window = std::make_unique<QWidget>();
    pane.reset(new wStream(window.get()));
    QStringList told;
    pane->StreamToNetWork(QString(), QString(), [&](const QString& problem) { told << problem; });
    EXPECT_EQ(told, QStringList{"No channel is running on: \"Wohnzimmer\""});
    EXPECT_TRUE(messages.isEmpty());
    // The pane's own button still says it on the desktop.
    pane->StreamToNetWork(QString(), QString());
    EXPECT_EQ(messages, told);
}

TEST_F(wStreamPaneTest, TheBouquetListShowsItsNamesUntilTheUserPlacesItsDivider) {
    auto box = startBox();
    pointAt(*box, "Living room");
    for (const bool placed : {true, false}) {
        SCOPED_TRACE(placed);
        QuarnPrefs::SetPref(wStream::kBouquetDividerPlaced, placed);
        openPane();
        ASSERT_GT(pane->lbBouquets->ListCount(), 0);
        int widest = 0;
        for (int row = 0; row < pane->lbBouquets->ListCount(); ++row)
            widest = qMax(widest, pane->lbBouquets->fontMetrics().horizontalAdvance(pane->lbBouquets->Cell(row, 0)));
        const int width = pane->lbBouquets->width();
        if (placed) {
            EXPECT_LT(width, widest) << "a divider the user placed stays where it is";
        } else {
            EXPECT_GE(width, qMin(widest, pane->width() / 3 - 40));
            EXPECT_LE(width, pane->width() / 3);
            EXPECT_EQ(pane->SlideRectControlStream2->x(), pane->lbBouquets->x() + width);
        }
        pane.reset();
        window.reset();
    }
}

TEST_F(wStreamPaneTest, AZapAsksTheReceiverAndTheEventAreaFollows) {
    auto box = startBox();
    pointAt(*box, "Living room");
    openPane();
    const int row = rowOf(kPaneZdf);
    ASSERT_GE(row, 0) << "the emulator's favourites hold ZDF";
    ASSERT_NE(pane->CurrentServiceRef, kPaneZdf);

    pane->lbStreamEpgDescription->setListIndex(row);
    const qsizetype before = box->httpPaths().size();
    pane->lbStreamEpgDescription_DoubleClick();
    ASSERT_TRUE(waitUntil([&] { return pane->CurrentServiceRef == kPaneZdf; }));
    const QStringList paths = box->httpPaths().mid(before);
    const qsizetype zap = paths.indexOf(QRegularExpression("^/web/zap\\?sRef=.*2B66.*"));
    ASSERT_GE(zap, 0) << paths.join(' ').toStdString();
    EXPECT_GT(paths.lastIndexOf(QRegularExpression("^/web/getcurrent.*")), zap);
    EXPECT_TRUE(pane->stChannel->Text().contains("ZDF")) << pane->stChannel->Text().toStdString();
    // The running row is the selected one, in the running channel's look.
    pane->SelectCurrentChannel();
    EXPECT_EQ(pane->lbStreamEpgDescription->ListIndex(), row);
}

TEST_F(wStreamPaneTest, AStalledReceiverLeavesThePaneResponsive) {
    FakeBox::Options o;
    auto box = startBox(o);
    pointAt(*box, "Living room");
    openPane();
    box.reset();
    FakeBox::Options stalled;
    stalled.stall = true;
    auto slow = startBox(stalled);
    pointAt(*slow, "Living room");

    ASSERT_TRUE(pane->runInitThread());
    EXPECT_TRUE(pane->initThreadRunning());
    // One pass at a time: the timer's ticks start nothing while it waits.
    EXPECT_FALSE(pane->runInitThread());
    pane->RefreshTimer_Action();
    EXPECT_TRUE(pane->initThreadRunning());
    // The GUI goes on meanwhile: events are handled, keys work, the list keeps its rows.
    bool ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    ASSERT_TRUE(waitUntil([&] { return ticked; }));
    const int rows = pane->lbStreamEpgDescription->ListCount();
    EXPECT_GT(rows, 0);
    pane->lbStreamEpgDescription_KeyDown("z");
    EXPECT_TRUE(pane->bbVlcOnZap->Value());
    // The receiver goes away: the pass ends, the area keeps what it showed.
    const QString shown = pane->stChannel->Text();
    slow.reset();
    ASSERT_TRUE(waitUntil([&] { return !pane->initThreadRunning(); }));
    EXPECT_EQ(pane->stChannel->Text(), shown);
    EXPECT_EQ(pane->lbStreamEpgDescription->ListCount(), rows);
}

TEST_F(wStreamPaneTest, SubChannelsFillTheirListAndMarkTheRunningOne) {
    FakeBox::Options o;
    o.subservices = 3;
    auto box = startBox(o);
    pointAt(*box, "Living room");
    openPane();
    // The receiver lists the running service first, then its sub-services.
    EXPECT_EQ(pane->lbSubChannels->ListCount(), o.subservices + 1);
    EXPECT_TRUE(pane->SlideRectControlStream3->isEnabled());
    ASSERT_GE(pane->lbSubChannels->ListIndex(), 0);
    EXPECT_EQ(pane->lbSubChannels->CellTag(pane->lbSubChannels->ListIndex(), 0).toString().toLower(),
              pane->CurrentServiceRef.toLower());
    EXPECT_FALSE(pane->DontZap);
}

TEST_F(wStreamPaneTest, KeysMoveBetweenBouquetsAndMarkersAndCopyTheAddressWithoutLogin) {
    auto box = startBox();
    pointAt(*box, "Living room");
    openPane();
    const int bouquets = pane->lbBouquets->ListCount();
    ASSERT_GT(bouquets, 1);
    pane->lbBouquets->setListIndex(0);
    idle();
    shift = true;
    pane->lbStreamEpgDescription_KeyDown(QString(QChar(30))); // Shift+Up from the first: the last
    idle();
    EXPECT_EQ(pane->lbBouquets->ListIndex(), bouquets - 1);
    pane->lbStreamEpgDescription_KeyDown(QString(QChar(31))); // Shift+Down from the last: the first
    idle();
    EXPECT_EQ(pane->lbBouquets->ListIndex(), 0);
    shift = false;

    // Right finds the next marker below, Left the one above; none: the key goes on.
    pane->lbStreamEpgDescription->setListIndex(0);
    const bool handled = pane->lbStreamEpgDescription_KeyDown(QString(QChar(29)));
    if (handled) {
        const auto e = pane->selectedEvent();
        ASSERT_TRUE(e);
        EXPECT_TRUE(e->isMarker());
    }
    pane->lbStreamEpgDescription->setListIndex(0);
    EXPECT_FALSE(pane->lbStreamEpgDescription_KeyDown(QString(QChar(28))));

    // Copy: the stream address of the selected channel, without the receiver's login.
    pane->lbStreamEpgDescription->setListIndex(rowOf(kPaneZdf));
    EXPECT_TRUE(pane->lbStreamEpgDescription_CopyAction());
    idle();
    EXPECT_TRUE(clipboard.startsWith("http://127.0.0.1:" + QString::number(box->streamPort()))) << clipboard.toStdString();
    EXPECT_TRUE(clipboard.contains("2B66")) << clipboard.toStdString();
    EXPECT_FALSE(clipboard.contains("dreambox"));
    EXPECT_FALSE(clipboard.contains("root"));
}

TEST_F(wStreamPaneTest, TheContextMenuFollowsReceiverAndSelection) {
    auto box = startBox();
    pointAt(*box, "Living room");
    openPane();
    const auto tags = [this] {
        QStringList out;
        for (const auto& e : pane->contextMenuEntries())
            if (!e.separator)
                out << e.tag + (e.enabled ? "" : "(off)");
        return out;
    };
    pane->lbStreamEpgDescription->setListIndex(rowOf(kPaneZdf));
    EXPECT_EQ(tags(), (QStringList{"RefreshList", "CurrentChannel", "GrayoutChannels", "Playable", "ShowEPG", "imdb",
                                   "KinoDe", "TVDB", "CurrentVLC", "CurrentDisk", "CurrentNetwor", "SelectedVLC",
                                   "SelectedDisk", "SelectedNetwork"}));
    // A marker row: the items that need a channel are off.
    for (int row = 0; row < pane->lbStreamEpgDescription->ListCount(); ++row)
        if (pane->rowEvent(row)->isMarker()) {
            pane->lbStreamEpgDescription->setListIndex(row);
            break;
        }
    ASSERT_TRUE(pane->selectedEvent()->isMarker());
    EXPECT_EQ(tags(), (QStringList{"RefreshList", "CurrentChannel", "GrayoutChannels", "Playable", "ShowEPG(off)",
                                   "imdb(off)", "KinoDe(off)", "TVDB(off)", "CurrentVLC", "CurrentDisk",
                                   "CurrentNetwor", "SelectedVLC(off)", "SelectedDisk(off)", "SelectedNetwork(off)"}));
    // Over the internet: no stream items.
    Dreambox::state().BoxIsInternet = true;
    EXPECT_EQ(tags(), (QStringList{"RefreshList", "CurrentChannel", "GrayoutChannels", "Playable", "ShowEPG(off)",
                                   "imdb(off)", "KinoDe(off)", "TVDB(off)"}));
    // Enigma1: gray-out off, no playable item, no selected-channel items.
    Dreambox::state().BoxIsInternet = false;
    Dreambox::state().BoxOS = "enigma1";
    EXPECT_EQ(tags(), (QStringList{"RefreshList", "CurrentChannel", "GrayoutChannels(off)", "ShowEPG(off)",
                                   "imdb(off)", "KinoDe(off)", "TVDB(off)", "CurrentVLC", "CurrentDisk",
                                   "CurrentNetwor"}));
    // The gray-out item flips the setting.
    Dreambox::state().BoxOS = "enigma2";
    pane->runContextMenuItem("GrayoutChannels");
    bool checked = false;
    for (const auto& e : pane->contextMenuEntries())
        if (e.tag == "GrayoutChannels")
            checked = e.checked;
    EXPECT_TRUE(checked);
}

TEST_F(wStreamPaneTest, RowsPaintInTheColoursOfTheirState) {
    auto box = startBox();
    pointAt(*box, "Living room");
    openPane();
    QuarnPrefs::SetPref("cbGrayOutNotStreamableChannels", true);
    QImage canvas(300, 20, QImage::Format_ARGB32);
    const auto paint = [&](int row, int column, bool* drawn = nullptr) {
        QPainter p(&canvas);
        Graphics g(p, 300, 20);
        const bool d = pane->lbStreamEpgDescription_CellTextPainting(g, row, column, 0, 0);
        if (drawn)
            *drawn = d;
        return std::make_pair(g.ForeColor, g.Bold);
    };
    pane->lbStreamEpgDescription->setListIndex(-1);
    const int running = rowOf(pane->CurrentServiceRef);
    ASSERT_GE(running, 0);
    EXPECT_EQ(paint(running, 1), std::make_pair(QColor(0x00, 0x88, 0x00), true));
    int marker = -1, unplayable = -1;
    for (int row = 0; row < pane->lbStreamEpgDescription->ListCount(); ++row) {
        const auto e = pane->rowEvent(row);
        if (e->isMarker() && marker < 0)
            marker = row;
        else if (!e->isMarker() && !e->isPlayble && unplayable < 0 && row != running)
            unplayable = row;
    }
    ASSERT_GE(marker, 0);
    bool drawn = false;
    EXPECT_EQ(paint(marker, 0, &drawn).first, QColor(0x00, 0x00, 0x88));
    EXPECT_TRUE(drawn); // the paper clip and the text
    if (unplayable >= 0) {
        EXPECT_EQ(paint(unplayable, 1).first, QColor(0x60, 0x60, 0x60));
    }
    // A channel that plays gets its picture; the text is drawn beside it.
    auto play = VLCShell::create();
    play->StreamToVLC = true;
    play->sRef = pane->rowEvent(running)->Service;
    ASSERT_TRUE(play->Execute("/bin/sleep", {"600"}));
    VLCRuns::instance().append(play);
    paint(running, 0, &drawn);
    EXPECT_TRUE(drawn);
    paint(running, 1, &drawn);
    EXPECT_FALSE(drawn);
}

TEST_F(wStreamPaneTest, TheTrayMenuSeesBouquetsAndChannelsAndSwitchesBouquets) {
    auto box = startBox();
    pointAt(*box, "Living room");
    openPane();
    TrayStreamSource* tray = pane.get();
    const QStringList names = tray->bouquets();
    ASSERT_EQ(names.size(), pane->lbBouquets->ListCount());
    EXPECT_EQ(tray->selectedBouquet(), pane->lbBouquets->ListIndex());
    const auto rows = tray->channels();
    ASSERT_EQ(rows.size(), pane->lbStreamEpgDescription->ListCount());
    int marker = -1;
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].marker) {
            marker = i;
            break;
        }
    ASSERT_GE(marker, 0);
    EXPECT_FALSE(tray->playChannel(marker)); // a marker plays nothing
    tray->selectBouquet(1);
    idle();
    EXPECT_EQ(tray->selectedBouquet(), 1);
    EXPECT_NE(tray->channels().size(), 0);
    EXPECT_FALSE(tray->streamToVlcInProgress());
    EXPECT_FALSE(tray->streamToNetworkInProgress());
}

TEST_F(wStreamPaneTest, NothingRunningShowsIdleButtonsAndTheTrayStrip) {
    auto box = startBox();
    pointAt(*box, "Living room");
    openPane();
    EXPECT_FALSE(pane->bbPlayNetworkStream->isEnabled());
    EXPECT_FALSE(pane->bbEditStreamsToDisk->isEnabled());
    EXPECT_FALSE(pane->bbPlayDiskStream->isEnabled());
    EXPECT_TRUE(pane->getDockItemStatusPic().isNull());
    EXPECT_TRUE(pane->getListBoxRowPicture(kPaneArd).isNull());
    // A marker's row picture is the paper clip.
    EXPECT_FALSE(pane->getListBoxRowPicture("1:64:1:0:0:0:0:0:0:0::x").isNull());

    // A stand-in recording and a network stream of the current receiver.
    auto rec = VLCShell::create();
    rec->StreamToDisk = true;
    rec->sRef = kPaneArd;
    ASSERT_TRUE(rec->Execute("/bin/sleep", {"600"}));
    VLCRuns::instance().append(rec);
    auto net = VLCShell::create();
    net->StreamToNetwork = true;
    net->sRef = kPaneArd;
    ASSERT_TRUE(net->Execute("/bin/sleep", {"600"}));
    VLCRuns::instance().append(net);
    EXPECT_TRUE(pane->bbPlayNetworkStream->isEnabled());
    EXPECT_TRUE(pane->bbEditStreamsToDisk->isEnabled());
    EXPECT_EQ(pane->getDockItemStatusPic().size(), QSize(36, 18));
    EXPECT_EQ(pane->getListBoxRowPicture(kPaneArd).size(), QSize(36, 18));

    // File > Export opens the address window only while a network stream runs.
    int shownAddress = 0;
    wStream::hooks().showStreamURL = [&] { ++shownAddress; };
    pane->command("FileExport");
    EXPECT_EQ(shownAddress, 1);
    pane->KillStreamToNetwork();
    EXPECT_FALSE(pane->bbPlayNetworkStream->isEnabled());
    pane->command("FileExport");
    EXPECT_EQ(shownAddress, 1);
    EXPECT_EQ(messages.last(), "No stream to network in progress!");

    // The export timer is made switched off; when it fires, it runs the same export.
    EXPECT_EQ(pane->TimerExportPlaylist->Mode(), Timer::ModeOff);
    EXPECT_EQ(pane->TimerExportPlaylist->interval(), 10);
    messages.clear();
    emit pane->TimerExportPlaylist->Action();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last(), "No stream to network in progress!");
}

} // namespace

namespace {

// Option and Command held on "Net": the computer's camera goes to the network; a running
// network stream, which holds the port, is stopped first after the usual question.
TEST_F(wStreamPaneTest, OptionCommandOnNetStreamsTheCameraAfterTheQuestion) {
    auto box = startBox();
    pointAt(*box, "Living room");
    openPane();
    QStringList cameraRuns;
    wStream::hooks().streamCameraToNetwork = [&] {
        cameraRuns << "camera";
        return QString("No camera was found.");
    };
    wStream::hooks().optionKey = [] { return true; };
    wStream::hooks().commandKey = [] { return true; };

    EXPECT_TRUE(pane->bbStreamToNetwork_MouseDown(5, 5));
    EXPECT_EQ(cameraRuns, QStringList{"camera"});
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(messages.last(), "No camera was found.");

    auto net = VLCShell::create();
    net->StreamToNetwork = true;
    net->sRef = kPaneArd;
    ASSERT_TRUE(net->Execute("/bin/sleep", {"600"}));
    VLCRuns::instance().append(net);
    answer = false;
    EXPECT_TRUE(pane->bbStreamToNetwork_MouseDown(5, 5));
    EXPECT_EQ(questions.size(), 1);
    EXPECT_TRUE(net->IsRunning());
    EXPECT_EQ(cameraRuns, QStringList{"camera"});
    answer = true;
    EXPECT_TRUE(pane->bbStreamToNetwork_MouseDown(5, 5));
    EXPECT_FALSE(net->IsRunning());
    EXPECT_EQ(cameraRuns, (QStringList{"camera", "camera"}));
}

TEST_F(wStreamPaneTest, ThePiconChoiceShowsOrHidesThePiconArea) {
    auto box = startBox();
    pointAt(*box, "Living room");
    openPane();
    EXPECT_TRUE(pane->command("setPicon=False"));
    EXPECT_TRUE(pane->cPicon->isHidden());
    const int wide = pane->cCurrentShow->width();
    EXPECT_TRUE(pane->command("setPicon=True"));
    EXPECT_FALSE(pane->cPicon->isHidden());
    EXPECT_LT(pane->cCurrentShow->width(), wide); // the event boxes make room
}

} // namespace
