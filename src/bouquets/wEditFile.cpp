/*
 * Edits one of the receiver's configuration files as text and moves it between the receiver, local
 * files and the editor. init() names the file and its folder on the receiver; text then comes in
 * through setReadText(), which also notes encoding and line ends for writing it back. HasChanged
 * guards the text: Get, Open and closing ask before they discard it. Put first reads the
 * receiver's copy, then putConfirmed() asks, backs that copy up and uploads. Receiver work is
 * queued, so its answers arrive later and may find the window gone.
 */
#include "bouquets/wEditFile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMimeData>
#include <QPointer>
#include <QSaveFile>
#include <QUrl>

#include "bouquets/BouquetDialogs.h"
#include "bouquets/SatellitesXmlText.h"
#include "bouquets/wBouquets.h"
#include "bouquets/wDeleteSatTer.h"
#include "channels/ChannelContext.h"
#include "core/AppTexts.h"
#include "core/GlobalsFiles.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsParse.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "platform/sys/PathBytes.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PushButton.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverBackups.h"
#include "receiver/ReceiverQueue.h"
#include "ui/SheetMenus.h"
#include "ui/UndoEditField.h"
#include "ui/wBoxTransfer.h"
#include "ui/SpellChecking.h"

namespace L = LanguageConstants;

namespace {
QPointer<wEditFile> g_editFile;

// An empty file and an unreadable one both give an empty array; only ok tells them apart.
QByteArray readFileBytes(const QString& path, bool* ok) {
    QFile f;
    *ok = PathBytes::openForReading(f, path);
    return *ok ? f.readAll() : QByteArray();
}
} // namespace

wEditFile* wEditFile::instance(QWidget* parent) {
    if (!g_editFile)
        g_editFile = new wEditFile(parent);
    return g_editFile;
}

// The argument is a list of file name and receiver folder. A missing item becomes an empty string,
// and with an empty folder Get and Put refuse with a message. "close" goes through done(), so it
// can still ask about unsaved changes.
bool wEditFile::tool(const QString& action, const QVariant& argument) {
    if (action == QLatin1String("close")) {
        if (g_editFile)
            g_editFile->close();
        return true;
    }
    const QStringList a = argument.toStringList();
    wEditFile* w = instance(Globals::mainWindowIfAny());
    w->init(a.value(0), a.value(1));
    w->open();
    return true;
}

