#pragma once
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "core/GlobalsDialogs.h"
#include "movies/ConversionPresets.h"
#include "movies/MovieListFiles.h"
#include "platform/ftp/FTPQueue.h"
#include "receiver/MoviesClass.h"
#include "receiver/TelnetQueue.h"
#include "ui/MainPane.h"

class BevelButton;
class DownloadSocket;
class DropOnRowListbox;
class EditFieldQNL;
class FTPSocket;
class FtpJobRunner;
class Graphics;
class GroupBox;
class Label;
class MiniPicButtonQNL;
class MovieDownloadQueue;
class PushBevelButton;
class QMenu;
class QMimeData;
class SlideRectControl;
class TelnetJobRunner;
class TelnetSocketQNL;
class ccLiveSearch;
class wMovieDownloadManager;

// The movie manager pane: the receiver's movie locations, the recordings of the selected
// ones, the description of the selected recording and the free space of its location; it
// downloads recordings one after the other, copies and moves them between locations over
// telnet and uploads files into a location over FTP.
//
// Receiver requests run on the receiver work queue; downloads on threads of their own;
// telnet and FTP jobs one at a time (a new one waits for the running one).
class wMovie : public MainPane {
    Q_OBJECT
public:
    explicit wMovie(QWidget* parent = nullptr);
    ~wMovie() override;

    // ---- properties ----
    QString LastMovieName;
    // The download queue (waiting, running and ended downloads).
    QList<DownloadSocket*>& myDownloadSockets();
    MovieDownloadQueue* downloadQueue() const { return m_downloads; }
    bool doCleanUp = false;
    QStringList myMovieLocations;
    FTPQueuePtr myFTPQueue;
    TelnetQueuePtr myTelnetQueue;
    qint32 StartTicks = 0;
    MovieList myMovies;
    QString LastRenameFileName;
    // The recording to select again once the list is read after a rename (its new path).
    QString ReselectFileName;
    QString MovieLocationOfSelectedMovie;
    // The conversion preset categories in use (stored as preset text when the pane closes),
    // and the preset last applied in the preset editor.
    ConvertContainerList myConverContainers;
    ConversionPresetPtr LastUsedConvertPreset;

    // ---- controls ----
    GroupBox* gbMovieStreaming = nullptr;
    PushBevelButton* bbStreamBoxMovieToVlc = nullptr;
    PushBevelButton* bbStreamBoxMovieToNetwork = nullptr;
    BevelButton* bbPlayNetworkStream = nullptr;
    DropOnRowListbox* lbMovies = nullptr;
    EditFieldQNL* efDescription = nullptr;
    SlideRectControl* SlideRectControlMovie = nullptr;
    GroupBox* gbDownload = nullptr;
    PushBevelButton* bbDownload = nullptr;
    PushBevelButton* bbMovieDownloadManager = nullptr;
    GroupBox* GroupBox1 = nullptr;
    Label* stHardDrive = nullptr;
    TelnetSocketQNL* myTelnetSocket = nullptr;
    FTPSocket* myFTPSocket = nullptr;
    Label* StaticText1(int index) const { return index == 0 || index == 1 ? m_staticText1[index] : nullptr; }
    SlideRectControl* SlideRectControlMovieHorizontal = nullptr;
    DropOnRowListbox* lbMovieLocations = nullptr;
    GroupBox* gbFindMovie = nullptr;
    BevelButton* bbSearchType = nullptr;
    ccLiveSearch* ccLiveSearchMovies = nullptr;
    MiniPicButtonQNL* bbToggleLocations = nullptr;
    PushBevelButton* bbRefreshMovielist = nullptr;

    TelnetJobRunner* telnetJobs() const { return m_telnetJobs; }
    FtpJobRunner* ftpJobs() const { return m_ftpJobs; }

    // ---- the main window's operations (MainPane) ----
    void initForReceiver(const ReceiverInfo& info) override;
    void reloadForReceiver() override;
    void showPane() override;
    bool command(const QString& name) override;
    void fillMenuInputs(MenuInputs& in) const override;
    void collectRunningJobs(RunningJobs& jobs) const override;
    void stopForQuit(bool everything) override;
    void windowShown() override;
    void windowResizing() override;

