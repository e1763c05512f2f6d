/*
 * Fetches one picture from the receiver over FTP into a temporary folder and shows it in a small
 * tool window sized to the picture. init() stores the path and either starts at once or marks the
 * request as waiting; login leads to DownloadPicture(), whose queue ends in transferEnded(), which
 * shows the picture or starts over for a newer path. m_running and m_loggingIn say whether work is
 * under way, so one transfer runs at a time. Saving and copying then work on the fetched file and
 * the shown pixmap.
 */
#include "movies/tools/wFtpPicturePreview.h"

#include "core/BundleResourcesSounds.h"
#include "core/GlobalsFiles.h"
#include "core/GlobalsState.h"
#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"
#include "platform/ftp/FTPSocket.h"
#include "platform/sys/PathBytes.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/FreeToolTip.h"
#include "receiver/Dreambox.h"
#include "receiver/GlobalsPicons.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWindow>

namespace {

// Becomes null by itself when the window is deleted, so current() never hands out a dangling
// pointer.
QPointer<wFtpPicturePreview> g_picturePreview;

} // namespace

wFtpPicturePreview::wFtpPicturePreview(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setWindowTitle(QStringLiteral("Untitled"));
    // First placed at its design size in the middle of the main screen; later sizes keep the
    // top-left corner where it is.
    resize(203, 153);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(203 / 2, 153 / 2));
    // Without tracking, move events would come only while a button is held and the tool tip would
    // not follow the pointer.
    setMouseTracking(true);
    myFTPSocket = new FTPSocket(this);
    // DownloadPicture() reads myPath at this moment, so a path set during the login is the one
    // fetched.
    connect(myFTPSocket, &FTPSocket::LoggedIn, this, [this] {
        m_loggingIn = false;
        DownloadPicture();
    });
    const auto failed = [this] {
        // Nothing is reported; the next request logs in again.
        m_loggingIn = false;
        m_running.reset();
        m_waiting = false;
    };
    connect(myFTPSocket, &FTPSocket::LoginFailed, this, failed);
    connect(myFTPSocket, &FTPSocket::TCPError, this, failed);
    connect(myFTPSocket, &FTPSocket::QueueCompleted, this, &wFtpPicturePreview::transferEnded);
    Globals::state().wFtpPicturePreviewIsOpen = true;
    g_picturePreview = this;
}

// The flag is left alone when a newer window has taken over g_picturePreview, as that one is still
// open.
wFtpPicturePreview::~wFtpPicturePreview() {
    if (!g_picturePreview || g_picturePreview == this)
        Globals::state().wFtpPicturePreviewIsOpen = false;
}

wFtpPicturePreview* wFtpPicturePreview::current() {
    return g_picturePreview;
}

// The last dot decides: "a.b.PNG" gives ".png" and passes, "photo.png.gz" gives ".gz" and does
// not. A name without a dot is refused.
bool wFtpPicturePreview::isPictureName(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString suffix = name.mid(dot).toLower();
    return QStringList{".jpg", ".pct", ".tif", ".bmp", ".png", ".gif", ".psd"}.contains(suffix);
}

QString wFtpPicturePreview::previewFolder() {
    const QString folder = QDir(Globals::TempFolder()).filePath(QStringLiteral("PicturePreview"));
    PathBytes::makePath(folder);
    return folder;
}

// While a.jpg is being fetched, calls for b.jpg and then c.jpg only overwrite myPath;
// transferEnded() later calls init() with c.jpg, and b.jpg is never requested.
void wFtpPicturePreview::init(const QString& path) {
    myPath = path;
    // A transfer that runs finishes first; then only the newest request is fetched.
    if (m_running || m_loggingIn) {
        m_waiting = true;
        return;
    }
    // The copy is named as the receiver spells it (the download writes its bytes), so it is
    // removed, read and copied by that name, never by Qt's spelling of it.
    if (!myPictureFile.isEmpty())
        PathBytes::remove(myPictureFile);
    myPictureFile.clear();
    if (myFTPSocket->IsLoggedIn())
        DownloadPicture();
    else
        login();
}

void wFtpPicturePreview::login() {
    const Dreambox::State& r = Dreambox::state();
    m_loggingIn = true;
    myFTPSocket->Login(r.BoxIP, Dreambox::BoxFtpPort(), r.BoxUserName, r.BoxPassword);
}

// Runs both for a fresh request and after each login, and always works from myPath. A path ending
// in "/" has an empty last section and so gets the placeholder without any transfer.
void wFtpPicturePreview::DownloadPicture() {
    m_waiting = false;
    const QString name = myPath.section(QLatin1Char('/'), -1);
    if (name.isEmpty() || !isPictureName(name)) {
        myPictureFile.clear();
        ResetWindow();
        return;
    }
    // Set before any bytes have arrived, so a name here does not prove that the file exists;
    // mouseMoveEvent() checks for that itself.
    myPictureFile = QDir(previewFolder()).filePath(Globals::SafeFileName(name));
    PathBytes::remove(myPictureFile);
    m_running = std::make_shared<FTPQueue>();
    m_running->Name = QStringLiteral("PicturePreview");
    m_running->DownloadFile(myPath, myPictureFile, true, false);
    m_runningFile = myPictureFile;
    // When the socket does not take the queue, the queue is dropped and a login follows, whose
    // success builds a new one here. m_running must be cleared first, or later requests would wait
    // for a transfer that never started.
    if (!myFTPSocket->Perform(m_running)) {
        m_running.reset();
        login();
    }
}

