/*
 * Runs the preferences pane against a table of two receivers and checks that the pane's fields,
 * the table, the current receiver's state and the stored string stay in step. Each test gets a
 * fresh pane on freshly filled global state, and callbacks take the place of file dialogs, the
 * search and the information sheet. Questions hold the program until they are answered, so their
 * helpers are set up before the action; plain messages stay on screen and are collected after it.
 * Two tests let the pane talk to an emulated receiver, and the information sheet has a test of its
 * own.
 */
#include "tools/wPreferences.h"

#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/QuarnPrefs.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/DisclosureTriangle.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Listbox.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/TabPanel.h"
#include "receiver/BoxProfileFile.h"
#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"
#include "support/BoxKey.h"
#include "support/FileDialogKeys.h"
#include "tools/wBoxInfo.h"
#include "ui/NumbersLettersOnlyEditField.h"

#include "platform/ui/Graphics.h"
#include <QApplication>
#include <QClipboard>
#include <QJsonObject>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "receiver/BoxEmulator.h"
#include "support/ChildProcess.h"
#include "support/Focus.h"
#include "support/QtPrinting.h"
#include "support/WindowMouse.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The button that answers yes (the action), whichever is the default.
QAbstractButton* actionButton(QMessageBox* box) {
    // Goes by the button's role and not by its caption, so the wording of a question may change. A
    // plain Ok button has the accept role and is found as well.
    for (QAbstractButton* b : box->buttons())
        if (box->buttonRole(b) == QMessageBox::AcceptRole || box->buttonRole(b) == QMessageBox::YesRole)
            return b;
    // With no such button the caller falls back to the escape button or closes the box.
    return nullptr;
}

// Answers the next message box as soon as it shows (its action button, or Cancel / closing
// it), and counts how many there were.
struct AlertCloser {
    // Counts the boxes answered, so a test can tell one question from none or from two.
    int seen = 0;
    // False dismisses the question; a test that wants the action done sets this before the box
    // shows.
    bool accept = false;
    // A member, so the polling ends when the closer leaves its scope. The callback below uses this
    // object and must not outlive it.
    QTimer timer;
    void arm() {
        // Call this before the action that asks. The question runs its own event loop, in which
        // the timer goes on firing while the test's next line waits.
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible())
                    continue;
                ++seen;
                // Three ways to get rid of the box, in this order, so that a box without the
                // expected button does not hold the test for ever.
                if (QAbstractButton* yes = accept ? actionButton(box) : nullptr)
                    yes->click();
                else if (box->escapeButton())
                    box->escapeButton()->click();
                else
                    box->close();
                // One box for each tick. The click may have destroyed widgets that are still in
                // the list being walked.
                return;
            }
        });
        timer.start();
    }
};

// The messages on screen (a message does not wait for its Ok), closed after they are read.
QStringList takeMessages() {
    // Does not wait, so it is called once the messages are up. Closing them keeps a later call
    // from counting them again.
    QStringList texts;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
            texts << box->text();
            box->close();
        }
    return texts;
}

// Starts each test with two receivers, a first one of Enigma1 and a second one of Enigma2, and
// with the pane already on screen.
class wPreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        BoxesTable::reset();
        Dreambox::reset();
        Globals::reset();
        Globals::state().App_Name = "Veltrano";
        // Keeps the window title that the table asked for last.
        BoxesTable::instance().hooks.setTitle = [this](const QString& t) { title = t; };
        // Receivers are parted by a carriage return and their columns by commas. The first line
        // ends after 7 values and the second after 12, so the tests also cover lines that leave
        // out later columns.
        Globals::state().BoxesPrefsString =
            "Kitchen,10.0.0.1,80,root,,DM800,enigma1\rLiving,10.0.0.2,8080,admin,pw,"
            "DM7080,enigma2,0,,,,0";
        // The table is filled before the pane is built, so that the pane finds both receivers.
        BoxesTable::instance().ReCreateBoxesFromPrefString();
        pane = new wPreferences;
        pane->resize(631, 486);
        pane->show();
    }
    void TearDown() override {
        // The pane works on the table, so it goes before the table is reset.
        delete pane;
        BoxesTable::reset();
    }
    // Reads the table and not the list on the page, so a test sees whether an edit has really
    // reached the data.
    static QString cell(int r, int c) { return BoxesTable::instance().Cell(r, c); }

    wPreferences* pane = nullptr;
    QString title;
};

