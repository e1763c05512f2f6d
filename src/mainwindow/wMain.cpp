#include "mainwindow/wMain.h"

#include "bouquets/wServiceEdit.h"
#include "core/QuarnPrefs.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsLog.h"
#include "core/GlobalsState.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "mainwindow/ChannelLogger.h"
#include "mainwindow/MenuBar1.h"
#include "mainwindow/PreferencesPane.h"
#include "platform/sys/Desktop.h"
#include "platform/sys/Keyboard.h"
#include "platform/sys/Shell.h"
#include "platform/ui/HelpTags.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/TabPanel.h"
#include "platform/ui/Timer.h"
#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxHooks.h"
#include "tools/wNFSMount.h"
#include "ui/DropOnRowListbox.h"
#include "ui/wFindInListBox.h"
#include "webif/WebIfModule.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QPointer<wMain> g_window;

QHash<int, PaneFactory>& factories() {
    static QHash<int, PaneFactory> f;
    return f;
}

const char* const kCaptions[] = {"Bouquets", "Streaming", "Control", "EPG/Timer", "Movies", "FTP", "Preferences"};
const char* const kNames[] = {"wBouquets1", "wStream1", "wControl1", "wEpgTimer1", "wMovie1", "wFTP1", "wPreferences1"};

// The panes' room: the menu bar comes on top of it, inside the window.
const QSize kDefaultSize(695, 539);

QHash<QString, wMain::ToolWindowOpener>& toolWindows() {
    static QHash<QString, wMain::ToolWindowOpener> t;
    return t;
}

} // namespace

wMain::Hooks& wMain::hooks() {
    static Hooks h;
    return h;
}

bool wMain::optionHeld() {
    return hooks().optionKey ? hooks().optionKey() : Keyboard::optionKey();
}

wMain* wMain::instance() {
    if (!g_window)
        new wMain; // sets g_window first thing, so panes made during construction find it
    return g_window;
}

bool wMain::exists() {
    return !g_window.isNull();
}

void wMain::destroy() {
    if (g_window) {
        g_window->m_quitAllowed = true;
        delete g_window.data();
    }
    g_window = nullptr;
}

void wMain::setPaneFactory(int tab, PaneFactory factory) {
    factories().insert(tab, std::move(factory));
}

void wMain::clearPaneFactories() {
    factories().clear();
}

void wMain::setToolWindow(const QString& window, ToolWindowOpener opener) {
    toolWindows().insert(window, std::move(opener));
}

bool wMain::hasToolWindow(const QString& window) {
    return toolWindows().contains(window);
}

