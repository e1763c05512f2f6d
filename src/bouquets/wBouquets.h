#pragma once
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include "bouquets/ChannelRows.h"
#include "bouquets/MenuEntries.h"
#include "bouquets/ReceiverFolderDownload.h"
#include "bouquets/ServiceSift.h"
#include "channels/AlternativesClass.h"
#include "receiver/Bouquet.h"
#include "channels/DbService.h"
#include "ui/MainPane.h"

#include "core/GlobalsDialogs.h"

class BevelButton;
class BouquetsHost;
class Canvas;
class DropOnRowListbox;
class Graphics;
class Label;
class Listbox;
class PiconEditorLink;
class PushBevelButton;
class QMimeData;
class SearchClearCanvas;
class SearchConditionButton;
class ServiceRowsFill;
class SlideRectControl;
class TextField;
class Timer;

// The bouquet editor pane (the Bouquets tab): the user bouquets of the TV or radio mode on
// the left, the entries of the selected bouquet in the middle with the alternatives panel
// under them, all channels of the loaded settings on the right, and the buttons that get the
// settings from the receiver or a folder and send them back.
//
// The lists are views of the channel model (Dreambox::state() bouquets, ServiceModul
// services, BouquetsModule alternatives): every row holds the model's own record (see
// RowTags.h) and an edit changes the model, which the rows then show.
//
// What the pane cannot do itself it asks through two seams: hooks() for dialogs and the
// keyboard (tests answer them), links() for the panes and tool windows of other subsystems
// (the streaming pane, the EPG pane, the picon editor, the service editor, ...), which the
// application installs. Unset links do nothing.
class wBouquets : public MainPane {
    Q_OBJECT
public:
    explicit wBouquets(QWidget* parent = nullptr);
    ~wBouquets() override;

    // The one pane, once the main window made it (null before and after).
    static wBouquets* instance();

    // ---- seams ----
    struct Hooks {
        std::function<bool(const QString& message, const QString& explanation)> askYesNo;
        // The text input window; nullopt when cancelled.
        std::function<std::optional<QString>(const QString& title, const QString& prompt,
                                             const QString& defaultText, int width)>
            askText;
        // A message with an Ok button on the main window.
        std::function<void(const QString& text)> showSheet;
        std::function<bool()> optionKey;
        std::function<bool()> shiftKey;
        // File dialogs as sheets of the main window; empty when cancelled.
        std::function<QString(const QString& prompt)> chooseFolder;
        std::function<QString(const QString& prompt)> chooseOpenFile;
        std::function<QString(const QString& prompt, const QString& suggestedName)> chooseSaveFile;
        // The satellite or provider chooser: the chosen name, the all text, or empty when
        // cancelled.
        std::function<QString(bool satellites, const QStringList& names, const QString& current)>
            chooseSatelliteOrProvider;
        // The settings-upload question: 0 cancel, 1 bouquets only, 2 bouquets and channels.
        std::function<int()> askPutInBox;
        // "satellites.xml is missing": 1 the built-in copy, 2 the receiver's, 0 cancel.
        std::function<int()> askSatellitesXml;
        // A list's pop-up menu: the chosen entry's tag, or empty when dismissed.
        std::function<QString(const MenuEntries& entries, bool atTop)> contextMenu;
    };
    static Hooks& hooks();

    struct Links {
        // The streaming pane: empty its bouquet and channel lists (and its sub-channels with
        // all true), stop its live players, play a service.
        std::function<void(bool all)> clearStreamLists;
        std::function<void()> killVlcStream;
        std::function<void(const QString& name, const QString& reference)> streamToVlc;
        // rtmpdump piped into VLC for an IPTV address (unset: the program's own start).
        std::function<void(const QString& address)> streamWithRtmpdump;
        // Tool windows by name ("wServiceEdit", "wAudioTracks", "wPiconEditor",
        // "wIPtvImportExport", "wIptvEdit", "wServiceTypeDeclaration") and an action after ":"
        // ("close"); the argument is what the window gets (a reference).
        std::function<bool(const QString& window, const QVariant& argument)> openTool;
        // The bouquet import dialog on a settings folder: the ticked bouquets of the kind
        // ("tv" or "radio") with their channels; empty when cancelled.
        std::function<BouquetList(const QString& folder, const QString& kind)> importBouquets;
    };
    static Links& links();

