// The Movies page (movie list on showing, what follows a finished download, scrubbing for
// Enigma1) and the FTP page (question before dropped uploads, the editor list).
#include "tools/wPreferences.h"

#include "core/GlobalsDialogs.h"
#include "core/GlobalsState.h"
#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"
#include "core/TextEditors.h"
#include "core/QuarnPrefs.h"
#include "platform/sys/DesktopEditors.h"
#include "platform/sys/Keyboard.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/RadioButton.h"
#include "ui/CheckBoxAutoPrefs.h"
#include "ui/NumbersLettersOnlyEditField.h"
#include "platform/ui/FileDialogs.h"

#include <QEvent>
#include <QFileDialog>
#include <QMouseEvent>

void wPreferences::createMoviesControls() {
    namespace L = LanguageConstants;
    placeHolder(cMoviesPref);
    gbAllowScrub = makeGroup(cMoviesPref, "gbAllowScrub", L::kAllowScrubbing(), 27, 250, 300, 60);
    rbAllowVlcScrubYes = makeRadio(gbAllowScrub, QStringLiteral("rbAllowVlcScrubYes"), L::kAnswerYes(), 40, 276, 100, 20);
    rbAllowVlcScrubNo = makeRadio(gbAllowScrub, QStringLiteral("rbAllowVlcScrubNo"), L::kAnswerNO(), 150, 276, 100, 20);
    gbAfterMovieDownload =
        makeGroup(cMoviesPref, "gbAfterMovieDownload", L::kAfterMovieDownload(), 27, 120, 300, 120);
    // The position in this array is the action number that gets stored and passed to the handler,
    // so a new order would change the meaning of choices already saved: 0 does nothing, 1 plays a
    // sound, 2 speaks the phrase.
    const QString captions[] = {L::kDoNothing(), L::kPlaySound(), L::kSpeakPhrase()};
    for (int i : {0, 1, 2}) {
        // The rows sit at 144, 166 and 188; the phrase field at 210 continues the step of 22,
        // directly below the option it belongs to.
        RadioButton* r = makeRadio(gbAfterMovieDownload, QStringLiteral("rbMovieDownloadFinishedAction%1").arg(i),
                                   captions[i], 40, 144 + i * 22, 270, 20);
        m_rbMovieDownloadFinishedAction[i] = r;
        // i is captured by value, so each button reports its own number after the loop has moved
        // on.
        connect(r, &RadioButton::Action, this, [this, i] { rbMovieDownloadFinishedAction_Action(i); });
    }
    efMovieDownloadFinishedAction =
        makeField(gbAfterMovieDownload, "efMovieDownloadFinishedAction", 60, 210, 250, 22);
    efMovieDownloadFinishedAction->setText(QStringLiteral("Download complete"));
    efMovieDownloadFinishedAction->AllowAll = true;
    efMovieDownloadFinishedAction->SelectAllOnGotFocus = true;
    efMovieDownloadFinishedAction->setEnabled(false);
    gbAllowScrub1 = makeGroup(cMoviesPref, "gbAllowScrub1", L::kDisplayMovieList(), 27, 50, 300, 60);
    cbGetMovieListAuto =
        makeAutoBox(gbAllowScrub1, "cbGetMovieListAuto", L::kGetMovieListAutomatically(), true, 40, 76, 280, 20);
    // Connected after the default text is set, so that building the page does not run the handler.
    connect(efMovieDownloadFinishedAction, &TextField::TextChange, this,
            &wPreferences::efMovieDownloadFinishedAction_TextChange);
}

void wPreferences::rbAllowVlcScrub_Open() {
    // With nothing stored, Yes is off and No is on.
    rbAllowVlcScrubYes->setValue(QuarnPrefs::GetPref(QStringLiteral("rbAllowVlcScrubYes"), false));
    rbAllowVlcScrubNo->setValue(QuarnPrefs::GetPref(QStringLiteral("rbAllowVlcScrubNo"), true));
}

