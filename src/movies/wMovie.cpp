// The pane as the main window sees it, reading the lists from the receiver, and the download
// queue.
#include "movies/wMovie.h"

#include "core/GlobalsFiles.h"
#include "core/QuarnPrefs.h"
#include "core/BundleResourcesPictures.h"
#include "core/BundleResourcesSounds.h"
#include "core/BundleResourcesTexts.h"
#include "core/GlobalsDeps.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsLog.h"
#include "core/GlobalsState.h"
#include "core/GlobalsStrings.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "ui/MenuInputs.h"
#include "ui/QuitChecks.h"
#include "movies/MovieDownloadQueue.h"
#include "movies/MovieShellJobs.h"
#include "movies/wEditMovieLocation.h"
#include "movies/wMovieDownloadManager.h"
#include "platform/sys/Shell.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/ControlLifecycle.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "receiver/DeliveryWatch.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxMovies.h"
#include "receiver/ReceiverQueue.h"
#include "ui/BevelButtons.h"
#include "ui/DropOnRowListbox.h"
#include "ui/EditFieldQNL.h"
#include "ui/PictureButtons.h"
#include "ui/SlideRectControl.h"
#include "ui/ccLiveSearch.h"
#include "platform/ui/FileDialogs.h"

#include <QFileDialog>
#include <QPainter>
#include <QStandardPaths>

#include <utility>

wMovie::Hooks& wMovie::hooks() {
    static Hooks h;
    return h;
}

wMovie::wMovie(QWidget* parent) : MainPane(LanguageConstants::kMovies(), parent) {
    CreateControls();
    // The pane starts out set up for the receiver chosen before it was made.
    ReceiverInfo info;
    info.enigma1 = Dreambox::isEnigma1();
    info.enigma2 = Dreambox::isEnigma2();
    info.internet = Dreambox::state().BoxIsInternet;
    initForReceiver(info);
    // The pane's own Open and Close: its preferences are read now and stored when the
    // main window closes.
    auto* life = new ControlLifecycle(
        this, [this] { Event_Open(); }, [this] { Event_Close(); });
    life->open();
}

wMovie::~wMovie() = default;

QList<DownloadSocket*>& wMovie::myDownloadSockets() {
    return m_downloads->myDownloadSockets;
}

QWidget* wMovie::mainWindow() const {
    if (QWidget* w = Globals::mainWindowIfAny())
        return w;
    return window();
}

void wMovie::showInfo(const QString& message, const QString& explanation) {
    if (dialogs.showInfo)
        dialogs.showInfo(message, explanation);
    else
        Globals::ShowInfo(message, mainWindow(), explanation);
}

bool wMovie::askYesNo(const QString& message, Globals::DefaultAnswer answer) {
    if (dialogs.askYesNo)
        return dialogs.askYesNo(message);
    return Globals::AskYesNo(message, mainWindow(), QString(), answer);
}

// ---- the main window's operations -----------------------------------------------------------

void wMovie::initForReceiver(const ReceiverInfo& info) {
    m_enigma1 = info.enigma1;
    m_enigma2 = info.enigma2;
    m_internet = info.internet;
    ++m_reading;
    m_loadedOnce = false;
    myMovies.clear();
    myMovieLocations.clear();
    lbMovies->DeleteAllRows();
    lbMovieLocations->DeleteAllRows();
    efDescription->setPlainText(QString());
    stHardDrive->setText(QString());
    MovieLocationOfSelectedMovie.clear();
    m_searchType = 0;
    bbSearchType->setCaption(LanguageConstants::kTitle());
    bbSearchType->setEnabled(m_enigma2);
    lbMovieLocations->setEnabled(m_enigma2);
    SlideRectControlMovieHorizontal->setEnabled(m_enigma2);
    bbToggleLocations->setVisible(m_enigma2);
    // A receiver of no known kind yet (one just added) leaves the list where it is.
    if (m_enigma2)
        reopenLocations();
    else if (m_enigma1)
        shutLocations();
    init();
    lbMovies_Change();
}

