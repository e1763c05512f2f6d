// The Web Interface page: the web server's settings, its start two seconds after "Active" is
// set, the links to the local web interface, and the sleep veto while it listens.
#include "tools/wPreferences.h"

#include "core/DontSleepTimer.h"
#include "core/GlobalsDeps.h"
#include "core/GlobalsHooks.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "platform/sys/Desktop.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Timer.h"
#include "receiver/GlobalsPrograms.h"
#include "ui/CheckBoxAutoPrefs.h"
#include "ui/NumbersLettersOnlyEditField.h"
#include "ui/WebServerSocket.h"

// Controls come first and connections last. The handlers reach across the page, to the links, the
// problem line, the timer and the server, so no signal may arrive before these exist.
void wPreferences::createWebControls() {
    namespace L = LanguageConstants;
    placeHolder(cWebinterfacePref);
    gbGroupBoxWebIF = makeGroup(cWebinterfacePref, "gbGroupBoxWebIF", L::kWebInterface() + QLatin1Char(':'), 27, 45,
                                580, 400);
    cbStartWebIf = makeAutoBox(gbGroupBoxWebIF, "cbStartWebIf", L::kActive(), false, 45, 70, 100, 20);
    cbWebInterfaceDoLogging =
        makeAutoBox(gbGroupBoxWebIF, "cbWebInterfaceDoLogging", L::kDoLogging(), false, 45, 410, 150, 20);

    // Holds the settings that must not change while the server is active. updateWebIfState()
    // disables the canvas as a whole, so a control made as its child is locked without further
    // code; the https toggle and the phone folder buttons rely on that.
    cvActive = new Canvas(gbGroupBoxWebIF);
    cvActive->setObjectName("cvActive");
    put(cvActive, 40, 96, 555, 100);
    stWebIFUserName = makeLabel(cvActive, L::kUserName(), 50, 100, 200, 16, 10, true);
    stWebIFPassword = makeLabel(cvActive, L::kPassword(), 50, 148, 200, 16, 10, true);
    efWebIfPassword = makeField(cvActive, "efWebIfPassword", 50, 166, 200, 22);
    efWebIfPassword->AllowAll = true;
    efWebIfPassword->BeepOnError = true;
    efWebIfPassword->setPassword(true);
    efWebIfUserName = makeField(cvActive, "efWebIfUserName", 50, 118, 200, 22);
    efWebIfUserName->AllowAll = true;
    efWebIfUserName->BeepOnError = true;
    efWebIfUserName->SelectAllOnGotFocus = true;
    m_staticText4[9] = makeLabel(cvActive, L::kPort(), 300, 100, 100, 16, 10, true);
    efWebIfPort = makeField(cvActive, "efWebIfPort", 300, 118, 80, 22);
    efWebIfPort->AllowNumbers = true;
    efWebIfPort->BeepOnError = true;
    m_staticText4[12] = makeLabel(cvActive, L::kTimeOut(), 300, 148, 100, 16, 10, true);
    efWebInterfaceTimeOut = makeField(cvActive, "efWebInterfaceTimeOut", 300, 166, 50, 22);
    efWebInterfaceTimeOut->setText(QStringLiteral("10"));
    efWebInterfaceTimeOut->AllowNumbers = true;
    efWebInterfaceTimeOut->BeepOnError = true;
    efWebInterfaceTimeOut->setLimitText(4);
    m_staticText4[13] = makeLabel(cvActive, QStringLiteral("min."), 356, 169, 40, 16, 10, true);
    cbWebIfIsSecure = new BevelButton(QStringLiteral("https"), cvActive);
    cbWebIfIsSecure->setObjectName("cbWebIfIsSecure");
    cbWebIfIsSecure->setButtonType(BevelButton::TypeToggle);
    put(cbWebIfIsSecure, 388, 118, 50, 22);
    setTabOrder(efWebIfUserName, efWebIfPassword);
    setTabOrder(efWebIfPassword, efWebIfPort);
    setTabOrder(efWebIfPort, efWebInterfaceTimeOut);

    stWebIfExplonation = makeLabel(gbGroupBoxWebIF, L::kDeactivateToChange(), 150, 72, 430, 16, 10, true);
    stWebIfExplonation->hide();
    // Sits in the group box and not in cvActive, so locking the settings does not grey it out. It
    // keeps the last refusal on the page after the message itself is gone.
    stWebIfProblem = makeLabel(gbGroupBoxWebIF, QString(), 45, 204, 540, 40, 10, true);
    stWebIfProblem->setObjectName("stWebIfProblem");
    stWebIfProblem->setMultiline(true);
    stWebIfProblem->setTextColor(QColor(0xB0, 0x10, 0x10));

    GroupBox* links = makeGroup(gbGroupBoxWebIF, "gbGroupBox13", L::kOpenWebInterfaceLocally(), 40, 252, 555, 140);
    // Registered under 13 because updateWebIfState() fetches the group by that number to enable
    // the links only while "Active" is set.
    m_gbGroupBox[13] = links;
    stOpenWebInterface = makeLabel(links, QString(), 50, 278, 535, 20, 0, true);
    stOpenWebInterface->setObjectName("stOpenWebInterface");
    m_staticText4[23] = makeLabel(links, QStringLiteral("Web Browser"), 50, 300, 535, 18, 10, true);
    stOpeniPhone = makeLabel(links, QString(), 50, 330, 535, 20, 0, true);
    stOpeniPhone->setObjectName("stOpeniPhone");
    m_staticText4[24] =
        makeLabel(links, QStringLiteral("iPhone, iPad, iPod Touch, Android, Symbian"), 50, 352, 535, 18, 10, true);
    // The label's text is itself the address that is opened. It is read at the click, so it
    // follows the latest port and scheme, and any decoration added to the text would end up in the
    // address.
    for (Label* link : {stOpenWebInterface, stOpeniPhone}) {
        link->setTextAlign(Label::AlignCenter);
        link->setTextColor(QColor(0x08, 0x00, 0x94));
        link->setCursor(Qt::PointingHandCursor);
        // Plain HTTP is never advised for the way in from outside.
        link->setToolTip(L::kWebIfOutsideHint());
        connect(link, &Label::MouseEnter, link, [link] { link->setUnderline(true); });
        connect(link, &Label::MouseExit, link, [link] { link->setUnderline(false); });
        link->onMouseDown = [link](int, int) {
            Desktop::openUrl(link->Text());
            return true;
        };
    }
    for (int i : {23, 24})
        m_staticText4[i]->setTextAlign(Label::AlignCenter);

    // Needs cvActive, which becomes the parent of the folder controls.
    createPhoneFolderControls();
    cbPreventStandby = makeAutoBox(gbGroupBoxWebIF, "cbPreventStandby", L::kPreventStandby(), false, 440, 410, 150, 20);
    bbOpenLogWindow = new BevelButton(L::kShowLogFile(), gbGroupBoxWebIF);
    bbOpenLogWindow->setObjectName("bbOpenLogWindow");
    put(bbOpenLogWindow, 240, 408, 130, 22);
    bbOpenLogWindow->setEnabled(false);

    tmStartWebIf = new Timer(this);
    tmStartWebIf->setObjectName("tmStartWebIf");
    // The period is in milliseconds. Setting it starts nothing; a start comes from setting
    // ModeSingle.
    tmStartWebIf->setPeriod(2000);
    // The page also works without a server object: the handlers test the pointer, and
    // tmStartWebIf_Action() reports that it cannot listen.
    WebServer = WebServerSocket::make(this);

    connect(cbStartWebIf, &CheckBox::Action, this, &wPreferences::cbStartWebIf_Action);
    connect(tmStartWebIf, &Timer::Action, this, &wPreferences::tmStartWebIf_Action);
    if (WebServer)
        connect(WebServer, &WebServerSocket::failed, this, &wPreferences::WebServer_Failed);
    connect(cbWebIfIsSecure, &BevelButton::Action, this, &wPreferences::cbWebIfIsSecure_Action);
    connect(efWebIfUserName, &TextField::TextChange, this, &wPreferences::efWebIfUserName_TextChange);
    connect(efWebIfPassword, &TextField::TextChange, this, &wPreferences::efWebIfPassword_TextChange);
    connect(efWebIfPort, &TextField::TextChange, this, &wPreferences::efWebIfPort_TextChange);
    connect(cbWebInterfaceDoLogging, &CheckBox::Action, this, &wPreferences::cbWebInterfaceDoLogging_Action);
    connect(bbOpenLogWindow, &BevelButton::Action, this, &wPreferences::bbOpenLogWindow_Action);
    connect(cbPreventStandby, &CheckBox::Action, this, &wPreferences::cbPreventStandby_Action);
}

