// The Telnet page, the console on the receiver: its controls are made and bound in
// wControlLayoutTelnet.cpp; the session and the quick commands are TelnetConsole's, shared
// with the extra console windows (wSecretTelnet).
#include "control/wControl.h"

#include "control/TelnetConsole.h"
#include "control/TelnetDisplay.h"
#include "control/wSecretTelnet.h"
#include "control/PrefsControl.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "platform/sys/Keyboard.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Popup.h"
#include "platform/ui/TextField.h"
#include "receiver/Dreambox.h"
#include "ui/DropOnRowListbox.h"
#include "ui/EditFieldQNL.h"
#include "ui/PictureButtons.h"
#include "ui/SlideRectControl.h"
#include "ui/wFindText.h"

#include <QApplication>
#include <QMenu>

// Turns the events of the page's controls into calls on telnetConsole, on TelnetDisplay for the
// look of the output, or on wSecretTelnet for a separate window. makeTelnetConsole builds the
// console with callbacks for the parent window and for yes/no questions; it has to run before the
// handlers that forward to telnetConsole, since they use the pointer without a null test. A start
// from the button or from doAutoTelnet goes through doStartTelnet, which looks at the receiver
// state and the modifier keys first. The legend and the invert box keep their state in QuarnPrefs
// between openings.
void wControl::makeTelnetConsole() {
    TelnetConsole::Options options;
    options.paneConsole = true;
    options.window = [this] { return mainWindow(); };
    options.askYesNo = [this](const QString& message, Globals::DefaultAnswer answer) {
        return askYesNo(message, answer);
    };
    telnetConsole = new TelnetConsole(TelnetConsole::controlsOf(this), options, this);
}

void wControl::doAutoTelnet() {
    // The preference counts as off when nothing is stored, so a session starts by itself only
    // after the user has asked for it. A running session is left alone.
    if (telnetConsole->isRunning() || !PrefsControl::checkBox(QStringLiteral("cbAutoTelnet"), false))
        return;
    if (Keyboard::heldForEvent()) {
        // The page came with a menu key (Telnet... is Ctrl+Alt+T): those keys choose nothing
        // here, so the start is the telnet session a click on the page would give.
        Keyboard::HeldForEvent none(Qt::NoModifier);
        // Runs while the override above is in scope. Without it the Option and Command test in
        // doStartTelnet could take the held shortcut for a wish to open a separate window.
        doStartTelnet();
        return;
    }
    doStartTelnet();
}

// Gives up silently when the receiver is offline. Option and Command together open a separate
// console window and leave the page's console as it is; otherwise the page's own session starts.
void wControl::doStartTelnet() {
    if (Dreambox::state().OFFLINE)
        return;
    if (Keyboard::optionKey() && Keyboard::commandKey()) {
        wSecretTelnet::openNew();
        return;
    }
    telnetConsole->doStartTelnet();
}

void wControl::UpdateTelnetQuickCommands() {
    TelnetConsole::refreshAllQuickLists();
}

void wControl::doShowEditTelnetCommands(qint32 index) {
    telnetConsole->doShowEditTelnetCommands(index);
}

bool wControl::MenuFindEditActionTelnet() {
    auto* bar = new wFindText(nullptr);
    bar->init(efShellOut, nullptr);
    bar->show();
    return true;
}

void wControl::GroupBox5_Open() {}

bool wControl::efShellOut_ContextClick() {
    TelnetDisplay::copyMenu(efShellOut);
    return true;
}

void wControl::efShellOut_Open() {
    TelnetDisplay::applyStoredColours(efShellOut);
}

void wControl::cvTelnetColorInfo_Open() {
    // The object name of the control is also the preference key, here, in cvTelnetColorInfo_Close
    // and in stTelnetQM_MouseDown. Renaming the control would lose the stored state. Without a
    // stored value the legend stays hidden.
    cvTelnetColorInfo->setVisible(QuarnPrefs::GetPref(cvTelnetColorInfo->objectName(), false));
}

