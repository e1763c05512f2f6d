// The Spinner page: a spinner from an animated GIF, a folder or the receiver, its preview and
// playback, saving it as a folder or a GIF, and putting it on the receiver.
#include "control/wControl.h"

#include "channels/FolderBuild.h"

#include "control/ControlDialogs.h"
#include "control/LogoFtpJob.h"
#include "control/LogoTools.h"
#include "control/SpinnerModel.h"
#include "control/ToolJobs.h"
#include "core/AppTexts.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsFiles.h"
#include "core/GlobalsLog.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "platform/ftp/FTPSocket.h"
#include "platform/net/HttpClient.h"
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"
#include "platform/sys/Paths.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Timer.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxControl.h"
#include "receiver/ReceiverQueue.h"
#include "ui/BevelButtons.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QMenu>
#include <QMimeData>
#include <QMovie>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <optional>

#include <sys/stat.h>

namespace {
namespace LC = LanguageConstants;

const QString kSpinnerParent = QStringLiteral("/usr/share/enigma2/skin_default");
const QString kReceiverSpinner = kSpinnerParent + QStringLiteral("/spinner");
// The program's own names for the new frames while they go up and for the old spinner while the
// new one takes its place, so that no folder of the user's is taken for them: hidden, and named
// after the program.
const QString kFreshName = QStringLiteral(".veltrano-spinner-new");
const QString kAsideName = QStringLiteral(".veltrano-spinner-old");
const QString kSpinnerFresh = kSpinnerParent + QLatin1Char('/') + kFreshName;
const QString kSpinnerAside = kSpinnerParent + QLatin1Char('/') + kAsideName;

// What the listing of the spinner's folder shows of the spinner and the program's folders.
struct SpinnerPlace {
    bool spinner = false;     // anything named "spinner" (a folder, or a link to one)
    bool spinnerLink = false; // that is a link: set aside, it goes as a link, its folder stays
    bool oldAside = false;    // the program's folder of the old spinner
    bool freshAside = false;  // the program's folder of new frames
    // A name of the program's folders taken by what is no folder (a link, a file, a pipe): what
    // goes there would reach whatever it points to, so nothing goes.
    QString taken;
    static SpinnerPlace of(const FTPListing* listing) {
        SpinnerPlace p;
        if (!listing)
            return p;
        for (const FTPListItemPtr& item : listing->Items()) {
            if (!item)
                continue;
            if (item->Name() == QLatin1String("spinner")) {
                p.spinner = true;
                p.spinnerLink = item->IsLink();
            } else if (item->Name() != kAsideName && item->Name() != kFreshName) {
                continue;
            } else if (!item->IsDirectory()) {
                p.taken = kSpinnerParent + QLatin1Char('/') + item->Name();
            } else if (item->Name() == kAsideName) {
                p.oldAside = true;
            } else {
                p.freshAside = true;
            }
        }
        return p;
    }
};

// The receiver answered the action with a refusal: what it was asked did not happen. Anything
// else (a lost connection, no answer in time) leaves unknown whether it did.
bool refused(const FTPAction& a) {
    return a.Response.Code >= 400 && a.Response.Code != 421;
}

// Where the old spinner is while none is in place, surely or perhaps.
QString spinnerAsideNote(bool surely = false) {
    return (surely
                ? QStringLiteral("Its old spinner is kept on the receiver as \"%1\"; the next upload puts "
                                 "it back first.")
                : QStringLiteral("Where none is, the old one is kept on the receiver as \"%1\", and the next "
                                 "upload puts it back first."))
        .arg(kSpinnerAside);
}

QString spinnerTempPath(const QString& name) {
    return QDir(Globals::TempFolder()).filePath(name);
}

QString documentsFolder() {
    return Paths::existingUserFolder(QStandardPaths::DocumentsLocation);
}

bool copyEntries(const QString& from, const QString& to, QString* why = nullptr, QStringList* skipped = nullptr);

// Copies a folder's files (and sub-folders) into a new folder to; false when one could not be copied.
// Names are taken as the disk spells them, so one that is not UTF-8 is copied under its own bytes.
bool copyFolder(const QString& from, const QString& to, QString* why = nullptr, QStringList* skipped = nullptr) {
    // Both set errno where they fail (QDir's mkpath tells nothing of why).
    const bool made = PathBytes::holdsKeptBytes(to) ? ::mkdir(PathBytes::encode(to).constData(), 0777) == 0
                                                    : PathBytes::makePath(to);
    if (!made) {
        if (why)
            *why = QStringLiteral("Could not create \"%1\": %2").arg(to, PathBytes::errorText(errno));
        return false;
    }
    return copyEntries(from, to, why, skipped);
}

// The same into the folder to, which is there. why (may be null): what failed, naming the item;
// skipped (may be null): the items left behind (links, and what is no file: a pipe would block
// the copy), by their paths.
bool copyEntries(const QString& from, const QString& to, QString* why, QStringList* skipped) {
    const auto fail = [why](const QString& what, const QString& path, int error) {
        if (why)
            *why = QStringLiteral("%1 \"%2\": %3").arg(what, path, PathBytes::errorText(error));
        return false;
    };
    // A listing cut short is not a folder with fewer frames.
    bool whole = false;
    const QStringList names = PathBytes::list(from, &whole);
    if (!whole)
        return fail(QStringLiteral("Could not list"), from, errno ? errno : EIO);
    for (const QString& name : names) {
        const QString source = from + QLatin1Char('/') + name;
        const QString target = to + QLatin1Char('/') + name;
        struct stat st;
        if (!PathBytes::linkStat(source, &st))
            return fail(QStringLiteral("Could not look at"), source, errno);
        if (S_ISDIR(st.st_mode)) {
            if (!copyFolder(source, target, why, skipped))
                return false;
        } else if (S_ISREG(st.st_mode)) {
            QString error;
            if (!FolderWalk::copyFile(source, target, &error)) {
                if (why)
                    *why = QStringLiteral("Could not copy \"%1\": %2").arg(source, error);
                return false;
            }
        } else if (skipped) {
            *skipped << source;
        }
    }
    return true;
}

// The items a copy left behind, for the user.
QString leftBehind(const QStringList& skipped) {
    return QStringLiteral("Left out, as they are no files: ") + skipped.join(QStringLiteral(", "));
}

LogoFtpJob::Step spinnerStep(std::function<void(FTPQueue&)> fill,
                             std::function<QString(const FTPQueue&)> check) {
    LogoFtpJob::Step s;
    s.make = [fill] {
        FTPQueuePtr q = LogoFtpJob::newQueue();
        fill(*q);
        return q;
    };
    s.check = std::move(check);
    return s;
}
} // namespace