    // The picon editor while it is open (picon mode of the lists); null otherwise.
    static PiconEditorLink* piconEditor();

    // ---- MainPane ----
    void stopForSwitch() override;
    void showPane() override;
    void initForReceiver(const ReceiverInfo& info) override;
    void reloadForReceiver() override;
    bool command(const QString& name) override;
    void fillMenuInputs(MenuInputs& in) const override;
    void collectRunningJobs(RunningJobs& jobs) const override;
    void quitCleanUp() override;
    void stopForQuit(bool everything) override;
    QString titleDetail() const override;

    // ---- state (public as other subsystems read and set it) ----
    bool HasChanged = false;
    qint32 LastServiceSearchBouquet = 0;
    qint32 LastServiceSearchChannel = 0;
    DbServiceList SearchServices;
    bool SearchFieldHasFocus = false;
    bool ShowingDataOnly = false;
    QString LastSearchedService;
    qint32 LastSearchedServiceBouquet = 0;
    qint32 LastSearchedServiceChannel = 0;
    QPointer<DropOnRowListbox> LastUsedListBox;
    bool LastSearchedFoundInRadio = false;
    bool AllServicesHasChanged = false;
    std::shared_ptr<AlternativesClass> CurrentAlternatives;
    QString CurrentSettingsSource;
    bool ShowEncryptedChannelsInRed = false;
    BouquetList ImportedBouquets;
    QString LastUsedFilter;

    // ---- controls ----
    PushBevelButton* bbGetFromBox = nullptr;
    DropOnRowListbox* lbAllServices = nullptr;
    DropOnRowListbox* lbUserBouquet = nullptr;
    DropOnRowListbox* lbUserChannels = nullptr;
    BevelButton* bbCreateUserBouquet = nullptr;
    BevelButton* bbRemoveUserBouquet = nullptr;
    Label* stBouquetChannels = nullptr;
    Label* stSatChannels = nullptr;
    PushBevelButton* bbPutInBox = nullptr;
    BevelButton* bbInsertMarker = nullptr;
    Label* stUserBouquets = nullptr;
    Canvas* cSearch = nullptr;
    SearchConditionButton* bbSearchTypeBouquet = nullptr;
    TextField* efSearch = nullptr;
    Label* stSearch = nullptr;
    SearchClearCanvas* cClearSearchField = nullptr;
    Canvas* cFrame = nullptr;
    BevelButton* rbUserTv = nullptr;
    BevelButton* rbUserRadio = nullptr;
    Label* stServiceRefInfo = nullptr;
    BevelButton* bbOpenSettingsFolder = nullptr;
    BevelButton* bbSaveAs = nullptr;
    BevelButton* bbSatellites = nullptr;
    BevelButton* bbProvider = nullptr;
    BevelButton* bbExpert = nullptr;
    DropOnRowListbox* lbAlternatives = nullptr;
    SlideRectControl* SlideRectControl1BouquetsAlternatives = nullptr;
    BevelButton* bbAlternatives = nullptr;
    ReceiverFolderDownload* myFTPSocket = nullptr;
    BevelButton* bbPicons = nullptr;
    BevelButton* bbServiceLock = nullptr;
    // Over the lock button: a plain click acts on the button (even while it is disabled the
    // canvas gets the contextual click of the parental-control menu).
    Canvas* cServiceLock = nullptr;
    Timer* ftpPollTimer = nullptr;
    ReceiverFolderDownload* FtpDownloadSettings = nullptr;
    BevelButton* bbOtherType = nullptr;
    Label* lSatellite = nullptr;
    Label* lProvider = nullptr;
    BevelButton* bbIPTV = nullptr;
    // The four type buttons: 0 TV, 1 HD-TV, 2 Radio, 3 All; null for any other index.
    BevelButton* bbChannelType(int index) const;
    // The hidden labels 2 to 6 that name the non-visual members; null for any other index.
    Label* StaticText1(int index) const;

