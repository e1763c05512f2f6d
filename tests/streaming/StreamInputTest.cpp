// The streaming pane and the streaming preferences driven as a user drives them: keys in the
// focused list, clicks and right clicks through the window, real menus.
#include "StreamPaneFixture.h"

#include "mainwindow/PreferencesPane.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FreeToolTip.h"
#include "streaming/StreamingPrefsPage.h"
#include "streaming/wEnterStreamRecordingTime.h"
#include "support/TestScript.h"
#include "support/TestVlc.h"
#include "support/ToolTipProbe.h"
#include "support/WindowMouse.h"
#include "ui/CheckBoxAutoPrefs.h"
#include "ui/NumbersLettersOnlyEditField.h"
#include "ui/SlideRectControl.h"

#include <QFile>
#include <QHeaderView>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>

namespace {

using namespace StreamPaneTest;
using namespace WindowMouse;

class StreamInputTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        wStream::hooks().showToolTip = [this](const QString& text, const QPoint&, QWidget*) { tips << text; };
        wStream::hooks().shiftOrCapsLock = [] { return true; };
    }
    void openOnBox() {
        box = startBox();
        pointAt(*box, "Living room");
        openPane();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    static void focusIn(QWidget* control) {
        control->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(waitUntil([control] { return control->hasFocus(); }))
            << control->objectName().toStdString() << " visible " << control->isVisible() << " enabled "
            << control->isEnabled() << " focus now "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                            : "none");
    }
    QRect rowRect(int row) const {
        DropOnRowListbox* lb = pane->lbStreamEpgDescription;
        return lb->visualRect(lb->model()->index(row, 1));
    }
    std::unique_ptr<FakeBox> box;
    QStringList tips;
};

// A recording that runs as far as the pane can tell (a process that waits).
std::shared_ptr<VLCShell> runningRecording(const QString& file) {
    auto shell = VLCShell::create();
    shell->StreamToDisk = true;
    shell->StreamFolderItem = file;
    EXPECT_TRUE(shell->Execute(QStringLiteral("sleep"), {QStringLiteral("600")}));
    VLCRuns::instance().append(shell);
    return shell;
}

} // namespace

// Tab in the channel list and in the bouquet list folds the bouquet list away and back;
// other keys in the bouquet list move the focus to the channels and keep its selection.
TEST_F(StreamInputTest, TabInTheStreamingListsFoldsTheBouquetList) {
    openOnBox();
    DropOnRowListbox* channels = pane->lbStreamEpgDescription;
    SlideRectControl* fold = pane->SlideRectControlStream2;
    focusIn(channels);
    const bool collapsed = fold->Collapsed();
    QTest::keyClick(channels, Qt::Key_Tab);
    EXPECT_NE(fold->Collapsed(), collapsed);
    EXPECT_TRUE(channels->hasFocus()) << "Tab does not move the focus";
    QTest::keyClick(channels, Qt::Key_Tab);
    EXPECT_EQ(fold->Collapsed(), collapsed);
    if (fold->Collapsed())
        QTest::keyClick(channels, Qt::Key_Tab);
    ASSERT_FALSE(fold->Collapsed());

    focusIn(pane->lbBouquets);
    const int bouquet = pane->lbBouquets->ListIndex();
    QTest::keyClick(pane->lbBouquets, Qt::Key_Tab);
    EXPECT_TRUE(fold->Collapsed());
    EXPECT_TRUE(channels->hasFocus());
    QTest::keyClick(channels, Qt::Key_Tab);
    ASSERT_FALSE(fold->Collapsed());
    focusIn(pane->lbBouquets);
    QTest::keyClick(pane->lbBouquets, Qt::Key_Down);
    EXPECT_EQ(pane->lbBouquets->ListIndex(), bouquet);
    EXPECT_TRUE(channels->hasFocus());
}

