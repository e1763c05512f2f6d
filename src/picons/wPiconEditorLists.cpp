// The picon editor's lists: the picon folder by channel, the second picon set, the image
// drafts; the destination service and the name lookups the bouquet editor asks for.
#include "picons/wPiconEditor.h"

#include <QDir>
#include <QApplication>
#include <QFileInfo>
#include <QMimeData>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>

#include "platform/sys/OwnedThreads.h"
#include "platform/sys/Keyboard.h"
#include "platform/sys/PathBytes.h"
#include "channels/GlobalsChannels.h"
#include "channels/ServiceModul.h"
#include "channels/ServiceReferenceClass.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsState.h"
#include "core/GlobalsWindows.h"
#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"
#include "picons/PiconFiles.h"
#include "picons/PiconNames.h"
#include "picons/wPiconWindows.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabPanel.h"
#include "platform/ui/TextField.h"
#include "receiver/Dreambox.h"
#include "receiver/GlobalsPicons.h"
#include "receiver/ReceiverQueue.h"
#include "ui/BevelButtons.h"
#include "ui/DropOnRowListbox.h"
#include "ui/ccLiveSearch.h"

namespace L = LanguageConstants;

namespace {
// Rows named per turn of the event loop while a big folder is listed.
constexpr int kPiconRowsPerTurn = 2000;

// Gives the last two parts of a path, so /media/hdd/picon is headed hdd/picon. The path must come
// without a trailing slash, since the last part would otherwise be empty.
QString headingOf(const QString& folder) {
    const QFileInfo f(folder);
    return f.dir().dirName() + QLatin1Char('/') + f.fileName();
}

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}
} // namespace

// ---- destination ----

void wPiconEditor::Init(const QString& reference, const QString& name) {
    // The labels are blanked before anything else because a marker or a reference without service
    // fields fills only the name and the reference; the previous service's frequency or provider
    // would otherwise stay on show. Passing an empty reference is how lbPicons_Change clears the
    // destination.
    for (Label* l : {stProvider, stSatellite, stType, stChannelName, stServiceRef, stFrequency, stSymbolRate, stFEC,
                     stPolarisation})
        l->setText(QString());
    sRefDestination.clear();
    DestinationFile.clear();
    if (!myPiconFolderExists())
        return;
    if (!reference.isEmpty()) {
        // Markers and references without service fields are not parsed, but they still become the
        // destination below.
        if (!PiconNames::isMarker(reference) && PiconNames::hasServiceFields(reference)) {
            const ServiceReferenceClass s(reference);
            stFrequency->setText(s.Frequency());
            stSymbolRate->setText(s.SymbolRate());
            stFEC->setText(s.FEC());
            stPolarisation->setText(s.Polarisation(true));
            stType->setText(s.Type());
            stSatellite->setText(s.SatName());
            stProvider->setText(s.Provider());
        }
        sRefDestination = reference;
        // The caller's name wins; the channel lookup runs only when none was given.
        sNameDestination = name.isEmpty() ? ServiceModul::getChannelNameFromService(reference) : name;
        stChannelName->setText(sNameDestination);
        stServiceRef->setText(reference);
    }
    update();
    cDestinationPicon->update();
}

bool wPiconEditor::PiconExists(const QString& reference) const {
    return myPiconFolder.exists() && myPiconFolder.has(reference);
}

// An empty string means that there is no folder or no picon, and getPiconFromServiceReverence
// turns it into a null image without opening anything.
QString wPiconEditor::piconFile(const QString& reference) const {
    return myPiconFolder.exists() ? myPiconFolder.fileOf(reference) : QString();
}

bool wPiconEditor::OtherPiconExists(const QString& reference) const {
    return myOtherPiconFolder.exists() && myOtherPiconFolder.has(reference);
}

QImage wPiconEditor::getPiconFromServiceReverence(const QString& reference) const {
    const QString file = piconFile(reference);
    return file.isEmpty() ? QImage() : Globals::OpenPictureWithAlpha(file);
}

// ---- list types and counts ----

