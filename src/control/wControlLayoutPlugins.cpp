// The Plugins page: package groups, packages, a package's files and information, search,
// and the buttons of the package manager.
#include "control/wControl.h"
#include "control/wControlLayout.h"

#include "core/BundleResourcesPictures.h"
#include "core/LanguageConstants.h"
#include "platform/ftp/FTPSocket.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextArea.h"
#include "platform/ui/Timer.h"
#include "receiver/TelnetSocketQNL.h"
#include "ui/DropOnRowListbox.h"
#include "ui/SlideRectControl.h"
#include "ui/ccLiveSearch.h"

namespace wControlLayout {
namespace {

DropOnRowListbox* pluginList(QWidget* parent, const char* name, QRect r, Locks locks, const QString& heading,
                             int selection, bool buttonStyle) {
    auto* lb = put(new DropOnRowListbox(parent), name, r.x(), r.y(), r.width(), r.height(), locks);
    lb->setColumnCount(1);
    lb->setHasHeading(!heading.isEmpty());
    if (!heading.isEmpty())
        lb->setHeading(0, heading);
    lb->setSelectionType(selection);
    lb->ButtonStyle = buttonStyle;
    lb->UseLine = true;
    lb->Disabled = true;
    return lb;
}

} // namespace
} // namespace wControlLayout

Label* wControl::makeLabel2(QWidget* parent, int index, const QString& text, QRect r, Placement::Locks locks) {
    auto* l = new Label(text, parent);
    l->setObjectName(QStringLiteral("Label2(%1)").arg(index));
    Placement::placeInPane(l, r, locks);
    if (m_Label2.size() <= index)
        m_Label2.resize(index + 1);
    m_Label2[index] = l;
    return l;
}

