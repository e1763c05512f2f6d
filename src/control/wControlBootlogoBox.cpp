// The Bootlogo page's commands: the kinds menus, the buttons and the context menu, saving and
// exporting the logo, and its transfers with the receiver (get, put, backup, restore).
#include "control/wControl.h"

#include "control/BootlogoModel.h"
#include "control/ControlDialogs.h"
#include "control/LogoFtpJob.h"
#include "control/LogoTools.h"
#include "control/ToolJobs.h"
#include "control/wBackupBoxLogos.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsFiles.h"
#include "core/GlobalsLog.h"
#include "core/GlobalsState.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "platform/ftp/FTPModule.h"
#include "platform/ftp/FTPSocket.h"
#include "platform/sys/PathBytes.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "receiver/Dreambox.h"
#include "receiver/InputModule.h"
#include "ui/BevelButtons.h"
#include "ui/PictureButtons.h"

#include <QAction>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

namespace {
namespace LC = LanguageConstants;

// The same name gives the same folder again, with whatever an earlier run left in it. That is why
// the download, get and put methods first clear the folder or remove the old file.
QString bootlogoTempFolder(const QString& name) {
    const QString path = QDir(Globals::TempFolder()).filePath(name);
    QDir().mkpath(path);
    return path;
}

// Takes what follows the last slash: "/a/b.mvi" gives "b.mvi", a text without a slash comes back
// whole, and one that ends in a slash gives an empty name.
QString fileOfPath(const QString& path) {
    return path.section(QLatin1Char('/'), -1);
}

// Moves a file over another, also from one file system to another (the bytes are written under a
// new name beside it and renamed over it); false when it could not.
bool moveReplacing(const QString& from, const QString& to) {
    return LogoTools::replaceFile(from, to);
}
// A logo that could not be made stops its upload before any connection. The notice stands
// without a button until the next transfer's text or the user's Esc; the reason goes to the
// debug window.
void logoNotConverted(const QString& why) {
    const QString message = QStringLiteral("Error converting logo!");
    Globals::WriteToDebugWindow(why.isEmpty() ? message : message + QLatin1Char('\r') + why);
    Globals::ShowInfo(message, false);
}
} // namespace

// ---- receiver backups ------------------------------------------------------------------------

QString wControl::receiverBackupFolder(const QString& what) {
    // Builds the path without creating it. The box name has to serve as a single folder name,
    // hence SafeFileName; `what` goes in as it is and may hold slashes for deeper folders.
    return QDir(Globals::Veltrano_Folder())
        .filePath(QStringLiteral("Receiver Backups/") + Globals::SafeFileName(Dreambox::state().BoxName) +
                  QLatin1Char('/') + what);
}

