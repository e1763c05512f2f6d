// The Plugins page, the receiver's package manager: its controls are made and bound in
// wControlLayoutPlugins.cpp. The installed packages come from a listing of opkg's info folder
// over FTP; every change goes through the confirmation dialog and the install sheet.
#include "control/wControl.h"

#include "control/PackageJob.h"
#include "control/PluginLists.h"
#include "control/PluginRecords.h"
#include "control/wPluginFeed.h"
#include "control/wPluginInstall.h"
#include "control/wPluginInstallDialog.h"
#include "control/wPluginSearch.h"
#include "core/BundleResourcesPictures.h"
#include "control/PrefsControl.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsLog.h"
#include "core/GlobalsState.h"
#include "core/GlobalsWindows.h"
#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"
#include "platform/ftp/FTPListing.h"
#include "platform/ftp/FTPSocket.h"
#include "platform/sys/Keyboard.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextArea.h"
#include "platform/ui/Timer.h"
#include "receiver/DreamboxControl.h"
#include "receiver/GlobalsPrograms.h"
#include "receiver/ReceiverQueue.h"
#include "receiver/TelnetQueue.h"
#include "receiver/TelnetSocketQNL.h"
#include "ui/DropOnRowListbox.h"
#include "ui/SlideRectControl.h"
#include "ui/ccLiveSearch.h"
#include "platform/ui/FileDialogs.h"

#include <QApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QUrl>

namespace {
// The value PluginsFTPAktion holds during a read. The handlers for login, a missing folder and an
// unreachable server compare against it and do nothing when it differs.
const QString kReadPlugins = QStringLiteral("Read Plugins");
// Serves as the row's text and as its key: doSetUpgradablePlugins looks for it to reuse the row,
// and the cell painting looks for it to style the row.
const QString kUpgradesRow = QStringLiteral("Upgrades");
// Echoed on the receiver by getUpgradablePlugins and searched for in the output by
// PluginTelnetSocket_QueueCompleted. Both use this constant, and the exit status follows directly
// after its final space.
const QString kUpdateStatus = QStringLiteral("opkg update status: ");

bool isKeyChar(const QString& key, char c) {
    return key.compare(QString(QLatin1Char(c)), Qt::CaseInsensitive) == 0;
}

// Package files (.ipk) of this computer that a drag carries.
QStringList packageFiles(const QMimeData* item) {
    // A missing item gives an empty list, which the callers treat as "not a package drag". The
    // ending is compared without regard to case: of a.ipk, b.IPK and c.txt the first two are kept.
    QStringList files;
    if (!item)
        return files;
    // By the paths' bytes: a package in a folder named in Latin-1 is sent from there.
    for (const QString& path : DragItem::FolderItems(item))
        if (path.endsWith(QStringLiteral(".ipk"), Qt::CaseInsensitive))
            files << path;
    return files;
}

// The drop area lies beneath the page's lists and buttons, which take the clicks; a drag of
// package files over any of them, where the area lies, is the area's: its own rule takes or
// refuses it, and a drop raises its DropObject.
class PackageDropPassage : public QObject {
public:
    // The area is only referred to, not owned; the filter itself belongs to the parent given here.
    PackageDropPassage(Canvas* area, QObject* parent) : QObject(parent), m_area(area) {}

    // Returns true when the drag has been dealt with on the area's behalf, which stops the event
    // there, and false to let the watched widget treat it as usual. Events other than enter, move
    // and drop leave at the first test, which matters because the filter sees the whole event
    // traffic of the page's widgets.
    bool eventFilter(QObject* watched, QEvent* e) override {
        const QEvent::Type type = e->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        // The area handles its own drag events; passing them through here as well would deal with
        // the same drag twice.
        if (!w || w == m_area)
            return false;
        // The cast holds for the three event types let through above, because Qt derives the enter
        // and move events from QDropEvent.
        auto* drag = static_cast<QDropEvent*>(e);
        const QMimeData* item = drag->mimeData();
        if (packageFiles(item).isEmpty())
            return false;
        // The position comes in the watched widget's coordinates and is carried over the screen's
        // into the area's. A point over a list at the page's edge can therefore fall outside the
        // area, and the event is then left alone.
        const QPoint at = m_area->mapFromGlobal(w->mapToGlobal(drag->position())).toPoint();
        if (!m_area->rect().contains(at))
            return false;
        // A true answer from onDragEnter means refusal, as in the rule set by
        // passPackageDropsToDropArea. The event is still consumed, so the widget under the pointer
        // does not accept what the area has refused.
        if (m_area->onDragEnter && m_area->onDragEnter(item, 0)) {
            drag->ignore();
            return true;
        }
        // Accepting is needed on enter and move too, since Qt delivers a drop to a target that has
        // accepted the drag before it.
        drag->acceptProposedAction();
        if (type == QEvent::Drop)
            emit m_area->DropObject(item, 0);
        return true;
    }

private:
    Canvas* m_area;
};
} // namespace

void wControl::passPackageDropsToDropArea(QWidget* page) {
    // Only package files, and only on an Enigma2 receiver, where the area lies beneath.
    cHidePluginsOnEnigmal2->AcceptFileDrop();
    cHidePluginsOnEnigmal2->onDragEnter = [](const QMimeData* item, int) {
        return !Dreambox::isEnigma2() || packageFiles(item).isEmpty();
    };
    // Owned by the page, so it lives as long as the widgets it watches.
    auto* passage = new PackageDropPassage(cHidePluginsOnEnigmal2, page);
    // Widgets that take no drops hand them to their parent: the page takes them here.
    page->setAcceptDrops(true);
    page->installEventFilter(passage);
    // Covers the widgets that exist at this moment, so the call has to come after the page's
    // controls are made. The area and its children are left out.
    for (QWidget* w : page->findChildren<QWidget*>())
        if (w != cHidePluginsOnEnigmal2 && !cHidePluginsOnEnigmal2->isAncestorOf(w))
            w->installEventFilter(passage);
}

// ---- reading the installed packages ----