void wControl::createPluginsPage(QWidget* page) {
    using namespace wControlLayout;
    namespace LC = LanguageConstants;

    bbPluginInfo = put(new BevelButton(QStringLiteral("i"), page), "bbPluginInfo", 157, 440, 22, 22, B);
    {
        QFont f(QStringLiteral("Times"), 18);
        f.setBold(true);
        f.setItalic(true);
        bbPluginInfo->setFont(f);
    }
    bbPluginInfo->setButtonType(BevelButton::TypeToggle);
    bbReadPlugins = put(new BevelButton(LC::kRefresh(), page), "bbReadPlugins", 10, 440, 140, 22, L | B);

    taInfo = put(new TextArea(page), "taInfo", 191, 37, 416, 164, L | R);
    setTextStyle(taInfo, 0, false, QStringLiteral("monaco"));
    taInfo->setReadOnly(true);

    lbPluginFiles = pluginList(page, "lbPluginFiles", QRect(10, 37, 140, 164), L | T, QString(), 0, true);
    bbOpenPlugin =
        put(new BevelButton(QStringLiteral("Install"), page), "bbOpenPlugin", 316, 440, 122, 22, L | B);
    lbPluginName =
        pluginList(page, "lbPluginName", QRect(191, 229, 416, 180), kAll, QStringLiteral("Name"), 1, false);
    lbPluginType = pluginList(page, "lbPluginType", QRect(10, 229, 140, 180), L | T | B,
                              QStringLiteral("Typ"), 0, false);

    SlideRectControlPlugins =
        put(new SlideRectControl(page), "SlideRectControlPlugins", 10, 207, 597, 10, L | R);
    SlideRectControlPlugins->Horizontal = false;
    SlideRectControlPlugins->RememberState = true;
    SlideRectControlPlugins->MaxOffset = 10;
    SlideRectControlPlugins->MinRect2Size = 17;

    bbRemovePlugins =
        put(new BevelButton(LC::kUninstall(), page), "bbRemovePlugins", 185, 440, 126, 22, L | B);
    bbRemovePlugins->setEnabled(false);

    lbPluginListFiles =
        pluginList(page, "lbPluginListFiles", QRect(249, 172, 100, 100), L | T | R, QString(), 0, false);
    lbPluginListFiles->hide();

    cHidePluginsOnEnigmal2 = put(new Canvas(page), "cHidePluginsOnEnigmal2", 389, 172, 100, 95, kAll);

    dropIpkTimer = new Timer(this);
    dropIpkTimer->setObjectName(QStringLiteral("dropIpkTimer"));
    dropIpkTimer->setPeriod(1);

    Label* dropLabel = makeLabel2(cHidePluginsOnEnigmal2, 7, QStringLiteral("dropIpkTimer"),
                                  QRect(389, 242, 91, 20), kLeftTop);
    dropLabel->hide();
    dropLabel->setEnabled(false);

    bbFeed = put(new BevelButton(QStringLiteral("Feed"), page), "bbFeed", 555, 440, 53, 22, L | B);

    SlideRectControlPluginsHor =
        put(new SlideRectControl(page), "SlideRectControlPluginsHor", 157, 229, 6, 180, T | B);
    SlideRectControlPluginsHor->Horizontal = true;
    SlideRectControlPluginsHor->RememberState = true;
    SlideRectControlPluginsHor->MaxSize = 377;
    SlideRectControlPluginsHor->MinSize = 145;

    ccPluginLiveSearch = put(new ccLiveSearch(page), "ccPluginLiveSearch", 184, 414, 230, 22, B);

    GroupBox2 = put(new GroupBox(page), "GroupBox2", 10, 414, 140, 22, L | B);
    lObjectCount =
        put(new Label(QStringLiteral("225 Objects"), GroupBox2), "lObjectCount", 13, 416, 137, 20, kLeftTop);
    setTextStyle(lObjectCount, 12);
    lObjectCount->setTextAlign(Label::AlignCenter);
    lObjectCount->setTextColor(QColor(0x4F, 0x4F, 0x4F));

    SlideRectControlPluginsHor1 =
        put(new SlideRectControl(page), "SlideRectControlPluginsHor1", 157, 37, 6, 170, kNone);
    SlideRectControlPluginsHor1->Horizontal = true;
    SlideRectControlPluginsHor1->RememberState = true;
    SlideRectControlPluginsHor1->MaxSize = 377;
    SlideRectControlPluginsHor1->MinSize = 50;

    bbUpgrades =
        put(new BevelButton(QStringLiteral("Upgrades"), page), "bbUpgrades", 448, 440, 75, 22, L | B);
    bbUpgrades->setButtonType(BevelButton::TypeSticky);
    bbInstallUpgrade = put(new BevelButton(page), "bbInstallUpgrade", 522, 440, 28, 22, L | B);
    bbInstallUpgrade->setIcon(ArrowBluePic());
    bbInstallUpgrade->setEnabled(false);
    for (BevelButton* b :
         {bbPluginInfo, bbReadPlugins, bbOpenPlugin, bbRemovePlugins, bbFeed, bbUpgrades, bbInstallUpgrade})
        b->setFocusPolicy(Qt::NoFocus);

    myFTPSocketPlugins = new FTPSocket(this);
    myFTPSocketPlugins->setObjectName(QStringLiteral("myFTPSocketPlugins"));

    // Hidden legends past the pane's right edge, on no page.
    const struct {
        int index;
        const char* text;
        int left, top, width;
    } legends[] = {{0, "FTP Plugins", 637, 301, 87},
                   {1, "Telnet", 733, 301, 67},
                   {2, "Plugins Telnet", 659, 147, 99},
                   {3, "Reveal In Ftp-Tool", 645, 46, 143},
                   {8, "Reveal Plugin In Ftp-Tool", 797, 53, 143}};
    for (const auto& l : legends) {
        Label* legend = makeLabel2(this, l.index, QString::fromLatin1(l.text),
                                   QRect(l.left, l.top, l.width, 20), kLeftTop);
        legend->setTextAlign(Label::AlignCenter);
        legend->hide();
    }

    PluginTelnetSocket = new TelnetSocketQNL(this);
    PluginTelnetSocket->setObjectName(QStringLiteral("PluginTelnetSocket"));
    tRevealInFtpTool = new Timer(this);
    tRevealInFtpTool->setObjectName(QStringLiteral("tRevealInFtpTool"));
    tRevealInFtpTool->setPeriod(1000);
    tRevealInFtpTool1 = new Timer(this);
    tRevealInFtpTool1->setObjectName(QStringLiteral("tRevealInFtpTool1"));
    tRevealInFtpTool1->setPeriod(1000);
    bindPluginsPage();
    passPackageDropsToDropArea(page);
}

