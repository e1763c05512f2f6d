// The pane's frame: its controls, the tab panel, opening and closing, placement and what the
// main window asks of it.
#include "control/wControl.h"

#include "control/FeedDownload.h"
#include "control/TelnetConsole.h"
#include "control/TelnetDisplay.h"
#include "control/wHTTPDownload.h"
#include "control/wPluginFeed.h"
#include "control/wPluginInstall.h"
#include "control/wSecretTelnet.h"

#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ControlLifecycle.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/TabPanel.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Timer.h"
#include "receiver/Dreambox.h"
#include "remote/ccRemoteControls.h"
#include "ui/DropOnRowListbox.h"
#include "ui/EditFieldQNL.h"
#include "ui/MenuInputs.h"
#include "ui/PictureButtons.h"
#include "ui/SlideRectControl.h"

#include <QApplication>
#include <QFileInfo>
#include <QTabBar>

namespace {
constexpr QSize kDesignSize(619, 475);
constexpr QRect kTabPanel(0, 3, 619, 464);
} // namespace

wControl::Hooks& wControl::hooks() {
    static Hooks h;
    return h;
}

wControl::wControl(QWidget* parent) : MainPane(QStringLiteral("Control"), parent) {
    setFocusPolicy(Qt::ClickFocus);
    Placement::setDesignSize(this, kDesignSize);
    Placement::setPaneOrigin(this, QPoint(0, 0));
    CreateControls();
    RemoteControlHost::setControlPane(this);
    MenuCommands::bind(this, QStringLiteral("EditFindNext"), [this] { return _EditFindNext_Action(); });
    // The receiver's model, also when the pane is made after the receiver was chosen.
    ccRemoteControls1->setValue(Dreambox::state().BoxRemoteControlType);
    connect(&Globals::Events::instance(), &Globals::Events::remoteControlTypeChosen, this,
            [this](qint32 model, const QString&) { ccRemoteControls1->setValue(model); });
    // The pane and its controls open as soon as they are made, as a window's controls open with
    // the window, so that what the main window sets up afterwards (initForReceiver) stands. They
    // close with the window.
    auto* life = new ControlLifecycle(
        this, [this] { openPane(); }, [this] { closePane(); });
    life->open();
}

wControl::~wControl() {
    if (RemoteControlHost::controlPane() == this)
        RemoteControlHost::setControlPane(nullptr);
}

void wControl::CreateControls() {
    tpControl = new TabPanel(this);
    tpControl->setObjectName(QStringLiteral("tpControl"));
    for (const char* caption : {"Control", "Message", "Telnet", "Plugins", "Bootlogo", "Spinner"})
        m_pages << tpControl->Append(QString::fromLatin1(caption));
    {
        QFont small = tpControl->tabBar()->font();
        small.setPointSizeF(11);
        tpControl->tabBar()->setFont(small);
    }
    Placement::place(tpControl, kTabPanel,
                     Placement::Locks(Placement::LockLeft | Placement::LockTop | Placement::LockRight |
                                      Placement::LockBottom));
    // The page layouts measure from the pane's corner.
    const QRect pages = tpControl->pageRect(kTabPanel.size());
    for (QWidget* page : m_pages) {
        Placement::setDesignSize(page, pages.size());
        Placement::setPaneOrigin(page, kTabPanel.topLeft() + pages.topLeft());
    }
    connect(tpControl, &TabPanel::Change, this, &wControl::tpControl_Change);
    connect(tpControl, &TabPanel::Open, this, &wControl::tpControl_Open);
    connect(tpControl, &TabPanel::Close, this, &wControl::tpControl_Close);
    tpControl->onMouseDown = [this](int x, int y) { return tpControl_MouseDown(x, y); };

    tAnswer = new Timer(this);
    tAnswer->setObjectName(QStringLiteral("tAnswer"));
    tAnswer->setPeriod(1000);
    connect(tAnswer, &Timer::Action, this, &wControl::tAnswer_Action);

    createMessagePage(m_pages[PageMessage]);
    createControlPage(m_pages[PageControl]);
    createTelnetPage(m_pages[PageTelnet]);
    createBootlogoPage(m_pages[PageBootlogo]);
    createPluginsPage(m_pages[PagePlugins]);
    createSpinnerPage(m_pages[PageSpinner]);
    // A group box's caption style is its own: the controls inside keep their class's font.
    const auto classFonts = [](QWidget* root) {
        for (QWidget* w : root->findChildren<QWidget*>())
            if (!w->testAttribute(Qt::WA_SetFont))
                w->setFont(QApplication::font(w));
    };
    classFonts(this);
    ccRemoteControls1->setPaneSetup([classFonts](QWidget* pane) {
        if (!pane->testAttribute(Qt::WA_SetFont))
            pane->setFont(QApplication::font(pane));
        classFonts(pane);
    });
    // Measured in the fonts the controls show.
    TelnetDisplay::fitQuickCommandHeading(lbQuickCommands, TelnetSlideControl, {efShellOut, cForCursor});
}