TEST_F(wPreferencesTest, FieldArrayHasTheReceiverColumns) {
    for (int i = 0; i < 22; ++i) {
        // Columns 7, 11 to 15, 20 and 21 have no edit field, and asking for one gives null; code
        // that walks the columns has to check for it.
        const bool member = (i <= 6) || (i >= 8 && i <= 10) || (i >= 16 && i <= 19);
        EXPECT_EQ(pane->efBoxData(i) != nullptr, member) << i;
    }
    EXPECT_EQ(pane->tpPrefs->PanelCount(), 8);
    EXPECT_EQ(pane->lbBoxes->ListCount(), 2);
    EXPECT_TRUE(pane->efBoxData(4)->Password());
    // The model is filled in by the check of the receiver and is not typed by hand.
    EXPECT_FALSE(pane->efBoxData(5)->isEnabled());
    EXPECT_EQ(pane->lbBoxes->Heading(0), "Box");
    EXPECT_EQ(pane->tpPrefs->Caption(0), "Box");
    EXPECT_EQ(pane->tpPrefs->Caption(7), "Web Interface");
    // isVisibleTo asks whether the control would show if the pane did, so the answer does not
    // depend on the window being on screen.
    EXPECT_FALSE(pane->CheckBox2->isVisibleTo(pane));
}

TEST_F(wPreferencesTest, PagesStayCentredWhenThePaneGrows) {
    // Each page in the order of the tabs; the pages not in front are centred too, so that
    // they show centred when their tab is chosen later.
    QWidget* const containers[] = {pane->gbNetwork,    pane->cGeneralPref,  pane->cBouquetPref,
                                   pane->cStreamingPref, pane->cEPGTimerPref, pane->cMoviesPref,
                                   pane->cFTPPref,     pane->cWebinterfacePref};
    for (int w : {631, 900}) {
        // The first page is in front while the width changes, so the other seven have to be
        // centred while they are hidden.
        pane->tpPrefs->setValue(0);
        pane->resize(w, 486);
        QCoreApplication::processEvents();
        for (int page = 0; page < 8; ++page) {
            pane->tpPrefs->setValue(page);
            QCoreApplication::processEvents();
            QWidget* g = containers[page];
            // Mapped into the pane, because a container's own position counts from its parent and
            // not from the pane.
            const QRect r(g->mapTo(pane, QPoint(0, 0)), g->size());
            // One pixel of play, as an odd width has no whole middle: 631 / 2 gives 315.
            EXPECT_LE(std::abs(r.center().x() - pane->width() / 2), 1) << w << " page " << page;
        }
    }
}

TEST_F(wPreferencesTest, EvenRowsAreTintedUnlessSelected) {
    pane->lbBoxes->setListIndex(0);
    // The paint method is called directly, so it needs something to paint on; the picture itself
    // is not looked at.
    QPixmap pm(10, 10);
    QPainter p(&pm);
    Graphics g(p, 10, 10);
    // True means that the method has painted the row itself. Row 0 is even but selected here, so
    // it keeps the selection's look; it is tinted once row 1 is selected.
    EXPECT_FALSE(pane->lbBoxes_CellBackgroundPaint(g, 0, 0)); // selected
    EXPECT_FALSE(pane->lbBoxes_CellBackgroundPaint(g, 1, 0)); // odd
    pane->lbBoxes->setListIndex(1);
    EXPECT_TRUE(pane->lbBoxes_CellBackgroundPaint(g, 0, 0));
    EXPECT_EQ(g.ForeColor, QColor(237, 243, 254));
}

TEST_F(wPreferencesTest, SelectingARowFillsThePageAndTheCurrentReceiver) {
    // One selection in the list has to reach the table, the fields, the current receiver's state
    // and the window title.
    pane->lbBoxes->setListIndex(1);
    EXPECT_EQ(BoxesTable::instance().ListIndex(), 1);
    EXPECT_EQ(pane->efBoxData(0)->Text(), "Living");
    EXPECT_EQ(pane->efBoxData(2)->Text(), "8080");
    EXPECT_EQ(pane->stHttpPort->Text(), "fwd > 8080");
    // The stored line ends before this column, so the path is a default that was filled in.
    EXPECT_EQ(pane->efBoxData(16)->Text(), "/usr/share/enigma2/picon/");
    EXPECT_EQ(Dreambox::state().BoxUserName, "admin");
    EXPECT_TRUE(pane->rbNetworkType(0)->Value());
    EXPECT_FALSE(pane->cbCableBox->isVisibleTo(pane)); // Enigma2
    EXPECT_TRUE(pane->bbRemoveBox->isEnabled());
    EXPECT_EQ(title, "Living");
    // The field is 171 wide without the cable box and 101 with it, so the box takes 70.
    EXPECT_EQ(pane->efBoxData(5)->width(), 171); // the cable box's room

    pane->lbBoxes->setListIndex(0);
    EXPECT_TRUE(pane->cbCableBox->isVisibleTo(pane));
    EXPECT_EQ(pane->efBoxData(5)->width(), 101);
}

