#pragma once
#include "core/AppTexts.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <QHash>
#include <QList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QAction;
class QDateTime;
class QMenu;
class QMenuBar;
class QWidget;
class SingleInstance;

// The application object: start-up and quit, the application's menus and their handlers,
// debug logging and feedback mail, documents handed over on the command line, activation,
// and the last stop of every unhandled exception. One instance, reached through App::instance().
class App : public QObject, public AppTexts {
    Q_OBJECT
public:
    App();
    ~App() override;
    static App* instance();
    // The preference file, and its reading started ahead of the start-up that needs it.
    static QString kPrefFileName();
    static void preloadPreferences();
    // The edition's icon decoded on a thread of its own, once the application object exists.
    static void preloadIcon();

    // ---- properties ----
    bool ShowToolTips = true;
    // Tooltips shown or hidden program-wide (the General page's box).
    void SetShowToolTips(bool show);
    bool AppIsOpened = false;
    bool FirstStartOfVeltrano = false;
    QString LastSavedAppName;

    // ---- events ----
    // The start-up sequence. When the receiver choice is asked for, it ends after the user's
    // choice (Opened tells when), not before Event_Open returns.
    void Event_Open();
    void Event_Close();
    void Event_EnableMenuItems();
    // true: handled, the program goes on.
    bool Event_UnhandledException(const std::exception& e);
    bool Event_UnhandledExceptionUnknown();
    void Event_Activate();
    void Event_Deactivate();
    void Event_OpenDocument(const QString& path);
    // The session manager asks for the data before the session ends. Where it lets the program
    // ask (mayAsk), the questions of File > Quit come first; then the preferences are written.
    // False when the user keeps the program running (the end of the session is cancelled).
    bool Event_SessionCommitData(bool mayAsk);

    // One program per preference folder: this start holds the folder, or hands its documents
    // to the program that does. The exit code when this start ends here; nothing when it runs.
    // The running program opens documents handed over later, one after the other, and comes
    // to the front. While this start waits for a program that does not answer yet, a window
    // says for whom and what, with Cancel; Cancel, or a termination signal, ends the start and
    // names what it did not open.
    std::optional<int> claimPreferences(const QStringList& documents);
    // The documents the program is started with: they open once the start-up has ended, one
    // after the other, and the start's receiver check waits for them.
    void openAtStart(const QStringList& documents);
    // A receiver check's done, as the check begun now is to call it: while the start-up begins
    // its check, a check is the start-up's, and documents handed over wait until it has ended
    // (done called, or the check dropped) and what it left on screen is answered.
    std::function<void(bool)> startUpCheck(std::function<void(bool)> done);

    // ---- menu handlers: each answers the menu item of its name; true when handled ----
    bool _HelpDebug_Action();
    bool _HelpShowTooltips_Action();
    bool _HelpQuarnellHompege_Action();
    bool _HelpSendfeedback_Action();
    bool _HelpDoc_Action(int index);
    bool _HelpYouTube_Action();
    bool _HelpSystem_Action();
    bool _SpecialExtractIpk_Action();
    bool _DebugRebootBox_Action();
    bool _DebugRestartEnigma_Action();
    bool _DebugInit3_Action();
    bool _DebugInit5_Action();
    bool _DebugLogging_Action();
    bool _DebugRaiseNilError_Action();
    bool _DebugRaiseOutOfError_Action();
    bool _DebugOffline_Action();
    bool _DebugShowTempFolder_Action();
    bool _DebugReloadSettings_Action();
    bool _DebugInit4_Action();
    bool _DebugKillallEnigma2_Action();
    bool _SpecialPlayInternMovie_Action();
    bool _SpecialPlayInternMovieClipboard_Action();
    bool _Debugkillallenigma2minus9_Action();
    bool _DebugToggleStandby_Action();
    bool _DebugShutDown_Action();
    bool _DebugShowWebinterfaceGUI_Action();
    bool _DebugEXIT_Action();

    // ---- methods ----
    void ConvertApp(bool toVeltrano);
    void doWritePrefFile();
    static QString MacOSVersion();
    void setHelpDocsMenu();
    // The folder of the program's bundled resources.
    static QString BundleResourceFolderQNL();
    // The documents folder of the active language; empty (after the message and a request to
    // quit) when it is missing.
    QString DocsFolder();
    void HideExtraMenus();
    // The feedback mail to the support address. Without an address: from the Help menu (text
    // empty), the user learns whom to send a report to; with a report, the report with the
    // system information is kept (KeepReport) and told, or a message, says where and for whom.
    void SendFeedbackEmail(const QString& text, std::function<void(const QString& told)> told = {});
    // The support address: the preference "FeedbackMailAddress", else the one the build names.
    static QString FeedbackAddress();
    // A report kept for the user to send: on the clipboard and in a new file of the user's
    // documents folder (home when there is none), made for the owner alone (0600) from the start.
    class KeptReport {
    public:
        KeptReport() = default;
        KeptReport(const KeptReport&) = delete;
        KeptReport& operator=(const KeptReport&) = delete;
        ~KeptReport();
        // The sentence that says where it went.
        QString told() const { return m_told; }
        // Writes report in place of the first one, into the same file (wherever the user moved
        // it since) and on the clipboard unless something else was copied meanwhile; the sentence
        // that says where it went. A file that cannot take it whole (a full disk) keeps the first
        // one whole, and is removed where not even that can be written back.
        QString complete(const QString& report);