void wControl::cvTelnetColorInfo_Close() {
    // isVisibleTo asks whether the legend would show if its parent did. isVisible would be false
    // whenever the window or the page is hidden, and an open legend would then be stored as
    // closed.
    QuarnPrefs::SetPref(cvTelnetColorInfo->objectName(), cvTelnetColorInfo->isVisibleTo(cvTelnetColorInfo->parentWidget()));
}

void wControl::stColorInfo_Open(Label* sender) {
    // The position of the label in m_stColorInfo tells setLegendLabel which legend entry it is, so
    // the order of that list matters.
    TelnetDisplay::setLegendLabel(sender, int(m_stColorInfo.indexOf(sender)), efShellOut,
                                  efShellOut->palette().color(QPalette::Text));
}

bool wControl::stTelnetQM_MouseDown(int, int) {
    // Flips the legend and stores the new state at once, without waiting for
    // cvTelnetColorInfo_Close.
    const bool show = !cvTelnetColorInfo->isVisibleTo(cvTelnetColorInfo->parentWidget());
    cvTelnetColorInfo->setVisible(show);
    QuarnPrefs::SetPref(cvTelnetColorInfo->objectName(), show);
    return true;
}

void wControl::stTelnetQM_MouseEnter() {
    stTelnetQM->setBold(true);
}

void wControl::stTelnetQM_MouseExit() {
    stTelnetQM->setBold(false);
}

void wControl::stTelnetQM_Open() {
    stTelnetQM->setCursor(Qt::PointingHandCursor);
    // The mark that opens the legend is shown only while coloured output is switched on, which is
    // the default.
    stTelnetQM->setVisible(PrefsControl::checkBox(QStringLiteral("cbTelnetColored"), true));
}

void wControl::TelnetSlideControl_Open() {
    TelnetSlideControl->RectControl1 = {lbQuickCommands};
    // cForCursor is placed at the position of efShellOut when it opens, so the two have to move
    // together when the slider moves.
    TelnetSlideControl->RectControl2 = {efShellOut, cForCursor};
}

void wControl::TelnetSlideControl_Double_Click(int, int) {
    TelnetSlideControl->TogglePosition();
}

void wControl::TelnetSlideControl_EdgeAction(bool open) {
    // Brings the button in line with the slider however it was moved, for instance by a double
    // click on it, which does not pass through bbToggleFavorites_Action.
    bbToggleFavorites->setValue(open);
}

void wControl::lbQuickCommands_Change() {
    telnetConsole->lbQuickCommands_Change();
}

bool wControl::lbQuickCommands_MouseDown(int x, int y) {
    return telnetConsole->lbQuickCommands_MouseDown(x, y);
}

void wControl::lbQuickCommands_Open() {
    lbQuickCommands->setHeading(0, LanguageConstants::kCommands());
    lbQuickCommands->setColumnAlignment(0, Listbox::AlignCenter);
    lbQuickCommands->setColumnSortDirection(0, Listbox::SortNone);
}

bool wControl::lbQuickCommands_KeyDown(const QString& key) {
    return telnetConsole->lbQuickCommands_KeyDown(key);
}

void wControl::lbQuickCommands_LostFocus() {}

void wControl::bbClearLog_Action() {
    telnetConsole->clearOutput();
}

void wControl::bbClearLog_Open() {
    bbClearLog->setCaption(LanguageConstants::kClearLog());
}

void wControl::cForCursor2_Open() {
    cForCursor2->setCursor(Qt::ArrowCursor);
}

void wControl::cForCursor_MouseEnter() {
    TelnetDisplay::followBackground(efShellOut);
}

void wControl::cForCursor_Open() {
    cForCursor->move(efShellOut->pos());
}

void wControl::gbTelnetInputField_Open() {
    gbTelnetInputField->setCaption(LanguageConstants::kInput() + QLatin1Char(':'));
}

bool wControl::gbTelnetInputField_MouseDown(int, int) {
    // Opening the input line takes a click with Option held; a plain click does nothing here and
    // returns false.
    if (!Keyboard::optionKey())
        return false;
    telnetConsole->openInputLine();
    return true;
}

bool wControl::efShellIn_KeyDown(const QString& key) {
    return telnetConsole->efShellIn_KeyDown(key);
}

void wControl::efShellIn_TextChange() {
    telnetConsole->efShellIn_TextChange();
}

