// What the built-in editor puts in the box is what it loaded, byte for byte, and what the user
// pasted, with its line ends as LF (the editor writes the receiver's text files with LF).
#include "ftp/FtpPaneFixture.h"

#include "support/SavedTexts.h"
#include "ui/EditFieldQNL.h"

#include <QClipboard>
#include <QKeyEvent>

// Named, so that its helpers meet no other test file's in a unity build.
namespace ftp_editor_round_trip {
namespace {

void keyTo(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text) {
    QKeyEvent over(QEvent::ShortcutOverride, key, mods, text);
    QApplication::sendEvent(w, &over);
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

TEST_F(FtpEditorTest, PutInBoxSendsWhatWasLoadedAndWhatWasPastedByteForByte) {
    const QString path = box.rootPath("/home/root/texts/plain.conf");
    for (const SavedText& t : savedTexts()) {
        SCOPED_TRACE(t.what);
        const QByteArray bytes = t.text.toUtf8();
        ASSERT_TRUE(writeFile(path, bytes));
        ASSERT_NO_FATAL_FAILURE(openInEditor("plain.conf"));
        ASSERT_TRUE(editorOpen());
        EditFieldQNL* area = pane->m_editor->efEditText;
        EXPECT_EQ(area->Text(), withLineFeeds(t.text));
        ASSERT_NO_FATAL_FAILURE(putInBox());
        // A file with CR in its line ends is written with LF; any other comes back as it was.
        EXPECT_EQ(readAll(path), withLineFeeds(t.text).toUtf8());

        ASSERT_TRUE(writeFile(path, "old\n"));
        ASSERT_NO_FATAL_FAILURE(openInEditor("plain.conf"));
        area = pane->m_editor->efEditText;
        area->setFocus();
        keyTo(area, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
        QApplication::clipboard()->setText(t.text);
        keyTo(area, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
        EXPECT_EQ(area->Text(), withLineFeeds(t.text));
        ASSERT_NO_FATAL_FAILURE(putInBox());
        EXPECT_EQ(readAll(path), withLineFeeds(t.text).toUtf8());
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

} // namespace
} // namespace ftp_editor_round_trip