    // ---- rows: the model record of a row ----
    std::shared_ptr<Bouquet> bouquetAt(int row) const;   // lbUserBouquet
    std::shared_ptr<Bouquet> entryAt(int row) const;     // lbUserChannels
    std::shared_ptr<DbService> serviceAt(int row) const; // lbAllServices
    QString entryReference(int row) const;               // lbUserChannels: the entry's reference
    QString alternativeReference(int row) const;         // lbAlternatives
    // The bouquet whose entries lbUserChannels shows (null when none is selected).
    std::shared_ptr<Bouquet> shownBouquet() const;
    // True while lbAllServices is being filled; the fill itself (benchmarks and tests tune it).
    bool isFilling() const;
    ServiceRowsFill* rowsFill() const { return m_fill; }

    // ---- the pane's own events ----
    void Event_Open();
    void Event_Close();
    void Event_Resized();
    void Event_Paint(Graphics& g);

    // ---- settings buttons ----
    bool bbGetFromBox_MouseDown(int x, int y);
    void bbGetFromBox_Action();
    void bbPutInBox_Action();
    bool bbPutInBox_MouseDown(int x, int y);
    void bbPutInBox_MouseUp(int x, int y);
    bool bbOpenSettingsFolder_MouseDown(int x, int y);
    void bbOpenSettingsFolder_Action();
    bool bbSaveAs_MouseDown(int x, int y);
    void bbSaveAs_Action();

    // ---- all-channels list ----
    bool lbAllServices_KeyDown(const QString& key);
    void lbAllServices_Change();
    bool lbAllServices_DragRow(QMimeData& item, int row);
    void lbAllServices_InfoAction();
    void lbAllServices_DoubleClick(int row, int column);
    void lbAllServices_DropObject(const QMimeData* item, int row, bool between, DropOnRowListbox* source,
                                  int action);
    bool lbAllServices_CopyAction();
    void lbAllServices_CellAction(int row, int column);
    bool lbAllServices_MouseDown(int x, int y);
    bool lbAllServices_CellTextPainting(Graphics& g, int row, int column);
    bool lbAllServices_DragEnter(const QMimeData* item, int action);
    bool lbAllServices_DragOver(int x, int y, const QMimeData* item, int row, bool between, int action);
    void lbAllServices_DragExit();
    void lbAllServices_GotFocus();
    void lbAllServices_LostFocus();
    bool lbAllServices_RenameAction();
    bool lbAllServices_SortColumn(int column);
    void lbAllServices_MouseMove(int x, int y);
    void lbAllServices_MouseExit();

    // ---- bouquet list and TV/radio switch ----
    void lbUserBouquet_Change();
    bool lbUserBouquet_KeyDown(const QString& key);
    void lbUserBouquet_CellTextChange(int row, int column);
    bool lbUserBouquet_DragReorderRows(int newPosition, int parentRow);
    void lbUserBouquet_DropObject(const QMimeData* item, int row, bool between, DropOnRowListbox* source,
                                  int action);
    bool lbUserBouquet_CopyAction();
    bool lbUserBouquet_MouseDown(int x, int y);
    bool lbUserBouquet_PasteAction();
    bool lbUserBouquet_RenameAction();
    void lbUserBouquet_GotFocus();
    void lbUserBouquet_MouseMove(int x, int y);
    void bbCreateUserBouquet_Action();
    void bbRemoveUserBouquet_Action();
    void rbUserTv_Action();
    void rbUserRadio_Action();

