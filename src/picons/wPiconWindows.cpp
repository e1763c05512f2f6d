/*
 * Three windows for working with picons: a preview that floats beside the pointer, a frameless
 * progress dialog, and the sheet shown before an upload or download. The preview exists at most
 * once, is reached through a guarded global pointer, and filters the whole application's events to
 * move and close itself. The progress dialog refuses to close until finish() has set a flag. The
 * sheet loads its options from the preferences when built, and OK checks the input before storing
 * it, while Cancel and a plain close store what they can without asking. Both routes share
 * storeOptions() and storePath().
 */
#include "picons/wPiconWindows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "picons/PiconTransfer.h"
#include "platform/sys/Keyboard.h"
#include "platform/ui/Beep.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/TextField.h"
#include "receiver/Dreambox.h"
#include "ui/CaptionButtons.h"
#include "ui/ccOkCancel.h"

namespace L = LanguageConstants;

namespace {
// The preview deletes itself on close, and QPointer then turns null by itself, so showPreview()
// knows when to build a new one.
QPointer<wPiconPreview> g_piconPreview;

// Matches by prefix, so a platform name such as "wayland-egl" counts as Wayland too.
bool windowsPlaceable() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Ignores case and changes the first match only; text without the word comes back as it was. This
// lets showProgress() swap one phrase and keep the rest, such as a file name, untouched.
QString replaceFirst(QString text, const QString& word, const QString& by) {
    const qsizetype at = text.indexOf(word, 0, Qt::CaseInsensitive);
    if (at >= 0)
        text.replace(at, word.size(), by);
    return text;
}
} // namespace

// ---- preview ----

std::function<bool()>& wPiconPreview::shiftHeld() {
    static std::function<bool()> f;
    return f;
}

wPiconPreview::wPiconPreview() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("wPiconPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The preview must not take the focus from the window below it, where the user is still
    // working with the keyboard and pointer.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Picon"));
    // Only a starting size: showPreview() calls init() before show(), and that resizes to the
    // picture.
    resize(600, 400);
    Globals::state().wPiconPreviewIsOpen = true;
    // Installed on the application because key releases and pointer moves go to other widgets, not
    // to this one. closeEvent() takes it off again.
    qApp->installEventFilter(this);
}

wPiconPreview* wPiconPreview::current() {
    return g_piconPreview;
}

void wPiconPreview::showPreview(const QImage& picture, const QString& title, const QPoint& at) {
    // An entry without a picture closes the preview, so the picture shown before does not linger.
    if (picture.isNull()) {
        closePreview();
        return;
    }
    if (!g_piconPreview)
        g_piconPreview = new wPiconPreview();
    // An open preview is reused with new contents. Size and place are set before show(), so a new
    // window does not appear elsewhere first.
    g_piconPreview->init(picture, title, at);
    g_piconPreview->show();
}

void wPiconPreview::closePreview() {
    if (g_piconPreview)
        g_piconPreview->close();
}

void wPiconPreview::init(const QImage& picture, const QString& title, const QPoint& at) {
    m_picture = picture;
    resize(picture.size());
    PlaceWindow(at);
    setWindowTitle(title);
    // When the new picture has the same size and place as the last, neither resize() nor move()
    // leads to a repaint, so it is requested here.
    update();
}

// The offset keeps the window clear of the pointer: with the pointer at (100, 200) it stands at
// (110, 233). QPoint::isNull() is true for (0, 0), so the default argument, and equally a real
// point at the origin, means the pointer position is used.
void wPiconPreview::PlaceWindow(const QPoint& at) {
    if (windowsPlaceable() || at.isNull())
        move(QCursor::pos() + QPoint(10, 33));
    else
        move(at);
}

void wPiconPreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The fill comes first so that transparent parts of the picture show the chosen background
    // colour.
    p.fillRect(rect(), Globals::state().PiconBkgndColorPiconEditor);
    p.drawImage(0, 0, m_picture);
}

void wPiconPreview::mousePressEvent(QMouseEvent*) {
    close();
}

void wPiconPreview::closeEvent(QCloseEvent* e) {
    qApp->removeEventFilter(this);
    // The shared state must follow each close, whether by click, key release or closePreview().
    // The row goes back to -1, which matches no list row.
    Globals::state().wPiconPreviewIsOpen = false;
    Globals::state().LastPiconPreviewRow = -1;
    QWidget::closeEvent(e);
}