void wMovie::shutLocations() {
    SlideRectControl* bar = SlideRectControlMovieHorizontal;
    if (m_locationsShutFrom < 0)
        m_locationsShutFrom = bar->position();
    bar->Collapse();
}

void wMovie::reopenLocations() {
    SlideRectControl* bar = SlideRectControlMovieHorizontal;
    if (m_locationsShutFrom < 0)
        bar->setToSavedPosition();
    else
        bar->setToPosition(std::exchange(m_locationsShutFrom, -1));
}

void wMovie::reloadForReceiver() {
    loadLocationsThenMovies();
}

void wMovie::showPane() {
    // The recordings list takes the keys whether or not it still has to be read.
    lbMovies->setFocus(Qt::OtherFocusReason);
    if (m_loadedOnce)
        return;
    // Only into an empty list: without the preference the locations come, none selected, so
    // that nothing looks read that was not.
    if (Globals::detail::controlBool(QStringLiteral("cbGetMovieListAuto"), true))
        loadLocationsThenMovies();
    else if (m_enigma2 && !m_enigma1 && !Dreambox::state().OFFLINE)
        readLocations([this] {
            for (int i = 0; i < lbMovieLocations->ListCount(); ++i)
                lbMovieLocations->setSelected(i, false);
        });
}

bool wMovie::command(const QString& name) {
    if (name == QLatin1String("doOpenDownloadManager")) {
        doOpenDownloadManager();
        return true;
    }
    if (name == QLatin1String("ReloadMovies")) {
        loadLocationsThenMovies();
        return true;
    }
    if (name == QLatin1String("ClearMovies")) {
        ++m_reading;
        m_loadedOnce = false;
        myMovies.clear();
        lbMovies->DeleteAllRows();
        lbMovies_Change();
        return true;
    }
    if (name == QLatin1String("FileOpen")) {
        doDialogUploadToCurrentLocation();
        return true;
    }
    if (name == QLatin1String("FileSaveAs")) {
        SaveMovieListAsText();
        return true;
    }
    if (name == QLatin1String("FileExport")) {
        doExportMovie();
        return true;
    }
    for (const bool replace : {false, true}) {
        const QString prefix = replace ? QStringLiteral("ReplaceConversionPresets:")
                                       : QStringLiteral("AddConversionPresets:");
        if (name.startsWith(prefix))
            return takeConversionPresets(name.mid(prefix.size()), replace);
    }
    if (name == QLatin1String("EditFind"))
        return MenuFindAction();
    return false;
}

void wMovie::fillMenuInputs(MenuInputs& in) const {
    in.moviesIndex = lbMovies->ListIndex();
    in.moviesCount = lbMovies->ListCount();
    in.movieLocationsSelected = Globals::SelectCount(*lbMovieLocations);
}

void wMovie::collectRunningJobs(RunningJobs& jobs) const {
    jobs.movieDownload = jobs.movieDownload || MovieDownloadInProgress();
}

void wMovie::stopForQuit(bool everything) {
    if (everything)
        StopMovieDownload();
}

void wMovie::windowShown() {
    SlideRectControlMovie->setToSavedPosition();
}

void wMovie::windowResizing() {
    SlideRectControlMovie->CheckBoundarys();
}

void wMovie::init() {
    if (m_enigma1) {
        lbMovies->setColumnWidths(QStringLiteral("1*, 0%, 0%"));
        lbMovies->setColumnsResizable(false);
    } else {
        lbMovies->setColumnWidths(QStringLiteral("1*, 124, 0%"));
        lbMovies->setColumnsResizable(true);
    }
}

// ---- reading the lists ---------------------------------------------------------------------

std::shared_ptr<MoviesClass> wMovie::movieAt(int row) const {
    if (row < 0 || row >= lbMovies->ListCount())
        return nullptr;
    return lbMovies->RowTag(row).value<std::shared_ptr<MoviesClass>>();
}