bool wControl::bbTelnetFastMenu_MouseDown(int x, int y) {
    return telnetConsole->bbTelnetFastMenu_MouseDown(x, y);
}

void wControl::bbAddTelnetFastmenu_Action() {
    telnetConsole->bbAddTelnetFastmenu_Action();
}

void wControl::pbExecute_Open() {
    pbExecute->setCaption(LanguageConstants::kExecute());
    TelnetDisplay::centreHorizontally(pbExecute, width());
}

void wControl::pbExecute_Action() {
    telnetConsole->executeCommand();
}

void wControl::bbNewTelnetWindow_Action() {
    wSecretTelnet::openNew();
}

void wControl::bbToggleFavorites_Action() {
    bbToggleFavorites->setValue(!bbToggleFavorites->Value());
    TelnetSlideControl->TogglePosition();
}

void wControl::cbInvert_Action() {
    // The state of the Option key is handed on with the new value, so the same click can mean two
    // things to TelnetDisplay::invert.
    TelnetDisplay::invert(efShellOut, cbInvert->Value(), Keyboard::optionKey());
}

void wControl::cbInvert_Open() {
    // Both colours are read before cbInvert_Action runs and set again after it. The stored pair
    // thus has the last word over what the inversion does to the field; reading them later could
    // pick up changed values.
    const QColor back = QuarnPrefs::GetPref(TelnetDisplay::kBackKey(), TelnetDisplay::defaultBack());
    const QColor text = QuarnPrefs::GetPref(TelnetDisplay::kTextKey(), TelnetDisplay::defaultText());
    cbInvert->setValue(QuarnPrefs::GetPref(QStringLiteral("TelnetInvertDisplay"), false));
    cbInvert_Action();
    TelnetDisplay::setColours(efShellOut, back, text);
    cbInvert->setCaption(LanguageConstants::kInvert());
}

void wControl::cbInvert_Close() {
    QuarnPrefs::SetPref(QStringLiteral("TelnetInvertDisplay"), cbInvert->Value());
}

bool wControl::bbStartTelnet_MouseDown(int, int) {
    // The menu belongs to the right button or to a click with Control. A plain press returns false
    // and is left to bbStartTelnet_Action.
    if (!(QApplication::mouseButtons().testFlag(Qt::RightButton) || Keyboard::controlKey()))
        return false;
    namespace LC = LanguageConstants;
    // One flag serves the whole menu: offline, the menu still opens but its entries are grey.
    const bool online = !Dreambox::state().OFFLINE;
    QMenu menu;
    const auto entry = [&menu, online](const QString& text, const char* tag) {
        QAction* a = menu.addAction(text);
        // The choice is recognised by this tag and not by the caption, which comes from
        // LanguageConstants and may change with the language.
        a->setData(QString::fromLatin1(tag));
        a->setEnabled(online);
    };
    entry(LC::kStartTelnetSession(), "Telnet");
    entry(LC::kStartTelnetSessionTerminal(), "TelnetTerminal");
    entry(LC::kOpenNewTelnetWindow(), "NewWindow");
    menu.addSeparator();
    entry(LC::kStartFTPSession(), "FTP");
    const QAction* chosen = Popup::execAtMouse(&menu);
    const QString tag = chosen ? chosen->data().toString() : QString();
    // The first argument of startSession is true for FTP and false for Telnet. The terminal entry
    // does nothing when no telnetInTerminal hook is set, and a dismissed menu matches no branch.
    if (tag == QLatin1String("Telnet"))
        telnetConsole->startSession(false, false);
    else if (tag == QLatin1String("FTP"))
        telnetConsole->startSession(true, false);
    else if (tag == QLatin1String("TelnetTerminal") && hooks().telnetInTerminal)
        hooks().telnetInTerminal();
    else if (tag == QLatin1String("NewWindow"))
        wSecretTelnet::openNew();
    return true;
}

void wControl::bbStartTelnet_Action() {
    doStartTelnet();
}

void wControl::bbExit_Action() {
    telnetConsole->bbExit_Action();
}

void wControl::bbExit_Open() {
    bbExit->setCaption(LanguageConstants::kCloseSession());
}
