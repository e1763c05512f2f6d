#pragma once
#include <QColor>
#include <QImage>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

#include "core/GlobalsDialogs.h"

#include "picons/PiconFolder.h"
#include "platform/ftp/FTPQueue.h"
#include "ui/PiconEditorLink.h"

class BevelButton;
class FolderBuild;
class Canvas;
class DropOnRowListbox;
class Graphics;
class GroupBox;
class Label;
class Listbox;
class PagePanel;
class PiconImport;
class PiconTransfer;
class QMimeData;
class SearchClearCanvas;
class TextField;
class Timer;
class ToggleBBClass;
class ccLiveSearch;
class wPiconTransfere;

// One row of the picon editor's lists: the file and the name the list shows.
struct PiconClass {
    QString File;
    QString sRef; // never set
    QString Name;
};

// The picon editor: a tool window beside the main window in which channel logos are given
// to services. It lists a picon folder by channel, a second picon set and a folder of image
// drafts, shows the bouquet editor's selected service as the destination, takes a source
// picture (a picon of either set, a PNG file or an imported picture) and copies it under the
// destination's picon name, and moves picons to and from the receiver over FTP.
class wPiconEditor : public QWidget, public PiconEditorLink {
    Q_OBJECT
public:
    // The open editor, created (and shown) when none is open.
    static wPiconEditor* instance();
    static wPiconEditor* current();
    static void closeIfOpen();
    // The open editor runs work that closing it would end: a transfer with the receiver, an
    // import, or file work on picons.
    static bool holdsRunningWork();

    // Seams to dialogs and the keyboard; the defaults do the real thing.
    struct Hooks {
        std::function<bool(const QString& question)> askYesNo;
        std::function<void(const QString& message)> message;
        std::function<QString(const QString& prompt, const QString& start)> chooseFolder;
        // A new item's path from a save dialog; empty when cancelled.
        std::function<QString(const QString& title, const QString& start, const QString& suggested)> chooseSaveName;
        std::function<QString(const QString& caption, const QString& filter)> chooseOpenFile;
        // The tag of the chosen menu entry (entries as "tag\tcaption", "-" separators,
        // disabled ones with a leading "!"); empty when none.
        std::function<QString(const QStringList& entries)> contextMenu;
        std::function<bool()> shiftKey;
        std::function<bool()> optionKey;
        // The upload/download sheet: true for OK (it has stored its choices).
        std::function<bool(bool download)> uploadDownloadSheet;
        std::function<QColor(const QColor& start)> chooseColor;
        // The editor closed (the bouquet editor's picon button goes up).
        std::function<void()> closed;
        // The bouquet editor: its search for a channel name, and the references of the
        // selected rows of one of its channel lists.
        std::function<void(const QString& text)> searchBouquetEditor;
        std::function<QStringList(Listbox* list)> selectedReferences;
        // A new user bouquet of the entries (channel name, reference), after asking its name.
        std::function<void(const QList<QPair<QString, QString>>& entries)> createUserBouquet;
        // Whether the mouse press in progress is a contextual click.
        std::function<bool()> contextClick;
    };
    static Hooks& hooks();

    ~wPiconEditor() override;

    // ---- state ----
    QString sRefDestination, sRefSource, sNameDestination;
    QList<PiconClass> myPicons, myImages, myOtherPicons;
    PiconFolder myPiconFolder, myOtherPiconFolder;
    QString myImageFolder;
    QString DestinationFile, SourceFile;
    QImage SourcePicture;
    FTPQueuePtr myFTPQueue;
    QString FTPAction;
    Listbox* ActiveBouquetToolListbox = nullptr;
    qint32 LastPiconPreviewRow = 0;