// At start the receiver is selected before the page is first laid out; the model field keeps
// the width of that receiver's generation then too (it changed only after the next check).
TEST_F(wPreferencesTest, ModelFieldWidthHoldsFromTheFirstLayout) {
    delete pane;
    // The row is chosen in the table while there is no pane, so the new one has to take the
    // selection up by itself.
    BoxesTable::instance().setListIndex(1);
    pane = new wPreferences;
    pane->resize(631, 486);
    pane->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(pane->efBoxData(5)->width(), 171);
}

TEST_F(wPreferencesTest, TypingWritesThroughAtOnce) {
    pane->lbBoxes->setListIndex(1);
    pane->efBoxData(0)->setFocus();
    // Selected first, so that the typed name replaces the old one and is not added to it.
    pane->efBoxData(0)->selectAll();
    QTest::keyClicks(pane->efBoxData(0), "Den");
    // The name lives in four places, the table, the current receiver, the list and the title, and
    // all of them must follow before the field is left.
    EXPECT_EQ(cell(1, BoxesPrefs::Name), "Den");
    EXPECT_EQ(Dreambox::state().BoxName, "Den");
    EXPECT_EQ(pane->lbBoxes->Cell(1, 0), "Den");
    EXPECT_EQ(title, "Den");

    // Text set by the program takes the same way as typed text. The port also appears in a label
    // and in a tool tip, which must not keep the old 8080.
    pane->efBoxData(2)->setText("8001");
    EXPECT_EQ(pane->stHttpPort->Text(), "fwd > 8001");
    EXPECT_EQ(pane->efBoxData(8)->toolTip(), "Enter the port number, that is forwarded to port: 8001");
    EXPECT_EQ(Dreambox::state().BoxPort, "8001");
}

TEST_F(wPreferencesTest, PortFieldsTakeDigitsOnly) {
    pane->lbBoxes->setListIndex(1);
    pane->efBoxData(2)->setText(QString());
    // The count is shared by the whole program, so earlier beeps are cleared.
    Beep::resetCount();
    pane->efBoxData(2)->setFocus();
    // The "x" is refused with one beep and the digits around it stay, which gives "81".
    QTest::keyClicks(pane->efBoxData(2), "8x1");
    EXPECT_EQ(pane->efBoxData(2)->Text(), "81");
    EXPECT_EQ(Beep::count(), 1);
}

TEST_F(wPreferencesTest, LeavingAFieldFillsDefaultsAndRefusesImpossiblePorts) {
    pane->lbBoxes->setListIndex(1);
    // Blanks count as nothing entered, so the user name falls back to its default.
    pane->efBoxData(3)->setText("   ");
    pane->efBoxData(2)->setText("0");
    pane->efBoxData(16)->setText("/media/picon");
    // Field 3 is named as the one being left, yet the port and the picon path are put right as
    // well: leaving one field checks the others too. "0" becomes 80, and the path gets its closing
    // slash.
    pane->efBoxData_LostFocus(3);
    EXPECT_EQ(cell(1, BoxesPrefs::User), "root");
    EXPECT_EQ(cell(1, BoxesPrefs::Port), "80");
    EXPECT_EQ(cell(1, BoxesPrefs::PiconPath), "/media/picon/");
    EXPECT_EQ(Dreambox::state().BoxPiconPath, "/media/picon/");

    pane->efBoxData(2)->setText("70000");
    // Both numbers are above 65535. The receiver's own port falls back to 80, while the forwarded
    // FTP port has no default and ends up empty.
    pane->efBoxData(9)->setText("99999");
    pane->efBoxData_LostFocus(2);
    EXPECT_EQ(takeMessages().size(), 1); // one message for both ports
    EXPECT_EQ(cell(1, BoxesPrefs::Port), "80");
    EXPECT_EQ(cell(1, BoxesPrefs::ServerFtpPort), "");
    // The current receiver has to get the corrected port too, or it would go on with 70000.
    EXPECT_EQ(Dreambox::state().BoxPort, "80");
}

