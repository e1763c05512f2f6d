/*
 * Shows how far a telnet copy or move has got by polling file sizes over a separate FTP
 * connection. init resets the window for one command and requests the source folder's listing,
 * directly or after a login. The listing handler works in two phases told apart by
 * CheckDestinationSize: first it takes the source size and starts the timer, then each timed
 * listing of the destination folder updates the lower-level bar and texts. Stop ends the telnet
 * session too, while simply closing the window ends just the FTP side.
 */
#include "ui/wTelnetProgress.h"

#include <QCloseEvent>
#include <cmath>
#include <optional>

#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsStrings.h"
#include "core/GlobalsTime.h"
#include "core/LanguageConstants.h"
#include "platform/ftp/FTPSocket.h"
#include "platform/sys/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/Timer.h"
#include "receiver/Dreambox.h"
#include "receiver/TelnetSocketQNL.h"

namespace {
// Becomes null by itself if the window is destroyed, and is emptied earlier, on closing, by
// Event_Close.
QPointer<wTelnetProgress> g_telnetProgress;
} // namespace

wTelnetProgress* wTelnetProgress::instance() {
    if (!g_telnetProgress) {
        QWidget* main = Globals::mainWindowIfAny();
        g_telnetProgress = new wTelnetProgress(main);
    }
    return g_telnetProgress;
}

wTelnetProgress::wTelnetProgress(QWidget* parent) : ResizeableSheetWindow(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    // With a parent only that window and its ancestors are blocked; without one the whole program
    // is.
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    resize(399, 150);
    setMinimumSize(399, 150);
    setMaximumSize(32000, 150);
    askReallyStop = [](QWidget* window) {
        return Globals::AskYesNo(LanguageConstants::kReallyStopProgress(), window, QString(),
                                 Globals::DefaultAnswer::Safe);
    };
    CreateControls();
    // A window constructed directly, not through instance(), also becomes the shared one if there
    // is none yet.
    if (!g_telnetProgress)
        g_telnetProgress = this;
}

wTelnetProgress::~wTelnetProgress() {
    // Covers a window destroyed without a close event. After a normal close m_closed makes this
    // call return at once. The timer and the socket are children and still exist here.
    Event_Close();
}

void wTelnetProgress::CreateControls() {
    using namespace Placement;
    setDesignSize(this, QSize(399, 150));
    const Locks stretch = LockLeft | LockTop | LockRight;

    stAction = new Label(this);
    place(stAction, 20, 8, 359, 20, stretch);
    ProgressBar2 = new ProgressBar(this);
    place(ProgressBar2, 20, 35, 359, 16, stretch);
    stTransfer = new Label(this);
    place(stTransfer, 22, 50, 178, 17);
    stTimeRemain = new Label(this);
    place(stTimeRemain, 206, 50, 173, 17);
    stTimeRemain->setTextColor(QColor(0x55, 0x55, 0x55));
    stTimeRemain->setTextSize(12);
    ProgressBar1 = new ProgressBar(this);
    place(ProgressBar1, 20, 85, 359, 20, stretch);
    stProgress = new Label(this);
    place(stProgress, 20, 106, 98, 16);
    PushButton1 = new PushButton(LanguageConstants::kStop(), this);
    place(PushButton1, 299, 119, 80, 20, LockTop | LockRight);
    connect(PushButton1, &PushButton::Action, this, &wTelnetProgress::PushButton1_Action);

    myFTPSocket = new FTPSocket(this);
    connect(myFTPSocket, &FTPSocket::LoggedIn, this, &wTelnetProgress::myFTPSocket_LoggedIn);
    connect(myFTPSocket, &FTPSocket::ListReceived, this,
            [this](const FTPListing& listing, bool) { myFTPSocket_ListReceived(listing); });

    myFtpTimer = new Timer(this);
    myFtpTimer->setPeriod(1000);
    // Stays off until the source size is known, since there is nothing to compare a destination
    // size with before that.
    myFtpTimer->setMode(Timer::ModeOff);
    connect(myFtpTimer, &Timer::Action, this, &wTelnetProgress::myFtpTimer_Action);
}

QString wTelnetProgress::FolderOf(const QString& path) {
    return Globals::RemoveSuffix(path, QStringLiteral("/")) + "/";
}

QString wTelnetProgress::NameOf(const QString& path) {
    // "/a/b/film.ts" gives "film.ts", a path without a slash gives itself, and one ending in a
    // slash gives an empty name.
    return path.section(QLatin1Char('/'), -1);
}