wMain::wMain() {
    g_window = this;
    setObjectName(QStringLiteral("wMain"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Layout: the one menu bar, then the window settings.
    MenuBar1::build(menuBar());
    setTitle(QString());
    resize(defaultSize());
    setMinimumSize(defaultSize());
    setMaximumSize(32000, 32000);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    Globals::hooks().mainWindow = [] { return static_cast<QWidget*>(g_window.data()); };
    Globals::hooks().requestQuit = [] {
        if (g_window)
            QMetaObject::invokeMethod(
                g_window,
                [] {
                    if (g_window)
                        g_window->requestQuit();
                },
                Qt::QueuedConnection);
        else
            QCoreApplication::quit();
    };
    createControls();
    AddMenuHandlers();
    // Without the tools (the about page) File and Edit stay, with the commands that page allows.
    connect(&Globals::Events::instance(), &Globals::Events::menusVisibilityChanged, this,
            [this](bool visible) {
                m_toolMenusShown = visible;
                for (const char* name : {"ToolsMenu", "SpecialMenu", "DreamboxMenu"})
                    if (QMenu* m = MenuBar1::menu(menuBar(), QLatin1String(name)))
                        m->menuAction()->setVisible(visible);
                Event_EnableMenuItems();
            });
    qApp->installEventFilter(this);
    setupTray();

    BoxesTable::Hooks& boxes = BoxesTable::instance().hooks;
    boxes.initGUI = [] { wMain::instance()->initGUI(); };
    boxes.createDreamboxMenu = [] { wMain::instance()->CreateDreamboxMenu(); };
    boxes.checkChosenReceiver = [] { wMain::instance()->checkChosenReceiver(true); };
    // An edit the service editor has not stored yet is of this receiver's settings as well: stored
    // after a switch, it would go into the other receiver's.
    boxes.holdsUnsavedWork = [] {
        return g_window && (g_window->runningJobs().bouquetsChanged || wServiceEdit::holdsUnconfirmedEdit());
    };
    boxes.unsavedWorkMark = [] { return g_window ? g_window->runningJobs().bouquetEdits : quint64(0); };
    boxes.askToDropUnsavedWork = [](const QString& question, const QString& action) {
        return g_window && g_window->askToDropBouquetEdits(question, action);
    };
    boxes.stopChannelLogging = [] {
        if (!g_window || !g_window->m_logger->isRunning())
            return false;
        g_window->m_logger->stop();
        return true;
    };
    wNFSMount::stopFtpPollTimer() = [] {
        if (g_window)
            g_window->wFTP1()->command(QStringLiteral("StopPollTimer"));
    };
    Dreambox::hooks().startStreamRefreshIfShown = [] {
        if (g_window && g_window->ToolsPanel->Value() == Streaming)
            g_window->wStream1()->command(QStringLiteral("StartRefreshTimer"));
    };
    WebIfModule::hooks().showSettings = [] {
        if (g_window)
            g_window->showWebInterfaceSettings();
    };
}

wMain::~wMain() {
    if (qApp)
        qApp->removeEventFilter(this);
    Globals::hooks().mainWindow = nullptr;
    Globals::hooks().requestQuit = nullptr;
    // Its menu levels hold this window: a key after it has gone must not reach it.
    if (MenuCommands::mainWindow() == this)
        MenuCommands::setFurtherLevels(nullptr);
    BoxesTable::Hooks& boxes = BoxesTable::instance().hooks;
    boxes.initGUI = nullptr;
    boxes.createDreamboxMenu = nullptr;
    boxes.checkChosenReceiver = nullptr;
    boxes.holdsUnsavedWork = nullptr;
    boxes.unsavedWorkMark = nullptr;
    boxes.askToDropUnsavedWork = nullptr;
    boxes.stopChannelLogging = nullptr;
    Dreambox::hooks().startStreamRefreshIfShown = nullptr;
    WebIfModule::hooks().showSettings = nullptr;
    wNFSMount::stopFtpPollTimer() = nullptr;
}

void wMain::createControls() {
    MainPanel = new PagePanel(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    setCentralWidget(MainPanel);

    QWidget* aboutPage = MainPanel->Append();
    auto* aboutLayout = new QVBoxLayout(aboutPage);
    aboutLayout->setContentsMargins(2, 2, 2, 2);
    wAbout1 = makePane(kAboutPane, QStringLiteral("About"), aboutPage);
    wAbout1->setObjectName(QStringLiteral("wAbout1"));
    aboutLayout->addWidget(wAbout1);

    QWidget* toolsPage = MainPanel->Append();
    auto* toolsLayout = new QVBoxLayout(toolsPage);
    // Room at the bottom for the mark of a receiver reached over the internet.
    toolsLayout->setContentsMargins(20, 1, 20, 16);
    ToolsPanel = new TabPanel(toolsPage);
    ToolsPanel->setObjectName(QStringLiteral("ToolsPanel"));
    toolsLayout->addWidget(ToolsPanel);

    // The panes wait until they are asked for: a start shows one page, not seven.
    for (int tab = 0; tab < 7; ++tab) {
        QWidget* page = ToolsPanel->Append(QLatin1String(kCaptions[tab]));
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        m_pages[tab] = page;
    }
    ToolsPanel->setValue(0);
    MainPanel->setValue(0);
    ToolsPanel_Open();

    m_logger = new ChannelLogger(this);
    connect(MainPanel, &PagePanel::Change, this, &wMain::MainPanel_Change);
    connect(ToolsPanel, &TabPanel::Change, this, &wMain::ToolsPanel_Change);
    ToolsPanel->onMouseDown = [this](int, int) {
        ToolsPanel_ActionBeforeValueChanged(ToolsPanel->Value());
        return false;
    };
}

MainPane* wMain::makePane(int tab, const QString& caption, QWidget* page) {
    MainPane* p = nullptr;
    if (const PaneFactory f = factories().value(tab))
        p = f(page);
    if (!p && tab == kAboutPane) {
        p = new PlaceholderPane(caption, page, [this] {
            Globals::state().ShowAbout = false;
            MainPanel->setValue(1);
        });
    }
    if (!p && tab == Preferences)
        p = new PreferencesPane(page);
    if (!p)
        p = new PlaceholderPane(caption, page);
    return p;
}

MainPane* wMain::buildPane(int tab) {
    // A pane that asks for itself while it is being made gets nothing, as when all were made
    // in a row.
    if (m_panes[tab] || m_building[tab])
        return m_panes[tab];
    m_building[tab] = true;
    MainPane* p = makePane(tab, QLatin1String(kCaptions[tab]), m_pages[tab]);
    m_building[tab] = false;
    p->setObjectName(QLatin1String(kNames[tab]));
    m_pages[tab]->layout()->addWidget(p);
    m_panes[tab] = p;
    connect(p, &MainPane::showTabRequested, this, [this](int shown) { showPaneTab(shown); });
    if (m_receiverInfo)
        p->initForReceiver(*m_receiverInfo);
    if (tab == Preferences && m_noReceiverYet)
        p->command(QStringLiteral("ShowNoReceiverYet"));
    // Built after a switch, it stops what it started, as the panes built before it did.
    if (m_switched)
        p->stopForSwitch();
    if (m_pages[tab]->isVisible())
        p->show();
    if (m_panesShown)
        p->windowShown();
    return p;
}

void wMain::buildAllPanes() {
    for (int tab = 0; tab < 7; ++tab)
        buildPane(tab);
}

MainPane* wMain::pane(int tab) const {
    if (tab < 0 || tab >= 7)
        return nullptr;
    return m_panes[tab] ? m_panes[tab] : const_cast<wMain*>(this)->buildPane(tab);
}

MainPane* wMain::builtPane(int tab) const {
    return tab >= 0 && tab < 7 ? m_panes[tab] : nullptr;
}

MainPane* wMain::currentPane() const {
    return pane(ToolsPanel->Value());
}

Timer* wMain::ChannelLoggingTimer() const {
    return m_logger->timer();
}

// ---- opening, closing, drawing -------------------------------------------------------------

void wMain::Open() {
    if (m_opened)
        return;
    m_opened = true;
    Event_Open();
    show();
    m_panesShown = true;
    for (MainPane* p : m_panes)
        if (p)
            p->windowShown();
    // A window that is never painted (kept minimised) gets its panes a little later.
    QTimer::singleShot(500, this, &wMain::buildAllPanes);
    if (QuarnPrefs::GetPref(QStringLiteral("cbCheckVersion"), true) && hooks().versionCheck)
        hooks().versionCheck(false);
}

void wMain::Event_Open() {
    int page = 0;
    if (!Globals::state().ShowAbout) {
        QuarnPrefs::GetPref(QStringLiteral("wMain"), this, true, true, true, true);
        page = 1;
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen();
        screen && screen->geometry().height() - 20 < height())
        SetMainWindowToDefaultSize();
    MainPanel->setValue(page);
    MainPanel_Change();
    if (m_openOnBoxesPage)
        showBoxesPage();
    if (QAction* tags = MenuBar1::item(menuBar(), QStringLiteral("ToolsMovieTags")))
        tags->setText(LanguageConstants::kMovie() + QStringLiteral(" Tags..."));
}

QSize wMain::defaultSize() const {
    return kDefaultSize + QSize(0, menuBar()->sizeHint().height());
}

void wMain::SetMainWindowToDefaultSize() {
    resize(defaultSize());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect g = screen->geometry();
        move(qRound(g.width() / 2.0 - width() / 2.0), qRound(g.height() / 2.0 - height() / 2.0));
    }
}

void wMain::Event_Close() {
    QuarnPrefs::SetPref(QStringLiteral("LastUsedPanel"), ToolsPanel->Value());
    QuarnPrefs::SetPrefWindow(QStringLiteral("wMain"), this);
}

void wMain::closeEvent(QCloseEvent* event) {
    if (m_quitAllowed) {
        event->accept();
        return;
    }
    // Closing the window asks the application to quit; the quit runs the checks.
    if (Event_CancelClose(false))
        event->ignore();
}

void wMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    for (MainPane* p : m_panes)
        if (p)
            p->windowResizing();
    // The list find bar takes this window's width, also where it stays with a sheet's list.
    if (wFindInListBox* bar = wFindInListBox::existing(); bar && Globals::state().wFindInListBoxIsOpen)
        bar->followMainWindow();
}

void wMain::enterEvent(QEnterEvent* event) {
    // A tool window that switched help tags on for itself may have missed its leave.
    HelpTags::restore();
    QMainWindow::enterEvent(event);
}

void wMain::paintEvent(QPaintEvent* event) {
    QMainWindow::paintEvent(event);
    if (!Dreambox::state().BoxIsInternet)
        return;
    QPainter p(this);
    QFont font(QStringLiteral("Arial"), 10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0, 0, 170));
    const QString mark = QStringLiteral("-INTERNET BOX-");
    const int w = p.fontMetrics().horizontalAdvance(mark);
    p.drawText(qRound(width() / 2.0 - w / 2.0), height() - 1 - p.fontMetrics().descent(), mark);
}

