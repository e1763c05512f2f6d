// Pane switching and re-initialising the panes for the current receiver.
#include "mainwindow/wMain.h"

#include "bouquets/wServiceEdit.h"
#include "channels/BouquetsModule.h"
#include "channels/ServiceModul.h"
#include "core/GlobalsDeps.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/GlobalsStrings.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "picons/wPiconEditor.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Drags.h"
#include "platform/ui/TabPanel.h"
#include "receiver/Dreambox.h"
#include "receiver/GlobalsRemote.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>

#include <utility>

namespace {

void checkBoxAvailable(std::function<void(bool)> done) {
    if (wMain::hooks().checkBoxAvailable)
        wMain::hooks().checkBoxAvailable(std::move(done));
    else
        Dreambox::CheckBoxAvailable(std::move(done));
}

// The page of the preferences pane that shows the web interface's settings (its last).
constexpr int kWebInterfacePage = 7;

// Closing the picon editor (every switch does) would end its transfer, import or file work.
bool piconWorkRuns() {
    return Globals::state().PiconWindowIsOpen && wPiconEditor::holdsRunningWork();
}

// A list's cell editor lies inside the list (in its viewport).
bool editsACell(const QWidget* focus) {
    for (const QWidget* w = focus ? focus->parentWidget() : nullptr; w; w = w->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(w))
            return true;
    return false;
}

} // namespace

void wMain::MainPanel_Change() {
    Globals::EnableMenu(MainPanel->Value() == 1);
}

void wMain::ToolsPanel_Open() {
    namespace L = LanguageConstants;
    const QString captions[] = {L::kBouquets(), L::kStreaming(), L::kControl(),    L::kEpgTimer(),
                                L::kMovies(),   L::kFTP(),       L::kPreferences()};
    for (int tab = 0; tab < 7 && tab < ToolsPanel->PanelCount(); ++tab)
        ToolsPanel->setCaption(tab, captions[tab]);
}

void wMain::ToolsPanel_ActionBeforeValueChanged(int value) {
    SetPreferenceTab(value);
}

void wMain::SetPreferenceTab(int tab) {
    static const int kPages[] = {2, 3, 1, 4, 5, 6};
    if (tab < 0 || tab > 5)
        return;
    if (MainPane* prefs = wPreferences1())
        prefs->setSubTab(kPages[tab]);
}

// The desktop adds the program's name (the application's display name) to every title.
void wMain::setTitleForBox() {
    setTitle(Dreambox::state().BoxName);
}

void wMain::setTitle(const QString& text) {
    // Qt shows "[*]" as "*" while the window is modified, and nothing otherwise; without it
    // setWindowModified shows nothing. An empty title would leave the mark standing alone, so
    // it gets the program's name, which the desktop then does not add a second time.
    setWindowTitle(QStringLiteral("[*]") +
                   (text.isEmpty() ? QGuiApplication::applicationDisplayName() : text));
}

void wMain::changeEvent(QEvent* event) {
    // Panes and receiver checks set the title through the plain window: it gets the mark too.
    if (event->type() == QEvent::WindowTitleChange && !windowTitle().contains(QLatin1String("[*]")))
        setTitle(windowTitle());
    QMainWindow::changeEvent(event);
}

void wMain::ToolsPanel_Change() {
    const int tab = ToolsPanel->Value();
    if (hooks().hideExtraMenus)
        hooks().hideExtraMenus();
    Globals::State& g = Globals::state();
    // The picon editor, the service editor and the service comparison close with a switch.
    // Closing clears the editors' flags, so whether one was open is taken first: the main
    // window gets back the width that the editor took. (No pause after closing: nothing here
    // animates the editors away.)
    const bool editorWasOpen = g.PiconWindowIsOpen || g.ServiceEditWindowIsOpen;
    if (g.PiconWindowIsOpen)
        openTool(QStringLiteral("wPiconEditor:close"));
    if (g.ServiceEditWindowIsOpen)
        openTool(QStringLiteral("wServiceEdit:close"));
    openTool(QStringLiteral("wCompareServices:close"));
    if (editorWasOpen && Globals::MainWindowWasFullscreen()) {
        if (const QScreen* s = screen())
            resize(s->availableGeometry().width(), height());
        show();
    }
    update();
    // Every switch stops the panes' timers and the FTP connection.
    m_switched = true;
    for (MainPane* p : m_panes)
        if (p)
            p->stopForSwitch();
    Globals::StopAllTimers();
    if (MainPane* last = m_lastTab != tab ? builtPane(m_lastTab) : nullptr)
        last->hidePane();
    m_lastTab = tab;
    refreshMenus();

    if (Dreambox::state().OFFLINE && !optionHeld())
        return;
    setTitleForBox();
    MainPane* shown = pane(tab);
    if (tab == Bouquets) {
        setTitle(Dreambox::state().BoxName + QStringLiteral(" ") +
                 Globals::BracketString(shown->titleDetail()));
        shown->showPane();
        if (ServiceModul::state().myServices.isEmpty())
            checkReceiverForStartAction();
    } else if (shown) {
        shown->showPane();
    }
    if (g.wFtpPicturePreviewIsOpen)
        openTool(tab == FTP ? QStringLiteral("wFtpPicturePreview:show")
                            : QStringLiteral("wFtpPicturePreview:hide"));
}

bool wMain::switchWouldEndWork() const {
    const Globals::State& g = Globals::state();
    if (g.ServiceEditWindowIsOpen && wServiceEdit::holdsUnconfirmedEdit())
        return true;
    if (piconWorkRuns())
        return true;
    return editingACellOnShownPane();
}

bool wMain::mayShowTab(int tab) const {
    return tab == ToolsPanel->Value() || !piconWorkRuns();
}

