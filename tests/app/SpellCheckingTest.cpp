// The text areas whose layouts check spelling, through their real windows: what the user types
// is marked where it is misspelt, and everything the window saves, sends or can undo is byte for
// byte what the same typing gives with no dictionary at all. The context menu offers corrections
// and "Add to Dictionary", which writes into Enchant's personal word list of the test's own folder.
#include "SavedBytes.h"
#include "bouquets/wBouquets.h"
#include "bouquets/wEditFile.h"
#include "core/LanguageConstants.h"
#include "ftp/wFtpEdit.h"
#include "iptv/IptvTestRows.h"
#include "iptv/wIptvEdit.h"
#include "movies/EitFile.h"
#include "movies/wEditMovieEIT.h"
#include "receiver/MoviesClass.h"
#include "support/OkClick.h"
#include "support/Focus.h"
#include "support/Spelling.h"
#include "tools/wDebug.h"
#include "ui/EditFieldQNL.h"
#include "ui/UndoEditField.h"
#include "ui/wEditFieldOnly.h"

#include <QPointer>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using SavedBytes::readAll;
using SavedBytes::writeAll;
using namespace Spelling;

// What one run of typing left.
struct Outcome {
    QByteArray out;      // what the window saved or sent
    QStringList history; // the text after each Undo, back to the start
    // Counted while the keys are typed only; the steps back and forward afterwards are not in it.
    int textChanges = 0;
    Ranges marks;
};

// The user's steps back, one by one, in the area's own history, and forward again to the end.
QStringList undoAndRedoAll(TextArea* area) {
    QStringList out;
    // An UndoEditField keeps its own history, whose end shows as a null action; any other area is
    // asked through canUndo and canRedo. Asking the wrong one would record no steps or the wrong
    // ones.
    auto* undoing = qobject_cast<UndoEditField*>(area);
    // The limit of 100 ends the loop if a history never runs out. The longest text typed here has
    // 46 characters, so even one step for each key stays below it.
    for (int i = 0; i < 100 && (undoing ? undoing->GetActionToUndo() != nullptr : area->canUndo()); ++i) {
        if (undoing)
            undoing->Undo();
        else
            area->undoEdit();
        out << area->Text();
    }
    // Going forward to the end puts the whole typed text back, which the caller needs because it
    // saves the text after this. The texts met on the way join the same list, so a redo that
    // differs shows up too.
    for (int i = 0; i < 100 && (undoing ? undoing->GetActionToRedo() != nullptr : area->canRedo()); ++i) {
        if (undoing)
            undoing->Redo();
        else
            area->redoEdit();
        out << area->Text();
    }
    return out;
}

// Types into the area of a shown window, as the user does, and waits for every line's check.
Outcome typeInto(QWidget* window, TextArea* area, const QString& typed, const std::function<QByteArray()>& result) {
    Outcome o;
    // Connected only once the window has loaded its text, so the changes made by loading are not
    // counted.
    QObject::connect(area, &TextArea::TextChange, area, [&o] { ++o.textChanges; });
    EXPECT_TRUE(activateWithFocus(window, area, Qt::MouseFocusReason));
    QTest::keyClicks(area, typed);
    EXPECT_TRUE(allChecked(area));
    // Taken before the undoing below, which changes the text and with it the marked ranges.
    o.marks = marks(area);
    // The slot writes into a local variable through a reference, so it must be gone before this
    // function returns. With a null method this removes every TextChange connection whose receiver
    // is the area itself.
    QObject::disconnect(area, &TextArea::TextChange, area, nullptr);
    o.history = undoAndRedoAll(area);
    // Last, because result() may close the window and destroy the area, as the IPTV editor's OK
    // does. It also means that the saved bytes are those of a text that was undone and redone.
    o.out = result();
    return o;
}

// One window with a text area. Its run is called twice, once with a dictionary and once without,
// so it opens the window afresh and must put back every shared hook and flag it changes.
struct Kind {
    const char* name;
    std::function<Outcome(const QString& typed, QTemporaryDir& dir)> run;
};