void wPiconEditor::rbListType_Action(int index) {
    // The page is switched even if its folder is missing; the checks below then empty each list
    // whose folder is gone, whichever page was asked for.
    showPage(index);
    if (!myPiconFolderExists()) {
        lbPicons->setHeading(0, QStringLiteral("Picons"));
        lbPicons->DeleteAllRows();
        DisableGUI();
    }
    if (!myOtherPiconFolderExists()) {
        lbOtherPicons->setHeading(0, L::kOtherPicons());
        lbOtherPicons->DeleteAllRows();
        // With no second set there is nothing to follow, so the lock is released and
        // ReverseSearchOtherPicons returns at once.
        bbLocked->myValue = false;
    }
}

// 0 stands for the picon folder, 1 for the second set. The -1 for neither button fits searchList,
// which sends a negative type to the bouquet editor.
int wPiconEditor::listType() const {
    for (int i = 0; i < 2; ++i)
        if (rbListType[i]->Value())
            return i;
    return -1;
}

void wPiconEditor::searchList(int type, const QString& text) {
    if (type < 0) {
        // The hook may be unset, in which case the search is dropped and both lists here stay as
        // they are.
        if (hooks().searchBouquetEditor)
            hooks().searchBouquetEditor(text);
        return;
    }
    ccLiveSearch* search = type == 0 ? ccLiveSearchPicons : ccLiveSearchOtherPicons;
    // The casts give both branches the common type Listbox*, which the conditional operator needs
    // if the lists are of different classes.
    Listbox* list = type == 0 ? static_cast<Listbox*>(lbPicons) : static_cast<Listbox*>(lbOtherPicons);
    search->setText(text);
    if (list->ListCount() > 0)
        list->setListIndex(0);
}

void wPiconEditor::UpdatePiconCount() {
    // An empty list shows a blank instead of 0.
    const auto count = [](Listbox* l) { return l->ListCount() > 0 ? QString::number(l->ListCount()) : QString(); };
    stPiconCount->setText(count(lbPicons));
    stOtherPiconsCount->setText(count(lbOtherPicons));
}

// Counterpart of the end of fillPiconListProgressively, which switches both buttons on again once
// a folder is fully listed.
void wPiconEditor::DisableGUI() {
    bbPutInBox->setEnabled(false);
    bbSave->setEnabled(false);
    stPiconCount->setText(QString());
}

bool wPiconEditor::PiconLocked() const {
    return bbLocked->myValue;
}

// ---- the picon folder ----

void wPiconEditor::OpenPiconFolder(bool otherSet) {
    // The dialog starts in the parent of the current folder, so its sibling folders are in view:
    // for /media/hdd/picon it opens /media/hdd.
    const QString start = myPiconFolderExists() ? QFileInfo(myPiconFolder.path()).absolutePath() : QString();
    const QString chosen = chooseFolder(L::kSelectPiconFolder(), start);
    if (chosen.isEmpty())
        return;
    if (otherSet) {
        myOtherPiconFolder.setPath(chosen);
        UpdateOtherPiconList();
        bbLocked->setEnabled(true);
    } else {
        myPiconFolder.setPath(chosen);
        UpdatePiconList();
        refreshBouquetTool();
    }
}

// Rebuilds a list from the records whose name passes take; an empty function takes them all.
// Column 0 carries the full path as its tag, because the second column shows the bare file name
// and rowFile needs the whole path.
void wPiconEditor::fillList(Listbox* list, const QList<PiconClass>& records,
                            const std::function<bool(const QString&)>& take) {
    // The flag keeps lbPicons_Change from acting while rows vanish; it would otherwise treat the
    // lost selection as a wish to clear the destination.
    Globals::state().DontAct = true;
    list->DeleteAllRows();
    Globals::state().DontAct = false;
    QList<QStringList> rows;
    QList<QString> files;
    for (const PiconClass& r : records) {
        if (take && !take(r.Name))
            continue;
        rows << QStringList{r.Name, QFileInfo(r.File).fileName()};
        files << r.File;
    }
    // The list was just emptied, so row i belongs to files[i]. The tags have to be set before a
    // caller sorts, as the indexes no longer match afterwards.
    list->AddRows(rows);
    for (int i = 0; i < files.size(); ++i)
        list->setCellTag(i, 0, files[i]);
}