// ---- loading ---------------------------------------------------------------------------------

QString wControl::spinnerWorkFolder() {
    return spinnerTempPath(QStringLiteral("spinner"));
}

void wControl::resetSpinnerTab() {
    spinnerPlaybackTimer->setMode(Timer::ModeOff);
    bbUploadSpinner->setEnabled(false);
    cbSpinner8Bit->setEnabled(false);
    bbSaveSpinner->setEnabled(false);
    cSpinnerInfo->hide();
    gbSpinnerInfo->setCaption(QString());
    SpinnerFolder.clear();
    cSpinnerPlayback->update();
    cSpinnerPreview->update();
}

void wControl::DropSpinnerFolder(const QString& folder) {
    spinnerCount = 0;
    spinnerPlaybackTimer->setMode(Timer::ModeOff);
    myPNGs.clear();
    for (const QString& name : SpinnerModel::orderedFrames(FolderWalk::files(folder, false))) {
        QFile file;
        QPixmap frame;
        if (PathBytes::openForReading(file, folder + QLatin1Char('/') + name) &&
            frame.loadFromData(file.readAll()))
            myPNGs << frame;
    }
    if (myPNGs.isEmpty()) {
        gbSpinnerInfo->setCaption(QString());
        cSpinnerPreview->update();
        cSpinnerInfo->hide();
        bbSaveSpinner->setEnabled(false);
        cbSpinner8Bit->setEnabled(false);
        bbUploadSpinner->setEnabled(false);
        cSpinnerPlayback->update();
        return;
    }
    const QSize size = myPNGs.first().size();
    cSpinnerPlayback->resize(size);
    Event_Resizing();
    cSpinnerPreview->update();
    lGifSize->setText(QStringLiteral("%1x%2px").arg(size.width()).arg(size.height()));
    // Every entry, by the names the disk gives them (a Latin-1 one counts too); no hidden ones.
    qsizetype entries = 0;
    for (const QString& name : PathBytes::list(folder))
        if (!name.startsWith(QLatin1Char('.')))
            ++entries;
    lGifCount->setText(QString::number(entries));
    cSpinnerInfo->show();
    bbSaveSpinner->setEnabled(true);
    bbUploadSpinner->setEnabled(true);
    cbSpinner8Bit->setEnabled(true);
    spinnerPlaybackTimer->setMode(Timer::ModeMultiple);
}

// Makes the folder of new frames the work folder and shows it under the caption.
void wControl::takeSpinnerFolder(const QString& frames, const QString& caption) {
    const QString work = spinnerWorkFolder();
    if (!LogoTools::putFolderInPlace(frames, work)) {
        tellUser(QStringLiteral("The spinner could not be written to ") + work);
        return;
    }
    SpinnerFolder = work;
    gbSpinnerInfo->setCaption(caption);
    DropSpinnerFolder(SpinnerFolder);
}

void wControl::openSpinnerFolderCopy(const QString& folder) {
    const QString copy = spinnerTempPath(QStringLiteral("spinner-copy"));
    FolderWalk::removeTree(copy);
    QString why;
    QStringList skipped;
    if (!copyFolder(folder, copy, &why, &skipped)) {
        FolderWalk::removeTree(copy);
        tellUser(QStringLiteral("The folder could not be copied: ") + folder + QStringLiteral("\n") + why);
        return;
    }
    takeSpinnerFolder(copy, QFileInfo(folder).fileName());
    if (!skipped.isEmpty())
        tellUser(leftBehind(skipped));
}