void wPreferences::efWebIfFields_Open() {
    // No password is built in: without one the server does not start.
    efWebIfUserName->setText(QuarnPrefs::GetPref(QStringLiteral("efWebIfUserName"), QStringLiteral("frulp")));
    efWebIfPassword->setText(QuarnPrefs::GetPref(QStringLiteral("efWebIfPassword"), QString()));
    efWebIfPort->setText(QuarnPrefs::GetPref(QStringLiteral("efWebIfPort"), QStringLiteral("8282")));
    efWebInterfaceTimeOut->setText(QuarnPrefs::GetPref(QStringLiteral("efWebInterfaceTimeOut"), QStringLiteral("10")));
    // Restoring counts as a change, also for a text equal to the layout's.
    efWebIfUserName_TextChange();
    efWebIfPassword_TextChange();
    efWebIfPort_TextChange();
}

// The object name doubles as the preference key. It has to stay equal to the keys that
// efWebIfFields_Open() reads, or a stored value is no longer found.
void wPreferences::efWebIfFields_Close() {
    for (NumbersLettersOnlyEditField* f : {efWebIfUserName, efWebIfPassword, efWebIfPort, efWebInterfaceTimeOut})
        QuarnPrefs::SetPref(f->objectName(), f->Text());
}

// The module's copy of the user name follows each change of the text, so it is up to date before a
// start without a separate apply step.
void wPreferences::efWebIfUserName_TextChange() {
    WebIfModule::shared().WebIfUserName = efWebIfUserName->Text();
}

