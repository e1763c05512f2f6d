#pragma once
#include "core/GlobalsDialogs.h"
#include "ftp/FTPListItem.h"
#include "platform/ftp/FTPListing.h"
#include "platform/ftp/FTPQueue.h"
#include "platform/ftp/FTPResponse.h"
#include "receiver/TelnetQueue.h"
#include "ui/MainPane.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class CheckBox;
class DropOnRowListbox;
class FTPSocket;
class FtpTabCanvas;
class Label;
class MiniPicButtonQNL;
class QMimeData;
class QTimer;
class SlideRectControl;
class TelnetSocketQNL;
class ToolsButton;
class ccLiveSearch;

// One favourite folder of the FTP browser.
struct FTPFavoritesClass {
    QString myName;
    QString myPath;
    bool operator==(const FTPFavoritesClass& o) const { return myName == o.myName && myPath == o.myPath; }
};

// The stored form of a favourites list: name NUL path, entries joined by CR.
namespace FtpFavorites {
QList<FTPFavoritesClass> parse(const QString& stored);
QString format(const QList<FTPFavoritesClass>& favorites);
QList<FTPFavoritesClass> defaults(bool enigma1);
// A name or path that would split the stored list (CR or NUL in it).
bool isStorable(const QString& text);
} // namespace FtpFavorites

// The FTP browser of the current receiver: a file list of one receiver folder with a tool bar,
// up to four folder tabs, favourites and a live search; one FTP connection, made when the pane
// comes to the front and closed when the main window switches tabs.
class wFTP : public MainPane {
    Q_OBJECT
public:
    explicit wFTP(QWidget* parent = nullptr);
    ~wFTP() override;

    // MainPane
    void stopForSwitch() override;
    void showPane() override;
    void initForReceiver(const ReceiverInfo& info) override;
    void reloadForReceiver() override;
    bool command(const QString& name) override;
    void fillMenuInputs(MenuInputs& inputs) const override;
    void quitCleanUp() override;
    void stopForQuit(bool everything) override;

    // State (names as the rest of the program knows them).
    QString myPath;
    QString ListingPath;
    QString LoginPath;
    QString MovingFiles;
    QString MovingFilesType;
    bool TransferWindowIsOpen = false;
    bool ChangingTab = false;
    int LastScrollPosition = 0;
    QString FindInBoxSearchString;
    // Lists folder and selects name in it when the listing arrives.
    void revealInListing(const QString& folder, const QString& name);
    QStringList LastSearchInBoxResults;
    QList<FTPListItemPtr> myListItems;
    QList<FTPFavoritesClass> myEnigma1Favorites;
    QList<FTPFavoritesClass> myEnigma2Favorites;
    FtpTabCanvas* ActiveTab = nullptr;

    // Controls
    DropOnRowListbox* FtpList = nullptr;
    FTPSocket* myFTPSocket = nullptr;
    Label* stProgress = nullptr;
    QTimer* KeepBusyTimer = nullptr;
    CheckBox* cbShowInvisibles = nullptr;
    QList<ToolsButton*> ToolsButtons;
    QList<FtpTabCanvas*> cvTab;
    Label* stObjectCount = nullptr;
    TelnetSocketQNL* myTelnetSocket = nullptr;
    DropOnRowListbox* lbFavorites = nullptr;
    SlideRectControl* FTPSlider = nullptr;
    MiniPicButtonQNL* bbToggleFtpFavorites = nullptr;
    ccLiveSearch* ccLiveSearchFTP = nullptr;

    // Connection and listing
    void init();
    void doListFiles(const QString& path, bool allFiles);
    void CloseConnection();
    // Shows a listing as if the socket had just delivered it.
    void showListing(const FTPListing& listing) { myFTPSocket_ListReceived(listing, true); }
    int SelectedFtpListRows() const;
    // A listed entry's full path as the clipboard gets it (no "//").
    QString clipboardPath(const FTPListItemPtr& item) const;
    // Shows a sheet of the pane window-modal on the main window (tests take it over).
    void showSheet(QWidget* sheet);
    // The item of a row (the cell tag of column 0).
    FTPListItemPtr itemOfRow(int row) const;
    // The items of the selected rows, in row order.
    QList<FTPListItemPtr> selectedItems() const;
    // The row showing the entry of that name, or -1.
    int rowOfName(const QString& name) const;