void wControl::OpenAnimGif(const QString& file) {
    // ffmpeg is given the GIF's name, and its argument list cannot carry a byte that is not
    // UTF-8: a GIF named so (from a PC tool, in Latin-1) goes as a copy under a plain name.
    QString gif = file;
    if (PathBytes::holdsKeptBytes(file)) {
        const QString folder = spinnerTempPath(QStringLiteral("opened"));
        QDir().mkpath(folder);
        gif = QDir(folder).filePath(QStringLiteral("spinner.gif"));
        PathBytes::remove(gif);
        if (!FolderWalk::copyFile(file, gif))
            gif.clear();
    }
    // Read through a descriptor of its own: what is no regular file (a FIFO would hold the page
    // for ever, and ffmpeg after it) is no GIF.
    QFile device;
    if (gif.isEmpty() || !PathBytes::openForReading(device, gif) || !QMovie(&device).isValid()) {
        resetSpinnerTab();
        return;
    }
    device.close();
    Globals::WriteToDebugWindow(QStringLiteral("Analysing file..."));
    const LogoTools::Programs programs = LogoTools::Programs::current();
    const bool eightBit = cbSpinner8Bit->Value();
    const QString frames = spinnerTempPath(QStringLiteral("spinner-new"));
    struct Result {
        QString report, error;
    };
    ToolJobs::run(
        this,
        [programs, file = gif, frames, eightBit] {
            Result r;
            const QString rate = LogoTools::gifRate(programs, file, &r.report);
            FolderWalk::removeTree(frames);
            QDir().mkpath(frames);
            r.error = LogoTools::gifToFrames(programs, file, frames, rate);
            if (r.error.isEmpty() && eightBit)
                LogoTools::reduceFramesTo8Bit(programs, frames);
            return r;
        },
        [this, file, frames](const Result& r) {
            Globals::WriteToDebugWindow(QStringLiteral("FFmpeg result:\n") + r.report);
            if (!r.error.isEmpty()) {
                FolderWalk::removeTree(frames);
                tellUser(
                    QStringLiteral("No spinner could be made of \"%1\".\r").arg(QFileInfo(file).fileName()) +
                    r.error);
                return;
            }
            takeSpinnerFolder(frames, QFileInfo(file).fileName());
        });
}

void wControl::OpenAnimGifDialog() {
    const QString start = QuarnPrefs::GetPref(QStringLiteral("AnimGifOpenFolder"), documentsFolder());
    const QString file = ControlDialogs::chooseOpenFile(mainWindow(), LC::kAnimatedGifFile(), start,
                                                        QStringLiteral("GIF (*.gif *.GIF)"));
    if (file.isEmpty())
        return;
    QuarnPrefs::SetPref(QStringLiteral("AnimGifOpenFolder"), QFileInfo(file).absolutePath());
    OpenAnimGif(file);
}

void wControl::DoGifLibrary() {
    const QString prompt = QStringLiteral("Choose Anim Gif Folder...");
    if (GifLibraryFolder.isEmpty() || !PathBytes::isDir(GifLibraryFolder)) {
        GifLibraryFolder = ControlDialogs::chooseFolder(mainWindow(), prompt, documentsFolder());
        if (GifLibraryFolder.isEmpty())
            return;
    }
    QMenu menu(this);
    menu.addAction(prompt)->setData(QStringLiteral("ChooseFolder"));
    Globals::AppendSeparator(&menu);
    // The library's GIFs by the names the disk gives them, each read through its bytes: a GIF
    // named in Latin-1 is offered and opens like any other.
    for (const QString& name : FolderWalk::files(GifLibraryFolder, false)) {
        if (QFileInfo(name).suffix().compare(QLatin1String("gif"), Qt::CaseInsensitive) != 0)
            continue;
        const QString path = GifLibraryFolder + QLatin1Char('/') + name;
        QFile file;
        if (!PathBytes::openForReading(file, path))
            continue;
        QImageReader reader(&file);
        const QImage icon = reader.read();
        if (icon.isNull())
            continue;
        menu.addAction(QIcon(QPixmap::fromImage(icon)), name)->setData(path);
    }
    const QAction* chosen = ControlDialogs::chooseMenuItem(&menu, false);
    if (!chosen)
        return;
    const QString tag = chosen->data().toString();
    if (tag == QLatin1String("ChooseFolder")) {
        GifLibraryFolder.clear();
        DoGifLibrary();
        return;
    }
    OpenAnimGif(tag);
}

void wControl::OpenSpinnerFolderDialog() {
    const QString start = QuarnPrefs::GetPref(QStringLiteral("SpinnerOpenFolder"), documentsFolder());
    const QString folder = ControlDialogs::chooseFolder(
        mainWindow(), QStringLiteral("'spinner' ") + LC::kFolder() + QStringLiteral("..."), start);
    if (folder.isEmpty())
        return;
    QuarnPrefs::SetPref(QStringLiteral("SpinnerOpenFolder"), QFileInfo(folder).absolutePath());
    openSpinnerFolderCopy(folder);
}

// ---- dropping --------------------------------------------------------------------------------

void wControl::gbSpinner_Open() {
    gbSpinner->setAcceptDrops(true);
}

