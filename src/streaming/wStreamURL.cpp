/*
 * Composes the address under which the network stream is reached from outside and hands it on.
 * init is the one place that builds it, from the radio buttons, the host fields, the login box and
 * the streaming settings; it keeps the full address in m_address and shows a masked one in the
 * label. Changes to these controls run init again, while Copy, Email and Export read m_address.
 * The first show starts the lookup of the public address, whose answer goes into efCurrentIP. The
 * choices are stored once, when the sheet ends.
 */
#include "streaming/wStreamURL.h"

#include "core/QuarnPrefs.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/GlobalsWeb.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "platform/sys/Desktop.h"
#include "platform/sys/PathBytes.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/TextField.h"
#include "streaming/StreamAddress.h"
#include "ui/CaptionButtons.h"
#include "ui/SheetMenus.h"
#include "platform/sys/Paths.h"

#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>
#include <QUrl>

namespace L = LanguageConstants;

namespace {
// The Streaming page's current value of a control, else its stored value.
QString streamingSetting(const QString& name, const QString& def) {
    // The control comes first, so edits not yet stored already count. An invalid value leads to
    // the stored setting, but an empty text is valid and wins: a cleared port field gives an empty
    // port, not the default 8181.
    if (const auto& control = Globals::hooks().prefsControl) {
        const QVariant v = control(name);
        if (v.isValid())
            return v.toString();
    }
    return QuarnPrefs::GetPref(name, def);
}
} // namespace