    // ---- methods ----
    void GetMovieList();
    void getMovieLocations();
    void init();
    void doDownload();
    // The folder dialog of doDownload; empty when cancelled (tests replace it).
    std::function<QString(const QString& prompt, const QString& start)> chooseDownloadFolder;
    // Queues the selected recordings for download into folder and starts the queue.
    void downloadSelectedTo(const QString& folder);
    void doNextDownload();
    bool MovieDownloadInProgress() const;
    void StopMovieDownload();
    bool isDownloading(const QString& receiverPath) const;
    bool isWaitingForDownload(const QString& receiverPath) const;
    void doOpenDownloadManager();
    void doDownloadComplete();
    void RefreshListBox();
    // The state icons of a recording (downloading, waiting, and what the players report).
    QPixmap getListBoxRowPicture(const QString& receiverPath) const;
    void MoveMovieToOtherLocaten(const QString& location, bool copy);
    void GetDriveInfo(const QString& location);
    void doUploadMoviesToCureentLocation(const QStringList& files, const QString& location);
    // Reads the list again and selects the first recording of that path (case ignored).
    void reloadAndSelect(const QString& fileName);
    // The stop of the transfer window: asks, then cuts the running FTP job short; a file
    // that was not complete is removed.
    void stopFtpTransfer();
    void doDialogUploadToCurrentLocation();
    void GetSingleLocationMovieList(const QString& location);
    // Shows recordings read from the receiver: they become myMovies and the list's rows.
    void showMovies(const MovieList& movies);
    void ToggleSlider();
    bool MenuFindAction();
    QString MovieStreamURL(int row) const;
    void doContextMenu(bool atFixedPlace);
    // The context menu's items (their data is the item's identifier), and running one.
    void buildContextMenu(QMenu& menu) const;
    void runContextMenuItem(const QString& identifier);
    void DeleteMovie();
    void SaveMovieListAsText();
    void ExportAsVlcPlaylist();
    void ExportAs3DPlayerPlaylist();
    void doExportMovie();
    // Reads preset text from outside (a ".vltc" file) into myConverContainers, adding or
    // replacing; presets that bring their own ffmpeg code are shown and need a yes first.
    // False when nothing was taken.
    bool takeConversionPresets(const QString& text, bool replace);
    void doEditMovieDescription(const std::shared_ptr<MoviesClass>& movie);
    void doRename();
    QString getMovieInfo(const MoviesClass& movie) const;
    void ShowMovieToolTip(int x, int y);
    void doStreamToVLC(bool keep);
    void doStreamToNetwork(bool keep);
    void killSelectedVlcStream(const QString& receiverPath);
    // The address players read a recording from: the loopback relay, or the receiver's FTP
    // server for an Enigma1 receiver when scrubbing is allowed (it carries the login).
    QString playerAddress(const MoviesClass& movie) const;
    // The recording of a list row (its row tag); null for none.
    std::shared_ptr<MoviesClass> movieAt(int row) const;
    // The location path of a location row (the row shows each "&" doubled).
    QString locationAt(int row) const;
    // The selected recordings, from the top.
    MovieList selectedMovies() const;
    // Shows the movie location editor; then locations and recordings are read again
    // (always, or only when the editor reports a change).
    void editLocations(bool onlyWhenChanged);