// The folder is read on a thread of its own and a big one is named in parts, so the window
// keeps answering; a newer listing drops what an older one still brings.
void wPiconEditor::UpdatePiconList() {
    if (!myPiconFolderExists())
        return;
    if (!rbListType[0]->Value())
        showPage(0);
    lbPicons->setHeading(0, headingOf(myPiconFolder.path()));
    // Both buttons stay off until the last part is in the list.
    bbPutInBox->setEnabled(false);
    bbSave->setEnabled(false);
    Globals::state().DontAct = true;
    lbPicons->DeleteAllRows();
    ccLiveSearchPicons->setText(QString());
    Globals::state().DontAct = false;
    myPicons.clear();
    m_listing = true;
    // Each listing takes the next number and carries it along. If listing 7 is still being read
    // when 8 starts, 7 finds 8 in the member at its next check and returns without touching the
    // list.
    const int generation = ++m_fillGeneration;
    const QString path = myPiconFolder.path();
    // The thread gets a copy of the path and a shared result, so it never touches myPiconFolder.
    // The result is read only after finished, when the thread has stopped writing to it.
    auto listing = std::make_shared<PiconFolder::Listing>();
    QThread* reader = QThread::create([path, listing] { *listing = PiconFolder::list(path); });
    // With this as the context object the handler runs on the editor's thread, where widgets may
    // be touched, and Qt drops the connection if the editor is destroyed first.
    connect(reader, &QThread::finished, this, [this, listing, generation] {
        if (generation != m_fillGeneration)
            return;
        myPiconFolder.adopt(*listing);
        if (myPiconFolder.entryCount() > 5000)
            Globals::ShowInfo(L::kGettingChannelNames() + QLatin1Char('\r') + QStringLiteral("Picons"), false, this, 250);
        fillPiconListProgressively(myPiconFolder.pngFiles(), generation);
    });
    OwnedThreads::start(reader);
}

void wPiconEditor::fillPiconListProgressively(const QStringList& files, int generation) {
    // Checked again for each part, since the event loop runs in between and a newer listing may
    // have emptied both the list and myPicons by then.
    if (generation != m_fillGeneration)
        return;
    // The number of records already held marks where to go on. With 4500 files the parts cover
    // indexes 0 to 1999, 2000 to 3999 and 4000 to 4499.
    const int from = int(myPicons.size());
    const int to = qMin(int(files.size()), from + kPiconRowsPerTurn);
    QList<QStringList> rows;
    for (int i = from; i < to; ++i) {
        const QString name = Globals::PiconFileToServiceName(files[i]);
        myPicons.append(PiconClass{files[i], QString(), name});
        rows << QStringList{name, QFileInfo(files[i]).fileName()};
    }
    // New rows go below the present ones, so the tags are offset by the count taken before
    // AddRows.
    const int first = lbPicons->ListCount();
    lbPicons->AddRows(rows);
    for (int i = from; i < to; ++i)
        lbPicons->setCellTag(first + (i - from), 0, files[i]);
    UpdatePiconCount();
    if (to < files.size()) {
        // A zero timer returns to the event loop before the next part, letting waiting input and
        // repaints through. The same generation is passed on, so the whole chain ends together.
        QTimer::singleShot(0, this, [this, files, generation] { fillPiconListProgressively(files, generation); });
        return;
    }
    // Sorting waits for the last part and so is done once per listing. An empty folder gets here
    // on the first call and also ends with the buttons on and the signal sent.
    lbPicons->setSortedColumn(0);
    lbPicons->Sort();
    Globals::CloseInfoWindow();
    bbPutInBox->setEnabled(true);
    bbSave->setEnabled(true);
    m_listing = false;
    UpdatePiconCount();
    update();
    // Sent only by a listing that ran to its end; one that was overtaken returns before this.
    emit piconListReady();
}

// A row out of range gives an empty string, so the result of ListIndex can be passed even when it
// is -1.
QString wPiconEditor::rowFile(Listbox* list, int row) const {
    return row < 0 || row >= list->ListCount() ? QString() : list->CellTag(row, 0).toString();
}