void wControl::DoReadPlugins() {
    // A read is a chain of callbacks: the folder check over telnet, the FTP login, the listing,
    // the grouping on the work queue, and finally showInstalledPackages. The members set here
    // steer the later steps, so they must be in place before the chain starts.
    const Dreambox::State& box = Dreambox::state();
    if (box.OFFLINE || Dreambox::isEnigma1())
        return;
    Globals::WriteToDebugWindow(QStringLiteral(">>Reading Plugins<<"));
    // Upgrade marks belong to the list being replaced. They are reset first; otherwise
    // fillPluginNames would go on drawing upgrade pictures for the newly read packages.
    bbUpgrades->setValue(false);
    bbInstallUpgrade->setEnabled(false);
    showPluginUpgrades = false;
    PluginsFTPAktion = kReadPlugins;
    namespace LC = LanguageConstants;
    Globals::ShowInfo(LC::kReading() + QStringLiteral("Plugins..."), false);
    Globals::PathExists(this, QStringLiteral("/usr/lib/opkg/info/"), true, [this](Globals::PathCheck answer) {
        // Unchecked (a receiver without telnet, say), the FTP listing shows which folder is there;
        // guessing one would show a wrong list.
        PluginReadFolderUnchecked = answer == Globals::PathCheck::Unchecked;
        // Just a definite "absent" selects the /var folder. Unchecked starts with /usr as well,
        // and pluginFolderNotThere moves on to /var if that listing turns out empty.
        PluginReadDirectory = answer == Globals::PathCheck::Absent ? QStringLiteral("/var/lib/opkg/info/")
                                                                   : QStringLiteral("/usr/lib/opkg/info/");
        Globals::WriteToDebugWindow(
            QStringLiteral("PluginReadDirectory: ") + PluginReadDirectory +
            (PluginReadFolderUnchecked ? QStringLiteral(" (not checked over telnet)") : QString()));
        Globals::ShowInfo(LanguageConstants::kReading() + QStringLiteral("Plugins '") +
                              Dreambox::state().BoxName + QStringLiteral("'"),
                          false);
        ConnectToFTPPlugins();
    });
}

// Returns true when it has taken over, so that the caller stops. On an unchecked read the first
// call switches from /usr to /var and asks for a new listing; if that one fails too, the second
// call reports the failure. After a checked read it returns false, and the empty listing is taken
// as it is.
bool wControl::pluginFolderNotThere() {
    if (PluginsFTPAktion != kReadPlugins || !PluginReadFolderUnchecked)
        return false;
    if (PluginReadDirectory == QStringLiteral("/usr/lib/opkg/info/")) {
        PluginReadDirectory = QStringLiteral("/var/lib/opkg/info/");
        Globals::WriteToDebugWindow(QStringLiteral("PluginReadDirectory: ") + PluginReadDirectory);
        myFTPSocketPlugins->ListFiles(PluginReadDirectory, false);
        return true;
    }
    // Ends the search, so a further empty listing does not go round again.
    PluginReadFolderUnchecked = false;
    pluginReadFailed(LanguageConstants::kPluginFoldersNotRead());
    return true;
}

void wControl::pluginReadFailed(const QString& why) {
    Globals::WriteToDebugWindow(why);
    // The "Reading" window opened by DoReadPlugins is still up and has to go before the message
    // appears.
    Globals::CloseInfoWindow();
    // A showInfo hook, when one is set, receives the text in place of the dialog. The other
    // reports on this page follow the same pattern.
    if (hooks().showInfo)
        hooks().showInfo(why);
    else
        Globals::ShowInfo(why, mainWindow(), QString());
}

// A read that cannot reach the FTP server says so: the info window would stay up, and the list
// empty, with no word.
void wControl::pluginFtpUnreachable() {
    if (PluginsFTPAktion != kReadPlugins)
        return;
    PluginReadFolderUnchecked = false;
    pluginReadFailed(LanguageConstants::kPluginsNotReadOverFtp());
}

void wControl::ConnectToFTPPlugins() {
    myFTPSocketPlugins->Encoding = QStringConverter::Utf8;
    // An open connection is dropped first, so that the login is a fresh one with the current
    // address and account. What follows happens in myFTPSocketPlugins_LoggedIn.
    if (myFTPSocketPlugins->IsConnected())
        myFTPSocketPlugins->Disconnect();
    const Dreambox::State& box = Dreambox::state();
    myFTPSocketPlugins->Login(box.BoxIP, Dreambox::BoxFtpPort(), box.BoxUserName, box.BoxPassword);
}

void wControl::myFTPSocketPlugins_LoggedIn() {
    if (PluginsFTPAktion == kReadPlugins)
        myFTPSocketPlugins->ListFiles(PluginReadDirectory, false);
}

void wControl::myFTPSocketPlugins_ListReceived(const FTPListing& listing, bool) {
    Globals::WriteToDebugWindow(QStringLiteral(">>List received!"));
    QStringList names;
    for (const FTPListItemPtr& item : listing.Items()) {
        Globals::WriteToDebugWindow(item->Text());
        names << item->Name();
    }
    // A receiver always has packages installed: an empty listing is a folder that is not there.
    if (names.isEmpty() && pluginFolderNotThere())
        return;
    // Reached with a filled listing, or with an empty one from a folder that telnet had confirmed.
    // Either way the folder is settled, and it is the one lbPluginFiles_Change reads from later.
    PluginReadFolderUnchecked = false;
    // Control files are read only when the preferences ask for it: on the work queue.
    const bool readControls = PrefsControl::checkBox(QStringLiteral("cbOrganizePluginTypes"), false);
    // The folder and the preference are copied for the job, which runs later on the queue, when a
    // new read may already have changed the member.
    const QString folder = PluginReadDirectory;
    const QString all = LanguageConstants::kAll();
    ReceiverQueue::post(
        this,
        [names, readControls, folder, all] {
            return groupInstalled(names, all, [readControls, folder](const QString& package) {
                // An empty text tells groupInstalled that there is no control file to go by.
                if (!readControls)
                    return QString();
                const QString path = folder + package + QStringLiteral(".control");
                // One file is fetched per package, which is what makes this option slow on a
                // receiver with many of them. A failed fetch is logged and the grouping carries on
                // with the next package.
                const Dreambox::FileText file = Dreambox::getFile(path);
                // Unread, the package is filed by its name alone; the log says why.
                if (!file.ok())
                    Globals::WriteToDebugWindow(file.failure(path));
                return file.text;
            });
        },
        [this](const InstalledPackages& packages) { showInstalledPackages(packages); });
}

