#include "app/App.h"

#include "app/AppDeps.h"
#include "app/AppMainWindow.h"
#include "app/Application.h"
#include "channels/FolderSwap.h"
#include "core/GlobalsFiles.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsLog.h"
#include "core/GlobalsState.h"
#include "core/GlobalsStrings.h"
#include "core/GlobalsWeb.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "platform/sys/Desktop.h"
#include "platform/sys/FileNames.h"
#include "platform/sys/Keyboard.h"
#include "platform/sys/PathBytes.h"
#include "platform/sys/Paths.h"
#include "platform/sys/Shell.h"
#include "platform/sys/SingleInstance.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/HelpTags.h"
#include "platform/ui/MenuCommands.h"
#include "receiver/BoxesPrefs.h"
#include "receiver/Dreambox.h"
#include "receiver/GlobalsIptv.h"
#include "receiver/GlobalsPrograms.h"
#include "receiver/ReceiverQueue.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QScopeGuard>
#include <QSessionManager>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>
#include <QToolTip>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

// Addresses of the maker's pages and the support mail, decided when the program is built; the
// preferences of the same purpose may name others.
#ifndef VELTRANO_HOMEPAGE_URL
#define VELTRANO_HOMEPAGE_URL ""
#endif
#ifndef VELTRANO_YOUTUBE_URL
#define VELTRANO_YOUTUBE_URL ""
#endif
#ifndef VELTRANO_SUPPORT_MAIL
#define VELTRANO_SUPPORT_MAIL ""
#endif

namespace {

App* g_app = nullptr;

const QString kEol = QStringLiteral("\n");

QString cpuName() {
    QFile f(QStringLiteral("/proc/cpuinfo"));
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (line.startsWith("model name")) {
                const qsizetype colon = line.indexOf(':');
                if (colon >= 0)
                    return QString::fromUtf8(line.mid(colon + 1)).trimmed();
            }
        }
    }
    return QSysInfo::currentCpuArchitecture();
}

// The icon as the about page shows it and at its own size, decoded ahead.
struct IconImages {
    QImage full, about;
};

struct IconPreload {
    QString path;
    std::future<IconImages> images;
};

IconPreload& iconPreload() {
    static IconPreload p;
    return p;
}

QIcon bundleIcon(const QString& name) {
    const QString path = Paths::bundleFile(name);
    IconPreload& preload = iconPreload();
    if (preload.images.valid()) {
        const IconImages images = preload.images.get();
        if (preload.path == path && !images.full.isNull()) {
            QIcon icon;
            icon.addPixmap(QPixmap::fromImage(images.full));
            icon.addPixmap(QPixmap::fromImage(images.about));
            return icon;
        }
    }
    return QFileInfo::exists(path) ? QIcon(path) : QIcon();
}

} // namespace

// ---- construction -------------------------------------------------------------------------

App::App() {
    g_app = this;
    hooks.shiftHeld = [] { return Keyboard::shiftKey(); };
    hooks.optionHeld = [] { return Keyboard::optionKey(); };
    hooks.shiftControlHeld = [] { return Keyboard::shiftKey() && Keyboard::controlKey(); };
    hooks.openUrl = [](const QString& url) { Desktop::openUrl(url); };
    hooks.openFile = [](const QString& path) { Desktop::openFile(path); };
    hooks.openMail = [](const QString& to, const QString& subject, const QString& body) {
        Globals::SendEmailWithShowURL(to, subject, body);
    };
    hooks.revealFile = [](const QString& path) { Globals::RevealFile(path); };
    // The fatal-error window's mail link.
    Globals::hooks().sendFeedbackMail = [this](const QString& text,
                                               std::function<void(const QString&)> told) {
        SendFeedbackEmail(text, std::move(told));
    };
    Globals::hooks().feedbackAddress = [] { return FeedbackAddress(); };
    hooks.chooseLogFile = [] {
        QFileDialog dialog(nullptr, QStringLiteral("Start Debug Logging:"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Save Log File to:"));
        FileDialogs::prepare(dialog, QStringLiteral("Veltrano_debug_log.txt"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        FileDialogs::remember(dialog.selectedFiles().constFirst());
        return dialog.selectedFiles().constFirst();
    };
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        gui->installEventFilter(this);
        connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
            if (s == Qt::ApplicationActive)
                Event_Activate();
            else if (s == Qt::ApplicationInactive)
                Event_Deactivate();
        });
        connect(gui, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
            const bool mayAsk = manager.allowsInteraction();
            const bool ends = Event_SessionCommitData(mayAsk);
            if (mayAsk)
                manager.release();
            if (!ends)
                manager.cancel();
        });
    }
}

App::~App() {
    // The decoding thread ends before the application object it may read plugin paths from.
    if (iconPreload().images.valid())
        iconPreload().images.wait();
    if (g_app == this) {
        g_app = nullptr;
        Globals::hooks().sendFeedbackMail = nullptr;
        Globals::hooks().feedbackAddress = nullptr;
    }
}

QString App::kPrefFileName() {
    return QStringLiteral("Veltrano3.pref");
}

void App::preloadPreferences() {
    QuarnPrefs::PreloadPrefFile(kPrefFileName(), true);
}

