/*
 * Drives the streaming page inside a real PreferencesPane and checks three things together: what
 * its controls show, what it stores in QuarnPrefs, and what it hands on to Globals and Dreambox.
 * The fixture resets that shared state around each test and fills the page's hooks, so messages,
 * questions, menus and modifier keys are answered from fields of the test. A restart is played by
 * deleting the window, putting the written preferences back and opening a new pane. A local HTTP
 * server and a small script take the places of the address service and of VLC.
 */
#include "streaming/StreamingPrefsPage.h"

#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/QuarnPrefs.h"
#include "mainwindow/PreferencesPane.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/TabPanel.h"
#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "receiver/GlobalsPrograms.h"
#include "receiver/VLCShell.h"
#include "support/QtPrinting.h"
#include "support/TestHttpServer.h"
#include "support/TestScript.h"
#include "support/TestVlc.h"
#include "support/ToolTipProbe.h"
#include "ui/CheckBoxAutoPrefs.h"
#include "ui/NumbersLettersOnlyEditField.h"

#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QTabWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Upper limit in milliseconds, two minutes, for waits on the network or on another process. A wait
// ends as soon as its condition holds, so only a failing test takes this long.
constexpr int kLong = 120000;

// Owns the window and answers for everything the page asks of its surroundings. A test changes the
// fields below between clicks, and the lambdas read them anew at each call.
class StreamingPrefsPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The page takes its values from the preferences when it is opened, so everything shared
        // must be at its defaults before open() runs.
        QuarnPrefs::reset();
        Globals::reset();
        Dreambox::reset();
        BoxesTable::reset();
        Beep::resetCount();
        // The hooks are shared by all pages and outlive a fixture. They are emptied first so that
        // nothing set elsewhere remains, and the two lambdas hold this, so TearDown has to remove
        // them again.
        StreamingPrefsPage::hooks() = {};
        StreamingPrefsPage::hooks().underlineStreamButtons = [this](bool u) { underline = u; };
        StreamingPrefsPage::hooks().webInterfacePort = [this] { return webPort; };
        open();
    }
    void TearDown() override {
        // The pane is a child of the window and goes with it. This comes first, so that whatever
        // the page may still store while closing is wiped by the resets below.
        delete host;
        StreamingPrefsPage::hooks() = {};
        QuarnPrefs::reset();
        Globals::reset();
        Dreambox::reset();
        BoxesTable::reset();
    }
    // The preferences pane as the main window makes it: built first, then placed in the
    // window, shown.
    void open() {
        pane = new PreferencesPane;
        host = new QWidget;
        // From here on the window owns the pane, and nobody else may delete it.
        pane->setParent(host);
        host->resize(636, 493);
        pane->resize(636, 493);
        host->show();
        p = pane->streaming();
        // These handlers belong to the page object, so each open() has to set them again. The two
        // texts of a message are joined with " | ", which lets a test compare a single string.
        p->message = [this](const QString& m, const QString& e) {
            messages << (e.isEmpty() ? m : m + " | " + e);
        };
        p->ask = [this](const QString&) { return answerYes; };
        // Notes the rows offered and answers with the prepared choice. An empty choice stands for
        // a menu that was dismissed.
        p->chooseMenu = [this](const QStringList& items) {
            menus << items;
            return menuChoice;
        };
        p->contextualClick = [this] { return contextual; };
        p->optionKey = [this] { return option; };
    }
    // Quit and start again: a quit from the menu closes no window, so the quit itself must
    // store every value; a new start restores them.
    void restart() {
        pane->stopForQuit(false);
        // What the file gets: it is written before the window goes.
        const QByteArray written = QuarnPrefs::state().PrefData;
        restartWithoutStoring(written);
    }
    // A new start without storing anything first (the preferences as a test set them).
    void restartWithoutStoring(const QByteArray& written = QuarnPrefs::state().PrefData) {
        // The default argument refers to the live preferences, which closing the window could
        // rewrite. The copy keeps the bytes as they were before.
        const QByteArray file = written;
        delete host;
        host = nullptr;
        pane = nullptr;
        // Must stand before open(), which reads the preferences for the new page.
        QuarnPrefs::state().PrefData = file;
        open();
    }
    // Text of one stored preset. For an index outside the list value() gives an empty string, so a
    // wrong count fails the comparison and does not end the program.
    QString record(int i) const { return p->NetworkStreamPresets.value(i); }

    QWidget* host = nullptr; // the main window
    PreferencesPane* pane = nullptr;
    StreamingPrefsPage* p = nullptr;
    // Messages shown so far, in order; tests clear it before the step they look at.
    QStringList messages;
    QList<QStringList> menus;
    QString menuChoice;
    bool contextual = true;
    bool option = false;
    bool answerYes = true;
    // The last value the page gave to the underlining hook.
    bool underline = false;
    // Port the web interface reports as its own; empty means there is none to collide with.
    QString webPort;
};