    // ---- handlers (24.201 - 24.208) ----
    void gbMovieStreaming_Open();
    void bbStreamBoxMovieToVlc_Action();
    void bbStreamBoxMovieToNetwork_Action();
    void bbPlayNetworkStream_Action();
    void lbMovies_Change();
    void lbMovies_CellAction(int row, int column);
    bool lbMovies_KeyDown(const QString& key);
    void lbMovies_InfoAction();
    bool lbMovies_SortColumn(int column);
    bool lbMovies_MouseDown(int x, int y);
    void lbMovies_Open();
    void lbMovies_DropObject(const QMimeData* item);
    bool lbMovies_CellTextPainting(Graphics& g, int row, int column);
    bool lbMovies_DragRow(QMimeData& item, int row);
    bool lbMovies_RenameAction();
    void lbMovies_DoubleClick();
    void lbMovies_MouseMove(int x, int y);
    bool lbMovies_MouseWheel(int x, int y);
    void lbMovies_MouseExit();
    void lbMovies_Close();
    void lbMovies_EnableMenuItems();
    bool lbMovies_CopyAction();
    bool efDescription_ContextClick();
    void SlideRectControlMovie_Open();
    void gbDownload_Open();
    void bbDownload_Action();
    void bbDownload_Open();
    void bbMovieDownloadManager_Action();
    void GroupBox1_Open();
    void stHardDrive_Open();
    bool stHardDrive_MouseDown();
    void stHardDrive_MouseUp();
    void myTelnetSocket_QueueChanged(const TelnetQueuePtr& queue, qint32 index);
    void myTelnetSocket_QueueCompleted(const TelnetQueuePtr& queue, const QString& result);
    void myTelnetSocket_Error(const TelnetQueuePtr& queue, qint32 code, const QString& message);
    void myFTPSocket_QueueCompleted(const FTPQueuePtr& queue);
    void myFTPSocket_LoginFailed(const QString& message);
    void myFTPSocket_ProgressChange(const QString& task, const QString& status);
    void myFTPSocket_TransferProgress(double done, double total);
    void SlideRectControlMovieHorizontal_Open();
    bool SlideRectControlMovieHorizontal_DragEnter();
    void SlideRectControlMovieHorizontal_Double_Click();
    void SlideRectControlMovieHorizontal_EdgeAction(bool visible);
    void SlideRectControlMovieHorizontal_SizeAction();
    void lbMovieLocations_Open();
    bool lbMovieLocations_CellTextPainting(Graphics& g, int row, int column);
    bool lbMovieLocations_MouseDown(int x, int y);
    bool lbMovieLocations_DragOver(int x, int y, const QMimeData* item);
    void lbMovieLocations_DragExit();
    void lbMovieLocations_LostFocus();
    void lbMovieLocations_DropObject(const QMimeData* item);
    bool lbMovieLocations_KeyDown(const QString& key);
    void lbMovieLocations_DoubleClick();
    void gbFindMovie_Open();
    void bbSearchType_Open();
    void bbSearchType_Action(int index);
    void ccLiveSearchMovies_TextChange();
    void ccLiveSearchMovies_Open();
    void ccLiveSearchMovies_ReturnAction();
    void bbToggleLocations_Action();
    void bbRefreshMovielist_Action();
    void Event_Open();
    void Event_Close();

    // The search types of bbSearchType, in menu order.
    static QStringList searchTypes();
    int searchType() const { return m_searchType; }

    // The texts the pane shows in message sheets and questions; tests replace them.
    struct Dialogs {
        std::function<void(const QString& message, const QString& explanation)> showInfo;
        std::function<bool(const QString& message)> askYesNo;
        // 0 Copy, 1 Cancel, 2 Move.
        std::function<int(const QString& message)> askCopyOrMove;
        std::function<QStringList()> chooseUploadFiles;
        // A save dialog; the chosen path, empty when cancelled.
        std::function<QString(const QString& prompt, const QString& suggestedName)> chooseSaveFile;
        // Shows a written file in the file manager.
        std::function<void(const QString& path)> revealFile;
        // Shows the location editor; the editor's answer ("hasChanged" or empty).
        std::function<void(std::function<void(const QString& answer)> closed)> editLocations;
    };
    Dialogs dialogs;