void wControl::gbSpinner_DropObject(const QMimeData* item, int) {
    if (!item)
        return;
    const QStringList paths = DragItem::FolderItems(item);
    if (!paths.isEmpty()) {
        const QString path = paths.first();
        if (PathBytes::isDir(path)) {
            openSpinnerFolderCopy(path);
        } else {
            Globals::WriteToDebugWindow(QStringLiteral("GIF file dropped to Spinner-Tool: ") +
                                        QFileInfo(path).fileName());
            OpenAnimGif(path);
        }
        Globals::BringMyAppInFront(true);
        return;
    }
    if (!item->hasImage())
        return;
    Globals::WriteToDebugWindow(QStringLiteral("Picture dropped to Spinner-Tool"));
    Globals::BringMyAppInFront(true);
    const QString text = item->hasText() ? item->text().trimmed() : QString();
    if (!text.isEmpty())
        fetchDroppedGif(text);
}

void wControl::fetchDroppedGif(const QString& address) {
    Globals::WriteToDebugWindow(QStringLiteral("URL: ") + address);
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    // The last field of the address names the file; it cannot name a place of its own.
    const QString name = Globals::SafeFileName(address.section(QLatin1Char('/'), -1));
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        !name.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive)) {
        ControlDialogs::beep();
        return;
    }
    const QString folder = spinnerTempPath(QStringLiteral("dropped"));
    QDir().mkpath(folder);
    const QString target = QDir(folder).filePath(name);
    QFile::remove(target);
    ToolJobs::run(
        this,
        [address, target] {
            HttpClient::Request r;
            r.url = address;
            r.timeoutSeconds = 5;
            r.connectTimeoutSeconds = 5;
            r.http10 = false;
            r.followRedirects = true;
            QElapsedTimer clock;
            clock.start();
            const HttpClient::Response answer =
                HttpClient::download(r, target, [&clock](qint64, qint64) { return clock.elapsed() < 5000; });
            return answer.ok && answer.status == 200 && QFileInfo(target).size() > 0;
        },
        [this, target](bool ok) {
            Globals::WriteToDebugWindow(ok ? QStringLiteral("Download successful!")
                                           : QStringLiteral("Download failed"));
            if (ok)
                OpenAnimGif(target);
        });
}

// ---- preview and playback --------------------------------------------------------------------

void wControl::cSpinnerPreview_Paint(Graphics& g) {
    if (SpinnerFolder.isEmpty()) {
        const int size = g.Height() / 9;
        const auto line = [&g](const QString& text, double points, int baseline) {
            g.TextSize = qMax(1.0, points);
            g.DrawString(text, g.Width() / 2 - g.StringWidth(text) / 2, baseline);
        };
        line(QStringLiteral("Spinner"), size, g.Height() / 2 - size / 2);
        line(LC::kDropAnimateGif(), size / 2.0, g.Height() / 2 + size / 2);
        return;
    }
    if (BlackSpinnerBackground) {
        g.ForeColor = SpinnerBackgroundColor;
        g.FillRoundRect(0, 0, g.Width(), g.Height(), 13, 13);
    }
}

bool wControl::cSpinnerPreview_MouseDown(int x, int y) {
    if (Mouse::IsContextualClick()) {
        showSpinnerContextMenu(false);
        return false;
    }
    if (ControlDialogs::optionKey()) {
        resetSpinnerTab();
        return false;
    }
    if (SpinnerFolder.isEmpty())
        return false;
    // The pointer's place on the screen at the press (and at each drag step below).
    clickX = cSpinnerPreview->mapToGlobal(QPoint(x, y)).x();
    BlackSpinnerBackground = true;
    SpinnerBackgroundColor = Qt::black;
    cSpinnerPreview->update();
    return true;
}

void wControl::cSpinnerPreview_MouseDrag(int x, int y) {
    const int grey = qMin(255, qAbs(cSpinnerPreview->mapToGlobal(QPoint(x, y)).x() - clickX));
    if (grey != SpinnerBackgroundColor.red()) {
        SpinnerBackgroundColor = QColor(grey, grey, grey);
        cSpinnerPreview->update();
    }
}

void wControl::cSpinnerPreview_MouseUp(int, int) {
    BlackSpinnerBackground = false;
    cSpinnerPreview->update();
}

void wControl::cSpinnerPlayback_Paint(Graphics& g) {
    if (spinnerPlaybackTimer->Mode() == Timer::ModeMultiple && spinnerCount >= 0 &&
        spinnerCount < myPNGs.size())
        g.DrawPicture(myPNGs[spinnerCount], 0, 0);
}

void wControl::spinnerPlaybackTimer_Action() {
    ++spinnerCount;
    if (spinnerCount > myPNGs.size() - 1)
        spinnerCount = 0;
    cSpinnerPlayback->update();
}

void wControl::lGifCount_Open() {
    lGifCount->setText(QString());
}

void wControl::lGifSize_Open() {
    lGifSize->setText(QString());
}

// ---- the buttons and the context menu --------------------------------------------------------