    // Tabs
    void placeTabs();
    void PlaceToolsButtons();
    void relabelTab(int index);
    void AddNewTab();
    void RemoveTab(int index);
    void SetActiveTab(int index);
    int GetActiveTabIndex() const;
    void EnableToolbarButtons(bool enabled);

    // Keys of the file list and the favourites; true when used up.
    bool doFTPKeyDown(const QString& key);
    // The transfer figures of the running action.
    void Transfer(double done, double total, double third);
    qint64 StartTicks = 0;

    // The transfer sheet (wFtpTransfer), opened before a transfer queue runs.
    void showTransferWindow();
    void closeTransferWindow();
    void showTransferTexts(const QString& task, const QString& status);
    void showTransferFigures(double done, double total);

    // Favourites
    QList<FTPFavoritesClass>& currentFavorites();
    void UpdateFavoritesListBox();
    void doAddToFavoritesDirect(const FTPListItemPtr& item);

    static QString LocalType(const QString& type);
    // The parent of a receiver folder ("/hdd/movie" → "/hdd"; "/", "", "hdd" → "/").
    static QString parentFolder(const QString& path);

    // Operations
    // Runs the queue on the pane's socket, after the one that runs now; showSheet opens the
    // transfer sheet first. A queue of several actions goes on past a failed one.
    // false when the queue cannot run (not logged in, nothing in it).
    bool performQueue(const FTPQueuePtr& queue, bool showSheet, bool goOnPastErrors = true);
    void doDelete();
    void doRename();
    void doPermission();
    void doNewFolder();
    void doNewFile();
    void doGoTo();
    void createNewFile(const QString& name);
    void doDownload();
    void doDownloadAction(const QString& folder);
    void UploadAction();
    void doUpload(const QString& file);
    // Uploads local files and folders into a receiver folder in one queue.
    void uploadInto(const QStringList& files, const QString& remoteFolder);
    // Files dropped on the list or a favourite: asked about (when the preference says so) and
    // uploaded into myPath.
    void doDropAction(const QStringList& files);
    // False when no edit went ahead (nothing to edit, the question answered No).
    bool doEdit();
    void doDuplicate();
    void VeltranoinFocusAgain();
    void CreateSymlink();
    void RemoveSymLink(const QString& path);
    // One telnet session per link, one after the other; the folder is listed again after the last.
    void runLinkSession(const QString& link, const QString& target, bool remove);
    void MoveFileToOtherTab(const QString& path, bool copy);
    void doContextualClick(bool byKey);
    // Where the context menu opens when a key asked for it (global coordinates).
    QPoint keyMenuPosition() const;
    bool MenuFindAction();
    void wireFindWindow();
    void doAddMovieLocation(const QString& name);
    // Moves or copies names of sourceFolder into targetFolder over telnet; false when nothing
    // could be sent.
    bool runMoves(const QString& sourceFolder, const QStringList& names, const QString& targetFolder,
                  bool copy);
    void runTelnet(const TelnetQueuePtr& queue);
    static QString moveQuestion(bool copy, const QString& target);
    void PlayWithVLC();
    void doZap();
    void DoPicturePreview();
    void showPicturePreview(const QString& path);
    void doAddToFavorites();
    QPair<QString, QString> favoriteProposal() const;
    // The favourites editor; done(true) after OK. row >= 0 starts editing that row.
    void editFavorites(std::function<void(bool ok)> done, int row = -1);
    void addFavoriteInEditor(const QString& name, const QString& path);
    // Opens a local copy of a receiver file in the chosen editor; the result goes back to
    // remoteName in originFolder (an outside editor's when the program is active again).
    void openInEditor(const QString& localFile, const QString& originFolder, const QString& remoteName,
                      const QString& editor);
    // Sends a local file into a receiver folder under a temporary name renamed over the target
    // (whose mode and link stay), so a broken upload never leaves half a file in its place.
    // The queue, or none when nothing could be started.
    FTPQueuePtr putBack(const QString& localFile, const QString& remoteFolder, const QString& remoteName,
                        bool showSheet);
    void openBuiltInEditor(const QString& localFile, const QString& remotePath);
    static QString FTPTempFolder();
    // "Error: ..." naming receiver names that cannot be used as local names or arguments.
    static QString skippedMessage(const QStringList& names);
    static bool doCreateEmptyFile(const QString& file);

