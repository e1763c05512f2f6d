#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

#include "channels/FileAttributes.h"
#include "channels/SetFileForm.h"

#include <functional>
#include <optional>

class Bouquet;
namespace ChannelFiles {
class FolderItems;
}

// Shared between the BouquetsModule source files; not for other modules.
namespace BouquetsModule::detail {

// The writers with every file's outcome counted (a settings folder is only swapped in when
// every file of the set was written).
bool saveAlternatives(const QString& folder);
bool saveBlackAndWhiteList(const QString& folder);
bool createTvRadioEpl(const QString& folder, bool* tvWritten);

// The bouquet file an index line names ("userbouquet." / "autobouquet." on); empty when it
// names none.
QString indexLineFileName(const QString& line);
// Where a list's entries begin: after its "#NAME" heading, or at its first line when it was
// written without one (that line names a bouquet, which must not be lost).
qsizetype firstEntryLine(const QStringList& lines);
// The bouquet file an Enigma1 list line names (its last "/"-field).
QString eplLineFileName(const QString& line);

enum class ReadResult { Ok, Missing, Unreadable, CutOff };
// Reads a file of a settings set whole, without its byte-order mark; while a folder is
// opened, the file's form is noted (State::Forms).
ReadResult readSetBytes(const QString& path, QByteArray& bytes);
// A file that ends inside a line was cut short: it is reported (file and line), kept in
// State::ReadError and answered true.
bool reportCutOff(const QString& path, const QByteArray& bytes);
// readSetBytes, a cut-off file answered CutOff, the bytes decoded.
ReadResult readSetFile(const QString& path, QString& text);
// Keeps the first reason an open is refused in State::ReadError and shows it.
void refuseRead(const QString& error);
// Why the file at path cannot be read whole (as the system says it), or empty when it can.
QString readFailure(const QString& path);
// Refuses the open for a file the set cannot do without that could not be read.
void refuseUnreadable(const QString& path);
// Notes a file of the set that could not be read (State::UnreadFiles), once.
void noteUnread(const QString& path);
// Whether the opened set's file of that name could not be read: no writer writes over it.
bool isUnread(const QString& name);

// The file of the opened set that name (as an index or a writer spells it) was read from: name
// itself but where only a file spelled in another letter case was there (State::ReadItems).
QString itemOf(const QString& name);
// While a folder is opened: name was read from item of the folder.
void noteReadAs(const QString& name, const QString& item);

// Why the last file a writer could not write failed, as the system says it ("No space left on
// device"); empty when it gave no reason.
QString writeFailure();
// Shows a writer's message of a file it could not write, with why; in a save file by file also
// that the folder is unchanged.
void showWriteFailure(const QString& message, bool asSheet = false);
// What a failed save file by file tells of the folder.
QString nothingChangedText();

// How the writers lay out their texts.
inline constexpr SetFileForm::Layout kBouquetFileLayout{true, u"#SERVICE ", false, true};
inline constexpr SetFileForm::Layout kListLayout{true, u"#SERVICE: ", true};
inline constexpr SetFileForm::Layout kRawLayout{false, {}, false};
// The parental lists: read without their own mark, also where no form is noted.
inline constexpr SetFileForm::Layout kListTextLayout{false, {}, false, false, true};

// Writes a file of the set into folder: when what it holds is what the file of that name
// held when read (copy: which of the two lists it was made for), that file is kept as it
// was; otherwise text is written in the file's own form and mode.
bool writeSetFile(const QString& folder, const QString& name, const QString& text,
                  const SetFileForm::Layout& layout, int copy = 0);
// The same for a text made elsewhere: content is its hash, write() writes it to a path.
bool writeSetFileWith(const QString& folder, const QString& name, quint64 content, int copy,
                      const std::function<bool(const QString& path, const SetFileForm::Form* form)>& write);
// What a writer given to writeSetFileWith() writes, through these: the bytes are hashed as they
// are given, so that the save knows what the file holds without reading it back.
bool writeSetBytes(const QString& path, const QByteArray& bytes);
bool writeSetPieces(const QString& path, const std::function<QByteArray()>& next);
// A file written from one of its copies: the other copy's text is what it holds as well.
void noteSaved(const QString& name, int copy, quint64 content);
// Whether text would leave the file of that name as it was.
bool holdsAsRead(const QString& name, const QString& text, int copy);
// After a full open: what the writers make of the model as read, for every file whose form
// was noted.
void noteContents();

// A save in progress: where it writes and what it wrote.
struct SaveContext {
    // The real path of the folder the save replaces (its files may be linked, not copied).
    QString replacing;
    // The real paths of the folders the files read come from, by their paths.
    QHash<QString, QString> realFolders;
    struct Written {
        // The file's name in the folder, also its key in State::Forms.
        QString item;
        int copy = 0;
        quint64 content = 0;
        // The form of a file the set did not have, as it was written.
        std::optional<SetFileForm::Form> made;
        // The file read was kept as it was (not written anew).
        bool kept = false;
        // The hash (SetFileForm::hashOfBytes) and size of the bytes written, where the writer gave
        // them (writeSetBytes(), writeSetPieces()); 0 otherwise.
        quint64 bytesHash = 0;
        qint64 bytesSize = -1;
    };
    QList<Written> written;
    bool servicesWritten = false;
    // The set is written into a new folder that is swapped in whole: straight into its files.
    // Otherwise each file is written beside the one it replaces and renamed over it.
    bool direct = false;
    // Rights of the replaced folder and files that the new ones could not be given.
    FileAttributes::Lost lost;
    // Files of the set that are links, written beside the file each names (temporary, file): one
    // inside the folder put in place in the new folder before it is swapped in, one elsewhere once
    // it is, from a record in it.
    QList<QPair<QString, QString>> throughLinks;
    // File by file: every file is written under a temporary name beside the one it replaces
    // (temporary, file), and all are put in place only once every file was written.
    bool placeLater = false;
    QList<QPair<QString, QString>> toPlace;
    // A writer's message has told of the failure and that the folder is unchanged.
    bool failureTold = false;
    // Why the disk did not confirm a file put in place (its folder's flush failed), the first.
    QString notOnDisk;
    // Why files of the old set that the new one has not could not go yet, and which.
    QString oldStay;
    // Files of the opened set that could not be read and so not be carried into the folder
    // saved (one other than theirs), each with why.
    QStringList notCarried;
};
// The save that runs now; nullptr outside a save.
SaveContext* currentSave();
void setCurrentSave(SaveContext* save);
// After a save into folder succeeded: the forms follow the files written there, but for a
// file read elsewhere that is still there as it was.
void formsFollowSave(const SaveContext& save, const QString& folder);

// The texts the writers make.
QString bouquetFileText(const Bouquet& bouquet, bool tv, bool nameLine = true);
// The user bouquet files of the model: each name once, with the bouquets of the two lists
// that name it (copy 0: TV, 1: radio). A bouquet whose reference names no plain file is
// refused (shown, its reference in *refused) and left out.
struct BouquetFile {
    QString name;
    struct Copy {
        const Bouquet* bouquet;
        int copy;
    };
    QList<Copy> copies;
    // A file the TV list names keeps the names of renamed entries, whichever copy it is
    // written from.
    bool tvText = false;
    // False when the copies keep the different names their list lines give them.
    bool nameLine = true;
    QString text(const Copy& copy) const { return bouquetFileText(*copy.bouquet, tvText, nameLine); }
};
QList<BouquetFile> userBouquetFiles(QString* refused = nullptr);
// While one lives (a save, whose lists do not change meanwhile), userBouquetFiles() finds the
// files once: the save asks for them before it writes and again as it writes.
class OneBouquetFileList {
public:
    OneBouquetFileList();
    ~OneBouquetFileList();
    OneBouquetFileList(const OneBouquetFileList&) = delete;
    OneBouquetFileList& operator=(const OneBouquetFileList&) = delete;