// Writes both buttons, because rbAllowVlcScrub_Open reads each from its own preference; saving
// only one could bring back a pair that contradicts itself.
void wPreferences::rbAllowVlcScrub_Close() {
    QuarnPrefs::SetPref(QStringLiteral("rbAllowVlcScrubYes"), rbAllowVlcScrubYes->Value());
    QuarnPrefs::SetPref(QStringLiteral("rbAllowVlcScrubNo"), rbAllowVlcScrubNo->Value());
}

void wPreferences::rbMovieDownloadFinishedAction_Open() {
    // A stored value outside 0-2 selects nothing: a finished download then does nothing.
    const int stored = QuarnPrefs::GetPref(QStringLiteral("MovieDownloadFinishedAction"), 1);
    // Taken over before a button is looked up, so the state follows the stored value even when no
    // button matches it.
    Globals::state().MovieDownloadFinishedAction = stored;
    if (RadioButton* r = rbMovieDownloadFinishedAction(stored)) {
        r->setValue(true);
        // Called directly, so the result does not depend on whether setValue reports a change; a
        // second run would assign the same values.
        rbMovieDownloadFinishedAction_Action(stored);
    }
    // Covers the case without a matching button, in which the handler has not run.
    efMovieDownloadFinishedAction->setEnabled(stored == 2);
}

// index must belong to an existing button, because the looked-up button is used directly. One that
// is off returns early, so a report from the button losing the choice cannot overwrite the new
// action.
void wPreferences::rbMovieDownloadFinishedAction_Action(int index) {
    const bool chosen = rbMovieDownloadFinishedAction(index)->Value();
    if (!chosen)
        return;
    efMovieDownloadFinishedAction->setEnabled(index == 2);
    Globals::state().MovieDownloadFinishedAction = index;
}

// With no button on, nothing is written, so a stored value outside the range, such as 7, stays as
// it was.
void wPreferences::rbMovieDownloadFinishedAction_Close() {
    for (auto it = m_rbMovieDownloadFinishedAction.begin(); it != m_rbMovieDownloadFinishedAction.end(); ++it)
        if (it.value()->Value())
            QuarnPrefs::SetPref(QStringLiteral("MovieDownloadFinishedAction"), it.key());
}

void wPreferences::efMovieDownloadFinishedAction_Open() {
    efMovieDownloadFinishedAction->setText(
        QuarnPrefs::GetPref(QStringLiteral("efMovieDownloadFinishedAction"), QStringLiteral("Download complete")));
    // Sets the tooltip even if the loaded text equals the one already in the field and no change
    // is reported.
    efMovieDownloadFinishedAction_TextChange();
}

void wPreferences::efMovieDownloadFinishedAction_Close() {
    QuarnPrefs::SetPref(QStringLiteral("efMovieDownloadFinishedAction"), efMovieDownloadFinishedAction->Text());
}

void wPreferences::efMovieDownloadFinishedAction_TextChange() {
    efMovieDownloadFinishedAction->setToolTip(efMovieDownloadFinishedAction->Text());
}

// ---- the FTP page -------------------------------------------------------------------------

namespace {
// Presses on the editor popup reach its MouseDown handler before the menu opens.
class EditorPopupPress : public QObject {
public:
    // The parent deletes the filter; with the popup as parent, it lives as long as the widget it
    // watches.
    EditorPopupPress(QObject* parent, std::function<bool()> pressed) : QObject(parent), m_pressed(std::move(pressed)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // The type is tested first, because the cast is valid only for mouse events. Everything
        // but a left press passes through.
        if (e->type() != QEvent::MouseButtonPress || static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton)
            return false;
        // true makes Qt drop the press, so the popup does not receive it and the menu stays
        // closed.
        return m_pressed();
    }

private:
    std::function<bool()> m_pressed;
};
} // namespace