// Follows the pointer and goes once neither Shift nor Caps Lock is down, from events rather than a
// timer.
bool wPiconPreview::eventFilter(QObject* o, QEvent* e) {
    // Uses the same offset as PlaceWindow(); change both together, or the window jumps at the
    // first move.
    if (e->type() == QEvent::MouseMove && windowsPlaceable())
        move(QCursor::pos() + QPoint(10, 33));
    if (e->type() == QEvent::KeyRelease || e->type() == QEvent::ApplicationDeactivate) {
        // Runs on the release of any key, so the state is asked again: letting go of a letter
        // while Shift is down keeps the preview. A function set in shiftHeld() replaces only the
        // Shift query, and Caps Lock is still read from the keyboard.
        const bool held = (shiftHeld() ? shiftHeld()() : Keyboard::shiftKey()) || Keyboard::capsLock();
        // Queued, so the window closes after the current event has been delivered and not from
        // inside its own filter.
        if (!held)
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(o, e);
}

// ---- transfer progress ----

// A modal dialog without a title bar: some window managers (openbox) give every title bar a
// close and a minimise button whatever the window asks for, and only Cancel and the end of
// the queue may close this one.
wPiconTransfere::wPiconTransfere(QWidget* parent) : Dialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    using namespace Placement;
    setObjectName(QStringLiteral("wPiconTransfere"));
    setWindowTitle(QStringLiteral("Picon Transfere"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setDesignSize(this, QSize(425, 106));
    setFixedSize(425, 106);
    stProgress = new Label(this);
    place(stProgress, 20, 12, 385, 20, LockLeft | LockTop);
    stTask = new Label(this);
    place(stTask, 20, 36, 385, 20, LockLeft | LockTop);
    stTask->setTextColor(QColor(83, 83, 83));
    pbCancel = new CancelButtonClass(this);
    pbCancel->setCaption(L::kCancel());
    // Keeps Qt from making Cancel the button that Return presses.
    pbCancel->setAutoDefault(false);
    pbCancel->setDefault(false);
    place(pbCancel, 285, 75, 127, 20, LockRight | LockBottom);
    // The callback runs first, while the dialog is still open; finish() then closes it. Without a
    // callback, Cancel just closes the window.
    connect(pbCancel, &PushButton::Action, this, [this] {
        if (cancelled)
            cancelled();
        finish();
    });
}

void wPiconTransfere::finish() {
    // Must be set before close(), as closeEvent() ignores the request otherwise. The dialog is
    // deleted after closing, so callers must drop their pointer once they have called this.
    m_mayClose = true;
    close();
}

void wPiconTransfere::paintEvent(QPaintEvent* e) {
    Dialog::paintEvent(e);
    // The edge a window manager's frame would draw.
    QPainter p(this);
    p.setPen(palette().color(QPalette::Dark));
    // A one-pixel pen draws the right and bottom lines at x + width and y + height. Less one, the
    // 425 by 106 window gets them at 424 and 105, its last visible pixels.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void wPiconTransfere::keyPressEvent(QKeyEvent* e) {
    // Neither Return nor Escape presses Cancel or closes the window.
    e->ignore();
}

void wPiconTransfere::closeEvent(QCloseEvent* e) {
    // Closed while the transfer runs, it would only come back with the next progress step.
    if (!m_mayClose) {
        e->ignore();
        return;
    }
    Dialog::closeEvent(e);
}

// Only the known phrases are translated: "Deleting a.png" becomes the localized word followed by "
// a.png", and other text is shown as it came.
void wPiconTransfere::showProgress(const QString& task, const QString& status) {
    QString s = replaceFirst(status, QStringLiteral("Transferring"), L::kTransferring());
    s = replaceFirst(s, QStringLiteral("Deleting"), L::kDeleting());
    // A mere change of directory leaves the previous status standing, while the task line below is
    // still updated.
    if (s.compare(QLatin1String("Changing Directories"), Qt::CaseInsensitive) != 0)
        stProgress->setText(s);
    QString t = replaceFirst(task, QStringLiteral("Uploading File"), L::kUploadPicons());
    t = replaceFirst(t, QStringLiteral("Downloading File"), L::kDownloadPicons());
    t = replaceFirst(t, QStringLiteral("Deleting File"), L::kDeletingPicon());
    stTask->setText(t);
}

// ---- upload and download sheet ----

wPiconUploadDownload::wPiconUploadDownload(QWidget* parent) : Dialog(parent) {
    using namespace Placement;
    setObjectName(QStringLiteral("wPiconUploadDownload"));
    setWindowModality(Qt::WindowModal);
    setDesignSize(this, QSize(248, 325));
    setFixedSize(248, 325);
    gbPath = new GroupBox(L::kPiconPath(), this);
    place(gbPath, 15, 60, 218, 50);
    efBoxPiconPath = new TextField(this);
    place(efBoxPiconPath, 22, 81, 194, 22);
    efBoxPiconPath->setText(Dreambox::state().BoxPiconPath);
    stHeadline = new Label(this);
    place(stHeadline, 20, 14, 208, 20);
    stHeadline->setBold(true);
    stHeadline->setTextSize(14);
    stHeadline->setTextAlign(2);
    stHeadline->setTextColor(QColor(0x5E, 0x5E, 0x5E));
    stHeadline->setText(QStringLiteral("Picon Upload"));
    ccOkCancel1 = new ccOkCancel(this);
    // Locked to the bottom, unlike the other controls, since init() shortens the sheet to 160 for
    // a download and y 289 would lie outside it.
    place(ccOkCancel1, 20, 289, 202, 22, LockBottom);
    gbOptions = new GroupBox(this);
    place(gbOptions, 15, 125, 218, 144);
    rbAllPicons = new RadioButton(L::kAllPicons(), this);
    place(rbAllPicons, 23, 129, 199, 20);
    // Despite its name this is the choice for selected picons, stored as "UploadSelectedPicons".
    // The TV and Radio boxes belong to rbBouquetPiconsOnly alone.
    rbBouquetPiconsOnly1 = new RadioButton(L::kSelectedPiconsOnly(), this);
    place(rbBouquetPiconsOnly1, 23, 157, 199, 20);
    rbBouquetPiconsOnly = new RadioButton(L::kBouquetPiconsOnly(), this);
    place(rbBouquetPiconsOnly, 23, 186, 199, 20);
    cbTVBouquets = new CheckBox(QStringLiteral("TV"), this);
    place(cbTVBouquets, 40, 208, 72, 20);
    cbRadioBouquets = new CheckBox(QStringLiteral("Radio"), this);
    place(cbRadioBouquets, 124, 208, 92, 20);
    cbDeleteBoxPicons = new CheckBox(L::kDeleteBoxPicons(), this);
    place(cbDeleteBoxPicons, 22, 240, 196, 20);
    // The controls are children of the sheet and not of the group boxes, so the boxes go to the
    // bottom of the stacking order, where they cannot cover them. Sharing one parent also makes
    // the three radio buttons exclude each other in Qt.
    gbPath->lower();
    gbOptions->lower();

    rbAllPicons->setValue(QuarnPrefs::GetPref(QStringLiteral("UploadAllPicons"), true));
    rbBouquetPiconsOnly1->setValue(QuarnPrefs::GetPref(QStringLiteral("UploadSelectedPicons"), false));
    rbBouquetPiconsOnly->setValue(QuarnPrefs::GetPref(QStringLiteral("UploadBouquetPicons"), false));
    cbTVBouquets->setValue(QuarnPrefs::GetPref(QStringLiteral("cbTVBouquets"), true));
    cbRadioBouquets->setValue(QuarnPrefs::GetPref(QStringLiteral("cbRadioBouquets"), true));
    cbDeleteBoxPicons->setValue(QuarnPrefs::GetPref(QStringLiteral("DeleteBoxPiconsBeforeUpload"), false));
    // The signals are connected only below, so the loaded values need this one call to set the TV
    // and Radio boxes.
    radioChanged();
    for (RadioButton* r : {rbAllPicons, rbBouquetPiconsOnly, rbBouquetPiconsOnly1})
        connect(r, &QRadioButton::toggled, this, &wPiconUploadDownload::radioChanged);
    connect(ccOkCancel1, &ccOkCancel::OkAction, this, &wPiconUploadDownload::ccOkCancel1_OkAction);
    connect(ccOkCancel1, &ccOkCancel::CancelAction, this, &wPiconUploadDownload::ccOkCancel1_CancelAction);
}

// Reads the current value instead of relying on which button sent the signal, so it does no harm
// that one switch toggles two buttons.
void wPiconUploadDownload::radioChanged() {
    cbTVBouquets->setEnabled(rbBouquetPiconsOnly->Value());
    cbRadioBouquets->setEnabled(rbBouquetPiconsOnly->Value());
}

// Meant to be called once, before the sheet is shown: a download hides the upload options and
// shrinks the sheet, and a later init(false) changes only the headline. The hidden controls keep
// their loaded values, so storeOptions() writes those back unchanged.
void wPiconUploadDownload::init(bool download) {
    stHeadline->setText(download ? L::kDownloadPicons() : L::kUploadPicons());
    if (download) {
        for (QWidget* w : {static_cast<QWidget*>(gbOptions), static_cast<QWidget*>(rbAllPicons),
                           static_cast<QWidget*>(rbBouquetPiconsOnly), static_cast<QWidget*>(rbBouquetPiconsOnly1),
                           static_cast<QWidget*>(cbTVBouquets), static_cast<QWidget*>(cbRadioBouquets),
                           static_cast<QWidget*>(cbDeleteBoxPicons)})
            w->hide();
        setFixedSize(248, 160);
    }
}

void wPiconUploadDownload::storeOptions() {
    QuarnPrefs::SetPref(QStringLiteral("UploadAllPicons"), rbAllPicons->Value());
    QuarnPrefs::SetPref(QStringLiteral("UploadSelectedPicons"), rbBouquetPiconsOnly1->Value());
    QuarnPrefs::SetPref(QStringLiteral("UploadBouquetPicons"), rbBouquetPiconsOnly->Value());
    QuarnPrefs::SetPref(QStringLiteral("cbTVBouquets"), cbTVBouquets->Value());
    QuarnPrefs::SetPref(QStringLiteral("cbRadioBouquets"), cbRadioBouquets->Value());
    QuarnPrefs::SetPref(QStringLiteral("DeleteBoxPiconsBeforeUpload"), cbDeleteBoxPicons->Value());
}

void wPiconUploadDownload::ccOkCancel1_OkAction() {
    // Bouquets without TV or Radio would select nothing, so OK beeps and the sheet stays open. The
    // isHidden() test skips this for a download, where the user could not see or change these
    // controls.
    if (rbBouquetPiconsOnly->Value() && !cbTVBouquets->Value() && !cbRadioBouquets->Value() &&
        !rbBouquetPiconsOnly->isHidden()) {
        Beep::beep();
        return;
    }
    // " /usr/picon " becomes "/usr/picon/", and "/" stays as it is. An empty field gets no slash,
    // as that would turn it into the root folder.
    QString path = efBoxPiconPath->text().trimmed();
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    // An empty result means the folder is accepted. On a refusal nothing has been stored yet, and
    // the sheet stays open for a correction.
    const QString refusal = PiconTransfer::boxPathRefusal(path);
    if (!refusal.isEmpty()) {
        if (message)
            message(refusal);
        else
            Globals::ShowInfo(refusal, this, QString());
        return;
    }
    storePath(path);
    storeOptions();
    answer = QStringLiteral("OK");
    accept();
}

// The receiver's picon folder as the field shows it, with its closing "/".
void wPiconUploadDownload::storePath(const QString& path) {
    efBoxPiconPath->setText(path);
    Dreambox::state().BoxPiconPath = path;
    // The hook may be unset; the folder then changes only in the field and the Dreambox state.
    if (Globals::hooks().setBoxDataField)
        Globals::hooks().setBoxDataField(16, path);
}

// Every other close keeps the options and the typed folder as shown, unless the folder is one
// that Ok would refuse: a close cannot be refused, so the folder before stays.
void wPiconUploadDownload::keepAsShown() {
    // Stored without the TV and Radio check that OK makes, since there is no way to hold the sheet
    // open here.
    storeOptions();
    QString path = efBoxPiconPath->text().trimmed();
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    // An empty field is skipped silently, so clearing it and cancelling leaves the stored folder
    // alone.
    if (!path.isEmpty() && PiconTransfer::boxPathRefusal(path).isEmpty())
        storePath(path);
}

void wPiconUploadDownload::ccOkCancel1_CancelAction() {
    keepAsShown();
    answer.clear();
    reject();
}

void wPiconUploadDownload::closeEvent(QCloseEvent* e) {
    keepAsShown();
    // Cleared so that a caller reading the answer cannot take this close for an OK.
    answer.clear();
    Dialog::closeEvent(e);
}
