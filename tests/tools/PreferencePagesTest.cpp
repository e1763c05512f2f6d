/*
 * Drives the preferences pane through its controls and checks what a choice does to the control
 * itself, to the live Globals state and to the stored QuarnPrefs values. The tests build the pane
 * with open(), which replaces its dialogs and modifier key with answers from fixture fields;
 * restart() stores the pages and builds a new pane that must read them back. Values under test
 * have to be stored before open(), because the pane restores while it is being built. A pane
 * pointer taken before a restart dangles afterwards and must be read again from pane. The editor
 * chooser runs from the event loop, so events are processed after its row is picked.
 */
#include "tools/wPreferences.h"

#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/GlobalsTime.h"
#include "core/QuarnPrefs.h"
#include "ftp/FtpEditors.h"
#include "platform/sys/DesktopEditors.h"
#include "platform/sys/Scripts.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/TextField.h"
#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "ui/CheckBoxAutoPrefs.h"
#include "ui/NumbersLettersOnlyEditField.h"
#include "ui/WebServerSocket.h"

#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "support/QtPrinting.h"
#include "support/Wait.h"
#include "tools/PreferencesStateReset.h"

namespace {

// The settings pages as the program has them: restored when the pane is built, stored when
// it closes.
class PreferencePagesTest : public PreferencesPaneTest {
protected:
    // Replaces the current pane with one restored from the stored preferences. The hooks capture
    // the fixture and read its fields when they are called, so a test can change an answer after
    // open() without installing anything again. They go on each new pane after its constructor has
    // run, so they play no part in restoring.
    wPreferences* open() {
        delete pane;
        pane = new wPreferences;
        pane->hooks.chooseEditorApplication = [this] { return chosenEditor; };
        pane->hooks.askYesNo = [this](const QString& q) {
            questions << q;
            return answerYes;
        };
        // Stands in for the keyboard, so a test can hold the modifier down without sending a real
        // key state.
        pane->hooks.optionKey = [this] { return optionHeld; };
        return pane;
    }
    // Quit and start again: every control stores, a new pane restores.
    void restart() {
        // Storing has to come first: open() deletes the pane whose controls still hold the values.
        pane->storePages();
        open();
    }