bool wMain::showTab(int tab) {
    if (!mayShowTab(tab))
        return false;
    ToolsPanel->setValue(tab);
    return true;
}

bool wMain::editingACellOnShownPane() const {
    const QWidget* focus = focusWidget();
    const QWidget* page = m_pages[ToolsPanel->Value()];
    return page && page->isAncestorOf(focus) && editsACell(focus);
}

void wMain::showWebInterfaceSettings() {
    // A click reaches no tab behind a modal window or an open menu, nor while the button is held
    // for a drag; a switch there would also run inside the handler that waits for it (and close
    // the window a drag started in, under the drag).
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget() || Drags::running())
        return;
    const int last = ToolsPanel->PanelCount() - 1;
    QWidget* const focusBefore = focusWidget();
    const bool shown = ToolsPanel->Value() == last;
    if (!shown && !switchWouldEndWork())
        ToolsPanel->setValue(last);
    // Chosen alone, while the tab is not shown, the page ends nothing.
    if (!shown || !editingACellOnShownPane()) {
        MainPane* prefs = pane(last);
        if (prefs && prefs->subTab() != kWebInterfacePage)
            prefs->setSubTab(kWebInterfacePage);
    }
    // The page now shown hands the focus to one of its fields: what the user goes on typing
    // must not land in the web interface's settings.
    if (focusBefore && focusWidget() != focusBefore)
        setFocus(Qt::OtherFocusReason);
}

void wMain::checkReceiverForStartAction() {
    if (m_checkHeld) {
        m_checkAsked = true;
        return;
    }
    QPointer<wMain> self(this);
    checkBoxAvailable([self](bool answers) {
        if (self && answers)
            self->doBouquetStartAction();
    });
}

void wMain::holdReceiverCheck() {
    m_checkHeld = true;
}

void wMain::releaseReceiverCheck(bool run) {
    m_checkHeld = false;
    if (std::exchange(m_checkAsked, false) && run)
        checkReceiverForStartAction();
}

void wMain::doBouquetStartAction() {
    // The bouquet editor is the settings' host: it is there before they load.
    wBouquets1();
    // The start choice of the Bouquets preferences page, as the page shows it now.
    if (Globals::detail::controlBool(QStringLiteral("rbAutoGetFromBox"), true)) {
        wBouquets1()->command(QStringLiteral("GetFromBox"));
    } else if (Globals::detail::controlBool(QStringLiteral("rbAutoLoadLastSettings"), false)) {
        const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        const QString folder = QuarnPrefs::GetPref(QStringLiteral("DefaultSettingsFolder"), desktop);
        // A save cut short may have left the folder aside: it is put back first.
        if (QFileInfo(folder) != QFileInfo(desktop) && BouquetsModule::RecoverSettingsFolder(folder)) {
            BouquetsModule::OpenSettingsFolder(folder, false);
            wBouquets1()->command(QStringLiteral("UpdateAllServicesListbox"));
            if (Globals::hooks().closeInfoWindow)
                Globals::hooks().closeInfoWindow();
        }
    }
}

int wMain::checkedTvFormat(int value) {
    return value >= 0 && value <= 3 ? value : 0;
}

int wMain::checkedRemoteModel(int value) {
    int count = 0;
    Globals::RemoteControlModels(&count);
    return value >= 0 && value < count ? value : 0;
}

void wMain::initGUI() {
    const Dreambox::State& d = Dreambox::state();
    ReceiverInfo info;
    info.enigma1 = Dreambox::isEnigma1();
    info.enigma2 = Dreambox::isEnigma2();
    info.openWebif = Dreambox::isOpenWebIF();
    info.internet = d.BoxIsInternet;
    info.tvFormat = checkedTvFormat(d.BoxTvFormat);
    info.remoteModel = checkedRemoteModel(d.BoxRemoteControlType);
    info.name = d.BoxName;

    // What was loaded from the last receiver.
    Dreambox::State& ds = Dreambox::state();
    ds.UserTvBouquet.clear();
    ds.UserRadioBouquet.clear();
    ds.ParentalLockIsActiv = false;
    ServiceModul::state().myServices.clear();
    Globals::state().ScreenshotPic = QImage();

    m_receiverInfo = info;
    for (MainPane* p : m_panes)
        if (p)
            p->initForReceiver(info);
    // A bouquet editor made later starts unchanged.
    if (MainPane* bouquets = builtPane(Bouquets))
        bouquets->command(QStringLiteral("SetHasChanged(false)"));
    setWindowModified(false);
    update();
    refreshMenus();

    const int tab = ToolsPanel->Value();
    if (tab == Bouquets) {
        if (!Globals::state().ShowAbout)
            checkReceiverForStartAction();
    } else if (MainPane* p = pane(tab)) {
        p->reloadForReceiver();
    }
}

void wMain::showBoxesPage() {
    MainPanel->setValue(1);
    MainPanel_Change();
    showPaneTab(Preferences, 0);
}

void wMain::showNoReceiverYet() {
    // Told when the preferences are built, if they are not yet.
    if (MainPane* prefs = builtPane(Preferences))
        prefs->command(QStringLiteral("ShowNoReceiverYet"));
    else
        m_noReceiverYet = true;
    if (!qobject_cast<PlaceholderPane*>(wAbout1))
        return;
    m_openOnBoxesPage = true;
    if (m_opened)
        showBoxesPage();
}

bool wMain::showPaneTab(int tab, int subTab) {
    if (!showTab(tab)) {
        Beep::beep();
        return false;
    }
    if (subTab >= 0)
        pane(tab)->setSubTab(subTab);
    update();
    return true;
}
