// The connection: logging in, listing folders, the socket's events and the rows of a listing.
#include "ftp/wFTP.h"

#include <utility>

#include "core/BundleResourcesPictures.h"
#include "core/GlobalsState.h"
#include "core/GlobalsTime.h"
#include "core/LanguageConstants.h"
#include "core/ShortDateTimeTexts.h"
#include "core/QuarnPrefs.h"
#include "ftp/FtpTabCanvas.h"
#include "platform/ftp/FTPModule.h"
#include "platform/ftp/FTPSocket.h"
#include "platform/ui/Beep.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Ticks.h"
#include "receiver/Dreambox.h"
#include "ui/DropOnRowListbox.h"
#include "ui/ccLiveSearch.h"

#include <QLocale>
#include <QTimer>

void wFTP::init() {
    FtpList->DeleteAllRows();
    myListItems.clear();
    stObjectCount->setText(QString());
    const Dreambox::State& r = Dreambox::state();
    myFTPSocket->Encoding = QStringConverter::Utf8;
    myFTPSocket->Login(r.BoxIP, Dreambox::BoxFtpPort(), r.BoxUserName, r.BoxPassword);
}

void wFTP::doListFiles(const QString& path, bool allFiles) {
    LastScrollPosition = FtpList->ScrollPosition();
    if (myFTPSocket->IsConnected() || myFTPSocket->IsLoggedIn()) {
        // While a transfer runs the folder is listed when it has ended.
        if (!myFTPSocket->ListFiles(path, allFiles))
            m_pendingListing = path;
        return;
    }
    const QString question = LanguageConstants::kLostConnection() + QLatin1Char(' ') + QLatin1Char('\'') +
                             Dreambox::state().BoxName + QLatin1Char('\'') + QChar(13) +
                             LanguageConstants::kTryToReconnect();
    if (askYesNo(question)) {
        // The login lists the folder asked for.
        LoginPath = path;
        init();
    }
}

void wFTP::CloseConnection() {
    myFTPSocket->Close();
}

int wFTP::SelectedFtpListRows() const {
    int n = 0;
    for (int row = 0; row < FtpList->ListCount(); ++row)
        if (FtpList->Selected(row))
            ++n;
    return n;
}

FTPListItemPtr wFTP::itemOfRow(int row) const {
    if (row < 0 || row >= FtpList->ListCount())
        return {};
    return FtpList->CellTag(row, 0).value<FTPListItemPtr>();
}

QList<FTPListItemPtr> wFTP::selectedItems() const {
    QList<FTPListItemPtr> out;
    for (int row = 0; row < FtpList->ListCount(); ++row)
        if (FtpList->Selected(row))
            if (FTPListItemPtr item = itemOfRow(row))
                out << item;
    return out;
}

int wFTP::rowOfName(const QString& name) const {
    for (int row = 0; row < FtpList->ListCount(); ++row)
        if (FtpList->Cell(row, 0).compare(name, Qt::CaseInsensitive) == 0)
            return row;
    return -1;
}

void wFTP::KeepBusyTimer_Action() {
    // Work that ended without a completion (a Cancel) leaves no connection open behind the tab.
    if (closeIfWorkEnded())
        return;
    if (myFTPSocket->IsLoggedIn() && !myFTPSocket->IsBusy())
        myFTPSocket->GetDirectory();
}

// ---- the socket's events --------------------------------------------------------------------------

void wFTP::myFTPSocket_LoggedIn() {
    closeTransferWindow();
    if (std::exchange(m_loginForWaiting, false) && !m_waiting.isEmpty()) {
        // The waiting queues go first; the last one's end lists the folder.
        startNextQueue();
        return;
    }
    myFTPSocket->ListFiles(LoginPath, true);
}

void wFTP::myFTPSocket_ProgressChange(const QString& task, const QString& status) {
    namespace L = LanguageConstants;
    QString s = status;
    const int at = s.indexOf(QLatin1String("Transferring"));
    if (at >= 0)
        s.replace(at, 12, L::kTransferring());
    QString t = task;
    const std::pair<QString, QString> phrases[] = {
        {QStringLiteral("Deleting file..."), L::kDeletingFile()},
        {QStringLiteral("Creating New Directory..."), L::kCreatingNewDirectory()},
        {QStringLiteral("Uploading File..."), L::kUploadingFile()},
    };
    for (const auto& [phrase, text] : phrases) {
        const int i = t.indexOf(phrase, 0, Qt::CaseInsensitive);
        if (i >= 0)
            t.replace(i, phrase.size(), text);
    }
    if (status != QLatin1String("Requesting"))
        stProgress->setText(s);
    showTransferTexts(t, s);
    StartTicks = Ticks::now();
}

void wFTP::Transfer(double done, double total, double) {
    showTransferFigures(done, total);
}

void wFTP::myFTPSocket_LoginFailed(const FTPResponse& response) {
    closeTransferWindow();
    Beep::beep();
    if (m_loginForWaiting)
        dropWaiting(response.Text);
    else
        showInfo(QStringLiteral("Error: ") + response.Text);
}

void wFTP::myFTPSocket_ProtocolError(const FTPResponse& response) {
    // A failing action of a queue is reported by the queue's completion, with every failure named.
    if (myFTPSocket->CurrentQueue() && !myFTPSocket->CurrentQueue()->Completed())
        return;
    showInfo(response.Text);
    myPath = QStringLiteral("/");
    myFTPSocket->ListFiles(QStringLiteral("/"), true);
}