void wControl::showInstalledPackages(const InstalledPackages& packages) {
    // The new packages replace the old ones before the lists are filled. Rows are tagged with the
    // shared objects, so the lists and myPlugins refer to the same packages.
    myPlugins = packages.plugins;
    lbPluginName->DeleteAllRows();
    PluginLists::fillTypeList(lbPluginType, packages.rows);
    Globals::CloseInfoWindow();
    // Selects the last type row; its change handler then fills the package names. With 5 rows that
    // is index 4, and with none it is -1, the value for no selection.
    lbPluginType->setListIndex(lbPluginType->ListCount() - 1);
    lbPluginName->setFocus();
    // A feed window that is open at this moment gets the new list, so its idea of what is
    // installed keeps up with this page.
    if (wPluginFeed* feed = wPluginFeed::current())
        feed->setInstalled(myPlugins);
}

void wControl::bbReadPlugins_Action() {
    DoReadPlugins();
}

void wControl::bbPluginInfo_Action() {
    SlideRectControlPlugins->TogglePosition();
    PluginLists::reselect(lbPluginType, lbPluginType->ListIndex());
}

// ---- the lists ----

PluginContainerPtr wControl::selectedPluginContainer() const {
    // The container travels in the row's cell tag. Null comes back both for no selection and for a
    // row without such a tag, so callers need just one test.
    const int row = lbPluginType->ListIndex();
    return row < 0 ? nullptr : lbPluginType->CellTag(row, 0).value<PluginContainerPtr>();
}

PluginPtr wControl::selectedPlugin() const {
    const int row = lbPluginName->ListIndex();
    return row < 0 ? nullptr : lbPluginName->CellTag(row, 0).value<PluginPtr>();
}

// Rebuilds the name list from the selected type. Rows carry their PluginPtr as a tag, because a
// row's number no longer matches the position in the container once the filter has skipped
// packages: if the second of three is left out, row 1 holds the third.
void wControl::fillPluginNames(bool filtered) {
    lbPluginName->DeleteAllRows();
    const PluginContainerPtr container = selectedPluginContainer();
    if (!container)
        return;
    const QPixmap blank = PluginLists::blankRowPicture();
    for (const PluginPtr& p : container->myPlugins) {
        if (filtered && !ccPluginLiveSearch->StringFound(p->PluginName()))
            continue;
        lbPluginName->AddRow(p->PluginName());
        const int r = lbPluginName->LastIndex();
        lbPluginName->setCellTag(r, 0, QVariant::fromValue(p));
        // Pictures appear only after an upgrade check. Packages without an upgrade get the blank
        // picture, so each row has one.
        if (showPluginUpgrades)
            lbPluginName->setRowPicture(r, p->isUpgradeable() ? ArrowBluePic() : blank);
    }
    // A filtered list is left in the container's order.
    if (!filtered)
        lbPluginName->Sort();
    // Selecting a row raises the change that loads the package's files. An empty result selects
    // nothing.
    if (lbPluginName->ListCount() > 0)
        lbPluginName->setListIndex(0);
    lObjectCount->setText(QString::number(lbPluginName->ListCount()) + QLatin1Char(' ') +
                          LanguageConstants::kObjects());
}

void wControl::lbPluginType_Change() {
    {
        // Clearing the field is itself a text change, which would call for a filtered fill. The
        // scope ends with this block, before the full fill below.
        Globals::DontActScope quiet;
        ccPluginLiveSearch->ClearText();
    }
    if (lbPluginType->ListIndex() < 0) {
        lbPluginName->DeleteAllRows();
        return;
    }
    fillPluginNames(false);
}

void wControl::ccPluginLiveSearch_Open() {
    // The field searches the package names and keeps its condition under its own name.
    ccPluginLiveSearch->myListBox = lbPluginName;
    ccPluginLiveSearch->myName = ccPluginLiveSearch->objectName();
}

void wControl::ccPluginLiveSearch_TextChange() {
    // With no type selected there is nothing to search, and fillPluginNames would empty the list.
    if (!selectedPluginContainer())
        return;
    fillPluginNames(true);
}

void wControl::ccPluginLiveSearch_ReturnAction() {
    if (lbPluginName->ListCount() > 0)
        lbPluginName->setListIndex(0);
}

void wControl::ccPluginLiveSearch_escKeyPressed() {
    ccPluginLiveSearch_ReturnAction();
    lbPluginName->setFocus();
}

void wControl::lbPluginName_Change() {
    // Null when the list has been emptied or nothing is chosen; the two buttons and the file list
    // then fall back to their empty state.
    const PluginPtr p = selectedPlugin();
    bbRemovePlugins->setEnabled(p != nullptr);
    bbPluginInfo->setEnabled(p != nullptr);
    lbPluginFiles->DeleteAllRows();
    if (!p)
        return;
    for (const QString& file : p->myFiles) {
        // Shows just the ending: "foo.control" gives "control". A name without a dot still gets a
        // row, an empty one, because lbPluginFiles_Change uses the row number as the index into
        // myFiles.
        const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
        lbPluginFiles->AddRow(dot < 0 ? QString() : file.mid(dot + 1));
    }
    // Selecting the first file sets off its loading.
    lbPluginFiles->setListIndex(0);
    lbPluginFiles->setScrollPosition(0);
}

bool wControl::pluginFileShownAsLines() const {
    // Files of the kinds "list" and "conffiles" hold one path per line and go to the list view;
    // the others, and no selection, go to the text view.
    const int row = lbPluginFiles->ListIndex();
    const QString kind = row < 0 ? QString() : lbPluginFiles->Cell(row, 0);
    return kind.compare(QStringLiteral("list"), Qt::CaseInsensitive) == 0 ||
           kind.compare(QStringLiteral("conffiles"), Qt::CaseInsensitive) == 0;
}