    // Editing in an outside program.
    bool WaitForFocusIsBack = false;
    QString TextFileToBeEdit;
    double TextFileToBeEditOrgModification = 0;
    QString TextFileToBeEditOrigin; // the receiver folder the file came from
    QString TextFileToBeEditName;   // its name there, as the receiver spells it
    QString TemporaryEditApplication;
    // The Edit button's menu chose TemporaryEditApplication, which may be empty (the desktop's
    // default program).
    bool m_temporaryEditChosen = false;

    // Message sheets and questions; tests replace them.
    struct Dialogs {
        std::function<void(const QString& message)> showInfo;
        std::function<bool(const QString& message)> askYesNo;
        std::function<QString()> chooseDownloadFolder;
        std::function<QStringList()> chooseUploadItems;
        // Opens the FTP input sheet (tests fill and confirm it).
        std::function<void(QWidget* sheet)> showSheet;
    };
    Dialogs dialogs;

    // What the pane asks of windows and panes of other folders; the application fills them in.
    struct Hooks {
        std::function<void(const QString& path)> picturePreview; // empty path: nothing shown
        std::function<bool()> picturePreviewIsOpen;
        std::function<void()> togglePicturePreview;
        std::function<void()> quitVlc;
        std::function<void()> clearMovies; // the movie pane's "ClearMovies"
    };
    static Hooks& hooks();

signals:
    // A telnet job of the pane ended (moves, copies).
    void telnetFinished();
    // The link sessions ended.
    void linksFinished();
    // A listing was shown (after the rows were filled).
    void listingShown(const QString& path);
    // A queue of the pane ended and its follow-up ran.
    void queueFinished(const FTPQueuePtr& queue);
    // Another receiver was chosen: what the pane ran or held for the last one was dropped.
    void receiverSwitched();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void CreateControls();
    void Event_Open();
    void Event_Close();
    void showInfo(const QString& message);
    bool askYesNo(const QString& message, Globals::DefaultAnswer answer = Globals::DefaultAnswer::Action);
    QWidget* mainWindow() const;
    bool optionKey() const;

    // Rows
    // Appends one row per entry to the emptied list.
    void addRows(const QList<FTPListItemPtr>& entries);
    void showCount();

