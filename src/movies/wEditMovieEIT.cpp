/*
 * Builds a sheet for editing a recording's title, short text and long text, packs them into an
 * event record and writes that to disk or sends it to the receiver. openFor fetches the existing
 * record, and init keeps its header and fills the fields. Saving and OK share doSave, which calls
 * CreateEITString to rebuild EitFileText from the current fields and then writes it, so the header
 * must be set by init beforehand. OK then hands the written file to the upload sheet, whose
 * callback either closes this editor or shows it again.
 */
#include "movies/wEditMovieEIT.h"

#include "core/GlobalsDialogs.h"
#include "core/GlobalsFiles.h"
#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "movies/wMovie.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/TextArea.h"
#include "platform/ui/TextField.h"
#include "receiver/Dreambox.h"
#include "receiver/MoviesClass.h"
#include "receiver/ReceiverQueue.h"
#include "ui/ccOkCancel.h"
#include "ui/wBoxTransfer.h"
#include "platform/ui/FileDialogs.h"
#include "ui/SpellChecking.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QSaveFile>

namespace {

// Set by the constructor to the newest editor. QPointer turns null when that editor is destroyed,
// so current() then returns null rather than a stale pointer.
QPointer<wEditMovieEIT> g_editMovieEIT;

const QString kEitCreatorTitle = QStringLiteral("EIT Creator");

} // namespace

wEditMovieEIT::wEditMovieEIT(QWidget* parent) : ResizeableSheetWindow(parent) {
    using namespace Placement;
    namespace L = LanguageConstants;
    setWindowTitle(kEitCreatorTitle);
    setDesignSize(this, QSize(550, 455));
    resize(550, 455);
    setMinimumSize(550, 411);
    setMaximumSize(32000, 32000);
    setAcceptDrops(true);

    StaticText1 = new Label(L::kEditMovieDescription(), this);
    StaticText1->setTextAlign(Label::AlignCenter);
    StaticText1->setBold(true);
    StaticText1->setTextSize(16);
    StaticText1->setTextColor(QColor(0x7A, 0x7A, 0x7A));
    place(StaticText1, 28, 16, 494, 20, LockLeft | LockRight | LockTop);

    gbTitle = new GroupBox(L::kTitle() + ':', this);
    place(gbTitle, 20, 44, 510, 54, LockLeft | LockRight | LockTop);
    efTitle = new TextField(this);
    place(efTitle, 29, 68, 493, 22, LockLeft | LockRight | LockTop);

    gbDescription = new GroupBox(L::kType() + ':', this);
    place(gbDescription, 20, 110, 510, 54, LockLeft | LockRight | LockTop);
    efShort = new TextField(this);
    place(efShort, 29, 134, 493, 22, LockLeft | LockRight | LockTop);

    gbExtendedDescription = new GroupBox(L::kDescription() + ':', this);
    // Locked at top and bottom, so this box and its text area take up the change in height. At the
    // minimum height of 411, 44 less than the design height of 455, the text area shrinks from 199
    // to 155.
    place(gbExtendedDescription, 20, 176, 510, 235, LockLeft | LockRight | LockTop | LockBottom);
    efLong = new TextArea(this);
    place(efLong, 28, 201, 494, 199, LockLeft | LockRight | LockTop | LockBottom);
    SpellChecking::turnOn(efLong);

    ccOkCancel1 = new ccOkCancel(this);
    place(ccOkCancel1, 331, 425, 202, 22, LockRight | LockBottom);
    connect(ccOkCancel1, &ccOkCancel::OkAction, this, &wEditMovieEIT::ccOkCancel1_OkAction);
    connect(ccOkCancel1, &ccOkCancel::CancelAction, this, &wEditMovieEIT::ccOkCancel1_CancelAction);
    // The fields are siblings of the group boxes, not their children. The boxes go to the bottom
    // of the stacking order so that they cannot cover the fields or take their clicks.
    for (QWidget* w : {gbTitle, gbDescription, gbExtendedDescription})
        w->lower();

    // File > Save, Save As and Close while the editor is in front.
    const auto bind = [this](const QKeySequence& keys, bool (wEditMovieEIT::*handler)()) {
        auto* a = new QAction(this);
        a->setShortcut(keys);
        connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        // The action sits in no menu here; adding it to the widget is what makes its shortcut
        // work.
        addAction(a);
    };
    bind(QKeySequence::Save, &wEditMovieEIT::_FileSave_Action);
    bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &wEditMovieEIT::_FileSaveAs_Action);
    bind(QKeySequence(Qt::CTRL | Qt::Key_W), &wEditMovieEIT::_FileClose_Action);

    QuarnPrefs::GetPref(kEitCreatorTitle, this, true, true, true, true);
    g_editMovieEIT = this;
}

