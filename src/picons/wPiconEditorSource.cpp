// The source picture and the destination picon: opening, importing, drawing, dragging and
// giving the source to services; saving a copy of the picon set.
#include "picons/wPiconEditor.h"

#include <QBuffer>
#include <QColorDialog>
#include <QDir>
#include <QDrag>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QSet>
#include <QUrl>

#include <memory>
#include <sys/stat.h>

#include "channels/FolderBuild.h"
#include "core/AppTexts.h"
#include "core/GlobalsFiles.h"
#include "core/GlobalsState.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "picons/PiconFiles.h"
#include "picons/PiconImport.h"
#include "picons/PiconJob.h"
#include "picons/PiconNames.h"
#include "platform/sys/PathBytes.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/Drags.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Label.h"
#include "receiver/GlobalsPicons.h"
#include "ui/DropOnRowListbox.h"
#include "ui/GraphicsModul.h"

namespace L = LanguageConstants;

// ---- the source ----

void wPiconEditor::OpenSourcePicon(const QString& file) {
    const QImage picture = Globals::OpenPictureWithAlpha(file);
    SourcePicture = picture;
    // A picture that cannot be opened leaves SourceFile empty, and both cSourcePicon_MouseDown and
    // assignSource refuse to work with an empty SourceFile.
    SourceFile = picture.isNull() ? QString() : file;
    // A reference takes precedence over SourcePicture when the source is painted or dragged. Left
    // standing, it would keep showing the service's picon instead of the file just opened.
    sRefSource.clear();
    cSourcePicon->update();
}

