// The movie location editor against the emulator: add (folder over telnet, then the web
// interface), remove, and a refused telnet login.
#include "MoviesTestUtil.h"

#include "movies/wEditMovieLocation.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/MenuCommands.h"
#include "receiver/InputModule.h"
#include "support/BoxKey.h"
#include "ui/DropOnRowListbox.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>

namespace {

// Drives one editor window against an emulated receiver and judges it by its rows, its messages
// and the requests that arrived. SetUp() replaces the message and question dialogs with recorders
// and waits for the first reading of the locations, so a test starts with a filled list. A test
// that adds a location supplies the typed path through askPath, and waits for requestDone before
// it looks at the outcome. closeAndAnswer() ends the editor and returns the text it hands to its
// opener.
class LocationEditorTest : public MoviesTest {
protected:
    void SetUp() override {
        MoviesTest::SetUp();
        ASSERT_TRUE(box.started()) << box.errorString().toStdString();
        aimAt(box);
        editor = wEditMovieLocation::instance();
        patientTelnetLogin(editor->myTelnetSocket);
        editor->showInfo = [this](const QString& m) { messages << m; };
        editor->askYesNo = [this](const QString& q) {
            questions << q;
            return true;
        };
        QSignalSpy read(editor, &wEditMovieLocation::locationsRead);
        ASSERT_TRUE(waitFor(read));
    }
    void TearDown() override {
        // The pointer is null when closeAndAnswer() has closed the editor already, or when the
        // object is gone.
        if (editor)
            editor->close();
        // Deletions asked for with deleteLater() wait for an event loop, which may not run again
        // here. Sending them now removes the editor before the base class cleans up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MoviesTest::TearDown();
    }
    QStringList rows() const {
        QStringList r;
        for (int i = 0; i < editor->lbLocations->ListCount(); ++i)
            r << editor->lbLocations->Cell(i, 0);
        return r;
    }
    // Matches by the start of the path because a query may follow it. Adding the bool counts 1 for
    // a match and 0 otherwise.
    int webRequests(const QString& start) const {
        int n = 0;
        for (const QString& p : box.httpPaths())
            n += p.startsWith(start);
        return n;
    }
    // Closes the editor as the Close button does, or through File > Close.
    QString closeAndAnswer(bool fileClose = false) {
        // Tells a signal that never came from one that came with an empty text. The answer is
        // returned straight after closing, so closedWith has to arrive during the close.
        QString answer = "unset";
        QObject::connect(editor, &wEditMovieLocation::closedWith, [&](const QString& a) { answer = a; });
        if (fileClose)
            EXPECT_TRUE(MenuCommands::dispatchFrom(editor->lbLocations, "FileClose"));
        else
            editor->close();
        // Keeps TearDown() from closing the editor a second time.
        editor = nullptr;
        return answer;
    }