TEST_F(StreamingPrefsPageTest, FirstStartShowsTheDefaults) {
    EXPECT_EQ(p->tpStreaming->Value(), 0);
    EXPECT_EQ(p->tpStreaming->Caption(0), "Stream to VLC");
    EXPECT_EQ(p->tpStreaming->Caption(1), "Stream recording to disk");
    EXPECT_EQ(p->tpStreaming->Caption(2), "Stream to Network");
    // The casts give the list one element type, as some of these controls are of classes derived
    // from CheckBox.
    for (CheckBox* off :
         {static_cast<CheckBox*>(p->cbVLCFullScreen), static_cast<CheckBox*>(p->cbVlcHalfSize),
          static_cast<CheckBox*>(p->cbCustomSize), static_cast<CheckBox*>(p->cbVLCStreamOnTop),
          static_cast<CheckBox*>(p->cbStreamDeinterlacedToVLC),
          static_cast<CheckBox*>(p->cbGrayOutNotStreamableChannels),
          static_cast<CheckBox*>(p->cbStreamToolOptimize)})
        EXPECT_FALSE(off->Value()) << off->objectName().toStdString();
    for (CheckBox* on :
         {static_cast<CheckBox*>(p->cbVlcWindowDecorations), static_cast<CheckBox*>(p->cbVlcVideoTitleShow),
          static_cast<CheckBox*>(p->cbKeepVeltranoinFocus), p->cbRevealStreamToDiskFile})
        EXPECT_TRUE(on->Value()) << on->objectName().toStdString();
    EXPECT_EQ(p->tfVlcTitleShowDuration->Text(), "5");
    EXPECT_EQ(p->tfVLCWidth->Text(), "320");
    EXPECT_EQ(p->tfVLCHeight->Text(), "180");
    EXPECT_EQ(p->pmDeinterlaceMode->Text(), "blend");
    // The mode can be chosen only while deinterlacing is on, though its text is shown all the
    // same.
    EXPECT_FALSE(p->pmDeinterlaceMode->isEnabled());
    EXPECT_TRUE(p->cVlcTitleShow->isEnabled());
    EXPECT_FALSE(p->cCustomSize->isEnabled());
    EXPECT_TRUE(p->rbStreamAudioTracks(1)->Value());
    EXPECT_EQ(p->rbStreamAudioTracks(1)->Caption(), "All Audio Tracks");
    EXPECT_TRUE(p->rbPrefStreamChannelTo(1)->Value());
    // The default has to be written to the preferences as well, not just shown by the check box.
    EXPECT_EQ(QuarnPrefs::GetPref("KeepVeltranoinFocus", QString()), "True");
    EXPECT_TRUE(Globals::state().KeepVeltranoinFocus);
    EXPECT_EQ(p->bbVLCPath->Caption(), "VLC Path");
    // Its tip, the path of VLC, stays while the pointer rests on the button.
    Globals::state().VlcPath = QStringLiteral("/usr/bin/vlc");
    p->bbVLCPath_MouseEnter();
    ToolTipProbe::restOn(p->bbVLCPath, QPoint(4, 4));
    EXPECT_EQ(ToolTipProbe::text(), "/usr/bin/vlc");
    EXPECT_EQ(ToolTipProbe::goesByItself(), QString());
    p->bbVLCPath_MouseExit();
    // The groups' captions are bold; what stands in them is plain unless its row says bold.
    for (QWidget* plain : {static_cast<QWidget*>(p->rbPrefStreamChannelTo(0)), static_cast<QWidget*>(p->bbVLCPath),
                           static_cast<QWidget*>(p->rbStreamAudioTracks(1)),
                           static_cast<QWidget*>(p->efNetWorkVideoBitRate),
                           static_cast<QWidget*>(p->cbNetworkDeinterlaced), static_cast<QWidget*>(p->rbAudioMono),
                           static_cast<QWidget*>(p->pmNetworkStreamPreset),
                           static_cast<QWidget*>(p->efNetworkStreamPort)})
        EXPECT_FALSE(plain->font().bold()) << plain->objectName().toStdString();
    EXPECT_TRUE(p->StaticText4(4)->font().bold());
    EXPECT_TRUE(p->gbStreamButtons->font().bold());
    EXPECT_EQ(p->rbPrefStreamChannelTo(0)->font().pointSizeF(), 12);

    // The Network tab: three presets, the first applied and rewritten in the written form.
    ASSERT_EQ(p->pmNetworkStreamPreset->ListCount(), 5);
    EXPECT_EQ(p->pmNetworkStreamPreset->List(0), "Niedrige Qualität");
    EXPECT_EQ(p->pmNetworkStreamPreset->List(2), "high quality");
    EXPECT_EQ(p->pmNetworkStreamPreset->List(4), "Edit...");
    EXPECT_EQ(p->pmNetworkStreamPreset->ListIndex(), 0);
    EXPECT_EQ(p->efNetWorkVideoBitRate->Text(), "192");
    EXPECT_EQ(p->efNetworkVideoWidth->Text(), "320");
    EXPECT_EQ(p->efNetworkAudioBitrate->Text(), "32");
    EXPECT_TRUE(p->rbAudioMono->Value());
    EXPECT_FALSE(p->cbNetworkAllAudioTracks->Value());
    EXPECT_FALSE(p->cbNetworkDeinterlaced->Value());
    EXPECT_TRUE(p->rbNetWorkStreamVideoCodec(1)->Value());
    // A record holds video bit rate, width, audio bit rate, all audio tracks, m or s for mono or
    // stereo, name and deinterlacing. A switch that is off is written as an empty field.
    EXPECT_EQ(record(0), "192,320,32,,m,Niedrige Qualität,");
    // This preset has not been applied yet, so it still has the stored "0" at its end, where a
    // rewrite leaves the field empty.
    EXPECT_EQ(record(1), "250,420,64,,m,mid quality,0");
    // 192 + 32 = 224 kilobits, and 224 / 8 = 28 kilobytes.
    EXPECT_EQ(p->stUpstreamInfo->Text(), "Required Upstream Rate: 224 kb/s (28 KB/s)");
    EXPECT_TRUE(p->efNetworkStreamUsername->Text().isEmpty());
    EXPECT_TRUE(p->efNetworkStreamPassword->Password());
    EXPECT_EQ(p->efNetworkStreamPort->Text(), "8181");
    EXPECT_TRUE(p->efNetworkStreamDynDNS->Text().isEmpty());
    EXPECT_FALSE(p->efNetworkStreamDynDNS->CueText().isEmpty());
}