// A click on the bouquet list's heading gives the list the focus and nothing else: no sort, the
// same bouquet chosen.
TEST_F(StreamInputTest, AClickOnTheBouquetHeadingOnlyFocusesTheList) {
    openOnBox();
    DropOnRowListbox* list = pane->lbBouquets;
    ASSERT_GT(list->ListCount(), 1);
    const auto rows = [list] {
        QStringList names;
        for (int row = 0; row < list->ListCount(); ++row)
            names << list->Cell(row, 0);
        return names;
    };
    const QStringList before = rows();
    const int chosen = list->ListIndex();
    focusIn(pane->lbStreamEpgDescription);
    QHeaderView* heading = list->header();
    ASSERT_TRUE(heading->isVisible());
    // Twice: a sort would give one order or the other.
    for (int i = 0; i < 2; ++i) {
        click(heading->viewport(), QPoint(heading->width() / 2, heading->height() / 2));
        EXPECT_TRUE(list->hasFocus()) << i;
        EXPECT_EQ(rows(), before) << i;
        EXPECT_EQ(list->ListIndex(), chosen) << i;
        focusIn(pane->lbStreamEpgDescription);
    }
}

// A right click on Disk or Net with no channel selected is a plain click; with one selected
// it acts on that channel and is no click.
TEST_F(StreamInputTest, RightClickOnDiskAndNetWithoutAChannelIsAPlainClick) {
    openOnBox();
    // Over the internet the pane starts nothing itself: only the routes are seen here.
    Dreambox::state().BoxIsInternet = true;
    for (BevelButton* button : {pane->bbStreamToDisk, pane->bbStreamToNetwork}) {
        QSignalSpy clicks(button, &BevelButton::Action);
        pane->lbStreamEpgDescription->setListIndex(-1);
        click(button, Qt::RightButton);
        EXPECT_EQ(clicks.count(), 1) << button->objectName().toStdString();
        EXPECT_FALSE(button->isDown());
        pane->lbStreamEpgDescription->setListIndex(rowOf(kPaneZdf));
        click(button, Qt::RightButton);
        EXPECT_EQ(clicks.count(), 1) << "a channel's right click is the channel's";
        EXPECT_FALSE(button->isDown());
        click(button);
        EXPECT_EQ(clicks.count(), 2);
    }
}

// The play button under Disk shows pressed while its menu of recordings is open and comes up
// after it.
TEST_F(StreamInputTest, RecordingsMenuButtonComesUpAfterItsMenu) {
    openOnBox();
    const auto recording = runningRecording(dir.filePath("Das Erste.ts"));
    ASSERT_TRUE(waitUntil([&] { return pane->bbPlayDiskStream->isEnabled(); }));
    bool downWhileOpen = false;
    QStringList items;
    onNextMenu([&](QMenu* menu) {
        downWhileOpen = pane->bbPlayDiskStream->isDown();
        for (QAction* a : menu->actions())
            items << a->text();
    });
    click(pane->bbPlayDiskStream);
    EXPECT_EQ(items, QStringList{"Das Erste.ts"});
    EXPECT_TRUE(downWhileOpen);
    EXPECT_FALSE(pane->bbPlayDiskStream->isDown());
    recording->KillStream();
}

// After the channel context menu the hover tip of the row under the pointer works again.
TEST_F(StreamInputTest, HoverTipWorksAgainAfterTheContextMenu) {
    openOnBox();
    DropOnRowListbox* lb = pane->lbStreamEpgDescription;
    const int row = rowOf(kPaneZdf);
    ASSERT_GE(row, 0);
    QStringList items;
    onNextMenu([&](QMenu* menu) {
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                items << a->text();
    });
    press(lb->viewport(), rowRect(row).center(), Qt::RightButton);
    ASSERT_FALSE(items.isEmpty()) << "the context menu showed";
    EXPECT_EQ(lb->ListIndex(), row);
    tips.clear();
    hover(lb->viewport(), rowRect(row).center() + QPoint(3, 0));
    ASSERT_FALSE(tips.isEmpty()) << "the list took the pointer's move";
    EXPECT_FALSE(tips.last().isEmpty()) << "the event tip shows";
    release(lb->viewport(), rowRect(row).center(), Qt::RightButton);
}