// An image draft becomes a picon-sized source file of its own.
void wPiconEditor::OpenSourcePicture(const QString& file) {
    const QImage picture = Globals::OpenPictureWithAlpha(file);
    // Tested before any member changes, so an unreadable draft leaves the present source in place,
    // whereas OpenSourcePicon empties it.
    if (picture.isNull()) {
        tell(L::kCantOpenPicture() + QStringLiteral(" \"") + QFileInfo(file).fileName() + QStringLiteral("\" !"));
        return;
    }
    // Both sides are forced to the picon size, so other proportions are distorted: were that size
    // 100 x 60, a 400 x 400 picture would shrink by 4 across and by about 6.7 down.
    const QImage scaled = picture.scaled(PiconWidth(), PiconHeight(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QString target = Globals::TempFolder() + QStringLiteral("/PiconFile.png");
    QByteArray png;
    QBuffer buffer(&png);
    // The PNG is encoded in memory first, so a failed encoding never reaches the file. The members
    // below change only after the write has succeeded, which keeps SourcePicture and SourceFile
    // describing the same picture.
    if (!buffer.open(QIODevice::WriteOnly) || !scaled.save(&buffer, "PNG") ||
        !PathBytes::writeFile(target, png)) {
        Beep::beep();
        return;
    }
    SourcePicture = scaled;
    SourceFile = target;
    sRefSource.clear();
    cSourcePicon->update();
}

// Makes the destination's picon the source. The button's enabled state serves as the test for a
// destination picture that could be read; cDestinationPicon_Paint sets it.
void wPiconEditor::doGetFromDestinationPicon() {
    if (!bbPutToEdit->isEnabled()) {
        Beep::beep();
        return;
    }
    // From here the source is known by its reference: painting and dragging look the picture up
    // through it, while assignSource copies from SourceFile. Both have to be taken over together.
    sRefSource = sRefDestination;
    SourceFile = DestinationFile;
    SourcePicture = QImage();
    cSourcePicon->update();
}

void wPiconEditor::bbOpenPicture_Action() {
    // A chooser set in hooks() answers in place of the dialog. An empty answer, as after Cancel,
    // keeps the present source.
    const QString file = hooks().chooseOpenFile
                             ? hooks().chooseOpenFile(L::kOpenPicon(), QStringLiteral("PNG (*.png *.PNG)"))
                             : FileDialogs::getOpenFileName(this, L::kOpenPicon(), QString(),
                                                            QStringLiteral("PNG (*.png *.PNG)"));
    if (!file.isEmpty())
        OpenSourcePicon(file);
}

void wPiconEditor::bbImportPicure_Action() {
    const QString filter = QStringLiteral("Pictures (*.png *.jpg *.jpeg *.gif *.bmp *.tif *.tiff *.webp)");
    const QString file = hooks().chooseOpenFile ? hooks().chooseOpenFile(L::kImport(), filter)
                                                : FileDialogs::getOpenFileName(this, L::kImportPicture(), QString(), filter);
    if (!file.isEmpty())
        DoImportPicture(file);
}

// Hands the picture to m_import, with the size taken from the first listed picon as reference.
// With an empty list the reference path is an empty string.
void wPiconEditor::DoImportPicture(const QString& file) {
    const QString first = lbPicons->ListCount() > 0 ? rowFile(lbPicons, 0) : QString();
    QString error;
    if (!m_import->start(file, PiconImport::referenceSize(first), &error)) {
        tell(error);
        // An import that could not start still reports an end, with an empty file name and the
        // reason, so whoever waits for importFinished is not left waiting.
        emit importFinished(QString(), error);
    }
}

// Shared by the source and destination canvases: background, grey frame, then the picture with its
// size in the label. The order matters, as each step paints over the one before.
void wPiconEditor::paintPicon(Canvas* c, Graphics& g, const QImage& picture, bool missing, Label* sizeLabel) {
    g.ForeColor = Globals::state().PiconBkgndColorPiconEditor;
    g.FillRoundRect(0, 0, c->width(), c->height(), 10, 10);
    g.ForeColor = QColor(128, 128, 128);
    g.DrawRoundRect(0, 0, c->width(), c->height(), 10, 10);
    if (picture.isNull()) {
        sizeLabel->setText(QString());
        // The destination asks for this reddish frame and the source does not. It also appears
        // while no destination service is set, since that gives a null picture too.
        if (missing) {
            g.ForeColor = QColor(238, 128, 128);
            g.DrawRoundRect(0, 0, c->width(), c->height(), 10, 10);
        }
        return;
    }
    GraphicsModul::DrawPictureCentered(g, picture, false);
    // A picture 100 pixels wide and 60 high is labelled "100 x 60": its own size, not that of the
    // canvas.
    sizeLabel->setText(QStringLiteral("%1 x %2").arg(picture.width()).arg(picture.height()));
}

void wPiconEditor::cSourcePicon_Paint(Graphics& g) {
    const QImage picture = sRefSource.isEmpty() ? SourcePicture : getPiconFromServiceReverence(sRefSource);
    paintPicon(cSourcePicon, g, picture, false, stSourcePixelSize);
}

// Who takes it copies the current source file; the data only names the kind of drag.
QMimeData* wPiconEditor::sourceDragData() {
    auto* data = new QMimeData;
    DragItem::setRawData(*data, QStringLiteral("picn"), "picon");
    return data;
}

bool wPiconEditor::cSourcePicon_MouseDown(int, int) {
    // SourceFile decides whether there is anything to drag, not the picture: what a drop target
    // copies is the file.
    if (SourceFile.isEmpty())
        return false;
    auto* drag = new QDrag(cSourcePicon);
    drag->setMimeData(sourceDragData());
    const QImage picture = sRefSource.isEmpty() ? SourcePicture : getPiconFromServiceReverence(sRefSource);
    // The picture under the pointer fits inside the picon size and keeps its proportions: with a
    // picon size of 100 x 60, a 200 x 200 source is shown as 60 x 60. A null picture leaves the
    // drag without one.
    if (!picture.isNull())
        drag->setPixmap(QPixmap::fromImage(picture.scaled(PiconWidth(), PiconHeight(), Qt::KeepAspectRatio)));
    Drags::exec(drag, Qt::CopyAction);
    return true;
}

// Rows are separated by a carriage return and their fields by a NUL character; the second field is
// the reference. Two rows "A", NUL, "R1" and "B", NUL, "R2" give R1 and R2. A row without a NUL
// adds an empty string.
QStringList wPiconEditor::referencesOfDrag(const QMimeData* item) const {
    QStringList refs;
    const QString text = QString::fromUtf8(DragItem::RawData(item, QStringLiteral("inDr")));
    for (const QString& row : text.split(QLatin1Char('\r'), Qt::SkipEmptyParts))
        refs << row.section(QChar(0), 1, 1);
    return refs;
}

// Takes two kinds of drop: a local PNG file becomes the new source, while dragged service rows are
// given the present source. The file case is tested first and returns, so a drop carrying both
// counts as a file.
void wPiconEditor::cSourcePicon_DropObject(const QMimeData* item) {
    if (!myPiconFolder.isSet()) {
        Beep::beep();
        tell(QStringLiteral("ERROR: no picon folder defined!"));
        return;
    }
    const QList<QUrl> urls = item->urls();
    // The first address decides and the others are ignored. An address that is not local falls
    // through to the test for service rows.
    if (!urls.isEmpty() && urls.first().isLocalFile()) {
        // Another kind of file would be copied under a ".png" name as it is.
        if (!isPngFileDrop(item))
            return;
        rbListType[0]->setValue(true);
        rbListType[1]->setValue(false);
        OpenSourcePicon(PiconFiles::localFile(urls.first()));
        return;
    }
    if (!DragItem::RawDataAvailable(item, QStringLiteral("inDr")))
        return;
    // Either form of source will do here, a reference or a loaded picture; whether its file still
    // exists is checked by assignSource.
    if (sRefSource.isEmpty() && SourcePicture.isNull()) {
        Beep::beep();
        return;
    }
    lbPicons->setListIndex(-1);
    const QString last = assignSource(referencesOfDrag(item));
    if (!last.isEmpty())
        SelectInPiconList(last);
    update();
}

// ---- giving the source to services ----

QString wPiconEditor::assignSource(const QStringList& references) {
    // Returns the path of the last picon settled, or an empty string if there was none. The file
    // is looked for again because it may have gone since it was opened. Both checks come before
    // the loop, so a refused call writes nothing.
    if (SourceFile.isEmpty() || !PathBytes::isFile(SourceFile)) {
        Beep::beep();
        return QString();
    }
    if (!myPiconFolderExists()) {
        Beep::beep();
        tell(QStringLiteral("no picon folder defined!"));
        return QString();
    }
    QString last;
    QStringList failed;
    for (const QString& reference : references) {
        if (PiconNames::isMarker(reference))
            continue;
        const QString name = PiconNames::fileName(reference);
        if (name.isEmpty())
            continue;
        const QString target = myPiconFolder.path() + QLatin1Char('/') + name;
        // The source already is this service's picon, so there is nothing to copy, yet it counts
        // as settled and can be returned. Letter case is ignored: on a disk that does so too,
        // "a.png" and "A.png" are one file, which would be copied onto itself.
        if (target.compare(SourceFile, Qt::CaseInsensitive) == 0) {
            last = target;
            continue;
        }
        // Read before the write, which may replace files whose names differ in letter case.
        // Afterwards there might be nothing left to tell which rows have to leave the list.
        const QStringList before = myPiconFolder.caseTwins(name);
        QString error;
        const QString written = PiconFiles::assign(myPiconFolder, SourceFile, name, &error);
        if (written.isEmpty()) {
            // One failure does not stop the rest: the reasons are gathered and told together at
            // the end, and a path may still be returned for a picon that succeeded.
            failed << name + QStringLiteral(": ") + error;
            continue;
        }
        for (const QString& twin : before)
            if (twin != written)
                RemoveFromPiconList(twin);
        AddToPiconList(written);
        last = written;
    }
    // Sorted once after the loop, not after each added row.
    lbPicons->Sort();
    refreshBouquetTool();
    update();
    if (!failed.isEmpty())
        tell(L::kPiconNotWritten() + QLatin1Char('\n') + failed.join(QLatin1Char('\n')));
    return last;
}

// Many services at once are written off the GUI thread; the list is read again afterwards.
void wPiconEditor::CombineSourceDestinationWithKey(const QStringList& references) {
    // Ends as the last reference of the list, or stays empty for an empty one.
    QString lastReference;
    for (const QString& r : references)
        lastReference = r;
    // None or one is handled at once by assignSource; two or more go to the background job below.
    if (references.size() <= 1) {
        const QString last = assignSource(references);
        if (!last.isEmpty()) {
            DestinationFile = last;
            // The reference is what lasts: the next paint of the destination works DestinationFile
            // out from it again.
            sRefDestination = lastReference;
        }
        cDestinationPicon->update();
        return;
    }
    if (SourceFile.isEmpty() || !PathBytes::isFile(SourceFile) || !myPiconFolderExists()) {
        Beep::beep();
        return;
    }
    // The whole plan is made here, so the job works from its own list and does not touch
    // myPiconFolder.
    QList<PiconFiles::Write> writes;
    QSet<QString> names;
    for (const QString& reference : references) {
        const QString name = PiconNames::fileName(reference);
        // References that lead to the same file name are written once. Of four references, one a
        // marker and two sharing a name, two writes remain.
        if (PiconNames::isMarker(reference) || name.isEmpty() || names.contains(name))
            continue;
        names.insert(name);
        const QString target = myPiconFolder.path() + QLatin1Char('/') + name;
        // The source's own file is left out, as copying it onto itself would gain nothing and
        // could damage it.
        if (target.compare(SourceFile, Qt::CaseInsensitive) != 0)
            writes.append({name, myPiconFolder.caseTwins(name)});
    }
    // Copies for the job: SourceFile and the picon folder may change while it runs.
    const QString source = SourceFile;
    const QString folder = myPiconFolder.path();
    // Counts the running job; the closing handler takes it back before it does anything else.
    ++m_jobs;
    PiconJob::run<PiconFiles::Written>(
        this, L::kCopyingPicons(),
        [source, folder, writes](const std::atomic_bool& cancelled) {
            return PiconFiles::assignAll(source, folder, writes, &cancelled);
        },
        [this, lastReference](const PiconFiles::Written& w, bool) {
            --m_jobs;
            // Removals are noted before writes, so that a path standing in both lists ends up
            // noted as present.
            for (const QString& f : w.removed)
                myPiconFolder.noteRemoved(f);
            for (const QString& f : w.written)
                myPiconFolder.noteWritten(f);
            // The cancelled flag is not looked at: picons written before a cancel are on the disk
            // and have to be shown as well.
            if (!w.written.isEmpty()) {
                DestinationFile = w.written.last();
                sRefDestination = lastReference;
            }
            UpdatePiconList();
            refreshBouquetTool();
            cDestinationPicon->update();
            if (!w.failed.isEmpty())
                tell(L::kPiconNotWritten() + QLatin1Char('\n') + w.failed.join(QLatin1Char('\n')));
        });
}

// Gives the source to the one service it was dropped on. A marker, an empty source or an absent
// folder ends it without a message.
void wPiconEditor::DropOnBouquetToolListAction(const QString& reference) {
    if (PiconNames::isMarker(reference) || SourceFile.isEmpty() || !myPiconFolderExists())
        return;
    const QString last = assignSource({reference});
    if (!last.isEmpty())
        SelectInPiconList(last);
}

// ---- the destination ----

void wPiconEditor::cDestinationPicon_Paint(Graphics& g) {
    // Worked out anew at each paint, so DestinationFile follows sRefDestination only after a
    // repaint. That is why code that changes the destination or its picon calls update() on this
    // canvas.
    DestinationFile = sRefDestination.isEmpty() ? QString() : piconFile(sRefDestination);
    const QImage picture = DestinationFile.isEmpty() ? QImage() : Globals::OpenPictureWithAlpha(DestinationFile);
    paintPicon(cDestinationPicon, g, picture, true, stDestinationPixelSize);
    // Depends on the picture having been read, not merely on a file being found.
    // doGetFromDestinationPicon relies on this state.
    bbPutToEdit->setEnabled(!picture.isNull());
    if (m_destinationDragOver) {
        g.ForeColor = QColor(136, 136, 136);
        g.PenWidth = 3;
        g.PenHeight = 3;
        g.DrawRect(0, 0, cDestinationPicon->width(), cDestinationPicon->height());
    }
}

// The dropped data is not examined, since what gets copied is the current source held in the
// members.
void wPiconEditor::cDestinationPicon_DropObject(const QMimeData*) {
    if (sRefDestination.isEmpty())
        return;
    const QString target = myPiconFolder.target(sRefDestination);
    if (SourceFile.isEmpty() || !PathBytes::isFile(SourceFile) || target.isEmpty() ||
        target.compare(SourceFile, Qt::CaseInsensitive) == 0) {
        Beep::beep();
        return;
    }
    // With a bouquet list active, its selected services receive the source, which may be many more
    // than the destination shown.
    if (ActiveBouquetToolListbox && hooks().selectedReferences) {
        CombineSourceDestinationWithKey(hooks().selectedReferences(ActiveBouquetToolListbox));
        return;
    }
    const QString written = assignSource({sRefDestination});
    if (!written.isEmpty())
        SelectInPiconList(written);
    cDestinationPicon->update();
}

// Menu entries have the form tag, tab, caption, and a leading "!" disables one. Without a
// destination file the first three start with "!", so their branches can count on DestinationFile;
// the background colour stays available.
bool wPiconEditor::cDestinationPicon_MouseDown(int, int) {
    const bool has = !DestinationFile.isEmpty();
    const auto entry = [has](const char* tag, const QString& caption) {
        return (has ? QString() : QStringLiteral("!")) + QLatin1String(tag) + QLatin1Char('\t') + caption +
               QStringLiteral("...");
    };
    const QString tag = menuChoice({entry("SelectInList", L::kSelectPiconInList()),
                                    entry("reveal", L::kRevealPiconFile()), entry("delete", L::kDeletePiconFile()),
                                    QStringLiteral("-"),
                                    QStringLiteral("BackColor\t") + L::kSetBackgroundColor() + QStringLiteral("...")});
    if (tag.compare(QLatin1String("SelectInList"), Qt::CaseInsensitive) == 0) {
        // The page is switched before the selection is made, so that the row is selected in a list
        // that is showing.
        if (!rbListType[0]->Value())
            showPage(0);
        SelectInPiconList(DestinationFile);
    } else if (tag.compare(QLatin1String("reveal"), Qt::CaseInsensitive) == 0) {
        Globals::RevealFile(DestinationFile);
    } else if (tag.compare(QLatin1String("delete"), Qt::CaseInsensitive) == 0) {
        const QString question = L::kReallyDelete() + QStringLiteral(": \"") + stChannelName->text() +
                                 QStringLiteral("\" ?\r(") + QFileInfo(DestinationFile).fileName() + QLatin1Char(')');
        if (ask(question, Globals::DefaultAnswer::Safe)) {
            // The row goes only if the file did; otherwise the list would hide a picon that is
            // still on the disk.
            if (PiconFiles::remove(myPiconFolder, DestinationFile))
                RemoveFromPiconList(DestinationFile);
            else
                tell(L::kPiconsNotDeleted() + QLatin1Char('\n') + DestinationFile);
            lbPicons->setListIndex(-1);
        }
        refreshBouquetTool();
        update();
        cDestinationPicon->update();
    } else if (tag.compare(QLatin1String("BackColor"), Qt::CaseInsensitive) == 0) {
        QColor colour;
        // With the option key held, the light grey is set at once and no dialog opens.
        if (optionKey())
            colour = QColor(232, 232, 232);
        else if (hooks().chooseColor)
            colour = hooks().chooseColor(Globals::state().PiconBkgndColorPiconEditor);
        else
            colour = QColorDialog::getColor(Globals::state().PiconBkgndColorPiconEditor, this,
                                            QStringLiteral("Select a Color"));
        // A cancelled colour dialog returns an invalid colour, which leaves the present one in
        // force.
        if (colour.isValid()) {
            // paintPicon reads this shared value for both canvases, so both are repainted.
            Globals::state().PiconBkgndColorPiconEditor = colour;
            update();
            cDestinationPicon->update();
            cSourcePicon->update();
        }
    }
    return true;
}

// ---- a copy of the picon set ----

// A new folder chosen in the folder-save dialog: an item of the chosen name is replaced (after a
// Yes, No the default; through a link, the question names what it leads to), but never the picon
// folder or a folder holding it (told before any question, the dialog kept up); empty when
// cancelled or refused. What stands under the name is not touched here: the new folder is built
// beside it (FolderBuild) and takes its place only once whole.
QString wPiconEditor::makeNewFolder(const QString& title, const QString& start, const QString& suggested) {
    // The download's button says what it does; the copy of the set saves.
    const QString button = title == L::kDownloadPicons() ? L::kDownload() : QString();
    const QString piconFolder = myPiconFolder.path();
    const auto refusal = [piconFolder](const QString& path) {
        return PiconFiles::newFolderRefusal(path, piconFolder);
    };
    const QString target =
        hooks().chooseSaveName
            ? hooks().chooseSaveName(title, start, suggested)
            : FileDialogs::getSaveFolderName(this, title, start + QLatin1Char('/') + suggested,
                                             &FolderBuild::replaceQuestion, button, true, refusal);
    if (target.isEmpty())
        return QString();
    // Also what a test answers in place of the dialog.
    const QString why = refusal(target);
    if (!why.isEmpty()) {
        tell(why);
        return QString();
    }
    // Callers get one absolute spelling: "/sets/./old/../new/" becomes "/sets/new".
    return QDir::cleanPath(QFileInfo(target).absoluteFilePath());
}

namespace {
// What the copy of the set did: the sources that could not be copied (each "NAME: why") and the
// rows that are no files now (a pipe, a socket: never opened), which are left out.
struct SetCopy {
    // A single entry here makes bbSave_Action give up the whole copy, whereas skipped rows are
    // merely reported.
    QStringList failed;
    QStringList skipped;
};
} // namespace

// Starts a build for the target, or returns null once the reason has been told, so a caller just
// returns. Ownership is shared because a build has to outlive the call that began it.
std::shared_ptr<FolderBuild> wPiconEditor::beginFolderBuild(const QString& target) {
    auto build = std::make_shared<FolderBuild>();
    QString why;
    const bool begun = build->begin(target, &why);
    // An old copy kept beside the name is told, whatever comes of this one.
    const QString kept = build->keptNotice();
    if (!begun) {
        Beep::beep();
        tell(kept.isEmpty() ? why : why + QLatin1Char('\n') + kept);
        return nullptr;
    }
    if (!kept.isEmpty())
        tell(kept);
    return build;
}

// Copies the listed picons into a new folder in the background and, once that folder is in place,
// makes it the editor's picon folder. Later edits therefore go to the copy and not to the set it
// was made from.
void wPiconEditor::bbSave_Action() {
    if (!myPiconFolderExists())
        return;
    // For "/sets/picons" the dialog starts in "/sets" and suggests a name beginning with "picons
    // ".
    const QFileInfo folder(myPiconFolder.path());
    const QString target = makeNewFolder(AppTexts::kFileSave(), folder.absolutePath(),
                                         folder.fileName() + QLatin1Char(' ') + L::kCopyOf());
    if (target.isEmpty())
        return;
    // The copy is made beside what stands under the name, and replaces it only once whole.
    const auto build = beginFolderBuild(target);
    if (!build)
        return;
    // A copy of a private folder stays private.
    struct stat st;
    if (PathBytes::look(myPiconFolder.path(), &st, true))
        build->keepAtMost(st.st_mode);
    // The set is what the list shows, not what the folder holds. Rows are read here because the
    // job runs off the GUI thread, where widgets must not be used.
    QList<QPair<QString, QString>> copies;
    for (int i = 0; i < lbPicons->ListCount(); ++i) {
        const QString file = rowFile(lbPicons, i);
        copies.append({file, QFileInfo(file).fileName()});
    }
    const QString into = build->built();
    ++m_jobs;
    PiconJob::run<SetCopy>(
        this, L::kCopyingPicons(),
        // The build is held by the work too: its folder goes only once nothing writes into it.
        [copies, into, build](const std::atomic_bool& cancelled) {
            // Each row is looked at before anything is copied. Of five rows, three regular files,
            // one pipe and one file since gone, three are copied, the pipe is reported and the
            // missing one passes in silence. A directory is left out without mention.
            SetCopy result;
            QList<QPair<QString, QString>> present;
            for (const auto& c : copies) {
                struct stat st;
                if (!PathBytes::look(c.first, &st, true)) {
                    // Gone since the list was made is no picon of the set; a failed look is a failure.
                    if (!PathBytes::isAbsence(errno))
                        result.failed << c.second + QStringLiteral(": ") + PathBytes::errorText(errno);
                } else if (S_ISREG(st.st_mode)) {
                    present.append(c);
                } else if (!S_ISDIR(st.st_mode)) {
                    result.skipped << c.first;
                }
            }
            // After a failed look the copy would be abandoned anyway, so it is not even begun.
            if (result.failed.isEmpty())
                PiconFiles::copyAll(present, into, &cancelled, &result.failed);
            return result;
        },
        [this, target, build](const SetCopy& result, bool cancelled) {
            --m_jobs;
            QStringList lines;
            QString why;
            // A cancel without failures adds no lines, so nothing is told. finish() is not reached
            // on this path.
            if (cancelled || !result.failed.isEmpty()) {
                // Nothing of what stood under the name is lost: the copy goes, whole or not at all.
                build->abandon();
                if (!result.failed.isEmpty())
                    lines << L::kPiconNotWritten() << result.failed
                          << QStringLiteral("\"%1\" was left as it was.").arg(target);
            } else if (!build->finish(&why)) {
                lines << L::kPiconNotWritten() << why << QStringLiteral("\"%1\" was left as it was.").arg(target);
            } else {
                // Switched only after finish() has succeeded; until then the editor keeps working
                // on the old folder.
                myPiconFolder.setPath(target);
                UpdatePiconList();
                refreshBouquetTool();
                // A successful finish can leave a notice too, which is told without being treated
                // as a failure.
                if (!why.isEmpty())
                    lines << why;
                if (!result.skipped.isEmpty())
                    lines << QStringLiteral("Left out, as they are no files: ") +
                                 result.skipped.join(QStringLiteral(", "));
            }
            if (!lines.isEmpty())
                tell(lines.join(QLatin1Char('\n')));
        });
}