// The path of VLC stands one button height above its button, at the button's left, and never
// over the button, so the pointer there never has it under it: a tip taller than the button's
// height ends at the button's top, and where the screen's top leaves no room above, it stands
// below the button.
TEST_F(StreamingPrefsPageTest, TheVlcPathTipNeverCoversItsButton) {
    Globals::state().VlcPath = QStringLiteral("/Applications/VLC.app/Contents/MacOS/VLC");
    // Brings the tab with the button to the front, at every level of nesting, since the button is
    // invisible on a tab that is not. The parent of a page in a QTabWidget is its inner stack and
    // only the grandparent is the tab widget, hence the two steps up.
    for (QWidget* w = p->bbVLCPath; w && w != host; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
            tabs->setCurrentWidget(w);
    ASSERT_TRUE(p->bbVLCPath->isVisible());
    const QRect screen = host->screen()->geometry();
    // One place with room above the button and one just 5 pixels below the top of the screen,
    // where a button 19 high leaves none.
    for (const int buttonTop : {300, screen.top() + 5}) {
        SCOPED_TRACE(buttonTop);
        // Shifts the window by the distance between the wanted and the present top of the button,
        // so the button itself lands at buttonTop.
        host->move(100, host->y() + buttonTop - p->bbVLCPath->mapToGlobal(QPoint()).y());
        const QRect button(p->bbVLCPath->mapToGlobal(QPoint()), p->bbVLCPath->size());
        ASSERT_EQ(button.top(), buttonTop);
        ASSERT_EQ(button.height(), 19);
        p->bbVLCPath_MouseEnter();
        QLabel* tip = ToolTipProbe::shown();
        ASSERT_TRUE(tip);
        EXPECT_EQ(tip->text(), Globals::state().VlcPath);
        const QRect r = tip->frameGeometry();
        EXPECT_EQ(r.left(), button.left());
        // The taller of button and tip decides whether there is room. With the button at 300 and
        // 19 high, a tip of 15 starts at 281 and ends short of the button; a tip of 30 starts at
        // 270, so that it ends exactly at 300.
        if (buttonTop - std::max(button.height(), r.height()) >= screen.top())
            EXPECT_EQ(r.top(), std::min(button.top() - button.height(), button.top() - r.height()));
        else // as far below it as it would have stood above
            EXPECT_EQ(r.top(), button.bottom() + 1 + std::max(0, button.height() - r.height()));
        EXPECT_FALSE(r.intersects(button));
        for (const QPoint& pointer : {button.topLeft(), button.topRight(), button.bottomLeft(), button.center()})
            EXPECT_FALSE(r.contains(pointer));
        p->bbVLCPath_MouseExit();
        EXPECT_FALSE(ToolTipProbe::shown());
    }
}

TEST_F(StreamingPrefsPageTest, EverySettingComesBackAfterARestart) {
    // Each value set here differs from its default, so one that is not stored shows up as the
    // default after the restart.
    p->tpStreaming->setValue(2);
    p->cbCustomSize->setValue(true);
    p->tfVLCWidth->setText("640");
    p->tfVLCHeight->setText("360");
    p->cbStreamDeinterlacedToVLC->setValue(true);
    p->pmDeinterlaceMode->setListIndex(6);
    p->cbVlcVideoTitleShow->setValue(false);
    p->tfVlcTitleShowDuration->setText("9");
    p->cbKeepVeltranoinFocus->setValue(false);
    p->cbStreamToolOptimize->setValue(true);
    p->rbStreamAudioTracks(0)->setValue(true);
    p->cbRevealStreamToDiskFile->setValue(false);
    p->rbPrefStreamChannelTo(0)->setValue(true);
    // The preset must be chosen before the bit rate is typed: choosing it fills the fields, and
    // the 900 then goes into its record.
    p->pmNetworkStreamPreset->setListIndex(2);
    p->efNetWorkVideoBitRate->setText("900");
    p->efNetworkStreamUsername->setText("viewer");
    p->efNetworkStreamPassword->setText("Secret.9");
    p->efNetworkStreamDynDNS->setText("  home.example.org ");
    p->efNetworkStreamPort->setText("8282");
    // Has to succeed, so that the check after the restart is about a choice that was really made
    // and then dropped.
    ASSERT_TRUE(Globals::hooks().setPrefsControl("rbNetWorkStreamVideoCodec", 0));

    restart();
    EXPECT_EQ(p->tpStreaming->Value(), 2);
    EXPECT_TRUE(p->cbCustomSize->Value());
    EXPECT_TRUE(p->cCustomSize->isEnabled());
    EXPECT_EQ(p->tfVLCWidth->Text(), "640");
    EXPECT_EQ(p->tfVLCHeight->Text(), "360");
    EXPECT_EQ(p->pmDeinterlaceMode->Text(), "yadif");
    EXPECT_TRUE(p->pmDeinterlaceMode->isEnabled());
    // Restoring must reach the shared state too, not only the check box.
    EXPECT_TRUE(Globals::state().StreamDeinterlacedToVLC);
    EXPECT_FALSE(p->cVlcTitleShow->isEnabled());
    EXPECT_EQ(p->tfVlcTitleShowDuration->Text(), "9");
    EXPECT_FALSE(Globals::state().KeepVeltranoinFocus);
    EXPECT_EQ(QuarnPrefs::GetPref("KeepVeltranoinFocus", QString()), "False");
    EXPECT_TRUE(Dreambox::state().StreamToolOptimize);
    EXPECT_TRUE(p->rbStreamAudioTracks(0)->Value());
    EXPECT_FALSE(p->cbRevealStreamToDiskFile->Value());
    EXPECT_TRUE(p->rbPrefStreamChannelTo(0)->Value());
    EXPECT_EQ(p->pmNetworkStreamPreset->ListIndex(), 2);
    EXPECT_EQ(p->efNetWorkVideoBitRate->Text(), "900");
    EXPECT_EQ(record(2), "900,640,128,,m,high quality,");
    EXPECT_EQ(p->efNetworkStreamUsername->Text(), "viewer");
    EXPECT_EQ(p->efNetworkStreamPassword->Text(), "Secret.9");
    // The field keeps what was typed; the shared host is trimmed.
    EXPECT_EQ(p->efNetworkStreamDynDNS->Text(), "  home.example.org ");
    EXPECT_EQ(Globals::state().dynDNSadress, "home.example.org");
    EXPECT_EQ(p->efNetworkStreamPort->Text(), "8282");
    // The hidden codec choice is not kept: H.264 at every start.
    EXPECT_TRUE(p->rbNetWorkStreamVideoCodec(1)->Value());
}

TEST_F(StreamingPrefsPageTest, AtMostOneWindowSizeModeIsOn) {
    p->cbCustomSize->setValue(true);
    EXPECT_TRUE(p->cCustomSize->isEnabled());
    // Turning on one mode turns off the others together with what depends on them: the size fields
    // are disabled, and the flag in Dreambox follows.
    p->cbVLCFullScreen->setValue(true);
    EXPECT_FALSE(p->cbCustomSize->Value());
    EXPECT_FALSE(p->cCustomSize->isEnabled());
    EXPECT_FALSE(p->tfVLCWidth->isEnabled());
    EXPECT_TRUE(Dreambox::state().StreamToVlcFullscreen);
    p->cbVlcHalfSize->setValue(true);
    EXPECT_FALSE(p->cbVLCFullScreen->Value());
    EXPECT_FALSE(Dreambox::state().StreamToVlcFullscreen);
    // Turning a mode off does not bring back the one that was on before it; all three may be off.
    p->cbVlcHalfSize->setValue(false);
    EXPECT_FALSE(p->cbVLCFullScreen->Value() || p->cbCustomSize->Value() || p->cbVlcHalfSize->Value());
    // What the shared helpers give VLC follows the page.
    p->cbCustomSize->setValue(true);
    // Only the first two options are compared; others may follow them.
    EXPECT_EQ(Globals::VLCOptions().mid(0, 2), (QStringList{"--width=320", "--height=180"}));
    p->cbStreamDeinterlacedToVLC->setValue(true);
    EXPECT_TRUE(p->pmDeinterlaceMode->isEnabled());
    p->cbStreamDeinterlacedToVLC->setValue(false);
    EXPECT_FALSE(p->pmDeinterlaceMode->isEnabled());
    // Disabling the menu leaves the chosen mode as it was.
    EXPECT_EQ(p->pmDeinterlaceMode->Text(), "blend");
}

TEST_F(StreamingPrefsPageTest, SizeMenusFillTheOtherField) {
    // The ratio fills the clicked field from the other one. A height of 180 at 4:3 gives the width
    // 180 * 4 / 3 = 240; a width of 360 at 16:9 gives 202.5, which becomes 202. With the other
    // field empty there is nothing to compute from, so no menu opens. A dismissed menu leaves the
    // width at 320.
    struct Case {
        const char* width;
        const char* height;
        bool inWidth;
        const char* choice;
        const char* expected; // the field that changed; nullptr: no menu
    } cases[] = {
        {"320", "180", true, "4:3", "240"},   {"640", "180", false, "16:9", "360"},
        {"360", "180", false, "16:9", "202"}, {"320", "", true, "4:3", nullptr},
        {"320", "180", true, "", "320"},
    };
    // The size fields are enabled only in this mode.
    p->cbCustomSize->setValue(true);
    for (const Case& c : cases) {
        menus.clear();
        p->tfVLCWidth->setText(c.width);
        p->tfVLCHeight->setText(c.height);
        menuChoice = c.choice;
        // The answer is false even when a menu was shown, so the click is not taken from the
        // field, unlike a click for a menu in the login fields.
        EXPECT_FALSE(c.inWidth ? p->tfVLCWidth_MouseDown(1, 1) : p->tfVLCHeight_MouseDown(1, 1));
        if (!c.expected) {
            EXPECT_TRUE(menus.isEmpty()) << c.width;
            continue;
        }
        ASSERT_EQ(menus.size(), 1);
        EXPECT_EQ(menus[0], (QStringList{"16:9", "4:3"}));
        EXPECT_EQ((c.inWidth ? p->tfVLCWidth : p->tfVLCHeight)->Text(), c.expected) << c.width << c.choice;
    }
    // A plain click is no menu.
    contextual = false;
    menus.clear();
    p->tfVLCWidth_MouseDown(1, 1);
    EXPECT_TRUE(menus.isEmpty());

    // Width and height are both read from the text of the chosen row.
    menuChoice = "720 x 405 (16:9)";
    p->bbVlcCustomSize_MouseDown(1, 1);
    EXPECT_EQ(p->tfVLCWidth->Text(), "720");
    EXPECT_EQ(p->tfVLCHeight->Text(), "405");
    EXPECT_EQ(menus.last().size(), 7);
}

TEST_F(StreamingPrefsPageTest, EditingAValueRewritesTheSelectedPreset) {
    p->pmNetworkStreamPreset->setListIndex(1);
    EXPECT_EQ(p->efNetworkVideoWidth->Text(), "420");
    // With everything selected, the first digit replaces the old 250 and is not added to it.
    p->efNetWorkVideoBitRate->selectAll();
    const QStringList expected{"5,420,64,,m,mid quality,", "50,420,64,,m,mid quality,",
                               "500,420,64,,m,mid quality,"};
    // Each key press rewrites the record at once, without leaving the field, so the intermediate
    // values 5 and 50 are stored too. The rewrite also turns the "0" at the record's end into an
    // empty field.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(p->efNetWorkVideoBitRate, QString("500").at(i).toLatin1());
        EXPECT_EQ(record(1), expected[i]);
    }
    // 500 + 64 = 564, and 564 / 8 = 70.5 is cut to 70.
    EXPECT_EQ(p->stUpstreamInfo->Text(), "Required Upstream Rate: 564 kb/s (70 KB/s)");
    EXPECT_EQ(record(0), "192,320,32,,m,Niedrige Qualität,");
    // Going to another preset and back shows that the typed value is read again from the record.
    p->pmNetworkStreamPreset->setListIndex(2);
    EXPECT_EQ(p->efNetWorkVideoBitRate->Text(), "400");
    p->pmNetworkStreamPreset->setListIndex(1);
    EXPECT_EQ(p->efNetWorkVideoBitRate->Text(), "500");
    // A letter is refused with a beep, typed or pasted.
    const int beeps = Beep::count();
    QTest::keyClick(p->efNetWorkVideoBitRate, 'x');
    // The whole insertion is refused, even its leading digit. This and the typed letter must give
    // at least one beep each.
    p->efNetWorkVideoBitRate->insert("1}:x");
    EXPECT_EQ(p->efNetWorkVideoBitRate->Text(), "500");
    EXPECT_GE(Beep::count(), beeps + 2);
}