void App::preloadIcon() {
    // The name Event_Open gives the edition, unless the bundle's name changed since the last run.
    const QString path = Paths::bundleFile(editionOf(BundleName()) + QStringLiteral(".png"));
    IconPreload& preload = iconPreload();
    preload.path = path;
    preload.images = std::async(std::launch::async, [path] {
        IconImages images;
        images.full = QImage(path);
        if (!images.full.isNull())
            images.about = images.full.scaled(128, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return images;
    });
}

App* App::instance() {
    return g_app;
}

// ---- start-up and quit ----------------------------------------------------------------------

void App::Event_Open() {
    Globals::State& g = Globals::state();

    Globals::EnableMenu(false);
    QuarnPrefs::InitPrefFile(kPrefFileName(), true);
    // What the writes of a killed run left beside the file goes, while no other program can be
    // writing it: this one holds the folder.
    if (m_instance && m_instance->holdsFolder())
        QuarnPrefs::RemoveLeftoverWrites(kPrefFileName());
    // Once the preferences are read: the header names the VLC the user chose.
    if (hooks.debugLoggingAtStart)
        StartStopDebugLogging();
    // The language is a preference: texts are looked up, and the menus built, only now.
    LanguageConstants::startUp();
    // A file that could not be read was moved aside: the user hears of both names, also on the
    // terminal, and the start goes on.
    if (const QString unusable = QuarnPrefs::UnusableFileMessage(); !unusable.isEmpty()) {
        std::fprintf(stderr, "%s\n",
                     qPrintable(QString(unusable).replace(QLatin1Char('\r'), QLatin1Char('\n'))));
        AppDeps::ShowInfo(unusable, nullptr, QString());
    }
    // A folder swap killed between its renames is put back before any settings folder is read: the
    // name may be one this run would not know (chosen in a run that never quit normally).
    if (const QStringList told = FolderSwap::recoverNotedSwaps(); !told.isEmpty())
        AppDeps::ShowInfo(told.join(QStringLiteral("\n\n")), nullptr, QString());
    if (!m_menuBar && hooks.menuBar)
        bindMenuHandlers(hooks.menuBar());
    HideExtraMenus();
    AppIsOpened = true;
    setHelpDocsMenu();
    if (m_quitRequested)
        return;

    LastSavedAppName = QuarnPrefs::GetPref("LastSavedAppName", QStringLiteral("Veltrano.app"));

    // The edition follows the bundle's name; a new name converts the program.
    const QString bundle = BundleName();
    const bool maroska = bundle.compare(QLatin1String("Maroska.app"), Qt::CaseInsensitive) == 0;
    const bool veltrano = bundle.compare(QLatin1String("Veltrano.app"), Qt::CaseInsensitive) == 0;
    if (bundle.compare(LastSavedAppName, Qt::CaseInsensitive) != 0 && (maroska || veltrano)) {
        if (maroska) {
            g.App_Name = QStringLiteral("Maroska");
            ConvertApp(false);
        } else {
            ConvertApp(true);
            g.App_Name = QStringLiteral("Veltrano");
        }
        AppDeps::MsgBox(g.App_Name +
                        QStringLiteral(" needs to be restarted, to take full effect of the name change!"));
        LastSavedAppName = bundle;
    } else {
        g.App_Name = editionOf(bundle);
    }
    applyEdition();

    if (QAction* webTv = menuItem("ToolsWebTV"))
        webTv->setVisible(false);

    ShowToolTips = QuarnPrefs::GetPref("ShowToolTips", true);
    applyToolTips();

    g.AllwaysShowDebugMenu = QuarnPrefs::GetPref("AllwaysShowDebugMenu", false);
    if (QMenu* debug = menu("DebugMenu")) {
        debug->menuAction()->setVisible(g.AllwaysShowDebugMenu);
        debug->setTitle(QStringLiteral("Debug"));
    }

    AppDeps::CheckVlcExists();
    g.FtpTabCount = QuarnPrefs::GetPref("FtpTabCount", 1);
    const QFileInfo movies(Globals::VeltranoMovieFolder());
    const QFileInfo lastMovies = QuarnPrefs::GetPref("LastKnowingMovieFolder", movies);
    g.LastKnowingMovieFolder = lastMovies.filePath().isEmpty() ? QString() : lastMovies.absoluteFilePath();
    g.dynDNSadress = QuarnPrefs::GetPref("dynDNSadress", QString());
    const QFileInfo timerTarget = QuarnPrefs::GetPref("DefaultMacTimerTargetFolder", movies);
    g.DefaultMacTimerTargetFolder =
        timerTarget.filePath().isEmpty() ? QString() : timerTarget.absoluteFilePath();

    // No receiver counts as reachable until one has been tested.
    Dreambox::state().OFFLINE = true;

    g.ShowAbout = QuarnPrefs::GetPref("ShowAbout", true);
    FirstStartOfVeltrano = QuarnPrefs::GetPref("FirstStartOfVeltrano", true);
    if (QuarnPrefs::GetPref("LastUsedVersion", QString()) != AppVersion()) {
        g.ShowAbout = true;
        AppMainWindow::setPreferencesPage(0);
    }

    g.BoxesPrefsString = QuarnPrefs::GetPref("BoxesPrefsString", BoxesPrefs::DefaultString());
    AppMainWindow::ReCreateBoxesFromPrefString();
    // The receiver chosen now is checked once the start has asked what it asks first.
    AppMainWindow::holdReceiverCheck();

    // Asked for, the receiver choice comes first: the rest of the start-up goes on once the
    // user has chosen.
    if (QuarnPrefs::GetPref("cbShowBoxSelection", false) || (hooks.shiftHeld && hooks.shiftHeld())) {
        AppMainWindow::showSelectStartBox(this, [this] { finishOpen(); });
        return;
    }
    AppMainWindow::selectBox(QuarnPrefs::GetPref("LastUsedBox", 0));
    finishOpen();
}

void App::finishOpen() {
    const Globals::State& g = Globals::state();
    AppMainWindow::CreateDreamboxMenu();
    AppMainWindow::setToolsPanelValue(g.ShowAbout ? 6 : 0);
    // The example receiver of a first start is nobody's: the Boxes page says how to add one.
    if (BoxesPrefs::IsUntouchedDefault(g.BoxesPrefsString))
        AppMainWindow::showNoReceiverYet();
    m_firstStart = FirstStartOfVeltrano;
    FirstStartOfVeltrano = false;
    // A document's question comes first, alone; the check follows for the receiver it leaves.
    if (m_startDocuments.isEmpty())
        checkReceiverAtStart();
    else
        QTimer::singleShot(0, this, &App::openStartDocuments);
    emit Opened();
}

void App::openAtStart(const QStringList& documents) {
    m_startDocuments = documents;
}

void App::openStartDocuments() {
    if (m_startDocuments.isEmpty()) {
        checkReceiverAtStart();
        return;
    }
    // The next one, or the check, follows whatever this one does, a failure included.
    const auto next = qScopeGuard([this] { QTimer::singleShot(0, this, &App::openStartDocuments); });
    Event_OpenDocument(m_startDocuments.takeFirst());
}

// The start's one receiver check: before the About page, unless this is the very first start;
// with the tools shown, the bouquet editor's own. With no receiver chosen (the user stays
// offline) there is nothing to check.
void App::checkReceiverAtStart() {
    const Globals::State& g = Globals::state();
    const bool receiver = AppMainWindow::selectedBox() >= 0;
    // Every check begun here is the start-up's: its questions come before any handed over.
    m_beginningStartUpChecks = true;
    if (receiver && g.ShowAbout && !m_firstStart)
        AppDeps::CheckBoxAvailable(startUpCheck({}));
    AppMainWindow::releaseReceiverCheck(receiver);
    m_beginningStartUpChecks = false;
    if (m_startUpChecks == 0)
        startUpQuestionsAnswered();
}

void App::Event_Close() {
    Globals::killRtmpdump();
    doWritePrefFile();
    Paths::removeTempFolder();
}

bool App::Event_SessionCommitData(bool mayAsk) {
    if (mayAsk && !AppMainWindow::confirmQuit())
        return false;
    // The session may end the program without a further word: what the quit stores is kept now.
    AppMainWindow::storeForQuit();
    doWritePrefFile();
    return true;
}

void App::doWritePrefFile() {
    const Globals::State& g = Globals::state();
    QuarnPrefs::SetPref("ShowToolTips", ShowToolTips);
    QuarnPrefs::SetPref("ShowAbout", g.ShowAbout);
    QuarnPrefs::SetPref("BoxesPrefsString", g.BoxesPrefsString);
    QuarnPrefs::SetPref("LastUsedVersion", AppVersion());
    QuarnPrefs::SetPref("FirstStartOfVeltrano", FirstStartOfVeltrano);
    QuarnPrefs::SetPref("dynDNSadress", g.dynDNSadress);
    QuarnPrefs::SetPref("LastKnowingMovieFolder", QFileInfo(g.LastKnowingMovieFolder));
    QuarnPrefs::SetPref("DefaultMacTimerTargetFolder", QFileInfo(g.DefaultMacTimerTargetFolder));
    QuarnPrefs::SetPref("FtpTabCount", int(g.FtpTabCount));
    QuarnPrefs::SetPref("AllwaysShowDebugMenu", g.AllwaysShowDebugMenu);
    QuarnPrefs::SetPref("LastSavedAppName", LastSavedAppName);
    // An empty receiver list leaves the file on disk as it was.
    if (!Globals::RemoveAll(g.BoxesPrefsString, QStringLiteral(",")).isEmpty())
        QuarnPrefs::WritePrefFile();
}

bool App::Event_UnhandledException(const std::exception& e) {
    return AppDeps::FatalErrorMessage(e);
}

bool App::Event_UnhandledExceptionUnknown() {
    return AppDeps::FatalErrorMessageUnknown();
}

// ---- edition --------------------------------------------------------------------------------

QString App::editionOf(const QString& bundle) {
    const bool known = bundle.compare(QLatin1String("Maroska.app"), Qt::CaseInsensitive) == 0 ||
                       bundle.compare(QLatin1String("Veltrano.app"), Qt::CaseInsensitive) == 0;
    return known ? Globals::RemoveSuffix(bundle, QStringLiteral(".")) : QStringLiteral("Veltrano");
}

QString App::BundleName() {
    const QString env = qEnvironmentVariable("VELTRANO_BUNDLE_NAME");
    if (!env.isEmpty())
        return env;
    const QString exe = QCoreApplication::instance()
                            ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
                            : QString();
    if (exe.compare(QLatin1String("veltrano"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Veltrano.app");
    if (exe.compare(QLatin1String("maroska"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Maroska.app");
    return exe + QStringLiteral(".app");
}

// There is no bundle to rewrite here: the edition shows in the program's display name and
// icon, which follow the edition at every start.
void App::ConvertApp(bool toVeltrano) {
    Globals::state().App_Name = toVeltrano ? QStringLiteral("Veltrano") : QStringLiteral("Maroska");
    applyEdition();
}

void App::applyEdition() {
    const QString name = Globals::state().App_Name;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    QGuiApplication::setApplicationDisplayName(name);
    const QIcon icon = bundleIcon(name + QStringLiteral(".png"));
    if (!icon.isNull())
        QGuiApplication::setWindowIcon(icon);
}

// ---- system ---------------------------------------------------------------------------------

QString App::MacOSVersion() {
    const QString product = QSysInfo::productVersion();
    if (!product.isEmpty() && product != QLatin1String("unknown"))
        return product;
    const QString kernel = QSysInfo::kernelVersion();
    return kernel.isEmpty() ? QStringLiteral("???") : kernel;
}

QString App::BundleResourceFolderQNL() {
    return Paths::bundleFolder();
}

QString App::AppVersion() {
    const QString v = QCoreApplication::applicationVersion();
    return v.isEmpty() ? QStringLiteral(VELTRANO_VERSION) : v;
}

// ---- tool tips and menu updates -------------------------------------------------------------

void App::SetShowToolTips(bool show) {
    ShowToolTips = show;
    applyToolTips();
}

void App::applyToolTips() {
    HelpTags::setUserChoice(ShowToolTips);
    if (!ShowToolTips && qobject_cast<QApplication*>(QCoreApplication::instance()))
        QToolTip::hideText();
}

bool App::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ToolTip:
        // Off by the user's choice, unless a window shows its own while the pointer is over it.
        if (!HelpTags::displayed())
            return true;
        break;
    case QEvent::Quit:
        // The session's end or a signal: nobody may be there to answer. Left to Qt, the windows
        // would close, and the main window's close asks the quit question.
        if (watched == QCoreApplication::instance() && AppMainWindow::endForSession())
            return true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void App::Event_EnableMenuItems() {
    const Globals::State& g = Globals::state();
    if (QAction* tips = menuItem("HelpShowTooltips")) {
        tips->setCheckable(true);
        tips->setChecked(ShowToolTips);
    }
    const bool logging = !g.DebugLogFile.isEmpty();
    if (QMenu* debug = menu("DebugMenu")) {
        const bool keys = hooks.shiftControlHeld && hooks.shiftControlHeld();
        debug->menuAction()->setVisible(keys || logging || g.AllwaysShowDebugMenu);
        debug->setTitle(logging ? QStringLiteral("\u2022Debug\u2022") : QStringLiteral("Debug"));
    }
    if (QAction* item = menuItem("DebugLogging")) {
        item->setText(logging ? QStringLiteral("Stop Debug Logging...")
                              : QStringLiteral("Start Debug Logging..."));
        item->setIcon(
            bundleIcon(logging ? QStringLiteral("LED_on_pic.png") : QStringLiteral("LED_off_pic.png")));
    }
    const bool enigma2 = !Dreambox::state().OFFLINE && Dreambox::isEnigma2();
    if (QAction* item = menuItem("SpecialPlayInternMovie")) {
        item->setText(LanguageConstants::kPlayInternetMovie() + QStringLiteral("..."));
        item->setEnabled(enigma2);
    }
    if (QAction* item = menuItem("SpecialPlayInternMovieClipboard")) {
        const bool address = enigma2 && clipboardHoldsAddress();
        item->setText(LanguageConstants::kPlayInternetMovie() + QLatin1Char(' ') +
                      Globals::BracketString(LanguageConstants::kClipboard()));
        item->setEnabled(address);
    }
}

// ---- menus ----------------------------------------------------------------------------------

// Whether the clipboard starts with an address ("…://"), read again only when it changes.
bool App::clipboardHoldsAddress() {
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!gui)
        return false;
    if (!m_clipboardFollowed) {
        m_clipboardFollowed = true;
        connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
                [this] { m_clipboardRead = false; });
    }
    if (!m_clipboardRead) {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        m_clipboardAddress =
            data && data->hasText() && Globals::Contains(data->text().left(8), QStringLiteral("://"));
        m_clipboardRead = true;
    }
    return m_clipboardAddress;
}

void App::bindMenuHandlers(QMenuBar* menuBar) {
    m_menuBar = menuBar;
    m_items.clear();
    m_helpDocs.clear();
    if (!menuBar)
        return;
    for (QAction* a : menuBar->findChildren<QAction*>()) {
        if (a->objectName() == QLatin1String("HelpDoc")) {
            m_helpDocs << a;
            continue;
        }
        if (!a->objectName().isEmpty() && !m_items.contains(a->objectName()))
            m_items.insert(a->objectName(), a);
    }
    for (QMenu* m : menuBar->findChildren<QMenu*>()) {
        if (!m->objectName().isEmpty())
            m_items.insert(m->objectName(), m->menuAction());
    }
    MenuCommands::addUpdateStep(this, [this](QWidget*) { Event_EnableMenuItems(); });

    const std::pair<const char*, bool (App::*)()> handlers[] = {
        {"HelpDebug", &App::_HelpDebug_Action},
        {"HelpShowTooltips", &App::_HelpShowTooltips_Action},
        {"HelpQuarnellHompege", &App::_HelpQuarnellHompege_Action},
        {"HelpSendfeedback", &App::_HelpSendfeedback_Action},
        {"HelpYouTube", &App::_HelpYouTube_Action},
        {"HelpSystem", &App::_HelpSystem_Action},
        {"SpecialExtractIpk", &App::_SpecialExtractIpk_Action},
        {"DebugRebootBox", &App::_DebugRebootBox_Action},
        {"DebugRestartEnigma", &App::_DebugRestartEnigma_Action},
        {"DebugInit3", &App::_DebugInit3_Action},
        {"DebugInit5", &App::_DebugInit5_Action},
        {"DebugLogging", &App::_DebugLogging_Action},
        {"DebugRaiseNilError", &App::_DebugRaiseNilError_Action},
        {"DebugRaiseOutOfError", &App::_DebugRaiseOutOfError_Action},
        {"DebugOffline", &App::_DebugOffline_Action},
        {"DebugShowTempFolder", &App::_DebugShowTempFolder_Action},
        {"DebugReloadSettings", &App::_DebugReloadSettings_Action},
        {"DebugInit4", &App::_DebugInit4_Action},
        {"DebugKillallEnigma2", &App::_DebugKillallEnigma2_Action},
        {"SpecialPlayInternMovie", &App::_SpecialPlayInternMovie_Action},
        {"SpecialPlayInternMovieClipboard", &App::_SpecialPlayInternMovieClipboard_Action},
        {"Debugkillallenigma2minus9", &App::_Debugkillallenigma2minus9_Action},
        {"DebugToggleStandby", &App::_DebugToggleStandby_Action},
        {"DebugShutDown", &App::_DebugShutDown_Action},
        {"DebugShowWebinterfaceGUI", &App::_DebugShowWebinterfaceGUI_Action},
        {"DebugEXIT", &App::_DebugEXIT_Action},
    };
    for (const auto& [name, handler] : handlers) {
        if (QAction* a = m_items.value(QLatin1String(name))) {
            // An error raised by a command is reported here: Qt's own code between the click
            // and the handler cannot let an exception pass through it.
            connect(a, &QAction::triggered, this, [this, h = handler] {
                try {
                    (this->*h)();
                } catch (...) {
                    Application::reportCurrentException();
                }
            });
        }
    }
    for (int i = 0; i < m_helpDocs.size(); ++i)
        connect(m_helpDocs[i], &QAction::triggered, this, [this, i] { _HelpDoc_Action(i); });
}

QAction* App::menuItem(const QString& name) const {
    return m_items.value(name);
}

QMenu* App::menu(const QString& name) const {
    QAction* a = m_items.value(name);
    return a ? a->menu() : nullptr;
}

void App::HideExtraMenus() {
    if (QMenu* m = menu("BouquetToolMenu")) {
        m->menuAction()->setVisible(false);
        m->setTitle(QStringLiteral("-") + LanguageConstants::kBouquet() + QStringLiteral("-"));
    }
    if (QMenu* m = menu("StreamToolMenu")) {
        m->menuAction()->setVisible(false);
        m->setTitle(QStringLiteral("-") + LanguageConstants::kStreaming() + QStringLiteral("-"));
    }
}

namespace {
// Why the help pages cannot be shown: the folder is not there, or it (or one of its pages) is
// there but cannot be read, with the system's words for why. A folder closed to this user (a
// package's, root's at 0700) is there for isDir() all the same.
struct DocsProblem {
    enum class Kind { None, Missing, Unreadable };
    Kind kind = Kind::None;
    QString path;   // the folder, or the page that cannot be read
    QString reason; // the system's words
};

DocsProblem unreadable(const QString& path, int error) {
    return {DocsProblem::Kind::Unreadable, path, PathBytes::errorText(error)};
}

DocsProblem docsProblem(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    struct stat info {};
    if (::stat(path.constData(), &info) != 0) {
        const int error = errno;
        return error == ENOENT ? DocsProblem{DocsProblem::Kind::Missing, folder, {}}
                               : unreadable(folder, error);
    }
    if (!S_ISDIR(info.st_mode))
        return unreadable(folder, ENOTDIR);
    if (::access(path.constData(), R_OK | X_OK) != 0)
        return unreadable(folder, errno);
    const QStringList pages =
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QString& page : pages) {
        const QString pagePath = folder + QLatin1Char('/') + page;
        if (page.compare(QStringLiteral("icon\r"), Qt::CaseInsensitive) != 0 &&
            ::access(QFile::encodeName(pagePath).constData(), R_OK) != 0)
            return unreadable(pagePath, errno);
    }
    return {};
}
} // namespace

QString App::DocsFolder() {
    const bool german =
        LanguageConstants::kActiveLanguage().compare(QLatin1String("german"), Qt::CaseInsensitive) == 0;
    const QString folder = BundleResourceFolderQNL() + QStringLiteral("/Docs/") +
                           (german ? QStringLiteral("docs_german") : QStringLiteral("docs_english"));
    const DocsProblem problem = docsProblem(folder);
    if (problem.kind == DocsProblem::Kind::None)
        return folder;
    const QString docs = Globals::QuotedString(QStringLiteral("Docs"), false);
    // What is wrong, and the folder or page it is wrong with.
    QString what;
    if (problem.kind == DocsProblem::Kind::Missing)
        what = docs + QStringLiteral(" folder is missing!");
    else if (problem.path == folder)
        what = docs + QStringLiteral(" folder cannot be read: ") + problem.reason;
    else
        what = QStringLiteral("A page of the ") + docs + QStringLiteral(" folder cannot be read: ") +
               problem.reason;
    const QString message = what + kEol + problem.path;
    const QString quits = QStringLiteral("Veltrano will now quit!");
    // Also on the terminal, where a user who started it from there looks.
    std::fprintf(stderr, "%s\n%s\n", qPrintable(message), qPrintable(quits));
    AppDeps::MsgBox(message + kEol + kEol + quits);
    m_quitRequested = true;
    QCoreApplication::quit();
    return QString();
}

void App::setHelpDocsMenu() {
    const QString folder = DocsFolder();
    if (folder.isEmpty() || m_helpDocs.isEmpty())
        return;
    QAction* first = m_helpDocs.constFirst();
    auto* submenu = qobject_cast<QMenu*>(first->parent());
    bool firstKept = true;
    const QFileInfoList items =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo& item : items) {
        const QString name = item.fileName();
        // Hidden files and the file that holds a folder's custom icon.
        if (name.startsWith('.') || name.compare(QStringLiteral("icon\r"), Qt::CaseInsensitive) == 0)
            continue;
        const QString text = Globals::RemoveSuffix(name, QStringLiteral("."));
        QAction* element = first;
        if (!firstKept) {
            if (!submenu)
                break;
            element = submenu->addAction(text);
            element->setObjectName(QStringLiteral("HelpDoc"));
            const int index = int(m_helpDocs.size());
            m_helpDocs << element;
            connect(element, &QAction::triggered, this, [this, index] { _HelpDoc_Action(index); });
        }
        element->setText(text);
        element->setData(item.absoluteFilePath());
        firstKept = false;
    }
}

// ---- menu handlers --------------------------------------------------------------------------

void App::openUrl(const QString& url) {
    if (!url.isEmpty() && hooks.openUrl)
        hooks.openUrl(url);
}

bool App::_HelpDebug_Action() {
    AppDeps::ShowDebugWindow();
    return true;
}

bool App::_HelpShowTooltips_Action() {
    ShowToolTips = !ShowToolTips;
    applyToolTips();
    AppMainWindow::setShowTooltipsCheckBox(ShowToolTips);
    return true;
}

// The program's own pages are settings with no built-in address: without one, say so.
void App::openOwnPage(const QString& key, const QString& builtIn, const QString& what) {
    const QString url = QuarnPrefs::GetPref(key, builtIn).trimmed();
    if (url.isEmpty()) {
        AppDeps::MsgBox(
            QStringLiteral("No address is set for %1 (the setting \"%2\"), so nothing can be opened.")
                .arg(what, key));
        return;
    }
    openUrl(url);
}

bool App::_HelpQuarnellHompege_Action() {
    openOwnPage(QStringLiteral("HomepageURL"), QStringLiteral(VELTRANO_HOMEPAGE_URL),
                QStringLiteral("the homepage"));
    return true;
}

bool App::_HelpYouTube_Action() {
    openOwnPage(QStringLiteral("YouTubeURL"), QStringLiteral(VELTRANO_YOUTUBE_URL),
                QStringLiteral("the video channel"));
    return true;
}

bool App::_HelpSendfeedback_Action() {
    SendFeedbackEmail(QString());
    return true;
}

bool App::_HelpDoc_Action(int index) {
    if (index < 0 || index >= m_helpDocs.size())
        return true;
    const QString path = m_helpDocs[index]->data().toString();
    if (!path.isEmpty() && QFileInfo::exists(path) && hooks.openFile)
        hooks.openFile(path);
    return true;
}

bool App::_HelpSystem_Action() {
    // Help... opens nothing of its own: the help documents are items of their own.
    return false;
}

bool App::_SpecialPlayInternMovie_Action() {
    AppDeps::QuickStream();
    return true;
}

bool App::_SpecialPlayInternMovieClipboard_Action() {
    AppDeps::QuickStreamClipboard();
    return true;
}

bool App::_SpecialExtractIpk_Action() {
    ExtractIpk(LanguageConstants::kIpkPromptText(), LanguageConstants::kIpkAlertText());
    return true;
}

bool App::_DebugLogging_Action() {
    StartStopDebugLogging();
    return true;
}

bool App::_DebugOffline_Action() {
    Dreambox::state().OFFLINE = true;
    AppMainWindow::setTitle(QStringLiteral("OFFLINE"));
    return true;
}

bool App::_DebugShowTempFolder_Action() {
    if (hooks.revealFile)
        hooks.revealFile(Paths::tempFolder());
    return true;
}

bool App::_DebugRaiseNilError_Action() {
    throw NilObjectException();
}

bool App::_DebugRaiseOutOfError_Action() {
    throw OutOfBoundsException();
}

QString App::WebinterfaceGuiUrl(bool mobile) {
    const Dreambox::State& d = Dreambox::state();
    QString url = QStringLiteral("http://") + d.BoxIP;
    if (d.BoxPort != QLatin1String("80"))
        url += QLatin1Char(':') + d.BoxPort;
    if (mobile)
        url += QStringLiteral("/mobile");
    return url;
}

bool App::_DebugShowWebinterfaceGUI_Action() {
    openUrl(WebinterfaceGuiUrl(hooks.optionHeld && hooks.optionHeld()));
    return true;
}

bool App::_DebugToggleStandby_Action() {
    AppDeps::ToggleStandby();
    return true;
}

bool App::_DebugShutDown_Action() {
    AppDeps::DeepSleep();
    return true;
}

bool App::_DebugRestartEnigma_Action() {
    AppDeps::RestartEnigma();
    return true;
}

bool App::_DebugRebootBox_Action() {
    AppDeps::Reboot();
    return true;
}

bool App::_DebugReloadSettings_Action() {
    AppDeps::ReloadUserBouquets([](bool ok) {
        AppDeps::MsgBox(ok ? QStringLiteral("Reload: Ok") : QStringLiteral("Reload: Failed"));
    });
    return true;
}

bool App::_DebugEXIT_Action() {
    AppDeps::RemoteControlKey(QStringLiteral("174"));
    return true;
}

bool App::_DebugInit3_Action() {
    AppDeps::DebugDoCommand(QStringLiteral("init 3"));
    return true;
}

bool App::_DebugInit4_Action() {
    AppDeps::DebugDoCommand(QStringLiteral("init 4"));
    return true;
}

bool App::_DebugInit5_Action() {
    AppDeps::DebugDoCommand(QStringLiteral("init 5"));
    return true;
}

bool App::_DebugKillallEnigma2_Action() {
    AppDeps::DebugDoCommand(QStringLiteral("killall enigma2"));
    return true;
}

bool App::_Debugkillallenigma2minus9_Action() {
    AppDeps::DebugDoCommand(QStringLiteral("killall -9 enigma2"));
    return true;
}

// ---- debug logging and feedback mail --------------------------------------------------------

namespace {
// The last header line; it comes once VLC has told its version.
QString debugLogVlcLine(const QString& version) {
    return QStringLiteral(">VLC Version: ") + version + kEol;
}

// Each start of the log counts: a header that waits for VLC is written only for the last.
int g_debugLogStarts = 0;
} // namespace

QString App::DebugLogHeader(const QDateTime& when) {
    return debugLogHead(when) + debugLogVlcLine(Globals::GetVlcVersion());
}

QString App::debugLogHead(const QDateTime& when) {
    const QLocale locale = QLocale::system();
    const QString hyphens(30, QLatin1Char('-'));
    QString out = QStringLiteral("-----Start debug logging------") + kEol + QString(11, QLatin1Char(' ')) +
                  locale.toString(when.date(), QLocale::ShortFormat) + QStringLiteral(" | ") +
                  locale.toString(when.time(), QLocale::LongFormat) + kEol + hyphens + kEol + kEol;
    const auto line = [&out](const QString& text) { out += text + kEol; };
    const Dreambox::State& d = Dreambox::state();
    line(QStringLiteral(">Veltrano v") + AppVersion());
    if (d.OFFLINE) {
        line(QStringLiteral(">Box is OFFLINE"));
    } else {
        line(QStringLiteral(">Box Name: ") + d.BoxName);
        line(QStringLiteral(">Box Model: ") + d.BoxModel);
        line(QStringLiteral(">Box OS: ") + d.BoxOS);
        line(QStringLiteral(">Box Front Processor: ") + d.BoxFrontProcessor);
        line(QStringLiteral(">Box Image: ") + d.BoxImage);
        line(QStringLiteral(">Box Firmeware: ") + d.BoxFirmeware);
        line(QStringLiteral(">Internet Box: ") + Globals::BooleanToString(d.BoxIsInternet));
        line(QStringLiteral(">IP: ") + d.BoxIP);
        line(QStringLiteral(">Box Using HTTPS: ") + Globals::BooleanToString(d.BoxUsingHTTPS));
        line(QStringLiteral(">Box User Name: ") + d.BoxUserName);
        // Never the password itself.
        line(QStringLiteral(">Box Password: ") +
             (d.BoxPassword.isEmpty() ? QString() : QStringLiteral("********")));
        line(QStringLiteral(">BoxWebinterface: ") + d.BoxWebinterface);
        line(QStringLiteral(">Box Picon Path: ") + d.BoxPiconPath);
        const QString indent = QStringLiteral("\r        ");
        QString tuners = d.BoxTuners;
        tuners.replace(QChar(0), indent);
        line(QStringLiteral(">Box Tuners: ") + indent + tuners);
    }
    line(QStringLiteral(">Computer: ") + cpuName());
    line(QStringLiteral(">OS: ") + MacOSVersion());
    return out;
}

QString App::DebugLogClosing(const QDateTime& when) {
    const QLocale locale = QLocale::system();
    return QStringLiteral("----Finished debug logging----") + kEol +
           locale.toString(when.date(), QLocale::ShortFormat) + QStringLiteral(" | ") +
           locale.toString(when.time(), QLocale::LongFormat) + kEol + QString(30, QLatin1Char('-')) + kEol;
}

void App::StartStopDebugLogging() {
    const QDateTime now = QDateTime::currentDateTime();
    const QString current = Globals::state().DebugLogFile;
    if (!current.isEmpty() && QFileInfo::exists(current)) {
        Globals::WriteToDebugWindow(DebugLogClosing(now));
        if (hooks.revealFile)
            hooks.revealFile(current);
        Globals::SetDebugLogFile(QString());
        return;
    }
    // The header ends with VLC's version. VLC is asked before the user chooses the file, so that
    // it has answered by then; the header waits for one that has not. A log that starts with the
    // program comes before the start has looked for VLC (after the preferences are read): it
    // names the VLC the start takes when it need not ask.
    const int start = ++g_debugLogStarts;
    if (Globals::state().VlcPath.isEmpty())
        Globals::state().VlcPath = Globals::VlcPathFound();
    struct Pending {
        std::optional<QString> version;
        std::function<void(const QString&)> write;
    };
    const auto pending = std::make_shared<Pending>();
    Globals::FetchVlcVersion(this, [pending](const QString& version) {
        pending->version = version;
        if (pending->write)
            pending->write(version);
    });
    const QString path = hooks.chooseLogFile ? hooks.chooseLogFile() : QString();
    if (path.isEmpty())
        return;
    // A new log never continues an old one. It shows what the receivers answer, a provider's
    // login in an IPTV bouquet included: a new file is the owner's alone, and one the user named
    // again keeps the mode they gave it.
    if (!PathBytes::writeFile(path, {}, nullptr, PathBytes::Access::PrivateIfNew))
        return; // logging stays off
    // The receiver and the computer as they are now, when the command was given.
    const QByteArray head = debugLogHead(now).toUtf8();
    pending->write = [path, head, start](const QString& version) {
        if (start != g_debugLogStarts)
            return; // another start came
        const int fd = PathBytes::openPrivate(path, O_TRUNC);
        if (fd < 0)
            return; // the file went: logging stays off
        const QByteArray header = head + debugLogVlcLine(version).toUtf8();
        const bool written = PathBytes::writeAll(fd, header.constData(), header.size());
        ::close(fd);
        if (!written) {
            QFile::remove(path);
            return;
        }
        Globals::SetDebugLogFile(path);
    };
    if (pending->version)
        pending->write(*pending->version);
}

QString App::FeedbackBody(const QString& text, bool boxHasPassword) {
    const Dreambox::State& d = Dreambox::state();
    const QString pad(5, QLatin1Char(' '));
    const QString next = kEol + pad;
    QString body;
    if (!text.isEmpty())
        body += kEol + kEol + text;
    body += QStringLiteral(" ") + kEol + kEol;
    body += QStringLiteral("- . - . - . -  SYSTEM INFO  - . - . - . -") + next;
    body += Globals::state().App_Name + QStringLiteral("      version:  ") + AppVersion() + next;
    body += QStringLiteral("Language: ") + LanguageConstants::kActiveLanguage() + next;
    body += QStringLiteral("Box: ") + d.BoxModel + QLatin1Char(' ') + Globals::BracketString(d.BoxOS) + next;
    body += QStringLiteral("Image: ") + d.BoxImage + next;
    body += QStringLiteral("Firmware: ") + d.BoxFirmeware + next;
    body += QStringLiteral("Front Processor: ") + d.BoxFrontProcessor + next;
    QString tuners = d.BoxTuners;
    tuners.replace(QChar(0), QStringLiteral("\r") + pad);
    body += tuners + next;
    body += QStringLiteral("Web Interface: ") + d.BoxWebinterface + next;
    body += QStringLiteral("Box Network Type: ") +
            (d.BoxIsInternet ? QStringLiteral("Internet") : QStringLiteral("Local")) + next;
    if (!boxHasPassword)
        body += QStringLiteral("BOX HAS NO PASSWORD") + next;
    body += QStringLiteral("Computer: ") + cpuName() + next;
    body += QStringLiteral("OS: ") + MacOSVersion() + next;
    body += QStringLiteral("VLC Version: ") + Globals::GetVlcVersion() + kEol;
    body += QStringLiteral("- . - . - . - . - . - . - . - . - . - . - . - . -. - . -");
    return body;
}

QString App::FeedbackAddress() {
    return QuarnPrefs::GetPref("FeedbackMailAddress", QStringLiteral(VELTRANO_SUPPORT_MAIL)).trimmed();
}

namespace {

// The package the program is installed from, when it is.
const QString kPackageName = QStringLiteral("veltrano");

// "Jane Doe <jane@example.org>" from dpkg-query's answer ("install ok installed" and the
// Maintainer field on the next line); empty unless the package is installed.
QString maintainerOf(const QString& answer) {
    const QStringList lines = answer.split(QLatin1Char('\n'));
    if (lines.size() < 2 || lines.at(0).trimmed().section(QLatin1Char(' '), -1) != QLatin1String("installed"))
        return QString();
    return lines.at(1).trimmed();
}

// Whom a report goes to, said to the user.
QString reportRecipient(const QString& maintainer) {
    const QString name =
        Globals::state().App_Name.isEmpty() ? QStringLiteral("Veltrano") : Globals::state().App_Name;
    if (maintainer.isEmpty())
        return QStringLiteral("whoever gave you %1").arg(name);
    return QStringLiteral("%1, who gave you %2 (the maintainer of its package)").arg(maintainer, name);
}

} // namespace

void App::FetchPackageMaintainer(std::function<void(const QString& maintainer)> done) {
    // Read at run time: the package that is installed names who gave it.
    auto* shell = new Shell(this);
    shell->mode = Shell::Mode::Asynchronous;
    shell->mergeErrorOutput = false;
    auto answered = std::make_shared<bool>(false);
    const auto answer = [done = std::move(done), answered](const QString& maintainer) {
        if (*answered)
            return;
        *answered = true;
        if (done)
            done(maintainer);
    };
    connect(shell, &Shell::completed, this, [shell, answer](int exitCode) {
        const QString out = shell->readAll();
        shell->deleteLater();
        answer(exitCode == 0 ? maintainerOf(out) : QString());
    });
    if (!shell->execute(QStringLiteral("dpkg-query"),
                        {QStringLiteral("--show"),
                         QStringLiteral("--showformat=${Status}\\n${Maintainer}\\n"), kPackageName})) {
        shell->deleteLater();
        answer(QString()); // no dpkg: the plain wording
        return;
    }
    // A package database that does not answer leaves the plain wording, not a report held back.
    QTimer::singleShot(10000, shell, [shell] { shell->close(); });
}

namespace {

// What a report's file holds from now on, on the disk: report in place of what it held.
bool rewrite(int fd, const QByteArray& report) {
    return ::lseek(fd, 0, SEEK_SET) == 0 && PathBytes::writeAll(fd, report.constData(), report.size()) &&
           PathBytes::retried([&] { return ::ftruncate(fd, report.size()); }) == 0 && ::fsync(fd) == 0;
}

// The home folder as the disk spells it: Qt's own spelling of a name that is not UTF-8 leads to
// no folder.
QString homeFolder() {
    const QString home = PathBytes::decode(qgetenv("HOME"));
    return !home.isEmpty() && PathBytes::isDir(home) ? home : QDir::homePath();
}

QString keptWords(const QString& path) {
    return QStringLiteral("The report is on the clipboard and saved as \"%1\".").arg(path);
}

QString notKeptWords(const QString& path, const QString& why) {
    return QStringLiteral("The report is on the clipboard; it could not be saved as \"%1\" (%2).")
        .arg(path, why);
}

} // namespace

App::KeptReport::~KeptReport() {
    if (m_fd >= 0)
        ::close(m_fd);
}

QString App::KeptReport::complete(const QString& report) {
    if (QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard && clipboard->text() == m_onClipboard) {
        clipboard->setText(report);
        m_onClipboard = report;
    }
    if (m_fd < 0)
        return m_told;
    // The user may have moved or removed the file since the click: the report is not where the
    // line said, and the line says so.
    const auto stillNamed = [this] {
        struct stat own, named;
        return ::fstat(m_fd, &own) == 0 && PathBytes::linkStat(m_path, &named) &&
               own.st_dev == named.st_dev && own.st_ino == named.st_ino;
    };
    if (!stillNamed()) {
        m_told =
            QStringLiteral("The report is on the clipboard; \"%1\" was moved or removed before the report "
                           "was complete, so it is not saved there.")
                .arg(m_path);
        (void)rewrite(m_fd, report.toUtf8());
        ::close(m_fd);
        m_fd = -1;
        return m_told;
    }
    if (!rewrite(m_fd, report.toUtf8())) {
        QString why = PathBytes::errorText(errno);
        // The report kept first fits where it stood: the file holds it whole again, never part of
        // the longer one.
        if (rewrite(m_fd, m_kept)) {
            m_told = QStringLiteral("The report is on the clipboard and saved as \"%1\", but only as it was "
                                    "first kept: the full report could not be written (%2).")
                         .arg(m_path, why);
        } else {
            // Part of a report is none: the file goes, where it still has its name. Moved away
            // meanwhile, it is emptied; where even that fails, the user hears that part of the
            // report is left in it.
            const bool emptied = PathBytes::retried([&] { return ::ftruncate(m_fd, 0); }) == 0;
            if (stillNamed())
                PathBytes::remove(m_path);
            else if (!emptied)
                why += QStringLiteral("; the file moved from there still holds part of it");
            m_told = notKeptWords(m_path, why);
        }
    }
    ::close(m_fd);
    m_fd = -1;
    return m_told;
}

std::shared_ptr<App::KeptReport> App::KeepReport(const QString& report) {
    auto kept = std::make_shared<KeptReport>();
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(report);
        kept->m_onClipboard = report;
    }
    // The clipboard goes with the program on many desktops: a file stays.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = homeFolder();
    const QString name =
        Globals::state().App_Name.isEmpty() ? QStringLiteral("Veltrano") : Globals::state().App_Name;
    const QString fileName =
        Globals::SafeFileName(name + QStringLiteral(" error report ") +
                              QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"))) +
        QStringLiteral(".txt");
    // The report tells about the receiver and the computer: for the user's eyes until sent, from
    // the moment the file exists. Never over another file, also one that came after the look.
    int fd = -1;
    QString path;
    // A name that was taken is not tried again, also where Qt cannot spell the folder's name to
    // look.
    QStringList taken;
    for (int tries = 0; fd < 0 && tries < 10; ++tries) {
        path = FileNames::freeName(folder, fileName, taken);
        fd = PathBytes::retried([&] {
            return ::open(PathBytes::encode(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        });
        if (fd < 0 && errno != EEXIST)
            break;
        taken << path;
    }
    if (fd < 0) {
        kept->m_told = notKeptWords(path, PathBytes::errorText(errno));
        return kept;
    }
    const QByteArray bytes = report.toUtf8();
    if (!PathBytes::writeAll(fd, bytes.constData(), bytes.size()) || ::fsync(fd) != 0) {
        kept->m_told = notKeptWords(path, PathBytes::errorText(errno));
        ::close(fd);
        PathBytes::remove(path);
        return kept;
    }
    kept->m_fd = fd;
    kept->m_kept = bytes;
    kept->m_path = path;
    kept->m_told = keptWords(path);
    return kept;
}

void App::SendFeedbackEmail(const QString& text, std::function<void(const QString& told)> told) {
    // The address is a setting with none built in: without one, a mail would go to nobody.
    const QString to = FeedbackAddress();
    if (to.isEmpty() && text.isEmpty()) {
        // The user learns so, whom to send a report to, and where the debug log is, to attach it.
        FetchPackageMaintainer([](const QString& maintainer) {
            const QString log = Globals::state().DebugLogFile;
            AppDeps::MsgBox(
                QStringLiteral(
                    "No address is set for the feedback e-mail (the setting \"FeedbackMailAddress\"), "
                    "so no mail can be written. Send your report to %1.")
                    .arg(reportRecipient(maintainer)) +
                kEol + kEol +
                (log.isEmpty()
                     ? QStringLiteral("To report a problem, start the debug log (Debug > Start Debug "
                                      "Logging...; the Debug menu shows while Shift and the Super key "
                                      "are held as the menus open), repeat what went wrong, stop the "
                                      "log and attach its file to your report.")
                     : QStringLiteral("The debug log is being written to \"%1\": stop it in the Debug "
                                      "menu and attach that file to your report.")
                           .arg(log)));
        });
        return;
    }
    // No mail to nobody: the report itself, for the user to send. Kept at once with what is known
    // now (a quit before the slower steps end leaves it all the same), completed after them.
    std::shared_ptr<KeptReport> kept;
    if (to.isEmpty()) {
        kept = KeepReport(FeedbackBody(text, true));
        if (told)
            told(kept->told());
    }
    // Whether the receiver has a password is asked of the receiver, off the GUI thread.
    ReceiverQueue::post(
        this, [] { return Dreambox::HasPassword(); },
        [this, text, to, kept, told = std::move(told)](bool boxHasPassword) {
            Globals::FetchVlcVersion(this, [this, text, to, kept, boxHasPassword, told](const QString&) {
                const QString body = FeedbackBody(text, boxHasPassword);
                if (!kept) {
                    const QString subject = Globals::state().App_Name + QLatin1Char(' ') + AppVersion();
                    if (hooks.openMail)
                        hooks.openMail(to, subject, body);
                    return;
                }
                FetchPackageMaintainer([body, kept, told](const QString& maintainer) {
                    const QString where =
                        kept->complete(body) +
                        QStringLiteral(" Please send it to %1.").arg(reportRecipient(maintainer));
                    if (told)
                        told(where);
                    else
                        AppDeps::MsgBox(where);
                });
            });
        });
}
