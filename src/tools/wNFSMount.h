#pragma once
#include "platform/ui/Dialog.h"
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "platform/ftp/FTPQueue.h"
#include "receiver/AutoNetworkClass.h"
#include "receiver/TelnetQueue.h"

namespace Dreambox {
struct FileText;
}

class BevelButton;
class DropOnRowListbox;
class FTPSocket;
class GroupBox;
class Label;
class PushButton;
class QMimeData;
class TelnetSocketQNL;
namespace NfsExports {
class Writer;
}

// The sheet in which the user chooses the folders of this computer that the current receiver
// mounts over NFS. Opening reads the receiver's /etc/auto.network and movie locations and this
// computer's exports file. OK replaces the exports file (with the user's leave, through pkexec
// or sudo), rebuilds this computer's lines of the map and sends it by FTP, restarts the
// receiver's networking over telnet, registers the ticked mounts as movie locations and closes.
class wNFSMount : public Dialog {
    Q_OBJECT
public:
    // The open sheet, or a new one on the main window.
    static wNFSMount* instance();

    explicit wNFSMount(QWidget* parent = nullptr);
    ~wNFSMount() override;

    FTPQueuePtr myFTPQueue;
    TelnetQueuePtr myTelnetQueue;
    std::unique_ptr<AutoNetworkClass> myAutoNetwork;
    QStringList MovieLocation;
    bool FirstMounting = false;
    // Whether the map could be read; a map that was not read is never sent.
    AutoNetworkClass::MapAnswer MapState = AutoNetworkClass::MapAnswer::Failed;
    // "OK" once OK was pressed, empty when opened or cancelled; the main window reloads the
    // movie pane after the sheet when it is not empty (InputModule.InputText).
    QString InputText;

    GroupBox* GroupBox1;
    DropOnRowListbox* lbMounts;
    BevelButton* bbAddFolder;
    BevelButton* bbRemoveFolder;
    QWidget* ccOkCancel2;
    PushButton* pbCancel;
    PushButton* pbOk;
    TelnetSocketQNL* myTelnetSocket;
    FTPSocket* myFTPSocket;
    Label* StaticText2;
    NfsExports::Writer* myExportsWriter;

    // Where the exports file is read from (the writer's target is where it goes).
    QString ExportsFilePath;
    // The computer's address for the map (Globals::getLocalIP).
    std::function<QString()> LocalIP;
    // Dialogs; tests replace them.
    std::function<bool(const QString& message, const QString& explanation)> askUser;
    std::function<void(const QString& message)> showMessage;
    std::function<void(const QString& text)> showProgress; // the info window's text
    std::function<void()> closeProgress;
    std::function<QString()> chooseFolder;
    // Switches the FTP browser's poll timer off (wMain.wFTP1.ftpPollTimer).
    static std::function<void()>& stopFtpPollTimer();

    // Handlers and methods.
    void Event_Open();
    void lbMounts_Open();
    bool lbMounts_KeyDown(const QString& key);
    void lbMounts_Change();
    void lbMounts_DropObject(const QMimeData* item);
    void lbMounts_Close();
    void bbAddFolder_Action();
    void bbRemoveFolder_Action();
    void ccOkCancel2_CancelAction();
    void ccOkCancel2_OkAction();
    void myTelnetSocket_LoginSuccess();
    void myTelnetSocket_QueueCompleted();
    void myTelnetSocket_LoginFailed();
    void myTelnetSocket_Error(qint32 code, const QString& message);
    void myTelnetSocket_Output(const QString& text);
    void myFTPSocket_LoggedIn();
    void myFTPSocket_QueueCompleted();
    bool _FileClose_Action();
    bool _FileNew_Action();
    void getAutoNetworkFile(const Dreambox::FileText& answer);
    void UploadAutoNetworkFile();
    void ConnectMyFTPSocket();
    void RestartNetwork();
    void AddFolderToListBox(const QString& folder);
    bool isMovieLocation(const QString& name) const;
    void AddMovieLocations();

    // Rows of the list as the map model takes them.
    QList<MountRow> Rows() const;
    // The exports text OK writes: lines read from the file unchanged, one receiver-only line
    // per folder added here.
    QString NewExportsText() const;
    // True while the receiver's answers of the opening are awaited.
    bool isLoading() const { return m_loading; }

signals:
    // Opening has listed the rows.
    void Loaded();
    // The sheet closes; the text is InputText ("OK" after a confirmed OK). The sheet deletes
    // itself afterwards, so the main window reads the answer here.
    void sheetClosed(const QString& inputText);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    void Event_Close();
    void UpdateMacExports();

private:
    void CreateControls();
    void AddMenuHandlers();
    void doDialogSelectNewMount();
    void exportsWritten(bool ok, const QString& message);
    void fillRows();
    void fail(const QString& message);
    QString tempPath(const QString& name) const;
    // What OK has done on the receiver so far, for the messages that end it: empty before the
    // old movie locations went.
    QString outcomeText() const;
    enum class MapOutcome { Untouched, NotSent, Changed, Unchanged };
    MapOutcome m_map = MapOutcome::Untouched;

    bool m_opened = false;
    bool m_closed = false;
    bool m_loading = false;
    bool m_working = false;
    bool m_uploading = false;
    bool m_inCloseEvent = false;
};