TEST_F(StreamingPrefsPageTest, StoredRecordsAreAppliedFieldByField) {
    struct Case {
        QString record;
        QString bitRate, width, audio;
        // Mono and stereo can both be false: an "x" in the record sets neither button, and the
        // rewrite then writes "s". A capital "M" counts as mono and comes back as "m", and a "0"
        // for deinterlacing comes back empty.
        bool allAudio, mono, stereo, deinterlace;
        QString rewritten;
    } cases[] = {
        {"300,480,96,1,s,Sport,1", "300", "480", "96", true, false, true, true, "300,480,96,1,s,Sport,1"},
        {"300,480,96,,M,Sport,0", "300", "480", "96", false, true, false, false, "300,480,96,,m,Sport,"},
        {"300,480,96,,x,Sport,", "300", "480", "96", false, false, false, false, "300,480,96,,s,Sport,"},
        // A value that could never be a number leaves its field as it was.
        {"400}:duplicate{dst=x},480,96,,m,Odd,", " ", "480", "96", false, true, false, false,
         " ,480,96,,m,Odd,"},
        // Nor does a number with a line break after or inside it.
        {"300\n,480,96,,m,Odd,", " ", "480", "96", false, true, false, false, " ,480,96,,m,Odd,"},
        {"300,480\r\n,96,,m,Odd,", "300", "1024", "96", false, true, false, false, "300,1024,96,,m,Odd,"},
        {"300,480,9\n6,,m,Odd,", "300", "480", " ", false, true, false, false, "300,480, ,,m,Odd,"},
        // A short record leaves the missing fields as they are; the rewrite completes it.
        {"300,480", "300", "480", " ", false, false, false, false, "300,480, ,,s,,"},
    };
    for (const Case& c : cases) {
        QuarnPrefs::reset();
        // As the only record it is the first preset, the one applied when the page opens.
        QuarnPrefs::SetPref("NetworkStreamPresets1", QStringList{c.record});
        // restart() would not do here: its quit stores the values of the page that is still open
        // over the record just set.
        restartWithoutStoring();
        // Where a value was refused or is missing, the field's starting content shows: a blank for
        // the two bit rates, 1024 for the width.
        EXPECT_EQ(p->efNetWorkVideoBitRate->Text(), c.bitRate) << c.record.toStdString();
        EXPECT_EQ(p->efNetworkVideoWidth->Text(), c.width) << c.record.toStdString();
        EXPECT_EQ(p->efNetworkAudioBitrate->Text(), c.audio) << c.record.toStdString();
        EXPECT_EQ(p->cbNetworkAllAudioTracks->Value(), c.allAudio) << c.record.toStdString();
        EXPECT_EQ(p->rbAudioMono->Value(), c.mono) << c.record.toStdString();
        EXPECT_EQ(p->rbAudioStereo->Value(), c.stereo) << c.record.toStdString();
        EXPECT_EQ(p->cbNetworkDeinterlaced->Value(), c.deinterlace) << c.record.toStdString();
        // Builds the record of the selected preset from the controls, so the result tells what
        // they hold now and not what was read. Starting contents go in as they are, blanks
        // included.
        p->GenerateNetworkStreamPresets();
        EXPECT_EQ(record(0), c.rewritten) << c.record.toStdString();
    }
}