void wPreferences::efWebIfPassword_TextChange() {
    WebIfModule::shared().WebIfPassword = efWebIfPassword->Text();
}

void wPreferences::efWebIfPort_TextChange() {
    // The port is read again when the server starts.
    GenerateOpenWebInterfaceString();
}

// Builds both links from the toggle and the port. With the toggle off and port 8282, the first is
// http with localhost:8282, and the second has the machine's local IP, :8282 and the path /mobile.
void wPreferences::GenerateOpenWebInterfaceString() {
    const QString scheme = cbWebIfIsSecure->Value() ? QStringLiteral("https://") : QStringLiteral("http://");
    const QString port = efWebIfPort->Text();
    stOpenWebInterface->setText(scheme + QStringLiteral("localhost:") + port);
    stOpeniPhone->setText(scheme + Globals::getLocalIP() + QLatin1Char(':') + port + QStringLiteral("/mobile"));
}

// The links are composed here directly, so they are right whether or not setting the value raises
// Action.
void wPreferences::cbWebIfIsSecure_Open() {
    cbWebIfIsSecure->setValue(QuarnPrefs::GetPref(QStringLiteral("cbWebIfIsSecure"), false));
    GenerateOpenWebInterfaceString();
}

void wPreferences::cbWebIfIsSecure_Close() {
    QuarnPrefs::SetPref(QStringLiteral("cbWebIfIsSecure"), cbWebIfIsSecure->Value());
}