    // Handlers
    void FtpList_Change();
    void FtpList_DoubleClick(int row, int column);
    bool FtpList_SortColumn(int column);
    bool FtpList_HeaderPressed(int column);
    bool FtpList_DragRow(QMimeData& item, int row);
    bool FtpList_KeyDown(const QString& key);
    void FtpList_Close();
    bool FtpList_MouseDown(int x, int y);
    void FtpList_DropObject(const QMimeData* item);
    bool FtpList_CopyAction();
    bool FtpList_CutAction();
    bool FtpList_PasteAction();
    bool FtpList_RenameAction();
    void ToolsButtons_ContextClick(int index);
    void cvTab_DoubleClick(FtpTabCanvas* tab);
    void lbFavorites_DropObject(const QMimeData* item);
    bool lbFavorites_DragOver(int x, int y, const QMimeData* item);
    void lbFavorites_DragExit();
    // The ascending mark on the favourites' heading: "drop here to add a favourite".
    void setFavoritesHeadingCue(bool on);
    bool cvTab_DragOver(FtpTabCanvas* tab, const QMimeData* item);
    void stProgress_MouseEnter();
    bool FtpList_DragEnter();
    bool recordMovingFiles(const QString& type);
    void FtpList_InfoAction();
    bool stProgress_MouseDown();
    void myTelnetSocket_LoginSuccess();
    void myTelnetSocket_QueueChanged(const TelnetQueuePtr& queue, qint32 index);
    void myTelnetSocket_QueueCompleted();
    void closeTelnetProgress();
    QPointer<class wTelnetProgress> m_telnetProgress;
    void myTelnetSocket_LoginFailed();
    void myTelnetSocket_Error(qint32 code, const QString& text);
    TelnetQueuePtr myTelnetQueue;
    void myFTPSocket_LoggedIn();
    void myFTPSocket_ProgressChange(const QString& task, const QString& status);
    void myFTPSocket_LoginFailed(const FTPResponse& response);
    void myFTPSocket_ProtocolError(const FTPResponse& response);
    void myFTPSocket_ListReceived(const FTPListing& listing, bool allFiles);
    void myFTPSocket_QueueCompleted(const FTPQueuePtr& queue);
    void myFTPSocket_TimedOut();
    void myFTPSocket_TCPError();
    void KeepBusyTimer_Action();
    void ToolsButtons_Action(int index);
    void cbShowInvisibles_Action();
    void ccLiveSearchFTP_TextChange();
    void cvTab_Open(FtpTabCanvas* tab);
    void cvTab_MouseDown(FtpTabCanvas* tab);
    void cvTab_DropObject(FtpTabCanvas* tab, const QMimeData* item);
    void lbFavorites_Change();
    bool lbFavorites_MouseDown(int x, int y);

    struct QueueContext {
        QString kind; // "EditDownload", "Duplicate" or empty
        FTPListItemPtr entry;
        QString localFile;
        QString originFolder;
        QString remoteName; // the receiver's name of the file, bytes kept
        QString editor;
        bool oneTimeEditor = false; // the editor came from the Edit button's menu
        QStringList skipped;        // names that could not be sent, for the completion message
    };
    QHash<const FTPQueue*, QueueContext> m_contexts;
    QList<std::pair<FTPQueuePtr, bool>> m_waiting;
    QString m_pendingListing; // asked for while a transfer or another listing ran
    struct LinkJob {
        QString link, target;
        bool remove = false;
    };
    QList<LinkJob> m_linkJobs;
    bool m_linkRunning = false;
    void startNextLinkJob();
    QPointer<class wFtpTransfer> m_transfer;

public:
    // The built-in editor shown last (tests reach it here).
    QPointer<class wFtpEdit> m_editor;
    QPointer<class wEditFTPFavorites> m_favoritesEditor;

private:
    void startNextQueue();
    void queueContext(const FTPQueuePtr& queue, QueueContext context);
    // A queue of the pane runs or waits for the connection, or a built-in editor that puts its
    // text back over it is open.
    bool workUnderWay() const;
    bool queueUnderWay() const;
    QList<QPointer<class wFtpEdit>> m_openEditors;
    // After a Cancel, which raises no completion: the next waiting queue starts (over a new login
    // where the Cancel ended one), or a connection kept behind another tab closes.
    void goOnAfterStop();
    // Logs in again for the queues that wait; they start once logged in.
    void loginForWaiting();
    bool m_loginForWaiting = false;
    // The waiting queues cannot run (their login failed): dropped, the user told which.
    // why: what ended the login (empty: the connection was lost).
    void dropWaiting(const QString& why = {});
    // A switch left the connection open for the work under way: it closes when that ends, unless
    // the FTP tab is shown again by then.
    bool m_closeWhenWorkEnds = false;
    // Closes the connection kept for work that has ended; false while work is under way.
    bool closeIfWorkEnded();

    bool m_enigma1 = false;
    bool m_enigma2 = false;
    // The receiver the pane was last set up for, as its transfers' messages name it.
    QString m_receiverName;
    bool m_opened = false;
    class ControlLifecycle* m_life = nullptr;
};
