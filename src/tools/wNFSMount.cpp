/*
 * Shows the folders this computer exports over NFS and, on OK, carries the edited list through to
 * the receiver. The run is a chain of asynchronous steps, with signals and queue callbacks leading
 * from one to the next: the local exports file is written, old movie locations are removed, the
 * receiver's /etc/auto.network is rebuilt and uploaded by FTP, its network is restarted by telnet
 * and the ticked names are added as movie locations. m_working keeps a second OK out while the
 * chain runs, and m_map records how far the receiver's map has got, for error messages. Opening
 * must have loaded the receiver's map before OK can start.
 */
#include "tools/wNFSMount.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QShowEvent>

#include <unistd.h>

#include "core/QuarnPrefs.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsFiles.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsLog.h"
#include "receiver/GlobalsPrograms.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "platform/ftp/FTPModule.h"
#include "platform/ftp/FTPSocket.h"
#include "platform/ui/Beep.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PushButton.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxMovies.h"
#include "receiver/NfsExports.h"
#include "receiver/ReceiverQueue.h"
#include "receiver/TelnetSocketQNL.h"
#include "ui/DropOnRowListbox.h"
#include "platform/ui/FileDialogs.h"

namespace {

// The sheet in use. Event_Close empties it ahead of the deletion, and the QPointer turns null by
// itself if the object is destroyed another way.
QPointer<wNFSMount> g_nfsMount;
const QString kBoundsKey = QStringLiteral("NFS MacMounts");
const QString kWidthsKey = QStringLiteral("lbMountscWidths");

// Both answers of the receiver travel together from the work queue to the window, so the list is
// filled once with map and locations at hand.
struct Opening {
    Dreambox::FileText map;
    QStringList locations;
};

// ", 150, 100": an empty width is the column that takes what the others leave.
QString widthsForList(const QString& stored) {
    // The stored ", 150, 100" splits into "", " 150" and " 100" and comes out as "*,150,100".
    // Trimming comes before the test, so a width made of blanks counts as empty too.
    QStringList parts = stored.split(QLatin1Char(','));
    for (QString& p : parts) {
        p = p.trimmed();
        if (p.isEmpty())
            p = QStringLiteral("*");
    }
    return parts.join(QLatin1Char(','));
}

} // namespace

// Returned by reference, so code elsewhere can assign the hook. It is empty until then, which is
// why Event_Open tests it before the call.
std::function<void()>& wNFSMount::stopFtpPollTimer() {
    static std::function<void()> hook;
    return hook;
}

// After Event_Close has emptied g_nfsMount, the next call makes a new sheet, even if the closed
// one still waits for its deletion.
wNFSMount* wNFSMount::instance() {
    if (!g_nfsMount) {
        QWidget* main = Globals::mainWindowIfAny();
        g_nfsMount = new wNFSMount(main);
    }
    return g_nfsMount;
}

wNFSMount::wNFSMount(QWidget* parent) : Dialog(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    // Window modality blocks the parent's window, so it needs a parent; with no main window the
    // sheet is modal to the whole program instead.
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("NFS Mounts"));
    resize(601, 266);
    setMinimumSize(601, 266);
    setMaximumSize(32000, 32000);

    // The code below reaches the user, the folder chooser and the local address through these
    // members, so a replacement set after construction takes effect. LocalIP is also copied into
    // myAutoNetwork by getAutoNetworkFile and has to be replaced before that runs; ExportsFilePath
    // is read as the sheet opens.
    ExportsFilePath = NfsExports::ExportsFile();
    LocalIP = [] { return Globals::getLocalIP(); };
    // Its one question writes the computer's exports file over.
    askUser = [this](const QString& message, const QString& explanation) {
        return Globals::AskYesNo(message, this, explanation, Globals::DefaultAnswer::Safe);
    };
    showMessage = [this](const QString& message) { Globals::ShowInfo(message, this, QString()); };
    showProgress = [this](const QString& text) { Globals::ShowInfo(text, false, this, 0); };
    closeProgress = [] { Globals::CloseInfoWindow(); };
    chooseFolder = [this] { return FileDialogs::getExistingDirectory(this); };

    CreateControls();
    // The grip is a child of its own: made after the anchored layout, which must come first.
    setSizeGripEnabled(true);
    AddMenuHandlers();
    // Covers a sheet constructed directly: instance() then returns this one rather than making a
    // second.
    if (!g_nfsMount)
        g_nfsMount = this;
}

