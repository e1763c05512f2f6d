// A text pasted into the receiver file editor reaches the receiver's file, put in place, as the
// editor holds it: every character kept, the line ends as line feeds (a text area reads CR LF and
// CR as LF, and a file read with LF line ends goes back with them), in the file's UTF-8.
#include "BouquetsTestSupport.h"

#include "bouquets/wEditFile.h"
#include "support/SavedTexts.h"
#include "support/TestMenuBar.h"
#include "ui/UndoEditField.h"
#include "ui/wBoxTransfer.h"

namespace edit_file_round_trip {

class EditFileRoundTrip : public PaneTest {
protected:
    void SetUp() override {
        PaneTest::SetUp();
        editor = new wEditFile(nullptr);
        editor->setAttribute(Qt::WA_DeleteOnClose, false);
        wBoxTransfer::hooks().showMessage = [this](QWidget*, const QString& t) { sheets << t; };
    }
    void TearDown() override {
        delete editor;
        wBoxTransfer::hooks() = {};
        PaneTest::TearDown();
    }
    template <typename Signal, typename Result>
    Result run(void (wEditFile::*action)(), Signal signal, Result fallback) {
        bool ended = false;
        Result result = fallback;
        auto c = QObject::connect(editor, signal, [&](Result r) {
            ended = true;
            result = r;
        });
        (editor->*action)();
        waitFor([&] { return ended; });
        QObject::disconnect(c);
        return result;
    }
    TestMenuBar menus;
    wEditFile* editor = nullptr;
};

TEST_F(EditFileRoundTrip, APastedTextArrivesInTheReceiversFile) {
    FakeBox box;
    ASSERT_TRUE(box.started()) << box.errorString().toStdString();
    aimAt(box);
    const QString onBox = box.rootPath("/etc/tuxbox/satellites.xml");
    editor->init("satellites.xml", "/etc/tuxbox/");
    editor->show();
    for (const SavedText& t : savedTexts()) {
        SCOPED_TRACE(t.what);
        sheets.clear();
        ASSERT_TRUE(run(&wEditFile::bbGet_Action, &wEditFile::getEnded, false));
        ASSERT_TRUE(pasteAsUser(editor->efEdit, t.text));
        ASSERT_EQ(editor->efEdit->Text(), withLineFeeds(t.text));
        answerYes = true;
        EXPECT_EQ(run(&wEditFile::bbPut_Action, &wEditFile::putEnded, BoxTransfer::Outcome::Cancelled),
                  BoxTransfer::Outcome::Done);
        EXPECT_EQ(fileBytes(onBox), withLineFeeds(t.text).toUtf8());
        EXPECT_TRUE(sheets.isEmpty()) << sheets.join('|').toStdString();
    }
}

} // namespace edit_file_round_trip