QStringList wPiconEditor::selectedFiles(Listbox* list) const {
    QStringList files;
    for (int i = 0; i < list->ListCount(); ++i)
        if (list->Selected(i))
            files << rowFile(list, i);
    return files;
}

// A file already in the list is left alone, compared without regard to case. A new one goes into
// the rows and into myPicons, because a later search rebuilds the rows from the records.
void wPiconEditor::AddToPiconList(const QString& file) {
    for (int i = 0; i < lbPicons->ListCount(); ++i)
        if (rowFile(lbPicons, i).compare(file, Qt::CaseInsensitive) == 0)
            return;
    const QString name = Globals::PiconFileToServiceName(file);
    lbPicons->AddRow(QStringList{name, QFileInfo(file).fileName()});
    // Tagged before Sort, while the new row is still known to be the last.
    lbPicons->setCellTag(lbPicons->ListCount() - 1, 0, file);
    myPicons.append(PiconClass{file, QString(), name});
    lbPicons->Sort();
    UpdatePiconCount();
}

void wPiconEditor::RemoveFromPiconList(const QString& file) {
    for (int i = 0; i < lbPicons->ListCount(); ++i) {
        if (rowFile(lbPicons, i).compare(file, Qt::CaseInsensitive) != 0)
            continue;
        // lbPicons_Change calls this method for a missing file; the flag keeps the removal from
        // entering that handler again.
        Globals::state().DontAct = true;
        lbPicons->RemoveRow(i);
        Globals::state().DontAct = false;
        const QString name = QFileInfo(file).fileName();
        // The record is matched by file name alone, the row above by its full path. The loop stops
        // right after removeAt, which shifts the indexes behind it.
        for (int r = 0; r < myPicons.size(); ++r)
            if (QFileInfo(myPicons[r].File).fileName().compare(name, Qt::CaseInsensitive) == 0) {
                myPicons.removeAt(r);
                break;
            }
        break;
    }
    UpdatePiconCount();
    refreshBouquetTool();
}

void wPiconEditor::SelectInPiconList(const QString& file) {
    for (int i = 0; i < lbPicons->ListCount(); ++i)
        if (rowFile(lbPicons, i).compare(file, Qt::CaseInsensitive) == 0) {
            lbPicons->setListIndex(i);
            return;
        }
}

void wPiconEditor::lbPicons_Change() {
    if (Globals::state().DontAct)
        return;
    const int row = lbPicons->ListIndex();
    if (row < 0) {
        Init(QString(), QString());
        return;
    }
    const QString file = rowFile(lbPicons, row);
    if (!myPiconFolderExists()) {
        // A folder that was set but has gone is reported once, then the rows, the destination and
        // the path are given up together. With no path set, the handler just returns.
        if (myPiconFolder.isSet()) {
            tell(L::kFolderIsMissing() + QLatin1Char(' ') + quoted(QFileInfo(myPiconFolder.path()).fileName()) +
                 QStringLiteral(" !"));
            Globals::state().DontAct = true;
            lbPicons->DeleteAllRows();
            Globals::state().DontAct = false;
            Init(QString(), QString());
            myPiconFolder.setPath(QString());
            refreshBouquetTool();
            lbPicons->setHeading(0, QStringLiteral("Picons"));
        }
        return;
    }
    // A file deleted outside the program is noticed only here, on selection. The folder's own
    // record and the list both have to drop it, or PiconExists and the rows would disagree.
    if (!PathBytes::isFile(file)) {
        tell(L::kFileIsMissing() + QLatin1Char(' ') + quoted(QFileInfo(file).fileName()));
        myPiconFolder.noteRemoved(file);
        RemoveFromPiconList(file);
        return;
    }
    const QString reference = Globals::PiconFileToServiceReference(file);
    Init(reference, lbPicons->Cell(row, 0));
    stServiceRef->setText(reference);
    // Has an effect only while the lock is on; the second list then moves to the row of the same
    // name.
    ReverseSearchOtherPicons(lbPicons->Cell(row, 0));
}