void wControl::bbOpen_Open() {
    bbOpen->setCaption(QString(LC::kOpen()).remove(QLatin1Char('.')));
    GifLibraryFolder = QuarnPrefs::GetPref(QStringLiteral("GifLibraryFolder"),
                                           QDir::home().filePath(QStringLiteral("Desktop/davor")));
}

void wControl::bbOpen_Close() {
    QuarnPrefs::SetPref(QStringLiteral("GifLibraryFolder"), GifLibraryFolder);
}

// The Open menu's three items (in the button's menu and the context menu's submenu).
void wControl::addSpinnerOpenItems(QMenu* menu, const QString& gifTag) {
    menu->addAction(LC::kAnimatedGifFile())->setData(gifTag);
    menu->addAction(QStringLiteral("'spinner' ") + LC::kFolder() + QStringLiteral("..."))
        ->setData(QStringLiteral("OpenSpinnerFolder"));
    Globals::AppendSeparator(menu);
    menu->addAction(LC::kAnimatedGifFile() + QLatin1Char(' ') + LC::kFolder() + QStringLiteral("..."))
        ->setData(QStringLiteral("GifLibrary"));
}

bool wControl::runSpinnerCommand(const QString& tag) {
    if (tag == QLatin1String("OpenGifFile") || tag == QLatin1String("OpenGif"))
        OpenAnimGifDialog();
    else if (tag == QLatin1String("OpenSpinnerFolder"))
        OpenSpinnerFolderDialog();
    else if (tag == QLatin1String("GifLibrary"))
        DoGifLibrary();
    else if (tag == QLatin1String("SaveAnimGif") || tag == QLatin1String("export"))
        SaveSpinnerGif();
    else if (tag == QLatin1String("SaveFolder") || tag == QLatin1String("save"))
        SaveSpinnerFolder();
    else if (tag == QLatin1String("download"))
        getSpinnerFromBox();
    else if (tag == QLatin1String("upload"))
        PutSpinnerToBox();
    else
        return false;
    return true;
}

void wControl::bbOpen_Action() {
    Globals::ValueAndRefresh(bbOpen, true);
    QMenu menu(this);
    addSpinnerOpenItems(&menu, QStringLiteral("OpenGifFile"));
    const QAction* chosen = ControlDialogs::chooseMenuItem(&menu, false);
    Globals::ValueAndRefresh(bbOpen, false);
    if (chosen)
        runSpinnerCommand(chosen->data().toString());
}

void wControl::bbSaveSpinner_Action() {
    Globals::ValueAndRefresh(bbSaveSpinner, true);
    QMenu menu(this);
    menu.addAction(LC::kAnimatedGifFile())->setData(QStringLiteral("SaveAnimGif"));
    menu.addAction(QStringLiteral("'spinner' ") + LC::kFolder() + QStringLiteral("..."))
        ->setData(QStringLiteral("SaveFolder"));
    const QAction* chosen = ControlDialogs::chooseMenuItem(&menu, false);
    Globals::ValueAndRefresh(bbSaveSpinner, false);
    if (chosen)
        runSpinnerCommand(chosen->data().toString());
}

void wControl::cbSpinner8Bit_Open() {
    cbSpinner8Bit->setValue(QuarnPrefs::GetPref(QStringLiteral("cbSpinner8Bit"), true));
}

void wControl::cbSpinner8Bit_Close() {
    QuarnPrefs::SetPref(QStringLiteral("cbSpinner8Bit"), cbSpinner8Bit->Value());
}

void wControl::showSpinnerContextMenu(bool atKeyboardPosition) {
    const bool playing = spinnerPlaybackTimer->Mode() == Timer::ModeMultiple;
    const bool e2 = Dreambox::isEnigma2();
    QMenu menu(this);
    QAction* get = menu.addAction(LC::kGetFromBox());
    get->setData(QStringLiteral("download"));
    get->setEnabled(e2);
    QAction* put = menu.addAction(LC::kPutInBox() + QStringLiteral("..."));
    put->setData(QStringLiteral("upload"));
    put->setEnabled(playing && e2);
    Globals::AppendSeparator(&menu);
    QMenu* open = menu.addMenu(QString(LC::kOpen()).remove(QLatin1Char('.')));
    addSpinnerOpenItems(open, QStringLiteral("OpenGif"));
    QMenu* save = menu.addMenu(AppTexts::kFileSave());
    save->addAction(LC::kAnimatedGifFile())->setData(QStringLiteral("export"));
    save->addAction(QStringLiteral("'spinner' ") + LC::kFolder() + QStringLiteral("..."))
        ->setData(QStringLiteral("save"));
    for (QAction* a : save->actions())
        a->setEnabled(playing);
    const QAction* chosen = ControlDialogs::chooseMenuItem(&menu, atKeyboardPosition);
    if (chosen)
        runSpinnerCommand(chosen->data().toString());
}

// ---- saving ----------------------------------------------------------------------------------

bool wControl::spinnerLoaded() {
    if (!SpinnerFolder.isEmpty() && QFileInfo(SpinnerFolder).isDir())
        return true;
    ControlDialogs::beep();
    return false;
}