std::vector<Kind> kinds() {
    return {
        {"receiver file editor (UndoEditField), Save",
         [](const QString& typed, QTemporaryDir& dir) {
             const QString out = dir.filePath("saved.xml");
             auto& hooks = wBouquets::hooks();
             const auto kept = hooks.chooseSaveFile;
             // Answers with a fixed path instead of a dialog. The hook is shared and holds a
             // reference to the local path, so it is put back before the run returns.
             hooks.chooseSaveFile = [&](const QString&, const QString&) { return out; };
             wEditFile editor(nullptr);
             editor.init("satellites.xml", "/etc/tuxbox/");
             Outcome o = typeInto(&editor, editor.efEdit, typed, [&] {
                 editor.bbSave_Action();
                 return readAll(out);
             });
             hooks.chooseSaveFile = kept;
             return o;
         }},
        {"FTP editor (EditFieldQNL), Save and Put in Box",
         [](const QString& typed, QTemporaryDir& dir) {
             const QString copy = dir.filePath("settings"), out = dir.filePath("saved");
             // The editor opens an existing local copy; an empty one leaves just the typed text to
             // be saved.
             writeAll(copy, QByteArray());
             wFtpEdit editor(nullptr, nullptr);
             editor.showMessage = [](const QString&) {};
             EXPECT_TRUE(editor.init(copy, "/etc/enigma2/settings"));
             return typeInto(&editor, editor.efEditText, typed, [&] {
                 editor.doSave(out);
                 clickOk(editor.ccOkCancel1);
                 // Save writes one file and OK the other. Joining both lets one comparison cover
                 // the two ways out.
                 return readAll(out) + "|" + readAll(copy);
             });
         }},
        {"EIT editor (TextArea), Save",
         [](const QString& typed, QTemporaryDir& dir) {
             const QString out = dir.filePath("x.eit");
             auto recording = std::make_shared<MoviesClass>();
             recording->Title = "Tatort";
             wEditMovieEIT w;
             w.showMessage = [](const QString&) {};
             w.init(recording, QByteArray());
             return typeInto(&w, w.efLong, typed, [&] {
                 if (!w.doSave(out))
                     return QByteArray("(not saved)");
                 // The saved file is parsed again and its long text alone is compared, not the
                 // bytes around it.
                 const auto event = EitFile::read(readAll(out));
                 return event ? event->extended.toUtf8() : QByteArray("(no event)");
             });
         }},
        {"IPTV editor's stream address (IptvStreamField), OK",
         [](const QString& typed, QTemporaryDir&) {
             IptvTestRows rows;
             rows.add("News", "4097:0:1:0:0:0:0:0:0:0::News", true);
             // The window goes away by itself after OK, and the QPointer turning null is how the
             // run sees that. The window points to the local rows, which therefore have to outlive
             // it.
             QPointer<wIptvEdit> e = wIptvEdit::instance();
             e->list = &rows;
             e->init(rows.reference(0), false);
             // Without the row's own address, the field holds nothing but what is typed.
             e->tfStream->setText(QString());
             Outcome o = typeInto(e, e->tfStream, typed, [&] {
                 clickOk(e->ccOkCancel1);
                 waitUntil([&] { return e.isNull(); });
                 return rows.reference(0).toUtf8();
             });
             return o;
         }},
        {"debug window's log (TextArea)",
         [](const QString& typed, QTemporaryDir&) {
             QPointer<wDebug> w = wDebug::instance();
             // Nothing is saved from the log, so its text stands for the result.
             Outcome o = typeInto(w, w->efLog, typed, [&] { return w->efLog->Text().toUtf8(); });
             delete w;
             return o;
         }},
        {"text window's clipboard view (EditFieldQNL), Save",
         [](const QString& typed, QTemporaryDir& dir) {
             const QString out = dir.filePath("clip.txt");
             const auto kept = wEditFieldOnly::chooseSaveFile;
             wEditFieldOnly::chooseSaveFile = [&](QWidget*, const QString&) { return out; };
             QPointer<wEditFieldOnly> w = new wEditFieldOnly;
             w->setWindowTitle(LanguageConstants::kClipboard());
             // Keys change nothing in a read-only field, and its words are not marked either.
             w->EditField1->setReadOnly(false);
             Outcome o = typeInto(w, w->EditField1, typed, [&] {
                 w->_FileSave_Action();
                 return readAll(out);
             });
             // The flag is static: set just for the deletion, then cleared so that windows closed
             // later do not see it.
             wEditFieldOnly::applicationQuitting = true; // the clipboard stays the test's
             delete w;
             wEditFieldOnly::applicationQuitting = false;
             wEditFieldOnly::chooseSaveFile = kept;
             return o;
         }},
    };
}