wNFSMount::~wNFSMount() = default;

void wNFSMount::CreateControls() {
    using namespace Placement;
    setDesignSize(this, QSize(601, 266));
    const Locks all = LockLeft | LockTop | LockRight | LockBottom;

    GroupBox1 = new GroupBox(this);
    GroupBox1->setCaption(LanguageConstants::kMountedMacFolders());
    QFont f = GroupBox1->font();
    f.setBold(true);
    f.setPointSize(10);
    GroupBox1->setFont(f);
    place(GroupBox1, 20, 28, 561, 189, all);

    lbMounts = new DropOnRowListbox(this);
    lbMounts->setObjectName(QStringLiteral("lbMounts"));
    lbMounts->setColumnCount(3);
    lbMounts->setHasHeading(true);
    lbMounts->setHeading(0, QStringLiteral("path"));
    lbMounts->setHeading(1, QStringLiteral("mount name"));
    lbMounts->setHeading(2, QStringLiteral("movie location"));
    lbMounts->setColumnWidths(QStringLiteral("*,150,100"));
    lbMounts->setColumnsResizable(true);
    lbMounts->setSelectionType(Listbox::SelectionMultiple);
    lbMounts->Disabled = true;
    place(lbMounts, 33, 50, 535, 139, all);

    bbAddFolder = new BevelButton(this);
    bbAddFolder->setCaption(QStringLiteral("+"));
    // With Qt::NoFocus a click leaves the keyboard focus where it was, for instance in the list,
    // whose Backspace and Delete keys remove rows.
    bbAddFolder->setFocusPolicy(Qt::NoFocus);
    place(bbAddFolder, 33, 192, 20, 20, LockLeft | LockBottom);
    bbRemoveFolder = new BevelButton(this);
    bbRemoveFolder->setCaption(QStringLiteral("-"));
    bbRemoveFolder->setFocusPolicy(Qt::NoFocus);
    bbRemoveFolder->setEnabled(false);
    place(bbRemoveFolder, 52, 192, 20, 20, LockLeft | LockBottom);

    // Holds both buttons so that they are placed as one. Their positions are relative to it: 95 +
    // a gap of 12 + 95 fills its width of 202.
    ccOkCancel2 = new QWidget(this);
    place(ccOkCancel2, 379, 229, 202, 22, LockRight | LockBottom);
    pbCancel = new PushButton(LanguageConstants::kCancel(), ccOkCancel2);
    pbCancel->setGeometry(0, 0, 95, 20);
    pbCancel->setCancel(true);
    pbOk = new PushButton(LanguageConstants::kOkButton(), ccOkCancel2);
    pbOk->setGeometry(107, 0, 95, 20);
    pbOk->setDefault(true);

    myTelnetSocket = new TelnetSocketQNL(this);
    myTelnetSocket->TimeoutSec = 5;
    // A network restart that takes the receiver away must not leave the sheet waiting for ever.
    myTelnetSocket->IdleTimeoutSec = 60;
    myFTPSocket = new FTPSocket(this);
    myFTPSocket->ConnectionType = 0;
    myExportsWriter = new NfsExports::Writer(this);

    StaticText2 = new Label(this);
    StaticText2->setText(LanguageConstants::kMountMacFolderOnBox());
    StaticText2->setBold(true);
    StaticText2->setTextColor(QColor(0x6A, 0x6A, 0x6A));
    place(StaticText2, 20, 6, 561, 20, LockLeft | LockTop | LockRight);
    // The list and the + and - buttons lie over the box's area as its siblings, not its children,
    // so the box has to be at the bottom of the stack to leave them visible and clickable.
    GroupBox1->lower();

    lbMounts->onKeyDown = [this](const QString& key) { return lbMounts_KeyDown(key); };
    connect(lbMounts, &Listbox::Open, this, &wNFSMount::lbMounts_Open);
    connect(lbMounts, &Listbox::Change, this, &wNFSMount::lbMounts_Change);
    connect(lbMounts, &Listbox::Close, this, &wNFSMount::lbMounts_Close);
    connect(lbMounts, &DropOnRowListbox::DropObject, this,
            [this](const QMimeData* item, int, bool, DropOnRowListbox*, int) { lbMounts_DropObject(item); });
    connect(bbAddFolder, &BevelButton::Action, this, &wNFSMount::bbAddFolder_Action);
    connect(bbRemoveFolder, &BevelButton::Action, this, &wNFSMount::bbRemoveFolder_Action);
    connect(pbCancel, &PushButton::Action, this, &wNFSMount::ccOkCancel2_CancelAction);
    connect(pbOk, &PushButton::Action, this, &wNFSMount::ccOkCancel2_OkAction);
    connect(myTelnetSocket, &TelnetSocketQNL::LoginSuccess, this, &wNFSMount::myTelnetSocket_LoginSuccess);
    connect(myTelnetSocket, &TelnetSocketQNL::QueueCompleted, this,
            &wNFSMount::myTelnetSocket_QueueCompleted);
    connect(myTelnetSocket, &TelnetSocketQNL::LoginFailed, this, &wNFSMount::myTelnetSocket_LoginFailed);
    connect(myTelnetSocket, &TelnetSocketQNL::Error, this, &wNFSMount::myTelnetSocket_Error);
    connect(myTelnetSocket, &TelnetSocketQNL::Output, this, &wNFSMount::myTelnetSocket_Output);
    connect(myFTPSocket, &FTPSocket::LoggedIn, this, &wNFSMount::myFTPSocket_LoggedIn);
    connect(myFTPSocket, &FTPSocket::QueueCompleted, this, &wNFSMount::myFTPSocket_QueueCompleted);
    connect(myFTPSocket, &FTPSocket::LoginFailed, this,
            [this](const FTPResponse&) { fail(LanguageConstants::kNfsFtpLoginFailed()); });
    // During the upload an error is followed by QueueCompleted, which goes on; before it the
    // login has ended.
    connect(myFTPSocket, &FTPSocket::TCPError, this, [this](qint32 code) {
        if (!m_uploading)
            fail(LanguageConstants::kNfsFtpConnectionFailed().arg(code));
    });
    // Split by m_uploading like the error above: before the upload a time-out ends the run through
    // fail, during it the outcome is left to myFTPSocket_QueueCompleted.
    connect(myFTPSocket, &FTPSocket::TimedOut, this, [this](const FTPCommand&, const FTPResponse&) {
        if (!m_uploading)
            fail(LanguageConstants::kNfsFtpTimeOut());
    });
    connect(myExportsWriter, &NfsExports::Writer::finished, this, &wNFSMount::exportsWritten);
}