void wControl::SaveSpinnerFolder() {
    if (!spinnerLoaded())
        return;
    QString suggested = gbSpinnerInfo->Caption();
    const qsizetype gif = suggested.indexOf(QLatin1String(".gif"), 0, Qt::CaseInsensitive);
    if (gif >= 0)
        suggested.remove(gif, 4);
    const QString start =
        QuarnPrefs::GetPref(QStringLiteral("SaveSpinnerFolderInitialDirectory"), documentsFolder());
    // A folder of that name there already is chosen with a Yes, and replaced whole.
    const QString target =
        ControlDialogs::chooseSaveFolder(mainWindow(), AppTexts::kFileSave(), start, suggested);
    if (target.isEmpty())
        return;
    QuarnPrefs::SetPref(QStringLiteral("SaveSpinnerFolderInitialDirectory"),
                        QFileInfo(target).absolutePath());
    // Through a link the folder it names is saved, and the link stays. The copy is made beside
    // that folder under a new name, and trades places with it once whole, so that the name never
    // stands empty; nothing else there is touched.
    FolderBuild build;
    QString why;
    QStringList skipped;
    if (!build.begin(target, &why) || !copyEntries(SpinnerFolder, build.built(), &why, &skipped) ||
        !build.finish(&why)) {
        build.abandon();
        QStringList notes{QStringLiteral("The spinner could not be saved to ") + target +
                          QStringLiteral(": ") + why};
        if (!build.keptNotice().isEmpty())
            notes << build.keptNotice();
        tellUser(notes.join(QLatin1Char('\n')));
        return;
    }
    QStringList notes;
    if (!build.keptNotice().isEmpty())
        notes << build.keptNotice();
    if (!why.isEmpty())
        notes << QStringLiteral("The spinner was saved to ") + target + QStringLiteral(", but ") + why;
    if (!skipped.isEmpty())
        notes << leftBehind(skipped);
    if (!notes.isEmpty())
        tellUser(notes.join(QLatin1Char('\n')));
}

void wControl::SaveSpinnerGif() {
    if (!spinnerLoaded())
        return;
    QString suggested = gbSpinnerInfo->Caption();
    if (suggested.right(4).compare(QLatin1String(".gif"), Qt::CaseInsensitive) != 0)
        suggested += QStringLiteral(".gif");
    const QString start =
        QuarnPrefs::GetPref(QStringLiteral("SaveSpinnerAnimGifInitialDirectory"), documentsFolder());
    const QString target = ControlDialogs::chooseSaveFile(mainWindow(), LC::kExport(), start, suggested,
                                                          QStringLiteral("GIF (*.gif)"));
    if (target.isEmpty())
        return;
    QuarnPrefs::SetPref(QStringLiteral("SaveSpinnerAnimGifInitialDirectory"),
                        QFileInfo(target).absolutePath());
    const LogoTools::Programs programs = LogoTools::Programs::current();
    const QString folder = SpinnerFolder;
    const QString work = spinnerTempPath(QStringLiteral("spinner_gif"));
    ToolJobs::run(
        this,
        [programs, folder, work, target] { return LogoTools::framesToGif(programs, folder, work, target); },
        [this, target](const QString& error) {
            if (!error.isEmpty())
                tellUser(QStringLiteral("The GIF could not be written to %1.\r").arg(target) + error);
        });
}

// ---- the transfer ----------------------------------------------------------------------------

bool wControl::spinnerTransferRunning() const {
    return m_spinnerFtp && m_spinnerFtp->running();
}

void wControl::bbDownloadSpinner_Action() {
    getSpinnerFromBox();
}

void wControl::bbUploadSpinner_Action() {
    if (!Dreambox::state().OFFLINE && !Dreambox::isEnigma1())
        PutSpinnerToBox();
}

void wControl::getSpinnerFromBox() {
    if (Dreambox::state().OFFLINE || Dreambox::isEnigma1())
        return;
    const QString staging = spinnerTempPath(QStringLiteral("spinner-get"));
    FolderWalk::removeTree(staging);
    FTPAction = QStringLiteral("download");
    // Where an upload cut off left the old spinner aside and none in place, that is what is told;
    // nothing is changed.
    auto unlisted = std::make_shared<std::optional<QString>>();
    LogoFtpJob::Step look;
    look.list = kSpinnerParent;
    look.listed = [unlisted](const FTPListing* listing, const FTPResponse& refusal) {
        if (!listing) {
            *unlisted = refusal.Text;
            return QString();
        }
        const SpinnerPlace found = SpinnerPlace::of(listing);
        if (found.spinner || !found.oldAside)
            return QString();
        return QStringLiteral(
                   "The receiver has no spinner in place: an upload was cut off after it set the old "
                   "spinner aside.\r") +
               spinnerAsideNote(true);
    };
    LogoFtpJob::Step get =
        spinnerStep([staging](FTPQueue& q) { q.DownloadDirectory(kReceiverSpinner, staging); },
                    [staging, unlisted](const FTPQueue& q) {
                        const QString error = LogoFtpJob::failure(q);
                        if (!error.isEmpty())
                            return QStringLiteral("The spinner could not be got from the "
                                                  "receiver.\r") +
                                   error +
                                   (!unlisted->has_value()
                                        ? QString()
                                        : QStringLiteral("\rWhether an upload that was cut off left the old "
                                                         "spinner aside as \"%1\" is not known: the folder "
                                                         "\"%2\" could not be listed (%3).")
                                              .arg(kSpinnerAside, kSpinnerParent, **unlisted));
                        // Only the frames stay, under the receiver's own names.
                        for (const QString& name : PathBytes::list(staging)) {
                            const QString path = staging + QLatin1Char('/') + name;
                            struct stat st;
                            if (PathBytes::linkStat(path, &st) && S_ISDIR(st.st_mode))
                                FolderWalk::removeTree(path);
                            else if (!SpinnerModel::isReceiverFrameName(name))
                                PathBytes::remove(path);
                        }
                        return QString();
                    });
    Globals::ShowInfo(LC::kDownload() + QStringLiteral(": \"spinner\""), false);
    m_spinnerFtp->start({look, get}, [this, staging](const QString& error) {
        Globals::CloseInfoWindow();
        if (!error.isEmpty()) {
            tellUser(error);
            return;
        }
        Globals::WriteToDebugWindow(QStringLiteral("Spinner Doenload complete"));
        QDir().mkpath(staging);
        takeSpinnerFolder(staging, QStringLiteral("Box spinner"));
        gbSpinnerInfo->setCaption(QStringLiteral("Box spinner"));
    });
}

