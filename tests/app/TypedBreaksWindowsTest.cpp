// A line break the user types with Shift+Return is a line feed in what the windows save: the
// receiver file editor and the FTP editor write it into a Latin-1 file that stays Latin-1, the EIT
// editor into the recording's description, the text window into its file, and the clipboard
// view counts it as a new row.
#include "SavedBytes.h"
#include "bouquets/wBouquets.h"
#include "bouquets/wEditFile.h"
#include "core/LanguageConstants.h"
#include "ftp/wFtpEdit.h"
#include "movies/EitFile.h"
#include "movies/wEditMovieEIT.h"
#include "receiver/MoviesClass.h"
#include "support/SystemKeys.h"
#include "support/Wait.h"
#include "ui/EditFieldQNL.h"
#include "ui/UndoEditField.h"
#include "ui/wEditFieldOnly.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// Named: a unity build compiles this folder's files together.
namespace typed_breaks_windows {

using SavedBytes::readAll;
using SavedBytes::writeAll;

// Shift+Return and an "x" at a place of the area, typed into its window as the user does.
void typeBreak(TextArea* area, int position) {
    QWidget* window = area->window();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, kEventWaitMs));
    area->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(waitUntil([&] { return area->hasFocus(); }));
    area->setSelStart(position);
    systemKeyClick(window->windowHandle(), Qt::Key_Return, Qt::ShiftModifier);
    systemKeyClick(window->windowHandle(), Qt::Key_X);
}

TEST(TypedBreaksWindows, TheReceiverFileEditorSavesALineFeedInALatin1File) {
    QTemporaryDir dir;
    const QString in = dir.filePath("satellites.xml"), out = dir.filePath("saved.xml");
    ASSERT_TRUE(writeAll(in, "<sat name=\"Caf\xe9\">\n</sat>\n"));
    auto& hooks = wBouquets::hooks();
    const auto kept = hooks.chooseSaveFile;
    hooks.chooseSaveFile = [&](const QString&, const QString&) { return out; };
    {
        wEditFile editor(nullptr);
        editor.dropFile(in);
        typeBreak(editor.efEdit, int(QString("<sat name=\"Caf\xc3\xa9\">").size()));
        editor.bbSave_Action();
    }
    hooks.chooseSaveFile = kept;
    EXPECT_EQ(readAll(out), QByteArray("<sat name=\"Caf\xe9\">\nx\n</sat>\n"));
}

TEST(TypedBreaksWindows, TheFtpEditorSavesALineFeedInALatin1File) {
    QTemporaryDir dir;
    const QString copy = dir.filePath("settings"), out = dir.filePath("saved");
    ASSERT_TRUE(writeAll(copy, "# Caf\xe9\nconfig.misc.x=1\n"));
    wFtpEdit editor(nullptr, nullptr);
    editor.showMessage = [](const QString&) {};
    ASSERT_TRUE(editor.init(copy, "/etc/enigma2/settings"));
    typeBreak(editor.efEditText, 6);
    ASSERT_TRUE(editor.doSave(out));
    EXPECT_EQ(readAll(out), QByteArray("# Caf\xe9\nx\nconfig.misc.x=1\n"));
}

TEST(TypedBreaksWindows, TheEitEditorSavesALineFeed) {
    QTemporaryDir dir;
    const QString out = dir.filePath("x.eit");
    auto recording = std::make_shared<MoviesClass>();
    recording->Title = "Tatort";
    recording->DescriptionExtended = "QR";
    wEditMovieEIT w;
    w.showMessage = [](const QString&) {};
    w.init(recording, QByteArray());
    typeBreak(w.efLong, 1);
    ASSERT_TRUE(w.doSave(out));
    const auto event = EitFile::read(readAll(out));
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->extended, "Q\nxR");
}

TEST(TypedBreaksWindows, TheTextWindowSavesALineFeedAndTheClipboardViewCountsTheRow) {
    QTemporaryDir dir;
    const QString out = dir.filePath("log.txt");
    const auto kept = wEditFieldOnly::chooseSaveFile;
    wEditFieldOnly::chooseSaveFile = [&](QWidget*, const QString&) { return out; };
    QPointer<wEditFieldOnly> w = new wEditFieldOnly;
    w->AddText("AB", LanguageConstants::kClipboard());
    w->EditField1->setReadOnly(false);
    typeBreak(w->EditField1, 1);
    EXPECT_EQ(w->EditField1->LineNumAtCharPos(w->EditField1->TextLength()), 1) << "the row the view shows";
    w->_FileSave_Action();
    delete w;
    wEditFieldOnly::chooseSaveFile = kept;
    EXPECT_EQ(readAll(out), QByteArray("A\nxB"));
}

} // namespace typed_breaks_windows