TEST_F(StreamingPrefsPageTest, TheEditorRowEditsThePresetsAndSelectsTheFirst) {
    // Starts away from the first row, so that the return to it can be seen.
    p->pmNetworkStreamPreset->setListIndex(2);
    // Cancelled: the list stays, the first preset is applied.
    p->editPresets = [](QStringList&) { return false; };
    // With three presets the editor's entry is row 4.
    p->pmNetworkStreamPreset->setListIndex(4);
    EXPECT_EQ(p->pmNetworkStreamPreset->ListIndex(), 0);
    EXPECT_EQ(p->efNetWorkVideoBitRate->Text(), "192");
    EXPECT_EQ(p->NetworkStreamPresets.size(), 3);
    // Confirmed with a fourth preset: six rows, and the third chosen is stored as 2.
    p->editPresets = [](QStringList& presets) {
        presets << "700,720,128,1,s,Film,1";
        return true;
    };
    // Still row 4, as the fourth preset joins only once the editor returns. After that the
    // separator is row 4 and the editor's entry row 5.
    p->pmNetworkStreamPreset->setListIndex(4);
    EXPECT_EQ(p->pmNetworkStreamPreset->ListCount(), 6);
    EXPECT_EQ(p->pmNetworkStreamPreset->List(3), "Film");
    EXPECT_EQ(p->pmNetworkStreamPreset->ListIndex(), 0);
    p->pmNetworkStreamPreset->setListIndex(2);
    restart();
    EXPECT_EQ(QuarnPrefs::GetPref("LastSelectedNetworkPreset", -1), 2);
    EXPECT_EQ(p->NetworkStreamPresets.size(), 4);
    EXPECT_EQ(p->pmNetworkStreamPreset->ListIndex(), 2);
    // The web interface picks presets by row, never the separator or the editor's row.
    EXPECT_TRUE(Globals::hooks().setPrefsControl("pmNetworkStreamPreset", 3));
    EXPECT_EQ(p->efNetWorkVideoBitRate->Text(), "700");
    EXPECT_FALSE(Globals::hooks().setPrefsControl("pmNetworkStreamPreset", 4));
    EXPECT_FALSE(Globals::hooks().setPrefsControl("pmNetworkStreamPreset", 5));
    EXPECT_EQ(Globals::hooks().prefsControl("NetworkStreamPresets").toStringList().size(), 4);
}