QList<LogoFtpJob::Step> wControl::spinnerUploadSteps(const QString& folder) {
    const QString fresh = kSpinnerFresh;
    const QString old = kSpinnerAside;
    const QString stamped = stampedBackupFolder(QStringLiteral("Spinner"));
    const QString staging = spinnerTempPath(QStringLiteral("spinner-backup"));
    FolderWalk::removeTree(staging);
    const auto keep = QStringLiteral("\rThe receiver keeps its spinner.");
    // A cut between the two renames leaves unknown whether the rename went through.
    const QString lostAside =
        QStringLiteral(
            "The connection to the receiver was lost while its old spinner was set aside: either it "
            "still stands, or the receiver has no spinner in place now.\r") +
        spinnerAsideNote();
    const QString lostIn =
        QStringLiteral(
            "The connection to the receiver was lost while the new spinner was put in place: either "
            "the new spinner stands, or the receiver has no spinner in place now.\r") +
        spinnerAsideNote();
    auto found = std::make_shared<SpinnerPlace>();
    QList<LogoFtpJob::Step> steps;
    // What an earlier upload cut off may have left: the old spinner set aside with none in place
    // goes back first; the program's other folders there go.
    LogoFtpJob::Step look;
    look.list = kSpinnerParent;
    look.listed = [found, keep](const FTPListing* listing, const FTPResponse& refusal) {
        // Unlisted, an old spinner set aside by a cut upload would look absent.
        if (!listing)
            return QStringLiteral("The receiver's spinner could not be replaced: its folder \"%1\" could "
                                  "not be listed.\r")
                       .arg(kSpinnerParent) +
                   refusal.Text + keep;
        *found = SpinnerPlace::of(listing);
        if (!found->taken.isEmpty())
            return QStringLiteral(
                       "The receiver's spinner could not be replaced: \"%1\" is no folder of this "
                       "program's (a link or a file stands there). Remove it on the receiver, then "
                       "upload again.")
                       .arg(found->taken) +
                   keep;
        return QString();
    };
    steps << look;
    LogoFtpJob::Step back = spinnerStep(
        [found, old](FTPQueue& q) {
            if (found->oldAside && !found->spinner)
                q.Rename(old, kReceiverSpinner);
        },
        [found](const FTPQueue& q) {
            const ::FTPAction& a = q.Item(0);
            if (!a.Failed) {
                Globals::WriteToDebugWindow(QStringLiteral("Spinner: the old spinner was put back"));
                found->spinner = true;
                found->oldAside = false;
                return QString();
            }
            if (refused(a))
                return QStringLiteral(
                           "The receiver has no spinner in place, and its old spinner could not be "
                           "put back.\r") +
                       LogoFtpJob::failure(q) + QLatin1Char('\r') + spinnerAsideNote(true);
            return QStringLiteral(
                       "The connection to the receiver was lost while its old spinner was put "
                       "back: either it stands again, or the receiver has no spinner in place now.\r") +
                   spinnerAsideNote();
        });
    steps << back;
    // The receiver's spinner then goes into the receiver's backups on this computer.
    steps << spinnerStep(
        [staging](FTPQueue& q) { q.DownloadDirectory(kReceiverSpinner, staging); },
        [staging, stamped, keep](const FTPQueue& q) {
            const ::FTPAction& a = q.Item(0);
            if (LogoFtpJob::missing(a))
                return QString();
            if (a.Failed)
                return QStringLiteral("The receiver's spinner could not be backed up.\r") +
                       LogoFtpJob::failure(q) + keep;
            const QString backup = makeBackupFolder(stamped);
            const QString saved = QDir(backup).filePath(QStringLiteral("spinner"));
            if (backup.isEmpty() || (!QDir().rename(staging, saved) && !copyFolder(staging, saved)))
                return QStringLiteral("The backup could not be written to ") + stamped + keep;
            FolderWalk::removeTree(staging);
            return QString();
        });
    // The program's folders of an earlier upload go: the new spinner stood, or never did.
    steps << spinnerStep(
        [found, fresh, old](FTPQueue& q) {
            if (found->freshAside)
                q.Delete(fresh, true);
            if (found->oldAside)
                q.Delete(old, true);
        },
        LogoFtpJob::toldAs(QStringLiteral("The receiver's spinner could not be replaced: a folder an earlier "
                                          "upload left could not be removed.\r"),
                           keep));
    // The new frames go beside the old ones.
    LogoFtpJob::Step upload = spinnerStep(
        [folder, fresh](FTPQueue& q) { q.UploadFolder(folder, fresh); },
        LogoFtpJob::toldAs(QStringLiteral("The spinner could not be put on the receiver.\r"), keep));
    upload.recover = [fresh] {
        FTPQueuePtr q = LogoFtpJob::newQueue();
        q->Delete(fresh, true);
        return q;
    };
    steps << upload;
    // The old folder is renamed aside, the new one into its place, and only then the old goes.
    LogoFtpJob::Step aside = spinnerStep(
        [found, old](FTPQueue& q) {
            if (found->spinner)
                q.Rename(kReceiverSpinner, old);
        },
        [found, keep, lostAside](const FTPQueue& q) {
            const ::FTPAction& a = q.Item(0);
            if (!a.Failed) {
                found->oldAside = true;
                return QString();
            }
            if (refused(a))
                return QStringLiteral("The receiver's spinner could not be replaced.\r") +
                       LogoFtpJob::failure(q) + keep;
            return lostAside;
        });
    aside.recover = upload.recover;
    // After a refusal the receiver keeps its spinner whether or not the new frames went again.
    steps << aside;
    LogoFtpJob::Step in = spinnerStep([fresh](FTPQueue& q) { q.Rename(fresh, kReceiverSpinner); },
                                      [lostIn](const FTPQueue& q) {
                                          const ::FTPAction& a = q.Item(0);
                                          if (!a.Failed)
                                              return QString();
                                          if (refused(a))
                                              return QStringLiteral("The receiver's spinner could not be "
                                                                    "replaced.\r") +
                                                     LogoFtpJob::failure(q);
                                          return lostIn;
                                      });
    in.recover = [found, old, fresh] {
        FTPQueuePtr q = LogoFtpJob::newQueue();
        if (found->oldAside)
            q->Rename(old, kReceiverSpinner);
        q->Delete(fresh, true);
        return q;
    };
    in.recovered = [found, keep](const FTPQueue* recovery, const QString& error) {
        // A refused rename: the old spinner is back only where its rename back went through.
        if (!error.startsWith(QLatin1String("The receiver's spinner could not be replaced.")))
            return error;
        if (!found->oldAside || (recovery && recovery->Count() > 0 && !recovery->Item(0).Failed))
            return error + (found->oldAside ? keep : QString());
        return error + QStringLiteral("\rThe receiver has no spinner in place now.\r") +
               spinnerAsideNote(true);
    };
    steps << in;
    steps << spinnerStep(
        [found, old](FTPQueue& q) {
            if (found->oldAside)
                q.Delete(old, !found->spinnerLink);
        },
        [](const FTPQueue& q) {
            // The new spinner stands; an old folder left behind goes with the next upload.
            if (q.HasErrors())
                Globals::WriteToDebugWindow(QStringLiteral("Spinner: the old folder stays: ") +
                                            LogoFtpJob::failure(q));
            return QString();
        });
    return steps;
}