// With the program's own tip, the event tip of the channel under the pointer stays while the
// pointer rests on the row, and follows the pointer along it.
TEST_F(StreamInputTest, TheEventTipStaysWhileThePointerRests) {
    openOnBox();
    wStream::hooks().showToolTip = saved.showToolTip;
    const auto hideTip = qScopeGuard([] { FreeToolTip::hide(); });
    DropOnRowListbox* lb = pane->lbStreamEpgDescription;
    const int row = rowOf(kPaneZdf);
    ASSERT_GE(row, 0);
    const auto hover = [lb](QPoint p) { WindowMouse::hover(lb->viewport(), p); };
    hover(rowRect(row).center());
    const QString text = ToolTipProbe::text();
    ASSERT_FALSE(text.isEmpty());
    ToolTipProbe::expectTipStays(lb->viewport(), rowRect(row).center(), text, hover, true);
}

// The picon's background colour chosen with a click is kept for the next start.
TEST_F(StreamInputTest, PiconColourIsKeptAsSoonAsItIsChosen) {
    openOnBox();
    wStream::hooks().chooseColor = [](const QColor&) { return QColor(10, 120, 200); };
    ASSERT_TRUE(pane->cPicon->isVisible());
    click(pane->cPicon);
    EXPECT_EQ(pane->StreamPiconBackgroundColor, QColor(10, 120, 200));
    EXPECT_EQ(QuarnPrefs::GetPref(QStringLiteral("PiconBackgroundColorStream"), QColor()),
              QColor(10, 120, 200));
    pane.reset();
    openPane();
    EXPECT_EQ(pane->StreamPiconBackgroundColor, QColor(10, 120, 200));
}