void wPreferences::createFtpControls() {
    namespace L = LanguageConstants;
    placeHolder(cFTPPref);
    gbDragToTabs = makeGroup(cFTPPref, "gbDragToTabs", L::kDragAndDrop(), 27, 150, 300, 60);
    cbAskBeforeMovingFiles =
        makeAutoBox(gbDragToTabs, "cbAskBeforeMovingFiles", L::kAskBeforeMoving(), true, 40, 176, 280, 20);
    gbEditTextFiles =
        makeGroup(cFTPPref, "gbEditTextFiles", L::kTextFiles() + QLatin1Char(':'), 27, 50, 300, 90);
    stEditWith = makeLabel(gbEditTextFiles, L::kEditWith() + QLatin1Char(':'), 35, 78, 80, 20, 10, true);
    stEditWith->setTextAlign(Label::AlignRight);
    pmFtpTextEditor = new PopupMenu(gbEditTextFiles);
    pmFtpTextEditor->setObjectName("pmFtpTextEditor");
    put(pmFtpTextEditor, 120, 76, 195, 24);
    stFtpEditInfo = makeLabel(gbEditTextFiles, L::kHoldALTtoRemove(), 120, 106, 195, 18, 11, true);
    stFtpEditInfo->setObjectName("stFtpEditInfo");
    stFtpEditInfo->setTextAlign(Label::AlignRight);
    stFtpEditInfo->setTextColor(QColor(0x78, 0x78, 0x78));
    stFtpEditInfo->hide();
    connect(pmFtpTextEditor, &PopupMenu::Change, this, &wPreferences::pmFtpTextEditor_Change);
    pmFtpTextEditor->installEventFilter(
        new EditorPopupPress(pmFtpTextEditor, [this] { return pmFtpTextEditor_MouseDown(0, 0); }));
}

// Builds the rows in a fixed layout the other methods count on: the program's own editors, the
// added ones, a separator, then "Add...". m_fixedEditorRows is a count that also serves as the
// index of the first added row, so editors() has to list the added ones last.
void wPreferences::pmFtpTextEditor_Open() {
    // While the list is rebuilt, the newest row is also the last one, and pmFtpTextEditor_Change
    // would take it for "Add..." and queue the chooser.
    const QSignalBlocker quiet(pmFtpTextEditor);
    pmFtpTextEditor->DeleteAllRows();
    const QList<TextEditors::Editor> editors = TextEditors::editors();
    const QString chosen = TextEditors::storedChoice();
    int chosenRow = -1;
    m_fixedEditorRows = 0;
    for (const TextEditors::Editor& e : editors) {
        pmFtpTextEditor->AddRow(e.name);
        const int row = pmFtpTextEditor->ListCount() - 1;
        pmFtpTextEditor->setRowTag(row, e.key);
        if (!e.added)
            ++m_fixedEditorRows;
        // If two editors share a key, the first one wins.
        if (e.key == chosen && chosenRow < 0)
            chosenRow = row;
    }
    // An editor that is gone leaves the program's own chosen.
    chosenRow = qMax(chosenRow, 0);
    pmFtpTextEditor->AddSeparator();
    pmFtpTextEditor->AddRow(LanguageConstants::kAdd());
    // Never the separator or "Add...": the chooser does not open at start.
    pmFtpTextEditor->setListIndex(chosenRow);
    // Set by hand, since the blocked signals keep pmFtpTextEditor_Change from doing it.
    stFtpEditInfo->setVisible(isAddedEditorRow(chosenRow));
}

// The last two rows are the separator and "Add...". With 3 fixed and 2 added editors there are 7
// rows: 3 and 4 pass, 5 and 6 do not. An index of -1 fails as well.
bool wPreferences::isAddedEditorRow(int row) const {
    return row >= m_fixedEditorRows && row < pmFtpTextEditor->ListCount() - 2;
}