void wPreferences::cbWebIfIsSecure_Action() {
    // Only while it listens (the page locks the toggle then; the mobile restart uses it):
    // listen again, so that new clients are served the new way.
    if (cbStartWebIf->Value() && webServerListening()) {
        // The old listener has to give up the port before the same port can be opened again.
        WebServer->stopListening();
        WebServer->listen(quint16(efWebIfPort->Text().trimmed().toInt()), cbWebIfIsSecure->Value());
        // If listening again fails, the condition for the veto is gone, so it is worked out anew.
        updateSleepVeto();
    }
    GenerateOpenWebInterfaceString();
}

// Returns an empty string if the server may start, otherwise the text to show. The explanation is
// written only for a clash with the stream port, so callers pass in an empty one. The checks run
// in a fixed order: port, clash, password. With a bad port and no password, the port is what gets
// reported.
QString wPreferences::startRefusal(QString* explanation) const {
    const QString portText = efWebIfPort->Text().trimmed();
    bool ok = false;
    const int port = portText.toInt(&ok);
    // toInt() reports failure for an empty field or for "80a". The upper limit also protects the
    // later cast to quint16, where 65536 would turn into 0.
    if (!ok || port < 1 || port > 65535)
        return LanguageConstants::kWebIfPortRefused();
    // As numbers: "08181" is the same port as "8181".
    bool streamOk = false;
    // An empty or unreadable stream port leaves streamOk false, and the comparison is then
    // skipped.
    const int stream =
        Globals::detail::controlString(QStringLiteral("efNetworkStreamPort"), QString()).trimmed().toInt(&streamOk);
    if (streamOk && stream == port) {
        *explanation = QStringLiteral("Please choose another port number!");
        return QStringLiteral("Port: ") + efWebIfPort->Text() + QStringLiteral(" is already in use by stream port!");
    }
    if (efWebIfPassword->Text().isEmpty())
        return LanguageConstants::kWebIfNoPassword();
    return QString();
}

// Runs for both directions of the box. Setting it checks the fields and arms the timer; clearing
// it stops the server and any start still waiting.
void wPreferences::cbStartWebIf_Action() {
    if (cbStartWebIf->Value()) {
        QString explanation;
        const QString refusal = startRefusal(&explanation);
        if (!refusal.isEmpty()) {
            stWebIfProblem->setText(refusal);
            message(refusal, explanation);
            // The port text is selected for retyping, except when the port is fine and the
            // password is what is missing.
            if (refusal != LanguageConstants::kWebIfNoPassword())
                efWebIfPort->selectAll();
            // Cleared once the click is done (this handler then runs for the clear state): a
            // check box changed inside its own click keeps reporting the clicked state.
            QCheckBox* box = cbStartWebIf;
            QMetaObject::invokeMethod(box, [box] { box->setChecked(false); }, Qt::QueuedConnection);
            // Lock and veto are left alone here, because the run for the cleared box brings both
            // up to date.
            return;
        }
        stWebIfProblem->setText(QString());
        // Only the timer starts the server; it reads the port when it fires.
        tmStartWebIf->setMode(Timer::ModeSingle);
    } else {
        if (WebServer)
            WebServer->stopListening();
        // Without this, a box cleared within the two seconds would leave the timer armed.
        tmStartWebIf->setMode(Timer::ModeOff);
    }
    // The fields are locked as soon as the start is armed, so port and password cannot be edited
    // here between the check and the moment the timer fires.
    updateWebIfState();
    updateSleepVeto();
}