void wFTP::myFTPSocket_TimedOut() {
    Beep::beep();
    // A login for waiting queues that got no answer ended the connection.
    if (m_loginForWaiting && !myFTPSocket->IsConnected())
        dropWaiting();
}

void wFTP::myFTPSocket_TCPError() {
    if (m_loginForWaiting && !myFTPSocket->IsLoggedIn()) {
        dropWaiting();
        return;
    }
    // A keep-alive or a listing that the cut ended has no completion to start what waits behind
    // it: once the socket has ended the session, a new login carries the waiting queues (a queue
    // cut in the middle starts them from its own completion).
    if (!m_waiting.isEmpty() && !myFTPSocket->CurrentQueue())
        QTimer::singleShot(0, this, [this] { startNextQueue(); });
}

// ---- a listing arrives ------------------------------------------------------------------------------

namespace {

// The sort key of a listed date: seconds on the calendar as the listing gives them (a
// conversion to the epoch would look up the time zone for every row).
qint64 dateKey(const QDateTime& when) {
    if (!when.date().isValid())
        return 0;
    return when.date().toJulianDay() * 86400 + when.time().msecsSinceStartOfDay() / 1000;
}

} // namespace

void wFTP::addRows(const QList<FTPListItemPtr>& entries) {
    ShortDateTimeTexts texts;
    QList<QStringList> rows;
    rows.reserve(entries.size());
    for (const FTPListItemPtr& entry : entries) {
        const FTPListItem* item = asListItem(entry);
        const bool folder = entry->IsDirectory();
        const QDateTime modified = entry->LastModified();
        rows.append({entry->Name(), LocalType(entry->Type()),
                     folder ? QString() : FTPModule::FormatBytes(entry->Size()),
                     texts.date(modified.date()) + QLatin1Char('-') + texts.time(modified.time()),
                     item ? item->PermissionNumberString() : QString(),
                     folder ? QString() : QStringLiteral("%1").arg(qint64(entry->Size()), 12, 10, QLatin1Char('0')),
                     QStringLiteral("%1").arg(dateKey(modified), 14, 10, QLatin1Char('0'))});
    }
    const int first = FtpList->ListCount();
    FtpList->AddRows(rows);
    for (int i = 0; i < int(entries.size()); ++i) {
        const FTPListItemPtr& entry = entries.at(i);
        const int row = first + i;
        FtpList->setCellTag(row, 0, QVariant::fromValue(entry));
        if (entry->IsDirectory())
            FtpList->setRowPicture(row, MiniFolderPic());
        else if (entry->IsLink()) {
            FtpList->setRowPicture(row, MiniAliasPic());
            if (entry->IsAbsolute())
                FtpList->setCellItalic(row, 0, true);
        } else
            FtpList->setRowPicture(row, MiniFilePic());
    }
}

void wFTP::showCount() {
    const int n = FtpList->ListCount();
    stObjectCount->setText(QString::number(n) + QLatin1Char(' ') +
                           (n == 1 ? LanguageConstants::kObject() : LanguageConstants::kObjects()));
}

void wFTP::myFTPSocket_ListReceived(const FTPListing& listing, bool) {
    Globals::state().DontAct = true;
    ccLiveSearchFTP->ClearText();
    FtpList->setFocus();
    Globals::state().DontAct = false;

    LoginPath = listing.Path();
    if (ActiveTab)
        ActiveTab->setPath(listing.Path());
    const FTPListing shown = cbShowInvisibles->Value() ? listing : listing.VisibleFiles();
    myPath = listing.Path();
    // Clearing the rows reports an empty selection; the tab's remembered row must survive it.
    const int remembered = ActiveTab ? ActiveTab->LastSelectedItem : -1;
    FtpList->setUpdatesEnabled(false);
    FtpList->DeleteAllRows();
    myListItems = shown.Items();
    addRows(myListItems);
    FtpList->setUpdatesEnabled(true);
    showCount();
    stProgress->setText(QString());
    ListingPath = listing.Path();
    closeTransferWindow();
    FtpList->setScrollPosition(LastScrollPosition);
    if (ChangingTab) {
        ChangingTab = false;
        if (remembered >= 0 && remembered < FtpList->ListCount())
            FtpList->setListIndex(remembered);
    }
    if (!FindInBoxSearchString.isEmpty()) {
        const int row = rowOfName(FindInBoxSearchString);
        if (row >= 0)
            FtpList->setListIndex(row);
        FindInBoxSearchString.clear();
    }
    emit listingShown(listing.Path());
    startNextQueue();
    // A folder asked for while this listing ran is listed now; where a queue took the connection,
    // its end lists it.
    if (!m_pendingListing.isEmpty() && !myFTPSocket->IsBusy())
        doListFiles(std::exchange(m_pendingListing, QString()), true);
}

void wFTP::ccLiveSearchFTP_TextChange() {
    if (Globals::state().DontAct)
        return;
    FtpList->setUpdatesEnabled(false);
    FtpList->DeleteAllRows();
    QList<FTPListItemPtr> found;
    for (const FTPListItemPtr& entry : myListItems)
        if (ccLiveSearchFTP->StringFound(entry->Name()))
            found << entry;
    addRows(found);
    FtpList->setUpdatesEnabled(true);
    showCount();
    stProgress->setText(QString());
}

void wFTP::cbShowInvisibles_Action() {
    if (myFTPSocket->IsLoggedIn())
        doListFiles(myPath, true);
    QuarnPrefs::SetPref(QStringLiteral("FtpShowInvisibles"), cbShowInvisibles->Value());
}