    // ---- bouquet channels list ----
    bool lbUserChannels_KeyDown(const QString& key);
    void lbUserChannels_Change();
    bool lbUserChannels_DragRow(QMimeData& item, int row);
    void lbUserChannels_DropObject(const QMimeData* item, int row, bool between, DropOnRowListbox* source,
                                   int action);
    void lbUserChannels_DoubleClick(int row, int column);
    void lbUserChannels_InfoAction();
    void lbUserChannels_CellAction(int row, int column);
    bool lbUserChannels_CopyAction();
    bool lbUserChannels_PasteAction();
    bool lbUserChannels_CutAction();
    bool lbUserChannels_MouseDown(int x, int y);
    bool lbUserChannels_CellTextPainting(Graphics& g, int row, int column);
    bool lbUserChannels_DragEnter(const QMimeData* item, int action);
    bool lbUserChannels_DragOver(int x, int y, const QMimeData* item, int row, bool between, int action);
    void lbUserChannels_DragExit();
    void lbUserChannels_GotFocus();
    void lbUserChannels_LostFocus();
    bool lbUserChannels_RenameAction();
    bool lbUserChannels_SortColumn(int column);
    void lbUserChannels_MouseMove(int x, int y);
    void lbUserChannels_MouseExit();
    void bbInsertMarker_Action();

    // ---- search, type and filter controls ----
    void efSearch_TextChange();
    bool efSearch_KeyDown(const QString& key);
    void efSearch_GotFocus();
    void efSearch_LostFocus();
    void cClearSearchField_Action();
    void bbSearchTypeBouquet_Action();
    void cFrame_Paint(Graphics& g);
    void bbChannelType_Action(int index);
    void bbChannelType_Open(int index);
    void bbChannelType_Close(int index);
    bool bbSatellites_MouseDown(int x, int y);
    void bbSatellites_Action();
    bool bbProvider_MouseDown(int x, int y);
    void bbProvider_Action();
    bool stServiceRefInfo_MouseDown(int x, int y);
    void bbExpert_Action();
    bool bbOtherType_MouseDown(int x, int y);
    void lSatellite_MouseEnter();
    void lSatellite_MouseExit();
    bool lSatellite_MouseDown(int x, int y);
    void lProvider_MouseEnter();
    void lProvider_MouseExit();
    bool lProvider_MouseDown(int x, int y);

    // ---- alternatives panel ----
    bool lbAlternatives_DragEnter(const QMimeData* item, int action);
    void lbAlternatives_DropObject(const QMimeData* item);
    bool lbAlternatives_PasteAction();
    bool lbAlternatives_KeyDown(const QString& key);
    void lbAlternatives_DoubleClick();
    void lbAlternatives_Change();
    void lbAlternatives_LostFocus();
    void SlideRectControl1BouquetsAlternatives_Open();
    void SlideRectControl1BouquetsAlternatives_Open2();
    void bbAlternatives_Action();
    bool bbAlternatives_MouseDown(int x, int y);

    // ---- FTP downloads, parental lock, tool buttons ----
    void FtpDownloadSettings_Finished(const ReceiverFolderDownload::Outcome& outcome);
    void myFTPSocket_Finished(const ReceiverFolderDownload::Outcome& outcome);
    void bbServiceLock_Action();
    bool cServiceLock_MouseDown(int x, int y);
    void bbPicons_Action();
    void bbIPTV_Action();