void wStreamURL::showWithin(QWidget* parent) {
    // The sheet is deleted when it closes, so the pointer must not be used once exec has returned.
    auto* sheet = new wStreamURL(parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->exec();
}

wStreamURL::wStreamURL(QWidget* parent) : ResizeableSheetWindow(parent) {
    setWindowTitle(QStringLiteral("Stream Address"));
    using namespace Placement;
    setObjectName(QStringLiteral("wStreamURL"));
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    resize(508, 228);
    setMinimumSize(508, 228);
    // The greatest height equals the least, so the sheet grows in width only. That is why the
    // controls are locked to the top and the sides but never to the bottom.
    setMaximumSize(32000, 228);
    setDesignSize(this, QSize(508, 228));

    pbCanel = new CancelButtonClass(this);
    place(pbCanel, 13, 196, 106, 20);
    pbExport = new PushButton(L::kExportVLCPlaylist(), this);
    place(pbExport, 289, 196, 206, 20, Locks(LockTop | LockRight));
    pbExport->setDefault(true);
    GroupBox1 = new GroupBox(L::kNetworkStreamURL(), this);
    place(GroupBox1, 13, 11, 482, 173, Locks(LockLeft | LockTop | LockRight));
    setDesignSize(GroupBox1, QSize(482, 173));
    QFont bold = GroupBox1->font();
    bold.setBold(true);
    bold.setPointSizeF(10);
    GroupBox1->setFont(bold);
    // Inside the group box: window coordinates less its origin.
    const auto in = [this](QWidget* w, int l, int t, int width, int height,
                           Locks locks = Locks(LockLeft | LockTop)) {
        // rbUseDynDNS at 21, 37 lands at 8, 26 within the box. The font is reset as well, because
        // children inherit the bold 10 point font of the group box.
        place(w, l - 13, t - 11, width, height, locks);
        QFont f = w->font();
        f.setBold(false);
        f.setPointSizeF(12);
        w->setFont(f);
    };
    rbUseDynDNS = new RadioButton(L::kUseDynDNS(), GroupBox1);
    in(rbUseDynDNS, 21, 37, 220, 20);
    rbUseCurrentIP = new RadioButton(L::kUseCurrentIP(), GroupBox1);
    in(rbUseCurrentIP, 248, 37, 165, 20, Locks(LockTop | LockRight));
    efCurrentIP = new TextField(GroupBox1);
    in(efCurrentIP, 248, 63, 145, 22, Locks(LockTop | LockRight));
    efCurrentIP->setText(QStringLiteral("getting current IP..."));
    efCurrentIP->setTextColor(QColor(0x7C, 0x7C, 0x7C));
    cbIncludeLogin = new CheckBox(L::kIncludeLogin(), GroupBox1);
    in(cbIncludeLogin, 33, 151, 208, 20);
    GroupBox2 = new GroupBox(GroupBox1);
    in(GroupBox2, 26, 97, 456, 42, Locks(LockLeft | LockTop | LockRight));
    setDesignSize(GroupBox2, QSize(456, 42));
    stStreamURL = new Label(QStringLiteral("StreamURL"), GroupBox2);
    // This label sits one level deeper, so the origin of GroupBox2 is taken off instead, giving
    // 10, 11. It inherits the plain 12 point font that GroupBox2 got above.
    place(stStreamURL, 36 - 26, 108 - 97, 436, 20, Locks(LockLeft | LockTop | LockRight));
    stStreamURL->setTextColor(QColor(0x2B, 0x2B, 0x2B));
    bbGetCurrentIP = new BevelButton(L::kGetCurrentIP(), GroupBox1);
    in(bbGetCurrentIP, 400, 63, 82, 22, Locks(LockTop | LockRight));
    // Must follow the placing above, which sets every control to 12 points.
    bbGetCurrentIP->setTextSize(10);
    bbGetCurrentIP->setFocusPolicy(Qt::NoFocus);
    efDynDNS = new TextField(GroupBox1);
    in(efDynDNS, 27, 63, 214, 22);
    pbCopy = new PushButton(QStringLiteral("Copy"), this);
    place(pbCopy, 210, 196, 67, 20, Locks(LockTop | LockRight));
    pbCopy->setToolTip(QStringLiteral("Copy current stream url to clipboard."));
    pbEmail = new PushButton(QStringLiteral("Email"), this);
    place(pbEmail, 131, 196, 67, 20, Locks(LockTop | LockRight));
    pbEmail->setToolTip(QStringLiteral("Send current stream url by email."));

    desktopFolder = [] { return Paths::existingUserFolder(QStandardPaths::DesktopLocation); };
    openMail = [](const QString& mailUrl) {
        // The address arrives percent-encoded, so it is plain ASCII and loses nothing in Latin-1.
        // Parsing it as encoded keeps the escapes from being encoded a second time.
        QDesktopServices::openUrl(QUrl::fromEncoded(mailUrl.toLatin1()));
    };
    reveal = [](const QString& path) { Desktop::revealFile(path); };
    message = [](const QString& text) { Globals::ShowInfo(text, Globals::mainWindowIfAny(), QString()); };

    connect(pbCanel, &PushButton::Action, this, &QDialog::reject);
    connect(pbExport, &PushButton::Action, this, &wStreamURL::pbExport_Action);
    // The toggled signal comes for switching off as well as on, so moving from one radio button to
    // the other runs both handlers.
    connect(rbUseDynDNS, &RadioButton::toggled, this, &wStreamURL::rbUseDynDNS_Action);
    connect(rbUseCurrentIP, &RadioButton::toggled, this, &wStreamURL::rbUseCurrentIP_Action);
    connect(efCurrentIP, &TextField::TextChange, this, &wStreamURL::init);
    connect(cbIncludeLogin, &CheckBox::Action, this, &wStreamURL::init);
    connect(bbGetCurrentIP, &BevelButton::Action, this, &wStreamURL::GetCurrentIP);
    connect(efDynDNS, &TextField::TextChange, this, &wStreamURL::efDynDNS_TextChange);
    connect(pbCopy, &PushButton::Action, this, &wStreamURL::pbCopy_Action);
    connect(pbEmail, &PushButton::Action, this, &wStreamURL::SendUrlByEmail);
    SheetMenus::bind(this, {QStringLiteral("FileClose")});

    // The controls' Open: the stored choices and the shared host name.
    const bool useDynDNS = QuarnPrefs::GetPref("rbUseDynDNS", true);
    const bool useCurrentIP = QuarnPrefs::GetPref("rbUseCurrentIP", false);
    rbUseDynDNS->setValue(useDynDNS);
    // At most one button starts switched on. If both were stored as true, the dynamic DNS choice
    // wins; if both were stored as false, neither is on and the host stays empty.
    rbUseCurrentIP->setValue(useCurrentIP && !useDynDNS);
    // Set directly, because toggled is not emitted when a button already has the value it is
    // given.
    efDynDNS->setEnabled(rbUseDynDNS->Value());
    efCurrentIP->setEnabled(rbUseCurrentIP->Value());
    cbIncludeLogin->setValue(QuarnPrefs::GetPref("cbIncludeLogin", true));
    // The signals are connected by now, so a change here can pass through efDynDNS_TextChange,
    // which writes the same name back trimmed. The init call below composes the address even if no
    // signal came.
    efDynDNS->setText(Globals::state().dynDNSadress);
    init();
}

wStreamURL::~wStreamURL() {
    storeChoices();
}

// Starts the address lookup with the first show, not in the constructor. Being shown again does
// not repeat it; the button does that.
void wStreamURL::showEvent(QShowEvent* e) {
    ResizeableSheetWindow::showEvent(e);
    if (m_opened)
        return;
    m_opened = true;
    GetCurrentIP();
}

void wStreamURL::closeEvent(QCloseEvent* e) {
    storeChoices();
    ResizeableSheetWindow::closeEvent(e);
}

void wStreamURL::done(int result) {
    storeChoices();
    ResizeableSheetWindow::done(result);
}

// Reached from closeEvent, done and the destructor; the first call writes and the later ones
// return. Cancel stores the choices too, since rejecting ends in done. The host name is not stored
// here, as efDynDNS_TextChange has already passed it on.
void wStreamURL::storeChoices() {
    if (m_stored)
        return;
    m_stored = true;
    QuarnPrefs::SetPref("rbUseDynDNS", rbUseDynDNS->Value());
    QuarnPrefs::SetPref("rbUseCurrentIP", rbUseCurrentIP->Value());
    QuarnPrefs::SetPref("cbIncludeLogin", cbIncludeLogin->Value());
}

void wStreamURL::init() {
    QString host;
    // With neither button on, the host stays empty and the address is still composed, so m_address
    // and the label always change together.
    if (rbUseDynDNS->Value())
        host = efDynDNS->Text().trimmed();
    else if (rbUseCurrentIP->Value())
        host = efCurrentIP->Text();
    const QString user = streamingSetting(QStringLiteral("efNetworkStreamUsername"), QString());
    const QString password = streamingSetting(QStringLiteral("efNetworkStreamPassword"), QString());
    const QString port = streamingSetting(QStringLiteral("efNetworkStreamPort"), QStringLiteral("8181"));
    const bool login = cbIncludeLogin->Value();
    // Both calls get the same values, so the label describes exactly the address that is handed
    // on. Whatever is added to one must be added to the other.
    m_address = StreamAddress::compose(host, port, user, password, login);
    stStreamURL->setText(StreamAddress::composeMasked(host, port, user, password, login));
}

// Sets both fields from this one button. On a switch to the current IP, this handler and
// rbUseCurrentIP_Action each disable efDynDNS and enable efCurrentIP, so it does not matter which
// runs first.
void wStreamURL::rbUseDynDNS_Action() {
    efDynDNS->setEnabled(rbUseDynDNS->Value());
    efCurrentIP->setEnabled(!rbUseDynDNS->Value());
    init();
}

void wStreamURL::rbUseCurrentIP_Action() {
    efCurrentIP->setEnabled(rbUseCurrentIP->Value());
    efDynDNS->setEnabled(!rbUseCurrentIP->Value());
    init();
}

// The shared name changes while the user types, not on closing, so Cancel does not bring the old
// one back.
void wStreamURL::efDynDNS_TextChange() {
    // The same shared value as the Streaming page's field, trimmed alike.
    Globals::state().dynDNSadress = efDynDNS->Text().trimmed();
    init();
}

// Returns before the answer is there: grey text stands for a lookup under way, black for its
// result. An empty answer is shown as "unknown".
void wStreamURL::GetCurrentIP() {
    efCurrentIP->setTextColor(QColor(0x7C, 0x7C, 0x7C));
    efCurrentIP->setText(QStringLiteral("getting current IP..."));
    StreamAddress::fetchPublicAddress(this, [this](const QString& address) {
        efCurrentIP->setTextColor(Qt::black);
        efCurrentIP->setText(address.isEmpty() ? QStringLiteral("unknown") : address);
        // Sent after the field is filled, so a receiver finds the answer there.
        emit currentIPArrived();
    });
}

// Copies the full address, not the masked text of the label, and leaves the sheet open.
void wStreamURL::pbCopy_Action() {
    Globals::PutInClipBoard(m_address);
}

// The sheet closes whatever becomes of the mail, since openMail reports no result.
void wStreamURL::SendUrlByEmail() {
    // The address is encoded like any other text of the mail (a login may hold "&" or "?").
    openMail(Globals::ShowMailUrl(QString(), QStringLiteral("VLC Stream URL"), m_address));
    accept();
}

// The file name is fixed, so every export to the same folder goes to the same path. If writing
// fails, the sheet stays open with its address and the user can try again; it closes only after
// the file was written and shown.
void wStreamURL::pbExport_Action() {
    const QString path = QDir(desktopFolder()).filePath(QStringLiteral("Veltrano_Stream.m3u"));
    // Readable by the owner alone: it may carry the viewers' login.
    if (!PathBytes::writeFile(path, StreamAddress::playlist(m_address), nullptr,
                              PathBytes::Access::Private)) {
        message(QStringLiteral("Error writing file."));
        return;
    }
    reveal(path);
    accept();
}
