#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "ui/ResizeableSheetWindow.h"

class BevelButton;
class Canvas;
class CheckBox;
class CloseButtonClass;
class DropOnRowListbox;
class GroupBox;
class Label;

// The web-interface log: one row per logged request (time, client address, action), kept in a
// file between openings while logging is on; with logging off only the last request shows. It
// also shows whether a stream to the network runs (and stops it), and keeps the network-stream
// login that the mobile login sets aside until it closes.
//
// It stands over the main window without blocking it: the person at the computer sees what the
// browser does and can go on working.
class wWebInterfaceInfo : public ResizeableSheetWindow {
    Q_OBJECT
public:
    // The open window, created and opened first when there is none.
    static wWebInterfaceInfo* instance();
    // The open window or nullptr.
    static wWebInterfaceInfo* ifOpen();
    static void closeIfOpen();
    // Opened from the preferences' "Show Log File": its own headline, no Auto Scroll box.
    static void showLogFile();
    // The web interface's hooks: open on a logged request, write the row, close at logout.
    static void install();

    explicit wWebInterfaceInfo(QWidget* parent = nullptr);
    ~wWebInterfaceInfo() override;

    GroupBox* GroupBox1 = nullptr;
    GroupBox* GroupBox2 = nullptr;
    Label* stHeadline = nullptr;
    GroupBox* gbLastAction = nullptr;
    Label* stLastAction = nullptr;
    DropOnRowListbox* lbWebIfLog = nullptr;
    CloseButtonClass* pbClose = nullptr;
    CheckBox* cbAutoScroll = nullptr;
    BevelButton* bbClearLog = nullptr;
    Canvas* cvNetworkStreamDisplay = nullptr;

    // Set aside by the mobile login; given back to the Streaming page when the window closes.
    // Held in memory only.
    QString SavedStreamLoginName;
    QString SavedStreamLoginPassword;

    // Adds a row now (the hook's rows come in batches: log).
    void WriteLog(const QString& address, const QString& action);
    // A logged request: its row reaches the open window in the next batch, or, while the window
    // is closed and logging is on, the log file (off the GUI thread). Opens nothing.
    static void log(const QString& address, const QString& action);
    // Shows the rows of the batch now.
    void flushLog();
    // The lamp of the network stream.
    void showNetworkStream(bool running);
    bool networkStreamShown() const { return m_streamLamp; }
    bool loggingOn() const;

    bool lbWebIfLog_KeyDown(const QString& key);
    void lbWebIfLog_InfoAction();
    void bbClearLog_Action();
    // The lamp's menu: "Stop Stream to Network", enabled while one runs.
    void cvNetworkStreamDisplay_MouseDown();
    void stopStreamToNetwork();
    bool _FileSaveAs_Action();
    void Event_EnableMenuItems();

    // Seams for tests and the desktop.
    std::function<bool(const QString& question)> askYesNo;
    std::function<QString(const QString& proposed)> chooseSaveFile;
    std::function<void(const QString& message)> showMessage;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int result) override;

private:
    void Event_Open();
    void Event_CancelClose();
    void Event_Close();
    void writeLogFile();
    QList<QStringList> rows() const;
    void showRows(const QList<QStringList>& rows);

    QList<QStringList> m_batch;
    class QTimer* m_batchTimer = nullptr;

    bool m_opened = false;
    bool m_closed = false;
    bool m_streamLamp = false;
};
