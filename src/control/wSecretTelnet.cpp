#include "control/wSecretTelnet.h"

#include "control/TelnetConsole.h"
#include "control/TelnetDisplay.h"
#include "control/wControlLayout.h"
#include "core/BundleResourcesPictures.h"
#include "control/PrefsControl.h"
#include "core/GlobalsDialogs.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/TextField.h"
#include "receiver/Dreambox.h"
#include "ui/DropOnRowListbox.h"
#include "ui/EditFieldQNL.h"
#include "ui/SlideRectControl.h"
#include "ui/wFindText.h"
#include "platform/ui/FileDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QKeyEvent>

namespace {
QList<wSecretTelnet*>& g_secretTelnetWindows() {
    static QList<wSecretTelnet*> list;
    return list;
}
} // namespace

wSecretTelnet::Hooks& wSecretTelnet::hooks() {
    static Hooks h;
    return h;
}

wSecretTelnet* wSecretTelnet::openNew() {
    auto* w = new wSecretTelnet();
    w->UpdateTelnetQuickCommands();
    w->show();
    w->raise();
    if (PrefsControl::checkBox(QStringLiteral("cbAutoTelnet"), false))
        w->doStartTelnet();
    return w;
}

QList<wSecretTelnet*> wSecretTelnet::openWindows() {
    return g_secretTelnetWindows();
}