// ---- opening and closing ------------------------------------------------------------------

QList<ControlLifecycle*> wControl::controlLifecycles() const {
    QList<ControlLifecycle*> all;
    for (QObject* o : findChildren<QObject*>())
        if (auto* life = dynamic_cast<ControlLifecycle*>(o); life && life->parent() != this)
            all << life;
    return all;
}

void wControl::openPane() {
    if (m_opened)
        return;
    m_opened = true;
    // Every control opens with the pane, on whatever page it lies, as the window's controls
    // open with their window.
    for (ControlLifecycle* life : controlLifecycles())
        life->open();
    Event_Open();
}

void wControl::closePane() {
    if (!m_opened || m_closed)
        return;
    m_closed = true;
    for (ControlLifecycle* life : controlLifecycles())
        life->close();
    Event_Close();
}

void wControl::Event_Open() {
    PlaceRemote();
    TelnetFastMenu::load();
    UpdateTelnetQuickCommands();
}

void wControl::Event_Close() {
    TelnetFastMenu::save();
}


// ---- placement ------------------------------------------------------------------------------

void wControl::PlaceRemote() {
    const double w = width();
    const double h = height();
    Placement::placeInPane(ccRemoteControls1,
                           QRect(7, qRound(h / 2 - ccRemoteControls1->height() / 2.0 + 10), 139, 427),
                           Placement::Locks());
    Placement::placeInPane(gbMessage,
                           QRect(qRound(w / 2 - gbMessage->width() / 2.0),
                                 qRound(h / 2 - gbMessage->height() / 2.0), gbMessage->width(),
                                 gbMessage->height()),
                           Placement::Locks());
    update();
}

void wControl::Event_Resizing() {
    PlaceRemote();
    Placement::placeInPane(
        pbExecute,
        QRect(qRound(width() / 2.0 - pbExecute->width() / 2.0), 428, pbExecute->width(), pbExecute->height()),
        Placement::LockBottom);
    // The spinner's playback sits in the middle of its group.
    const QRect group(gbSpinner->mapTo(this, QPoint(0, 0)), gbSpinner->size());
    Placement::placeInPane(
        cSpinnerPlayback,
        QRect(qRound(group.left() + group.width() / 2.0 - cSpinnerPlayback->width() / 2.0),
              qRound(group.top() + group.height() / 2.0 - cSpinnerPlayback->height() / 2.0),
              cSpinnerPlayback->width(), cSpinnerPlayback->height()),
        Placement::Locks(Placement::LockLeft | Placement::LockTop));
}

void wControl::Event_Resized() {
    Event_Resizing();
    // The feed browser keeps the main window's size while it is open.
    if (Globals::state().PluginFeedWindowIsOpen)
        if (wPluginFeed* feed = wPluginFeed::current())
            if (QWidget* main = mainWindow())
                feed->resize(main->size());
}

void wControl::resizeEvent(QResizeEvent* e) {
    MainPane::resizeEvent(e);
    if (m_opened)
        Event_Resized();
}

void wControl::windowResizing() {
    Event_Resizing();
}

// ---- tab panel ------------------------------------------------------------------------------

void wControl::tpControl_Open() {
    tpControl->setCaption(PageControl, LanguageConstants::kControl());
    tpControl->setCaption(PageMessage, LanguageConstants::kMessage());
    PlaceRemote();
    tpControl->setValue(QuarnPrefs::GetPref(QStringLiteral("ControlTabValue"), 0));
}

void wControl::tpControl_Close() {
    QuarnPrefs::SetPref(QStringLiteral("ControlTabValue"), tpControl->Value());
}

bool wControl::tpControl_MouseDown(int, int) {
    if (QWidget* w = mainWindow())
        w->setFocus();
    return false;
}

void wControl::tpControl_Change() {
    // Typed keys come to the pane.
    setFocus();
    spinnerPlaybackTimer->setMode(Timer::ModeOff);
    switch (tpControl->Value()) {
    case PageTelnet:
        update();
        if (!hooks().paneShown || hooks().paneShown())
            doAutoTelnet();
        efShellIn->setFocus();
        break;
    case PagePlugins:
        // A pane made behind another tab reads them when it is shown.
        if (lbPluginType->ListCount() == 0 && (!hooks().paneShown || hooks().paneShown()))
            DoReadPlugins();
        break;
    case PageSpinner:
        if (!SpinnerFolder.isEmpty())
            spinnerPlaybackTimer->setMode(Timer::ModeMultiple);
        break;
    default:
        break;
    }
}

// ---- what the main window asks --------------------------------------------------------------