    private:
        friend class App;
        QString m_path;
        QString m_told;
        QString m_onClipboard;
        QByteArray m_kept; // what the file holds
        int m_fd = -1;
    };
    // Kept at once, before any slow step, so that a quit leaves it all the same.
    static std::shared_ptr<KeptReport> KeepReport(const QString& report);
    // The Maintainer field of the installed package, read with dpkg-query; empty when the
    // program is not installed from a package. done runs on the GUI thread, always once.
    void FetchPackageMaintainer(std::function<void(const QString& maintainer)> done);
    void StartStopDebugLogging();
    // True once start-up found it cannot go on (a missing documents folder) and asked to quit.
    bool quitRequested() const { return m_quitRequested; }

    // The bundle's name: "Veltrano.app" or "Maroska.app" after the executable's name (case
    // ignored), else that name with ".app". VELTRANO_BUNDLE_NAME overrides it.
    static QString BundleName();
    // The edition a bundle of that name is, when its name is not a change since the last run.
    static QString editionOf(const QString& bundle);
    // The program's short version ("0.1.0").
    static QString AppVersion();
    // The receiver's own web interface as Debug > Show Webinterface GUI opens it.
    static QString WebinterfaceGuiUrl(bool mobile);
    // The debug log's opening block and header, and its closing block (without the final EOL).
    static QString DebugLogHeader(const QDateTime& when);
    // The header up to its VLC line.
    static QString debugLogHead(const QDateTime& when);
    static QString DebugLogClosing(const QDateTime& when);
    static QString FeedbackBody(const QString& text, bool boxHasPassword);
    // Special > Extract: asks for a package (prompt) and unpacks it beside itself, in a folder
    // of its name; alert when that folder exists already. Runs in the background.
    void ExtractIpk(const QString& prompt, const QString& alert);

    // ---- menus ----
    // Binds the handlers to the menu items of the same names in the menu bar, and the menu
    // update to the menus. Items are found by object name.
    void bindMenuHandlers(QMenuBar* menuBar);
    // The bound menu bar's item (action) or menu (its menu action) of that name.
    QAction* menuItem(const QString& name) const;
    QMenu* menu(const QString& name) const;

    // ---- seams for the platform and for tests ----
    struct Hooks {
        // D held at start: here the command-line option --debug-logging.
        bool debugLoggingAtStart = false;
        std::function<bool()> shiftHeld;
        std::function<bool()> optionHeld;
        std::function<bool()> shiftControlHeld;
        // The save dialog of the debug log; empty when cancelled.
        std::function<QString()> chooseLogFile;
        std::function<void(const QString& url)> openUrl;
        std::function<void(const QString& path)> openFile;
        std::function<void(const QString& to, const QString& subject, const QString& body)> openMail;
        std::function<void(const QString& path)> revealFile;
        // The menu bar to bind once the preferences (and with them the language) are read.
        std::function<QMenuBar*()> menuBar;
        // The package to unpack for Special > Extract; empty when cancelled.
        std::function<QString()> chooseIpk;
    };
    Hooks hooks;

    // Swallows tool tips while they are off. A quit of the application object (the session's
    // end, a signal) ends the main window without a question: nobody may be there to answer.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The start-up sequence has ended.
    void Opened();

private:
    // The start-up from the receiver menu on: what follows the receiver choice.
    void finishOpen();
    // The documents of the start, one at a time, then the start's receiver check.
    void openStartDocuments();
    void checkReceiverAtStart();
    QStringList m_startDocuments;
    // This start is the first (FirstStartOfVeltrano was true), for the check that may come after
    // the start's documents.
    bool m_firstStart = false;
    void applyToolTips();
    void applyEdition();
    void openUrl(const QString& url);
    void openOwnPage(const QString& key, const QString& builtIn, const QString& what);
    bool clipboardHoldsAddress();
    QMenuBar* m_menuBar = nullptr;
    bool m_clipboardFollowed = false;
    bool m_clipboardRead = false;
    bool m_clipboardAddress = false;
    QHash<QString, QAction*> m_items;
    QList<QAction*> m_helpDocs;
    bool m_quitRequested = false;
    // Documents that other starts handed over, opened once the start-up's questions are
    // answered.
    void openHandedOver();
    // The start-up's checks have ended: documents handed over open once no message it left is up.
    void startUpQuestionsAnswered();
    void startUpCheckEnded();
    std::unique_ptr<SingleInstance> m_instance;
    QStringList m_handedOver;
    bool m_startedUp = false;
    bool m_openingHandedOver = false;
    bool m_beginningStartUpChecks = false;
    int m_startUpChecks = 0;
};

// Raised by Debug > Veltrano Control > Raise ERROR.
class NilObjectException : public std::runtime_error {
public:
    NilObjectException() : std::runtime_error("NilObjectException") {}
};
class OutOfBoundsException : public std::runtime_error {
public:
    OutOfBoundsException() : std::runtime_error("OutOfBoundsException") {}
};