    // ---- methods: lists and model ----
    void PlaceListBoxes();
    void CreateNewUserBouquet(const QMimeData* item);
    void RemoveUserBouquet();
    bool AskChanges(const QString& question);
    void DropAction(const QMimeData* item, int row, DropOnRowListbox* source);
    void UpdateUserBouquet();
    bool SiftService(const DbService& service, bool checkType) const;
    ServiceFilter currentFilter() const;
    void UpdateAllServicesListbox();
    void PutUserTvBouquetsInListbox();
    void PutUserRadioBouquetsInListbox();
    void PutListboxInUserRadioBouquets();
    void PutListboxInUserTvBouquets();
    static bool isMarker(const QString& reference);
    QString GetFreeMarkerID() const;
    void InsertMarker();
    void RenameBouquetService(const QString& reference, const QString& name);
    void CountBouquetChannels();
    static bool isRenamed(const QString& reference);
    void setBoldFilterButtons(const QString& typeNumber);
    void CopyOrCutSelectedChannels(DropOnRowListbox* list, bool cut);
    void PasteClipboardChannels();
    void doUserBouquetCopyAction();
    void doUserBouquetPasteAction();
    void RemoveSelectedServices();
    void RemoveMissingBouquetService();
    void SetServiceInUse();
    void SetHasChanged(bool changed);
    void UnderlineUsedChannels();
    void UndoUnderlineUsedChannels();
    // Clean-ups of the lists' context menus: placeholder-named entries out of every TV and
    // radio bouquet; services no bouquet or alternatives list uses out of the database. Both
    // report their counts on the main window.
    void RemoveAllUnknownChannels();
    void DeleteAllUnusedChannel();
    // The bouquet files of the selected bouquets copied into a chosen folder, each named after
    // its bouquet; the files made (the first is revealed).
    QStringList SaveBouquetFile();
    // The channel names of the selected bouquet: a heading, markers after a tab, CR line ends.
    QString BouquetChannelsText() const;
    // That text on the clipboard, or saved as a text file the user names.
    void ExportBouquetChannelsAsTextFile(bool toClipboard);
    void SearchServiceInUserBouquet(const QString& reference);
    void FindInUserbouquet(const QString& reference);
    void FindUserChannelInAllChannelsList();
    // Selects the service of a plain reference in lbAllServices, first refilling the list
    // without filters when it does not show every service.
    void selectServiceInAllChannels(const QString& reference);
    void ShowEpgOfSelectedService(const QString& reference, const QString& name);
    // Plays a channel in VLC (on Enigma1 after a zap and a pause for tuning).
    void StreamToVLC(const QString& name, const QString& reference);
    static QString rtmpdumpAddress(const QString& reference);
    int Enigma1ZapPauseMs = 2000;
    void CopyAsPicon(const QString& reference);
    void DoRenameBouquet();
    // Whether a name is being edited in place in one of the three lists: unsaved work as well.
    bool editingInPlace() const;
    // Ends such an edit as a click elsewhere does: the typed name is taken.
    void endEditInPlace();
    // The lists' pop-up menus (right click, or the key "X" with atTop: 100 pixels left of the
    // middle of the main window's top edge). While the picon editor is open the two channel
    // lists show their picon menus instead.
    void doContextMenuBouquet(bool atTop);
    void doContextMenuUserChannels(bool atTop);
    void doContextMenuAllChannels(bool atTop);
    void doContextMenuAllChannelsPicons(bool atTop);
    void doContextMenuUserChannelsPicons(bool atTop);
    // What those menus offer now, enabled by the state of this moment.
    MenuEntries bouquetMenuEntries() const;
    MenuEntries userChannelsMenuEntries() const;
    MenuEntries allChannelsMenuEntries() const;
    MenuEntries piconMenuEntries(DropOnRowListbox* list) const;
    // Picons of the selected rows of lbAllServices or lbUserChannels.
    bool CheckPiconSelected(DropOnRowListbox* list) const;
    void DeleteSelectedPiconsAllChannels();
    void DeleteSelectedPiconsBouquetChannels();
    // The selected bouquet's channels as a playlist of the receiver's stream addresses.
    void ExportBouquetAsVlcPlaylist();
    void ExportBouquetAs3DPlayerPlaylist();
    void doCompareWithSavedSettings();
    bool ImportBouquets();
    // The picon files of the references, copied under their upper-case names into a fresh
    // folder for a drag to the file manager; empty when none has a picon.
    QStringList piconDragFiles(const QStringList& references) const;

