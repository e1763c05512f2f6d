// A text pasted into the receiver file editor reaches the receiver's file, put in place, as the
// editor holds it: every character kept, the line ends as line feeds (a text area reads CR LF and
// CR as LF, and a file read with LF line ends goes back with them), in the file's UTF-8.
#include "EditFileFixture.h"

#include "support/SavedTexts.h"
#include "support/TestMenuBar.h"
#include "ui/UndoEditField.h"

namespace edit_file_round_trip {

class EditFileRoundTrip : public EditFileTest {
protected:
    TestMenuBar menus;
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
        ASSERT_TRUE(get());
        ASSERT_TRUE(pasteAsUser(editor->efEdit, t.text));
        ASSERT_EQ(editor->efEdit->Text(), withLineFeeds(t.text));
        answerYes = true;
        EXPECT_EQ(put(), BoxTransfer::Outcome::Done);
        EXPECT_EQ(fileBytes(onBox), withLineFeeds(t.text).toUtf8());
        EXPECT_TRUE(sheets.isEmpty()) << sheets.join('|').toStdString();
    }
}

} // namespace edit_file_round_trip