void wNFSMount::AddMenuHandlers() {
    MenuCommands::bind(this, QStringLiteral("FileClose"), [this] { return _FileClose_Action(); });
    MenuCommands::bind(this, QStringLiteral("FileNew"), [this] { return _FileNew_Action(); });
    // Menu items are looked up by name at the time of the call, and a name that finds no action is
    // passed over.
    MenuCommands::bindEnabler(this, [] {
        for (const char* name : {"FileClose", "TextsizeBigger", "TextsizeSmaller", "FileNew"})
            if (QAction* a = MenuCommands::item(QLatin1String(name)))
                a->setEnabled(true);
        if (QAction* a = MenuCommands::item(QStringLiteral("FileNew")))
            a->setText(QStringLiteral("New Mount..."));
        if (QAction* a = MenuCommands::item(QStringLiteral("FileOpen")))
            a->setText(QStringLiteral("Open..."));
    });
}

// The names are fixed, so a file of an earlier run can still lie at the same path; the callers
// remove it before they write.
QString wNFSMount::tempPath(const QString& name) const {
    return QDir(Globals::TempFolder()).filePath(name);
}

void wNFSMount::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A window can get more than one show event. Without this flag a later one would empty the
    // list and load it again, losing the user's edits. The list is opened first, so that its
    // columns are set up before Event_Open fills them.
    if (!m_opened) {
        m_opened = true;
        lbMounts->open();
        Event_Open();
    }
}