bool wPiconEditor::lbPicons_KeyDown(const QString& key) {
    // This key works without a selected row, unlike the others.
    if (key.compare(QLatin1String("d"), Qt::CaseInsensitive) == 0) {
        doGetFromDestinationPicon();
    } else if (lbPicons->ListIndex() >= 0 && key == QLatin1String(" ")) {
        // The reference is worked out before posting and captured by value, so the queued job
        // needs neither the list nor its selection.
        const QString reference = Globals::PiconFileToServiceReference(rowFile(lbPicons, lbPicons->ListIndex()));
        ReceiverQueue::post(this, [reference] { Dreambox::zap(reference); });
    } else if (lbPicons->ListIndex() >= 0 && (key == QString(QChar(8)) || key == QString(QChar(127)))) {
        DeleteFromlbPicons();
    }
    return false;
}

void wPiconEditor::lbPicons_DropObject(const QMimeData* item) {
    const QList<QUrl> urls = item ? item->urls() : QList<QUrl>();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    const QString firstFile = PiconFiles::localFile(urls.first());
    // The first item decides for the whole drop: if it is a folder, it becomes the picon folder
    // and the other items are ignored.
    if (PathBytes::isDir(firstFile)) {
        myPiconFolder.setPath(QFileInfo(firstFile).absoluteFilePath());
        UpdatePiconList();
        refreshBouquetTool();
        return;
    }
    if (QFileInfo(firstFile).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) != 0 ||
        !myPiconFolderExists())
        return;
    // Failures are collected, so one file that can't be written doesn't stop the rest, and a
    // single message names them all.
    QStringList failed;
    for (const QUrl& u : urls) {
        const QString file = PiconFiles::localFile(u);
        const QFileInfo f(file);
        // Only the first item was checked above, so the others are tested one by one and passed
        // over if they are not PNG files.
        if (!PathBytes::isFile(file) || f.suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) != 0)
            continue;
        // A dropped picon named after a reference replaces that service's picon in any case.
        const QString name = PiconNames::isReferenceName(f.fileName()) ? PiconNames::referenceForm(f.fileName())
                                                                        : f.fileName();
        QString error;
        if (PiconFiles::assign(myPiconFolder, f.absoluteFilePath(), name, &error).isEmpty())
            failed << f.fileName() + QStringLiteral(": ") + error;
    }
    // The folder is read anew once, after all files are assigned, instead of patching the list for
    // each.
    UpdatePiconList();
    refreshBouquetTool();
    if (!failed.isEmpty())
        tell(L::kPiconNotWritten() + QLatin1Char('\n') + failed.join(QLatin1Char('\n')));
}

void wPiconEditor::lbPicons_DoubleClick() {
    const int row = lbPicons->ListIndex();
    searchList(-1, row >= 0 ? lbPicons->Cell(row, 0) : QString());
}

// The picon under the pointer while Shift is held or Caps Lock is on; a move within one row reads
// nothing again.
void wPiconEditor::previewRow(Listbox* list, int x, int y) {
    const int row = list->RowFromXY(x, y);
    if (row < 0) {
        wPiconPreview::closePreview();
        return;
    }
    if (!shiftKey() && !Keyboard::capsLock()) {
        wPiconPreview::closePreview();
        return;
    }
    // If the preview was closed in the meantime, current() is null and the same row is read again.
    if (row == LastPiconPreviewRow && wPiconPreview::current())
        return;
    LastPiconPreviewRow = row;
    const QImage picture = Globals::OpenPictureWithAlpha(rowFile(list, row));
    // The preview stands 4 pixels right of the list's edge, level with the pointer, so it doesn't
    // cover the rows.
    const QPoint at = list->mapToGlobal(QPoint(list->width() + 4, y));
    if (picture.isNull())
        wPiconPreview::closePreview();
    else
        wPiconPreview::showPreview(picture, list->Cell(row, 0), at);
}

void wPiconEditor::ccLiveSearchPicons_TextChange() {
    // Filters the full record set, not the rows on show, so shortening the text brings rows back.
    // The rows arrive in record order, hence the Sort at the end.
    fillList(lbPicons, myPicons, [this](const QString& name) { return ccLiveSearchPicons->StringFound(name); });
    UpdatePiconCount();
    lbPicons->setScrollPosition(0);
    lbPicons->Sort();
}