// Two misspelt words, one with a digit, and an address whose "exampel" must stay unmarked. The
// space at the end moves the caret off the last word, since a word still being typed is not judged
// yet.
const QString kTyped = QStringLiteral("Teh reciever came at 9am, see www.exampel.org ");

} // namespace

// Runs each window twice with the same keys and compares the outcomes, so the expected bytes need
// not be spelt out for any file format.
TEST(SpellChecking, TypedWordsAreMarkedAndNothingElseDiffersFromNoDictionary) {
    PrivateHome home;
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        // A folder for each run, so that the second cannot read a file the first one saved.
        QTemporaryDir with, without;
        PrivateHome::use(Dictionary::English);
        const Outcome marked = k.run(kTyped, with);
        // With no dictionary in the first run, both runs would be alike and the comparison would
        // prove nothing.
        ASSERT_TRUE(SpellDictionary::ready()) << "the English dictionary (hunspell-en-us) is installed";
        PrivateHome::use(Dictionary::None);
        const Outcome plain = k.run(kTyped, without);
        EXPECT_FALSE(SpellDictionary::ready());
        // "Teh" and "reciever"; neither "9am" (a digit) nor the address.
        EXPECT_EQ(marked.marks, (Ranges{{0, 3}, {4, 12}}));
        EXPECT_TRUE(plain.marks.isEmpty());
        EXPECT_EQ(marked.out, plain.out);
        EXPECT_FALSE(marked.out.isEmpty());
        // Marking a word must not become a step in the history, nor split or join the steps of the
        // typing.
        EXPECT_EQ(marked.history, plain.history);
        EXPECT_FALSE(marked.history.isEmpty());
        EXPECT_EQ(marked.textChanges, plain.textChanges);
        // 46 keys give 46 signals: colouring a word is not reported as a change of text.
        EXPECT_EQ(marked.textChanges, kTyped.size()) << "one for each key";
    }
}