void wTelnetProgress::init(TelnetSocketQNL* socket, const TelnetQueuePtr& queue, qint32 index) {
    // Stops polling for the previous command before its names and sizes are replaced. This happens
    // even if the index turns out to be out of range and the rest stays as it was.
    myFtpTimer->setMode(Timer::ModeOff);
    myTelnetSocket = socket;
    // Also rules out an empty queue, so the division by n below cannot be by zero.
    if (!queue || index < 0 || index >= queue->QueueCount())
        return;

    const qint32 n = queue->QueueCount();
    ProgressBar1->setMaximum(n);
    // index counts from 0, the display from 1: index 1 of 4 commands gives bar value 2 and "Total:
    // 50%". The command in progress is thus counted in.
    ProgressBar1->setValue(index + 1);
    ProgressBar2->setMaximum(0);
    ProgressBar2->setValue(0);

    const QString action = queue->myActions.value(index);
    const QString source = queue->myPaths.value(index);
    const QString destination = queue->myDestinations.value(index);
    stAction->setText(action + NameOf(source));
    stProgress->setText("Total: " + QString::number(std::lround(double(index + 1) / n * 100)) + "%");

    mySourcePath = FolderOf(source);
    mySourceFile = NameOf(source);
    myDestinationPath = FolderOf(destination);
    myDestinationFile = NameOf(destination);
    myHiddenDestinationFile = NameOf(TelnetQueue::HiddenCopyName(destination));
    // Puts the listing handler back into its first phase, so the next listing is searched for the
    // source file.
    CheckDestinationSize = false;
    SourceSize = 0;
    StartTicks = Globals::Ticks();
    stTransfer->setText("\"" + action + "\" in progress!");
    stTimeRemain->setText(QStringLiteral("please wait..."));

    // The FTP connection is kept from one command to the next. When there is none yet,
    // myFTPSocket_LoggedIn requests this same listing once the login is through.
    if (myFTPSocket->IsConnected()) {
        myFTPSocket->ListFiles(mySourcePath, false);
    } else {
        const Dreambox::State& box = Dreambox::state();
        myFTPSocket->Encoding = QStringConverter::Utf8;
        // The stored port applies just to a box reached over the internet; otherwise the standard
        // FTP port 21 is used.
        const int port = box.BoxIsInternet ? Dreambox::leadingInt(box.BoxServerFtpPort) : 21;
        myFTPSocket->Login(box.BoxIP, port, box.BoxUserName, box.BoxPassword);
    }
}

void wTelnetProgress::myFTPSocket_LoggedIn() {
    myFTPSocket->ListFiles(mySourcePath, false);
}

void wTelnetProgress::myFtpTimer_Action() {
    // A listing still in flight makes the socket drop this one: at most one at a time. Hidden files
    // too: the copy grows under its hidden name until it is whole.
    myFTPSocket->ListFiles(myDestinationPath, true);
}

void wTelnetProgress::myFTPSocket_ListReceived(const FTPListing& listing) {
    std::optional<double> growing; // the hidden copy's size, else the real name's
    for (int i = 0; i < listing.Count(); ++i) {
        const auto item = listing.Item(i);
        if (!item)
            continue;
        // First phase: the listing is of the source folder. If the file is not in it, the phase
        // does not change and the timer stays off.
        if (!CheckDestinationSize) {
            if (item->Name().compare(mySourceFile, Qt::CaseInsensitive) == 0) {
                SourceSize = item->Size();
                CheckDestinationSize = true;
                myFtpTimer->setMode(Timer::ModeMultiple);
                // Leaves the handler, because the remaining items belong to the source folder and
                // must not be measured as the destination.
                return;
            }
        } else if (item->Name().compare(myHiddenDestinationFile, Qt::CaseInsensitive) == 0) {
            growing = item->Size();
            // The hidden copy takes precedence, so the search ends here. A match on the real name
            // below does not end it, as the hidden copy may still follow in the listing.
            break;
        } else if (item->Name().compare(myDestinationFile, Qt::CaseInsensitive) == 0) {
            growing = item->Size();
        }
    }
    // Neither name is there yet: the display keeps its last state until the next listing.
    if (!growing)
        return;
    const double s = *growing;
    // KiB instead of bytes keep large files within 32 bits: 5,368,709,120 bytes would overflow a
    // qint32, but 5,242,880 KiB fit.
    ProgressBar2->setMaximum(qint32(SourceSize / 1024));
    ProgressBar2->setValue(qint32(s / 1024));
    stTimeRemain->setText(Globals::TimeRemainingStr(StartTicks, s, SourceSize));
    stTransfer->setText(Globals::FormatBytesQNL(s) + " " + LanguageConstants::kOfShort() + " " +
                        Globals::FormatBytesQNL(SourceSize));
}

void wTelnetProgress::PushButton1_Action() {
    if (Keyboard::optionKey()) {
        close(); // the queue runs on; the caller opens the window again with the next command
        return;
    }
    if (!askReallyStop(this))
        return;
    // The timer goes off before the connection closes, so no tick asks a closed socket for a
    // listing. Disconnecting the telnet session is what sets this path apart from a plain close.
    myFtpTimer->setMode(Timer::ModeOff);
    myFTPSocket->Close();
    if (myTelnetSocket)
        myTelnetSocket->Disconnect();
    close();
}

void wTelnetProgress::closeEvent(QCloseEvent* e) {
    Event_Close();
    ResizeableSheetWindow::closeEvent(e);
}

void wTelnetProgress::Event_Close() {
    if (m_closed)
        return;
    // Set before the clean-up, which therefore runs once, whether the close event or the
    // destructor comes first.
    m_closed = true;
    // A closed window is gone for good: the next command gets a fresh one, even before this
    // one is deleted.
    if (g_telnetProgress == this)
        g_telnetProgress = nullptr;
    myFtpTimer->setMode(Timer::ModeOff);
    myFTPSocket->Close(); // never the telnet session: the queue goes on
}
