// The file list's context menu, copy/cut/paste and moves over telnet, playing, zapping,
// movie locations and the picture preview.
#include "ftp/wFTP.h"

#include "core/GlobalsState.h"
#include "core/GlobalsStrings.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "ftp/FtpEditors.h"
#include "ftp/FtpTabCanvas.h"
#include "platform/ftp/FTPModule.h"
#include "platform/sys/Keyboard.h"
#include "platform/ui/Popup.h"
#include "receiver/BoxesTable.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxMovies.h"
#include "receiver/GlobalsPrograms.h"
#include "receiver/ReceiverQueue.h"
#include "receiver/RecordingRelay.h"
#include "receiver/TelnetQueue.h"
#include "receiver/TelnetSocketQNL.h"
#include "receiver/VLCShell.h"
#include "ui/DropOnRowListbox.h"
#include "ui/wTelnetProgress.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLocale>
#include <QMenu>

namespace {

// Lets a name be appended without doubling the slash: "/hdd" becomes "/hdd/", while "/" stays as
// it is, so a file in the root comes out as "/a" and not "//a".
QString withSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Qt menus take a single ampersand as the mark of a shortcut letter and do not show it. "A&B" is
// passed as "A&&B" and so appears as it is written.
QString doubledAmp(QString text) {
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

// ---- context menu ------------------------------------------------------------------------------------

void wFTP::doContextualClick(bool byKey) {
    namespace L = LanguageConstants;
    // The menu depends on the selected row; without one it offers the current folder as a
    // favourite and the entries that need no item. Each entry carries a tag, and the chain after
    // the menu dispatches on the tag and not on the translated text, so a tag has to be spelled
    // alike in both places.
    QMenu menu(this);
    FTPListItemPtr item = itemOfRow(FtpList->ListIndex());
    auto add = [&menu](const QString& text, const QString& tag, bool enabled = true) {
        QAction* a = menu.addAction(text);
        a->setData(tag);
        a->setEnabled(enabled);
        return a;
    };
    const bool isFile = item && item->Type().compare(QLatin1String("File"), Qt::CaseInsensitive) == 0;
    const bool isFolder = item && item->IsDirectory();
    if (item) {
        if (item->IsDirectory() || item->IsLink())
            add(L::kAddToFavorites() + QStringLiteral(" (") + item->Name() + QStringLiteral(")..."),
                QStringLiteral("AddFavorites"));
        else
            add(L::kAddToFavorites(), QString(), false);
    } else {
        // Names the folder by its last part: "/hdd/movie" appears as "(/movie)..." and the root as
        // "(/)...".
        const QString path = ActiveTab ? ActiveTab->Path() : myPath;
        add(L::kAddToFavorites() + QStringLiteral(" (/") + path.section(QLatin1Char('/'), -1) +
                QStringLiteral(")..."),
            QStringLiteral("AddParentToFavorites"));
    }
    menu.addSeparator();
    if (item) {
        add(L::kDownload() + QStringLiteral("..."), QStringLiteral("Download..."));
        add(L::kRename() + QStringLiteral("..."), QStringLiteral("Rename..."));
        add(L::kPermissions() + QStringLiteral("..."), QStringLiteral("Permission..."));
        add(L::kEditShort() + QStringLiteral("..."), QStringLiteral("Edit..."), isFile);
        menu.addSeparator();
        add(L::kDuplicate() + QStringLiteral("..."), QStringLiteral("Duplicate..."), isFile);
        menu.addSeparator();
        add(L::kDelete() + QStringLiteral("..."), QStringLiteral("Delete..."));
        menu.addSeparator();
        add(L::kCopyPath(), QStringLiteral("Copy path of selected item"));
        menu.addSeparator();
        add(L::kStreamToVLC(), QStringLiteral("Stream to VLC..."),
            isFile && !Dreambox::state().BoxIsInternet);
        // Zapping is offered for files on an Enigma2 receiver; the movie location below is left
        // out altogether on others, not just disabled.
        add(L::kZapBox(), QStringLiteral("Zap Box"), isFile && m_enigma2);
        menu.addSeparator();
        add(L::kSetAsPiconPath() + QStringLiteral(": \"") + doubledAmp(item->Path()) + QStringLiteral("/\""),
            QStringLiteral("SetPiconPath"), isFolder);
        if (m_enigma2)
            add(L::kAddToMovieLocation() + QStringLiteral(": \"") + doubledAmp(item->Name()) +
                    QLatin1Char('"'),
                QStringLiteral("Add to Movie Location"), item->IsDirectory() || item->IsLink());
        menu.addSeparator();
    }
    add(L::kNewFolder() + QStringLiteral("..."), QStringLiteral("New Folder..."));
    add(L::kNewFile() + QStringLiteral("..."), QStringLiteral("New File..."));
    add(L::kNewSymLink(), QStringLiteral("Create SymLink..."));
    menu.addSeparator();
    add(L::kUpload() + QStringLiteral("..."), QStringLiteral("Upload..."));
    menu.addSeparator();
    add(L::kRefreshFTPList(), QStringLiteral("Refresh"));
    menu.addSeparator();
    // The hook may be unset, which counts as closed. An open preview shows a check mark and no
    // dots, as choosing the entry then toggles it.
    const bool previewOpen = hooks().picturePreviewIsOpen && hooks().picturePreviewIsOpen();
    QAction* preview = add(L::kPicturePreview() + (previewOpen ? QString() : QStringLiteral("...")),
                           QStringLiteral("PicturePreview"));
    preview->setCheckable(true);
    preview->setChecked(previewOpen);

    QAction* chosen = byKey ? Popup::exec(&menu, keyMenuPosition()) : Popup::execAtMouse(&menu);
    // Null means the menu was dismissed without a choice.
    if (!chosen || !chosen->isEnabled())
        return;
    const QString tag = chosen->data().toString();
    // The comparison ignores case, so two tags may not differ in case alone.
    auto is = [&tag](const char* t) { return tag.compare(QLatin1String(t), Qt::CaseInsensitive) == 0; };
    if (is("Download..."))
        doDownload();
    else if (is("Rename..."))
        doRename();
    else if (is("Permission..."))
        doPermission();
    else if (is("Edit..."))
        doEdit();
    else if (is("Duplicate..."))
        doDuplicate();
    else if (is("Delete..."))
        doDelete();
    else if (is("Copy path of selected item") && item)
        QApplication::clipboard()->setText(clipboardPath(item));
    else if (is("Stream to VLC..."))
        PlayWithVLC();
    else if (is("Zap Box"))
        doZap();
    else if (is("SetPiconPath") && item)
        // Into the current receiver's profile (the selected row of the receiver list) and so
        // into the Boxes page's field, not only into the running state.
        BoxesTable::instance().setBoxField(BoxesPrefs::PiconPath, item->Path() + QLatin1Char('/'));
    else if (is("Add to Movie Location") && item)
        doAddMovieLocation(item->Name());
    else if (is("New Folder..."))
        doNewFolder();
    else if (is("New File..."))
        doNewFile();
    else if (is("Create SymLink..."))
        CreateSymlink();
    else if (is("Upload..."))
        UploadAction();
    else if (is("Refresh"))
        doListFiles(myPath, true);
    else if (is("PicturePreview"))
        DoPicturePreview();
    else if (is("AddFavorites") && item)
        addFavoriteInEditor(item->Name(), item->IsLink() ? item->LinksTo() : item->Path());
    else if (is("AddParentToFavorites")) {
        const QString path = ActiveTab ? ActiveTab->Path() : myPath;
        // The root has an empty last part, so it is given the label for the root as its name, the
        // same rule as in favoriteProposal.
        const QString last = path.section(QLatin1Char('/'), -1);
        addFavoriteInEditor(last.isEmpty() ? L::kRoot() : last, path);
    }
}

QPoint wFTP::keyMenuPosition() const {
    // Opened from the keyboard: on the main window's top edge, 100 left of its middle.
    const QWidget* main = mainWindow();
    const QRect frame = main->frameGeometry();
    return QPoint(frame.center().x() - 100, frame.top());
}

// ---- copy, cut and paste; moves to another folder ------------------------------------------------------

QString wFTP::clipboardPath(const FTPListItemPtr& item) const {
    // Built on ListingPath and not on myPath, which a drop on a favourite changes before anything
    // is listed. For the root, "/" plus "/" plus "a" gives "//a", and the loop brings it down to
    // "/a"; it repeats because one pass turns "////" into "//".
    QString path = ListingPath + QLatin1Char('/') + item->Name();
    while (path.contains(QLatin1String("//")))
        path.replace(QLatin1String("//"), QLatin1String("/"));
    return path;
}

// Asked with No as the default: a move or copy replaces files of the same name there.
QString wFTP::moveQuestion(bool copy, const QString& target) {
    return (copy ? LanguageConstants::kReallyCopyTo() : LanguageConstants::kReallyMoveTo()) + QChar(13) +
           target + QStringLiteral("   ?");
}

// Does two separate things: the system clipboard gets the path of the current row as text, while
// the names of the whole selection are recorded in MovingFiles for FtpList_PasteAction. Text
// copied elsewhere later does not disturb that record.
bool wFTP::FtpList_CopyAction() {
    if (FTPListItemPtr item = itemOfRow(FtpList->ListIndex()))
        QApplication::clipboard()->setText(clipboardPath(item));
    return recordMovingFiles(QStringLiteral("copy"));
}

void wFTP::FtpList_InfoAction() {
    QStringList lines;
    const QLocale locale;
    // With a row selected its details are shown, otherwise the count and total size of the
    // listing.
    if (FTPListItemPtr item = itemOfRow(FtpList->ListIndex())) {
        lines << QStringLiteral("name: ") + item->Name();
        if (item->IsDirectory())
            lines << QStringLiteral("type: directory");
        else if (item->IsFile())
            lines << QStringLiteral("type: file");
        else if (item->IsLink())
            lines << QStringLiteral("type: symlink (") + item->LinksTo() + QLatin1Char(')');
        else
            lines << QStringLiteral("type: unknown");
        if (item->IsFile())
            lines << QStringLiteral("size: ") + FTPModule::FormatBytes(item->Size()) + QStringLiteral(" (") +
                         QString::number(qint64(item->Size())) + QStringLiteral(" bytes)");
        lines << QStringLiteral("last modified: ") +
                     locale.toString(item->LastModified().date(), QLocale::ShortFormat) +
                     QStringLiteral(" - ") +
                     locale.toString(item->LastModified().time(), QLocale::LongFormat);
        // asListItem can give null; the permission text is then followed by empty parentheses
        // instead of the number.
        const FTPListItem* own = asListItem(item);
        lines << QStringLiteral("permission: ") + item->Permissions() + QStringLiteral(" (") +
                     (own ? own->PermissionNumberString() : QString()) + QLatin1Char(')');
    } else {
        qint64 total = 0;
        // Column 5 is the hidden sort key for the size, in plain digits. toLongLong gives 0 for
        // text that is no number, so such a row adds nothing to the total.
        for (int r = 0; r < FtpList->ListCount(); ++r)
            total += FtpList->Cell(r, 5).toLongLong();
        lines << QStringLiteral("showing %1 objects.").arg(FtpList->ListCount());
        lines << QStringLiteral("total file size: ") + FTPModule::FormatBytes(double(total)) +
                     QStringLiteral(" (") + QString::number(total) + QStringLiteral(" bytes)");
    }
    showInfo(lines.join(QChar(13)) + QChar(13));
}

bool wFTP::stProgress_MouseDown() {
    FTPListItemPtr item = itemOfRow(FtpList->ListIndex());
    if (item && item->IsLink()) {
        const QString target = item->LinksTo();
        const int slash = target.lastIndexOf(QLatin1Char('/'));
        // An absolute target "/hdd/movie/a.ts" opens "/hdd/movie"; for "/a" the slash is at 0, so
        // the folder is "/". A relative target starts from the current folder: in "/hdd",
        // "movie/x" opens "/hdd/movie" and plain "x" opens "/hdd" itself.
        QString folder = slash > 0 ? target.left(slash) : QStringLiteral("/");
        if (!target.startsWith(QLatin1Char('/')))
            folder = slash > 0 ? withSlash(myPath) + target.left(slash) : myPath;
        // The target is selected there: the link's own name in that folder would be another entry.
        FindInBoxSearchString = target.section(QLatin1Char('/'), -1);
        doListFiles(folder, true);
        stProgress->setUnderline(false);
    }
    return false;
}

// Nothing is moved yet: the files stay in place until the paste is confirmed. Unlike copying, this
// leaves the system clipboard alone.
bool wFTP::FtpList_CutAction() {
    return recordMovingFiles(QStringLiteral("move"));
}

bool wFTP::recordMovingFiles(const QString& type) {
    // The mode is taken also without a selection: it then applies to the set recorded before,
    // and the paste's question names it.
    MovingFilesType = type;
    QStringList names;
    for (const FTPListItemPtr& item : selectedItems())
        names << item->Name();
    // The record is the source folder, a line feed, then the names separated by null characters,
    // which a Unix file name cannot contain. FtpList_PasteAction takes it apart again, so both
    // have to change together. An empty selection keeps the earlier record.
    if (!names.isEmpty())
        MovingFiles = myPath + QChar(10) + names.join(QChar(0));
    return true;
}

bool wFTP::FtpList_PasteAction() {
    if (MovingFiles.isEmpty())
        return true;
    // Splits at the first line feed only, so a name that contains one stays whole here and is then
    // turned away by runMoves.
    const int lf = MovingFiles.indexOf(QChar(10));
    const QString source = MovingFiles.left(lf);
    const QStringList names = MovingFiles.mid(lf + 1).split(QChar(0));
    const bool copy = MovingFilesType == QLatin1String("copy");
    if (!askYesNo(moveQuestion(copy, myPath), Globals::DefaultAnswer::Safe))
        return true;
    // A remembered set is pasted once, a copied one too; a declined paste keeps it.
    MovingFiles.clear();
    runMoves(source, names, myPath, copy);
    return true;
}

bool wFTP::FtpList_RenameAction() {
    if (FtpList->ListIndex() >= 0)
        doRename();
    return true;
}

// Moves or copies the selection into the folder of a favourite, as called from
// lbFavorites_DropObject. If the filter by type leaves no names, runMoves returns without starting
// a session.
void wFTP::MoveFileToOtherTab(const QString& path, bool copy) {
    if (SelectedFtpListRows() == 0)
        return;
    if (!askYesNo(moveQuestion(copy, withSlash(path)), Globals::DefaultAnswer::Safe))
        return;
    // Files, folders and links; devices, pipes and sockets stay where they are.
    QStringList names;
    for (const FTPListItemPtr& item : selectedItems())
        if (item->IsFile() || item->IsDirectory() || item->IsLink())
            names << item->Name();
    runMoves(myPath, names, path, copy);
}

bool wFTP::runMoves(const QString& sourceFolder, const QStringList& names, const QString& targetFolder,
                    bool copy) {
    auto queue = std::make_shared<TelnetQueue>();
    QStringList skipped;
    for (const QString& name : names) {
        // "." and ".." would mean the folder itself or its parent, and a slash would lead into
        // another folder. A line break would end the command line early in the telnet shell. Such
        // names are left out and reported together, while the others still go ahead.
        if (name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/')) ||
            name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r'))) {
            skipped << name;
            continue;
        }
        const QString from = withSlash(sourceFolder) + name;
        const QString to = withSlash(targetFolder) + name;
        // Names come from the FTP listing as they are: no entity decoding on the way.
        queue->doCommand((copy ? QStringLiteral("cp -f -R ") : QStringLiteral("mv -f ")) +
                             Globals::ShellQuoted(from) + QLatin1Char(' ') + Globals::ShellQuoted(to),
                         copy ? QStringLiteral("Copy: ") : QStringLiteral("Move: "), from, to);
    }
    if (!skipped.isEmpty())
        showInfo(skippedMessage(skipped));
    // With every name skipped there is no login, and so no telnetFinished from this call.
    if (queue->QueueCount() == 0)
        return false;
    runTelnet(queue);
    return true;
}

// The queue is stored before Login() because myTelnetSocket_LoginSuccess takes it from the member.
// From here until completion or failure, a set myTelnetQueue is the sign that a run is under way.
void wFTP::runTelnet(const TelnetQueuePtr& queue) {
    myTelnetQueue = queue;
    myTelnetSocket->ShutDown();
    myTelnetSocket->Login();
}

void wFTP::myTelnetSocket_LoginSuccess() {
    if (myTelnetQueue)
        myTelnetSocket->PerformQueue(myTelnetQueue);
}

void wFTP::myTelnetSocket_QueueChanged(const TelnetQueuePtr& queue, qint32 index) {
    // The same progress window is used for every change of the queue and set up anew with the
    // current index. The member keeps it for closeTelnetProgress.
    wTelnetProgress* w = wTelnetProgress::instance();
    m_telnetProgress = w;
    w->init(myTelnetSocket, queue, index);
    w->show();
}

void wFTP::closeTelnetProgress() {
    // A login can fail before any queue change has set the window, so there may be nothing to
    // close.
    if (m_telnetProgress)
        m_telnetProgress->close();
}

void wFTP::myTelnetSocket_QueueCompleted() {
    closeTelnetProgress();
    // The queue is taken out of the member before any message or listing, so an error arriving
    // from then on finds no run and is ignored by myTelnetSocket_Error. The local copy stays for
    // the count below.
    TelnetQueuePtr done = std::move(myTelnetQueue);
    myTelnetQueue.reset();
    // A completed queue is not proof that it ran to its end: a socket count of 3 against 5 queued
    // commands means the shell closed early. The folder is listed either way, since the commands
    // that did run may have changed it.
    if (done && myTelnetSocket->QueueCount < done->QueueCount())
        showInfo(QStringLiteral("Error: the receiver's shell ended before every command ran."));
    doListFiles(myPath, true);
    emit telnetFinished();
}

// No command has run at this point, so the folder is not listed again; telnetFinished is still
// emitted, as at the end of a completed run.
void wFTP::myTelnetSocket_LoginFailed() {
    closeTelnetProgress();
    myTelnetQueue.reset();
    showInfo(QStringLiteral("Error: the telnet login to the receiver failed."));
    emit telnetFinished();
}

void wFTP::myTelnetSocket_Error(qint32 code, const QString& text) {
    // Without a queue no run is under way, so an error that comes after completion or a failed
    // login shows no second message and emits no second telnetFinished.
    if (!myTelnetQueue)
        return;
    closeTelnetProgress();
    myTelnetQueue.reset();
    showInfo(QStringLiteral("Error: ") + (text.isEmpty() ? TelnetSocketQNL::ErrorText(code) : text));
    emit telnetFinished();
}

// ---- playing, zapping, movie locations, picture preview ------------------------------------------------

void wFTP::PlayWithVLC() {
    FTPListItemPtr item = itemOfRow(FtpList->ListIndex());
    if (!item || !item->IsFile())
        return;
    // An empty stored path is not the end yet: CheckVlcExists gets its turn, and playing stops
    // only when that fails too.
    if (Globals::state().VlcPath.isEmpty() && !Globals::CheckVlcExists())
        return;
    // The login stays inside the program: VLC gets the loopback relay's address, in a playlist
    // whose entry names the remote path.
    const QString address = RecordingRelay::addressFor(item->Path());
    // An empty address means there is nothing for VLC to open, so the user is told here and VLC is
    // not started.
    if (address.isEmpty()) {
        showInfo(QStringLiteral("Error: VLC could not be started."));
        return;
    }
    QStringList options;
    if (Keyboard::shiftKey())
        options << QStringLiteral("--fullscreen");
    // VLC plays on after the pane has gone; it tells the user itself when it fails.
    VLCShell::startPlain(QCoreApplication::instance(), address, options, item->Path(),
                         VLCShell::Entry::Programme);
    Globals::BringMyAppInFront(false);
}

void wFTP::doZap() {
    FTPListItemPtr item = itemOfRow(FtpList->ListIndex());
    if (!item || !item->IsFile())
        return;
    // Listing names are raw: an "&amp;" in one is part of the name, not an entity.
    const QString request = QStringLiteral("/web/zap?sRef=") +
                            Dreambox::QueryValue(QStringLiteral("4097:0:0:0:0:0:0:0:0:0:") + item->Path());
    // The request is captured by value, so the job does not depend on this method's locals. No
    // handler for an answer is passed, so the outcome of the zap is not shown.
    ReceiverQueue::post(this, [request] { Dreambox::getUrlTextFromBox(request, 60); });
}

void wFTP::doAddMovieLocation(const QString& name) {
    // Listing names are raw and go as they stand.
    const QString path = withSlash(myPath) + name;
    ReceiverQueue::post(
        this, [path] { return Dreambox::AddMovieLocation(path); },
        [this](const QString& answer) {
            // The answer is shown whatever it says. The movies are cleared only when its text
            // contains "added successfully", in either case, so a refused location leaves them as
            // they were; a change to that wording has to be followed here.
            showInfo(answer);
            if (answer.contains(QLatin1String("added successfully"), Qt::CaseInsensitive) &&
                hooks().clearMovies)
                hooks().clearMovies();
        });
}

void wFTP::DoPicturePreview() {
    if (hooks().togglePicturePreview)
        hooks().togglePicturePreview();
}

// Called on each change of the selection, so it passes the path on only while the preview is open.
// An empty path arrives when no row is selected.
void wFTP::showPicturePreview(const QString& path) {
    if (hooks().picturePreviewIsOpen && hooks().picturePreviewIsOpen() && hooks().picturePreview)
        hooks().picturePreview(path);
}