// The bars show every control that has room again; of the file's two views, which lie on
// each other, the one not in use stays hidden.
void wControl::hideUnusedPluginFileView() {
    // isHidden tells whether a view was hidden explicitly, whereas isVisible would also be false
    // while the whole page is off screen. The cast gives both branches of the choice one common
    // type.
    if (!lbPluginListFiles->isHidden() && !taInfo->isHidden())
        (pluginFileShownAsLines() ? static_cast<QWidget*>(taInfo) : lbPluginListFiles)->hide();
}

void wControl::lbPluginFiles_Change() {
    // The old text goes at once, so the previous file does not stand under the new choice while
    // the receiver is being asked.
    taInfo->setText(QString());
    const int row = lbPluginFiles->ListIndex();
    const QString kind = row < 0 ? QString() : lbPluginFiles->Cell(row, 0);
    const bool lines = pluginFileShownAsLines();
    lbPluginListFiles->setVisible(lines);
    taInfo->setVisible(!lines);
    const PluginPtr p = selectedPlugin();
    if (!p || row < 0)
        return;
    // Row and file index are the same, so the path is the folder joined with the full name, as in
    // "/usr/lib/opkg/info/" + "foo.control".
    const QString path = PluginReadDirectory + p->myFiles.value(row);
    // Marks this request as the newest. If file A is asked for at 7 and file B at 8, A's reply
    // finds 8 and is dropped, whichever of the two arrives first.
    const int generation = ++m_pluginFileGeneration;
    ReceiverQueue::post(
        this, [path] { return Dreambox::getFile(path); },
        [this, generation, lines, kind, p, path](const Dreambox::FileText& file) {
            if (generation != m_pluginFileGeneration)
                return; // another file was chosen meanwhile
            // A failure is reported in the text view, even for a kind of file that would have been
            // shown as lines, so the views are switched over first.
            if (!file.ok()) {
                lbPluginListFiles->DeleteAllRows();
                lbPluginListFiles->setVisible(false);
                taInfo->setVisible(true);
                taInfo->setText(file.failure(path));
                return;
            }
            const QString& text = file.text;
            if (lines) {
                lbPluginListFiles->DeleteAllRows();
                QStringList rows = text.split(QLatin1Char('\n'));
                // Text that ends in a line break splits into one empty piece too many: "a\nb\n"
                // gives three. An empty file splits into a single empty piece and so ends up with
                // no rows.
                if (!rows.isEmpty() && rows.last().isEmpty())
                    rows.removeLast();
                for (const QString& r : rows)
                    lbPluginListFiles->AddRow(r);
                return;
            }
            QString shown = text;
            // The new version is added to what is shown, not to the file. It needs an upgrade
            // check since the last read, and a package that the check marked.
            if (kind.compare(QStringLiteral("control"), Qt::CaseInsensitive) == 0 && showPluginUpgrades &&
                p->isUpgradeable())
                shown += QStringLiteral("\nUpgradeable to Version: ") + p->UpgradeVersion;
            taInfo->setText(shown);
        });
}

bool wControl::lbPluginFiles_CellTextPainting(Graphics& g, int row, int) {
    if (row == lbPluginFiles->ListIndex())
        g.ForeColor = Qt::white;
    return false;
}

bool wControl::lbPluginType_CellTextPainting(Graphics& g, int row, int column) {
    // Recognised by its text and not by its position, so the row keeps its look wherever it
    // stands.
    if (lbPluginType->Cell(row, column).compare(kUpgradesRow, Qt::CaseInsensitive) == 0) {
        g.ForeColor = QColor(10, 0, 121);
        g.Bold = true;
        g.Italic = true;
    }
    return false;
}

void wControl::bbOpenPlugin_Open() {
    bbOpenPlugin->setCaption(LanguageConstants::kInstall());
}

void wControl::bbOpenPlugin_Action() {
    doInstalle2PluginDialog();
}

void wControl::lbPluginName_Open() {
    lbPluginName->setHeading(0, LanguageConstants::kName());
}

void wControl::lbPluginType_Open() {
    lbPluginType->setHeading(0, LanguageConstants::kType());
}

void wControl::lbPluginName_DoubleClick(int, int) {
    SlideRectControlPlugins->TogglePosition();
    PluginLists::reselect(lbPluginFiles, lbPluginFiles->ListIndex());
}

// Meant to be called from a mouse handler, since it reads the buttons and keys held down at that
// moment. A click with the Control key counts as a right click.
bool wControl::isContextClick() {
    return QApplication::mouseButtons().testFlag(Qt::RightButton) || Keyboard::controlKey();
}

bool wControl::lbPluginName_MouseDown(int x, int y) {
    if (!isContextClick())
        return false;
    lbPluginName->setFocus();
    const int row = lbPluginName->RowFromXY(x, y);
    // A row outside the selection is selected first. A click within a selection of several rows
    // leaves it alone, so the menu then acts on the whole group.
    if (row >= 0 && !lbPluginName->Selected(row))
        lbPluginName->setListIndex(row);
    doPluginContextualClick(false);
    return true;
}

bool wControl::lbPluginName_KeyDown(const QString& key) {
    KeyDownPluginTool(key, true);
    return false;
}

bool wControl::lbPluginType_KeyDown(const QString& key) {
    KeyDownPluginTool(key, false);
    return false;
}

bool wControl::lbPluginFiles_KeyDown(const QString& key) {
    KeyDownPluginTool(key, false);
    return false;
}

bool wControl::taInfo_KeyDown(const QString& key) {
    KeyDownPluginTool(key, false);
    return false;
}

bool wControl::lbPluginType_MouseDown(int, int) {
    if (!isContextClick())
        return false;
    doPluginContextualClick(false);
    return true;
}

bool wControl::lbPluginFiles_MouseDown(int x, int y) {
    return lbPluginType_MouseDown(x, y);
}

bool wControl::taInfo_MouseDown(int x, int y) {
    return lbPluginType_MouseDown(x, y);
}