    // ---- methods: the all-channels list's views and filters ----
    void UpdateAllChannelsListCount();
    void Set_lbAll_to_searchServices();
    void Sort_lbAllChannels();
    void DeactivateFilterButtons();
    void ClearSearchField();
    void ResetFilterButtons();
    void CheckFilterButtons();
    void ResetAllServicesListBox();
    void SetProviderButton(const QString& caption);
    void SetSatelliteButton(const QString& caption);
    QStringList GetProviderFromASatellite() const;
    QStringList GetSatellitesFromAProvider() const;
    void DoShowSameSatellite(const DbService& service);
    void doShowSameProvider(const QString& provider);
    void doShowSubChannels();
    bool doShowCertainServiceType(const QString& typeNumber);
    void doShowNewChannelsOnly();
    void DoShowUnusedChannels();
    // The services whose flag number holds every bit of bit, by the current filters.
    void doShowFlagSetChannels(qint32 bit);
    bool doShowSameFrequency(const QString& frequency);
    void doShowSameTransponder(const DbService& service);
    void doShowSameSymbolrate(const QString& symbolRate);
    void doShowSameFEC(const QString& fec);
    void doShowSamePolrisation(const QString& polarisation);
    void HIdeAllUnusedChannel();
    // Information texts of the lists' tooltips (lines end in CR).
    QString getServiceInfo(const DbService& service) const;
    QString getBouquetInfo(const Bouquet& bouquet) const;
    // The lists' hover: with Shift a tooltip, or in picon mode the picon preview.
    void ShowlballChannelsToolTips(int x, int y);
    void ShowlbUserBouquetToolTips(int x, int y);
    void ShowlbUserChannelsToolTips(int x, int y);

    // ---- methods: settings exchange ----
    void GetFromBox();
    void GetFromBoxWithFTP();
    void GetAlternatives();
    // The partial reloads of the Get button's menu: "UserBouquets", "lamedb" or "services".
    void partialReload(const QString& tag);
    void PutInBox();
    // Fills the receiver layer's restart hook with the telnet restart, unless one is there.
    static void installReceiverRestart();
    bool doSaveSettings();
    void doOpenSettingsFolder();
    void OpenLamedbOnly(const QString& file);
    void GetParentalStatus();
    void GetParentalStatus2();

    // ---- methods: alternatives and parental lock ----
    void CheckAlternatives();
    bool AlternativeExistsInListBox(const QString& reference) const;
    void RemoveCurrentAlternatives();
    QPixmap getChannelLockedPicture(const QString& reference) const;
    void AddRemoveLockedBouquet(const std::shared_ptr<Bouquet>& bouquet);
    void AddRemoveFromBlackWhiteList(const QString& reference, bool remove);
    bool ChannelIsInLockedBouquets(const QString& reference) const;
    bool ChannelIsInBlackOrWhiteList(const QString& reference) const;
    void MoveMainWIndow();
    void ShowServiceEditor(const QString& reference);

    // A message with an Ok button on the main window.
    void showSheet(const QString& text);
    // The window the pane's sheets and questions go on: the main window, else its own.
    QWidget* sheetParent() const;

    // The settings-folder host calls these (BouquetsHost).
    void settingsFolderOpening();
    void settingsFolderOpened(const QString& sourceName);

signals:
    // lbAllServices has been filled (a refill, a search or a view).
    void allServicesFilled();
    // A settings download or partial reload ended (ok false: the previous model stays).
    void settingsLoaded(bool ok);
    // A Put in Box ended: ok when the receiver has the settings and took them (reload or restart).
    void settingsPut(bool ok);
    // A playlist export wrote its file.
    void playlistExported(const QString& file);

protected:
    bool ShowFTAonly = false;

    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void _CreateControls0();
    void _CreateControls1();
    void bindEvents();
    void bindListLifecycle();

