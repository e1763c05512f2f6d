/*
 * Converts favourites to and from their stored form and runs the pane's frame: opening and
 * closing, receiver changes, menu commands and painting. The constructor makes the controls, binds
 * the menu and opens the lifecycle, whose callbacks load the favourites and later store them.
 * Leaving the pane closes the connection unless work needs it; m_closeWhenWorkEnds then carries
 * the postponed close until the work ends or the pane is shown again. A change of receiver
 * postpones nothing and drops all that was running or waiting.
 */
#include "ftp/wFTP.h"

#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "ftp/FtpTabCanvas.h"
#include "platform/ftp/FTPSocket.h"
#include "platform/sys/Keyboard.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/ControlLifecycle.h"
#include "platform/ui/MenuCommands.h"
#include "receiver/Dreambox.h"
#include "ui/DropOnRowListbox.h"
#include "ui/MenuInputs.h"
#include "ui/PictureButtons.h"
#include "ui/SlideRectControl.h"
#include "ui/ccLiveSearch.h"

#include <QAction>
#include <QPainter>
#include <QTimer>

// ---- favourites' stored form ------------------------------------------------------------------

namespace FtpFavorites {

// Reads fields by position, and value() gives an empty string for a missing one: "a", NUL, "/x",
// CR, "b" yields {a, /x} and {b, ""}. The early return is needed because splitting an empty string
// gives one empty piece, which would become a blank favourite.
QList<FTPFavoritesClass> parse(const QString& stored) {
    QList<FTPFavoritesClass> out;
    if (stored.isEmpty())
        return out;
    for (const QString& piece : stored.split(QChar(13))) {
        const QStringList fields = piece.split(QChar(0));
        out.append({fields.value(0), fields.value(1)});
    }
    return out;
}

// The inverse of parse as long as names and paths pass isStorable, since nothing is escaped here.
// An empty list gives an empty string, which parse reads as an empty list again.
QString format(const QList<FTPFavoritesClass>& favorites) {
    QStringList pieces;
    for (const FTPFavoritesClass& f : favorites)
        pieces << f.myName + QChar(0) + f.myPath;
    return pieces.join(QChar(13));
}

QList<FTPFavoritesClass> defaults(bool enigma1) {
    return {{QStringLiteral("Settings"),
             enigma1 ? QStringLiteral("/var/tuxbox/config/enigma") : QStringLiteral("/etc/enigma2")},
            {QStringLiteral("hdd"), QStringLiteral("/hdd")},
            {QStringLiteral("movie"), QStringLiteral("/hdd/movie")}};
}

bool isStorable(const QString& text) {
    return !text.contains(QChar(13)) && !text.contains(QChar(0));
}

} // namespace FtpFavorites

// ---- the pane -----------------------------------------------------------------------------------

wFTP::wFTP(QWidget* parent) : MainPane(LanguageConstants::kFTP(), parent) {
    FTPListItem::InstallFactory();
    CreateControls();
    wireFindWindow();
    MenuCommands::bind(this, QStringLiteral("FileNewTab"),
                       [this] { return command(QStringLiteral("FileNewTab")); });
    MenuCommands::bind(this, QStringLiteral("FileClose"),
                       [this] { return command(QStringLiteral("FileClose")); });
    // Keeps the strip between one and four tabs: at 4 New Tab goes off, at 1 Close does.
    MenuCommands::bindEnabler(this, [] {
        const int count = Globals::state().FtpTabCount;
        if (QAction* a = MenuCommands::item(QStringLiteral("FileNewTab")))
            a->setEnabled(count < 4);
        if (QAction* a = MenuCommands::item(QStringLiteral("FileClose")))
            a->setEnabled(count > 1);
    });
    // Set before the lifecycle opens, because currentFavorites chooses its list by these flags and
    // Event_Open refreshes the favourites.
    m_enigma1 = Dreambox::isEnigma1();
    m_enigma2 = Dreambox::isEnigma2();
    m_life = new ControlLifecycle(
        this, [this] { Event_Open(); }, [this] { Event_Close(); });
    m_life->open();
}

wFTP::~wFTP() = default;