void wControl::PutSpinnerToBox() {
    if (SpinnerFolder.isEmpty() || !QFileInfo(SpinnerFolder).isDir()) {
        ControlDialogs::beep();
        return;
    }
    if (!askYesNo(LC::kReallyUploadTo() + QStringLiteral(" \"") + Dreambox::state().BoxName +
                      QLatin1Char('"'),
                  Globals::DefaultAnswer::Safe))
        return;
    FTPAction = QStringLiteral("upload");
    Globals::ShowInfo(LC::kUpload() + QStringLiteral(": \"spinner\""), false);
    m_spinnerFtp->start(spinnerUploadSteps(SpinnerFolder), [this](const QString& error) {
        Globals::CloseInfoWindow();
        if (!error.isEmpty()) {
            tellUser(error);
            return;
        }
        Globals::WriteToDebugWindow(QStringLiteral("Spinner Upload complete"));
        if (askYesNo(LC::kReallyRestart() + QStringLiteral(" enigma2 ?"), Globals::DefaultAnswer::Safe)) {
            Globals::WriteToDebugWindow(QStringLiteral("Restarting enigma2-> YES"));
            ReceiverQueue::post(this, [] { Dreambox::RestartEnigma(); });
        } else {
            Globals::WriteToDebugWindow(QStringLiteral("Restarting enigma2-> NO"));
        }
    });
}

void wControl::FTPSpinnerPollTimer_Action() {
    myFTPSocketSpinner->Poll();
}
