#pragma once
#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <functional>

// The program's file dialogs: QFileDialog's, opened in the user's folders. A dialog opens where
// the caller proposes when that folder exists; a bare name, or a path whose folder is gone, goes
// to the last folder the user chose in a dialog, else the home folder, never the program's
// working directory.
namespace FileDialogs {

// The folder (or folder and name) a dialog opens at for what the caller proposes.
QString startPath(const QString& proposed = {});
// The folder of what the user chose becomes the last one used.
void remember(const QString& chosen);

QString getOpenFileName(QWidget* parent = nullptr, const QString& caption = {}, const QString& dir = {},
                        const QString& filter = {}, QString* selectedFilter = nullptr,
                        QFileDialog::Options options = {});
QStringList getOpenFileNames(QWidget* parent = nullptr, const QString& caption = {}, const QString& dir = {},
                             const QString& filter = {}, QString* selectedFilter = nullptr,
                             QFileDialog::Options options = {});
QString getSaveFileName(QWidget* parent = nullptr, const QString& caption = {}, const QString& dir = {},
                        const QString& filter = {}, QString* selectedFilter = nullptr,
                        QFileDialog::Options options = {});
// The save dialog for what is saved as a folder of files (a settings set). Save goes by the name
// field: a name is the folder saved, in the folder shown (made, or the one of that name that is
// there); no name saves into the folder shown (a stick's root). A double click, a path ending in
// "/" or "~" (the home folder) opens a folder, and the button then says Open; "~/name" is the
// folder name in the home folder. A path into a folder that is not there is refused in words,
// nothing made. The proposed folder is the name in the field, also where it is there already;
// a proposal ending in "/" opens that folder with no name.
// replacing(folder) gives the question to ask before a folder that is there is
// chosen (empty: nothing to ask): No keeps the dialog up, and where a test answers in place of the
// dialog, No (or a folder not there) chooses nothing. button names the action in place of Save
// ("Download"). A file of the name is refused, unless replacesWhole (what is saved takes the place
// of the item of the name): a file is then asked about as a folder is, and with no name Save is
// off, as the folder shown is never replaced. refusal(folder) gives why a name cannot be chosen
// (empty: it can): told before any question, and the dialog stays up for another name; where a
// test answers in place of the dialog, told, and nothing is chosen.
using Replacing = std::function<QString(const QString& folder)>;
QString getSaveFolderName(QWidget* parent, const QString& caption, const QString& proposed,
                          const Replacing& replacing = {}, const QString& button = {},
                          bool replacesWhole = false, const Replacing& refusal = {});
// The suffix a save dialog adds to a typed name, as QFileDialog::setDefaultSuffix does: the one
// of a filter of a single "*.ext" pattern ("Box Profiles (*.vlt)" gives "vlt"), else none. Where
// the desktop's own dialog is used, the name with its suffix is asked about (replace, default No)
// when that is not the name the dialog asked about; No brings the dialog up again at that name.
QString filterSuffix(const QString& filter);
// path with "." and suffix added where Qt's dialog adds its default suffix: to a name with no dot
// in it that is no folder.
QString withDefaultSuffix(const QString& path, const QString& suffix);
// Asks before something of the user's is replaced, as the save dialog asks before it replaces a
// file: question names it, No is the default. True for Yes.
bool askToReplace(QWidget* parent, const QString& caption, const QString& question);
QString getExistingDirectory(QWidget* parent = nullptr, const QString& caption = {}, const QString& dir = {},
                             QFileDialog::Options options = QFileDialog::ShowDirsOnly);
// The save dialog as a window-modal sheet of parent that does not wait: chosen gets the file once
// the user chose one (never when the dialog is cancelled, or gone with its parent).
void openSaveFileName(QWidget* parent, const QString& caption, const QString& proposed,
                      std::function<void(const QString& file)> chosen);
// The same dialogs with an accept button that says what happens ("Export", "Import"); with no
// button text, the plain dialogs above.
QString getOpenFileNameLabelled(QWidget* parent, const QString& caption, const QString& dir,
                                const QString& button, const QString& filter = {});
QString getSaveFileNameLabelled(QWidget* parent, const QString& caption, const QString& dir,
                                const QString& button, const QString& filter = {});
QStringList getOpenFileNamesLabelled(QWidget* parent, const QString& caption, const QString& dir,
                                     const QString& button, const QString& filter = {},
                                     QFileDialog::Options options = {});

// A folder the program proposes and makes on first use (its movie folder): made for the dialog so
// that the dialog shows it and can choose it, and removed again (while empty) when the user
// chooses another or none. proposed may also name a file in that folder (a save dialog).
QString getExistingDirectoryMaking(QWidget* parent, const QString& caption, const QString& folder);
QString getSaveFileNameMaking(QWidget* parent, const QString& caption, const QString& proposed,
                              const QString& filter = {}, const QString& button = {});

// For a dialog built by hand: its folder and proposed name; remember() what it gave.
void prepare(QFileDialog& dialog, const QString& proposed);

// Tests answer in place of the dialogs: the kind ("open", "openMany", "save", "folder") and the
// path the dialog would open at; the answer is the chosen paths. nullptr: the real dialogs.
using Runner = std::function<QStringList(const QString& kind, const QString& start)>;
void setRunnerForTest(Runner runner);
// Tests stand in for the desktop's own save dialog, which asks about replacing the name as typed
// (before the filter's suffix is added): given the dialog as prepared (its folder, name, filter),
// the answer is the path typed; empty when cancelled. nullptr: the real dialog.
using DesktopDialog = std::function<QString(QFileDialog& dialog)>;
void setDesktopDialogForTest(DesktopDialog dialog);
// Forgets the last folder used (tests).
void reset();

} // namespace FileDialogs