void wNFSMount::lbMounts_Open() {
    lbMounts->setHeading(0, LanguageConstants::kPath());
    lbMounts->setHeading(1, LanguageConstants::kMountName());
    lbMounts->setHeading(2, LanguageConstants::kMovieLocation());
    lbMounts->AcceptFileDrop();
    lbMounts->setColumnType(1, Listbox::TypeEditable);
    lbMounts->setColumnType(2, Listbox::TypeCheckbox);
    // The default ", 150, 100" gives the path column whatever the other two leave. lbMounts_Close
    // stores the widths as they stand when the sheet closes.
    lbMounts->setColumnWidths(widthsForList(QuarnPrefs::GetPref(kWidthsKey, QStringLiteral(", 150, 100"))));
}

void wNFSMount::Event_Open() {
    if (stopFtpPollTimer())
        stopFtpPollTimer()();
    QuarnPrefs::GetPref(kBoundsKey, this, true, true, true, true);
    InputText.clear();
    lbMounts->DeleteAllRows();
    QFile::remove(tempPath(QStringLiteral("exports")));
    // Looked up now because a run of OK creates the file. AddMovieLocations needs the earlier
    // answer at its end to decide whether to show the notice for a first mount.
    FirstMounting = !QFileInfo::exists(ExportsFilePath);

    // The receiver's answers come from the work queue; the list fills when they are in.
    m_loading = true;
    pbOk->setEnabled(false);
    ReceiverQueue::post(
        this,
        [] {
            Opening o;
            o.map = Dreambox::getFile(QStringLiteral("/etc/auto.network"));
            Dreambox::GetMovieLocations(o.locations);
            return o;
        },
        [this](const Opening& o) {
            // The order matters: fillRows looks up mount names in myAutoNetwork and ticks rows by
            // comparing them with MovieLocation, so both must be set before it runs.
            getAutoNetworkFile(o.map);
            MovieLocation = o.locations;
            fillRows();
            m_loading = false;
            pbOk->setEnabled(true);
            emit Loaded();
        });
}

// Anything but a text answer gives an empty map, so that the list can still be filled. MapState
// remembers the difference: after Failed, UpdateMacExports refuses to go on, because a map built
// from nothing would replace the receiver's own and drop its other lines.
void wNFSMount::getAutoNetworkFile(const Dreambox::FileText& answer) {
    MapState = AutoNetworkClass::Classify(answer);
    myAutoNetwork = std::make_unique<AutoNetworkClass>(
        MapState == AutoNetworkClass::MapAnswer::Text ? answer.text : QString());
    myAutoNetwork->LocalIP = LocalIP;
}

void wNFSMount::fillRows() {
    QFile file(ExportsFilePath);
    if (!file.open(QIODevice::ReadOnly))
        return; // nothing exported yet, or not readable: the list starts empty
    const QList<NfsExports::Entry> entries = NfsExports::Parse(QString::fromUtf8(file.readAll()));
    for (const NfsExports::Entry& e : entries) {
        // An entry without a path, such as a comment, is shown as its whole line. It stays in the
        // list so that it keeps its place when the file is written again.
        const QString shown = e.path.isEmpty() ? e.line : e.path;
        lbMounts->AddRow(QStringList{shown, QString(), QString()});
        const int row = lbMounts->LastIndex();
        lbMounts->setRowTag(row, e.line); // written back unchanged
        if (e.path.isEmpty())
            continue;
        const QString name = myAutoNetwork->GetMountName(AutoNetworkClass::MapPath(e.path));
        lbMounts->setCell(row, 1, name);
        if (isMovieLocation(name))
            lbMounts->setCellCheck(row, 2, true);
    }
}