TEST(SpellChecking, TheMenuCorrectsAndAddToDictionaryHoldsInEveryArea) {
    const QDateTime userFolder = QFileInfo(QDir::homePath() + "/.config/enchant").lastModified();
    PrivateHome home;
    // The files there before the word is added, so that the word list can be told by being new.
    const QMap<QString, QByteArray> before = home.files();
    wEditFile editor(nullptr);
    editor.init("satellites.xml", "/etc/tuxbox/");
    QPointer<wDebug> debug = wDebug::instance();
    for (QWidget* w : {static_cast<QWidget*>(&editor), static_cast<QWidget*>(debug.data())})
        ASSERT_TRUE(activateWithFocus(w, nullptr));
    TextArea* area = editor.efEdit;
    ASSERT_TRUE(focusAsByClick(area));
    QTest::keyClicks(area, "Teh reciever");
    // The word being typed waits until the caret leaves it.
    ASSERT_TRUE(allChecked(area));
    // Ranges run from the first character to the one after the last: "Teh" is 0 to 3, and
    // "reciever" would be 4 to 12 but still has the caret at its end.
    EXPECT_EQ(marks(area), (Ranges{{0, 3}}));
    QTest::keyClick(area, Qt::Key_Home);
    EXPECT_EQ(marks(area), (Ranges{{0, 3}, {4, 12}}));
    debug->efLog->setText("the reciever again");
    ASSERT_TRUE(allChecked(debug->efLog));
    EXPECT_EQ(marks(debug->efLog), (Ranges{{4, 12}}));
    // Counts from here on, after the typing, so the correction must bring it to 1 and adding a
    // word must leave it there.
    int changes = 0;
    QObject::connect(area, &TextArea::TextChange, area, [&] { ++changes; });

    // The program's undoing field has no menu of its own: corrections and Add to Dictionary alone.
    QMenu* menu = contextMenuAt(area, 1);
    ASSERT_TRUE(menu);
    QStringList items = itemTexts(menu);
    ASSERT_GE(items.size(), 2);
    EXPECT_TRUE(items.mid(0, items.size() - 1).contains("The")) << items.join(", ").toStdString();
    // Five corrections at most, and Add to Dictionary.
    EXPECT_LE(items.size(), 6) << items.join(", ").toStdString();
    EXPECT_EQ(items.last(), "Add to Dictionary");
    EXPECT_TRUE(choose(menu, "The"));
    EXPECT_EQ(area->Text(), "The reciever");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(editor.efEdit->GetUndoActionName(), "Paste") << "a correction is a step of its own";

    // A word spelt right has no menu there.
    ASSERT_TRUE(waitUntil([] { return QApplication::activePopupWidget() == nullptr; }));
    // The point lies at the start of the text, in "The", which has just been corrected. The event
    // is sent directly because no menu is expected to come.
    QContextMenuEvent right(QContextMenuEvent::Mouse, QPoint(3, 3), area->viewport()->mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(area->viewport(), &right);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // The plain area's menu: the corrections, Add to Dictionary, then its own items.
    ASSERT_TRUE(focusAsByClick(debug->efLog));
    menu = contextMenuAt(debug->efLog, 6);
    ASSERT_TRUE(menu);
    items = itemTexts(menu);
    // Its index is also the number of corrections above it, hence the bounds of 1 and 5 below.
    const qsizetype add = items.indexOf("Add to Dictionary");
    ASSERT_GE(add, 1) << items.join(", ").toStdString();
    EXPECT_LE(add, 5);
    EXPECT_TRUE(items.mid(0, add).contains("receiver")) << items.join(", ").toStdString();
    EXPECT_EQ(items.value(add + 1), "-");
    // After the item at add and the separator at add + 1 there must be at least one more: with add
    // at 3, six items or more.
    EXPECT_GT(items.size(), add + 2) << "the area's own items follow";
    const qint32 steps = editor.efEdit->historyCount();
    EXPECT_TRUE(choose(menu, "Add to Dictionary"));
    EXPECT_EQ(area->Text(), "The reciever");
    EXPECT_EQ(changes, 1) << "adding a word changes no text";
    EXPECT_EQ(editor.efEdit->historyCount(), steps);
    // The new word makes the areas check their lines again, so the marks are read only after both
    // have finished.
    ASSERT_TRUE(allChecked(area));
    ASSERT_TRUE(allChecked(debug->efLog));
    EXPECT_TRUE(marks(area).isEmpty());
    EXPECT_TRUE(marks(debug->efLog).isEmpty()) << "nor in another area";

    // Only the test's own word list holds it.
    const QMap<QString, QByteArray> after = home.files();
    bool held = false;
    // Only a file that was not there at the start counts.
    for (auto it = after.begin(); it != after.end(); ++it)
        held = held || (!before.contains(it.key()) && it.value().contains("reciever"));
    EXPECT_TRUE(held) << after.keys().join(", ").toStdString();
    EXPECT_EQ(QFileInfo(QDir::homePath() + "/.config/enchant").lastModified(), userFolder)
        << "the user's own word lists stay as they were";
    // A word in the list is known to the next start's dictionary too.
    PrivateHome::use(Dictionary::English);
    EXPECT_FALSE(SpellDictionary::isMisspelt("reciever"));
    // Shows that the reloaded dictionary still rejects words, so the line above does not pass
    // merely because everything is accepted.
    EXPECT_TRUE(SpellDictionary::isMisspelt("Teh"));
    delete debug;
}

TEST(SpellChecking, ReadOnlyTextWindowsShowNoMarks) {
    PrivateHome home;
    QPointer<wEditFieldOnly> w = new wEditFieldOnly;
    w->AddText("Teh reciever log", "Conversion Log");
    ASSERT_TRUE(activateWithFocus(w, nullptr));
    // Waiting first makes the empty result mean "not marked" instead of "not checked yet".
    ASSERT_TRUE(allChecked(w->EditField1));
    EXPECT_TRUE(marks(w->EditField1).isEmpty());
    // Made editable (as the clipboard view is), its words are checked.
    w->EditField1->setReadOnly(false);
    ASSERT_TRUE(allChecked(w->EditField1));
    EXPECT_EQ(marks(w->EditField1), (Ranges{{0, 3}, {4, 12}}));
    // Turning read-only on again takes the marks away at once, with no wait for a check.
    w->EditField1->setReadOnly(true);
    EXPECT_TRUE(marks(w->EditField1).isEmpty());
    delete w;
}