void wFTP::Event_Open() {
    // Opens once only: a second run would read the stored favourites over changes made since the
    // first.
    if (m_opened)
        return;
    m_opened = true;
    for (FtpTabCanvas* tab : cvTab)
        cvTab_Open(tab);
    placeTabs();
    EnableToolbarButtons(false);
    // Both generations' lists are loaded whichever receiver is set, because Event_Close writes
    // both back; one left unloaded would be stored empty.
    myEnigma1Favorites = FtpFavorites::parse(QuarnPrefs::GetPref(
        QStringLiteral("FTPe1Favorites"), FtpFavorites::format(FtpFavorites::defaults(true))));
    myEnigma2Favorites = FtpFavorites::parse(QuarnPrefs::GetPref(
        QStringLiteral("FTPe2Favorites"), FtpFavorites::format(FtpFavorites::defaults(false))));
    UpdateFavoritesListBox();
}

void wFTP::Event_Close() {
    if (myFTPSocket->IsLoggedIn())
        myFTPSocket->Disconnect();
    QuarnPrefs::SetPref(QStringLiteral("FTPe1Favorites"), FtpFavorites::format(myEnigma1Favorites));
    QuarnPrefs::SetPref(QStringLiteral("FTPe2Favorites"), FtpFavorites::format(myEnigma2Favorites));
    QuarnPrefs::SetPref(QStringLiteral("FtpShowInvisibles"), cbShowInvisibles->Value());
    FtpList_Close();
}

QWidget* wFTP::mainWindow() const {
    if (QWidget* w = Globals::mainWindowIfAny())
        return w;
    return window();
}

void wFTP::showInfo(const QString& message) {
    if (dialogs.showInfo)
        dialogs.showInfo(message);
    else
        Globals::ShowInfo(message, mainWindow(), QString());
}

// A replacement dialog gets the message alone; the default answer matters only to the real
// question.
bool wFTP::askYesNo(const QString& message, Globals::DefaultAnswer answer) {
    if (dialogs.askYesNo)
        return dialogs.askYesNo(message);
    return Globals::AskYesNo(message, mainWindow(), QString(), answer);
}

bool wFTP::optionKey() const {
    return Keyboard::optionKey();
}

// ---- the main window's operations ---------------------------------------------------------------

void wFTP::stopForSwitch() {
    // A transfer under way goes on: cutting it would leave the work half done.
    if (workUnderWay() && (myFTPSocket->IsLoggedIn() || m_loginForWaiting)) {
        // Work with no login, made or awaited, has no transfer to protect, so in that case the
        // connection is closed like an idle one.
        m_closeWhenWorkEnds = true;
        return;
    }
    m_closeWhenWorkEnds = false;
    CloseConnection();
}

void wFTP::showPane() {
    // Back while the connection carries a transfer: a new login would cut it. Its end lists the
    // folder.
    const bool kept = std::exchange(m_closeWhenWorkEnds, false);
    // The connection is taken over only if it was kept, work still goes on and the login still
    // stands; otherwise init() starts afresh.
    if (!kept || !workUnderWay() || !myFTPSocket->IsLoggedIn())
        init();
    else if (!queueUnderWay())
        doListFiles(myPath, true); // kept for an editor: nothing else lists the folder
    FtpList->setFocus();
}

void wFTP::initForReceiver(const ReceiverInfo& info) {
    // What the user sent or asked for and did not get yet ends here: the user is told.
    QStringList notDone;
    // Of the running queue only unfinished actions are named: with one of three files done, two
    // are listed. A waiting queue has not started, so its actions are all named.
    if (const FTPQueuePtr running = myFTPSocket->CurrentQueue())
        for (const FTPAction& a : running->Actions())
            if (!a.Done)
                notDone << a.Name;
    for (const auto& waiting : std::as_const(m_waiting))
        for (const FTPAction& a : waiting.first->Actions())
            notDone << a.Name;
    // Taken before the name is overwritten, since the message below speaks of the receiver being
    // left. Before any name was set, the socket's address serves instead.
    const QString lastReceiver = m_receiverName.isEmpty() ? myFTPSocket->Address() : m_receiverName;
    m_receiverName = info.name;
    m_enigma1 = info.enigma1;
    m_enigma2 = info.enigma2;
    LoginPath.clear();
    MovingFiles.clear();
    // Nothing started on the last receiver may reach the new one: its connection, the transfers
    // waiting for it, and a file out in an editor, which would be put back into the new
    // receiver's folder of the same name. The connection on its way out still removes the part
    // file of an upload it cut.
    CloseConnection();
    m_closeWhenWorkEnds = false;
    m_loginForWaiting = false;
    m_openEditors.clear();
    m_waiting.clear();
    // The contexts are keyed by bare queue addresses. Left behind, an entry could be found by a
    // later queue that happens to get the same address.
    m_contexts.clear();
    m_pendingListing.clear();
    closeTransferWindow();
    WaitForFocusIsBack = false;
    UpdateFavoritesListBox();
    if (!notDone.isEmpty())
        showInfo(LanguageConstants::kFtpStoppedByBoxSwitch().arg(lastReceiver) + QLatin1Char('\n') +
                 notDone.join(QLatin1Char('\n')));
    emit receiverSwitched();
}