// ---- the second picon set ----

void wPiconEditor::UpdateOtherPiconList() {
    if (!myOtherPiconFolder.isSet()) {
        lbOtherPicons->DeleteAllRows();
        return;
    }
    if (!myOtherPiconFolder.exists()) {
        tell(L::kFolderIsMissing() + QLatin1Char(' ') + quoted(QFileInfo(myOtherPiconFolder.path()).fileName()) +
             QStringLiteral(" !"));
        lbOtherPicons->DeleteAllRows();
        lbOtherPicons->setHeading(0, L::kOtherPicons());
        // The source picture belonged to a row that no longer exists, so it goes along with the
        // list.
        SourceFile.clear();
        SourcePicture = QImage();
        update();
        return;
    }
    lbOtherPicons->setHeading(0, headingOf(myOtherPiconFolder.path()));
    // Unlike the picon folder, this one is read and named in a single go on the calling thread.
    if (myOtherPiconFolder.reload() > 5000)
        Globals::ShowInfo(L::kGettingChannelNames() + QLatin1Char('\r') + L::kOtherPicons(), false, this, 250);
    Globals::state().DontAct = true;
    lbOtherPicons->DeleteAllRows();
    ccLiveSearchOtherPicons->setText(QString());
    Globals::state().DontAct = false;
    myOtherPicons.clear();
    for (const QString& file : myOtherPiconFolder.pngFiles()) {
        const QString fileName = QFileInfo(file).fileName();
        // Only files named after a reference can be looked up as a channel. Others show their name
        // without the last extension, so Sport.HD.png becomes Sport.HD.
        const QString name = PiconNames::isReferenceName(fileName) ? Globals::PiconFileToServiceName(file)
                                                                   : QFileInfo(file).completeBaseName();
        myOtherPicons.append(PiconClass{file, QString(), name});
    }
    fillList(lbOtherPicons, myOtherPicons, {});
    lbOtherPicons->setSortedColumn(0);
    lbOtherPicons->Sort();
    UpdatePiconCount();
    Globals::CloseInfoWindow();
}

void wPiconEditor::setServiceLabels(bool other, const QString& reference) {
    (void)other;
    const ServiceReferenceClass s(reference);
    stServiceRefOther->setText(reference);
    stSatelliteOther->setText(s.SatName());
    stTypeOther->setText(s.Type());
    stFrequencyOther->setText(s.Frequency());
    stSymbolRateOther->setText(s.SymbolRate());
    stFECOther->setText(s.FEC());
    stPolarisationOther->setText(s.Polarisation(true));
    stProviderOther->setText(s.Provider());
}

void wPiconEditor::lbOtherPicons_Change() {
    // Cleared first, because a file not named after a reference fills only the name and reference
    // labels further down.
    for (Label* l : {stServiceRefOther, stSatelliteOther, stTypeOther, stProviderOther, stFrequencyOther,
                     stSymbolRateOther, stFECOther, stPolarisationOther})
        l->setText(QString());
    const int row = lbOtherPicons->ListIndex();
    if (row < 0) {
        SourcePicture = QImage();
        SourceFile.clear();
        sRefSource.clear();
        cSourcePicon->update();
        return;
    }
    const QString file = rowFile(lbOtherPicons, row);
    if (!PathBytes::isFile(file)) {
        tell(L::kFileIsMissing() + QLatin1Char(' ') + quoted(QFileInfo(file).fileName()));
        lbOtherPicons->RemoveRow(row);
        return;
    }
    stChannelNameOther->setText(lbOtherPicons->Cell(row, 0));
    OpenSourcePicon(file);
    const QString fileName = QFileInfo(file).fileName();
    if (PiconNames::isReferenceName(fileName))
        setServiceLabels(true, Globals::PiconFileToServiceReference(file));
    else
        stServiceRefOther->setText(QFileInfo(file).completeBaseName());
}