TEST_F(wPreferencesTest, NetworkTypeHttpsAndCable) {
    pane->lbBoxes->setListIndex(0);
    pane->rbNetworkType(1)->click();
    // The click goes through to the table, the current receiver and the look of the page: the
    // forwarded ports show for an internet receiver and the address label changes its name.
    EXPECT_EQ(cell(0, BoxesPrefs::Internet), "1");
    EXPECT_TRUE(Dreambox::state().BoxIsInternet);
    EXPECT_TRUE(pane->cvInternetPorts->isVisibleTo(pane));
    EXPECT_FALSE(pane->stBoxNetworkTypeInfo1->isVisibleTo(pane));
    EXPECT_EQ(pane->Labels(1)->Text(), "Server:");
    pane->rbNetworkType(0)->click();
    EXPECT_EQ(cell(0, BoxesPrefs::Internet), "0");
    EXPECT_FALSE(pane->cvInternetPorts->isVisibleTo(pane));
    EXPECT_EQ(pane->Labels(1)->Text(), "Box IP:");

    // Kept for the comparison below: switching to HTTPS changes the captions and the flag but
    // leaves the port number as it was.
    const QString port = cell(0, BoxesPrefs::Port);
    pane->bbHttps->click();
    EXPECT_EQ(cell(0, BoxesPrefs::Https), "1");
    EXPECT_TRUE(Dreambox::state().BoxUsingHTTPS);
    EXPECT_EQ(pane->Labels(2)->Text(), "HTTPS Port:");
    EXPECT_EQ(pane->stHttpPortHeadline->Text(), "HTTPS Port:");
    EXPECT_EQ(cell(0, BoxesPrefs::Port), port);

    // Row 0 is the Enigma1 receiver, the one for which the page offers this box.
    pane->cbCableBox->setValue(true);
    EXPECT_EQ(cell(0, BoxesPrefs::CableBox), "1");
    EXPECT_TRUE(Dreambox::isE1cableBox());
}

TEST_F(wPreferencesTest, SearchIsRefusedForAnInternetReceiver) {
    pane->lbBoxes->setListIndex(0);
    pane->rbNetworkType(1)->click();
    int searches = 0;
    // Takes the place of the search window and counts how often it would have opened.
    pane->hooks.showSearch = [&] { ++searches; };
    pane->bbFindBox_Action();
    EXPECT_EQ(takeMessages().size(), 1);
    EXPECT_EQ(searches, 0);
    // Back on the local network the same call goes through, so the refusal hangs on the network
    // type alone.
    pane->rbNetworkType(0)->click();
    pane->bbFindBox_Action();
    EXPECT_EQ(searches, 1);
}

TEST_F(wPreferencesTest, NewBoxIsSelectedAndNamedAfterTheCount) {
    pane->lbBoxes->setListIndex(0);
    pane->bbAddBox->click();
    EXPECT_EQ(pane->lbBoxes->ListCount(), 3);
    EXPECT_EQ(pane->lbBoxes->ListIndex(), 2);
    // Two receivers are there, so the new one is the third and gets the name "Box 3".
    EXPECT_EQ(pane->efBoxData(0)->Text(), "Box 3");
    EXPECT_EQ(Dreambox::state().BoxIP, "192.168.1.10");
}

TEST_F(wPreferencesTest, ProfilesExportAndImportThroughTheFileMenu) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Box Profiles.vlt");
    // Takes the place of the file dialog and checks the name suggested to it.
    pane->hooks.chooseExportFile = [&](const QString& suggested) {
        EXPECT_EQ(suggested, "Box Profiles.vlt");
        return path;
    };
    pane->hooks.chooseImportFile = [&] { return path; };
    // With another tab in front the menu command answers false and writes nothing.
    pane->hooks.preferencesTabShown = [] { return false; };
    EXPECT_FALSE(pane->_FileExport_Action());
    EXPECT_FALSE(QFile::exists(path));

    pane->hooks.preferencesTabShown = [] { return true; };
    // Stays armed until the test ends, so a question during the import below would be accepted
    // too.
    AlertCloser closer; // the passwords warning; accepted
    closer.accept = true;
    closer.arm();
    EXPECT_TRUE(pane->_FileExport_Action());
    EXPECT_EQ(closer.seen, 1);
    ASSERT_TRUE(QFile::exists(path));
    const QString written = *BoxProfileFile::Read(path);
    // The file gives back exactly the string of the preferences, passwords included, which is why
    // the export asks first.
    EXPECT_EQ(written, Globals::state().BoxesPrefsString);

    // A third receiver that is not in the file. Two rows after the import show that the list is
    // replaced and not added to.
    BoxesTable::instance().doNewBox();
    EXPECT_TRUE(pane->_FileImport_Action());
    EXPECT_EQ(pane->lbBoxes->ListCount(), 2);
    // The old selection may point past the end of the new list, so the first receiver is chosen.
    EXPECT_EQ(BoxesTable::instance().ListIndex(), 0);
    EXPECT_EQ(Dreambox::state().BoxName, "Kitchen");
    EXPECT_EQ(cell(1, BoxesPrefs::Password), "pw");
}