wSecretTelnet::wSecretTelnet(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("wSecretTelnet"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Telnet Window"));
    Placement::setDesignSize(this, QSize(619, 350));
    resize(619, 350);
    setMinimumSize(619, 350);
    setMaximumSize(32000, 32000);
    createControls();

    TelnetConsole::Options options;
    options.window = [this] { return this; };
    options.askYesNo = [this](const QString& message, Globals::DefaultAnswer answer) {
        if (hooks().askYesNo)
            return hooks().askYesNo(message, this);
        return Globals::AskYesNo(message, this, QString(), answer);
    };
    options.started = [this] {
        const Dreambox::State& box = Dreambox::state();
        setWindowTitle(QStringLiteral("Telnet: ") + box.BoxName + QStringLiteral(" (") + box.BoxIP +
                       QStringLiteral(")"));
    };
    m_console = new TelnetConsole(TelnetConsole::controlsOf(this), options, this);
    bindControls();
    g_secretTelnetWindows() << this;
}

wSecretTelnet::~wSecretTelnet() {
    g_secretTelnetWindows().removeAll(this);
}

void wSecretTelnet::createControls() {
    using namespace wControlLayout;
    namespace LC = LanguageConstants;
    gbOutput = put(new GroupBox(this), "gbOutput", 13, 10, 593, 236, kAll);
    setTextStyle(gbOutput, 10, true);
    efShellOut = put(new EditFieldQNL(gbOutput), "efShellOut", 110, 21, 486, 199, kAll);
    setTextStyle(efShellOut, 0, false, QStringLiteral("courier"));
    efShellOut->setReadOnly(true);
    efShellOut->setFocusPolicy(Qt::ClickFocus);
    cvTelnetColorInfo = put(new Canvas(gbOutput), "cvTelnetColorInfo", 110, 223, 365, 16, L | R | B);
    cvTelnetColorInfo->hide();
    const QRect legend[] = {{116, 224, 63, 14}, {191, 224, 61, 14}, {264, 224, 76, 14}, {352, 224, 91, 14}};
    for (int i = 0; i < 4; ++i) {
        auto* l = new Label(cvTelnetColorInfo);
        l->setObjectName(QStringLiteral("stColorInfo(%1)").arg(i));
        Placement::placeInPane(l, legend[i], kNone);
        setTextStyle(l, 12, true, QStringLiteral("Monaco"));
        m_stColorInfo << l;
    }
    lbQuickCommands = put(new DropOnRowListbox(gbOutput), "lbQuickCommands", 28, 21, 70, 199, T | B);
    lbQuickCommands->setColumnCount(1);
    lbQuickCommands->setHasHeading(true);
    lbQuickCommands->setHeading(0, LC::kCommands());
    lbQuickCommands->setColumnAlignment(0, Listbox::AlignCenter);
    lbQuickCommands->RowHeigtOffset = 6;
    lbQuickCommands->RowTextSizeOffset = 6;
    lbQuickCommands->Disabled = true;
    TelnetSlideControl = put(new SlideRectControl(gbOutput), "TelnetSlideControl", 100, 21, 5, 199, T | B);
    TelnetSlideControl->Horizontal = true;
    TelnetSlideControl->RememberState = true;
    TelnetSlideControl->MaxSize = 500;
    bbClearLog = put(new BevelButton(LC::kClearLog(), gbOutput), "bbClearLog", 511, 223, 85, 16, R | B);
    setTextStyle(bbClearLog, 10);
    cForCursor = put(new Canvas(gbOutput), "cForCursor", 109, 21, 486, 200, kAll);
    Canvas1 = put(new Canvas(gbOutput), "Canvas1", 580, 17, 26, 207, T | R | B);
    for (Canvas* c : {cForCursor, Canvas1})
        c->setAttribute(Qt::WA_TransparentForMouseEvents);
    TelnetDisplay::fitQuickCommandHeading(lbQuickCommands, TelnetSlideControl, {efShellOut, cForCursor});

    GroupBox2 = put(new GroupBox(LC::kInput() + QLatin1Char(':'), this), "GroupBox2", 13, 253, 455, 88, L | R | B);
    setTextStyle(GroupBox2, 10, true);
    efShellIn = put(new TextField(GroupBox2), "efShellIn", 173, 277, 287, 22, L | R | B);
    efShellIn->setEnabled(false);
    bbTelnetFastMenu = put(new BevelButton(LC::kCommands(), GroupBox2), "bbTelnetFastMenu", 39, 277, 108, 22, L | B);
    bbAddTelnetFastmenu =
        put(new BevelButton(QStringLiteral("\u2B05"), GroupBox2), "bbAddTelnetFastmenu", 146, 277, 25, 22, L | B);
    setTextStyle(bbAddTelnetFastmenu, 14);
    bbAddTelnetFastmenu->setEnabled(false);
    bbToggleFavorites = put(new BevelButton(GroupBox2), "bbToggleFavorites", 20, 277, 22, 22, B);
    bbToggleFavorites->setIcon(EyePic());
    pbExecute = put(new BevelButton(LC::kExecute(), GroupBox2), "pbExecute", 229, 309, 121, 22, B);
    pbExecute->setEnabled(false);
    bbNewTelnetWindow =
        put(new BevelButton(LC::kNewTelnetWindow(), GroupBox2), "bbNewTelnetWindow", 20, 315, 151, 16, B);
    setTextStyle(bbNewTelnetWindow, 10);

    GroupBox4 = put(new GroupBox(this), "GroupBox4", 477, 265, 129, 76, R | B);
    bbStartTelnet = put(new BevelButton(LC::kStartTelnet(), GroupBox4), "bbStartTelnet", 484, 277, 116, 22, R | B);
    bbExit = put(new BevelButton(LC::kCloseSession(), GroupBox4), "bbExit", 484, 309, 116, 22, R | B);
    for (BevelButton* b : {bbClearLog, bbTelnetFastMenu, bbAddTelnetFastmenu, bbToggleFavorites, pbExecute,
                           bbNewTelnetWindow, bbStartTelnet, bbExit})
        b->setFocusPolicy(Qt::NoFocus);

    TelnetDisplay::applyStoredColours(efShellOut);
    cvTelnetColorInfo->setVisible(QuarnPrefs::GetPref(cvTelnetColorInfo->objectName(), false));
    for (int i = 0; i < 4; ++i)
        TelnetDisplay::setLegendLabel(m_stColorInfo[i], i, efShellOut, efShellOut->palette().color(QPalette::Text));
    TelnetDisplay::centreHorizontally(pbExecute, width());
    Canvas1->setCursor(Qt::ArrowCursor);
}

void wSecretTelnet::bindControls() {
    TelnetConsole* c = m_console;
    connect(TelnetSlideControl, &Canvas::Open, this, [this] {
        TelnetSlideControl->RectControl1 = {lbQuickCommands};
        TelnetSlideControl->RectControl2 = {efShellOut, cForCursor};
    });
    connect(TelnetSlideControl, &SlideRectControl::Double_Click, this, [this] { TelnetSlideControl->TogglePosition(); });
    connect(TelnetSlideControl, &SlideRectControl::EdgeAction, this, [this](bool open) { bbToggleFavorites->setValue(open); });
    connect(cvTelnetColorInfo, &Canvas::Close, this, [this] {
        QuarnPrefs::SetPref(cvTelnetColorInfo->objectName(), cvTelnetColorInfo->isVisibleTo(gbOutput));
    });
    efShellOut->onContextClick = [this] {
        TelnetDisplay::copyMenu(efShellOut);
        return true;
    };
    connect(lbQuickCommands, &Listbox::Change, c, &TelnetConsole::lbQuickCommands_Change);
    lbQuickCommands->onMouseDown = [c](int x, int y) { return c->lbQuickCommands_MouseDown(x, y); };
    lbQuickCommands->onKeyDown = [c](const QString& key) { return c->lbQuickCommands_KeyDown(key); };
    connect(bbClearLog, &BevelButton::Action, c, &TelnetConsole::clearOutput);
    efShellIn->onKeyDown = [c](const QString& key) { return c->efShellIn_KeyDown(key); };
    connect(efShellIn, &TextField::TextChange, c, &TelnetConsole::efShellIn_TextChange);
    bbTelnetFastMenu->onMouseDown = [c](int x, int y) { return c->bbTelnetFastMenu_MouseDown(x, y); };
    connect(bbAddTelnetFastmenu, &BevelButton::Action, c, &TelnetConsole::bbAddTelnetFastmenu_Action);
    connect(bbToggleFavorites, &BevelButton::Action, c, &TelnetConsole::toggleQuickList);
    connect(pbExecute, &BevelButton::Action, c, &TelnetConsole::executeCommand);
    connect(bbNewTelnetWindow, &BevelButton::Action, this, [] { openNew(); });
    connect(bbStartTelnet, &BevelButton::Action, this, &wSecretTelnet::doStartTelnet);
    connect(bbExit, &BevelButton::Action, c, &TelnetConsole::bbExit_Action);

    MenuCommands::bind(this, QStringLiteral("FileSaveAs"), [this] { return _FileSaveAs_Action(); });
    MenuCommands::bind(this, QStringLiteral("FileClose"), [this] {
        close();
        return true;
    });
    MenuCommands::bind(this, QStringLiteral("EditFind"), [this] { return _EditFind_Action(); });
    MenuCommands::bind(this, QStringLiteral("EditFindNext"), [this] { return _EditFindNext_Action(); });
    MenuCommands::bindEnabler(this, [] {
        for (const char* name : {"TextsizeBigger", "TextsizeSmaller", "EditFind", "EditFindNext", "FileSaveAs", "FileClose"})
            if (QAction* a = MenuCommands::item(QLatin1String(name)))
                a->setEnabled(true);
    });
}

void wSecretTelnet::doStartTelnet() {
    m_console->doStartTelnet();
}

void wSecretTelnet::UpdateTelnetQuickCommands() {
    m_console->UpdateTelnetQuickCommands();
}

bool wSecretTelnet::saveSessionTo(const QString& path) {
    return TelnetDisplay::writeSessionFile(efShellOut->Text(), path);
}

bool wSecretTelnet::_FileSaveAs_Action() {
    const QString path = hooks().chooseSaveFile
                             ? hooks().chooseSaveFile(this, QStringLiteral("Telnet Session.txt"))
                             : FileDialogs::getSaveFileName(this, QStringLiteral("Save Telnet Session:"),
                                                            QStringLiteral("Telnet Session.txt"));
    if (path.isEmpty() || saveSessionTo(path))
        return true;
    const QString message = QStringLiteral("Could not write \"") + path + QStringLiteral("\"");
    if (hooks().showInfo)
        hooks().showInfo(message);
    else
        Globals::ShowInfo(message, this, QString());
    return true;
}

bool wSecretTelnet::_EditFind_Action() {
    auto* bar = new wFindText(nullptr);
    bar->init(efShellOut, nullptr);
    bar->show();
    return true;
}

bool wSecretTelnet::_EditFindNext_Action() {
    efShellOut->doSearch();
    return true;
}

void wSecretTelnet::closeEvent(QCloseEvent* e) {
    m_console->killSession();
    QWidget::closeEvent(e);
}

void wSecretTelnet::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    TelnetDisplay::centreHorizontally(pbExecute, width());
}

bool wSecretTelnet::event(QEvent* e) {
    // Tab that reaches the window itself (no control of it has the focus) folds the list;
    // focus navigation would take it first.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Tab && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(k);
            return true;
        }
    }
    return QWidget::event(e);
}

void wSecretTelnet::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Tab) {
        m_console->toggleQuickList();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}