    FakeBox box;
    QPointer<wEditMovieLocation> editor;
    QStringList messages;
    QStringList questions;
};

TEST_F(LocationEditorTest, ListsAddsAndRemoves) {
    EXPECT_EQ(rows(), QStringList({"/media/hdd/movie/", "/media/usb/movie/"}));
    EXPECT_FALSE(editor->bbRemove->isEnabled());

    // A path typed without its leading "/" gets one; the folder is made, then added.
    editor->askPath = [](const QString& proposal) {
        // The proposal is checked inside the callback, the only place where the test sees it.
        EXPECT_EQ(proposal, "/hdd/untitled");
        return QStringLiteral("media/hdd/Neue Filme & mehr");
    };
    // One spy serves both steps and counts from here on: the add is the first signal, the removal
    // the second, hence waitFor(done, 2) below.
    QSignalSpy done(editor, &wEditMovieLocation::requestDone);
    editor->AddMovieLocation();
    ASSERT_TRUE(waitFor(done));
    // The blanks and the "&" have to survive both ways, the shell command that makes the folder
    // and the web request that adds it.
    EXPECT_TRUE(QDir(box.rootPath("/media/hdd/Neue Filme & mehr")).exists());
    // The path was typed without a slash at either end; the list shows it with both.
    EXPECT_TRUE(rows().contains("/media/hdd/Neue Filme & mehr/"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains("added successfully")) << messages.first().toStdString();
    EXPECT_TRUE(editor->hasChanged());

    // Looked up by name because the add has changed the rows. If the row were missing, the index
    // would be -1 and the next check would fail.
    editor->lbLocations->setListIndex(int(rows().indexOf("/media/usb/movie/")));
    EXPECT_TRUE(editor->bbRemove->isEnabled());
    editor->RemoveLocation();
    ASSERT_TRUE(waitFor(done, 2));
    EXPECT_EQ(questions, QStringList{"Really remove movie location: /media/usb/movie/"});
    EXPECT_FALSE(rows().contains("/media/usb/movie/"));
    EXPECT_FALSE(editor->bbRemove->isEnabled()) << "the refilled list has no selection";
    EXPECT_EQ(closeAndAnswer(), "hasChanged");
    EXPECT_EQ(InputModule::state().InputText, "hasChanged");
}

TEST_F(LocationEditorTest, AStrayReturnOnTheRemoveQuestionRemovesNothing) {
    // The real question: Return where the key goes answers No, and the receiver hears nothing.
    editor->askYesNo = nullptr;
    editor->lbLocations->setListIndex(int(rows().indexOf("/media/usb/movie/")));
    // Has to exist before the click: the question is modal, so mouseClick() returns only after it
    // has been answered.
    const KeyAtNextBox returnKey(Qt::Key_Return);
    QTest::mouseClick(editor->bbRemove, Qt::LeftButton);
    EXPECT_EQ(returnKey.text(), "Really remove movie location: /media/usb/movie/");
    // A request sent by mistake might still be waiting in the queue; only once that is idle does a
    // count of 0 mean something.
    ASSERT_TRUE(ReceiverQueue::waitForIdle());
    EXPECT_EQ(webRequests("/web/removelocation"), 0);
    EXPECT_EQ(rows(), QStringList({"/media/hdd/movie/", "/media/usb/movie/"}));
    EXPECT_FALSE(editor->hasChanged());
}

TEST_F(LocationEditorTest, CancelChangesNothingAndAConfirmedAddCountsWhateverTheAnswer) {
    // Cancel in the path dialog sends nothing and marks nothing.
    editor->askPath = [](const QString&) { return QString(); };
    editor->AddMovieLocation();
    // Checked without waiting, as a cancelled add starts no request that could end.
    EXPECT_FALSE(editor->hasChanged());
    EXPECT_EQ(webRequests("/web/addlocation"), 0);
    // The folder exists and is a location already: the request goes out, the receiver says no,
    // and the opener reads its locations again all the same.
    editor->askPath = [](const QString&) { return QStringLiteral("/media/usb/movie"); };
    QSignalSpy done(editor, &wEditMovieLocation::requestDone);
    editor->AddMovieLocation();
    ASSERT_TRUE(waitFor(done));
    // Exactly one in the whole test, so the cancelled attempt above has not sent anything late
    // either.
    EXPECT_EQ(webRequests("/web/addlocation"), 1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains("already")) << messages.first().toStdString();
    EXPECT_EQ(closeAndAnswer(true), "hasChanged") << "File > Close hands back the marker";
}


TEST_F(LocationEditorTest, ARefusedTelnetLoginIsShownAndAddsNothing) {
    // Changed only after SetUp() has read the locations with the right password, so it is the add
    // alone that fails.
    Dreambox::state().BoxPassword = "wrong";
    editor->askPath = [](const QString&) { return QStringLiteral("/media/hdd/never"); };
    QSignalSpy done(editor, &wEditMovieLocation::requestDone);
    editor->AddMovieLocation();
    ASSERT_TRUE(waitFor(done));
    EXPECT_EQ(messages, QStringList{"Error: 10 (Login incorrect)"});
    // The folder is made over telnet first and the location is added second; a refused login ends
    // the job before the web request.
    EXPECT_EQ(webRequests("/web/addlocation"), 0);
    EXPECT_FALSE(QDir(box.rootPath("/media/hdd/never")).exists());
    EXPECT_EQ(closeAndAnswer(), "hasChanged") << "the path was confirmed";
}

} // namespace