void wControl::SlideRectControlPlugins_Open() {
    SlideRectControlPlugins->RectControl1 = {lbPluginFiles, SlideRectControlPluginsHor1, lbPluginListFiles, taInfo};
    SlideRectControlPlugins->RectControl2 = {lbPluginType, SlideRectControlPluginsHor, lbPluginName};
}

void wControl::SlideRectControlPlugins_SizeAction() {
    // The button follows the pane's real height, so it is right whether the bar was dragged or
    // moved by TogglePosition. A pane of 3 pixels or less counts as closed.
    bbPluginInfo->setValue(lbPluginFiles->height() > 3);
    hideUnusedPluginFileView();
}

void wControl::SlideRectControlPlugins_EdgeAction(bool) {}

void wControl::SlideRectControlPlugins_MouseDownAction() {
    // Kept from the start of the drag and restored by the mouse-up handler, so the user returns to
    // the same file.
    m_pluginFileRowAtDrag = lbPluginFiles->ListIndex();
}

void wControl::SlideRectControlPlugins_MouseUpAction() {
    PluginLists::reselect(lbPluginFiles, m_pluginFileRowAtDrag);
}

void wControl::bbRemovePlugins_Action() {
    DoRemovePlugin();
}

void wControl::lbPluginListFiles_Open() {
    // Places the line view exactly over the text view; the two share one spot and
    // lbPluginFiles_Change decides which is shown.
    lbPluginListFiles->setGeometry(taInfo->geometry());
}

void wControl::lbPluginListFiles_DoubleClick(int, int) {
    if (Dreambox::state().OFFLINE || lbPluginListFiles->ListIndex() < 0)
        return;
    if (hooks().showFtpPane)
        hooks().showFtpPane();
    // The FTP pane connects when it is shown; the listing is asked for a moment later.
    tRevealInFtpTool->setMode(Timer::ModeSingle);
}

bool wControl::lbPluginListFiles_KeyDown(const QString& key) {
    // Comes before the shared keys, so offline this list does not react to the page's shortcuts
    // either.
    if (Dreambox::state().OFFLINE)
        return false;
    // Characters 13 and 3 both do what a double-click does; true is returned because the key has
    // been used up.
    if (key == QString(QChar(13)) || key == QString(QChar(3))) {
        lbPluginListFiles_DoubleClick(0, 0);
        return true;
    }
    KeyDownPluginTool(key, false);
    return false;
}

void wControl::cHidePluginsOnEnigmal2_Paint(Graphics& g) {
    // The notice is drawn on Enigma1 receivers. Elsewhere the canvas paints nothing and serves as
    // the drop area.
    if (!Dreambox::isEnigma1())
        return;
    const int w = cHidePluginsOnEnigmal2->width();
    const int h = cHidePluginsOnEnigmal2->height();
    g.ForeColor = QColor(235, 235, 235);
    g.FillRect(0, 0, w, h);
    // Text size and position follow the height: at 450 the size is 50 and the text is drawn at 225
    // - 25 = 200. The lower bound keeps the size at 1 when the height is under 9.
    g.TextSize = std::max(1, h / 9);
    g.ForeColor = Qt::black;
    const QString text = LanguageConstants::kEnigma2Only();
    g.DrawString(text, w / 2 - g.StringWidth(text) / 2, h / 2 - h / 18);
}

void wControl::cHidePluginsOnEnigmal2_Open() {
    QWidget* main = mainWindow();
    // Sized from the main window, with a least size for small ones: 900 by 700 gives 810 by 600,
    // while a width of 150 gives 100 and not 60.
    cHidePluginsOnEnigmal2->setGeometry(lbPluginFiles->x(), lbPluginFiles->y(), std::max(100, main->width() - 90),
                                        std::max(95, main->height() - 100));
}

bool wControl::cHidePluginsOnEnigmal2_MouseDown(int, int) {
    return Dreambox::isEnigma1();
}

void wControl::cHidePluginsOnEnigmal2_DropObject(const QMimeData* item, int) {
    if (!Dreambox::isEnigma2() || !item)
        return;
    const QStringList files = packageFiles(item);
    if (files.isEmpty())
        return;
    // The paths are copied because the drag's data does not outlive the drop. The question is
    // asked from dropIpkTimer, after this handler has returned, so the program the files came from
    // is not kept waiting by a dialog.
    myDroppedIPKs = files;
    if (QWidget* w = window()) {
        w->raise();
        w->activateWindow();
    }
    dropIpkTimer->setMode(Timer::ModeSingle);
}

void wControl::dropIpkTimer_Action() {
    e2PluginInstall(myDroppedIPKs);
}

void wControl::bbFeed_Action() {
    doOpenFeedWindow();
}

void wControl::SlideRectControlPluginsHor_Open() {
    SlideRectControlPluginsHor->RectControl1 = {lbPluginType};
    SlideRectControlPluginsHor->RectControl2 = {lbPluginName};
}

void wControl::SlideRectControlPluginsHor_SizeAction() {
    ccPluginLiveSearch->move(SlideRectControlPluginsHor->x(), ccPluginLiveSearch->y());
    // The upper and lower bars move as a pair unless the Option key is held. The test for
    // myMouseDown lets just the bar being dragged move its partner; without it, each bar's size
    // action would set the other in turn.
    if (SlideRectControlPluginsHor->myMouseDown && !Keyboard::optionKey())
        SlideRectControlPluginsHor1->setToPosition(SlideRectControlPluginsHor->x());
}

void wControl::lObjectCount_Open() {
    lObjectCount->setText(QString());
}

void wControl::SlideRectControlPluginsHor1_Open() {
    SlideRectControlPluginsHor1->RectControl1 = {lbPluginFiles};
    SlideRectControlPluginsHor1->RectControl2 = {taInfo, lbPluginListFiles};
}

void wControl::SlideRectControlPluginsHor1_SizeAction() {
    hideUnusedPluginFileView();
    // The partner follows only as far as its own least size allows. A bar that went further left
    // under the Option key does not pull the other along.
    if (SlideRectControlPluginsHor1->myMouseDown && !Keyboard::optionKey() &&
        SlideRectControlPluginsHor1->x() >= SlideRectControlPluginsHor->MinSize)
        SlideRectControlPluginsHor->setToPosition(SlideRectControlPluginsHor1->x());
}