TEST_F(StreamingPrefsPageTest, TheWebInterfaceSetsOnlyValuesTheChainCanTake) {
    // Bit rates and port end up as plain text in VLC's stream chain, where a brace or a colon
    // would begin something new. So the whole value has to be a number: a line break at its end, a
    // sign or a zero audio bit rate is refused. The password may not hold a line break either.
    struct Case {
        const char* name;
        QVariant value;
        bool taken;
    } cases[] = {
        {"efNetWorkVideoBitRate", QString("640"), true},
        {"efNetWorkVideoBitRate", QString("400}:duplicate{dst=std{access=file,dst=/tmp/x}}"), false},
        {"efNetWorkVideoBitRate", QString("-1"), false},
        {"efNetWorkVideoBitRate", QString("640\n"), false},
        {"efNetworkStreamPort", QString("8282\r\n"), false},
        {"efNetworkStreamPort", QString("8181 --x"), false},
        {"efNetworkStreamPort", QString("8282"), true},
        {"efNetworkAudioBitrate", QString("0"), false},
        {"rbAudioStereo", true, true},
        {"cbNetworkAllAudioTracks", true, true},
        {"rbNetWorkStreamVideoCodec", 2, false},
        {"efNetworkStreamPassword", QString("pw\nsout-http-user=x"), false},
        {"noSuchControl", QString("1"), false},
    };
    for (const Case& c : cases) {
        // Read beforehand, so that a value which is refused but still changes the control is
        // noticed.
        const QVariant before = Globals::hooks().prefsControl(c.name);
        EXPECT_EQ(Globals::hooks().setPrefsControl(c.name, c.value), c.taken) << c.name;
        if (!c.taken) {
            EXPECT_EQ(Globals::hooks().prefsControl(c.name), before) << c.name;
        }
    }
    // Setting stereo must also release the mono button, or the page would show both.
    EXPECT_TRUE(p->rbAudioStereo->Value());
    EXPECT_FALSE(p->rbAudioMono->Value());
    const Globals::NetworkStreamArgs a = Globals::GetNetworkStreamArgs();
    // The arguments are looked at only if there is no error, as at(1) needs a filled list.
    ASSERT_TRUE(a.ok()) << a.error.toStdString();
    // Bit rate 640 and port 8282 come from the accepted rows and channels=2 from the stereo
    // button. The audio rate is still the first preset's 32, because "0" was refused.
    EXPECT_EQ(a.args.at(1), "#transcode{vcodec=h264,vb=640,acodec=mp4a,ab=32,channels=2}"
                            ":standard{mux=ts,dst=:8282,access=http}");
    EXPECT_TRUE(a.args.contains("--sout-all"));
}