// Import Box Profiles of what is no regular file reads nothing and changes nothing, as a file that
// cannot be opened: a FIFO would hold the program for ever, a device's nothing would replace every
// receiver. (A watchdog ends a child that waits.)
TEST_F(wPreferencesTest, ProfilesImportedFromWhatIsNoFileChangeNothing) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.vlt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString device = dir.filePath("device.vlt");
    // The link's name looks like a profile file, but opening it leads to a device that reads as
    // empty.
    ASSERT_TRUE(QFile::link("/dev/null", device));
    const QString before = Globals::state().BoxesPrefsString;
    const QString chosen = Dreambox::state().BoxName;
    // The third case is a directory.
    for (const QString& path : {fifo, device, dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        // Run in a child process, so that an import that hangs ends the child and not the whole
        // test program. The child answers 0 when all is as before, 1 when the command was not
        // handled and 2 when something changed; a negative result means that it did not end by
        // itself.
        const int result = inChild([&] {
            ::alarm(60);
            pane->hooks.chooseImportFile = [&] { return path; };
            pane->hooks.preferencesTabShown = [] { return true; };
            // The command counts as handled even though nothing was read, so true is expected
            // here.
            if (!pane->_FileImport_Action())
                return 1;
            return Globals::state().BoxesPrefsString == before && BoxesTable::instance().ListCount() == 2 &&
                           Dreambox::state().BoxName == chosen
                       ? 0
                       : 2;
        });
        EXPECT_EQ(result, 0) << (result < 0 ? "the import waited" : "the list changed");
    }
}

// A name typed in the export dialog without ".vlt" is saved with it, the filter's suffix.
TEST_F(wPreferencesTest, ProfilesExportedUnderANameWithoutSuffixGetTheFiltersSuffix) {
    QTemporaryDir dir;
    AlertCloser warning; // the passwords warning; accepted
    warning.accept = true;
    warning.arm();
    // Set up before the export, as the dialog holds the program while it is open. No
    // chooseExportFile is set, so the real dialog comes up.
    FileDialogKeys::whenUp([&](QFileDialog* dialog) {
        FileDialogKeys::typeName(dialog, dir.filePath("Mine"));
        FileDialogKeys::pressReturn(dialog);
    });
    pane->doExportBoxProfile();
    // The bare name must not exist either, or the export would have left two files.
    EXPECT_FALSE(QFile::exists(dir.filePath("Mine")));
    ASSERT_TRUE(QFile::exists(dir.filePath("Mine.vlt")));
    EXPECT_EQ(*BoxProfileFile::Read(dir.filePath("Mine.vlt")), Globals::state().BoxesPrefsString);
}