void wControl::SlideRectControlPluginsHor1_MouseDownAction() {
    // Decided at the start of each drag: with Option the bar moves alone and may go down to 50,
    // otherwise it takes its partner's limit so that the two can stay in line.
    SlideRectControlPluginsHor1->MinSize = Keyboard::optionKey() ? 50 : SlideRectControlPluginsHor->MinSize;
}

// ---- installing, removing, upgrading ----

void wControl::pluginJobClosed() {
    // When the program is quitting, neither a new read nor a question should start.
    if (m_quitting)
        return;
    // The read is merely started here and its results arrive later. Its info window is closed
    // straight away, so that it does not stand beside the restart question.
    DoReadPlugins();
    Globals::CloseInfoWindow();
    askRestartEnigma();
}

void wControl::askRestartEnigma() {
    if (askYesNo(LanguageConstants::kReallyRestart() + QStringLiteral(" enigma2 ?"),
                 Globals::DefaultAnswer::Safe)) {
        Globals::WriteToDebugWindow(QStringLiteral("Restarting enigma2-> YES"));
        // The restart goes through the receiver queue, so the window does not wait for the
        // receiver.
        ReceiverQueue::post(this, [] { Dreambox::RestartEnigma(); });
    } else {
        Globals::WriteToDebugWindow(QStringLiteral("Restarting enigma2-> NO"));
    }
}

void wControl::e2PluginInstall(const QStringList& files) {
    if (files.isEmpty())
        return;
    namespace LC = LanguageConstants;
    // One file is asked about by its name, such as "foo.ipk" without the folder; several are asked
    // about by their number.
    const QString detail = files.size() == 1
                               ? QStringLiteral("\n\"") + QFileInfo(files.first()).fileName() + QStringLiteral("\" ?")
                               : QStringLiteral(" ") + QString::number(files.size()) + QLatin1Char(' ') +
                                     LC::kObjects() + QStringLiteral(" (.ipk) ?");
    // ": " follows the text although it ends in a colon: the question keeps both.
    wPluginInstallDialog::ask(LC::kReallyInstall() + QStringLiteral(": ") + detail, mainWindow(),
                              QStringLiteral("install"), [this, files](bool yes, const QString& options) {
                                  // The file list was captured by value, as the answer comes
                                  // through a callback after this method may have returned. The
                                  // options chosen in the dialog are passed on unchanged.
                                  if (yes)
                                      wPluginInstall::run(PackageJob::Kind::Files, files, options, mainWindow(),
                                                          QString(), [this](bool) { pluginJobClosed(); });
                              });
}

void wControl::doInstalle2PluginDialog() {
    if (Dreambox::state().OFFLINE)
        return;
    namespace LC = LanguageConstants;
    // Offline the request is dropped silently, but on a receiver that is not an Enigma2 the user
    // is told why nothing can be installed.
    if (!Dreambox::isEnigma2()) {
        Globals::ShowInfo(LC::kEnigma2Only(), mainWindow(), QString());
        return;
    }
    // A chooseIpkFiles hook stands in for the file dialog. An empty list, as after a cancelled
    // dialog, ends the matter.
    const QStringList files = hooks().chooseIpkFiles
                                  ? hooks().chooseIpkFiles()
                                  : FileDialogs::getOpenFileNames(mainWindow(), LC::kInstall() + QStringLiteral(" (.ipk)"),
                                                                  QString(), QStringLiteral("e2Plugin (*.ipk)"));
    if (!files.isEmpty())
        e2PluginInstall(files);
}

// Collects the package ids of the selected rows. The pointer may be null when the caller has no
// interest in upgrades. With nothing selected the flag stays true, so callers must test the list
// for emptiness as well, as upgradeSelectedPlugins and the context menu do.
QStringList wControl::selectedPackages(bool* allUpgradeable) const {
    QStringList packages;
    if (allUpgradeable)
        *allUpgradeable = true;
    for (int r = 0; r < lbPluginName->ListCount(); ++r) {
        if (!lbPluginName->Selected(r))
            continue;
        const PluginPtr p = lbPluginName->CellTag(r, 0).value<PluginPtr>();
        if (!p)
            continue;
        packages << p->Package();
        if (allUpgradeable && !p->isUpgradeable())
            *allUpgradeable = false;
    }
    return packages;
}

void wControl::DoRemovePlugin() {
    const QStringList packages = selectedPackages(nullptr);
    if (packages.isEmpty())
        return;
    namespace LC = LanguageConstants;
    // A single package is shown by its display name, with its id as the fallback. The job itself
    // is given the ids.
    const PluginPtr first = selectedPlugin();
    const QString what = packages.size() == 1 ? QStringLiteral("\"") + (first ? first->PluginName() : packages.first()) +
                                                    QStringLiteral("\"")
                                              : QString::number(packages.size());
    wPluginInstallDialog::ask(LC::kReallyRemovePlugin() + QStringLiteral(": ") + what, mainWindow(),
                              QStringLiteral("remove"), [this, packages](bool yes, const QString& options) {
                                  if (yes)
                                      wPluginInstall::run(PackageJob::Kind::Remove, packages, options, mainWindow(),
                                                          QString(), [this](bool) { pluginJobClosed(); });
                              });
}

void wControl::upgradeSelectedPlugins() {
    bool allUpgradeable = false;
    const QStringList packages = selectedPackages(&allUpgradeable);
    // Nothing chosen, or a package without an upgrade: nothing to run.
    if (packages.isEmpty() || !allUpgradeable)
        return;
    wPluginInstallDialog::ask(LanguageConstants::kReallyUpgradeSelectedPackages(), mainWindow(),
                              QStringLiteral("install"), [this, packages](bool yes, const QString& options) {
                                  if (yes)
                                      wPluginInstall::run(PackageJob::Kind::Feed, packages, options, mainWindow(),
                                                          QStringLiteral("Upgrade:"),
                                                          [this](bool) { pluginJobClosed(); });
                              });
}