    // ---- controls ----
    GroupBox *GroupBox1, *GroupBox2, *GroupBox3;
    PagePanel *PagePanel1, *PagePanel2;
    DropOnRowListbox *lbPicons, *lbImages, *lbOtherPicons;
    TextField* efSearchImages;
    Label* stSearchImages;
    BevelButton *bbOpen, *bbPutInBox, *bbSave, *bbGetFromBox;
    SearchClearCanvas* cClearImagesSearchField;
    BevelButton *bbOpenImages, *bbOpenOtherPicons;
    ccLiveSearch *ccLiveSearchOtherPicons, *ccLiveSearchPicons;
    Label *stPiconCount, *stOtherPiconsCount;
    BevelButton* rbListType[3];
    ToggleBBClass* bbLocked;
    Canvas* cDestinationPicon;
    Label *stServiceRef, *stProvider, *stSatellite, *stChannelName, *stType, *stDestinationPixelSize;
    Label *stFrequency, *stSymbolRate, *stFEC, *stPolarisation;
    Label* stDisplay[17];
    Canvas* cSourcePicon;
    Label* stSourcePixelSize;
    BevelButton *bbPutToEdit, *bbOpenPicture, *bbImportPicure;
    Label *stServiceRefOther, *stTypeOther, *stProviderOther, *stSatelliteOther, *stPolarisationOther;
    Label *stFECOther, *stSymbolRateOther, *stFrequencyOther, *stChannelNameOther;
    PiconTransfer* myFTPSocket;
    QPointer<wPiconTransfere> transferWindow;

    // ---- PiconEditorLink ----
    void Init(const QString& reference, const QString& name) override;
    bool PiconExists(const QString& reference) const override;
    QString piconFile(const QString& reference) const override;
    void ReverseSearchOtherPicons(const QString& name) override;
    void doGetFromDestinationPicon() override;
    void CombineSourceDestinationWithKey(const QStringList& references) override;
    void DropOnBouquetToolListAction(const QString& reference) override;
    void DeleteSelectedPicons(const QStringList& references) override;
    int listType() const override;
    void searchList(int type, const QString& text) override;
    void setActiveList(Listbox* list) override { ActiveBouquetToolListbox = list; }
    QString piconFolder() const override { return myPiconFolder.path(); }
    QString otherPiconFolder() const override { return myOtherPiconFolder.path(); }
    bool OtherPiconExists(const QString& reference) const override;
    void setFTPQueue(const FTPQueuePtr& queue) override { myFTPQueue = queue; }
    FTPQueuePtr ftpQueue() const override { return myFTPQueue; }
    void ConnectToFTP(const QString& action) override;
    void UpdatePiconList() override;

    // ---- methods ----
    void OpenPiconFolder(bool otherSet);
    void AddToPiconList(const QString& file);
    void RemoveFromPiconList(const QString& file);
    void SelectInPiconList(const QString& file);
    void OpenImagesFolder();
    void UpdateImageList();
    void UpdateOtherPiconList();
    void OpenSourcePicture(const QString& file);
    void OpenSourcePicon(const QString& file);
    void DeleteFromlbPicons();
    void DeleteAllUnusedPicons();
    void DeleteAllUnknownPicons();
    void DoImportPicture(const QString& file);
    void UpdatePiconCount();
    void DisableGUI();
    bool PiconLocked() const;
    bool myPiconFolderExists() const { return myPiconFolder.exists(); }
    bool myOtherPiconFolderExists() const { return myOtherPiconFolder.exists(); }
    QImage getPiconFromServiceReverence(const QString& reference) const;
    // A reload of the picon list is under way.
    bool listing() const { return m_listing; }
    // A reload or file work off the GUI thread is under way.
    bool busy() const { return m_listing || m_jobs > 0; }
    static constexpr int PiconWidth() { return 100; }
    static constexpr int PiconHeight() { return 60; }
    // Assigns the source file to each reference (markers and the source itself passed over);
    // returns the last file written.
    QString assignSource(const QStringList& references);

    // ---- handlers ----
    void rbListType_Action(int index);
    void lbPicons_Change();
    bool lbPicons_KeyDown(const QString& key);
    bool lbPicons_MouseDown(int x, int y);
    void lbPicons_DropObject(const QMimeData* item);
    void lbPicons_DoubleClick();
    void lbOtherPicons_Change();
    bool lbOtherPicons_KeyDown(const QString& key);
    bool lbOtherPicons_MouseDown(int x, int y);
    void lbImages_Change();
    void ccLiveSearchPicons_TextChange();
    void ccLiveSearchOtherPicons_TextChange();
    void efSearchImages_TextChange();
    void bbPutInBox_Action();
    void bbPutInBox_DropObject(const QMimeData* item);
    void bbGetFromBox_Action();
    void bbGetFromBox_DropObject(const QMimeData* item);
    void bbSave_Action();
    void cDestinationPicon_Paint(Graphics& g);
    bool cDestinationPicon_MouseDown(int x, int y);
    void cDestinationPicon_DropObject(const QMimeData* item);
    void cSourcePicon_Paint(Graphics& g);
    void cSourcePicon_DropObject(const QMimeData* item);
    bool cSourcePicon_MouseDown(int x, int y);
    // The data of the source picture's drag (owned by the caller).
    static QMimeData* sourceDragData();
    void bbOpenPicture_Action();
    void bbImportPicure_Action();
    // The Shift preview of a list row.
    void previewRow(Listbox* list, int x, int y);
    // Runs the picon list's context menu entry by tag (after the menu closed).
    void doPiconMenu(const QString& tag);
    void doOtherPiconMenu(const QString& tag);