    // What the pane asks of windows and panes it cannot include; the application fills them
    // in. Unset members do without (nothing plays, no window opens).
    struct Hooks {
        // The copy and move progress sheet (wTelnetProgress): shown for the command at index,
        // closed at the end of the job.
        std::function<void(TelnetSocketQNL* socket, const TelnetQueuePtr& queue, qint32 index)>
            showTelnetProgress;
        std::function<void()> closeTelnetProgress;
        // The players of the streaming pane.
        std::function<bool(const QString& receiverPath)> isStreamingToVLC;
        std::function<bool(const QString& receiverPath)> isStreamingToNetwork;
        std::function<bool()> streamToVlcInProgress;
        std::function<void()> killVlcStream;
        std::function<bool(bool anyReceiver)> streamToNetworkInProgress;
        std::function<void()> killStreamToNetwork;
        std::function<void()> playStreamToNetwork;
        // Plays (network false) or streams a recording to the network; keep leaves the running
        // players alone. address is playerAddress() of the recording.
        std::function<void(const MoviesClass& movie, const QString& address, bool network, bool keep)>
            playMovie;
        std::function<bool(const QString& receiverPath)> killMovieStream;
        // The meta-data editor of a ".ts" recording (wEditMovieEIT).
        std::function<void(const std::shared_ptr<MoviesClass>& movie)> editMovieDescription;
        // The audio-track window (wAudioTracks).
        std::function<void()> showAudioTracks;
        // 3D playback of an address with a title; flat plays the picture flat.
        std::function<void(const QString& address, const QString& title, bool flat)> play3D;
        // The 3D settings window (wLive3DPrefs), modal; true when closed with OK.
        std::function<bool()> live3DPreferences;
        // Whether ffplay (3D playback) is there; unset: looked for on PATH.
        std::function<bool()> ffplayFound;
        // The export dialog for one recording (wExportMovie), modal. Continue: a job was
        // queued or the dialog closed without an answer; Cancel ends the export of the
        // selection; Unavailable: there is no export dialog.
        enum class ExportAnswer { Continue, Cancel, Unavailable };
        std::function<ExportAnswer(const std::shared_ptr<MoviesClass>& movie)> exportMovie;
        // The conversion queue window.
        std::function<void()> showConvertQueue;
        // The rename dialog (wRenameMovie), modal. With meta text: the edited meta text; with
        // only a name (metaText empty): the typed name. Empty when cancelled. Unset: the name
        // alone is asked for.
        std::function<QString(const QString& metaText, const QString& name)> renameMovie;
        // The FTP transfer window (wFtpMovieProgress); its stop calls stopFtpTransfer. Unset:
        // the floating info window shows the progress.
        std::function<void(const QString& task, const QString& status)> ftpProgress;
        std::function<void(double done, double total, const QString& line, const QString& remaining)>
            ftpTransferProgress;
        std::function<void()> closeFtpProgress;
    };
    static Hooks& hooks();

signals:
    // The movie list was filled from the receiver (tests, menus).
    void movieListLoaded();
    void locationsLoaded();
    void driveInfoShown();
    // A telnet or FTP job of the pane ended (after its messages).
    void shellJobEnded();
    void ftpJobEnded();
    // A delete of recordings ended (after the list was asked for again).
    void moviesDeleted();
    // A rename ended before its FTP job (cancelled, refused, failed to read or write).
    void renameEnded();

private:
    void CreateControls();
    void bindEvents();
    // A receiver without locations (Enigma1) shuts the location list; the next Enigma2 receiver
    // opens it where the user had it.
    void shutLocations();
    void reopenLocations();
    void fillRows(const MovieList& movies);
    QStringList rowCells(const MoviesClass& m) const;
    QString descriptionText(const MoviesClass& m) const;
    void setHeadingCount();
    void loadLocationsThenMovies();
    // Refresh, Return and a double click in the location list: the recordings of the selected
    // locations, the locations first where none are listed.
    void refreshMovieList();
    void readLocations(std::function<void()> then);
    void readMovies(const QStringList& locations);
    void readMoviesFrom(const QStringList& locations, int index, const MovieList& read, int reading);
    void updateDownloadIcon(bool running);
    // The recordings of myMovies that the live search lets through.
    MovieList matchingMovies() const;
    void showInfo(const QString& message, const QString& explanation = QString());
    bool askYesNo(const QString& message, Globals::DefaultAnswer answer = Globals::DefaultAnswer::Action);
    QWidget* mainWindow() const;
    static QStringList droppedFiles(const QMimeData* item);
    void deleteNext(const MovieList& movies, int index, const QStringList& refused);
    // A save dialog; button names its action button when it is not the usual one.
    QString chooseSaveFile(const QString& prompt, const QString& suggestedName, const QString& button = {});
    void revealWritten(const QString& path);
    QList<MovieListFiles::Entry> listEntries() const;
    void exportPlaylist(const QString& suggestedName, bool player3D);
    static bool ffplayFound();
    QString askRename(const QString& metaText, const QString& name);
    void renameByMeta(const std::shared_ptr<MoviesClass>& movie, const QString& title);
    void renameByName(const std::shared_ptr<MoviesClass>& movie);
    void ftpJobStopped(const FTPQueuePtr& queue);

    Label* m_staticText1[2] = {};
    MovieDownloadQueue* m_downloads = nullptr;
    TelnetJobRunner* m_telnetJobs = nullptr;
    FtpJobRunner* m_ftpJobs = nullptr;
    QPointer<wMovieDownloadManager> m_manager;
    bool m_enigma1 = false;
    bool m_enigma2 = false;
    bool m_internet = false;
    bool m_loadedOnce = false;
    // Where the location list's bar stood before a receiver shut the list; -1 while it is not
    // shut for a receiver. The bar's own place is kept (and stored at the quit) as this one.
    int m_locationsShutFrom = -1;
    int m_searchType = 0;
    // Increased at every reading of the lists: an older reading's answer is dropped.
    int m_reading = 0;
    bool DontUpdateMovielist = false;
};