    // The bouquet list and the TV or radio bouquets.
    void listBouquets(const BouquetList& bouquets);
    void storeBouquetRows(BouquetList& bouquets) const;
    void listShownMode();
    void storeShownMode();

    // Picon drags and the picon editor's search.
    bool piconDragEnter(DropOnRowListbox* list, const QMimeData* item);
    bool piconDragOver(DropOnRowListbox* list, int x, int y);
    QStringList selectedReferences(DropOnRowListbox* list) const;
    void startPiconDrag(DropOnRowListbox* list);
    void piconSearch(const QString& name);

    // Shared pieces of the handlers.
    static bool focusStaysInWindow(const QWidget* list);
    bool commonListKey(const QString& key, bool xOpensMenu);
    bool resetChooserWithOption(bool satellites);
    // Selects the row; the list's Change follows even when the selection stays as it was, so
    // what the row shows is filled again.
    void assignListIndex(DropOnRowListbox* list, int row);
    void selectBouquetAgain();
    void reselectAfterAlternatives(int channelRow);
    void setMode(bool tv);
    bool tvMode() const;
    // Once the rows are in, sorted runs in place of the usual sort and count.
    void fillAllServices(const DbServiceList& services, bool showFilling = true,
                         std::function<void()> sorted = {});
    void showView(const std::function<bool(const DbService&)>& keep, bool collect);
    void appendChannelRow(const std::shared_ptr<Bouquet>& entry, int at = -1);
    void addAlternativeRows(const QList<ChannelRows::Record>& records);
    void enableSettingsButtons();
    void setTitleSource(const QString& source);
    void showInfo(const QString& text);
    void showInfoWithButton(const QString& text);
    void closeInfo();
    bool askYesNo(const QString& message, const QString& explanation,
                  Globals::DefaultAnswer answer = Globals::DefaultAnswer::Action);
    std::optional<QString> askText(const QString& title, const QString& prompt, const QString& defaultText,
                                   int width);
    bool optionKey() const;
    bool shiftKey() const;
    // What the lists' tooltips and picon previews go by.
    bool shiftOrCapsLock() const;
    bool piconMode() const;
    void labelHover(Label* label, BevelButton* filter, const QString& allText, const QString& caption,
                    bool entering);
    bool labelClick(Label* label, BevelButton* filter, const QString& allText, const QString& caption);
    void showTooltip(const QString& text);
    void piconPreviewStep(int row, const QString& reference, const QString& name);
    void closePiconPreview();
    QString popMenu(const MenuEntries& entries, bool atTop);
    QString rowReference(DropOnRowListbox* list, int row) const;
    void deleteSelectedPicons(DropOnRowListbox* list);
    void piconMenu(DropOnRowListbox* list, bool atTop);
    void savePiconCopies(DropOnRowListbox* list, bool channelNames);
    void exportPlaylist(bool threeD);
    void startSettingsDownload();
    void finishFailedGet(const QString& message);

    BevelButton* m_channelType[4] = {};
    Label* m_staticText[7] = {};
    ServiceRowsFill* m_fill = nullptr;
    std::unique_ptr<BouquetsHost> m_host;
    bool m_underlineUsed = false;
    bool m_downloadRunning = false;
    // The upload question's answer ("1" or "2") while the upload it asked for runs; empty
    // otherwise, so that an upload nobody asked about only reloads the receiver.
    QString m_uploadAnswer;
    // A Put in Box (or a folder upload) runs, from the question to the end of the reload.
    bool m_putRunning = false;
    // Counts the edits, so that a put clears the changed mark only when nothing was edited
    // after its settings were written.
    quint64 m_edits = 0;
    int m_barFromBottom = 0;
};