QString wControl::stampedBackupFolder(const QString& kind) {
    // Year first and fixed widths make the folders sort by age, and the time is written with dots
    // because a colon is not allowed in file names on Windows.
    return receiverBackupFolder(kind + QLatin1Char('/') +
                                QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")));
}

QString wControl::makeBackupFolder(const QString& stamped) {
    // An earlier backup is not written into: if the folder ending in "10.15.30" exists, "10.15.30
    // 2" is tried, then "10.15.30 3". An empty result means that no folder could be made.
    QString folder = stamped;
    for (int n = 2; QFileInfo::exists(folder); ++n)
        folder = stamped + QLatin1Char(' ') + QString::number(n);
    return QDir().mkpath(folder) ? folder : QString();
}

// Makes a step that fetches the paths into a staging folder and moves the files on once the
// transfer has been judged, so a broken transfer leaves the destination's files alone. Files are
// staged by name alone, so the paths of one step need different file names. With beforeChange the
// folder is a new backup folder, otherwise the one given is used as it is.
LogoFtpJob::Step wControl::logoDownloadStep(const QStringList& paths, const QString& folder,
                                            bool beforeChange) {
    const QString staging = bootlogoTempFolder(QStringLiteral("logo-download"));
    // Emptied when the step is built, before it runs, so a file of an earlier transfer cannot pass
    // for one of this one.
    QDir(staging).removeRecursively();
    QDir().mkpath(staging);
    LogoFtpJob::Step step;
    step.make = [paths, staging] {
        FTPQueuePtr q = LogoFtpJob::newQueue();
        for (const QString& p : paths)
            q->DownloadFile(p, QDir(staging).filePath(fileOfPath(p)));
        return q;
    };
    step.check = [this, staging, chosen = folder, beforeChange](const FTPQueue& q) {
        QStringList absent;
        for (const ::FTPAction& a : q.Actions()) {
            // Tested before Failed, since a logo the receiver does not have is no reason to stop:
            // there is nothing to save, and its name is noted for the report.
            if (LogoFtpJob::missing(a)) {
                absent << fileOfPath(a.RemotePath);
                continue;
            }
            if (a.Failed)
                return (beforeChange
                            ? QStringLiteral("The receiver's files could not be backed up, so nothing was "
                                             "changed on it.\r")
                            : QString()) +
                       LogoFtpJob::failure(q);
        }
        // The stamped folder is made after the download has been found good, so a failed backup
        // leaves no empty folder behind.
        const QString folder = beforeChange ? makeBackupFolder(chosen) : chosen;
        if (folder.isEmpty())
            return QStringLiteral("The file could not be written: ") + chosen;
        QDir().mkpath(folder);
        // Only what came whole goes over a file of the folder.
        for (const ::FTPAction& a : q.Actions()) {
            const QString name = fileOfPath(a.RemotePath);
            // A failed action met here is an absent file; other failures have already returned.
            if (!a.Failed && !moveReplacing(QDir(staging).filePath(name), QDir(folder).filePath(name)))
                return QStringLiteral("The file could not be written: ") + QDir(folder).filePath(name);
        }
        m_logoAbsent = absent;
        return QString();
    };
    return step;
}

// Takes pairs of receiver path and local file. One step backs up the old logos under all these
// paths, then each file gets a step of its own. The backup has to stay first: its message promises
// that nothing was changed, and after an upload the old logo is gone.
QList<LogoFtpJob::Step> wControl::logoUploadSteps(const QList<QPair<QString, QString>>& files) {
    QStringList paths;
    for (const auto& f : files)
        paths << f.first;
    QList<LogoFtpJob::Step> steps{logoDownloadStep(paths, stampedBackupFolder(QStringLiteral("Boot Logos")), true)};
    for (const auto& f : files) {
        const QString path = f.first;
        const QString local = f.second;
        // Through the engine's part file, renamed over the old logo once whole: a cut keeps the
        // old one, and no file of the receiver's is taken for the part.
        LogoFtpJob::Step upload;
        upload.make = [path, local] {
            FTPQueuePtr q = LogoFtpJob::newQueue();
            q->UploadsViaPartFile = true;
            q->UploadFile(local, path);
            return q;
        };
        upload.check = [this, told = LogoFtpJob::toldAs(
                                  QStringLiteral("\"%1\" could not be put on the receiver; its old file stays.\r")
                                      .arg(fileOfPath(path)))](const FTPQueue& q) {
            // Collected before the result is judged, so that modes are noted for a failed upload
            // too. The list grows over the steps and is cleared by startLogoTransfer.
            m_logoModesNotKept << q.ModesNotKept();
            return told(q);
        };
        steps << upload;
    }
    return steps;
}

void wControl::tellUploadEnd(const QString& error) {
    // A logo in place with another mode is told too, also after a later one failed.
    const QString message = FTPModule::WithModesNotKept(error, m_logoModesNotKept);
    if (!message.isEmpty())
        tellUser(message);
}

// Callers set FTPAction first, since the notice shows it. The steps' checks fill the two lists,
// which are cleared here so that `done` finds the results of this transfer alone.
void wControl::startLogoTransfer(const QList<LogoFtpJob::Step>& steps,
                                 std::function<void(const QString&)> done) {
    Globals::ShowInfo(FTPAction + QStringLiteral(": ") + Dreambox::state().BoxName, false);
    m_logoAbsent.clear();
    m_logoModesNotKept.clear();
    m_logoFtp->start(steps, [done](const QString& error) {
        // Closed before `done` runs, because `done` may put up a message or a new notice of its
        // own.
        Globals::CloseInfoWindow();
        done(error);
    });
}

bool wControl::logoTransferRunning() const {
    return m_logoFtp && m_logoFtp->running();
}

// ---- get, put, backup, restore ---------------------------------------------------------------

void wControl::DownloadBootlogoFromBox(const QString& name) {
    const QString path = BootlogoModel::getLogoPathFromFileName(name);
    if (path.isEmpty())
        return;
    const QString folder = bootlogoTempFolder(QStringLiteral("logo-get"));
    // A failed get must not show the logo of an earlier one.
    LastFtpFile = QDir(folder).filePath(fileOfPath(path));
    QFile::remove(LastFtpFile);
    LogoPath = {path};
    FTPAction = QStringLiteral("download");
    FtpDestinationFolder = folder;
    ActionAfterFtpAction = QStringLiteral("OpenDownloadedFile");
    LogoFtpJob::Step get;
    // The file name is copied into the step and the callback, so both keep to this file even if
    // LastFtpFile is set anew meanwhile.
    get.make = [path, file = LastFtpFile] {
        FTPQueuePtr q = LogoFtpJob::newQueue();
        q->DownloadFile(path, file);
        return q;
    };
    get.check = LogoFtpJob::toldAs(QStringLiteral("Error transferring file!\r"));
    startLogoTransfer({get}, [this, file = LastFtpFile](const QString& error) {
        ActionAfterFtpAction.clear();
        if (!error.isEmpty()) {
            tellUser(error);
            return;
        }
        if (!QFileInfo::exists(file)) {
            tellUser(QStringLiteral("Error transferring file!"));
            return;
        }
        decodeMvi(file, [this](const QString& jpg) {
            if (QFileInfo::exists(jpg))
                OpenBootLogoImage(jpg);
            else
                tellUser(QStringLiteral("Error converting MVI to JPG"));
        });
    });
}

// The receiver path is worked out from the local file's name, so that name must be one of the logo
// kinds; PutBootlogoToBox names its temporary file accordingly. A name that gives no path ends the
// call without a transfer.
void wControl::UploadMviFileToBox(const QString& file) {
    if (file.isEmpty() || !PathBytes::isFile(file)) {
        logoNotConverted(QString());
        return;
    }
    const QString path = BootlogoModel::getLogoPathFromFileName(QFileInfo(file).fileName());
    if (path.isEmpty())
        return;
    LogoPath = {path};
    FTPAction = QStringLiteral("upload");
    FtpDestinationFolder = QFileInfo(file).absolutePath();
    startLogoTransfer(logoUploadSteps({{path, file}}), [this](const QString& error) {
        tellUploadEnd(error);
    });
}

void wControl::PutBootlogoToBox(const QString& name) {
    const QString kind = BootlogoModel::kindFileName(name);
    if (kind.isEmpty() || Globals::state().BootlogoPic.isNull())
        return;
    if (!ControlDialogs::optionKey()) {
        const QString question = LC::kReallyUploadImageAs() + QStringLiteral(" \"") + kind +
                                 QStringLiteral("\"\r") + LC::kToBox() + QStringLiteral(" \"") +
                                 Dreambox::state().BoxName + QStringLiteral("\" ?");
        if (!askYesNo(question, LC::kExistingFileAtTheBoxWillBeOverwritten(), Globals::DefaultAnswer::Safe))
            return;
    }
    const QString target = QDir(bootlogoTempFolder(QStringLiteral("logo-put"))).filePath(kind);
    // Removed so that a conversion that fails cannot leave the previous logo under this name.
    QFile::remove(target);
    convertBootlogo(target, [this, target](const QString& error) {
        if (error.isEmpty())
            UploadMviFileToBox(target);
        else
            logoNotConverted(error);
    });
}

// Encodes the edit picture as it is now: the job holds its own copy, and QImage shares its data
// until one side is changed, so a crop or a new picture meanwhile does not reach it. `done` gets
// an empty text on success.
void wControl::convertBootlogo(const QString& target, std::function<void(const QString& error)> done) {
    Globals::ShowInfo(QStringLiteral("Creating .mvi file..."), false);
    const QImage picture = BootlogoModel::pictureForMvi(Globals::state().BootlogoPic, Dreambox::isEnigma1());
    const LogoTools::Programs programs = LogoTools::Programs::current();
    const QString work = bootlogoTempFolder(QStringLiteral("mvi-encode"));
    ToolJobs::run(
        this,
        [programs, picture, target, work] {
            return LogoTools::pictureToMvi(programs, picture, target, work);
        },
        [done](const QString& error) {
            // The callback of PutBootlogoToBox starts a transfer with a notice of its own, which
            // closing the window afterwards would take away.
            Globals::CloseInfoWindow();
            done(error);
        });
}

void wControl::SaveBootlogoAsMvi(const QString& name) {
    if (Globals::state().BootlogoPic.isNull())
        return;
    const QString target = ControlDialogs::chooseSaveFile(
        mainWindow(), QStringLiteral("Save Logo to Disk..."), QDir::homePath(), name, QString());
    if (target.isEmpty())
        return;
    convertBootlogo(target, [this](const QString& error) {
        if (!error.isEmpty())
            tellUser(QStringLiteral("Error converting logo!\r") + error);
    });
}

void wControl::BackupBoxLogos() {
    // Cleared first, so a cancelled dialog can be told from an answer: text left from an earlier
    // dialog would start a backup.
    InputModule::state().InputText.clear();
    ControlDialogs::runDialog(wBackupBoxLogos::instance(mainWindow()));
    const QString answer = InputModule::state().InputText;
    LogoPath.clear();
    if (answer.isEmpty())
        return;
    // The answer is a list joined by null characters. Its first field is the destination folder;
    // backupPaths receives the whole list, folder included. A non-empty text gives at least one
    // field, so first() has something to return.
    const QStringList fields = answer.split(QChar(0));
    LogoPath = BootlogoModel::backupPaths(fields, Dreambox::isEnigma1(), Dreambox::isEnigma2());
    if (LogoPath.isEmpty())
        return;
    FtpDestinationFolder = fields.first();
    FTPAction = QStringLiteral("download");
    // With false the files go into the chosen folder itself, over files of the same name. Logos
    // the receiver lacked are no error, so they are reported after a success.
    startLogoTransfer({logoDownloadStep(LogoPath, FtpDestinationFolder, false)},
                      [this](const QString& error) {
                          if (!error.isEmpty())
                              tellUser(error);
                          else if (!m_logoAbsent.isEmpty())
                              tellUser(QStringLiteral("Not on the receiver, so not saved: ") +
                                       m_logoAbsent.join(QStringLiteral(", ")));
                      });
}

void wControl::RestoreBootlogos() {
    LogoPath.clear();
    const QString start = receiverBackupFolder(QStringLiteral("Boot Logos"));
    const QString folder = ControlDialogs::chooseFolder(mainWindow(), LC::kChooseBootlogoBackupFolder(),
                                                        QFileInfo(start).isDir() ? start : QDir::homePath());
    if (folder.isEmpty())
        return;
    const QStringList entries = QDir(folder).entryList(QDir::Files, QDir::Name);
    QList<QPair<QString, QString>> files;
    for (const QString& path :
         BootlogoModel::restorePaths(entries, Dreambox::isEnigma1(), Dreambox::isEnigma2())) {
        const QString kind = fileOfPath(path);
        // The folder's files are matched without regard to case, as an entry "BOOTLOGO.MVI" would
        // fit a kind "bootlogo.mvi"; the local file is read under its own spelling and sent to the
        // receiver under the kind's. The break keeps two spellings of one name from being uploaded
        // twice.
        for (const QString& e : entries)
            if (e.compare(kind, Qt::CaseInsensitive) == 0) {
                files.append({path, QDir(folder).filePath(e)});
                break;
            }
        LogoPath << path;
    }
    if (files.isEmpty())
        return;
    FTPAction = QStringLiteral("upload");
    FtpDestinationFolder = folder;
    // Goes through the same steps as an upload, so the logos now on the receiver are backed up
    // before the older ones replace them.
    startLogoTransfer(logoUploadSteps(files), [this](const QString& error) {
        tellUploadEnd(error);
    });
}

// ---- menus and buttons -----------------------------------------------------------------------

QMenu* wControl::GetBootlogoMenuItem(bool allEnabled, const QString& command, QWidget* parent) const {
    // The menu belongs to `parent` but may be deleted earlier. Its items are greyed without an
    // edit picture unless allEnabled is set, as it is for fetching, which needs none.
    auto* menu = new QMenu(parent);
    const bool enabled = allEnabled || !Globals::state().BootlogoPic.isNull();
    for (const BootlogoModel::Kind& k : BootlogoModel::kindsFor(Dreambox::isEnigma2())) {
        if (k.separatorBefore)
            Globals::AppendSeparator(menu);
        QAction* a = menu->addAction(k.menuText);
        // With a command the data is, for example, "put", a null character and the file name,
        // which the context menu takes apart; without one it is the file name alone, as
        // chooseBootlogoKind expects.
        a->setData(command.isEmpty() ? k.fileName : command + QChar(0) + k.fileName);
        a->setEnabled(enabled);
    }
    return menu;
}

QString wControl::chooseBootlogoKind(BevelButton* button, bool allEnabled) {
    Globals::ValueAndRefresh(button, true);
    // The menu is owned here, although it has a parent, and goes when the method ends; the
    // choice's data is therefore copied out as a string while the action still exists.
    std::unique_ptr<QMenu> menu(GetBootlogoMenuItem(allEnabled, QString(), this));
    QAction* chosen = ControlDialogs::chooseMenuItem(menu.get(), false);
    const QString kind = chosen ? chosen->data().toString() : QString();
    Globals::ValueAndRefresh(button, false);
    return kind;
}

bool wControl::bbBootlogoGetFromBox_MouseDown(int, int) {
    const QString kind = chooseBootlogoKind(bbBootlogoGetFromBox, true);
    if (!kind.isEmpty())
        DownloadBootlogoFromBox(kind);
    return true;
}

bool wControl::bbBootlogoPutInBox_MouseDown(int, int) {
    const QString kind = chooseBootlogoKind(bbBootlogoPutInBox, false);
    if (!kind.isEmpty())
        PutBootlogoToBox(kind);
    return true;
}

bool wControl::bbBootlogoSaveAs_MouseDown(int, int) {
    const QString kind = chooseBootlogoKind(bbBootlogoSaveAs, false);
    if (!kind.isEmpty())
        SaveBootlogoAsMvi(kind);
    return true;
}

bool wControl::bbBootlogoBackup_MouseDown(int, int) {
    QMenu menu(this);
    menu.addAction(LC::kBackupBoxLogos() + QStringLiteral("..."))->setData(QStringLiteral("BackupBoxLogos"));
    menu.addAction(LC::kRestoreBoxLogos() + QStringLiteral("..."))
        ->setData(QStringLiteral("RestoreBootlogos"));
    const QAction* chosen = ControlDialogs::chooseMenuItem(&menu, false);
    const QString tag = chosen ? chosen->data().toString() : QString();
    if (tag == QLatin1String("BackupBoxLogos"))
        BackupBoxLogos();
    else if (tag == QLatin1String("RestoreBootlogos"))
        RestoreBootlogos();
    return true;
}

void wControl::bbBootlogoGetFromBox_Open() {
    bbBootlogoGetFromBox->setCaption(LC::kGetFromBox());
}

void wControl::bbBootlogoPutInBox_Open() {
    bbBootlogoPutInBox->setCaption(LC::kPutInBox());
}

void wControl::bbBootlogoSaveAs_Open() {
    bbBootlogoSaveAs->setCaption(LC::kSaveAsMVI());
}

void wControl::bbBootlogoBackup_Open() {
    bbBootlogoBackup->setCaption(LC::kBackupRestore());
}

void wControl::showBootlogoContextMenu(bool atKeyboardPosition) {
    // In crop mode the canvas shows the source, so the commands that work on the edit picture are
    // switched off even if one exists.
    const bool picture = !Globals::state().BootlogoPic.isNull() && !bbCropBootlogo->Value();
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    const bool clipPicture = clip && clip->hasImage();
    QMenu menu(this);
    const auto item = [&menu](const QString& text, const char* command, bool enabled) {
        QAction* a = menu.addAction(text);
        // The same form as in the kinds menus, so one piece of code can take both apart. A plain
        // command fills the second place with itself, and that value is not used.
        a->setData(QString::fromLatin1(command) + QChar(0) + QString::fromLatin1(command));
        a->setEnabled(enabled);
    };
    const auto kinds = [this, &menu](const QString& text, const char* command, bool allEnabled,
                                     bool enabled) {
        QMenu* sub = GetBootlogoMenuItem(allEnabled, QString::fromLatin1(command), &menu);
        sub->setTitle(text);
        // Needed for crop mode: the submenu greys its items when there is no edit picture, and
        // here one may exist.
        if (!enabled)
            for (QAction* a : sub->actions())
                a->setEnabled(false);
        menu.addMenu(sub);
    };
    item(LC::kOpenPicture() + QStringLiteral("..."), "open", true);
    kinds(LC::kGetFromBox(), "get", true, true);
    Globals::AppendSeparator(&menu);
    kinds(LC::kPutInBox(), "put", false, picture);
    kinds(LC::kSaveAsMVI() + QStringLiteral("..."), "save.mvi", false, picture);
    item(LC::kExportLogo() + QStringLiteral("..."), "export", picture);
    Globals::AppendSeparator(&menu);
    item(LC::kCopyLogo(), "copy", picture);
    item(LC::kPasteLogo(), "paste", clipPicture);
    Globals::AppendSeparator(&menu);
    item(LC::kBackupBoxLogos() + QStringLiteral("..."), "backup", true);
    item(LC::kRestoreBoxLogos() + QStringLiteral("..."), "restore", true);
    Globals::AppendSeparator(&menu);
    item(LC::kSetBackgroundColor() + QStringLiteral("..."), "bColor", picture);

    const QAction* chosen = ControlDialogs::chooseMenuItem(&menu, atKeyboardPosition);
    if (!chosen)
        return;
    const QString tag = chosen->data().toString();
    // The lower-casing means that "bColor" is looked for as "bcolor"; a new command must be
    // compared in lower case too, or it would not be found.
    const QString command = tag.section(QChar(0), 0, 0).toLower();
    const QString argument = tag.section(QChar(0), 1, 1);
    if (command == QLatin1String("open"))
        OpenDialogBootlogo();
    else if (command == QLatin1String("get"))
        DownloadBootlogoFromBox(argument);
    else if (command == QLatin1String("put"))
        PutBootlogoToBox(argument);
    else if (command == QLatin1String("save.mvi"))
        SaveBootlogoAsMvi(argument);
    else if (command == QLatin1String("export"))
        exportBootlogo();
    else if (command == QLatin1String("copy"))
        copyBootlogo();
    else if (command == QLatin1String("paste"))
        doPasteBootlogo();
    else if (command == QLatin1String("backup"))
        BackupBoxLogos();
    else if (command == QLatin1String("restore"))
        RestoreBootlogos();
    else if (command == QLatin1String("bcolor"))
        chooseBootlogoBackground();
}

void wControl::chooseBootlogoBackground() {
    Globals::State& g = Globals::state();
    if (ControlDialogs::optionKey()) {
        g.BootlogoBackgroundColor = Qt::black;
    } else {
        QColor colour = g.BootlogoBackgroundColor;
        if (ControlDialogs::chooseColor(mainWindow(), QStringLiteral("Select a Color"), colour))
            g.BootlogoBackgroundColor = colour;
    }
    // The background is part of the edit picture, which therefore has to be rebuilt from the
    // source; a crop made before gives way to the whole picture.
    CreateBootlogoPic(g.OriginalOpenedBootlogoPic);
}

// True only when the picture was written; a cancelled dialog, no picture or crop mode gives false,
// and logoCommand hands this result on.
bool wControl::exportBootlogo() {
    const QImage& pic = Globals::state().BootlogoPic;
    if (pic.isNull() || bbCropBootlogo->Value())
        return false;
    const QString path = ControlDialogs::chooseSaveFile(mainWindow(), LC::kExportLogo(), QDir::homePath(),
                                                        QStringLiteral("Bootlogo.png"),
                                                        QStringLiteral("Pictures (*.png *.jpg *.bmp)"));
    return !path.isEmpty() && writePicture(pic, path);
}

void wControl::copyBootlogo() {
    const QImage& pic = Globals::state().BootlogoPic;
    if (!pic.isNull())
        QGuiApplication::clipboard()->setImage(pic);
}

void wControl::tellUser(const QString& message) const {
    Globals::WriteToDebugWindow(message);
    if (hooks().showInfo)
        hooks().showInfo(message);
    else
        Globals::ShowInfo(message, true);
}

bool wControl::askYesNo(const QString& message, const QString& explanation,
                        Globals::DefaultAnswer answer) const {
    // A set hook answers instead of the dialog and receives neither the explanation nor the
    // default answer.
    if (hooks().askYesNo)
        return hooks().askYesNo(message, mainWindow());
    return Globals::AskYesNo(message, mainWindow(), explanation, answer);
}

// ---- what the main window asks of the two pages ----------------------------------------------

bool wControl::logoCommand(const QString& name) {
    // The result tells whether the page shown took the command. Opening, pasting and copying on
    // the Bootlogo page give true even when there was nothing to do, while exporting there gives
    // its own outcome.
    const int page = tpControl->Value();
    if (page == PageBootlogo) {
        if (name == QLatin1String("FileOpen"))
            doFileOpen();
        else if (name == QLatin1String("EditPaste"))
            doPasteBootlogo();
        else if (name == QLatin1String("FileExport"))
            return exportBootlogo();
        else if (name == QLatin1String("EditCopy"))
            copyBootlogo();
        else
            return false;
        return true;
    }
    if (page == PageSpinner && name == QLatin1String("FileExport")) {
        SaveSpinnerGif();
        return true;
    }
    return false;
}

// setBootlogoTvFormat also rebuilds the edit picture, so a source already loaded follows the
// format of the receiver passed in.
void wControl::initLogoPages(const ReceiverInfo& info) {
    setBootlogoTvFormat(info);
    bbDownloadSpinner->setEnabled(info.enigma2);
}