    // The rows of lbPicons (or the second set's list): file and shown name.
    QStringList selectedFiles(Listbox* list) const;
    QString rowFile(Listbox* list, int row) const;

signals:
    // A transfer ended (tests wait for it).
    void transferFinished(bool ok, const QString& message);
    // The picon list is complete after a reload.
    void piconListReady();
    void importFinished(const QString& file, const QString& error);

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    explicit wPiconEditor(QWidget* parent);
    void createControls();
    void Event_Open();
    void Event_Close();
    void showPage(int page);
    void fillList(Listbox* list, const QList<PiconClass>& records, const std::function<bool(const QString&)>& take);
    void fillPiconListProgressively(const QStringList& files, int generation);
    void paintPicon(Canvas* c, Graphics& g, const QImage& picture, bool missing, Label* sizeLabel);
    bool ask(const QString& question, Globals::DefaultAnswer answer = Globals::DefaultAnswer::Action);
    void tell(const QString& message);
    QString chooseFolder(const QString& prompt, const QString& start);
    QString menuChoice(const QStringList& entries);
    bool shiftKey() const;
    bool optionKey() const;
    bool contextClick() const;
    bool beginListClick(Listbox* list, int x, int y, bool referenceForm, bool* handled);
    bool askTransferSheet(bool download);
    // Runs begin, which starts a transfer, now; or, while the last transfer has not ended (also
    // while a cancelled one waits for its FTP worker), stops that one and runs begin once its
    // end has been told. A later start takes the place of one that waits. A begin whose queue was
    // made for the picon folder of now (madeForTheFolder) is dropped, told, where that end changed
    // the folder.
    void startTransfer(std::function<void()> begin, bool madeForTheFolder = true);
    void beginNextTransfer();
    void runTransfer(const FTPQueuePtr& queue, const QString& action, bool deleteOld);
    // Deletes the files off the GUI thread, then reloads the list and calls after.
    void deletePicons(const QStringList& files, const std::function<void(int deleted, const QStringList& stayed)>& after);
    QString makeNewFolder(const QString& title, const QString& start, const QString& suggested);
    // Begins a folder built beside target; on failure beeps, tells why and gives null.
    std::shared_ptr<FolderBuild> beginFolderBuild(const QString& target);
    void dragFilesOut(Listbox* list, bool referenceForm);
    void refreshBouquetTool();
    void transferDone(bool ok, const QString& message, const QStringList& failed);
    void showProgress(const QString& task, const QString& status);
    // The editor closes: a transfer under way stops, as with Cancel.
    void stopTransferAtClose();
    // The editor goes: the FTP worker is stopped and joined before the download's build is
    // finished or removed.
    void dropTransfer();
    void setServiceLabels(bool other, const QString& reference);
    QStringList referencesOfDrag(const QMimeData* item) const;
    // The drag brings a PNG file first.
    static bool isPngFileDrop(const QMimeData* item);

    PiconImport* m_import = nullptr;
    int m_fillGeneration = 0;
    bool m_listing = false;
    int m_jobs = 0;
    // A picture dragged over the destination would land there.
    bool m_destinationDragOver = false;
    QString m_pendingDownloadFolder;
    // The folder the download is built in, beside m_pendingDownloadFolder.
    std::shared_ptr<FolderBuild> m_downloadBuild;
    QString m_previousPiconFolder;
    bool m_closing = false;
    // The start that waits for the last transfer's end.
    std::function<void()> m_nextStart;
    // The picon folder its queue was made for; empty where it builds its queue when it begins.
    QString m_nextStartFolder;
};