void wFTP::reloadForReceiver() {
    init();
}

// True means the command was dealt with, false that the name is not the pane's or the action
// declined it. New Tab with four tabs open does nothing yet still answers true.
bool wFTP::command(const QString& name) {
    if (name == QLatin1String("StopPollTimer"))
        return true; // the socket's signals drive the pane; there is no poll timer to stop
    if (name == QLatin1String("VeltranoinFocusAgain")) {
        VeltranoinFocusAgain();
        return true;
    }
    if (name == QLatin1String("EditCopy"))
        return FtpList_CopyAction();
    if (name == QLatin1String("EditPaste"))
        return FtpList_PasteAction();
    if (name == QLatin1String("EditFind"))
        return MenuFindAction();
    if (name == QLatin1String("FileNew")) {
        CreateSymlink();
        return true;
    }
    if (name == QLatin1String("FileNewTab")) {
        if (Globals::state().FtpTabCount < 4)
            AddNewTab();
        return true;
    }
    if (name == QLatin1String("FileClose")) {
        // RemoveTab wants an index, so the active tab is looked up first. The break keeps it to
        // one removal, even if a later tab becomes the active one through it.
        for (int i = 0; i < 4; ++i)
            if (cvTab[i] == ActiveTab) {
                RemoveTab(i);
                break;
            }
        return true;
    }
    return false;
}

void wFTP::fillMenuInputs(MenuInputs&) const {}

void wFTP::quitCleanUp() {}

void wFTP::stopForQuit(bool) {
    // A quit from the menu closes no window: the pane's close runs here (QUIT to the receiver,
    // the favourites and column widths stored before the preference file is written).
    m_life->close();
    myFTPSocket->WaitForClosedConnections(2000);
}

// ---- painting and sizes ---------------------------------------------------------------------------

void wFTP::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient band(0, 0, 0, 60);
    band.setColorAt(0, QColor(0xEE, 0xEE, 0xEE));
    band.setColorAt(1, QColor(0xAA, 0xAA, 0xAA));
    p.fillRect(QRect(0, 0, width(), 61), band);
    p.setPen(QColor(0x99, 0x99, 0x99));
    p.drawLine(0, 0, width(), 0);
    // The side lines run to 80, below the shaded band, which ends at 60. The right one is drawn at
    // width() - 1, the last visible column: 799 in a pane 800 wide.
    p.drawLine(0, 0, 0, 80);
    p.drawLine(width() - 1, 0, width() - 1, 80);
}

void wFTP::resizeEvent(QResizeEvent* e) {
    MainPane::resizeEvent(e);
    // A resize can come before Event_Open has prepared the tabs; that method places them itself
    // once they are ready.
    if (m_opened)
        placeTabs();
}

// ---- small helpers --------------------------------------------------------------------------------

QString wFTP::LocalType(const QString& type) {
    namespace L = LanguageConstants;
    if (type.compare(QLatin1String("Directory"), Qt::CaseInsensitive) == 0)
        return L::kFolder();
    if (type.compare(QLatin1String("File"), Qt::CaseInsensitive) == 0)
        return L::kFile();
    if (type.compare(QLatin1String("Link"), Qt::CaseInsensitive) == 0)
        return L::kLink();
    // An unknown type is shown as it came.
    return type;
}

QString wFTP::parentFolder(const QString& path) {
    QString p = path;
    // Slashes at the end go first, or "/hdd/movie/" would give "/hdd/movie" as its own parent.
    // Stopping at one character keeps "/" whole.
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    const int slash = p.lastIndexOf(QLatin1Char('/'));
    // -1 means no slash ("hdd") and 0 only the leading one ("/hdd"); both lead to the root.
    if (slash <= 0)
        return QStringLiteral("/");
    return p.left(slash);
}

// Hands out the list itself, so callers can change it in place. With neither generation set the
// reference still needs a target: a shared spare list, emptied on each such call so that earlier
// entries do not reappear.
QList<FTPFavoritesClass>& wFTP::currentFavorites() {
    static QList<FTPFavoritesClass> none;
    if (m_enigma1)
        return myEnigma1Favorites;
    if (m_enigma2)
        return myEnigma2Favorites;
    none.clear();
    return none;
}