// Serves a first start and a restart alike: whatever still listens is stopped and the module's
// state is reset before the port is opened again.
void wPreferences::tmStartWebIf_Action() {
    tmStartWebIf->setMode(Timer::ModeOff);
    if (WebServer)
        WebServer->stopListening();
    WebIfModule::ResetWebInterface();
    WebIfModule::shared().PassedIP.clear();
    // The box may have been cleared since the timer was armed; the server then stays stopped.
    if (!cbStartWebIf->Value())
        return;
    QString explanation;
    // Checked a second time because the stream port is not among the fields that cvActive locks
    // and may have changed during the wait.
    const QString refusal = startRefusal(&explanation);
    if (!refusal.isEmpty()) {
        WebServer_Failed(refusal);
        return;
    }
    if (!WebServer) {
        WebServer_Failed(LanguageConstants::kWebIfCannotListen() + efWebIfPort->Text());
        return;
    }
    // A failure arrives through WebServer_Failed.
    if (WebServer->listen(quint16(efWebIfPort->Text().trimmed().toInt()), cbWebIfIsSecure->Value()))
        stWebIfProblem->setText(QString());
    // Must follow listen(), since the veto depends on whether the server really listens.
    updateSleepVeto();
}

// Ends each failed start, whether it comes from the server's own signal, from a refusal when the
// timer fires or from a server object that is not there. Clearing the box unlocks the fields, so
// the cause can be corrected at once.
void wPreferences::WebServer_Failed(const QString& reason) {
    // The page never shows a server as active that does not listen.
    stWebIfProblem->setText(reason);
    message(reason, QString());
    cbStartWebIf->setValue(false);
    updateWebIfState();
    updateSleepVeto();
}

bool wPreferences::webServerListening() const {
    return WebServer && WebServer->isListening();
}

// Goes by the check box and not by the socket, so the settings are locked during the two-second
// wait as well.
void wPreferences::updateWebIfState() {
    const bool active = cbStartWebIf->Value();
    cvActive->setEnabled(!active);
    gbGroupBox(13)->setEnabled(active);
    stWebIfExplonation->setVisible(active);
}

void wPreferences::cbWebInterfaceDoLogging_Action() {
    bbOpenLogWindow->setEnabled(cbWebInterfaceDoLogging->Value());
}

// The log file hook has precedence over the log window hook. If neither is set, the button does
// nothing.
void wPreferences::bbOpenLogWindow_Action() {
    if (Globals::hooks().showWebIFLogFile)
        Globals::hooks().showWebIFLogFile();
    else if (Globals::hooks().showWebIFLogWindow)
        Globals::hooks().showWebIFLogWindow();
}

void wPreferences::cbPreventStandby_Action() {
    updateSleepVeto();
}

// True while the machine is to be kept awake. The box alone is not enough: a server that is armed
// but not yet listening holds nothing.
bool wPreferences::mySleepNotification_Sleep() const {
    return cbPreventStandby->Value() && cbStartWebIf->Value() && webServerListening();
}

// Creates or deletes the one DontSleepTimer so that it exists exactly while the condition holds.
// Repeated calls change nothing, so it can be called after any step that touches the two boxes or
// the listener. A new step of that kind has to call it too.
void wPreferences::updateSleepVeto() {
    const bool hold = mySleepNotification_Sleep();
    if (hold && !mySleepNotification) {
        mySleepNotification = new DontSleepTimer(this, QStringLiteral("Web interface"));
    } else if (!hold && mySleepNotification) {
        delete mySleepNotification;
        // The null pointer is what lets the next call create a fresh timer.
        mySleepNotification = nullptr;
    }
}

// Switches to plain HTTP and, if "Active" is set, arms the timer, which listens again two seconds
// later with the toggle now off. If "Active" is clear, only the toggle and the links change.
void wPreferences::RestartWebInterfaceAsHttp() {
    cbWebIfIsSecure->setValue(false);
    GenerateOpenWebInterfaceString();
    if (WebServer)
        WebServer->stopListening();
    updateSleepVeto();
    if (cbStartWebIf->Value())
        tmStartWebIf->setMode(Timer::ModeSingle);
}

// Changes the check box and not the server, because the timer handler, the page lock and the veto
// all take the on or off state from the box.
void wPreferences::ToggleWebInterface() {
    cbStartWebIf->setValue(!cbStartWebIf->Value());
}