wEditMovieEIT::~wEditMovieEIT() = default;

wEditMovieEIT* wEditMovieEIT::current() {
    return g_editMovieEIT;
}

void wEditMovieEIT::openFor(wMovie* pane, const std::shared_ptr<MoviesClass>& recording) {
    if (!pane || !recording)
        return;
    const QString eitPath = Globals::ReplaceSuffix(recording->FileName, QStringLiteral(".eit"));
    // The answer is handled later, when the pane may already be gone, so the callback checks this
    // guard before using it.
    QPointer<wMovie> guard(pane);
    ReceiverQueue::post(
        pane, [eitPath] { return Dreambox::getFileAnswer(eitPath); },
        [guard, recording](const Dreambox::FileAnswer& answer) {
            if (!guard)
                return;
            // The old editor is closed before the new one is built: its closeEvent stores the
            // bounds first, and the new constructor then reads the preferences and takes over
            // g_editMovieEIT.
            if (g_editMovieEIT)
                g_editMovieEIT->close();
            auto* w = new wEditMovieEIT(guard->window());
            // From here on close() also deletes the editor, while hide() keeps it and its texts.
            w->setAttribute(Qt::WA_DeleteOnClose);
            w->m_pane = guard;
            // With a status other than 200 the header is made from empty bytes plus the
            // recording's time and length, so the editor opens even when no .eit could be read.
            w->init(recording, answer.status == 200 ? answer.data : QByteArray());
            w->open();
        });
}

void wEditMovieEIT::init(const std::shared_ptr<MoviesClass>& recording, const QByteArray& existingEit) {
    // Assigned before the null check, so after a null recording OK does nothing.
    myMovieClass = recording;
    if (!recording)
        return;
    header = EitFile::headerFor(existingEit, recording->Time, recording->Length);
    // The record keeps every character (UTF-8 where Latin-1 lacks one), so the texts go in
    // as the movie list gives them.
    efTitle->setText(recording->Title);
    efShort->setText(recording->Description);
    efLong->setText(recording->DescriptionExtended);
    efLong->setFocus();
}

bool wEditMovieEIT::CreateEITString(const QString& title, const QString& shortText, const QString& extended) {
    const EitFile::Built built = EitFile::build(header, title, shortText, extended);
    if (!built.error.isEmpty()) {
        message(built.error);
        return false;
    }
    // Replaced only after a successful build; texts that do not fit leave the previous bytes in
    // place.
    EitFileText = built.bytes;
    return true;
}

bool wEditMovieEIT::doSave(const QString& file) {
    if (!CreateEITString(efTitle->Text(), efShort->Text(), efLong->Text()))
        return false;
    // Written to a temporary name and swapped in: a failed write keeps the old file.
    QSaveFile out(file);
    // The checks run in order and stop at the first failure. A short write therefore never reaches
    // commit(), and QSaveFile discards its temporary file when it goes out of scope.
    if (!out.open(QIODevice::WriteOnly) || out.write(EitFileText) != EitFileText.size() || !out.commit()) {
        message(QStringLiteral("Error: Writing EIT-File"));
        return false;
    }
    // Remembered only once the write is committed, so a failed save does not change where the next
    // Save goes.
    myFile = file;
    return true;
}