    // Keeps each question's text in order, so a test can check the wording and also that nothing
    // was asked.
    QStringList questions;
    // Path the chooser returns; left empty it plays a cancelled dialog.
    QString chosenEditor;
    bool answerYes = false;
    bool optionHeld = false;
};

// No preference is set before open(), so the controls show what they fall back to when a key is
// missing.
TEST_F(PreferencePagesTest, AFirstStartShowsEveryPagesDefaults) {
    wPreferences* p = open();
    // General
    for (CheckBox* on : {static_cast<CheckBox*>(p->cbCheckVersion), static_cast<CheckBox*>(p->cbCheckBoxIsAvailable),
                         p->cbShowTooltips, static_cast<CheckBox*>(p->cbWarnBeforeQuit),
                         static_cast<CheckBox*>(p->cbAutoTelnet), p->cbTelnetColored,
                         static_cast<CheckBox*>(p->cbMarkInstalledFeedPlugins)})
        EXPECT_TRUE(on->Value()) << on->objectName().toStdString();
    EXPECT_FALSE(p->cbShowBoxSelection->Value());
    // Disabled although its value is on: it depends on cbShowBoxSelection, which starts off, but
    // it keeps its own default for when that is switched on.
    EXPECT_FALSE(p->cbCheckBoxIsAvailable->isEnabled());
    EXPECT_FALSE(p->cbOrganizePluginTypes->Value());
    EXPECT_EQ(p->EditField1->Text(), "/media/hdd/");
    // The default has to reach the live state as well as the field, since the state can be read
    // without asking the pane.
    EXPECT_EQ(Globals::state().TimeshiftPath, "/media/hdd/");
    EXPECT_TRUE(p->rbPicons(1)->Value());
    EXPECT_FALSE(p->bbChoosePiconFolder->isEnabled());
    EXPECT_EQ(p->stExternalPiconPath->Text(), "? ? ?");
    // Bouquets
    EXPECT_TRUE(p->rbAutoGetFromBox->Value());
    EXPECT_FALSE(p->rbAutoLoadLastSettings->Value());
    EXPECT_TRUE(p->cbSatellitesXML->Value());
    EXPECT_FALSE(p->cbDeleteBouquetsBeforeUpload->Value());
    // EPG/Timer
    for (TextField* f : {p->efBoxTimerStartOffset, p->efBoxTimerEndOffset, p->efMacTimerStartOffset,
                         p->efMacTimerEndOffset})
        EXPECT_EQ(f->Text(), "0");
    EXPECT_TRUE(p->cbAutoGMTOffset->Value());
    // In automatic mode the field is locked and displays the computer's offset. The expected
    // values are computed rather than written out, so the test does not depend on the time zone it
    // runs in.
    EXPECT_FALSE(p->efTimeOffset->isEnabled());
    EXPECT_EQ(p->efTimeOffset->Text(), Globals::UTCOffsetText(Globals::getUTCOffset()));
    EXPECT_EQ(Globals::state().BoxTimeOffset, Globals::getUTCOffset());
    EXPECT_TRUE(p->cbShowshortdescriptioninEPGlist->Value());
    EXPECT_TRUE(p->rbEpgDoubleClick(0)->Value());
    // Movies
    EXPECT_TRUE(p->cbGetMovieListAuto->Value());
    EXPECT_TRUE(p->rbMovieDownloadFinishedAction(1)->Value());
    EXPECT_EQ(Globals::state().MovieDownloadFinishedAction, 1);
    // The text belongs to action 2; action 1 is the default, so the field is filled but locked.
    EXPECT_FALSE(p->efMovieDownloadFinishedAction->isEnabled());
    EXPECT_EQ(p->efMovieDownloadFinishedAction->Text(), "Download complete");
    EXPECT_TRUE(p->rbAllowVlcScrubNo->Value());
    EXPECT_FALSE(p->rbAllowVlcScrubYes->Value());
    // FTP
    ASSERT_EQ(p->pmFtpTextEditor->ListCount(), 4);
    EXPECT_EQ(p->pmFtpTextEditor->List(0), "Veltrano");
    EXPECT_EQ(p->pmFtpTextEditor->List(1), "Default application");
    // The chooser is the last of the rows. Tests reach it as ListCount() - 1, which holds however
    // many editors are listed before it.
    EXPECT_EQ(p->pmFtpTextEditor->List(3), "Add...");
    EXPECT_EQ(p->pmFtpTextEditor->ListIndex(), 0);
    EXPECT_TRUE(p->stFtpEditInfo->isHidden());
    EXPECT_TRUE(p->cbAskBeforeMovingFiles->Value());
    EXPECT_TRUE(messages.isEmpty());
}

// The new values differ from the defaults checked in the test above, so a control that fails to
// store or restore falls back to its default and is noticed.
TEST_F(PreferencePagesTest, EveryChangeIsFoundAfterARestart) {
    // Lives until the end of the test, so the folder named in the preferences still exists when
    // the second pane restores it.
    QTemporaryDir picons;
    wPreferences* p = open();
    p->cbCheckVersion->setValue(false);
    p->cbShowBoxSelection->setValue(true);
    p->cbCheckBoxIsAvailable->setValue(false);
    p->cbShowTooltips->setValue(false);
    p->cbWarnBeforeQuit->setValue(false);
    p->EditField1->setText("/media/usb/timeshift");
    p->cbAutoTelnet->setValue(false);
    p->cbTelnetColored->setValue(false);
    p->rbPicons(3)->setValue(true);
    // The button's action is called directly and takes its folder from this hook, so no dialog
    // opens.
    p->hooks.choosePiconFolder = [&] { return picons.path(); };
    p->bbChoosePiconFolder_Action();
    p->cbMarkInstalledFeedPlugins->setValue(false);
    p->rbAutoLoadLastSettings->setValue(true);
    p->cbSatellitesXML->setValue(false);
    p->cbDeleteBouquetsBeforeUpload->setValue(true);
    p->efBoxTimerStartOffset->setText("-5");
    p->efBoxTimerEndOffset->setText("10");
    p->efMacTimerStartOffset->setText("-2");
    p->efMacTimerEndOffset->setText("3");
    // Switched off before the offset is typed: in automatic mode the state follows the computer
    // and the field is disabled.
    p->cbAutoGMTOffset->setValue(false);
    p->efTimeOffset->setText("5:30");
    p->cbShowshortdescriptioninEPGlist->setValue(false);
    p->rbEpgDoubleClick(2)->setValue(true);
    p->cbGetMovieListAuto->setValue(false);
    p->rbMovieDownloadFinishedAction(2)->setValue(true);
    p->efMovieDownloadFinishedAction->setText("Fertig");
    p->rbAllowVlcScrubYes->setValue(true);
    p->cbAskBeforeMovingFiles->setValue(false);
    // Set before the chooser's row is picked, because the hook reads it when the chooser runs.
    chosenEditor = "/usr/share/applications/org.example.Writer.desktop";
    p->pmFtpTextEditor->setListIndex(p->pmFtpTextEditor->ListCount() - 1);
    QCoreApplication::processEvents(); // the chooser comes after the popup's change
    p->efWebIfUserName->setText("kitchen tablet");
    p->efWebIfPassword->setText("s3cret & more");
    p->efWebIfPort->setText("8443");
    p->efWebInterfaceTimeOut->setText("30");
    p->cbWebIfIsSecure->setValue(true);
    p->cbWebInterfaceDoLogging->setValue(true);
    p->cbPreventStandby->setValue(true);

    restart();
    // The old pointer refers to the pane that restart() deleted.
    p = pane;
    EXPECT_FALSE(p->cbCheckVersion->Value());
    EXPECT_TRUE(p->cbShowBoxSelection->Value());
    EXPECT_TRUE(p->cbCheckBoxIsAvailable->isEnabled());
    EXPECT_FALSE(p->cbCheckBoxIsAvailable->Value());
    // The application writes "ShowToolTips" at quit, not the page.
    EXPECT_TRUE(p->cbShowTooltips->Value());
    EXPECT_FALSE(p->cbWarnBeforeQuit->Value());
    EXPECT_EQ(p->EditField1->Text(), "/media/usb/timeshift");
    // The key begins with a space. The next check reads the name without it and gets its fallback
    // "none", which shows that nothing is stored there. Tidying the key would lose the path users
    // have already saved.
    EXPECT_EQ(QuarnPrefs::GetPref(" TimeshiftPath", QString()), "/media/usb/timeshift");
    EXPECT_EQ(QuarnPrefs::GetPref("TimeshiftPath", QString("none")), "none");
    EXPECT_FALSE(p->cbAutoTelnet->Value());
    EXPECT_FALSE(p->cbTelnetColored->Value());
    EXPECT_TRUE(p->rbPicons(3)->Value());
    // The radio group is stored as one number, the index of the chosen button, while the start
    // action's radios are stored as a separate yes or no each.
    EXPECT_EQ(QuarnPrefs::GetPref("rbPicons", 0), 3);
    EXPECT_EQ(Globals::state().ExternalPiconFolder, QFileInfo(picons.path()).absoluteFilePath());
    EXPECT_EQ(p->stExternalPiconPath->Text(), QFileInfo(picons.path()).absoluteFilePath());
    EXPECT_FALSE(p->cbMarkInstalledFeedPlugins->Value());
    EXPECT_TRUE(p->rbAutoLoadLastSettings->Value());
    EXPECT_FALSE(p->rbAutoGetFromBox->Value());
    // The fallback is true, so a false result can only come from a stored value and not from a
    // missing key.
    EXPECT_FALSE(QuarnPrefs::GetPref("rbAutoGetFromBox", true));
    EXPECT_FALSE(QuarnPrefs::GetPref("rbProgramStartBouquetDoNothing", true));
    EXPECT_FALSE(p->cbSatellitesXML->Value());
    EXPECT_TRUE(p->cbDeleteBouquetsBeforeUpload->Value());
    EXPECT_EQ(p->efBoxTimerStartOffset->Text(), "-5");
    EXPECT_EQ(p->efBoxTimerEndOffset->Text(), "10");
    EXPECT_EQ(p->efMacTimerStartOffset->Text(), "-2");
    EXPECT_EQ(p->efMacTimerEndOffset->Text(), "3");
    // The getters return the typed number times 60: -5 becomes -300, and 3 becomes 180.
    EXPECT_EQ(Globals::BoxTimerStartOffset(), -300);
    EXPECT_EQ(Globals::MacTimerEndOffset(), 180);
    EXPECT_FALSE(p->cbAutoGMTOffset->Value());
    EXPECT_TRUE(p->efTimeOffset->isEnabled());
    EXPECT_EQ(p->efTimeOffset->Text(), "5:30");
    // The offset is held in minutes: 5 * 60 + 30 = 330.
    EXPECT_EQ(Globals::state().BoxTimeOffset, 330);
    EXPECT_FALSE(p->cbShowshortdescriptioninEPGlist->Value());
    EXPECT_TRUE(p->rbEpgDoubleClick(2)->Value());
    EXPECT_EQ(Globals::state().EpgDoubleClickAction, 2);
    EXPECT_FALSE(p->cbGetMovieListAuto->Value());
    EXPECT_TRUE(p->rbMovieDownloadFinishedAction(2)->Value());
    EXPECT_TRUE(p->efMovieDownloadFinishedAction->isEnabled());
    EXPECT_EQ(p->efMovieDownloadFinishedAction->Text(), "Fertig");
    EXPECT_EQ(p->efMovieDownloadFinishedAction->toolTip(), "Fertig");
    EXPECT_TRUE(p->rbAllowVlcScrubYes->Value());
    EXPECT_FALSE(QuarnPrefs::GetPref("rbAllowVlcScrubNo", true));
    EXPECT_FALSE(p->cbAskBeforeMovingFiles->Value());
    // The row shows the file's name without its folder and ".desktop" ending, while the preference
    // keeps the full path.
    EXPECT_EQ(p->pmFtpTextEditor->Text(), "org.example.Writer");
    // An entry the desktop does not find by its name is kept by its path.
    EXPECT_EQ(QuarnPrefs::GetPref("FtpTextEditors", QStringList()),
              QStringList{"/usr/share/applications/org.example.Writer.desktop"});
    EXPECT_EQ(p->efWebIfUserName->Text(), "kitchen tablet");
    EXPECT_EQ(p->efWebIfPassword->Text(), "s3cret & more");
    EXPECT_EQ(p->efWebIfPort->Text(), "8443");
    EXPECT_EQ(p->efWebInterfaceTimeOut->Text(), "30");
    EXPECT_TRUE(p->cbWebIfIsSecure->Value());
    // The address is put together from two restored settings: the secure switch gives "https" and
    // the port field gives 8443.
    EXPECT_EQ(p->stOpenWebInterface->Text(), "https://localhost:8443");
    EXPECT_TRUE(p->bbOpenLogWindow->isEnabled());
    EXPECT_TRUE(p->cbPreventStandby->Value());
}

// Indexes past the end of their radio groups must neither select a button nor be replaced when the
// pane stores again. They are written before open() because the pane reads them while it is built.
TEST_F(PreferencePagesTest, StoredChoicesOutsideTheirRangeSelectNothingAndStay) {
    QuarnPrefs::SetPref("rbPicons", 7);
    QuarnPrefs::SetPref("MovieDownloadFinishedAction", 5);
    QuarnPrefs::SetPref("rbEpgDoubleClick", 9);
    QuarnPrefs::SetPref("FtpTextEditors", QStringList{"Kate"});
    // With one added editor the selectable editors are rows 0 to 2, so 10 lies well past the list.
    QuarnPrefs::SetPref("FtpTextEditorsListIndex", 10);
    // Only the default radio is stored as off; its siblings have no stored value and must not
    // switch themselves on to fill the gap.
    QuarnPrefs::SetPref("rbAutoGetFromBox", false);
    QuarnPrefs::SetPref("rbAllowVlcScrubNo", false);
    wPreferences* p = open();
    // Neither scrubbing answer: readers take it as No.
    EXPECT_FALSE(p->rbAllowVlcScrubYes->Value());
    EXPECT_FALSE(p->rbAllowVlcScrubNo->Value());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(p->rbPicons(i)->Value()) << i;
    // A group with no button selected reports -1, which callers can tell apart from the valid
    // index 0.
    EXPECT_EQ(p->control("rbPicons").toInt(), -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(p->rbMovieDownloadFinishedAction(i)->Value()) << i;
    EXPECT_FALSE(p->efMovieDownloadFinishedAction->isEnabled());
    EXPECT_EQ(p->control("MovieDownloadFinishedAction").toInt(), -1);
    EXPECT_TRUE(p->rbEpgDoubleClick(0)->Value()); // a damaged index does nothing on a double click
    EXPECT_EQ(p->pmFtpTextEditor->Text(), "Kate"); // the last editor, never the chooser
    // The hint is visible because "Kate" is an added editor, the kind that can be removed.
    EXPECT_FALSE(p->stFtpEditInfo->isHidden());
    // No radio of the start action set: the editor does nothing at start.
    EXPECT_FALSE(p->rbAutoGetFromBox->Value());
    EXPECT_FALSE(p->rbAutoLoadLastSettings->Value());
    EXPECT_FALSE(p->rbProgramStartBouquetDoNothing->Value());

    restart();
    // The fallback is 0, so 7 shows that the stored number survived. Storing a page with no radio
    // selected leaves the old value alone instead of writing -1.
    EXPECT_EQ(QuarnPrefs::GetPref("rbPicons", 0), 7);
    EXPECT_EQ(QuarnPrefs::GetPref("MovieDownloadFinishedAction", 0), 5);
}

// There is no restart here: the enabled states, the Globals values and the answers given by
// control name must follow each click at once.
TEST_F(PreferencePagesTest, DependentControlsFollowTheirSwitches) {
    wPreferences* p = open();
    p->cbShowBoxSelection->setValue(true);
    EXPECT_TRUE(p->cbCheckBoxIsAvailable->isEnabled());
    p->cbShowBoxSelection->setValue(false);
    EXPECT_FALSE(p->cbCheckBoxIsAvailable->isEnabled());

    p->rbPicons(2)->setValue(true);
    EXPECT_TRUE(p->bbChoosePiconFolder->isEnabled());
    // The hook answers from the open pane's control by name, so the new choice is visible before
    // storePages() has run.
    EXPECT_EQ(Globals::hooks().prefsControl("rbPicons").toInt(), 2);
    p->rbPicons(0)->setValue(true);
    EXPECT_FALSE(p->bbChoosePiconFolder->isEnabled());

    p->rbMovieDownloadFinishedAction(2)->setValue(true);
    EXPECT_TRUE(p->efMovieDownloadFinishedAction->isEnabled());
    EXPECT_EQ(Globals::state().MovieDownloadFinishedAction, 2);
    p->efMovieDownloadFinishedAction->setText("Ready");
    p->rbMovieDownloadFinishedAction(0)->setValue(true);
    EXPECT_FALSE(p->efMovieDownloadFinishedAction->isEnabled());
    // Leaving action 2 locks the field but keeps its text, both on the pane and through the hook,
    // so the user finds it again on switching back.
    EXPECT_EQ(p->efMovieDownloadFinishedAction->Text(), "Ready");
    EXPECT_EQ(Globals::hooks().prefsControl("efMovieDownloadFinishedAction").toString(), "Ready");

    p->rbEpgDoubleClick(1)->setValue(true);
    EXPECT_EQ(Globals::state().EpgDoubleClickAction, 1);
    EXPECT_EQ(Globals::hooks().prefsControl("rbEpgDoubleClick").toInt(), 1);
    // A lone radio answers with a yes or no under its own name, unlike the groups above, which
    // answer with an index.
    EXPECT_EQ(Globals::hooks().prefsControl("rbAutoGetFromBox").toBool(), true);
}

TEST_F(PreferencePagesTest, TheTimeZoneFieldTakesHoursAndMinutes) {
    wPreferences* p = open();
    p->cbAutoGMTOffset->setValue(false);
    struct Row {
        const char* text;
        int minutes;
        const char* unit;
    };
    // The sign covers the minutes too: "-3:30" is -(3 * 60 + 30) = -210, not -180 + 30 = -150. A
    // lone minus, as seen while a negative value is being typed, counts as 0. The unit is singular
    // for exactly 1, so 0 and -1 both take "Hours".
    for (const Row& r : {Row{"1", 60, "Hour"}, Row{"0", 0, "Hours"}, Row{"2", 120, "Hours"}, Row{"-1", -60, "Hours"},
                         Row{"", 0, "Hours"}, Row{"-", 0, "Hours"}, Row{"5:30", 330, "Hours"},
                         Row{"-3:30", -210, "Hours"}}) {
        // Setting the text is enough to update the state and the unit label; no key press or focus
        // change is needed.
        p->efTimeOffset->setText(r.text);
        EXPECT_EQ(Globals::state().BoxTimeOffset, r.minutes) << r.text;
        EXPECT_EQ(p->stGMTHours->Text(), r.unit) << r.text;
    }
    p->efTimeOffset->setText("5:30");
    // Stamp 0 is midnight UTC, so an offset of 330 minutes shows it as 05:30. The next check
    // converts there and back, which fails if the two directions apply the offset differently.
    EXPECT_EQ(Globals::UnixTimeStampToDate(0).time(), QTime(5, 30));
    EXPECT_EQ(Globals::DateToUnixTimeStamp(Globals::UnixTimeStampToDate(1000)), 1000);
    // Switching back takes the computer's exact offset.
    p->cbAutoGMTOffset->setValue(true);
    EXPECT_EQ(Globals::state().BoxTimeOffset, Globals::getUTCOffset());
    EXPECT_FALSE(p->efTimeOffset->isEnabled());
}

// The desktop's text editors are offered with the program's own; the choice is kept by what
// opens the file, so it survives editors coming and going.
TEST_F(PreferencePagesTest, TheDesktopsEditorsAreOfferedAndTheChoiceIsKept) {
    QTemporaryDir apps;
    // Writes two minimal desktop entries that both open plain text. Each file object is closed at
    // the end of its loop pass, so the entry is on disk before the pane looks for it.
    for (const char* name : {"org.example.Writer", "nano"}) {
        QFile f(apps.filePath(QString(name) + ".desktop"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("[Desktop Entry]\nType=Application\nName=") + (name[0] == 'n' ? "GNU nano" : "Writer") +
                "\nExec=x %F\nMimeType=text/plain;\n");
    }
    // Names Writer as the default for plain text, which earns it the "(default)" mark and the
    // place ahead of "GNU nano".
    QFile defaults(apps.filePath("mimeapps.list"));
    ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
    defaults.write("[Default Applications]\ntext/plain=org.example.Writer.desktop\n");
    // Closed by hand because the object lives to the end of the test, and unflushed text would not
    // be seen by the pane.
    defaults.close();
    // Points the search at the temporary folder so that editors installed on the test machine do
    // not appear. It must come before open(), which builds the list.
    DesktopEditors::setFoldersForTest({apps.path()}, {});
    QuarnPrefs::SetPref("FtpTextEditors", QStringList{"kate"});

    wPreferences* p = open();
    PopupMenu* editors = p->pmFtpTextEditor;
    QStringList rows;
    for (int i = 0; i < editors->ListCount(); ++i)
        rows << editors->List(i);
    // The order is the program's own editor, the desktop's default, its other editors, then those
    // the user added, with the chooser last.
    EXPECT_EQ(rows, (QStringList{"Veltrano", "Writer (default)", "GNU nano", "kate", "", "Add..."}));
    editors->setListIndex(2);
    EXPECT_TRUE(p->stFtpEditInfo->isHidden()); // only the added ones can be removed
    // The answer is the entry's key "nano", not the row text "GNU nano", so it still identifies
    // the editor when rows move.
    EXPECT_EQ(Globals::hooks().prefsControl("pmFtpTextEditor").toString(), "nano");

    // A start without the nano entry: the list goes on, with its own editor chosen.
    restart();
    EXPECT_EQ(pane->pmFtpTextEditor->Text(), "GNU nano");
    // Without nano, "kate" moves up from row 3 to row 2. A choice kept by row number would now
    // silently mean kate; kept by key it is not found, and the program's own editor at row 0 is
    // chosen.
    QFile::remove(apps.filePath("nano.desktop"));
    restart();
    EXPECT_EQ(pane->pmFtpTextEditor->ListIndex(), 0);
    EXPECT_EQ(pane->pmFtpTextEditor->List(2), "kate");
    // The folders are shared by the whole process, so they are reset for the tests that follow.
    DesktopEditors::setFoldersForTest({}, {});
}

// The page is made before the start-up has settled the program's name: its own editor is
// named and chosen all the same.
TEST_F(PreferencePagesTest, TheOwnEditorIsNamedAndChosenOnAFirstStart) {
    // Cleared before open() so that the pane is built without a name and has to fall back on the
    // Qt application name.
    Globals::state().App_Name.clear();
    wPreferences* p = open();
    EXPECT_EQ(p->pmFtpTextEditor->List(0), QCoreApplication::applicationName());
    EXPECT_EQ(p->pmFtpTextEditor->ListIndex(), 0);
}

// The picon folder's label: the full path as the pane opens, the short form (parent/name) on a
// click, "? ? ?" once the folder is gone. The first group carries the program's name.
TEST_F(PreferencePagesTest, ThePiconFolderLabelShowsWhatIsThereWhenClicked) {
    QTemporaryDir top;
    const QString folder = top.filePath("logos");
    ASSERT_TRUE(QDir().mkpath(folder));
    wPreferences* p = open();
    p->show();
    p->rbPicons(2)->setValue(true);
    p->hooks.choosePiconFolder = [&] { return folder; };
    p->bbChoosePiconFolder_Action();
    // For a temporary folder /tmp/abc this gives "abc/logos".
    const QString shortForm = QFileInfo(top.path()).fileName() + "/logos";
    // Choosing a folder shows the short form straight away; the full path appears when a new pane
    // restores the setting.
    EXPECT_EQ(p->stExternalPiconPath->Text(), shortForm);
    restart();
    p = pane;
    p->show();
    EXPECT_EQ(p->gbGeneralVeltrano->Caption(), "Veltrano:");
    EXPECT_EQ(p->stExternalPiconPath->Text(), QFileInfo(folder).absoluteFilePath());
    QTest::mouseClick(p->stExternalPiconPath, Qt::LeftButton);
    EXPECT_EQ(p->stExternalPiconPath->Text(), shortForm);
    // The folder goes while the label still shows its name. The text changes at the next click, so
    // the click has to look at the disk again rather than reuse what it knew.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QTest::mouseClick(p->stExternalPiconPath, Qt::LeftButton);
    EXPECT_EQ(p->stExternalPiconPath->Text(), "? ? ?");
}

// What each typed field of the EPG/Timer and Web Interface pages takes: refused keys beep,
// a full field takes no more.
TEST_F(PreferencePagesTest, TypedFieldsTakeOnlyTheirKeys) {
    wPreferences* p = open();
    // The offset field is disabled in automatic mode, and a disabled widget takes no typed keys.
    p->cbAutoGMTOffset->setValue(false);
    struct Row {
        NumbersLettersOnlyEditField* field;
        const char* typed;
        const char* text;
        int beeps;
    };
    // A refused key beeps, but a key that finds the field full is dropped in silence. In "a+.-12"
    // the first three keys are refused, giving 3 beeps and "-12". "1234" stops at "123" without a
    // beep. In "1m2345" the m beeps and the final 5 is dropped, so the count stays 1.
    const Row rows[] = {
        {p->efBoxTimerStartOffset, "a+.-12", "-12", 3},
        {p->efBoxTimerEndOffset, "1234", "123", 0},
        {p->efMacTimerStartOffset, "-5x", "-5", 1},
        {p->efMacTimerEndOffset, "10", "10", 0},
        {p->efTimeOffset, "-3:30h", "-3:30", 1},
        {p->efWebIfPort, "80a80", "8080", 1},
        {p->efWebInterfaceTimeOut, "1m2345", "1234", 1},
        {p->efWebIfUserName, "Kitchen tab & co!", "Kitchen tab & co!", 0},
        {p->efWebIfPassword, "p@ss w0rd=%", "p@ss w0rd=%", 0},
    };
    for (const Row& r : rows) {
        r.field->setText(QString());
        // Reset after the field is emptied and before the keys are sent, so the count covers this
        // row's typing alone.
        Beep::resetCount();
        QTest::keyClicks(r.field, QString::fromLatin1(r.typed));
        EXPECT_EQ(r.field->Text(), QString::fromLatin1(r.text)) << r.field->objectName().toStdString();
        EXPECT_EQ(Beep::count(), r.beeps) << r.field->objectName().toStdString();
    }
    // The typed password reaches the shared module at once, without the pages being stored.
    EXPECT_EQ(WebIfModule::shared().WebIfPassword, "p@ss w0rd=%");
}

TEST_F(PreferencePagesTest, TheEditorListGrowsAndShrinksAsTheUserChooses) {
    wPreferences* p = open();
    PopupMenu* editors = p->pmFtpTextEditor;
    chosenEditor = "/opt/editors/MyEditor.app";
    editors->setListIndex(editors->ListCount() - 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(editors->Text(), "MyEditor");
    // The added editor takes row 2, after the two fixed ones, and pushes the chooser down.
    EXPECT_EQ(editors->ListIndex(), 2);
    EXPECT_FALSE(p->stFtpEditInfo->isHidden());
    editors->setListIndex(editors->ListCount() - 1);
    QCoreApplication::processEvents();
    // The list does not merge duplicates: 4 rows plus two additions make 6, and the newest one, at
    // row 3, is selected.
    EXPECT_EQ(editors->ListCount(), 6); // the same one twice
    EXPECT_EQ(editors->ListIndex(), 3);
    EXPECT_EQ(Globals::hooks().prefsControl("pmFtpTextEditor").toString(), "/opt/editors/MyEditor.app");

    chosenEditor.clear(); // cancelled: the program's own editor
    editors->setListIndex(editors->ListCount() - 1);
    QCoreApplication::processEvents();
    // Cancelling selects the program's own editor, not the one chosen before, and adds no row.
    EXPECT_EQ(editors->ListIndex(), 0);
    EXPECT_TRUE(p->stFtpEditInfo->isHidden());

    // Alt on a fixed row opens the menu as usual.
    optionHeld = true;
    editors->setListIndex(1);
    // False tells the caller that the press was not used up, so the popup opens normally; true
    // below means it was handled as a removal request.
    EXPECT_FALSE(p->pmFtpTextEditor_MouseDown(0, 0));
    EXPECT_TRUE(questions.isEmpty());
    // Alt on an added one asks; No keeps it, Yes removes it.
    editors->setListIndex(2);
    EXPECT_TRUE(p->pmFtpTextEditor_MouseDown(0, 0));
    EXPECT_EQ(questions.value(0), "Really remove from  list \"MyEditor\" ?");
    EXPECT_EQ(editors->ListCount(), 6);
    EXPECT_EQ(editors->ListIndex(), 2);
    answerYes = true;
    EXPECT_TRUE(p->pmFtpTextEditor_MouseDown(0, 0));
    // Removing the chosen row falls back to the program's own editor. The second copy has moved up
    // from row 3 to row 2, so it must be selected there before it can be removed too.
    EXPECT_EQ(editors->ListIndex(), 0);
    editors->setListIndex(2);
    EXPECT_TRUE(p->pmFtpTextEditor_MouseDown(0, 0));
    EXPECT_EQ(editors->ListCount(), 4);
    EXPECT_TRUE(p->stFtpEditInfo->isHidden());

    restart();
    // The fallback holds "x", so an empty result shows that an empty list was really stored, and
    // the removed editors do not return at the next start.
    EXPECT_EQ(QuarnPrefs::GetPref("FtpTextEditors", QStringList{"x"}), QStringList());
    EXPECT_EQ(pane->pmFtpTextEditor->ListCount(), 4);
}

} // namespace

namespace {

// A chosen editor starts from where it is: kept by its name where PATH finds that same program,
// else by its path. The row shows the name either way, after the next start too.
TEST_F(PreferencePagesTest, AnAddedEditorIsKeptSoThatItStartsAlsoFromOutsideThePath) {
    QTemporaryDir dir;
    const QString log = dir.filePath("opened.log");
    // Creates an executable shell script at the given path and returns that path. When run, it
    // writes each argument on its own line to a ".part" file and then renames it to the log. The
    // rename makes the log appear complete, so a test waiting for the file cannot read half of it.
    const auto program = [&](const QString& relative) {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // EXPECT is used because ASSERT returns without a value, which does not compile in a
        // lambda that returns a string.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + QFile::encodeName(log) + ".part'; mv '" +
                QFile::encodeName(log) + ".part' '" + QFile::encodeName(log) + "'\n");
        // Closed before anyone starts it: Linux refuses to execute a file that is still open for
        // writing.
        f.close();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    };
    const QByteArray oldPath = qgetenv("PATH");
    // The temporary folder goes in front, so its path-editor is found before any other program of
    // that name.
    qputenv("PATH", QFile::encodeName(dir.filePath("on-path")) + ":" + oldPath);
    // Restores PATH however the test ends, including the early return of a failed ASSERT.
    const auto restorePath = qScopeGuard([&] { qputenv("PATH", oldPath); });
    const QString onPath = program("on-path/path-editor");
    // The second and third cases show the same row text, "path-editor", but need different keys,
    // so checking the row alone would not tell the two programs apart.
    const struct {
        QString chosen;
        QString key;
        QString shown;
    } cases[] = {
        {program("editors/My Editor.app"), dir.filePath("editors/My Editor.app"), "My Editor"},
        {onPath, "path-editor", "path-editor"},
        // Another program of the name PATH finds is not that one.
        {program("other/path-editor"), dir.filePath("other/path-editor"), "path-editor"},
    };
    // The space in the name is deliberate: if the path were split on its way to the program, the
    // script would log two lines instead of one.
    QFile note(dir.filePath("note txt"));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.close();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        wPreferences* p = open();
        chosenEditor = c.chosen;
        // Editors added by earlier cases are restored into the list, so the chooser's row is
        // worked out afresh each time.
        p->pmFtpTextEditor->setListIndex(p->pmFtpTextEditor->ListCount() - 1);
        QCoreApplication::processEvents(); // the chooser comes after the popup's change
        EXPECT_EQ(p->pmFtpTextEditor->Text(), c.shown);
        EXPECT_EQ(FtpEditors::chosen(), c.key);
        restart();
        EXPECT_EQ(pane->pmFtpTextEditor->Text(), c.shown);
        // Checked again after the restart, because the key is now resolved from the stored
        // preferences and not from the choice just made.
        ASSERT_EQ(FtpEditors::chosen(), c.key);

        // What the FTP browser hands a downloaded file to.
        QFile::remove(log);
        // The old log has to be gone by now, or the wait below would succeed at once on the
        // previous case's file.
        ASSERT_TRUE(Scripts::openWithApp(FtpEditors::chosen(), note.fileName()));
        // The editor runs as a separate process, so its log turns up some time after the start
        // call has returned.
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(log); }));
        QFile opened(log);
        ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
        // Exactly one line with the full path shows that the program got the file as a single
        // argument and nothing else.
        EXPECT_EQ(opened.readAll(), QFile::encodeName(note.fileName()) + "\n");
    }
}

} // namespace