void wControl::showPane() {
    initControl();
    // A question sent before the switch still waits for its answer.
    resumeAnswerPolling();
    if (efShellIn->isEnabled())
        efShellIn->setFocus();
}

void wControl::reloadForReceiver() {
    initControl();
}

void wControl::stopForSwitch() {
    pauseAnswerPolling();
    spinnerPlaybackTimer->setMode(Timer::ModeOff);
}

void wControl::initForReceiver(const ReceiverInfo& info) {
    namespace LC = LanguageConstants;
    // Control page.
    cScreenshotWidth->setVisible(info.enigma2 && !info.openWebif);
    if (info.enigma1 || info.enigma2)
        for (int i = 1; i < m_rbScreenShotType.size(); ++i)
            m_rbScreenShotType[i]->setCaption(screenshotTypeCaption(i, info.enigma1));
    Globals::state().ScreenshotPic = QImage();
    // A grab under way belongs to the receiver left behind; its picture is not shown.
    m_grabRunning = false;
    m_grabOverlay = false;
    cScreenshot->update();
    gbScreenshot->setCaption(LC::kScreenshot() + QLatin1Char(':'));
    // Message page.
    gbMessageType->setVisible(info.enigma2);
    gbMessageAnswer->setVisible(info.enigma2);
    popMessageType->setListIndex(2);
    popMessageType_Change();
    gbMessageCaption->setVisible(info.enigma1);
    // Plugins page. On Enigma1 the canvas covers the plug-in tab; otherwise it lies beneath the
    // tab's controls, which take their clicks, and takes the packages dropped beside them.
    if (info.enigma1)
        cHidePluginsOnEnigmal2->raise();
    else
        cHidePluginsOnEnigmal2->lower();
    bbUpgrades->setValue(false);
    lbPluginType->DeleteAllRows();
    lbPluginName->DeleteAllRows();
    initLogoPages(info);
    PlaceRemote();
}

int wControl::subTab() const {
    return tpControl->Value();
}

void wControl::setSubTab(int tab) {
    tpControl->setValue(tab);
}

bool wControl::command(const QString& name) {
    const int page = tpControl->Value();
    if (logoCommand(name))
        return true;
    const QLatin1String telnetColored("TelnetColored:");
    if (name.startsWith(telnetColored)) {
        // The preferences' coloured output: its legend's switch shows while it is on; turned
        // off by the user, the legend goes too.
        const QStringList parts = name.mid(telnetColored.size()).split(QLatin1Char(':'));
        const bool on = parts.value(0) == QLatin1String("1");
        stTelnetQM->setVisible(on);
        if (!on && parts.value(1) == QLatin1String("1"))
            cvTelnetColorInfo->hide();
        return true;
    }
    if (name == QLatin1String("FileNew")) {
        doGrabImage();
        return true;
    }
    if (name == QLatin1String("FileSaveAs")) {
        doSaveSaveAs();
        return true;
    }
    if (name == QLatin1String("FileExport"))
        return page == PageControl && exportScreenshot();
    if (name == QLatin1String("EditFind") && page == PageTelnet)
        return MenuFindEditActionTelnet();
    if (name == QLatin1String("EditCopy")) {
        if (page == PageControl)
            copyScreenshot();
        return true;
    }
    return false;
}

void wControl::fillMenuInputs(MenuInputs& in) const {
    in.tpControl = tpControl->Value();
    in.cropBootlogo = bbCropBootlogo->Value();
}

void wControl::quitCleanUp() {
    // A console session, a package job and a feed download never outlive the program.
    telnetConsole->killSession();
    for (wSecretTelnet* w : wSecretTelnet::openWindows())
        w->console()->killSession();
    if (wPluginInstall* sheet = wPluginInstall::current())
        sheet->job()->cancel();
    if (wPluginFeed* feed = wPluginFeed::current()) {
        if (FeedDownload* d = feed->download())
            d->cancel();
        // Its progress sheet would ask before it closes: the download is already stopped.
        for (wHTTPDownload* sheet : feed->findChildren<wHTTPDownload*>())
            sheet->stopAndClose();
    }
}

void wControl::stopForQuit(bool) {
    m_quitting = true;
}

bool wControl::_EditFindNext_Action() {
    efShellOut->doSearch();
    return true;
}

// ---- seams ----------------------------------------------------------------------------------

QWidget* wControl::mainWindow() const {
    if (hooks().mainWindow)
        return hooks().mainWindow();
    if (QWidget* w = Globals::mainWindowIfAny())
        return w;
    return window();
}

bool wControl::askYesNo(const QString& message, Globals::DefaultAnswer answer) const {
    if (hooks().askYesNo)
        return hooks().askYesNo(message, mainWindow());
    return Globals::AskYesNo(message, mainWindow(), QString(), answer);
}
