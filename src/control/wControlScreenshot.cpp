// Screenshots of the receiver's TV picture: the grab (on the receiver work queue), the canvas,
// its menu, Save As, export and copy.
#include "control/wControl.h"

#include "control/TelnetDisplay.h"

#include "core/QuarnPrefs.h"
#include "control/ScreenshotGrab.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsFiles.h"
#include "core/GlobalsState.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/TabPanel.h"
#include "receiver/DeliveryWatch.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"
#include "ui/EditFieldQNL.h"
#include "ui/NumbersLettersOnlyEditField.h"
#include "platform/ui/FileDialogs.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMenu>
#include <QPainter>
#include <QSaveFile>

namespace LC = LanguageConstants;

namespace {

// A test or other caller can set the hook to answer in place of the dialog. It gets the bare
// suggested name, while the dialog gets that name placed in the home folder. Callers take an empty
// path as a cancelled choice and write nothing.
QString chooseSaveFile(QWidget* window, const QString& prompt, const QString& suggested,
                       const QString& filter) {
    if (wControl::hooks().chooseSaveFile)
        return wControl::hooks().chooseSaveFile(prompt, suggested, filter);
    return FileDialogs::getSaveFileName(window, prompt, QDir::home().filePath(suggested), filter);
}

// Every format the picture writer knows, PNG first.
QString pictureFilter() {
    // PNG is put in by hand and skipped in the loop, so it leads the list and appears once, as in
    // "Pictures (*.png *.bmp *.jpg)".
    QStringList patterns{QStringLiteral("*.png")};
    for (const QByteArray& f : QImageWriter::supportedImageFormats())
        if (f != "png")
            patterns << QStringLiteral("*.") + QString::fromLatin1(f);
    return QStringLiteral("Pictures (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

} // namespace

// The button's position in m_rbScreenShotType is the type itself: the grab plan, the export and
// the saved preference all use this number. It is -1 while no button is set.
int wControl::screenshotType() const {
    for (int i = 0; i < m_rbScreenShotType.size(); ++i)
        if (m_rbScreenShotType[i]->Value())
            return i;
    return -1;
}

void wControl::doGrabImage() {
    if (tpControl->Value() != PageControl)
        return;
    // A width being typed is checked by the field's focus loss first.
    if (QWidget* w = mainWindow())
        w->setFocus();
    // The flag goes up before the repaint, so that the text shows at once. A click during a
    // running grab gets this far, then stops below without queuing a second one.
    m_grabOverlay = true;
    cScreenshot->Refresh();
    if (m_grabRunning)
        return;
    m_grabRunning = true;
    // The width is read only after the focus has moved: a typed 5000 has become 1920 by now.
    GrabThreat_Run(screenshotType(), tfScreenshotWidth->Text());
}

void wControl::GrabThreat_Run(int type, const QString& width) {
    // The plan and the folder are worked out here and captured as copies, so the queued work
    // touches no field of the page.
    const ScreenshotGrab::Plan plan = ScreenshotGrab::plan(type, width);
    const QString temp = Globals::TempFolder();
    // A dropped grab (another receiver) must not leave the grab marked running: none would start again.
    auto watch = DeliveryWatch::make([self = QPointer<wControl>(this)] {
        // The page may be gone by the time a grab is dropped, and its canvas with it.
        if (!self)
            return;
        self->m_grabRunning = false;
        self->m_grabOverlay = false;
        self->cScreenshot->update();
    });
    ReceiverQueue::post(
        this, [plan, temp] { return ScreenshotGrab::run(plan, temp); },
        [this, watch](const ScreenshotGrab::Result& result) {
            watch->delivered();
            m_grabRunning = false;
            m_grabOverlay = false;
            // A grab that did not ask leaves the old picture and caption standing. One that asked
            // and got nothing passes a null picture on, which clears the old one and brings the
            // placeholder back.
            if (result.asked)
                applyScreenshot(result.picture);
            cScreenshot->update();
        });
}

void wControl::applyScreenshot(const QImage& picture) {
    Globals::state().ScreenshotPic = picture;
    QString caption = LC::kScreenshot() + QLatin1Char(':');
    // A 720 by 576 picture adds ": (720 X 576)" to the caption; a null one leaves just the colon,
    // with no size.
    if (!picture.isNull())
        caption = LC::kScreenshot() + QStringLiteral(": (") + QString::number(picture.width()) +
                  QStringLiteral(" X ") + QString::number(picture.height()) + QLatin1Char(')');
    gbScreenshot->setCaption(caption);
}

void wControl::gbScreenshot_Open() {
    gbScreenshot->setCaption(LC::kScreenshot() + QLatin1Char(':'));
}

QString wControl::screenshotTypeCaption(int index, bool enigma1) {
    // Positions 1 and 2 mean different shots on the two receiver kinds: 1 is the OSD on an Enigma1
    // and the video elsewhere, 2 is the LCD on an Enigma1 and the OSD elsewhere.
    switch (index) {
    case 0:
        return LC::kVideoAndOSD();
    case 1:
        return enigma1 ? LC::kOSDonly() : LC::kVideoOnly();
    default:
        return enigma1 ? LC::kLcdShot() : LC::kOSDonly();
    }
}

void wControl::rbScreenShotType_Open(RadioButton* sender) {
    // The button must already be in m_rbScreenShotType here, since its position picks both the
    // caption and whether the saved type is its own.
    sender->setCaption(screenshotTypeCaption(int(m_rbScreenShotType.indexOf(sender)), Dreambox::isEnigma1()));
    if (m_rbScreenShotType.indexOf(sender) == QuarnPrefs::GetPref(QStringLiteral("ScreenShotType"), 0))
        sender->setValue(true);
}

void wControl::rbScreenShotType_Close(RadioButton* sender) {
    // Only the set button writes, so the order in which the buttons close does not matter.
    if (sender->Value())
        QuarnPrefs::SetPref(QStringLiteral("ScreenShotType"), int(m_rbScreenShotType.indexOf(sender)));
}

void wControl::rbScreenShotType_Action(RadioButton*) {
    if (QWidget* w = mainWindow())
        w->setFocus();
}

void wControl::tfScreenshotWidth_LostFocus() {
    const qint32 n = Dreambox::leadingInt(tfScreenshotWidth->Text());
    // 9 empties the field, 10 and 1920 stay, 2500 becomes 1920. Within the range the text is left
    // as typed.
    if (n < 10)
        tfScreenshotWidth->setText(QString());
    else if (n > 1920)
        tfScreenshotWidth->setText(QStringLiteral("1920"));
}

void wControl::tfScreenshotWidth_Open() {
    tfScreenshotWidth->setText(QuarnPrefs::GetPref(QStringLiteral("tfScreenshotWidth"), QString()));
}

void wControl::tfScreenshotWidth_Close() {
    QuarnPrefs::SetPref(QStringLiteral("tfScreenshotWidth"), tfScreenshotWidth->Text());
}

bool wControl::tfScreenshotWidth_ReturnKeyAction() {
    doGrabImage();
    return false;
}

void wControl::cScreenshot_Paint(Graphics& g) {
    const QImage& pic = Globals::state().ScreenshotPic;
    const int W = g.Width();
    const int H = g.Height();
    if (!pic.isNull()) {
        // A picture that is not null has a height above zero, so the division holds.
        const double a = double(pic.width()) / pic.height();
        QRect target;
        // The picture is fitted whole and centred. On a 400 by 300 canvas (1.33), 720 by 576
        // (1.25) takes the full height and is 375 wide from x 12; 1600 by 800 (2.0) takes the full
        // width and is 200 high from y 50.
        if (a < double(W) / H)
            target = QRect(int(W / 2.0 - a * H / 2.0), 0, int(a * H), H);
        else
            target = QRect(0, int(H / 2.0 - W / a / 2.0), W, int(W / a));
        g.painter().setRenderHint(QPainter::SmoothPixmapTransform);
        g.painter().drawImage(target, pic);
    } else if (!m_grabOverlay) {
        g.ForeColor = QColor(0x6E, 0x6E, 0x6E);
        g.DrawRect(0, 0, W, H);
        // The text scales with the canvas: at a height of 270 the title has size 30 at y 120, the
        // hint size 15 at y 150.
        const int d = H / 9;
        g.TextSize = d;
        g.DrawString(LC::kScreenshot(), int(W / 2.0 - g.StringWidth(LC::kScreenshot()) / 2.0),
                     int(H / 2.0 - d / 2.0));
        g.TextSize = d / 2.0;
        g.DrawString(LC::kClickToGrab(), int(W / 2.0 - g.StringWidth(LC::kClickToGrab()) / 2.0),
                     int(H / 2.0 + d / 2.0));
    }
    if (m_grabOverlay) {
        // White "grabbing..." with a black shadow, over the picture or the cleared canvas.
        g.TextSize = 40;
        const QString text = LC::kGrabbing();
        const int x = int(W / 2.0 - g.StringWidth(text) / 2.0);
        const int y = int(H / 2.0);
        g.ForeColor = Qt::black;
        g.DrawString(text, x, y);
        // White is drawn second, two pixels up and left, so the black stays visible at the lower
        // right.
        g.ForeColor = Qt::white;
        g.DrawString(text, x - 2, y - 2);
        g.ForeColor = Qt::black;
    }
}

bool wControl::cScreenshot_MouseDown(int, int) {
    if (QWidget* w = mainWindow())
        w->setFocus();
    // The contextual click returns before the grab, so opening the menu never starts one.
    if (Mouse::IsContextualClick()) {
        ShowScreenshotContextMenu(false);
        return true;
    }
    doGrabImage();
    return false;
}

void wControl::ShowScreenshotContextMenu(bool atKeyboardPosition) {
    // This sets the items as the menu opens; each of the three commands tests the picture again
    // for itself.
    const bool have = !Globals::state().ScreenshotPic.isNull();
    QMenu menu(this);
    const auto item = [&menu, have](const QString& text, const char* tag) {
        QAction* a = menu.addAction(text);
        // The choice is told by this fixed tag, not by the caption, which comes from the language
        // texts.
        a->setData(QString::fromLatin1(tag));
        a->setEnabled(have);
    };
    item(LC::kSaveScreenshot(), "Save");
    item(LC::kExportScreenshot(), "Export");
    menu.addSeparator();
    item(LC::kCopyScreenshot(), "Copy");
    const QAction* chosen = Globals::getContextHitMenuItem(&menu, atKeyboardPosition);
    // A menu closed without a choice gives an empty tag, which matches no command.
    const QString tag = chosen ? chosen->data().toString() : QString();
    if (tag == QLatin1String("Save"))
        doSaveSaveAs();
    else if (tag == QLatin1String("Export"))
        exportScreenshot();
    else if (tag == QLatin1String("Copy"))
        copyScreenshot();
}

QImage wControl::screenshotForExport() const {
    const QImage& pic = Globals::state().ScreenshotPic;
    // An OSD shot goes out as a 32-bit copy, its see-through parts kept.
    if (screenshotType() == 2 && !pic.isNull())
        return pic.convertToFormat(QImage::Format_ARGB32);
    return pic;
}

bool wControl::writePicture(const QImage& picture, const QString& path) {
    QImageWriter writer(path);
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    // The name's ending picks the format: "shot.JPG" is written as jpg where the writer knows it.
    // A name with no ending or an unknown one is kept as it is and gets PNG data.
    writer.setFormat(QImageWriter::supportedImageFormats().contains(suffix) ? suffix : QByteArray("png"));
    if (writer.write(picture))
        return true;
    const QString message = LC::kErrorWritingFile() + path + QLatin1Char('\r') + writer.errorString();
    if (hooks().showInfo)
        hooks().showInfo(message);
    else
        Globals::ShowInfo(message, true);
    return false;
}

bool wControl::exportScreenshot() {
    const QImage pic = screenshotForExport();
    if (pic.isNull())
        return false;
    // The name comes from the state already held; unlike Save As, the receiver is not asked first.
    // False means no picture, a cancelled dialog or a failed write, and only the last shows a
    // message.
    const QString path =
        chooseSaveFile(mainWindow(), LC::kExportScreenshot(),
                       ScreenshotGrab::saveName(Dreambox::state().CurrentEventName), pictureFilter());
    return !path.isEmpty() && writePicture(pic, path);
}

void wControl::copyScreenshot() {
    const QImage& pic = Globals::state().ScreenshotPic;
    // Without a picture the clipboard keeps what it had.
    if (!pic.isNull())
        QGuiApplication::clipboard()->setImage(pic);
}

void wControl::doSaveSaveAs() {
    const int page = tpControl->Value();
    // Telnet comes before the picture test, so a session can be saved with no screenshot there.
    if (page == PageTelnet) {
        saveTelnetSession();
        return;
    }
    if (page != PageControl || Globals::state().ScreenshotPic.isNull())
        return;
    // The name follows the event on the TV now.
    ReceiverQueue::post(
        this,
        [] {
            // This runs on the receiver queue and hands back the state it read; the page adopts it
            // in the second function, before the dialog opens.
            Dreambox::setCurrentValues();
            return Dreambox::state();
        },
        [this](const Dreambox::State& s) {
            Dreambox::adopt(s, Dreambox::Adopt::RunningService);
            // A copy, not a reference: a grab that ends while the dialog is open may replace the
            // shared picture, and the one present here is still what gets written.
            const QImage pic = Globals::state().ScreenshotPic;
            // Tested again because a grab may have cleared the picture while the receiver was
            // being asked.
            if (pic.isNull())
                return;
            const QString path =
                chooseSaveFile(mainWindow(), QStringLiteral("Save Screenshot to Disk:"),
                               ScreenshotGrab::saveName(s.CurrentEventName), QStringLiteral("PNG (*.png)"));
            if (!path.isEmpty())
                writePicture(pic, path);
        });
}

void wControl::saveTelnetSession() {
    const QString path = chooseSaveFile(mainWindow(), QStringLiteral("Save Telnet Session:"),
                                        QStringLiteral("Telnet Session.txt"), QStringLiteral("Text (*.txt)"));
    if (path.isEmpty())
        return;
    // Success ends silently; the message below is for a failed write.
    if (TelnetDisplay::writeSessionFile(efShellOut->Text(), path))
        return;
    const QString message = QStringLiteral("Could not write \"\" Telnet Sessiom.txt\"");
    if (hooks().showInfo)
        hooks().showInfo(message);
    else
        Globals::ShowInfo(message, true);
}