QString wMovie::locationAt(int row) const {
    return lbMovieLocations->RowTag(row).toString();
}

MovieList wMovie::selectedMovies() const {
    MovieList list;
    for (int i = 0; i < lbMovies->ListCount(); ++i) {
        if (lbMovies->Selected(i)) {
            if (auto m = movieAt(i))
                list << m;
        }
    }
    return list;
}

void wMovie::loadLocationsThenMovies() {
    if (Dreambox::state().OFFLINE)
        return;
    m_loadedOnce = true;
    if (m_enigma1 || !m_enigma2) {
        GetMovieList();
        return;
    }
    readLocations([this] { GetMovieList(); });
}

void wMovie::refreshMovieList() {
    // With no location listed (their reading failed, or came while the program was offline)
    // the list of the selected ones would stay empty for good.
    if (m_enigma2 && !m_enigma1 && lbMovieLocations->ListCount() == 0)
        loadLocationsThenMovies();
    else
        GetMovieList();
}

void wMovie::getMovieLocations() {
    readLocations(nullptr);
}

namespace {
// A read that the pane's count passed by (the list was emptied, the pane set up again for the
// same receiver) is not shown; its progress ends unless a newer job has put up its own.
void endSupersededRead(int progress) {
    if (DeliveryWatch::ownsProgress(progress))
        Globals::CloseInfoWindow();
}
} // namespace

void wMovie::readLocations(std::function<void()> then) {
    if (!m_enigma2)
        return;
    Globals::ShowInfo(LanguageConstants::kGettingMovieLocations(), false);
    struct Answer {
        QStringList locations;
        QString current;
    };
    const int reading = ++m_reading;
    // Dropped (another receiver, the pane gone), the read would leave its progress up. A switch
    // counts the pane's reads on, so the drop goes by whose progress shows, not by the count: a
    // load the switch started has put up its own.
    const int progress = DeliveryWatch::takeProgress();
    auto watch = DeliveryWatch::closesOwnProgress(progress);
    ReceiverQueue::post(
        this,
        [] {
            Answer a;
            Dreambox::GetMovieLocations(a.locations);
            a.current = Dreambox::GetCurrentMovieLocation();
            return a;
        },
        [this, reading, progress, then, watch](const Answer& a) {
            watch->delivered();
            if (reading != m_reading) {
                endSupersededRead(progress);
                return;
            }
            DontUpdateMovielist = true;
            lbMovieLocations->DeleteAllRows();
            myMovieLocations.clear();
            // The list shows every "&" doubled; the path itself is the row's tag.
            for (const QString& path : a.locations) {
                QString shown = path;
                shown.replace(QStringLiteral("&"), QStringLiteral("&&"));
                myMovieLocations << shown;
                lbMovieLocations->AddRow(shown);
                lbMovieLocations->setRowTag(lbMovieLocations->LastIndex(), path);
            }
            // The receiver's current location is selected (of equal ones the last), else the
            // first.
            int chosen = 0;
            for (int i = 0; i < lbMovieLocations->ListCount(); ++i) {
                if (locationAt(i).compare(a.current, Qt::CaseInsensitive) == 0)
                    chosen = i;
            }
            if (lbMovieLocations->ListCount() > 0)
                lbMovieLocations->setListIndex(chosen);
            DontUpdateMovielist = false;
            Globals::CloseInfoWindow();
            emit locationsLoaded();
            if (then)
                then();
        });
}

void wMovie::GetMovieList() {
    {
        Globals::DontActScope quiet;
        ccLiveSearchMovies->ClearText();
    }
    lbMovies->DeleteAllRows();
    myMovies.clear();
    lbMovies_Change();
    QStringList locations;
    if (m_enigma1) {
        locations << QString();
    } else {
        for (int i = 0; i < lbMovieLocations->ListCount(); ++i) {
            if (lbMovieLocations->Selected(i))
                locations << locationAt(i);
        }
    }
    readMovies(locations);
}