void wControl::bindPluginsPage() {
    using namespace wControlLayout;
    connect(bbPluginInfo, &BevelButton::Action, this, &wControl::bbPluginInfo_Action);
    connect(bbReadPlugins, &BevelButton::Action, this, &wControl::bbReadPlugins_Action);
    taInfo->onKeyDown = [this](const QString& key) { return taInfo_KeyDown(key); };
    taInfo->onMouseDown = [this](int x, int y) { return taInfo_MouseDown(x, y); };
    connect(lbPluginFiles, &Listbox::Change, this, &wControl::lbPluginFiles_Change);
    lbPluginFiles->onCellTextPainting = [this](Graphics& g, int row, int column) {
        return lbPluginFiles_CellTextPainting(g, row, column);
    };
    lbPluginFiles->onKeyDown = [this](const QString& key) { return lbPluginFiles_KeyDown(key); };
    lbPluginFiles->onMouseDown = [this](int x, int y) { return lbPluginFiles_MouseDown(x, y); };
    connect(bbOpenPlugin, &BevelButton::Open, this, &wControl::bbOpenPlugin_Open);
    connect(bbOpenPlugin, &BevelButton::Action, this, &wControl::bbOpenPlugin_Action);
    connect(lbPluginName, &Listbox::Change, this, &wControl::lbPluginName_Change);
    connect(lbPluginName, &Listbox::Open, this, &wControl::lbPluginName_Open);
    connect(lbPluginName, &DropOnRowListbox::DoubleClick, this, [this] { lbPluginName_DoubleClick(0, 0); });
    lbPluginName->onMouseDown = [this](int x, int y) { return lbPluginName_MouseDown(x, y); };
    lbPluginName->onKeyDown = [this](const QString& key) { return lbPluginName_KeyDown(key); };
    connect(lbPluginType, &Listbox::Open, this, &wControl::lbPluginType_Open);
    connect(lbPluginType, &Listbox::Change, this, &wControl::lbPluginType_Change);
    lbPluginType->onKeyDown = [this](const QString& key) { return lbPluginType_KeyDown(key); };
    lbPluginType->onMouseDown = [this](int x, int y) { return lbPluginType_MouseDown(x, y); };
    lbPluginType->onCellTextPainting = [this](Graphics& g, int row, int column) {
        return lbPluginType_CellTextPainting(g, row, column);
    };
    connect(SlideRectControlPlugins, &Canvas::Open, this, &wControl::SlideRectControlPlugins_Open);
    connect(SlideRectControlPlugins, &SlideRectControl::SizeAction, this,
            &wControl::SlideRectControlPlugins_SizeAction);
    connect(SlideRectControlPlugins, &SlideRectControl::EdgeAction, this,
            &wControl::SlideRectControlPlugins_EdgeAction);
    connect(SlideRectControlPlugins, &SlideRectControl::MouseDownAction, this,
            &wControl::SlideRectControlPlugins_MouseDownAction);
    connect(SlideRectControlPlugins, &SlideRectControl::MouseUpAction, this,
            &wControl::SlideRectControlPlugins_MouseUpAction);
    connect(bbRemovePlugins, &BevelButton::Action, this, &wControl::bbRemovePlugins_Action);
    connect(lbPluginListFiles, &Listbox::Open, this, &wControl::lbPluginListFiles_Open);
    connect(lbPluginListFiles, &DropOnRowListbox::DoubleClick, this,
            [this] { lbPluginListFiles_DoubleClick(0, 0); });
    lbPluginListFiles->onKeyDown = [this](const QString& key) { return lbPluginListFiles_KeyDown(key); };
    connect(cHidePluginsOnEnigmal2, &Canvas::Paint, this, &wControl::cHidePluginsOnEnigmal2_Paint);
    connect(cHidePluginsOnEnigmal2, &Canvas::Open, this, &wControl::cHidePluginsOnEnigmal2_Open);
    cHidePluginsOnEnigmal2->onMouseDown = [this](int x, int y) {
        return cHidePluginsOnEnigmal2_MouseDown(x, y);
    };
    connect(cHidePluginsOnEnigmal2, &Canvas::DropObject, this, &wControl::cHidePluginsOnEnigmal2_DropObject);
    connect(dropIpkTimer, &Timer::Action, this, &wControl::dropIpkTimer_Action);
    connect(bbFeed, &BevelButton::Action, this, &wControl::bbFeed_Action);
    connect(SlideRectControlPluginsHor, &Canvas::Open, this, &wControl::SlideRectControlPluginsHor_Open);
    connect(SlideRectControlPluginsHor, &SlideRectControl::SizeAction, this,
            &wControl::SlideRectControlPluginsHor_SizeAction);
    connect(ccPluginLiveSearch, &ccLiveSearch::Open, this, &wControl::ccPluginLiveSearch_Open);
    connect(ccPluginLiveSearch, &ccLiveSearch::TextChange, this, &wControl::ccPluginLiveSearch_TextChange);
    connect(ccPluginLiveSearch, &ccLiveSearch::ReturnAction, this,
            &wControl::ccPluginLiveSearch_ReturnAction);
    connect(ccPluginLiveSearch, &ccLiveSearch::escKeyPressed, this,
            &wControl::ccPluginLiveSearch_escKeyPressed);
    connect(lObjectCount, &Label::Open, this, &wControl::lObjectCount_Open);
    connect(SlideRectControlPluginsHor1, &Canvas::Open, this, &wControl::SlideRectControlPluginsHor1_Open);
    connect(SlideRectControlPluginsHor1, &SlideRectControl::SizeAction, this,
            &wControl::SlideRectControlPluginsHor1_SizeAction);
    connect(SlideRectControlPluginsHor1, &SlideRectControl::MouseDownAction, this,
            &wControl::SlideRectControlPluginsHor1_MouseDownAction);
    connect(bbUpgrades, &BevelButton::Action, this, &wControl::bbUpgrades_Action);
    bbUpgrades->onMouseDown = [this](int x, int y) { return bbUpgrades_MouseDown(x, y); };
    connect(bbInstallUpgrade, &BevelButton::Action, this, &wControl::bbInstallUpgrade_Action);
    connect(myFTPSocketPlugins, &FTPSocket::LoggedIn, this, &wControl::myFTPSocketPlugins_LoggedIn);
    connect(myFTPSocketPlugins, &FTPSocket::ListReceived, this, &wControl::myFTPSocketPlugins_ListReceived);
    connect(myFTPSocketPlugins, &FTPSocket::ProtocolError, this, [this] { pluginFolderNotThere(); });
    connect(myFTPSocketPlugins, &FTPSocket::LoginFailed, this, [this] { pluginFtpUnreachable(); });
    connect(myFTPSocketPlugins, &FTPSocket::TCPError, this, [this] { pluginFtpUnreachable(); });
    connect(myFTPSocketPlugins, &FTPSocket::TimedOut, this, [this] { pluginFtpUnreachable(); });
    connect(PluginTelnetSocket, &TelnetSocketQNL::LoginSuccess, this,
            &wControl::PluginTelnetSocket_LoginSuccess);
    connect(PluginTelnetSocket, &TelnetSocketQNL::QueueChanged, this,
            &wControl::PluginTelnetSocket_QueueChanged);
    connect(PluginTelnetSocket, &TelnetSocketQNL::QueueCompleted, this,
            &wControl::PluginTelnetSocket_QueueCompleted);
    connect(PluginTelnetSocket, &TelnetSocketQNL::Error, this, &wControl::PluginTelnetSocket_Error);
    connect(PluginTelnetSocket, &TelnetSocketQNL::LoginFailed, this,
            &wControl::PluginTelnetSocket_LoginFailed);
    connect(tRevealInFtpTool, &Timer::Action, this, &wControl::tRevealInFtpTool_Action);
    connect(tRevealInFtpTool1, &Timer::Action, this, &wControl::tRevealInFtpTool1_Action);
}