    std::optional<QList<BouquetFile>> files;
    // The first bouquet whose file name is refused, if any.
    const Bouquet* refused = nullptr;

private:
    OneBouquetFileList* previous_;
};
QString listText(bool tv, bool enigma1);

// The names (as in the folder) of the folder's items that make up a settings set of the
// given generations: the service database, satellites.xml, the index files and the bouquet
// files they name; with extras also the alternatives and the parental lists. Each name is the
// item of exactly that spelling, else one item spelled in another letter case: the items an
// open of the folder reads, and no others. all: the folder's listing. *unreadIndex (may be null):
// why an index or list there could not be read ("Could not read "PATH": why"); the bouquet files
// it names are then not among the items.
QStringList settingsSetItems(const ChannelFiles::FolderItems& all, const QString& folder, bool enigma1,
                             bool enigma2, bool extras, QString* unreadIndex = nullptr);
// The bouquet files that a folder's index files (Enigma2) or .epl lists (Enigma1) name, as their
// lines spell them; items are the folder's. *unread (may be null) is set to an index or list that
// is there and could not be read: the files it names are not among those answered; *unreadWhy
// (may be null) to "Could not read "PATH": why".
QStringList namedBouquetFiles(const QString& folder, const ChannelFiles::FolderItems& items, bool enigma1,
                              QString* unread = nullptr, QString* unreadWhy = nullptr);

// Points the alternatives entries of a bouquet read in add-only mode at the names their
// files were given (BouquetsModule::State::AddedAlternativesRenames).
void applyAlternativesRenames(class Bouquet& bouquet);

// Has the bouquet editor show the user bouquet list it shows again.
void refreshEditor();

// Field at a separator, letter case ignored for the separator.
QString fieldCI(const QString& text, const QString& separator, qsizetype n);
qsizetype fieldCountCI(const QString& text, const QString& separator);
// text without the first occurrence of part (letter case ignored).
QString removeFirst(const QString& text, const QString& part);
// The same in text itself, which keeps its buffer.
void removeFirstIn(QString& text, QLatin1StringView part);

} // namespace BouquetsModule::detail
