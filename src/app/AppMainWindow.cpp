#include "app/AppMainWindow.h"

#include "app/AppDeps.h"
#include "app/PlainMenuBar.h"
#include "app/QuarnPrefs.h"
#include "app/cAutoUpdate.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/GlobalsWindows.h"
#include "receiver/Dreambox.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>

// STAND-IN for wMain (see the header): a plain window and the values the panes would hold.
namespace AppMainWindow {

namespace {

struct StandIn {
    QPointer<QMainWindow> window;
    int mainPanel = 0;
    int toolsPanel = 0;
    int prefsPage = 0;
    int selectedBox = -1;
    QStringList boxRows;
};

StandIn& s() {
    static StandIn v;
    return v;
}

const QSize kDesignSize(1024, 700);

bool toBool(const QString& text) {
    return text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

} // namespace

QMainWindow* wMain() {
    if (!s().window) {
        auto* w = new QMainWindow;
        w->setObjectName("wMain");
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->setWindowTitle(Globals::state().App_Name.isEmpty() ? QStringLiteral("Veltrano")
                                                              : Globals::state().App_Name);
        w->resize(kDesignSize);
        PlainMenuBar::build(w->menuBar());
        // The version check asked for from the menu (the main window's handler).
        if (QAction* check = w->menuBar()->findChild<QAction*>("HelpVersionCheck"))
            QObject::connect(check, &QAction::triggered, w,
                             [w] { (new cAutoUpdate)->CheckVersion(w, true); });
        s().window = w;
        Globals::hooks().mainWindow = [] { return static_cast<QWidget*>(s().window.data()); };
        QObject::connect(
            &Globals::Events::instance(), &Globals::Events::menusVisibilityChanged, w, [w](bool visible) {
                for (const char* name : {"FileMenu", "EditMenu", "ToolsMenu", "SpecialMenu", "DreamboxMenu"})
                    if (QMenu* m = w->menuBar()->findChild<QMenu*>(name))
                        m->menuAction()->setVisible(visible);
            });
    }
    return s().window;
}

bool exists() {
    return !s().window.isNull();
}

QMenuBar* menuBar() {
    return wMain()->menuBar();
}

void Open() {
    QMainWindow* w = wMain();
    if (!Globals::state().ShowAbout) {
        QuarnPrefs::GetPref("wMain", w, true, true, true, true);
        setMainPanelValue(1);
    } else {
        setMainPanelValue(0);
    }
    if (const QScreen* screen = w->screen();
        screen && w->height() > screen->availableGeometry().height() - 20)
        w->resize(kDesignSize);
    w->show();
    if (QuarnPrefs::GetPref("cbCheckVersion", true))
        (new cAutoUpdate)->CheckVersion(w, false);
}

void setTitle(const QString& title) {
    wMain()->setWindowTitle(title);
}

int mainPanelValue() {
    return s().mainPanel;
}
void setMainPanelValue(int page) {
    s().mainPanel = page;
    Globals::EnableMenu(page == 1);
}

int toolsPanelValue() {
    return s().toolsPanel;
}
void setToolsPanelValue(int tab) {
    s().toolsPanel = tab;
}

int preferencesPage() {
    return s().prefsPage;
}
void setPreferencesPage(int page) {
    s().prefsPage = page;
}

void setShowTooltipsCheckBox(bool) {}

void ReCreateBoxesFromPrefString() {
    s().boxRows = Globals::state().BoxesPrefsString.split('\r', Qt::SkipEmptyParts);
    s().selectedBox = -1;
}

int boxCount() {
    return int(s().boxRows.size());
}

// The receiver list's change handler: the row becomes the current receiver.
void selectBox(int row) {
    if (row < 0 || row >= s().boxRows.size())
        return;
    s().selectedBox = row;
    QStringList f = s().boxRows[row].split(',');
    while (f.size() < 22)
        f << QString();
    Dreambox::State& d = Dreambox::state();
    d.BoxName = f[0];
    d.BoxIP = f[1];
    d.BoxPort = f[2];
    d.BoxUserName = f[3];
    d.BoxPassword = f[4];
    d.BoxModel = f[5];
    d.BoxOS = f[6];
    d.BoxIsInternet = toBool(f[7]);
    d.BoxServerHttpPort = f[8];
    d.BoxServerFtpPort = f[9];
    d.BoxServerTelnetPort = f[10];
    d.BoxUsingHTTPS = toBool(f[11]);
    d.BoxRemoteControlType = f[13].toInt();
    d.CableBoxChecked = toBool(f[14]);
    d.BoxTvFormat = f[15].toInt();
    d.BoxPiconPath = f[16];
    d.BoxWebinterface = f[17];
    d.BoxFirmeware = f[18];
    d.BoxImage = f[19];
    d.BoxFrontProcessor = f[20];
    d.BoxTuners = f[21];
}

int selectedBox() {
    return s().selectedBox;
}

void showSelectStartBox() {}

void CreateDreamboxMenu() {
    QMenu* menu = wMain()->menuBar()->findChild<QMenu*>("DreamboxMenu");
    if (!menu)
        return;
    menu->clear();
    for (int i = 0; i < s().boxRows.size(); ++i) {
        QAction* a = menu->addAction(s().boxRows[i].section(',', 0, 0));
        QObject::connect(a, &QAction::triggered, menu, [i] { selectBox(i); });
    }
}

void refreshIptvWindow() {}
void runStreamInitThread() {}
void ftpVeltranoinFocusAgain() {}
void showFtpPicturePreview(bool) {}
void addConversionPresets(const QString&, bool) {}

void closeForQuit() {
    if (s().window)
        QuarnPrefs::SetPrefWindow("wMain", s().window);
}

void reset() {
    Globals::hooks().mainWindow = nullptr;
    delete s().window;
    s() = StandIn();
}

} // namespace AppMainWindow