void wMovie::GetSingleLocationMovieList(const QString& location) {
    readMovies({location});
}

void wMovie::readMovies(const QStringList& locations) {
    if (locations.isEmpty())
        return;
    readMoviesFrom(locations, 0, {}, ++m_reading);
}

// One location after the other, each named in the info window while it is read.
void wMovie::readMoviesFrom(const QStringList& locations, int index, const MovieList& read, int reading) {
    namespace L = LanguageConstants;
    const QString location = locations.at(index);
    QString shown = location.isEmpty() ? QString() : "(" + location + ")";
    shown.replace(QStringLiteral("&"), QStringLiteral("&&"));
    Globals::ShowInfo(L::kGettingMovieList() + "  " + shown + "\n" + L::kThisCanTakeAWhile(), false);
    struct Answer {
        MovieList movies;
        QString driveInfo;
    };
    const bool e1 = m_enigma1;
    const int progress = DeliveryWatch::takeProgress();
    auto watch = DeliveryWatch::closesOwnProgress(progress);
    ReceiverQueue::post(
        this,
        [location, e1] {
            Answer a;
            if (e1)
                a.driveInfo = Dreambox::HardDriveInfo();
            Dreambox::getMovieList(a.movies, location);
            return a;
        },
        [this, reading, progress, e1, locations, index, read, watch](const Answer& a) {
            watch->delivered();
            if (reading != m_reading) {
                endSupersededRead(progress);
                return;
            }
            if (e1)
                stHardDrive->setText(a.driveInfo);
            const MovieList all = read + a.movies;
            if (index + 1 < locations.size()) {
                readMoviesFrom(locations, index + 1, all, reading);
                return;
            }
            showMovies(all);
            Globals::CloseInfoWindow();
            if (!e1 && !locations.value(0).isEmpty())
                GetDriveInfo(locations.first());
            emit movieListLoaded();
        });
}

QStringList wMovie::rowCells(const MoviesClass& m) const {
    // Decoded where the list was read: a title that reads "&amp;" is meant so.
    const QString& title = m.Title;
    if (m_enigma1)
        return {title, QString(), QString()};
    return {title, m.TimeStamp(), QStringLiteral("%1").arg(m.Time, 14, 10, QLatin1Char('0'))};
}

void wMovie::fillRows(const MovieList& movies) {
    QList<QStringList> rows;
    rows.reserve(movies.size());
    for (const auto& m : movies)
        rows << rowCells(*m);
    lbMovies->DeleteAllRows();
    lbMovies->AddRows(rows);
    // The row tag, not a cell tag: a cell's settings cost every row an allocation of its own,
    // which made the first filling of a long list several times slower.
    for (int i = 0; i < movies.size(); ++i)
        lbMovies->setRowTag(i, QVariant::fromValue(movies[i]));
    if (lbMovies->SortedColumn() >= 0)
        lbMovies->Sort();
    lbMovies_Change();
}

void wMovie::showMovies(const MovieList& movies) {
    myMovies = movies;
    fillRows(myMovies);
    setHeadingCount();
}

void wMovie::setHeadingCount() {
    lbMovies->setHeading(0, LanguageConstants::kTitle() + " - " + QString::number(lbMovies->ListCount()));
}

void wMovie::RefreshListBox() {
    lbMovies->viewport()->update();
}

QPixmap wMovie::getListBoxRowPicture(const QString& receiverPath) const {
    QList<QPixmap> icons;
    const Hooks& h = hooks();
    if (h.isStreamingToVLC && h.isStreamingToVLC(receiverPath))
        icons << VLCpic();
    if (h.isStreamingToNetwork && h.isStreamingToNetwork(receiverPath))
        icons << LED_on_pic();
    if (isDownloading(receiverPath))
        icons << MiniStreamPicDownload();
    if (isWaitingForDownload(receiverPath))
        icons << WaitingPic();
    if (icons.isEmpty())
        return {};
    QPixmap strip(18 * int(icons.size()), 18);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    for (int i = 0; i < icons.size(); ++i)
        p.drawPixmap(QRect(18 * i, 0, 18, 18), icons[i]);
    return strip;
}