bool wPiconEditor::lbOtherPicons_KeyDown(const QString& key) {
    const int row = lbOtherPicons->ListIndex();
    if (row >= 0 && key == QLatin1String(" ")) {
        const QString reference = Globals::PiconFileToServiceReference(rowFile(lbOtherPicons, row));
        // A file in this set may have a free name that leads to no service; such a row beeps
        // instead of zapping.
        if (PiconNames::isReference(reference))
            ReceiverQueue::post(this, [reference] { Dreambox::zap(reference); });
        else
            QApplication::beep();
        update();
    }
    return false;
}

void wPiconEditor::ccLiveSearchOtherPicons_TextChange() {
    fillList(lbOtherPicons, myOtherPicons,
             [this](const QString& name) { return ccLiveSearchOtherPicons->StringFound(name); });
    if (lbOtherPicons->ListCount() == 0) {
        SourceFile.clear();
        cSourcePicon->update();
    }
    UpdatePiconCount();
    lbOtherPicons->setScrollPosition(0);
    lbOtherPicons->Sort();
}

void wPiconEditor::ReverseSearchOtherPicons(const QString& name) {
    if (!PiconLocked())
        return;
    // A search text left in the field would hide rows from the loop below, and a matching picon
    // could be missed.
    ccLiveSearchOtherPicons->setText(QString());
    for (int i = 0; i < lbOtherPicons->ListCount(); ++i)
        if (lbOtherPicons->Cell(i, 0).compare(name, Qt::CaseInsensitive) == 0) {
            lbOtherPicons->setListIndex(i);
            return;
        }
    // With no match the source is emptied, so the picon of the channel chosen before doesn't stand
    // beside the new one.
    sRefSource.clear();
    SourceFile.clear();
    SourcePicture = QImage();
    cSourcePicon->update();
}

// ---- image drafts ----

void wPiconEditor::OpenImagesFolder() {
    const QString chosen = chooseFolder(L::kChoosePiconDrafts(), myImageFolder);
    if (chosen.isEmpty())
        return;
    myImageFolder = chosen;
    UpdateImageList();
}

void wPiconEditor::UpdateImageList() {
    if (myImageFolder.isEmpty())
        return;
    lbImages->setHeading(0, headingOf(myImageFolder));
    myImages.clear();
    // Names as the disk spells them: a draft named in Latin-1 opens like any other.
    const QString folder = QFileInfo(myImageFolder).absoluteFilePath();
    QStringList names = PathBytes::list(folder);
    // The comparison goes by character code, so capitals come before small letters: Zoo stands
    // ahead of alpha.
    std::sort(names.begin(), names.end());
    for (const QString& name : names) {
        // The leading dot also covers the entries . and .. if the listing holds them. The name
        // ending in a carriage return is the file in which macOS keeps a folder's custom icon.
        if (name.startsWith(QLatin1Char('.')) ||
            name.compare(QStringLiteral("icon\r"), Qt::CaseInsensitive) == 0)
            continue;
        const QString path = folder + QLatin1Char('/') + name;
        // Folders are kept as well as files; entries that are neither are passed over.
        if (!PathBytes::isFile(path) && !PathBytes::isDir(path))
            continue;
        // Cuts at the last dot only: logo.v2.png is listed as logo.v2, and a name without a dot
        // stays whole.
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        myImages.append(PiconClass{path, QString(), dot < 0 ? name : name.left(dot)});
    }
    Globals::state().DontAct = true;
    efSearchImages->setText(QString());
    Globals::state().DontAct = false;
    // Called directly, so the list is filled even if the field was already empty and clearing it
    // changes nothing.
    efSearchImages_TextChange();
}

void wPiconEditor::efSearchImages_TextChange() {
    const QString text = efSearchImages->text().trimmed();
    // Blanks alone count as no search and show every draft. Capturing text by reference works
    // because fillList is done with the function before it returns.
    fillList(lbImages, myImages, [&text](const QString& name) {
        return text.isEmpty() || name.contains(text, Qt::CaseInsensitive);
    });
}

void wPiconEditor::lbImages_Change() {
    const int row = lbImages->ListIndex();
    // Losing the selection leaves the opened source picture in place.
    if (row >= 0)
        OpenSourcePicture(rowFile(lbImages, row));
}
