/*
 * Reads the package feeds of the receiver and offers their packages for download or installation.
 * readFeeds logs in by telnet and runs the update, whose output names the feeds; their lists are
 * read on ReceiverQueue, grouped by type and handed to showFeeds. Choosing a type fills the name
 * list, and the selection there decides what the info text, the buttons, the context menu and the
 * keys work on. m_feedsRead marks the end of the reading, successful or not, and holds back late
 * progress texts. Callbacks of longer work keep a QPointer to the window, which may be closed
 * meanwhile.
 */
#include "control/wPluginFeed.h"

#include "control/ControlDialogs.h"
#include "control/FeedDownload.h"
#include "control/PackageJob.h"
#include "control/PluginLists.h"
#include "control/PrefsControl.h"
#include "control/SingleSheet.h"
#include "control/wControl.h"
#include "control/wHTTPDownload.h"
#include "control/wPluginInstall.h"
#include "control/wPluginInstallDialog.h"
#include "control/wPluginSearch.h"
#include "core/BundleResourcesPictures.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsLog.h"
#include "core/GlobalsState.h"
#include "core/GlobalsWindows.h"
#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/TextArea.h"
#include "receiver/DeliveryWatch.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"
#include "receiver/TelnetQueue.h"
#include "receiver/TelnetSocketQNL.h"
#include "ui/DropOnRowListbox.h"
#include "ui/SlideRectControl.h"
#include "ui/ccLiveSearch.h"
#include "platform/ui/FileDialogs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QMenu>
#include <QPointer>
#include <QSet>

namespace {
// The QPointer turns null by itself when the window is deleted, so current() gives null once the
// window is gone.
QPointer<wPluginFeed>& g_feedWindow() {
    static QPointer<wPluginFeed> w;
    return w;
}
const QString kFeedBoundsKey = QStringLiteral("wPluginFeed");

// The feeds as read on the work queue, and what could not be read.
struct FeedsRead {
    QList<std::shared_ptr<FeedPluginClass>> feeds;
    OfferedPackages offered;
    // One message for each feed that failed. Such a feed is also in feeds, made from an empty
    // text, so the two lists overlap.
    QStringList unread;
};
} // namespace

// Gives a reference to the one static function in use; assigning to it replaces the folder dialog.
// An empty result means cancelled, and doDownload then stops.
std::function<QString(QWidget*)>& wPluginFeed::chooseFolder() {
    static std::function<QString(QWidget*)> f = [](QWidget* parent) {
        return FileDialogs::getExistingDirectory(parent, LanguageConstants::kChooseDestinationFoldar());
    };
    return f;
}

std::function<void(const QString&, const QString&, QWidget*)>& wPluginFeed::showMessage() {
    static std::function<void(const QString&, const QString&, QWidget*)> f =
        [](const QString& message, const QString& explanation, QWidget* parent) {
            Globals::ShowInfo(message, parent, explanation);
        };
    return f;
}

wPluginFeed* wPluginFeed::current() {
    return g_feedWindow();
}

wPluginFeed* wPluginFeed::open(QWidget* parent, const QList<PluginPtr>& installed,
                               std::function<void(bool)> afterInstall, std::function<void()> closed) {
    auto* w = new wPluginFeed(parent, installed);
    // Both callbacks are in place before the window is shown and the reading starts, so a close at
    // any later moment finds m_closed set.
    w->m_afterInstall = std::move(afterInstall);
    w->m_closed = std::move(closed);
    SingleSheet::show(g_feedWindow(), w, parent);
    w->readFeeds();
    return w;
}