void wFtpPicturePreview::transferEnded(const FTPQueuePtr& queue) {
    // The end of a queue that is no longer the current one must not clear or show anything.
    if (queue != m_running)
        return;
    // Cleared before init() is called below; otherwise init() would see a running transfer and
    // only set m_waiting again.
    m_running.reset();
    if (m_waiting) {
        // A newer request came meanwhile: its picture is fetched, this one dropped.
        PathBytes::remove(m_runningFile);
        myPictureFile.clear();
        m_waiting = false;
        init(myPath);
        return;
    }
    // After an error the window keeps what it showed before.
    if (!queue->HasErrors())
        ShowPicture();
}

void wFtpPicturePreview::ShowPicture() {
    if (myPictureFile.isEmpty())
        return;
    // A file that cannot be read as a picture gives a null pixmap; the window then stays as it is
    // and shown() is not emitted.
    const QPixmap picture = QPixmap::fromImage(Globals::OpenPictureWithAlpha(myPictureFile));
    if (picture.isNull())
        return;
    m_shown = picture;
    m_placeholder = false;
    setFixedSize(picture.size());
    setWindowTitle(QFileInfo(myPictureFile).fileName());
    update();
    // Hidden until its first picture or placeholder; each one shows it.
    showWhereItWas();
    emit shown();
}

void wFtpPicturePreview::ResetWindow() {
    setWindowTitle(LanguageConstants::kPicturePreview());
    setFixedSize(200, 30);
    m_shown = emptyPicture();
    m_placeholder = true;
    update();
    showWhereItWas();
    emit shown();
}

// The place is taken only while visible, so a second call keeps the first one's position.
// geometry() leaves out the frame, as does the setPosition() used to restore it.
void wFtpPicturePreview::hideKeepingPlace() {
    if (isVisible())
        m_hiddenAt = geometry().topLeft();
    hide();
}

void wFtpPicturePreview::showWhereItWas() {
    if (isVisible())
        return;
    // A window without a position of its own is placed afresh by the window manager each time
    // it shows again.
    if (m_hiddenAt && windowHandle())
        windowHandle()->setPosition(*m_hiddenAt);
    show();
}

// Drawn once and then reused. The text is centred by its width: 120 pixels wide, it starts at 100
// - 60 = 40, with its baseline at 20.
QPixmap wFtpPicturePreview::emptyPicture() {
    if (myEmptyPicture.isNull()) {
        myEmptyPicture = QPixmap(200, 30);
        myEmptyPicture.fill(QColor(0xAA, 0xAA, 0xAA));
        QPainter p(&myEmptyPicture);
        QFont f = p.font();
        f.setPointSize(14);
        p.setFont(f);
        p.setPen(Qt::black);
        const QString text = LanguageConstants::kNoPictureSelected();
        const int w = p.fontMetrics().horizontalAdvance(text);
        p.drawText(100 - w / 2, 20, text);
    }
    return myEmptyPicture;
}

// The window has the picture's size, so its width and height serve as the picture's, as in
// "a.png", "640 x 480 Pixel".
QString wFtpPicturePreview::toolTipText() const {
    return QFileInfo(myPictureFile).fileName() + QLatin1Char('\n') + QString::number(width()) + QStringLiteral(" x ") +
           QString::number(height()) + QStringLiteral(" Pixel\n") +
           Globals::BracketString(LanguageConstants::kClickToSave());
}

void wFtpPicturePreview::copyPicture() {
    QApplication::clipboard()->setPixmap(m_shown);
    PlopSound().Play();
}

bool wFtpPicturePreview::savePictureAs(const QString& target) {
    if (target.isEmpty() || myPictureFile.isEmpty())
        return false;
    // The bytes as downloaded; a file of that name is replaced only once the copy is whole.
    QFile copy;
    return PathBytes::openForReading(copy, myPictureFile) && PathBytes::writeFile(target, copy.readAll());
}

void wFtpPicturePreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!m_shown.isNull())
        p.drawPixmap(0, 0, m_shown);
}

void wFtpPicturePreview::mouseMoveEvent(QMouseEvent* e) {
    if (myPictureFile.isEmpty() || !PathBytes::exists(myPictureFile))
        return;
    FreeToolTip::show(e->globalPosition().toPoint() + QPoint(15, 15), toolTipText(), this);
}

void wFtpPicturePreview::leaveEvent(QEvent*) {
    FreeToolTip::hide();
}

void wFtpPicturePreview::mousePressEvent(QMouseEvent* e) {
    if (myPictureFile.isEmpty())
        return;
    FreeToolTip::hide();
    // The menu runs its own event loop, in which this window may be deleted; the guard is tested
    // before a member is touched. A dismissed menu returns null and matches neither action.
    const QPointer<wFtpPicturePreview> self(this);
    QMenu menu(this);
    QAction* save = menu.addAction(LanguageConstants::kSaveAs());
    QAction* copy = menu.addAction(LanguageConstants::kCopy());
    QAction* chosen = menu.exec(e->globalPosition().toPoint());
    if (!self) {
        return;
    } else if (chosen == copy) {
        copyPicture();
    } else if (chosen == save) {
        // The name alone: the dialog opens where the user last chose.
        savePictureAs(FileDialogs::getSaveFileName(this, LanguageConstants::kSaveAs(),
                                                   QFileInfo(myPictureFile).fileName()));
    }
}

void wFtpPicturePreview::closeEvent(QCloseEvent* e) {
    Globals::state().wFtpPicturePreviewIsOpen = false;
    QWidget::closeEvent(e);
}