wEditFile::wEditFile(QWidget* parent) : ResizeableSheetWindow(parent) {
    using namespace Placement;
    setObjectName(QStringLiteral("wEditFile"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    setAcceptDrops(true);
    setMinimumSize(695, 474);
    resize(695, 474);
    GroupBox1 = new GroupBox(this);
    place(GroupBox1, 21, 35, 652, 398, LockLeft | LockTop | LockRight | LockBottom);
    efEdit = new UndoEditField(this);
    efEdit->setObjectName(QStringLiteral("efEdit"));
    // With drops refused here, a file dropped on the text reaches the window's dropEvent() and is
    // loaded, instead of being treated as text by the field.
    efEdit->setAcceptDrops(false);
    place(efEdit, 29, 42, 637, 383, LockLeft | LockTop | LockRight | LockBottom);
    efEdit->setTabChangesFocus(true);
    SpellChecking::turnOn(efEdit);
    const auto bevel = [this](const QString& caption, int l, int w, Placement::Locks locks) {
        auto* b = new BevelButton(caption, this);
        b->setTextSize(12);
        b->setFocusPolicy(Qt::NoFocus);
        place(b, l, 445, w, 22, locks);
        return b;
    };
    bbOpen = bevel(L::kOpen(), 23, 96, LockBottom);
    bbSave = bevel(AppTexts::kFileSave() + QStringLiteral("..."), 126, 96, LockBottom);
    bbPut = bevel(L::kPutInBox(), 425, 118, LockRight | LockBottom);
    bbGet = bevel(L::kGetFromBox(), 279, 118, LockRight | LockBottom);
    stHeading = new Label(this);
    stHeading->setBold(true);
    stHeading->setTextSize(16);
    stHeading->setTextAlign(Label::AlignCenter);
    place(stHeading, 23, 10, 530, 20, LockLeft | LockRight);
    PushButton1 = new PushButton(L::kClose(), this);
    PushButton1->setDefault(true);
    PushButton1->setCancel(true);
    place(PushButton1, 555, 445, 118, 20, LockRight | LockBottom);
    bbEdit = new BevelButton(AppTexts::kEditMenu(), this);
    bbEdit->setFocusPolicy(Qt::NoFocus);
    place(bbEdit, 565, 8, 108, 22, LockRight);
    bbEdit->setEnabled(false);

    connect(efEdit, &TextArea::TextChange, this, [this] {
        // The signal also comes when the program fills the field. takeText() sets m_settingText
        // for that time, so only other edits count as changes.
        if (!m_settingText)
            HasChanged = true;
    });
    connect(bbOpen, &BevelButton::Action, this, &wEditFile::bbOpen_Action);
    connect(bbSave, &BevelButton::Action, this, &wEditFile::bbSave_Action);
    connect(bbPut, &BevelButton::Action, this, &wEditFile::bbPut_Action);
    connect(bbGet, &BevelButton::Action, this, &wEditFile::bbGet_Action);
    connect(bbEdit, &BevelButton::Action, this, &wEditFile::bbEdit_Action);
    connect(PushButton1, &PushButton::Action, this, [this] { close(); });
    // A contextual click offers the program's own file and never gets from the receiver.
    bbGet->onMouseDown = [this](int, int) {
        if (!Mouse::IsContextualClick())
            return false;
        const QString tag = BouquetDialogs::popMenu(
            {MenuEntry{QStringLiteral("Veltrano \"satellites.xml\""), QStringLiteral("builtin"), true, {}, {}}});
        if (tag == QLatin1String("builtin"))
            getBuiltInSatellites();
        return true;
    };
    // File > Close asks as the Close button does (done()).
    SheetMenus::bind(this, {QStringLiteral("FileClose")});
    QuarnPrefs::GetPref(QStringLiteral("EditBoxFiles"), this, true, true, true, true);
}

bool wEditFile::isSatellitesXml(const QString& name) const {
    return name.compare(QLatin1String("satellites.xml"), Qt::CaseInsensitive) == 0;
}

// File name and directory are later joined without a separator, so the directory must end in a
// slash: "/a/b/" and "satellites.xml" give "/a/b/satellites.xml". No text is loaded here.
void wEditFile::init(const QString& fileName, const QString& directory) {
    myFileName = fileName;
    myPath = directory;
    stHeading->setText(L::kEditBoxFiles() + QStringLiteral(": ") + fileName);
}

// Every text that comes in as bytes passes here, so that m_crlf and m_encoding belong to the text
// in the editor. A single CRLF is enough to set m_crlf, and Put then writes all line ends that
// way.
void wEditFile::setReadText(const QByteArray& bytes) {
    m_crlf = bytes.contains("\r\n");
    const QString text = SatellitesXmlText::decode(bytes, &m_encoding);
    efEdit->setText(text);
}

// Replaces the text by the receiver's file, or by the built-in satellites.xml when the option key
// is held on an Enigma2 receiver. Once past the question, each outcome emits getEnded(), except
// when the window is gone before the answer comes.
void wEditFile::bbGet_Action() {
    if (HasChanged && !BouquetDialogs::askYesNo(
                          this, L::kReallyGetFromBox() + QStringLiteral("\n\n") + L::kAllChangesWillBeLost(),
                          QString(), Globals::DefaultAnswer::Safe))
        return;
    // The program's own satellites.xml stands in only for a satellites.xml.
    if (Dreambox::isEnigma2() && isSatellitesXml(myFileName) && BouquetDialogs::optionKey()) {
        takeText(ChannelContext::builtInSatellitesXml().toLatin1(), false, true);
        emit getEnded(true);
        return;
    }
    // Tested only after the built-in file, which needs no folder on the receiver.
    if (myPath.isEmpty() || (!Dreambox::isEnigma1() && !Dreambox::isEnigma2())) {
        BouquetDialogs::showMessage(this, QStringLiteral("This receiver has no ") + myFileName + QLatin1Char('.'));
        emit getEnded(false);
        return;
    }
    readReceiverFile(bbGet, [this](const Dreambox::FileAnswer& answer) {
        if (answer.status != 200 || answer.data.isEmpty()) {
            // The text stays: an empty or failed answer is no file to edit.
            const QString why = answer.status == 0     ? QStringLiteral("The receiver did not answer.")
                                : answer.status == 200 ? QStringLiteral("The receiver's file is empty.")
                                                       : QStringLiteral("The receiver has no such file.");
            BouquetDialogs::showMessage(this, myFileName + QStringLiteral(" was not read from ") +
                                                  Dreambox::state().BoxName + QStringLiteral(": ") + why);
            emit getEnded(false);
            return;
        }
        takeText(answer.data, false, isSatellitesXml(myFileName));
        emit getEnded(true);
    });
}

// Reads the file in the receiver queue and hands the answer to done. The button stays disabled
// until then, so a second click cannot queue the same request again.
void wEditFile::readReceiverFile(BevelButton* button, std::function<void(const Dreambox::FileAnswer&)> done) {
    // Put together now, because a dropped file can change myFileName while the job waits in the
    // queue. The job gets the string alone and does not touch the window.
    const QString path = myPath + myFileName;
    button->setEnabled(false);
    QPointer<wEditFile> self(this);
    QPointer<BevelButton> pressed(button);
    ReceiverQueue::post(
        this, [path] { return Dreambox::getFileAnswer(path); },
        [self, pressed, done](const Dreambox::FileAnswer& answer) {
            // The callers' done functions use a plain this, so they may be called only after this
            // check.
            if (!self)
                return;
            if (pressed)
                pressed->setEnabled(true);
            done(answer);
        });
}

void wEditFile::takeText(const QByteArray& bytes, bool changed, bool satellites) {
    m_settingText = true;
    setReadText(bytes);
    m_settingText = false;
    if (satellites)
        bbEdit->setEnabled(true);
    // Set last, so it is the caller's word that counts, whatever happened while the text was being
    // set.
    HasChanged = changed;
}

void wEditFile::getBuiltInSatellites() {
    // Counts as a change, unlike the same file taken with the option key in bbGet_Action(), so
    // closing the window afterwards asks first.
    takeText(ChannelContext::builtInSatellitesXml().toLatin1(), true, true);
}

// Loads a local file into the editor, while myFileName and the receiver folder stay as they are: a
// file opened under another name is still put under myFileName. If it cannot be read, the old text
// stays.
void wEditFile::bbOpen_Action() {
    if (HasChanged && !BouquetDialogs::askYesNo(this,
                                                L::kReallyOpen() + QStringLiteral(" \"") + myFileName +
                                                    QStringLiteral("\"\n\n") + L::kAllChangesWillBeLost(),
                                                QString(), Globals::DefaultAnswer::Safe))
        return;
    // A hook, if one is set, answers in place of the file dialog. An empty path means that the
    // choice was cancelled.
    const QString file = wBouquets::hooks().chooseOpenFile ? wBouquets::hooks().chooseOpenFile(myFileName)
                                                           : FileDialogs::getOpenFileName(this, myFileName);
    if (file.isEmpty())
        return;
    bool ok = false;
    const QByteArray bytes = readFileBytes(file, &ok);
    if (!ok) {
        Beep::beep();
        return;
    }
    takeText(bytes, false, isSatellitesXml(myFileName));
}

void wEditFile::bbSave_Action() {
    const QString prompt = QStringLiteral("Save file: \"") + myFileName + QLatin1Char('"');
    const QString file = wBouquets::hooks().chooseSaveFile
                             ? wBouquets::hooks().chooseSaveFile(prompt, myFileName)
                             : FileDialogs::getSaveFileName(this, prompt, myFileName);
    if (file.isEmpty())
        return;
    // QSaveFile replaces the target only on commit(), so a write that fails leaves an existing
    // file as it was.
    QSaveFile out(file);
    // Local files get LF line ends even if the text came with CRLF; only putConfirmed() restores
    // CRLF.
    const QString text = SatellitesXmlText::withLfLineEnds(efEdit->Text());
    if (!out.open(QIODevice::WriteOnly) || out.write(SatellitesXmlText::encode(text, m_encoding)) < 0 ||
        !out.commit()) {
        Beep::beep();
        return;
    }
    HasChanged = false;
}

// Takes satellites.xml or terrestrial.xml, in any case, and ignores other names. The editor then
// works on the dropped name, but myPath stays, so Put sends it to the same receiver folder.
void wEditFile::dropFile(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    if (!isSatellitesXml(name) && name.compare(QLatin1String("terrestrial.xml"), Qt::CaseInsensitive) != 0)
        return;
    myFileName = name;
    bool ok = false;
    const QByteArray bytes = readFileBytes(path, &ok);
    if (!ok)
        return;
    setReadText(bytes);
    bbEdit->setEnabled(isSatellitesXml(name));
    stHeading->setText(L::kEditBoxFiles() + QStringLiteral(": ") + name);
    // The receiver does not have this text yet, so it counts as unsaved from the start.
    HasChanged = true;
}

// Accepts anything with URLs; whether the name fits is decided only at the drop, in dropFile().
void wEditFile::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void wEditFile::dropEvent(QDropEvent* e) {
    // By the path's bytes: a file in a folder named in Latin-1 is read too.
    const QStringList paths = DragItem::FolderItems(e->mimeData());
    if (!paths.isEmpty())
        dropFile(paths.first());
}

// The dialog writes straight into efEdit while exec() runs. m_settingText is not set then, so
// satellites removed there count as a change like typed edits.
void wEditFile::bbEdit_Action() {
    wDeleteSatTer dialog(this);
    dialog.init(efEdit);
    dialog.exec();
}

void wEditFile::bbPut_Action() {
    if (myPath.isEmpty() || (!Dreambox::isEnigma1() && !Dreambox::isEnigma2())) {
        BouquetDialogs::showMessage(this, QStringLiteral("This receiver has no folder for ") + myFileName + QLatin1Char('.'));
        return;
    }
    // The receiver's copy first: what the put removes is named, and kept.
    readReceiverFile(bbPut, [this](const Dreambox::FileAnswer& answer) { putConfirmed(answer.status, answer.data); });
}

// Takes the result of reading the receiver's copy and carries the upload through. The order
// matters: question, backup, temporary file, transfer, so nothing is sent before the old file is
// kept. Each way out emits putEnded() with its outcome, unless the window is gone when the
// transfer ends.
void wEditFile::putConfirmed(int status, const QByteArray& receiverBytes) {
    QStringList removed;
    if (status == 200) {
        QStringList now = SatellitesXmlText::satelliteNames(efEdit->Text());
        // Each match is taken out of now, so repeated names are compared by number. If the
        // receiver has A, A, B and the editor has A, C, the first A matches and the list of
        // removed names is A, B. C is new and is not mentioned.
        for (const QString& name : SatellitesXmlText::satelliteNames(SatellitesXmlText::decode(receiverBytes))) {
            const qsizetype at = now.indexOf(name);
            if (at >= 0)
                now.removeAt(at);
            else
                removed << name;
        }
    }
    QString explanation;
    if (!removed.isEmpty())
        explanation = QStringLiteral("These satellites will be removed from the receiver: ") +
                      Globals::ClearAmp(removed.join(QStringLiteral(", "))) +
                      QStringLiteral(".\nThe receiver's file is kept in a backup first.");
    // Asked even when no satellite goes, since the upload replaces the receiver's file in any
    // case.
    if (!BouquetDialogs::askYesNo(
            this, L::kReallyUploadTo() + QLatin1Char(' ') + Dreambox::state().BoxName + QStringLiteral(" ?"),
            explanation, Globals::DefaultAnswer::Safe)) {
        emit putEnded(BoxTransfer::Outcome::Cancelled);
        return;
    }
    // 200 means there is a file to keep, and without a finished backup the upload stops. 404 means
    // the receiver has none, so there is nothing to lose and the upload goes on. Any other status
    // stops it.
    if (status == 200) {
        const QString folder = ReceiverBackups::makeStampedFolder(myFileName);
        QSaveFile backup(QDir(folder).filePath(myFileName));
        // An empty folder name means that no backup folder was made. It is tested first, so the
        // backup is then never opened under a path without a folder.
        if (folder.isEmpty() || !backup.open(QIODevice::WriteOnly) || backup.write(receiverBytes) < 0 ||
            !backup.commit()) {
            BouquetDialogs::showMessage(this, QStringLiteral("The receiver's ") + myFileName +
                                                  QStringLiteral(" could not be backed up, so nothing was sent."));
            emit putEnded(BoxTransfer::Outcome::Failed);
            return;
        }
        lastBackup = folder;
    } else if (status != 404) {
        // Without the receiver's copy nothing that goes can be named or kept.
        BouquetDialogs::showMessage(this, QStringLiteral("The receiver's ") + myFileName +
                                              QStringLiteral(" could not be read for a backup, so nothing was sent."));
        emit putEnded(BoxTransfer::Outcome::Failed);
        return;
    }
    const QString temp = QDir(Globals::TempFolder()).filePath(myFileName);
    QString text = efEdit->Text();
    // Gives the file the line ends it was read with: "a\nb" in the editor becomes "a\r\nb".
    if (m_crlf)
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    QSaveFile out(temp);
    if (!out.open(QIODevice::WriteOnly) || out.write(SatellitesXmlText::encode(text, m_encoding)) < 0 ||
        !out.commit()) {
        BouquetDialogs::showMessage(this, QStringLiteral("The file could not be written: ") + temp);
        emit putEnded(BoxTransfer::Outcome::Failed);
        return;
    }
    // The transfer reports back later, and the window may have been closed by then.
    QPointer<wEditFile> self(this);
    wBoxTransfer::run(temp, myPath, QString(), this, [self](BoxTransfer::Outcome outcome, const QString&) {
        if (!self)
            return;
        // Only what the receiver has is no change any more.
        if (outcome == BoxTransfer::Outcome::Done)
            self->HasChanged = false;
        emit self->putEnded(outcome);
    });
}

// Without changes this is true at once and no question appears.
bool wEditFile::mayClose() {
    return !HasChanged || BouquetDialogs::askYesNo(this,
                                                   L::kReallyCloseThisWindow() + QStringLiteral("\n\n") +
                                                       L::kAllChangesWillBeLost(),
                                                   QString(), Globals::DefaultAnswer::Safe);
}

// Refusing returns before the base class is reached, so the window stays open with its text, and
// the window state is stored only on a real close.
void wEditFile::done(int result) {
    // Every way out (Close, Escape, the close box, File > Close) comes here.
    if (!mayClose())
        return;
    QuarnPrefs::SetPref(QStringLiteral("EditBoxFiles"), this);
    ResizeableSheetWindow::done(result);
}