wPluginFeed::wPluginFeed(QWidget* parent, const QList<PluginPtr>& installed)
    : ResizeableSheetWindow(parent), m_telnet(new TelnetSocketQNL(this)), m_installed(installed) {
    using namespace Placement;
    namespace LC = LanguageConstants;
    // Set here and cleared in closeEvent; the two have to stay paired, or the program would go on
    // taking the window for open.
    Globals::state().PluginFeedWindowIsOpen = true;
    setObjectName(kFeedBoundsKey);
    setWindowTitle(QStringLiteral("Plugin Feeds"));
    setAttribute(Qt::WA_DeleteOnClose);
    setDesignSize(this, QSize(600, 400));
    resize(600, 400);
    setMinimumSize(600, 400);
    const Locks all = LockLeft | LockTop | LockRight | LockBottom;
    PushButton1 = new PushButton(LC::kClose(), this);
    place(PushButton1, 462, 370, 112, 20, LockRight | LockBottom);
    PushButton1->setCancel(true);
    lbTypeFeed = new DropOnRowListbox(this);
    lbTypeFeed->setObjectName(QStringLiteral("lbTypeFeed"));
    place(lbTypeFeed, 21, 173, 180, 168, LockLeft | LockTop | LockBottom);
    lbTypeFeed->setColumnCount(1);
    lbTypeFeed->setHasHeading(true);
    lbTypeFeed->setHeading(0, LC::kType());
    taInfoFeed = new TextArea(this);
    place(taInfoFeed, 21, 31, 559, 130, LockLeft | LockTop | LockRight);
    taInfoFeed->setReadOnly(true);
    lbNameFeed = new DropOnRowListbox(this);
    lbNameFeed->setObjectName(QStringLiteral("lbNameFeed"));
    place(lbNameFeed, 213, 173, 367, 168, all);
    lbNameFeed->setColumnCount(1);
    lbNameFeed->setHasHeading(true);
    lbNameFeed->setHeading(0, LC::kName());
    lbNameFeed->setSelectionType(Listbox::SelectionMultiple);
    lbNameFeed->Disabled = true;
    SlideRectControlPluginFeed = new SlideRectControl(this);
    SlideRectControlPluginFeed->setObjectName(QStringLiteral("SlideRectControlPluginFeed"));
    place(SlideRectControlPluginFeed, 21, 162, 559, 10, LockLeft | LockRight);
    SlideRectControlPluginFeed->RememberState = true;
    SlideRectControlPluginFeed->MaxOffset = 50;
    bbInstall = new BevelButton(LC::kInstall(), this);
    place(bbInstall, 335, 370, 121, 22, LockLeft | LockBottom);
    bbDownload = new BevelButton(LC::kDownload(), this);
    place(bbDownload, 206, 370, 121, 22, LockLeft | LockBottom);
    for (BevelButton* b : {bbInstall, bbDownload}) {
        b->setEnabled(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    Label2 = new Label(QStringLiteral("Plugin - Feed"), this);
    place(Label2, 21, 6, 559, 20, LockLeft | LockTop | LockRight);
    Label2->setBold(true);
    Label2->setTextSize(14);
    Label2->setTextAlign(Label::AlignCenter);
    Label2->setTextColor(QColor(100, 100, 100));
    bbFeedPluginInfo = new BevelButton(QStringLiteral("i"), this);
    place(bbFeedPluginInfo, 178, 370, 22, 22, LockBottom);
    {
        QFont f(QStringLiteral("Times"), 18);
        f.setBold(true);
        f.setItalic(true);
        bbFeedPluginInfo->setFont(f);
    }
    bbFeedPluginInfo->setButtonType(BevelButton::TypeToggle);
    bbFeedPluginInfo->setFocusPolicy(Qt::NoFocus);
    GroupBox1 = new GroupBox(this);
    place(GroupBox1, 21, 370, 149, 22, LockLeft | LockBottom);
    lObjectCount = new Label(GroupBox1);
    Placement::place(lObjectCount, 0, 1, 146, 20, LockLeft | LockTop);
    lObjectCount->setTextAlign(Label::AlignCenter);
    lObjectCount->setTextSize(12);
    lObjectCount->setTextColor(QColor(79, 79, 79));
    SlideRectControlPluginFeedHor = new SlideRectControl(this);
    SlideRectControlPluginFeedHor->setObjectName(QStringLiteral("SlideRectControlPluginFeedHor"));
    place(SlideRectControlPluginFeedHor, 206, 173, 6, 168, LockTop | LockBottom);
    SlideRectControlPluginFeedHor->Horizontal = true;
    SlideRectControlPluginFeedHor->RememberState = true;
    SlideRectControlPluginFeedHor->MinSize = 50;
    SlideRectControlPluginFeedHor->MaxSize = 436;
    ccFeedPluginSearch = new ccLiveSearch(this);
    ccFeedPluginSearch->setObjectName(QStringLiteral("ccFeedPluginSearch"));
    place(ccFeedPluginSearch, 212, 343, 230, 22, LockBottom);
    ccFeedPluginSearch->myListBox = lbNameFeed;
    ccFeedPluginSearch->myName = ccFeedPluginSearch->objectName();

    // The stored place; the size is always that of the main window, which is the parent.
    QuarnPrefs::GetPref(kFeedBoundsKey, this, true, true, true, true);
    if (parent)
        resize(parent->size());
    // Holding Option at the opening shows the packages without the installed marks.
    MarkInstalledPlugins = PrefsControl::checkBox(QStringLiteral("cbMarkInstalledFeedPlugins"), true) &&
                           !ControlDialogs::optionKey();

    // The slider learns which controls lie on its two sides when it opens. The vertical divider
    // between the lists belongs to the lower side, since it has to move along with them.
    connect(SlideRectControlPluginFeed, &Canvas::Open, this, [this] {
        SlideRectControlPluginFeed->RectControl1 = {taInfoFeed};
        SlideRectControlPluginFeed->RectControl2 = {lbTypeFeed, SlideRectControlPluginFeedHor, lbNameFeed};
    });
    connect(SlideRectControlPluginFeed, &SlideRectControl::SizeAction, this,
            [this] { bbFeedPluginInfo->setValue(taInfoFeed->height() > 3); });
    connect(SlideRectControlPluginFeedHor, &Canvas::Open, this, [this] {
        SlideRectControlPluginFeedHor->RectControl1 = {lbTypeFeed};
        SlideRectControlPluginFeedHor->RectControl2 = {lbNameFeed};
    });
    connect(SlideRectControlPluginFeedHor, &SlideRectControl::SizeAction, this, [this] {
        // Keeps the search field at the left edge of the name list. In the design layout the
        // divider is at 206 and 6 wide, which gives 212, the place set above.
        ccFeedPluginSearch->move(SlideRectControlPluginFeedHor->x() + SlideRectControlPluginFeedHor->width(),
                                 ccFeedPluginSearch->y());
    });
    connect(this, &ResizeableSheetWindow::Resizing, this,
            [this] { SlideRectControlPluginFeed->CheckBoundarys(); });
    connect(bbFeedPluginInfo, &BevelButton::Action, this, [this] {
        SlideRectControlPluginFeed->TogglePosition();
        PluginLists::reselect(lbTypeFeed, lbTypeFeed->ListIndex());
    });
    connect(PushButton1, &PushButton::Action, this, &QWidget::close);
    connect(lbTypeFeed, &Listbox::Change, this, &wPluginFeed::lbTypeFeed_Change);
    connect(lbNameFeed, &Listbox::Change, this, &wPluginFeed::lbNameFeed_Change);
    lbTypeFeed->onMouseDown = [this](int x, int y) { return contextClick(lbTypeFeed, x, y); };
    lbNameFeed->onMouseDown = [this](int x, int y) { return contextClick(lbNameFeed, x, y); };
    // The info text has no rows, so null is passed and contextClick leaves the selection alone.
    taInfoFeed->onMouseDown = [this](int x, int y) { return contextClick(nullptr, x, y); };
    connect(this, &ResizeableSheetWindow::MouseDownAction, this, [this] {
        if (wControl::isContextClick())
            FeedContextMenu(false);
    });
    // One handler is stored in three controls through pointers to their members, so the letter
    // keys work wherever the focus is. It returns false even for a key that DoKeyDown has used.
    for (const auto& keys : {&lbTypeFeed->onKeyDown, &lbNameFeed->onKeyDown, &taInfoFeed->onKeyDown})
        *keys = [this](const QString& key) {
            DoKeyDown(key);
            return false;
        };
    lbNameFeed->onCopyAction = [this] { return lbNameFeed_CopyAction(); };
    connect(lbNameFeed, &DropOnRowListbox::InfoAction, this, &wPluginFeed::showFeedInfo);
    // Typing filters the names of the chosen type; choosing another type empties the field and
    // fills the list in full.
    connect(ccFeedPluginSearch, &ccLiveSearch::TextChange, this, [this] { fillNames(true); });
    connect(ccFeedPluginSearch, &ccLiveSearch::ReturnAction, this, [this] {
        if (lbNameFeed->ListCount() > 0)
            lbNameFeed->setListIndex(0);
    });
    // Escape selects the first name, as Return does, and also moves the focus to the list.
    connect(ccFeedPluginSearch, &ccLiveSearch::escKeyPressed, this, [this] {
        if (lbNameFeed->ListCount() > 0)
            lbNameFeed->setListIndex(0);
        lbNameFeed->setFocus();
    });
    connect(bbInstall, &BevelButton::Action, this, &wPluginFeed::DoInstall);
    connect(bbDownload, &BevelButton::Action, this, &wPluginFeed::doDownload);

    // The sheet holds the main window and so its menu bar: it takes the keys of its items.
    static const QStringList kItems = {QStringLiteral("EditFind"),        QStringLiteral("EditFindNext"),
                                       QStringLiteral("EditCopy"),        QStringLiteral("TextsizeBigger"),
                                       QStringLiteral("TextsizeSmaller"), QStringLiteral("FileClose"),
                                       QStringLiteral("ToolsInfo")};
    MenuCommands::bind(this, QStringLiteral("FileClose"), [this] { return close(); });
    MenuCommands::bindEnabler(this, [] {
        for (const QString& name : kItems)
            if (QAction* a = MenuCommands::item(name))
                a->setEnabled(true);
    });

    // Login() alone starts the work: the queue built in readFeeds is run from here once the login
    // has succeeded, and QueueCompleted carries on from there.
    connect(m_telnet, &TelnetSocketQNL::LoginSuccess, this, [this] { m_telnet->PerformQueue(m_queue); });
    connect(m_telnet, &TelnetSocketQNL::Output, this, [this](const QString&) {
        // Output lengthens the info text by a "-" as a sign of life. Once the reading has ended
        // this must stop, because readingProgress would bring the closed info window back.
        if (!m_feedsRead)
            readingProgress(m_infoText + QLatin1Char('-'));
    });
    connect(m_telnet, &TelnetSocketQNL::LoginFailed, this, [this] { feedsFailed(QStringLiteral("Login failed")); });
    connect(m_telnet, &TelnetSocketQNL::Error, this, [this](qint32 code, const QString& text) {
        if (code != 10) // a refused login was told already
            feedsFailed(QStringLiteral("Telnet: ") + (text.isEmpty() ? QString::number(code) : text));
    });
    connect(m_telnet, &TelnetSocketQNL::QueueCompleted, this, [this](const TelnetQueuePtr&) {
        // The session text is copied before ShutDown, so that the parsing below does not depend on
        // what the socket keeps after closing.
        const QString session = m_telnet->Result;
        m_telnet->ShutDown();
        const QList<FeedClass> feeds = feedsFromUpdate(session);
        if (feeds.isEmpty()) {
            // The end of the session, at most 400 characters, is shown with the message, since an
            // error of the command usually stands there.
            feedsFailed(QStringLiteral("\"opkg update\" named no feed:\n") + session.right(400));
            return;
        }
        // The values for the work function are copied here, on the GUI thread, so that it need not
        // touch the window's members from the work queue. Without marking, the list of installed
        // packages stays empty.
        const QList<PluginPtr> installed = MarkInstalledPlugins ? m_installed : QList<PluginPtr>();
        const bool mark = MarkInstalledPlugins;
        const QString all = LanguageConstants::kAll();
        QPointer<wPluginFeed> self(this);
        // The feeds are read off the GUI thread; the info window names each as it is read.
        const auto tell = [self](const QString& text) {
            // The call is queued to qApp rather than to the window, so it runs on the GUI thread
            // and its target outlives the window. Whether the window still exists is tested there,
            // not on the work queue.
            QMetaObject::invokeMethod(
                qApp,
                [self, text] {
                    // The flag is tested on arrival because a text may have been waiting in the
                    // event queue while the reading ended.
                    if (self && !self->m_feedsRead)
                        self->readingProgress(text);
                },
                Qt::QueuedConnection);
        };
        // The first function runs on the work queue and returns its results by value. The second
        // receives them and is the one that changes the window; the watch it carries deals with a
        // result that gets dropped.
        ReceiverQueue::post(
            this,
            [feeds, installed, mark, all, tell] {
                namespace LC = LanguageConstants;
                FeedsRead result;
                for (const FeedClass& f : feeds) {
                    // Shows the part of the name after the last slash: "/a/b/main" is shown as
                    // "main".
                    tell(LC::kReading() + QLatin1Char('"') + f.Name.section(QLatin1Char('/'), -1) +
                         QLatin1Char('"'));
                    auto feed = std::make_shared<FeedPluginClass>(f.Name, f.Path);
                    const Dreambox::FileText list = Dreambox::getFile(f.Name);
                    // A list not read still has its record without a name.
                    feed->CreateMyPlugins(list.ok() ? list.text : QString());
                    // A failed read is noted and the loop goes on, so one unreadable feed does not
                    // cost the user the others.
                    if (!list.ok())
                        result.unread << list.failure(f.Name);
                    result.feeds << feed;
                }
                // While the packages are marked, the marking message gains a "-" at every
                // 500th record of each feed.
                QString marking = LC::kMarkingIstalledPlugins() + QLatin1Char('\n');
                if (mark)
                    tell(marking);
                // A null list of installed packages tells groupOffered to mark nothing. The
                // callback refers to locals of this function, so it must not be kept beyond the
                // call.
                result.offered =
                    groupOffered(result.feeds, all, mark ? &installed : nullptr, [&marking, &tell] {
                        marking += QLatin1Char('-');
                        tell(marking);
                    });
                return result;
            },
            [this,
             watch = DeliveryWatch::make([self, from = Dreambox::state()] {
                 // Dropped: the reading's progress ends; after a switch the user learns why.
                 if (self && !Dreambox::sameReceiver(from, Dreambox::state()))
                     self->feedsFailed(
                         QStringLiteral("The receiver in use changed to \"%1\" while the feeds of \"%2\" "
                                        "were read.")
                             .arg(Dreambox::state().BoxName, from.BoxName));
                 else
                     Globals::CloseInfoWindow();
             })](const FeedsRead& result) {
                // Tells the watch that the result has arrived, before anything else is done, so
                // that it is not treated as dropped when the watch goes.
                watch->delivered();
                // Keeps the feeds for showFeedInfo, which lists their names. showFeeds comes next
                // and closes the info window, so a message about unread feeds appears after the
                // lists are filled.
                myFeeds = result.feeds;
                showFeeds(result.offered);
                // A feed that could not be read is said so, not shown as a feed without packages.
                if (!result.unread.isEmpty())
                    showMessage()(LanguageConstants::kFeedsNotRead(), result.unread.join(QLatin1Char('\n')),
                                  this);
            });
    });
}

void wPluginFeed::readingProgress(const QString& text) {
    // The text is kept so that the Output handler can build on it: each call adds one "-" to what
    // the last one showed.
    m_infoText = text;
    Globals::ShowInfo(text, false, this, 0);
}

void wPluginFeed::readFeeds() {
    // The queue has to exist before Login(), because the LoginSuccess handler passes it on. The
    // time limit is likewise set before the connection is made.
    m_queue = std::make_shared<TelnetQueue>();
    m_queue->opkgUpdate();
    readingProgress(LanguageConstants::kReading() + QStringLiteral("Feeds\n"));
    m_telnet->TimeoutSec = 10;
    m_telnet->Login();
}

void wPluginFeed::feedsFailed(const QString& why) {
    // Set first, here too, although nothing was read: output that still arrives during the
    // shutdown must not reopen the info window that is closed below.
    m_feedsRead = true;
    m_telnet->ShutDown();
    Globals::CloseInfoWindow();
    showMessage()(why, QString(), this);
}

void wPluginFeed::showFeeds(const OfferedPackages& offered) {
    m_feedsRead = true;
    myPlugins = offered.plugins;
    PluginLists::fillTypeList(lbTypeFeed, offered.rows);
    Globals::CloseInfoWindow();
    // Selects the last type. With no types the index is -1, which means no selection.
    lbTypeFeed->setListIndex(lbTypeFeed->ListCount() - 1);
    lbNameFeed->setFocus();
}

void wPluginFeed::lbTypeFeed_Change() {
    {
        // Emptying the field would otherwise count as typing and run fillNames(true). The scope
        // ends before the list is filled, so it covers the clearing and nothing more.
        Globals::DontActScope quiet;
        ccFeedPluginSearch->ClearText();
    }
    fillNames(false);
}

// Rebuilds the name list from the container stored in the chosen type's row. With filtered set,
// names that do not match the search text are left out; with no type chosen the list stays empty.
void wPluginFeed::fillNames(bool filtered) {
    lbNameFeed->DeleteAllRows();
    const int typeRow = lbTypeFeed->ListIndex();
    const PluginFeedContainerPtr container =
        typeRow < 0 ? nullptr : lbTypeFeed->CellTag(typeRow, 0).value<PluginFeedContainerPtr>();
    if (!container)
        return;
    const QPixmap blank = PluginLists::blankRowPicture();
    for (const PluginFeedPtr& p : container->myPlugins) {
        if (filtered && !ccFeedPluginSearch->StringFound(p->PluginName()))
            continue;
        lbNameFeed->AddRow(p->PluginName());
        const int r = lbNameFeed->LastIndex();
        // The record travels with its row, so sorting and filtering cannot separate them.
        // selectedRecords reads it back from here; the row number says nothing about the place in
        // the container.
        lbNameFeed->setCellTag(r, 0, QVariant::fromValue(p));
        if (MarkInstalledPlugins)
            lbNameFeed->setRowPicture(r, p->isInstalled ? DonePic() : blank);
    }
    // The full list is sorted by the list box, while a filtered one keeps the order of the
    // container.
    if (!filtered)
        lbNameFeed->Sort();
    if (lbNameFeed->ListCount() > 0)
        lbNameFeed->setListIndex(0);
    // Counts the rows on show: if 3 of 200 names match the search, the label says 3.
    lObjectCount->setText(QString::number(lbNameFeed->ListCount()) + QLatin1Char(' ') + LanguageConstants::kObjects());
}

// Collects the records from top to bottom, so first() is the uppermost selected row for the
// callers that use one record. A row without a record is passed over.
QList<PluginFeedPtr> wPluginFeed::selectedRecords() const {
    QList<PluginFeedPtr> out;
    for (int r = 0; r < lbNameFeed->ListCount(); ++r)
        if (lbNameFeed->Selected(r))
            if (const PluginFeedPtr p = lbNameFeed->CellTag(r, 0).value<PluginFeedPtr>())
                out << p;
    return out;
}

void wPluginFeed::lbNameFeed_Change() {
    const QList<PluginFeedPtr> chosen = selectedRecords();
    bbDownload->setEnabled(!chosen.isEmpty());
    bbInstall->setEnabled(!chosen.isEmpty());
    // With several packages selected, the text is that of the uppermost one.
    taInfoFeed->setText(chosen.isEmpty() ? QString() : chosen.first()->Info);
}

bool wPluginFeed::lbNameFeed_CopyAction() {
    const QList<PluginFeedPtr> chosen = selectedRecords();
    // Copies the download address of the uppermost selected package in place of its name. With
    // nothing selected the clipboard keeps its content.
    if (!chosen.isEmpty())
        QApplication::clipboard()->setText(chosen.first()->DownloadURL());
    return true;
}

void wPluginFeed::showFeedInfo() {
    QString names;
    for (const auto& feed : myFeeds)
        names += feed->Name + QLatin1Char('\n');
    showMessage()(QStringLiteral("Feed Info:"), names, this);
}

// Asks, installs, then has the installed list read again. The steps are chained by callbacks: the
// dialog's answer starts wPluginInstall::run, and its end calls m_afterInstall. The function
// itself returns before the installation is over.
void wPluginFeed::DoInstall() {
    const QList<PluginFeedPtr> records = selectedRecords();
    if (records.isEmpty())
        return;
    // The package names are copied out now, so a selection changed while the question is open does
    // not alter what gets installed.
    QStringList names;
    for (const PluginFeedPtr& p : records)
        names << p->Package;
    namespace LC = LanguageConstants;
    // A single package is named in quotation marks on a line of its own; several are counted, so
    // three give " 3 " followed by the word for objects.
    const QString question =
        LC::kReallyInstall() + QStringLiteral(": ") + // both colons stay, as on the Plugins page
        (names.size() == 1
             ? QStringLiteral("\n\"") + names.first() + QStringLiteral("\" ?")
             : QStringLiteral(" %1 ").arg(names.size()) + LC::kObjects() + QStringLiteral("  ?"));
    // The window can be closed while the dialog or the installation runs, so both callbacks test
    // the pointer before they use it.
    QPointer<wPluginFeed> self(this);
    wPluginInstallDialog::ask(question, this, QStringLiteral("install"), [self, names](bool yes, const QString& options) {
        if (!yes || !self)
            return;
        wPluginInstall::run(PackageJob::Kind::Feed, names, options, self, QString(), [self](bool ok) {
            if (!self)
                return;
            // The installed list is read again; the marks follow when it arrives (setInstalled).
            Globals::ShowInfo(LanguageConstants::kReading() + QStringLiteral("Plugins..."), false, self, 0);
            // Called after a failed installation too, with ok false.
            if (self->m_afterInstall)
                self->m_afterInstall(ok);
        });
    });
}

void wPluginFeed::setInstalled(const QList<PluginPtr>& installed) {
    m_installed = installed;
    if (MarkInstalledPlugins) {
        // Names are compared in lower case on both sides, so "Foo" and "foo" are the same package.
        // The set spares a walk through the installed list for each offered record.
        QSet<QString> names;
        for (const PluginPtr& p : installed)
            names.insert(p->Package().toLower());
        for (const PluginFeedPtr& p : myPlugins)
            if (names.contains(p->Package.toLower()))
                p->isInstalled = true;
    }
    // The lists again with the new marks, the search emptied, the same rows in view.
    const int typeRow = lbTypeFeed->ListIndex();
    const int nameRow = lbNameFeed->ListIndex();
    // Row and scroll position have to be read before the reselect, because refilling the list
    // selects its first row.
    const int scroll = lbNameFeed->ScrollPosition();
    PluginLists::reselect(lbTypeFeed, typeRow);
    // The refilled list may have fewer rows than before, so the old index is used only if it still
    // exists.
    if (nameRow >= 0 && nameRow < lbNameFeed->ListCount())
        lbNameFeed->setListIndex(nameRow);
    lbNameFeed->setScrollPosition(scroll);
}

void wPluginFeed::doDownload() {
    const QList<PluginFeedPtr> records = selectedRecords();
    if (records.isEmpty())
        return;
    const QString folder = chooseFolder()(this);
    if (folder.isEmpty())
        return;
    // The items take the address and file name out of the records before the download starts, so
    // later changes of the list do not touch the batch.
    QList<FeedDownload::Item> items;
    for (const PluginFeedPtr& p : records)
        items << FeedDownload::Item{p->DownloadURL(), p->FileName};
    // One batch at a time: an earlier one still known here is cancelled before the new one takes
    // its place.
    if (m_download)
        m_download->cancel();
    m_download = new FeedDownload(items, folder, this);
    // The handler below captures this pointer and not the member, because m_download may belong to
    // a later batch by the time this one finishes.
    FeedDownload* d = m_download;
    // The sheet connects to finished in its constructor, ahead of the connection below. Qt calls
    // slots in the order they were connected, so the sheet closes before the errors are shown.
    auto* sheet = new wHTTPDownload(d, this);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->show();
    connect(d, &FeedDownload::finished, this, [this, d](int, const QStringList& errors) {
        if (!errors.isEmpty())
            showMessage()(errors.join(QLatin1Char('\n')), QString(), this);
        // The download is the sender of the signal being handled, so it is deleted later from the
        // event loop and not here.
        d->deleteLater();
        // Clears the member only if it still names this batch; a newer one must stay known, or
        // closeEvent could not cancel it.
        if (m_download == d)
            m_download = nullptr;
    });
    // Started last, when the sheet and the handler above are connected, so that neither misses a
    // signal.
    d->start();
}

void wPluginFeed::DoGlobalSearch() {
    wPluginSearch::open(true, lbTypeFeed, lbNameFeed, this);
}

// Shows the menu for a context click and reports true; for other clicks it returns false and
// changes nothing. The selection is put right first, because the menu enables its entries by it.
bool wPluginFeed::contextClick(Listbox* list, int x, int y) {
    if (!wControl::isContextClick())
        return false;
    if (list == lbNameFeed) {
        // A row outside the selection becomes the selection; below the rows, none.
        lbNameFeed->setFocus();
        // A click inside an existing selection leaves it whole, so the menu can act on several
        // packages at once.
        const int row = lbNameFeed->RowFromXY(x, y);
        if (row < 0 || !lbNameFeed->Selected(row))
            lbNameFeed->setListIndex(row);
    }
    FeedContextMenu(false);
    return true;
}

void wPluginFeed::FeedContextMenu(bool atMainWindow) {
    namespace LC = LanguageConstants;
    const bool chosen = !selectedRecords().isEmpty();
    QMenu menu;
    QAction* download = menu.addAction(LC::kDownload() + QStringLiteral("..."));
    download->setData(QStringLiteral("download"));
    QAction* install = menu.addAction(LC::kInstall() + QStringLiteral("..."));
    install->setData(QStringLiteral("install"));
    for (QAction* a : {download, install})
        a->setEnabled(chosen);
    // The flag decides where the menu opens: the X key passes true because there is no click to
    // place it by, the mouse handlers pass false.
    const QAction* hit = ControlDialogs::chooseMenuItem(&menu, atMainWindow);
    const QString tag = hit ? hit->data().toString() : QString();
    if (tag == QLatin1String("download"))
        doDownload();
    else if (tag == QLatin1String("install"))
        DoInstall();
}

bool wPluginFeed::DoKeyDown(const QString& key) {
    const QString k = key.toUpper();
    if (k == QLatin1String("D"))
        doDownload();
    else if (k == QLatin1String("I"))
        DoInstall();
    else if (k == QLatin1String("G"))
        DoGlobalSearch();
    else if (k == QLatin1String("X"))
        FeedContextMenu(true);
    else
        return false;
    return true;
}

void wPluginFeed::closeEvent(QCloseEvent* e) {
    // Running work is stopped before the window goes: first the download, then the telnet session,
    // and then the info window that the reading may have left open.
    if (m_download)
        m_download->cancel();
    m_telnet->ShutDown();
    Globals::CloseInfoWindow();
    QuarnPrefs::SetPref(kFeedBoundsKey, this);
    Globals::state().PluginFeedWindowIsOpen = false;
    if (m_closed) {
        // Moved out and cleared before the call, so that a further close event, even one from
        // within the callback, does not run it again. The window is still whole at this point.
        auto closed = std::move(m_closed);
        m_closed = nullptr;
        closed();
    }
    ResizeableSheetWindow::closeEvent(e);
}