// One mount name can stand for several spellings of its location; a match with one of them,
// whatever the case of the letters, is enough.
bool wNFSMount::isMovieLocation(const QString& name) const {
    const QStringList forms = AutoNetworkClass::LocationsOf(name);
    for (const QString& location : MovieLocation)
        for (const QString& form : forms)
            if (location.compare(form, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

bool wNFSMount::lbMounts_KeyDown(const QString& key) {
    // Character 8 is Backspace and 127 is Delete. The result is false for these keys as well as
    // for others.
    if (key == QString(QChar(8)) || key == QString(QChar(127)))
        Globals::RemoveSelectedRows(*lbMounts);
    return false;
}

void wNFSMount::lbMounts_Change() {
    bbRemoveFolder->setEnabled(lbMounts->ListIndex() >= 0);
}

// Takes the first dropped item and ignores the rest. The row it was dropped on plays no part: the
// folder is added as a new row. A file, or a drop without items, just beeps.
void wNFSMount::lbMounts_DropObject(const QMimeData* item) {
    Globals::BringMyAppInFront(true, this);
    const QStringList items = DragItem::FolderItems(item);
    if (!items.isEmpty() && QFileInfo(items.first()).isDir())
        AddFolderToListBox(items.first());
    else
        Beep::beep();
}

void wNFSMount::lbMounts_Close() {
    QuarnPrefs::SetPref(kWidthsKey, lbMounts->ColumnWidths());
}

void wNFSMount::bbAddFolder_Action() {
    doDialogSelectNewMount();
}

void wNFSMount::bbRemoveFolder_Action() {
    Globals::RemoveSelectedRows(*lbMounts);
    // Brings the - button in line with the selection that the removal leaves behind.
    lbMounts_Change();
}

void wNFSMount::doDialogSelectNewMount() {
    const QString folder = chooseFolder();
    if (!folder.isEmpty())
        AddFolderToListBox(folder);
}

void wNFSMount::AddFolderToListBox(const QString& folder) {
    // The clean absolute path makes duplicates comparable and gives the mount name its last part:
    // "/Volumes/Films/" becomes "/Volumes/Films" and so "Mac_Films", while fileName() of a path
    // that ends in a slash would be empty.
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (path.contains(QLatin1Char(' '))) {
        showMessage(LanguageConstants::kYouCantMountFolderWithSPACES());
        return;
    }
    // A folder already listed is passed over without a message. Case is ignored, so
    // "/Volumes/Films" and "/volumes/films" count as one folder.
    for (int row = 0; row < lbMounts->ListCount(); ++row)
        if (lbMounts->Cell(row, 0).compare(path, Qt::CaseInsensitive) == 0)
            return;
    // The new row gets no row tag. That is how Rows and NewExportsText tell it from a row read
    // from the exports file, whose tag holds the original line.
    lbMounts->AddRow(QStringList{path, QString(), QString()});
    const int row = lbMounts->LastIndex();
    lbMounts->setCellCheck(row, 2, true);
    lbMounts->setCell(row, 1, "Mac_" + QFileInfo(path).fileName());
    lbMounts->EditCell(row, 1);
    // The suggested name is selected whole, so typing replaces it. The 100 is an upper bound:
    // QLineEdit ends the selection at the end of the text, after 9 characters for "Mac_Films".
    if (QLineEdit* editor = lbMounts->ActiveCell()) {
        editor->setText("Mac_" + QFileInfo(path).fileName());
        editor->setSelection(0, 100);
    }
}

QList<MountRow> wNFSMount::Rows() const {
    QList<MountRow> rows;
    for (int row = 0; row < lbMounts->ListCount(); ++row) {
        const QString line = lbMounts->RowTag(row).toString();
        // For a row from the exports file the path is taken from the original line, for a new row
        // from the cell. Name and tick come from the cells in both cases, so edits to them count
        // for old rows too.
        const QString path = line.isEmpty() ? lbMounts->Cell(row, 0) : NfsExports::ExportPath(line);
        if (path.isEmpty())
            continue; // a comment of the exports file
        rows.append({path, lbMounts->Cell(row, 1), lbMounts->CellCheck(row, 2)});
    }
    return rows;
}

// Builds the whole file in list order. Rows with a tag give back their line as it was read,
// comments included; new rows get a line made from the receiver's address and the user and group
// ids this program runs under. A removed row is simply no longer there.
QString wNFSMount::NewExportsText() const {
    QStringList lines;
    const QString client = Dreambox::state().BoxIP.trimmed();
    for (int row = 0; row < lbMounts->ListCount(); ++row) {
        const QString line = lbMounts->RowTag(row).toString();
        if (!line.isEmpty()) {
            lines << line;
            continue;
        }
        QString path = lbMounts->Cell(row, 0);
        path.remove(QLatin1Char('"'));
        lines << NfsExports::ExportLine(path, client, ::getuid(), ::getgid());
    }
    return NfsExports::ExportsText(lines);
}

void wNFSMount::ccOkCancel2_CancelAction() {
    InputText.clear();
    close();
}

void wNFSMount::ccOkCancel2_OkAction() {
    // During loading there is no map to work on yet, and a second run would use the same temporary
    // files and sockets as the one under way.
    if (m_loading || m_working)
        return;
    InputText = QStringLiteral("OK");
    UpdateMacExports();
}

// Ends a run that broke off in the FTP or telnet steps. The sheet stays open and, with m_working
// released, OK can start another run. What was already done to the receiver is added below the
// message.
void wNFSMount::fail(const QString& message) {
    m_working = false;
    closeProgress();
    const QString done = outcomeText();
    showMessage(done.isEmpty() ? message : message + QStringLiteral("\n\n") + done);
}

// Empty until the old movie locations have been removed, as m_map leaves Untouched right after
// that step. This is why the first sentence holds for the other three states.
QString wNFSMount::outcomeText() const {
    if (m_map == MapOutcome::Untouched)
        return {};
    QString text =
        QStringLiteral("The movie locations of this computer's old mounts were removed from the receiver.");
    if (m_map == MapOutcome::Changed)
        text += QStringLiteral(" Its /etc/auto.network was changed.");
    else if (m_map == MapOutcome::Unchanged)
        text += QStringLiteral(" Its /etc/auto.network was not changed: the old map is there whole.");
    else
        text += QStringLiteral(" Its /etc/auto.network was not sent yet: the old map is there whole.");
    return text;
}

void wNFSMount::UpdateMacExports() {
    // What an earlier OK did is told with that run only.
    m_map = MapOutcome::Untouched;
    // Up to the question nothing has been written here or on the receiver, and m_working is not
    // set yet, so a refusal can simply return and leave the sheet usable.
    if (MapState == AutoNetworkClass::MapAnswer::Failed) {
        Beep::beep();
        showMessage(LanguageConstants::kNfsAutoNetworkUnreadable());
        return;
    }
    if (!NfsExports::ValidClient(Dreambox::state().BoxIP.trimmed())) {
        Beep::beep();
        showMessage(LanguageConstants::kNfsReceiverAddressUnusable());
        return;
    }
    const QString reason = myExportsWriter->CannotRunReason();
    if (!reason.isEmpty()) {
        Beep::beep();
        showMessage(reason);
        return;
    }
    if (!askUser(LanguageConstants::kNfsChangeExportsQuestion(),
                 LanguageConstants::kNfsChangeExportsExplanation().arg(myExportsWriter->config.target,
                                                                       Dreambox::state().BoxIP))) {
        Beep::beep();
        return;
    }
    const QString file = tempPath(QStringLiteral("exports"));
    QFile::remove(file);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(NewExportsText().toUtf8() + "\n") < 0) {
        Beep::beep();
        showMessage(LanguageConstants::kNfsErrorWritingExports());
        return;
    }
    // The writer is given the file by name, so what QFile still buffers has to be on disk before
    // it starts.
    out.close();
    QStringList expected;
    for (const MountRow& r : Rows())
        expected << r.path;
    // Set ahead of start, so that exportsWritten finds it set and can release it even if the
    // result were to come at once.
    m_working = true;
    myExportsWriter->start(file, expected);
}

void wNFSMount::exportsWritten(bool ok, const QString& message) {
    // At this point the receiver is still untouched, so a failure needs no outcomeText. A message
    // that comes with success is shown as a notice and the run goes on.
    if (!ok) {
        m_working = false;
        Beep::beep();
        showMessage(message);
        return;
    }
    if (!message.isEmpty())
        showMessage(message);
    showProgress(LanguageConstants::kNfsConfigureNetwork());

    // The old mounts' locations go first, found in the very lines removed next.
    AutoNetworkClass old = *myAutoNetwork;
    const QString ip = LocalIP();
    old.LocalIP = [ip] { return ip; };
    ReceiverQueue::post(
        this, [old]() mutable { old.RemoveAllMacMovieLocations(); },
        [this] {
            m_map = MapOutcome::NotSent;
            // Removing has to come before creating, or the new lines would go with the old. The
            // lines are made anew from the rows, so a folder taken off the list also leaves the
            // map.
            myAutoNetwork->RemoveAllMacLines();
            myAutoNetwork->CreateMacLines(Rows());
            showProgress(LanguageConstants::kNfsUploadAutoNetwork());
            UploadAutoNetworkFile();
        });
}

void wNFSMount::UploadAutoNetworkFile() {
    const QString file = tempPath(QStringLiteral("auto.network"));
    QFile::remove(file);
    QFile out(file);
    // A write can succeed into QFile's buffer and fail later, on a full disk for example; flush
    // brings that out before a cut map is uploaded.
    if (!out.open(QIODevice::WriteOnly) || out.write(myAutoNetwork->GetAutoNetworkString().toUtf8()) < 0 ||
        !out.flush()) {
        m_working = false;
        showMessage(LanguageConstants::kNfsErrorWritingAutoNetwork() + QStringLiteral("\n\n") +
                    outcomeText());
        return;
    }
    out.close();
    // Each upload gets a fresh queue, so errors of an earlier run do not count. It is kept as a
    // member because myFTPSocket_QueueCompleted reads its errors afterwards.
    myFTPQueue = std::make_shared<FTPQueue>();
    // The map goes up under a hidden name beside it and takes its place only when whole: a cut or a
    // full flash leaves the old map as it was, with the lines of the user's other shares.
    myFTPQueue->UploadsViaPartFile = true;
    myFTPQueue->UploadFile(file, QStringLiteral("/etc/auto.network"));
    ConnectMyFTPSocket();
}

void wNFSMount::ConnectMyFTPSocket() {
    const Dreambox::State& box = Dreambox::state();
    // The port setting, kept as text, counts only for a receiver reached over the internet;
    // otherwise it is 21, the standard FTP port.
    const int port = box.BoxIsInternet ? Dreambox::leadingInt(box.BoxServerFtpPort) : 21;
    if (myFTPSocket->IsConnected())
        myFTPSocket->Close();
    myFTPSocket->Encoding = QStringConverter::Utf8;
    // Cleared before Login, so that an error or time-out while connecting goes to fail.
    m_uploading = false;
    myFTPSocket->Login(box.BoxIP, port, box.BoxUserName, box.BoxPassword);
}

void wNFSMount::myFTPSocket_LoggedIn() {
    // Set before Perform, so that an error raised as the upload starts is already left to
    // myFTPSocket_QueueCompleted.
    m_uploading = true;
    showProgress(LanguageConstants::kNfsUploadAutoNetwork() + QStringLiteral("..."));
    myFTPSocket->Perform(myFTPQueue);
}

void wNFSMount::myFTPSocket_QueueCompleted() {
    m_uploading = false;
    // Both outcomes lead on to the network restart; they differ in m_map and in what the user is
    // told. Of several errors the reasons of the first are shown.
    if (myFTPQueue && myFTPQueue->HasErrors()) {
        m_map = MapOutcome::Unchanged;
        const QStringList why = myFTPQueue->Errors().first().Reasons();
        // The restart follows all the same: the receiver then mounts what its old map names.
        showMessage(LanguageConstants::kNfsErrorUploadingAutoNetwork() +
                    (why.isEmpty() ? QString() : QStringLiteral(": ") + why.join(QStringLiteral("; "))) +
                    QStringLiteral("\n\n") + outcomeText());
    } else {
        m_map = MapOutcome::Changed;
        // The new map is in place; a mode it lost on the way (SITE CHMOD refused) is told.
        if (const QStringList modes = myFTPQueue ? myFTPQueue->ModesNotKept() : QStringList(); !modes.isEmpty())
            showMessage(FTPModule::WithModesNotKept(QString(), modes));
    }
    showProgress(LanguageConstants::kNfsRestartNetwork());
    RestartNetwork();
}

void wNFSMount::RestartNetwork() {
    // The commands are prepared before the login, because myTelnetSocket_LoginSuccess hands this
    // queue to the socket.
    myTelnetQueue = std::make_shared<TelnetQueue>();
    myTelnetQueue->RestartEnigma2autoNetwork();
    myTelnetSocket->Login();
}

void wNFSMount::myTelnetSocket_LoginSuccess() {
    showProgress(LanguageConstants::kNfsRestartNetwork() + QStringLiteral("..."));
    myTelnetSocket->PerformQueue(myTelnetQueue);
}

void wNFSMount::myTelnetSocket_QueueCompleted() {
    AddMovieLocations();
}

void wNFSMount::myTelnetSocket_LoginFailed() {
    fail(LanguageConstants::kNfsTelnetLoginFailed());
}

void wNFSMount::myTelnetSocket_Error(qint32 code, const QString& message) {
    if (code == 10)
        return; // the failed login was told already
    fail("Error: " + message + " - " + QString::number(code));
}

void wNFSMount::myTelnetSocket_Output(const QString& text) {
    Globals::WriteToDebugWindow(text);
}

// Adds the locations of ticked rows. Those of the old mounts were removed earlier in the run, so a
// row whose tick was taken away needs no step of its own. The names are collected before posting,
// which keeps the queued work away from the list widget.
void wNFSMount::AddMovieLocations() {
    showProgress(LanguageConstants::kNfsAddingMovieLocations());
    QStringList names;
    // The name as the map line has it, so the location is the folder the receiver mounts.
    for (int row = 0; row < lbMounts->ListCount(); ++row)
        if (lbMounts->CellCheck(row, 2))
            names << AutoNetworkClass::CleanMountName(lbMounts->Cell(row, 1));
    ReceiverQueue::post(
        this,
        [names] {
            for (const QString& name : names)
                for (const QString& location : AutoNetworkClass::LocationsOf(name))
                    Dreambox::AddMovieLocation(location);
        },
        [this] {
            // Released before close(). InputText still holds "OK" from the start of the run, and
            // that is what sheetClosed reports.
            m_working = false;
            closeProgress();
            if (FirstMounting)
                showMessage(LanguageConstants::kFirstMacMountInfo());
            close();
        });
}

bool wNFSMount::_FileClose_Action() {
    // Goes by way of the Cancel button, so the menu command also clears InputText before closing.
    pbCancel->Push();
    return true;
}

bool wNFSMount::_FileNew_Action() {
    doDialogSelectNewMount();
    return true;
}

void wNFSMount::closeEvent(QCloseEvent* e) {
    // Runs ahead of QDialog::closeEvent, so settings are saved and sheetClosed is emitted before
    // the dialog is rejected. The reject() that follows finds m_closed set and does not repeat
    // this.
    Event_Close();
    m_inCloseEvent = true;
    QDialog::closeEvent(e); // calls reject()
    m_inCloseEvent = false;
}

// Reached directly on Escape, and from QDialog::closeEvent on an ordinary close. Escape brings no
// closeEvent first, so the closing work is done here as well. A deletion already scheduled is not
// doubled by another deleteLater.
void wNFSMount::reject() {
    if (!m_inCloseEvent && !m_closed)
        InputText.clear(); // Escape is Cancel
    Event_Close();
    QDialog::reject();
    if (testAttribute(Qt::WA_DeleteOnClose))
        deleteLater();
}

void wNFSMount::Event_Close() {
    // Both closeEvent and reject come here in one close; without this check the connections would
    // be shut and sheetClosed emitted twice.
    if (m_closed)
        return;
    m_closed = true;
    // A closed sheet is gone for good: the next use gets a fresh one, even before this one is
    // deleted.
    if (g_nfsMount == this)
        g_nfsMount = nullptr;
    lbMounts_Close();
    QuarnPrefs::SetPref(kBoundsKey, this);
    myTelnetSocket->ShutDown();
    myFTPSocket->Close();
    // Emitted last, with g_nfsMount already empty and both connections told to close, so a slot
    // that asks for the sheet again gets a new one. The text is "OK" after a completed run and
    // empty after Cancel.
    emit sheetClosed(InputText);
}