TEST_F(wPreferencesTest, ExportCancelledAtThePasswordWarningWritesNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath("p.vlt");
    // A path is given, so a missing file can only come from the answer to the warning.
    pane->hooks.chooseExportFile = [&](const QString&) { return path; };
    AlertCloser closer;
    // accept stays false, so the warning is cancelled.
    closer.arm();
    pane->doExportBoxProfile();
    EXPECT_EQ(closer.seen, 1);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(wPreferencesTest, ClosingStoresTheListAndTheSelectedRow) {
    pane->lbBoxes->setListIndex(1);
    pane->efBoxData(0)->setText("Renamed, with comma");
    // Called directly; the pane itself stays open, and the test can go on with the table.
    pane->Event_Close();
    EXPECT_EQ(QuarnPrefs::GetPref("LastUsedBox", 0), 1);
    // A comma parts the columns, so one inside a name is stored as %2C. Kept as it is, it would
    // move all later values by one column.
    EXPECT_TRUE(Globals::state().BoxesPrefsString.contains("Renamed%2C with comma"));
    // Reading the string back shows that the name survives the way there and back.
    BoxesTable::instance().ReCreateBoxesFromPrefString();
    EXPECT_EQ(cell(1, 0), "Renamed, with comma");
}

TEST_F(wPreferencesTest, OnlyAPaneThatShowedStoresTheBoxInfoTriangle) {
    pane->dtBoxInfo->setValue(true);
    // The fixture has shown this pane, so its triangle's state counts and is stored.
    pane->Event_Close();
    EXPECT_TRUE(QuarnPrefs::GetPref("dtBoxInfo", false));

    // A pane whose page the program chose before it ever showed never read the triangle's
    // state, so it must not store its own over it.
    delete pane;
    // Not shown on purpose: the page is opened and chosen by the program alone.
    pane = new wPreferences;
    pane->tpPrefs->open();
    pane->tpPrefs->setValue(0);
    pane->Event_Close();
    EXPECT_TRUE(QuarnPrefs::GetPref("dtBoxInfo", false));
}

TEST_F(wPreferencesTest, ChoosingAnotherRowStopsARunningChannelLoggingAndSaysSo) {
    pane->lbBoxes->setListIndex(0);
    bool logging = true;
    // Answers whether logging was running, and switches it off: true the first time, false from
    // then on.
    BoxesTable::instance().hooks.stopChannelLogging = [&logging] {
        const bool was = logging;
        logging = false;
        return was;
    };
    // Two changes of the row but one running log, so the message may come once. The comparison
    // below fails on a second one.
    for (int row : {1, 0}) {
        pane->lbBoxes->setListIndex(row);
        EXPECT_EQ(BoxesTable::instance().ListIndex(), row);
    }
    EXPECT_EQ(takeMessages(), QStringList{"Channel Logging has been stopped!"});
    EXPECT_FALSE(logging);
}

TEST_F(wPreferencesTest, DraggingARowMovesTheReceiverAndKeepsItSelected) {
    pane->lbBoxes->setListIndex(1);
    // Checked before the call, as calling an empty function object would throw.
    ASSERT_TRUE(pane->lbBoxes->onDragReorderRows);
    // Calls the drop handler directly, without the mouse. The selected row 1 goes to the top, so
    // the selection has to follow the receiver to row 0 and must not stay on the number.
    EXPECT_TRUE(pane->lbBoxes->onDragReorderRows(0, -1));
    EXPECT_EQ(BoxesTable::instance().names(), QStringList({"Living", "Kitchen"}));
    EXPECT_EQ(pane->lbBoxes->Cell(0, 0), "Living");
    EXPECT_EQ(pane->lbBoxes->ListIndex(), 0);
    EXPECT_EQ(BoxesTable::instance().ListIndex(), 0);
}

TEST_F(wPreferencesTest, CheckButtonFillsTheDetectedFieldsAndTheInformationSheet) {
    // An emulated receiver on this machine, which picks up the login set below and answers as Open
    // Webif.
    FakeBox box(boxOptions(FakeBox::Generation::OpenWebif));
    ASSERT_TRUE(box.started());
    // /bin/true ends at once with success, so the check does not depend on a real ping.
    QuarnPrefs::SetPref("Path_ping", QStringLiteral("/bin/true"));
    pane->lbBoxes->setListIndex(1);
    // Setting the fields writes them to the table and the current receiver, so the check below
    // asks the emulator and not the address from the fixture.
    pane->efBoxData(1)->setText("127.0.0.1");
    pane->efBoxData(2)->setText(QString::number(box.httpPort()));
    pane->efBoxData(3)->setText("root");
    pane->efBoxData(4)->setText("dreambox");
    // Empty callbacks keep the progress window from opening. They are process-wide and are taken
    // out again at the end.
    Globals::hooks().showInfoWindow = [](const Globals::InfoRequest&) {};
    Globals::hooks().closeInfoWindow = [] {};
    QStringList shown;
    pane->hooks.showBoxInfo = [&](const QString& model, const QString& webif, const QString& firmware,
                                  const QString& image, const QString& fp, const QString& tuners) {
        shown = QStringList({model, webif, firmware, image, fp, tuners});
    };
    pane->bbCheckBox_Action();
    // The questions to the receiver go through a queue, so the answers are complete only once it
    // is idle.
    ASSERT_TRUE(ReceiverQueue::waitForIdle());
    Globals::hooks().showInfoWindow = nullptr;
    Globals::hooks().closeInfoWindow = nullptr;
    QuarnPrefs::SetPref("Path_ping", QString());
    // An ASSERT, because the lines below read the list by index; if the sheet was not shown, the
    // list is empty.
    ASSERT_EQ(shown.size(), 6);
    EXPECT_EQ(shown[0], "DM7080");
    EXPECT_EQ(shown[1], "Open Webif: OWIF 1.5.2");
    EXPECT_EQ(shown[5], "Tuner A: DVB-S2\rTuner B: DVB-S2");
    EXPECT_EQ(pane->efBoxData(5)->Text(), "DM7080");
    EXPECT_EQ(pane->efBoxData(6)->Text(), "enigma2");
    EXPECT_EQ(pane->efBoxData(17)->Text(), "Open Webif: OWIF 1.5.2");
    EXPECT_TRUE(Dreambox::isOpenWebIF());
}

// A receiver's address, user name and password copied as lines (with LF, CR LF or CR) and pasted
// into the page's fields: each is what was copied without its line end, and the receiver takes the
// login.
TEST_F(wPreferencesTest, ALoginPastedWithItsLineEndsLogsIn) {
    FakeBox box(boxOptions(FakeBox::Generation::OpenWebif));
    ASSERT_TRUE(box.started());
    QuarnPrefs::SetPref("Path_ping", QStringLiteral("/bin/true"));
    Globals::hooks().showInfoWindow = [](const Globals::InfoRequest&) {};
    Globals::hooks().closeInfoWindow = [] {};
    pane->lbBoxes->setListIndex(1);
    pane->efBoxData(2)->setText(QString::number(box.httpPort()));
    // Pastes with the keyboard, since setText would go round the field's own handling of a paste.
    // An ASSERT in here leaves the lambda and not the test.
    const auto pasteInto = [](NumbersLettersOnlyEditField* field, const QString& text) {
        ASSERT_TRUE(focusAsByClick(field));
        // The paste has to replace the old value, which in later rounds is that of the round
        // before.
        field->selectAll();
        QApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    };
    for (const char* end : {"\n", "\r\n", "\r"}) {
        // Written as percent codes, so that a failure shows which line end it was: CR LF reads
        // %0D%0A.
        SCOPED_TRACE(QString::fromLatin1(end).toUtf8().toPercentEncoding().toStdString());
        // The emulator keeps its list over all three rounds; the requests before this number
        // belong to earlier ones.
        const qsizetype asked = box.requests("http").size();
        pasteInto(pane->efBoxData(1), QStringLiteral("127.0.0.1") + end);
        pasteInto(pane->efBoxData(3), QStringLiteral("root") + end);
        pasteInto(pane->efBoxData(4), QStringLiteral("dreambox") + end);
        EXPECT_EQ(pane->efBoxData(1)->Text(), "127.0.0.1");
        EXPECT_EQ(pane->efBoxData(3)->Text(), "root");
        EXPECT_EQ(pane->efBoxData(4)->Text(), "dreambox");
        // The current receiver must have the password without the line end too, as the field alone
        // could look right.
        EXPECT_EQ(Dreambox::state().BoxPassword, "dreambox");
        QStringList shown;
        pane->hooks.showBoxInfo = [&](const QString& model, const QString&, const QString&, const QString&,
                                      const QString&, const QString&) { shown = QStringList({model}); };
        pane->bbCheckBox_Action();
        ASSERT_TRUE(ReceiverQueue::waitForIdle());
        EXPECT_EQ(shown, QStringList({"DM7080"}));
        const QList<QJsonObject> requests = box.requests("http").mid(asked);
        // Without this an empty list would pass the loop below unnoticed.
        EXPECT_FALSE(requests.isEmpty());
        for (const QJsonObject& r : requests) {
            EXPECT_EQ(r.value("user").toString(), "root") << r.value("path").toString().toStdString();
            // 401 is the HTTP answer to a login that was not accepted.
            EXPECT_NE(r.value("status").toInt(), 401) << r.value("path").toString().toStdString();
        }
    }
    Globals::hooks().showInfoWindow = nullptr;
    Globals::hooks().closeInfoWindow = nullptr;
    QuarnPrefs::SetPref("Path_ping", QString());
}

TEST(wBoxInfoTest, ShowsEveryValueAndClosesWithReturnOrEscape) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        // QPointer turns null when the sheet is destroyed, which is how the end of each round is
        // checked. The second round gets a new sheet.
        QPointer<wBoxInfo> sheet = wBoxInfo::instance();
        sheet->setValues("DM7080", "Open Webif: 1.5", "4.3", "2.8", "1.06",
                         "Tuner A: DVB-S2\rTuner B: DVB-C");
        sheet->show();
        EXPECT_EQ(sheet->stModel->Text(), "DM7080");
        // The tuners come parted by CR, and the label shows them with LF.
        EXPECT_EQ(sheet->stTuner->Text(), "Tuner A: DVB-S2\nTuner B: DVB-C");
        EXPECT_EQ(sheet->StaticText1(3)->Text(), "Web Interface:");
        EXPECT_EQ(sheet->StaticText1(4)->Text(), "Front Processor:");
        QTest::keyClick(sheet, key);
        // A deferred delete is not carried out by processEvents, so it is sent by hand; otherwise
        // the sheet would still exist at the check below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(sheet.isNull());
    }
}