void wControl::doOpenFeedWindow() {
    if (Dreambox::state().OFFLINE)
        return;
    Globals::WriteToDebugWindow(QStringLiteral(">>Opening Feed Window<<"));
    // Reset for each opening, so an installation from an earlier feed window does not bring up the
    // restart question again.
    InstalledFromFeed = false;
    wPluginFeed::open(
        mainWindow(), myPlugins,
        [this](bool) {
            // Also a partial or stopped installation may have changed the receiver's packages:
            // the restart question follows whatever opkg reported.
            InstalledFromFeed = true;
            // Reconnects without a new folder check: the login handler lists the folder settled by
            // the last read, as PluginsFTPAktion still marks a read.
            ConnectToFTPPlugins();
        },
        [this] {
            // Asked once, when the feed window closes, however many installations were run from
            // it.
            if (InstalledFromFeed && !m_quitting)
                askRestartEnigma();
        });
}

void wControl::DoGlobalPluginSearch() {
    if (Dreambox::state().OFFLINE)
        return;
    wPluginSearch::open(false, lbPluginType, lbPluginName, mainWindow());
}

void wControl::doPluginContextualClick(bool atTopOfWindow) {
    namespace LC = LanguageConstants;
    // The selection is examined before the menu is built, because it decides which entries are
    // enabled.
    bool allUpgradeable = false;
    const QStringList packages = selectedPackages(&allUpgradeable);
    QMenu menu;
    // Entries are told apart by their tag, as their text changes with the language.
    const auto entry = [&menu](const QString& text, const char* tag, bool enabled) {
        QAction* a = menu.addAction(text);
        a->setData(QString::fromLatin1(tag));
        a->setEnabled(enabled);
    };
    entry(LC::kUninstall() + QStringLiteral("..."), "remove", !packages.isEmpty());
    menu.addSeparator();
    entry(LC::kInstall() + QStringLiteral(" (.ipk)..."), "install", true);
    // The emptiness test is needed beside the flag, which is true for an empty selection.
    entry(QStringLiteral("Upgrade..."), "upgrade", !packages.isEmpty() && allUpgradeable);
    entry(QStringLiteral("Feed..."), "feed", true);
    const QAction* chosen = Globals::getContextHitMenuItem(&menu, atTopOfWindow);
    // A menu closed without a choice gives an empty tag, which matches none of the cases. The menu
    // lives until the method ends, so the chosen action is still valid here.
    const QString tag = chosen ? chosen->data().toString() : QString();
    if (tag == QLatin1String("remove"))
        DoRemovePlugin();
    else if (tag == QLatin1String("install"))
        doInstalle2PluginDialog();
    else if (tag == QLatin1String("upgrade"))
        upgradeSelectedPlugins();
    else if (tag == QLatin1String("feed"))
        doOpenFeedWindow();
}

// The keys shared by the page's lists and text view. Letters count in either case. Character 8
// starts a removal, so it is heeded just from the name list, where the selection it acts on is the
// one in focus.
void wControl::KeyDownPluginTool(const QString& key, bool fromNameList) {
    if (key == QString(QChar(8))) {
        if (fromNameList)
            DoRemovePlugin();
    } else if (key == QString(QChar(13)) || key == QString(QChar(3))) {
        lbPluginName_DoubleClick(0, 0);
    } else if (isKeyChar(key, 'F')) {
        doOpenFeedWindow();
    } else if (isKeyChar(key, 'G')) {
        DoGlobalPluginSearch();
    } else if (isKeyChar(key, 'X')) {
        doPluginContextualClick(true);
    } else if (isKeyChar(key, 'I')) {
        doInstalle2PluginDialog();
    } else if (isKeyChar(key, 'R')) {
        DoReadPlugins();
    }
}

// ---- upgradable packages ----

void wControl::bbUpgrades_Action() {
    // Acts on switching on; switching off has nothing to fetch.
    if (bbUpgrades->Value())
        getUpgradablePlugins();
}

bool wControl::bbUpgrades_MouseDown(int, int) {
    // Answers true while the button is on. It goes off again through a new read, a failed check or
    // a finding that there is nothing to upgrade.
    return bbUpgrades->Value();
}

void wControl::getUpgradablePlugins() {
    // A fresh queue for each check, kept in a member because it is handed to the socket later,
    // once the login has succeeded.
    myTelnetQueue = std::make_shared<TelnetQueue>();
    // The order of the three commands matters. The status echo must come directly after the
    // update, since $? holds the result of the last command run, and the upgradable list must come
    // last, since the completion handler reads what follows the status.
    myTelnetQueue->opkgUpdate();
    // The update's own status, so that a failed update is not taken for "up to date".
    myTelnetQueue->doCommand(QStringLiteral("echo \"") + kUpdateStatus + QStringLiteral("$?\""),
                             QStringLiteral("status"));
    myTelnetQueue->opkg_list_upgradable();
    Globals::ShowInfo(LanguageConstants::kReading() + QStringLiteral(" upgrades..."), false);
    showPluginUpgrades = true;
    PluginTelnetSocket->Login();
}

void wControl::PluginTelnetSocket_LoginSuccess() {
    PluginTelnetSocket->PerformQueue(myTelnetQueue);
}

void wControl::PluginTelnetSocket_QueueChanged(const std::shared_ptr<TelnetQueue>& queue, qint32 index) {
    // An index outside the list gives an empty command and no fault.
    Globals::ShowInfo(QStringLiteral("\n") + queue->myCommands.value(index) + LanguageConstants::kPleaseWait(), false);
}