void wPreferences::pmFtpTextEditor_Change() {
    const int count = pmFtpTextEditor->ListCount();
    const int index = pmFtpTextEditor->ListIndex();
    if (index == count - 1) {
        // Rows change only once the popup has finished its own change.
        QMetaObject::invokeMethod(this, &wPreferences::addEditorApplication, Qt::QueuedConnection);
        return;
    }
    stFtpEditInfo->setVisible(isAddedEditorRow(index));
}

void wPreferences::addEditorApplication() {
    // The call was queued, so the choice may have moved on in the meantime; then no chooser opens.
    const int count = pmFtpTextEditor->ListCount();
    if (pmFtpTextEditor->ListIndex() != count - 1)
        return;
    const QString chosen =
        hooks.chooseEditorApplication
            ? hooks.chooseEditorApplication()
            : FileDialogs::getOpenFileName(mainWindow(), LanguageConstants::kSelectTextApp(),
                                           QStringLiteral("/usr/share/applications"),
                                           QStringLiteral("Applications (*.desktop);;All files (*)"));
    // A cancelled chooser selects the first editor, not the one chosen before, so that "Add..."
    // does not stay selected.
    if (chosen.isEmpty()) {
        pmFtpTextEditor->setListIndex(0);
        return;
    }
    // By name where the name finds the same program, else by its path: one outside PATH starts too.
    const QString key = DesktopEditors::addedEditorKey(chosen);
    // This is the separator's row, and inserting there pushes it and "Add..." down. With 7 rows
    // the new editor becomes row 5 of 8, which isAddedEditorRow accepts because 5 < 6.
    const int row = count - 2;
    pmFtpTextEditor->InsertRow(row, DesktopEditors::addedEditorName(key));
    pmFtpTextEditor->setRowTag(row, key);
    pmFtpTextEditor->setListIndex(row);
}

// Returns true when the press was used up by the question, whether the answer was yes or no, and
// false to let the menu open. Only an added editor can be removed, and only with the option key
// held.
bool wPreferences::pmFtpTextEditor_MouseDown(int, int) {
    const int index = pmFtpTextEditor->ListIndex();
    const bool option = hooks.optionKey ? hooks.optionKey() : Keyboard::optionKey();
    if (!option || !isAddedEditorRow(index))
        return false;
    const QString question = LanguageConstants::kReallyRemoveFromList() + QStringLiteral(" \"") +
                             pmFtpTextEditor->Text() + QStringLiteral("\" ?");
    const bool yes = hooks.askYesNo
                         ? hooks.askYesNo(question)
                         : Globals::AskYesNo(question, mainWindow(), QString(), Globals::DefaultAnswer::Safe);
    if (yes) {
        {
            // Qt would otherwise move the choice to the next row, the separator or "Add...".
            const QSignalBlocker quiet(pmFtpTextEditor);
            pmFtpTextEditor->RemoveRow(index);
            // Clearing the choice first makes the step to row 0 a real change. It happens after
            // the blocker is gone, so pmFtpTextEditor_Change runs and hides the hint.
            pmFtpTextEditor->setListIndex(-1);
        }
        pmFtpTextEditor->setListIndex(0);
    }
    return true;
}

void wPreferences::pmFtpTextEditor_Close() {
    // Collects the keys of the added rows only. An empty list is written too, which is how the
    // removal of the last added editor gets stored.
    QStringList names;
    for (int row = m_fixedEditorRows; row < pmFtpTextEditor->ListCount() - 2; ++row)
        names << pmFtpTextEditor->RowTag(row).toString();
    QuarnPrefs::SetPref(QStringLiteral("FtpTextEditors"), names);
    // The key is saved rather than the shown name, since pmFtpTextEditor_Open compares keys to
    // find the chosen row.
    QuarnPrefs::SetPref(QStringLiteral("FtpTextEditor"), pmFtpTextEditor->RowTag(pmFtpTextEditor->ListIndex()).toString());
}