// The VLC size button of the streaming preferences shows pressed while its menu is open,
// comes up after it, and its choice fills the two fields.
TEST(StreamingPrefsInput, SizeButtonComesUpAfterItsMenu) {
    QuarnPrefs::reset();
    QWidget host;
    auto* prefs = new PreferencesPane;
    prefs->setParent(&host);
    host.resize(636, 493);
    prefs->resize(636, 493);
    host.show();
    prefs->setSubTab(3); // the Streaming page
    StreamingPrefsPage* page = prefs->streaming();
    bool downWhileOpen = false;
    onNextMenu([&](QMenu* menu) {
        downWhileOpen = page->bbVlcCustomSize->isDown();
        // The second size.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // On its box: the size fields and their button follow it.
    click(page->cbCustomSize, QPoint(7, page->cbCustomSize->height() / 2));
    ASSERT_TRUE(page->bbVlcCustomSize->isEnabled());
    click(page->bbVlcCustomSize);
    EXPECT_TRUE(downWhileOpen);
    EXPECT_FALSE(page->bbVlcCustomSize->isDown());
    EXPECT_EQ(page->tfVLCWidth->Text(), "640");
    EXPECT_EQ(page->tfVLCHeight->Text(), "360");
    QuarnPrefs::reset();
}

// V in the channel list plays the channel through a playlist of one entry named after the
// programme; on Enigma1 V plays the running channel, named after it. The address stands only
// in the playlist, which only its owner may read.
TEST_F(StreamInputTest, VPlaysThroughAPlaylistNamedAfterTheProgramme) {
    const QString copy = dir.filePath("playlist-copy");
    const QString args = dir.filePath("player-args");
    // A stand-in player: it keeps what it was given, then plays on until it is stopped.
    Globals::state().VlcPath = TestScript::write(
        dir.filePath("player"), "printf '%s\\n' \"$@\" > '" + args.toUtf8() + "'\ncp \"$1\" '" +
                                    copy.toUtf8() + ".part' && mv '" + copy.toUtf8() + ".part' '" +
                                    copy.toUtf8() + "'\nexec sleep 600\n");
    const auto played = [&] {
        QFile f(copy);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    for (const bool enigma1 : {false, true}) {
        QFile::remove(copy);
        FakeBox::Options o;
        if (enigma1)
            o.generation = FakeBox::Generation::Enigma1;
        box = startBox(o);
        pointAt(*box, "Living room", enigma1);
        openPane(!enigma1);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        DropOnRowListbox* lb = pane->lbStreamEpgDescription;
        ASSERT_GT(lb->ListCount(), 0);
        int row = enigma1 ? 0 : rowOf(kPaneZdf);
        while (row < lb->ListCount() && wStream::isMarker(pane->rowEvent(row)->Service))
            ++row;
        ASSERT_LT(row, lb->ListCount());
        lb->setListIndex(row);
        focusIn(lb);
        QTest::keyClick(lb, Qt::Key_V);
        ASSERT_TRUE(waitUntil([&] { return !played().isEmpty(); })) << enigma1;
        const QString playlist = QString::fromUtf8(played());
        const QStringList lines = playlist.split('\r');
        ASSERT_EQ(lines.size(), 3) << playlist.toStdString();
        EXPECT_EQ(lines[0], "#EXTM3U");
        const Dreambox::State& d = Dreambox::state();
        const QString title = enigma1 ? d.CurrentServiceName + ": " + d.CurrentEventName
                                      : pane->rowEvent(row)->ServiceName + ": " + pane->rowEvent(row)->Title;
        EXPECT_EQ(lines[1], "#EXTINF:0,Veltrano - " + title);
        EXPECT_TRUE(lines[2].startsWith("http://")) << lines[2].toStdString();
        if (!enigma1) {
            EXPECT_TRUE(lines[2].endsWith(kPaneZdf)) << lines[2].toStdString();
        }
        QFile a(args);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly));
        const QString given = QString::fromUtf8(a.readAll());
        EXPECT_FALSE(given.contains("http")) << given.toStdString();
        EXPECT_TRUE(given.section('\n', 0, 0).endsWith(".m3u")) << given.toStdString();
        EXPECT_TRUE(TestVlc::ownerOnly(given.section('\n', 0, 0)));
        VLCRuns::reset();
        pane.reset();
    }
}

// The playlist's title and address come with the receiver's entities decoded, on one line
// each, and a login in the address is kept out of what the run shows.
TEST(PlayerPlaylist, EntriesAreDecodedAndTheLoginStaysInside) {
    QTemporaryDir dir;
    auto shell = VLCShell::create();
    const QString path = shell->playlist(QStringLiteral("http://root:s3cret@127.0.0.1:8001/1:0:1&amp;x"),
                                         QStringLiteral("ARD: Tom &amp; Jerry\nPart 2"));
    ASSERT_FALSE(path.isEmpty());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("#EXTM3U\r#EXTINF:0,Veltrano - ARD: Tom & Jerry Part 2\r"
                                      "http://root:s3cret@127.0.0.1:8001/1:0:1&x"));
    EXPECT_TRUE(TestVlc::ownerOnly(path));
    EXPECT_FALSE(
        shell->masked(QStringLiteral("opening http://root:s3cret@127.0.0.1:8001/")).contains("s3cret"));
}

// Escape in a field of the recording-time sheet presses Endless.
TEST(StreamRecordingTimeInput, EscapeInAFieldPressesEndless) {
    auto recording = VLCShell::create();
    recording->sRef = kPaneArd;
    recording->CreationDate = QDateTime(QDate(2024, 12, 17), QTime(20, 14));
    QTimer::singleShot(0, [] {
        auto* s = wEnterStreamRecordingTime::openInstance();
        ASSERT_NE(s, nullptr);
        s->efLength->setText(QStringLiteral("25"));
        QTest::keyClick(s->efLength, Qt::Key_Escape);
    });
    EXPECT_EQ(
        wEnterStreamRecordingTime::ask(*recording, QDateTime(QDate(2024, 12, 17), QTime(21, 0)), nullptr),
        std::nullopt);
    EXPECT_EQ(wEnterStreamRecordingTime::openInstance(), nullptr);
}