bool wMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        for (int tab = 0; tab < 7; ++tab)
            if (watched == m_pages[tab] && !m_panes[tab])
                buildPane(tab);
    } else if (event->type() == QEvent::Paint && m_opened && !m_restScheduled) {
        // The window is on the screen: the panes not asked for yet follow at once, all in
        // one go, so that what they start (timers, the web interface) starts as it did when
        // the window was made with them.
        m_restScheduled = true;
        QTimer::singleShot(0, this, &wMain::buildAllPanes);
    }
    if (event->type() == QEvent::KeyPress && watched == QGuiApplication::focusObject() &&
        QApplication::activeWindow()) {
        // Control and Option together (Meta and Alt here) toggle the quick-control window.
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Meta || key->key() == Qt::Key_Alt) &&
            mods == (Qt::MetaModifier | Qt::AltModifier) && !key->isAutoRepeat())
            openTool(QStringLiteral("wQuickControll:toggle"));
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- command routing ---------------------------------------------------------------------------

bool wMain::routeCommand(const QString& itemName, int index) {
    m_routeIndex = index;
    return MenuCommands::route(MenuCommands::origin(), itemName, index);
}

bool wMain::openTool(const QString& window, const QVariant& argument) {
    if (hooks().openToolWindow)
        return hooks().openToolWindow(window, argument);
    const QString name = window.section(QLatin1Char(':'), 0, 0);
    if (const ToolWindowOpener opener = toolWindows().value(name))
        return opener(window.section(QLatin1Char(':'), 1), argument);
    Globals::WriteToDebugWindow(QStringLiteral(">not available yet: ") + window);
    return false;
}
