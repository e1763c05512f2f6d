#pragma once
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "channels/AlternativesClass.h"
#include "channels/SetFileForm.h"
#include "receiver/Bouquet.h"

class ChannelsHost;

// Settings folders and the bouquet files in them. Folders are given as paths. The user
// bouquet lists themselves live in Dreambox::state() (UserTvBouquet, UserRadioBouquet).
namespace BouquetsModule {

using AlternativesList = QList<std::shared_ptr<AlternativesClass>>;

struct State {
    // The folder last passed to OpenSettingsFolder (also in add-only mode); empty for none.
    QString LastOpenedSettingFolder;
    // The folder the loaded channel model came from; empty for none.
    QString mySettingsFolder;
    AlternativesList myAlternatives;
    // True only while OpenSettingsFolder runs in add-only mode.
    bool JustAddingBouquets = false;
    // While adding: alternatives files of the added folder that were given another name
    // because a loaded alternative already has theirs (old file name, lower case -> new).
    QHash<QString, QString> AddedAlternativesRenames;
    // Why a bouquet, index or alternatives file was refused as cut off or as no such file
    // (file and line), or a file the set cannot do without as unreadable; an open that meets
    // one is refused whole. Empty when none was.
    QString ReadError;
    // How each file of the opened set was written and what it held, by its name in the folder:
    // a save writes a file again only when what it holds changed, and then in its own form.
    QHash<QString, SetFileForm::Form> Forms;
    // The names (as an index or the program spells them) that were read from a file spelled in
    // another letter case, no file of their own spelling being there: the file each was read
    // from. A save writes that file under the name it has.
    QHash<QString, QString> ReadItems;
    // True while a folder is opened: the forms of the files read are noted.
    bool NotingForms = false;
    // Bouquets a list names whose file is missing: they stay in the list, after the bouquet
    // they followed (after: its reference; empty for the list's start).
    struct KeptEntry {
        bool tv = true;
        bool enigma1 = false;
        QString service;
        QString after;
    };
    QList<KeptEntry> KeptListEntries;
    // The bouquet files the lists of the folder last opened name that are missing.
    QStringList MissingBouquetFiles;
    // Files of the opened set that could not be read (no permission, an I/O error), by path, and
    // why: their bouquets stay in the lists as missing ones do, and a save writes nothing over
    // them and carries them over as they are.
    struct UnreadFile {
        QString path;
        QString why;
    };
    QList<UnreadFile> UnreadFiles;
    // The folder and the text of the last message since the folder's open that a save of it cut
    // short could not be finished: a save of the folder does not tell it again.
    QString CutSaveTold;
    // The notes of temporaries made elsewhere that could not be read and were told, by folder.
    QSet<QString> NotesTold;
    // The last SaveUserSettings saved nothing because the user ended its wait for another
    // program that was opening or saving the folder; it said so itself (no disk fault).
    bool SaveWaitCancelled = false;
};

State& state();
void reset();

// The windows' side of the channel database; never null.
ChannelsHost& host();
// Installs the host (nullptr: the silent default). The caller keeps ownership.
void setHost(ChannelsHost* host);

// Field functions (fields count from 1, separators may be longer than one character).
QString GetFirstNthFieldString(const QString& text, const QString& separator);
QString GetLastNthFieldString(const QString& text, const QString& separator, qint32 n);
QString GetRemovedFirstNthField(const QString& text, const QString& separator);
QString GetEmbeddedString(const QString& text, const QString& startMarker, const QString& endMarker);
bool isMarker(const QString& line);

// Service database file.
// "e2" (lamedb), "e1" (services) or "NotFound"; loads the text without parsing it.
QString OpenLamedbOrServicesFile(const QString& folder);
bool SaveLamedbOrServices(const QString& folder);

// Bouquet index files (Enigma2).
bool CreateBouquets_tv_radio(const QString& folder);
bool OpenBouqetsTvRadioFile(const QString& folder, const QString& kind);

// User bouquet files.
bool CreateUserbouquetFiles(const QString& folder);
bool GetNameAndChannelsFromBouquetFile(const QString& file, Bouquet& bouquet);
bool NextIsDescription(const QStringList& lines, qint32 index);
// The file name a bouquet reference names under the current generation; empty when the
// name is not a plain file name (holds "/", "\\" or "..", or is ".").
QString UserBouquetFileName(const QString& service);

// Enigma1 bouquet lists and reference conversion.
bool CreateTv_Radio_Epl(const QString& folder);
bool OpenEplTvRadioFile(const QString& folder, const QString& kind);
QString ConvertE2ServiceToE1Service(const QString& line);
QString ConvertE1ServiceToE2Service(const QString& reference);

// Settings folder.
bool CheckIsSettingsFolder(const QString& folder);
void OpenSettingsFolder(const QString& folder, bool justAdding);
// Writes the whole set: into a new folder beside it that then takes its place, so that a
// failed save leaves the old folder as it was. Files of the folder that the set does not
// write (cables.xml, ...) are kept. False when nothing was saved; the reason has been shown
// (state().SaveWaitCancelled: the user ended the wait for another program).
bool SaveUserSettings(const QString& folder);
bool SaveSatellitesXml(const QString& folder);
// Puts back a settings folder that a save cut short left aside (through a link as well);
// true when the folder is there afterwards. For start-up and the folder dialog, before they
// look for the folder.
bool RecoverSettingsFolder(const QString& folder);
void UpdateUserTvAndRadioBouquets();
// Sends the folder to the current receiver (SettingsUpload) and, when every file is in
// place, has the receiver reload its settings on the receiver work queue. The host shows the
// transfer; failures are shown through the host, and so is a cancel that came once an earlier cut
// upload was being finished (what the receiver holds then); a cancel that left the receiver as it
// was is not. done(ok) follows on the GUI thread. Call on the GUI thread.
void UploadUserSettings(const QString& folder, std::function<void(bool ok)> done = {});

// Alternatives.
void OpenAlternatives(const QString& folder, bool justAdding);
void SaveAlternatives(const QString& folder);

// Parental lock lists.
void OpenBlackAndWhitelist(const QString& folder);
void SaveBlackAndWhiteList(const QString& folder);
void SetParentalLock();
void SetParentalBouquetLock(const std::shared_ptr<Bouquet>& bouquet);

// New bouquet references and channel use.
bool HexExists(const QString& id);
QString GetFreeHex();
QString GetNewBouquetServiceName(const QString& kind);
QString CleanedServiceReference(const QString& reference);
bool ChannelInUse(const QString& reference);
// Every reference ChannelInUse would answer true for, in lower case: one pass for marking
// a whole channel list.
QSet<QString> ChannelsInUse();

} // namespace BouquetsModule