TEST_F(wPreferencesTest, AStrayReturnOnTheRemoveQuestionKeepsTheReceiver) {
    // The "-" button clicked, the question answered with Return where the key goes: No.
    pane->lbBoxes->setListIndex(1);
    // Made before the click, as the question holds the program until the key has answered it.
    const KeyAtNextBox returnKey(Qt::Key_Return);
    QTest::mouseClick(pane->bbRemoveBox, Qt::LeftButton);
    // The question has to name the receiver, so that one sees what would be removed.
    EXPECT_TRUE(returnKey.text().contains("\"Living\"")) << returnKey.text().toStdString();
    EXPECT_EQ(BoxesTable::instance().names(), QStringList({"Kitchen", "Living"}));
}

// The receiver in use removed while the program is offline (the check of that receiver failed,
// say): the receiver that takes its place is checked, as the Box menu checks one chosen there.
// Online nothing is checked.
TEST_F(wPreferencesTest, RemovingTheReceiverInUseWhileOfflineChecksTheOneInItsPlace) {
    for (const bool offline : {true, false}) {
        SCOPED_TRACE(testing::Message() << "offline " << offline);
        BoxesTable& t = BoxesTable::instance();
        // The first round removes "Living", so the second needs both receivers back.
        t.ReCreateBoxesFromPrefString();
        QStringList checked;
        // Refers to a list of this round only, so it is taken out again before the round ends.
        t.hooks.checkChosenReceiver = [&] { checked << Dreambox::state().BoxName; };
        pane->lbBoxes->setListIndex(1);
        // The selection must have taken effect first, as the test is about removing the receiver
        // in use.
        ASSERT_EQ(Dreambox::state().BoxName, "Living");
        // Set after the selection and just before the removal, so that the removal alone can start
        // a check.
        Dreambox::state().OFFLINE = offline;
        AlertCloser yes;
        yes.accept = true;
        yes.arm();
        pane->RemoveBox();
        EXPECT_EQ(yes.seen, 1);
        EXPECT_EQ(t.names(), QStringList{"Kitchen"});
        // Offline exactly one check is expected, and by then the current receiver must already be
        // "Kitchen".
        EXPECT_EQ(checked, offline ? QStringList{"Kitchen"} : QStringList());
        t.hooks.checkChosenReceiver = nullptr;
    }
}