// ---- the download queue ----------------------------------------------------------------------

void wMovie::doDownload() {
    const int n = Globals::SelectCount(*lbMovies);
    if (n == 0)
        return;
    namespace L = LanguageConstants;
    const QString prompt = L::kChooseDestinationFoldar() + " " + QString::number(n) + " " +
                           (n == 1 ? L::kMovie() : L::kMovies());
    const QString start = Globals::state().LastKnowingMovieFolder;
    QString folder;
    if (chooseDownloadFolder)
        folder = chooseDownloadFolder(prompt, start);
    else
        folder = Globals::ChooseFolder(mainWindow(), prompt, start);
    if (folder.isEmpty())
        return;
    downloadSelectedTo(folder);
}

void wMovie::downloadSelectedTo(const QString& folder) {
    Globals::state().LastKnowingMovieFolder = folder;
    const MovieList movies = selectedMovies();
    for (const auto& m : movies)
        m_downloads->add(*m, folder);
    doNextDownload();
    doOpenDownloadManager();
}

void wMovie::doNextDownload() {
    m_downloads->doNextDownload();
}

bool wMovie::MovieDownloadInProgress() const {
    return m_downloads->MovieDownloadInProgress();
}

void wMovie::StopMovieDownload() {
    m_downloads->StopMovieDownload();
    updateDownloadIcon(false);
}

bool wMovie::isDownloading(const QString& receiverPath) const {
    return m_downloads->isDownloading(receiverPath);
}

bool wMovie::isWaitingForDownload(const QString& receiverPath) const {
    return m_downloads->isWaitingForDownload(receiverPath);
}

void wMovie::updateDownloadIcon(bool running) {
    bbMovieDownloadManager->setIcon(running ? MiniStreamPicDownload() : MiniStreamPic());
    RefreshListBox();
}

void wMovie::doOpenDownloadManager() {
    if (m_manager) {
        m_manager->raise();
        return;
    }
    doCleanUp = false;
    m_manager = new wMovieDownloadManager(this, mainWindow());
    connect(m_manager, &QDialog::finished, this, [this] {
        m_manager.clear();
        if (!doCleanUp)
            return;
        // The clean-up empties the queue of the ended downloads; the manager opens again.
        m_downloads->CleanUpMyDownloadSockets();
        QMetaObject::invokeMethod(this, &wMovie::doOpenDownloadManager, Qt::QueuedConnection);
    });
    m_manager->open();
}

void wMovie::doDownloadComplete() {
    updateDownloadIcon(MovieDownloadInProgress());
    // The Movies preferences page as it shows now (an edited phrase is spoken at once).
    switch (Globals::detail::controlInt(QStringLiteral("MovieDownloadFinishedAction"), 1)) {
    case 1:
        GlassSound().Play();
        break;
    case 2: {
        // Speech through the desktop's speech dispatcher where it is installed.
        const QString text = Globals::detail::controlString(QStringLiteral("efMovieDownloadFinishedAction"),
                                                            LanguageConstants::kDownloadComplete());
        const QString speaker = QStandardPaths::findExecutable(QStringLiteral("spd-say"));
        auto* shell = new Shell(this);
        shell->mode = Shell::Mode::Asynchronous;
        connect(shell, &Shell::completed, shell, &QObject::deleteLater);
        if (speaker.isEmpty() || !shell->execute(speaker, {QStringLiteral("--"), text})) {
            shell->deleteLater();
            GlassSound().Play();
        }
        break;
    }
    default:
        break;
    }
}