// The sum is divided by 8 and cut: 250 + 64 = 314, and 314 / 8 = 39.25 gives 39. Empty fields
// count as 0, and the line follows each change of text without a change of focus.
TEST_F(StreamingPrefsPageTest, UpstreamLine) {
    struct Case {
        const char* video;
        const char* audio;
        const char* text;
    } cases[] = {{"448", "64", "Required Upstream Rate: 512 kb/s (64 KB/s)"},
                 {"250", "64", "Required Upstream Rate: 314 kb/s (39 KB/s)"},
                 {"", "", "Required Upstream Rate: 0 kb/s (0 KB/s)"}};
    for (const Case& c : cases) {
        p->efNetWorkVideoBitRate->setText(c.video);
        p->efNetworkAudioBitrate->setText(c.audio);
        EXPECT_EQ(p->stUpstreamInfo->Text(), c.text);
    }
}

TEST_F(StreamingPrefsPageTest, LoginFieldsGenerateAndThePasswordShowsOnOptionClick) {
    menuChoice = "Generieren...";
    QStringList generated;
    // The password field comes twice, so that two generated passwords can be compared with each
    // other.
    for (NumbersLettersOnlyEditField* f :
         {p->efNetworkStreamUsername, p->efNetworkStreamPassword, p->efNetworkStreamPassword}) {
        // True means that the click was used up by the menu.
        EXPECT_TRUE(f == p->efNetworkStreamUsername ? p->efNetworkStreamUsername_MouseDown(1, 1)
                                                    : p->efNetworkStreamPassword_MouseDown(1, 1));
        EXPECT_EQ(f->Text().size(), 17);
        // isLetterOrNumber also accepts letters outside ASCII, so the code is limited as well.
        for (const QChar c : f->Text())
            EXPECT_TRUE(c.isLetterOrNumber() && c.unicode() < 128);
        generated << f->Text();
    }
    EXPECT_NE(generated[1], generated[2]);
    EXPECT_EQ(menus.last(), QStringList{"Generieren..."});
    // Dismissed: nothing changes, the click is still taken.
    menuChoice.clear();
    EXPECT_TRUE(p->efNetworkStreamUsername_MouseDown(1, 1));
    EXPECT_EQ(p->efNetworkStreamUsername->Text(), generated[0]);

    // An Option click switches between hidden and readable password. The contextual click is
    // turned off so that no menu gets in its way. The user name field has no such switch and
    // leaves the click alone.
    option = true;
    contextual = false;
    EXPECT_TRUE(p->efNetworkStreamPassword_MouseDown(1, 1));
    EXPECT_FALSE(p->efNetworkStreamPassword->Password());
    EXPECT_TRUE(p->efNetworkStreamPassword_MouseDown(1, 1));
    EXPECT_TRUE(p->efNetworkStreamPassword->Password());
    EXPECT_FALSE(p->efNetworkStreamUsername_MouseDown(1, 1));
}

TEST_F(StreamingPrefsPageTest, StreamPortIsCheckedAsANumber) {
    // The port is compared with that of the web interface by value, so "08181" collides with
    // "8181", while the message quotes it as typed. 0 and 99999 lie outside 1 to 65535. Without a
    // web interface port 8181 is free to use.
    struct Case {
        const char* port;
        const char* web;
        bool kept;
        const char* message;
    } cases[] = {
        {"8182", "8181", true, nullptr},
        {"8181", "8181", false,
         "Port: 8181 is already in use by the webinterface! | Please choose another port number!"},
        {"08181", "8181", false,
         "Port: 08181 is already in use by the webinterface! | Please choose another port number!"},
        {"0", "8181", false, "Stream Port: \"0\" - A port must be a number from 1 to 65535."},
        {"99999", "", false, "Stream Port: \"99999\" - A port must be a number from 1 to 65535."},
        {"8181", "", true, nullptr},
    };
    for (const Case& c : cases) {
        messages.clear();
        webPort = c.web;
        p->efNetworkStreamPort->setText(c.port);
        // The check runs when the field is left, not while typing, since "8181" may be just the
        // beginning or a passing state.
        p->efNetworkStreamPort_LostFocus();
        // A refused port is cleared, not put back to the previous one.
        EXPECT_EQ(p->efNetworkStreamPort->Text(), c.kept ? QString(c.port) : QString()) << c.port;
        EXPECT_EQ(messages, c.message ? QStringList{c.message} : QStringList()) << c.port;
    }
}