void wControl::PluginTelnetSocket_QueueCompleted(const std::shared_ptr<TelnetQueue>& queue) {
    // The output and the number of commands done are taken from the socket before it is shut down.
    const QString result = PluginTelnetSocket->Result;
    // Fewer commands done than queued means that the session ended early. Its output may look
    // plausible but be cut short, so it is not used.
    const bool complete = PluginTelnetSocket->QueueCount >= queue->QueueCount();
    PluginTelnetSocket->ShutDown();
    // Identifies the upgrade check by its last action. An empty queue asks for index -1, gets an
    // empty string and leaves here too.
    if (queue->myActions.value(queue->QueueCount() - 1).compare(QStringLiteral("opkg_list-upgradable"),
                                                                 Qt::CaseInsensitive) != 0)
        return;
    // The mark is escaped so that it is matched literally, and digits must follow it. Should the
    // command line itself appear in the output, it has "$?" in that place and does not match.
    const QRegularExpressionMatch m =
        QRegularExpression(QRegularExpression::escape(kUpdateStatus) + QStringLiteral("(\\d+)")).match(result);
    if (!complete || !m.hasMatch()) {
        upgradeCheckFailed(QStringLiteral("The connection to the receiver ended before opkg had answered."));
        return;
    }
    // An exit status other than 0 means the package lists were not refreshed, and an empty result
    // would then wrongly look like "up to date".
    if (m.captured(1) != QLatin1String("0")) {
        upgradeCheckFailed(QStringLiteral("\"opkg update\" failed (exit status %1): the package lists could not be "
                                          "read, so upgrades are unknown.")
                               .arg(m.captured(1)));
        return;
    }
    // Only the text behind the status is passed on, so the messages of the update itself are not
    // taken for packages.
    doSetUpgradablePlugins(result.mid(m.capturedEnd()));
}

void wControl::upgradeCheckFailed(const QString& why) {
    Globals::CloseInfoWindow();
    // The button goes back off, so the check can be tried again.
    bbUpgrades->setValue(false);
    if (hooks().showInfo)
        hooks().showInfo(why);
    else
        Globals::ShowInfo(why, mainWindow(), QString());
}

void wControl::doSetUpgradablePlugins(const QString& output) {
    // Compares opkg's output with the installed packages and gives back those with an upgrade; the
    // rows drawn later ask the same objects through isUpgradeable.
    const QList<PluginPtr> found = markUpgradable(output, myPlugins);
    if (found.isEmpty()) {
        Globals::CloseInfoWindow();
        bbUpgrades->setValue(false);
        const QString message = LanguageConstants::kBoxIsUpToDate();
        if (hooks().showInfo)
            hooks().showInfo(message);
        else
            Globals::ShowInfo(message, mainWindow(), QString());
        return;
    }
    auto container = std::make_shared<PluginContainerClass>();
    container->myPlugins = found;
    const int last = lbPluginType->ListCount() - 1;
    // A repeated check reuses the Upgrades row and replaces its container, so the row does not
    // appear twice. With an empty list, last is -1 and the first test keeps Cell from being asked
    // for that row.
    if (last < 0 || lbPluginType->Cell(last, 0).compare(kUpgradesRow, Qt::CaseInsensitive) != 0)
        lbPluginType->AddRow(kUpgradesRow);
    lbPluginType->setCellTag(lbPluginType->ListCount() - 1, 0, QVariant::fromValue(container));
    bbInstallUpgrade->setEnabled(true);
    // The Upgrades row is the last one at this point. Selecting it anew fills the names from the
    // container just attached, even if the row was already selected.
    PluginLists::reselect(lbPluginType, lbPluginType->ListCount() - 1);
    if (lbPluginName->ListCount() > 0)
        lbPluginName->setListIndex(0);
    Globals::CloseInfoWindow();
}

void wControl::PluginTelnetSocket_Error(qint32 code, const QString& text) {
    upgradeCheckFailed(QStringLiteral("Error: ") + QString::number(code) + QStringLiteral(" (") + text +
                       QLatin1Char(')'));
}

void wControl::PluginTelnetSocket_LoginFailed() {
    if (hooks().showInfo)
        hooks().showInfo(QStringLiteral("Login Failed!"));
    else
        Globals::ShowInfo(QStringLiteral("Login Failed!"), true);
}

void wControl::bbInstallUpgrade_Action() {
    doUpgradeAllPlugins();
}

void wControl::doUpgradeAllPlugins() {
    namespace LC = LanguageConstants;
    // An askYesNo hook answers in place of the dialog, which also carries the note that the
    // receiver will restart.
    const bool yes = hooks().askYesNo ? hooks().askYesNo(LC::kReallyUpgradeAllPackages(), mainWindow())
                                      : Globals::AskYesNo(LC::kReallyUpgradeAllPackages(), mainWindow(),
                                                          LC::kBoxWillRestart());
    if (!yes)
        return;
    // The package list is empty because this job upgrades whatever opkg offers and not a
    // selection.
    wPluginInstall::run(PackageJob::Kind::Upgrade, {}, QString(), mainWindow(), QString(), [this](bool ok) {
        if (m_quitting)
            return;
        // The list is read again whether or not the job succeeded, as part of the upgrades may
        // have gone through. The reboot is offered only after success, and unlike pluginJobClosed
        // it restarts the whole receiver, not just enigma2.
        DoReadPlugins();
        Globals::CloseInfoWindow();
        if (ok && Globals::AskOkCancel(LanguageConstants::kBoxWillRestartNow(), mainWindow(), QString(),
                                       Globals::DefaultAnswer::Safe))
            ReceiverQueue::post(this, [] { Dreambox::Reboot(); });
    });
}

void wControl::tRevealInFtpTool_Action() {
    // Runs a moment after the double-click and reads the row again, so it reveals what is selected
    // now; if the selection is gone, nothing happens.
    const int row = lbPluginListFiles->ListIndex();
    if (row < 0 || !hooks().revealInFtp)
        return;
    // Splits the line at its last slash: "/usr/bin/foo" gives the folder "/usr/bin/", with its
    // slash, and the name "foo". A line without a slash is no path and is ignored.
    const QString path = lbPluginListFiles->List(row).trimmed();
    const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
    if (cut < 0)
        return;
    hooks().revealInFtp(path.left(cut + 1), path.mid(cut + 1));
}

void wControl::tRevealInFtpTool1_Action() {
    if (hooks().revealInFtp)
        hooks().revealInFtp(QStringLiteral("/tmp/"), QStringLiteral("vltPlugin"));
}
