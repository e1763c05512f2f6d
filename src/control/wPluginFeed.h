#pragma once
#include "control/PluginRecords.h"
#include "ui/ResizeableSheetWindow.h"

#include <functional>

class BevelButton;
class DropOnRowListbox;
class FeedDownload;
class GroupBox;
class Label;
class Listbox;
class PushButton;
class SlideRectControl;
class TelnetQueue;
class TelnetSocketQNL;
class TextArea;
class ccLiveSearch;

// The feed browser: runs "opkg update" on the receiver, reads every feed's package list,
// shows the offered packages by type (installed ones marked), and installs them on the
// receiver or downloads their files to this computer.
class wPluginFeed : public ResizeableSheetWindow {
    Q_OBJECT
public:
    // Opens the browser on parent. installed: the receiver's packages for the marks;
    // afterInstall(ok) when an installation's sheet has closed, ok when opkg reported it done;
    // closed when the window closes.
    static wPluginFeed* open(QWidget* parent, const QList<PluginPtr>& installed,
                             std::function<void(bool ok)> afterInstall, std::function<void()> closed);
    static wPluginFeed* current();
    // The destination folder of downloads; tests replace it. Empty: cancelled.
    static std::function<QString(QWidget* parent)>& chooseFolder();
    // A message to the user, with an explanation under it; tests replace it.
    static std::function<void(const QString& message, const QString& explanation, QWidget* parent)>&
    showMessage();

    PushButton* PushButton1;
    DropOnRowListbox* lbTypeFeed;
    TextArea* taInfoFeed;
    DropOnRowListbox* lbNameFeed;
    SlideRectControl* SlideRectControlPluginFeed;
    BevelButton* bbInstall;
    BevelButton* bbDownload;
    Label* Label2;
    BevelButton* bbFeedPluginInfo;
    GroupBox* GroupBox1;
    Label* lObjectCount;
    SlideRectControl* SlideRectControlPluginFeedHor;
    ccLiveSearch* ccFeedPluginSearch;

    QList<std::shared_ptr<FeedPluginClass>> myFeeds;
    QList<PluginFeedPtr> myPlugins;
    bool MarkInstalledPlugins = true;
    // Whether the reading of the feeds has ended (with or without packages).
    bool feedsRead() const { return m_feedsRead; }
    FeedDownload* download() const { return m_download; }

    void DoInstall();
    void doDownload();
    void DoGlobalSearch();
    // Runs the command of a typed key ("D", "I", "G", "X"); false for any other key.
    bool DoKeyDown(const QString& key);
    // The context menu: at the mouse, or over the main window for the keyboard.
    void FeedContextMenu(bool atMainWindow);
    void showFeedInfo();
    // Copies the first selected package's download address; the command counts as handled.
    bool lbNameFeed_CopyAction();
    void showFeeds(const OfferedPackages& offered);
    // Renews the installed marks from the receiver's packages as they are now.
    void setInstalled(const QList<PluginPtr>& installed);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    wPluginFeed(QWidget* parent, const QList<PluginPtr>& installed);
    void readFeeds();
    void feedsFailed(const QString& why);
    void lbTypeFeed_Change();
    void lbNameFeed_Change();
    void fillNames(bool filtered);
    QList<PluginFeedPtr> selectedRecords() const;
    bool contextClick(Listbox* list, int x, int y);
    void readingProgress(const QString& text);
    TelnetSocketQNL* m_telnet;
    std::shared_ptr<TelnetQueue> m_queue;
    QList<PluginPtr> m_installed;
    FeedDownload* m_download = nullptr;
    bool m_feedsRead = false;
    QString m_infoText; // what the floating info window shows while the feeds are read
    std::function<void(bool ok)> m_afterInstall;
    std::function<void()> m_closed;
};