TEST_F(StreamingPrefsPageTest, GetCurrentIPTakesOnlyAnAddress) {
    // The server's handler captures both by reference, so each case changes the answer of the same
    // running server.
    QByteArray body;
    int status = 200;
    TestHttpServer server([&](const TestHttpServer::Request&) {
        TestHttpServer::Reply r;
        r.status = status;
        r.body = body;
        return r;
    });
    struct Case {
        // Only the first row fills the field; the address it left must survive all the later ones.
        // With the Option key the address is only shown in a message. The last row sends a proper
        // address, but with status 500, and so counts as a failure.
        QByteArray body;
        int status;
        bool option;
        QString field;
        QString message;
    } cases[] = {
        {"203.0.113.7\n", 200, false, "203.0.113.7", ""},
        {"198.51.100.20", 200, true, "203.0.113.7", "Current IP: 198.51.100.20"},
        {"1.2.3", 200, false, "203.0.113.7", "Could not get the current internet IP..."},
        {"a.b.c.d", 200, false, "203.0.113.7", "Could not get the current internet IP..."},
        {"2001:db8::1", 200, false, "203.0.113.7", "Could not get the current internet IP..."},
        {"1.2.3.999", 200, false, "203.0.113.7", "Could not get the current internet IP..."},
        {"192.0.2.1", 500, false, "203.0.113.7", "Could not get the current internet IP..."},
    };
    QuarnPrefs::SetPref("PublicAddressServiceURL", server.url("/ip"));
    for (const Case& c : cases) {
        body = c.body;
        status = c.status;
        option = c.option;
        messages.clear();
        // The spy is connected before the action starts, so that no signal is missed. Its wait()
        // counts only signals that arrive after it begins, so the page has to report through the
        // event loop and not from within the action.
        QSignalSpy done(p, &StreamingPrefsPage::currentIPLookedUp);
        p->bbNetworkStreamGetCurrentIP_Action();
        ASSERT_TRUE(done.wait(kLong));
        EXPECT_EQ(p->efNetworkStreamDynDNS->Text(), c.field) << c.body.toStdString();
        EXPECT_EQ(messages, c.message.isEmpty() ? QStringList() : QStringList{c.message})
            << c.body.toStdString();
    }
    // Filling the field by this button updates the shared host too, just as typing does.
    EXPECT_EQ(Globals::state().dynDNSadress, "203.0.113.7");
    // No service set: the message says what to set.
    QuarnPrefs::SetPref("PublicAddressServiceURL", QString());
    messages.clear();
    QSignalSpy done(p, &StreamingPrefsPage::currentIPLookedUp);
    p->bbNetworkStreamGetCurrentIP_Action();
    // The signal has to come even if no request can be made; otherwise this would wait until the
    // time limit.
    ASSERT_TRUE(done.wait(kLong));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("PublicAddressServiceURL"));
}

TEST_F(StreamingPrefsPageTest, StreamButtonsAreUnderlinedForTheSelectedChannelOnEnigma2Only) {
    p->initForReceiver(false);
    EXPECT_FALSE(p->gbStreamButtons->isEnabled());
    EXPECT_FALSE(p->rbPrefStreamChannelTo(0)->isEnabled());
    EXPECT_FALSE(p->cbGrayOutNotStreamableChannels->isEnabled());
    // While the group is disabled the choice is taken over by the button, but nothing is
    // underlined. The next initForReceiver(true) then applies it without another click.
    p->rbPrefStreamChannelTo(0)->setValue(true);
    EXPECT_FALSE(underline);
    p->initForReceiver(true);
    EXPECT_TRUE(p->gbStreamButtons->isEnabled());
    EXPECT_TRUE(underline);
    // Button 0 streams the selected channel and button 1 the current one, so the underline and
    // this function always have opposite values here.
    EXPECT_FALSE(Globals::stream_to_current_channel());
    p->rbPrefStreamChannelTo(1)->setValue(true);
    EXPECT_FALSE(underline);
    EXPECT_TRUE(Globals::stream_to_current_channel());
}

TEST_F(StreamingPrefsPageTest, ResetRunsVlcWithItsResetOptionAndEndsItByATimer) {
    QTemporaryDir dir;
    const QString args = dir.filePath("args");
    // A script in place of VLC, which writes the arguments it gets to a file.
    Globals::state().VlcPath = TestScript::argsRecorder(dir.filePath("vlc"), args);

    // Without consent nothing may be started.
    answerYes = false;
    p->bbResetVLC_Action();
    EXPECT_EQ(p->resetRun(), nullptr);

    answerYes = true;
    p->bbResetVLC_Action();
    VLCShell* run = p->resetRun();
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(run->IsRunning());
    // Noted now, because the run object is gone by the time the process is looked for.
    const qint64 pid = run->PID();
    // The script runs on its own, so its file can appear some time after the start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(args); }, kLong));
    QFile a(args);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), "--reset-config\n");
    // The program goes on while it waits: the timer ends the run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->resetRun() == nullptr; }, kLong));
    // Forgetting the run object is not enough: the process itself must have ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return TestVlc::processGone(pid); }, kLong));
}

} // namespace