TEST_F(wPreferencesTest, DeleteKeyAsksBeforeRemovingAndNeverRemovesTheLastBox) {
    pane->lbBoxes->setListIndex(0);
    {
        // In its own block, so that this closer is gone before the next one is armed; both
        // together would race for the same question.
        AlertCloser no;
        no.arm();
        // Character 8 is the backspace key; 127 below is the delete key. Both ask the same
        // question.
        EXPECT_FALSE(pane->lbBoxes_KeyDown(QString(QChar(8))));
        EXPECT_EQ(no.seen, 1);
        EXPECT_EQ(BoxesTable::instance().ListCount(), 2);
    }
    {
        AlertCloser yes;
        yes.accept = true;
        yes.arm();
        pane->lbBoxes_KeyDown(QString(QChar(127)));
        EXPECT_EQ(yes.seen, 1);
    }
    // With row 0 removed the other receiver moves up, and the selection stays at 0, now on
    // "Living".
    EXPECT_EQ(BoxesTable::instance().names(), QStringList({"Living"}));
    EXPECT_EQ(BoxesTable::instance().ListIndex(), 0);
    EXPECT_FALSE(pane->bbRemoveBox->isEnabled());
    AlertCloser none;
    none.arm();
    // The button is disabled with one receiver left, but that does not stop a key, so the key
    // handler has to refuse by itself. It does so without asking, hence no box.
    pane->lbBoxes_KeyDown(QString(QChar(8)));
    EXPECT_EQ(none.seen, 0);
}

} // namespace

// The remote-control model button shows pressed while its menu is open and comes up after
// it; a model picked with the keys becomes the selected receiver's, a dismissed menu changes
// nothing.
TEST_F(wPreferencesTest, RemoteModelButtonComesUpAfterItsMenu) {
    // The click below goes to a place in the window, so the window has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane));
    pane->lbBoxes->setListIndex(1);
    BevelButton* button = pane->bbRemoteControlType;
    ASSERT_TRUE(button->isVisible());
    const QString caption = button->Caption();
    // Column 13 holds the number of the model, so this shows whether a choice was stored.
    const QString cell13 = cell(1, 13);
    bool downWhileOpen = false;
    // Set up before the click, since the open menu holds the program. The button is looked at in
    // here because it comes up again once the menu is gone.
    WindowMouse::onNextMenu([&](QMenu*) { downWhileOpen = button->isDown(); });
    WindowMouse::click(button);
    EXPECT_TRUE(downWhileOpen);
    EXPECT_FALSE(button->isDown());
    EXPECT_EQ(button->Caption(), caption);
    // The menu was dismissed, so neither the caption nor the stored number may have moved.
    EXPECT_EQ(cell(1, 13), cell13);

    // Down to the second maker, into its models, the first of them.
    WindowMouse::onNextMenu([](QMenu* menu) {
        // The first Down marks the first entry and the second Down the next one; Right then opens
        // its submenu.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Right);
        // Return belongs to the submenu, so it is sent only if one has really opened on top of the
        // first menu.
        if (QWidget* models = QApplication::activePopupWidget(); models && models != menu)
            QTest::keyClick(models, Qt::Key_Return);
    });
    WindowMouse::click(button);
    EXPECT_FALSE(button->isDown());
    EXPECT_NE(button->Caption(), caption);
    // The table and the current receiver must agree on the number; which model it is does not
    // matter here.
    EXPECT_EQ(cell(1, 13), QString::number(Dreambox::state().BoxRemoteControlType));
}