void wEditMovieEIT::doSaveDialog() {
    // Just the file name is suggested, not its folder: with myFile "/a/b.eit" the dialog starts at
    // "b.eit" in the home folder.
    const QString suggested = myFile.isEmpty() ? QStringLiteral("untitled.eit") : QFileInfo(myFile).fileName();
    const QString chosen = chooseSaveFile ? chooseSaveFile(suggested)
                                          : FileDialogs::getSaveFileName(this, LanguageConstants::kSaveAs(),
                                                                         QDir::home().filePath(suggested));
    if (chosen.isEmpty())
        return;
    setWindowTitle(QFileInfo(chosen).fileName());
    doSave(chosen);
}

void wEditMovieEIT::ccOkCancel1_OkAction() {
    if (!myMovieClass)
        return;
    // The copy keeps the recording's own name: the upload names the receiver's file after it.
    const QString name = Globals::ReplaceSuffix(myMovieClass->RealFileName(), QStringLiteral(".eit"));
    const QString folder = QDir(Globals::TempFolder()).filePath(QStringLiteral("EIT"));
    // QSaveFile does not create missing folders, so this has to come before doSave.
    QDir().mkpath(folder);
    const QString local = QDir(folder).filePath(name);
    if (!doSave(local))
        return;
    // Hidden rather than closed, because closing would delete the editor and its texts before the
    // outcome is known.
    hide();
    QPointer<wEditMovieEIT> self(this);
    QPointer<wMovie> pane(m_pane);
    // Copied into the callback so that the list can be reloaded even if the editor no longer
    // exists by then.
    const QString reselect = myMovieClass->FileName;
    // A failure is shown by the upload sheet; the texts stay for another try.
    wBoxTransfer::run(local, myMovieClass->MovieLocation(), QStringLiteral("Update .eit file..."), parentWidget(),
                      [self, pane, reselect](BoxTransfer::Outcome outcome, const QString&) {
                          const bool sent = outcome == BoxTransfer::Outcome::Done;
                          if (sent && pane)
                              pane->reloadAndSelect(reselect);
                          // Checked after the reload, since the pane's list must show the sent
                          // texts whether or not the editor survived.
                          if (!self)
                              return;
                          emit self->uploadEnded(sent);
                          if (sent)
                              self->close();
                          else
                              self->open();
                      });
}

void wEditMovieEIT::ccOkCancel1_CancelAction() {
    close();
}

bool wEditMovieEIT::_FileSave_Action() {
    if (myFile.isEmpty())
        doSaveDialog();
    else
        doSave(myFile);
    return true;
}

bool wEditMovieEIT::_FileSaveAs_Action() {
    doSaveDialog();
    return true;
}

bool wEditMovieEIT::_FileClose_Action() {
    close();
    return true;
}

void wEditMovieEIT::message(const QString& text) {
    if (showMessage)
        showMessage(text);
    else
        Globals::ShowInfo(text, this, QString());
}

void wEditMovieEIT::dragEnterEvent(QDragEnterEvent* e) {
    // Qt delivers no drop to a widget that has not accepted the drag, so drags without URLs end
    // here.
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void wEditMovieEIT::dropEvent(QDropEvent* e) {
    const QStringList files = DragItem::FolderItems(e->mimeData());
    if (files.isEmpty())
        return;
    myFile = files.first();
    setWindowTitle(QFileInfo(myFile).fileName());
    e->acceptProposedAction();
}

void wEditMovieEIT::closeEvent(QCloseEvent* e) {
    // A window can receive more than one close event; the flag lets the bounds be stored on the
    // first alone.
    if (!m_boundsStored) {
        m_boundsStored = true;
        QuarnPrefs::SetPref(windowTitle(), static_cast<QWidget*>(this));
    }
    ResizeableSheetWindow::closeEvent(e);
}
