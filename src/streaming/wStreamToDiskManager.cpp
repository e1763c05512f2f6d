/*
 * Shows a modal sheet of the running disk recordings and acts on the selected row. The first show
 * event leads to Event_Open, and init then takes a snapshot of the runs into myVLCShells and gives
 * every row its index in that list as a tag. Buttons and keys call the same do methods, which find
 * their recording through selectedShell and that tag. Closing, done and destruction all lead to
 * Event_Close, where two flags let the saving and the restart of the pane's timers happen once.
 */
#include "streaming/wStreamToDiskManager.h"

#include "core/GlobalsDialogs.h"
#include "core/GlobalsState.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "platform/sys/Desktop.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/Placement.h"
#include "receiver/Dreambox.h"
#include "receiver/GlobalsPrograms.h"
#include "receiver/VLCRuns.h"
#include "receiver/VLCShell.h"
#include "ui/CaptionButtons.h"
#include "ui/DropOnRowListbox.h"

#include <QFileInfo>
#include <QLocale>
#include <QPointer>

namespace L = LanguageConstants;

namespace {
// Set by the constructor, so it names the sheet built last, shown or not. QPointer turns null by
// itself when that sheet is deleted, so openInstance does not return a dangling pointer.
QPointer<wStreamToDiskManager> g_open;
const char* const kWidthsKey = "StreamToDiskManagerListBoxColumnWidths";
const char* const kBoundsKey = "Untitled";
} // namespace

// One set of hooks serves all sheets. It is built on the first call and returned by reference, so
// what a caller assigns stays in force for sheets opened later.
wStreamToDiskManager::Hooks& wStreamToDiskManager::hooks() {
    static Hooks h;
    return h;
}

// Blocks in the dialog's own event loop until the sheet ends. As the sheet is deleted on close,
// the pointer must not be used after exec.
void wStreamToDiskManager::showWithin(QWidget* parent) {
    auto* sheet = new wStreamToDiskManager(parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->exec();
}

wStreamToDiskManager* wStreamToDiskManager::openInstance() {
    return g_open.data();
}

wStreamToDiskManager::wStreamToDiskManager(QWidget* parent) : ResizeableSheetWindow(parent) {
    using namespace Placement;
    g_open = this;
    setObjectName(QStringLiteral("wStreamToDiskManager"));
    setWindowTitle(QStringLiteral("Disk Recordings"));
    // With a parent only that window and its ancestors are blocked; without one the whole
    // application is.
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    resize(695, 272);
    setMinimumSize(695, 190);
    setMaximumSize(32000, 32000);
    setDesignSize(this, QSize(695, 272));

    cvEnable = new Canvas(this);
    cvEnable->setObjectName(QStringLiteral("cvEnable"));
    place(cvEnable, 16, 234, 513, 27, Locks(LockLeft | LockBottom));
    cvEnable->setEnabled(false);
    setDesignSize(cvEnable, QSize(513, 27));
    // The buttons lie on the canvas, which enables and disables them together.
    const auto button = [this](const QString& name, const QString& caption, int left, int width) {
        auto* b = new BevelButton(caption, cvEnable);
        b->setObjectName(name);
        b->setFocusPolicy(Qt::NoFocus);
        // Positions are given in window coordinates and reduced by the canvas origin (16, 234).
        // bbStopRecording at 378 lands at 362, and with its width of 151 it ends at 513, the right
        // edge of the canvas.
        place(b, left - 16, 237 - 234, width, 22);
        return b;
    };
    bbStopRecording = button(QStringLiteral("bbStopRecording"), L::kStopRecording(), 378, 151);
    bbPlayWithVLC = button(QStringLiteral("bbPlayWithVLC"), QStringLiteral("VLC"), 155, 64);
    bbReveal = button(QStringLiteral("bbReveal"), L::kRevealFile(), 231, 140);
    bbStopRecording1 = button(QStringLiteral("bbStopRecording1"), L::kSetEndTime(), 29, 114);

    GroupBox1 = new GroupBox(L::cCurrentRecordings(), this);
    place(GroupBox1, 16, 22, 659, 200, Locks(LockLeft | LockTop | LockRight | LockBottom));
    setDesignSize(GroupBox1, QSize(659, 200));
    QFont f = GroupBox1->font();
    f.setBold(true);
    f.setPointSizeF(10);
    GroupBox1->setFont(f);

    lbRecordings = new DropOnRowListbox(GroupBox1);
    lbRecordings->setObjectName(QStringLiteral("lbRecordings"));
    // The list's parent is the group box, so the box's origin (16, 22) is taken off here too,
    // giving 13, 22.
    place(lbRecordings, 29 - 16, 44 - 22, 631, 166, Locks(LockLeft | LockTop | LockRight | LockBottom));
    lbRecordings->setColumnCount(5);
    lbRecordings->setHasHeading(true);
    lbRecordings->setColumnsResizable(true);
    lbRecordings->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (int column : {2, 3}) // start and end, as long as the user's locale writes them
        lbRecordings->setColumnFitsContent(column);
    lbRecordings->setFont(QFont());

    PushButton1 = new CloseButtonClass(this);
    place(PushButton1, 541, 237, 134, 20, Locks(LockRight | LockBottom));
    PushButton1->setDefault(true);

    message = [this](const QString& text) { Globals::ShowInfo(text, this, QString()); };
    // Its one question stops a recording.
    ask = [this](const QString& question) {
        return Globals::AskYesNo(question, this, QString(), Globals::DefaultAnswer::Safe);
    };
    reveal = [](const QString& path) { Desktop::revealFile(path); };

    connect(bbStopRecording, &BevelButton::Action, this, &wStreamToDiskManager::doStopRecording);
    connect(bbPlayWithVLC, &BevelButton::Action, this, &wStreamToDiskManager::doPlayWithVLC);
    connect(bbReveal, &BevelButton::Action, this, &wStreamToDiskManager::doRevealeFile);
    connect(bbStopRecording1, &BevelButton::Action, this, &wStreamToDiskManager::doSetEndTime);
    connect(lbRecordings, &Listbox::Change, this, &wStreamToDiskManager::lbRecordings_Change);
    lbRecordings->onKeyDown = [this](const QString& key) { return lbRecordings_KeyDown(key); };
    // The handlers for Open and Close are connected before open() is called at the end of the
    // constructor, because a signal emitted earlier would be missed.
    connect(lbRecordings, &Listbox::Open, this, [this] {
        QStringList widths =
            QuarnPrefs::GetPref(kWidthsKey, QStringLiteral("100, , 120, 120, 70")).split(',');
        // The default "100, , 120, 120, 70" becomes "100, *, 120, 120, 70", which leaves the file
        // name column to stretch.
        for (QString& w : widths) {
            w = w.trimmed();
            if (w.isEmpty())
                w = QStringLiteral("*"); // an empty width takes the rest
        }
        lbRecordings->setColumnWidths(widths.join(QStringLiteral(", ")));
        // This order must match the cells that init adds. Columns 2 and 3 are also named by number
        // above, and column 4 is read back by doStopRecording and doSetEndTime.
        const QString headings[] = {L::kBoxName(), L::kShow(), L::kStart(), L::kEnd(), L::kType()};
        for (int c = 0; c < 5; ++c)
            lbRecordings->setHeading(c, headings[c]);
    });
    connect(lbRecordings, &Listbox::Close, this,
            [this] { QuarnPrefs::SetPref(kWidthsKey, lbRecordings->ColumnWidths()); });
    connect(PushButton1, &PushButton::Action, this, &QDialog::close);
    // The sheet blocks the menu bar: the list's text size keys work from here.
    lbRecordings->open();
}

// Covers a sheet destroyed without having been closed. The child widgets still exist here, since
// QWidget deletes them only in its own destructor, so Event_Close can still use the list.
wStreamToDiskManager::~wStreamToDiskManager() {
    Event_Close();
}

// A dialog can get more than one show event, for instance after being hidden, so the flag keeps
// the opening work to the first.
void wStreamToDiskManager::showEvent(QShowEvent* e) {
    ResizeableSheetWindow::showEvent(e);
    if (!m_opened)
        Event_Open();
}

void wStreamToDiskManager::closeEvent(QCloseEvent* e) {
    Event_Close();
    ResizeableSheetWindow::closeEvent(e);
}

// Accepting or rejecting a dialog ends here, and a close event may lead here as well. Both paths
// call Event_Close first, and the later call returns at once.
void wStreamToDiskManager::done(int result) {
    Event_Close();
    ResizeableSheetWindow::done(result);
}

void wStreamToDiskManager::Event_Open() {
    m_opened = true;
    QuarnPrefs::GetPref(kBoundsKey, this, true, true, true, true);
    if (hooks().setPaneTimers)
        hooks().setPaneTimers(false);
    init();
}

void wStreamToDiskManager::Event_Close() {
    // A sheet that was never shown saves no bounds and does not switch on timers it never switched
    // off.
    if (!m_opened || m_closed)
        return;
    m_closed = true;
    QuarnPrefs::SetPref(kBoundsKey, static_cast<QWidget*>(this));
    lbRecordings->close();
    if (hooks().setPaneTimers)
        hooks().setPaneTimers(true);
}

// Only the date follows the system locale. The time is always written with 24 hours and leading
// zeros, so five past two in the afternoon gives 14:05.
QString wStreamToDiskManager::dateText(const QDateTime& date) {
    return QLocale::system().toString(date.date(), QLocale::ShortFormat) + QLatin1Char('/') +
           date.toString(QStringLiteral("HH:mm"));
}

// Replaces the snapshot and the rows together, because the row tags are valid only for the list
// they were made from. The earlier selection is not kept: the first row is selected after every
// refill.
void wStreamToDiskManager::init() {
    myVLCShells = VLCRuns::instance().runningDiskRecordings();
    lbRecordings->DeleteAllRows();
    for (int i = 0; i < myVLCShells.size(); ++i) {
        const auto& shell = myVLCShells.at(i);
        // Missing values are shown as words. A run with a valid start, no end date and an empty
        // type gets "endless" and "Manual" in its last two cells.
        lbRecordings->AddRow(QStringList{
            shell->BoxName, QFileInfo(shell->StreamFolderItem).fileName(),
            shell->CreationDate.isValid() ? dateText(shell->CreationDate) : QStringLiteral("unknown"),
            shell->EndDate.isValid() ? dateText(shell->EndDate) : QStringLiteral("endless"),
            shell->Type.isEmpty() ? QStringLiteral("Manual") : shell->Type});
        // Rows move when the user sorts by a column; each keeps its recording.
        lbRecordings->setRowTag(lbRecordings->LastIndex(), i);
    }
    if (lbRecordings->ListCount() > 0)
        lbRecordings->setListIndex(0);
    // Called directly so that the buttons are also set for an empty list, where no row is selected
    // above.
    lbRecordings_Change();
}

// Goes from the row to its tag and from the tag to the recording. If sorting has moved the
// recording with tag 2 to row 0, selecting row 0 still gives myVLCShells.at(2). The result is null
// without a selection, or when the tag is no number or out of range. The returned shared pointer
// keeps the run alive while init replaces the list.
std::shared_ptr<VLCShell> wStreamToDiskManager::selectedShell() const {
    const int row = lbRecordings->ListIndex();
    if (row < 0)
        return nullptr;
    bool ok = false;
    const int index = lbRecordings->RowTag(row).toInt(&ok);
    return ok && index >= 0 && index < myVLCShells.size() ? myVLCShells.at(index) : nullptr;
}

void wStreamToDiskManager::lbRecordings_Change() {
    cvEnable->setEnabled(lbRecordings->ListIndex() >= 0);
}

// Letters work in either case, and codes 8 and 127 are Backspace and Delete. Without a selected
// row no key acts, not even Q, which concerns the player and not the recording. The result is
// false even for keys that were acted on.
bool wStreamToDiskManager::lbRecordings_KeyDown(const QString& key) {
    if (lbRecordings->ListIndex() < 0 || key.isEmpty())
        return false;
    const QChar k = key.at(0).toUpper();
    if (k == QLatin1Char('V'))
        doPlayWithVLC();
    else if (k == QLatin1Char('Q')) {
        if (myPlayFileShell)
            myPlayFileShell->KillStream();
    } else if (k.unicode() == 8 || k.unicode() == 127)
        doStopRecording();
    else if (k == QLatin1Char('S'))
        doSetEndTime();
    else if (k == QLatin1Char('R'))
        doRevealeFile();
    return false;
}

void wStreamToDiskManager::doStopRecording() {
    const auto shell = selectedShell();
    if (!shell)
        return;
    // Tests the text shown in the type column, so this cell must keep the run's own type for timer
    // recordings. They are turned away before the question is asked.
    if (lbRecordings->Cell(lbRecordings->ListIndex(), 4) == QLatin1String("Timer")) {
        message(QStringLiteral("Please delete the timer to stop a 'Computer Timer' recording!"));
        return;
    }
    if (!ask(L::kReallyStopStreamToDisk() + QStringLiteral(" (") + shell->BoxName + QStringLiteral(")\n") +
             QFileInfo(shell->StreamFolderItem).fileName()))
        return;
    // The chosen run only: another receiver may record the same service at the same time.
    shell->KillStream();
    init();
}

void wStreamToDiskManager::doSetEndTime() {
    const auto shell = selectedShell();
    if (!shell)
        return;
    if (lbRecordings->Cell(lbRecordings->ListIndex(), 4) == QLatin1String("Timer")) {
        message(QStringLiteral("Please edit the timer on the 'Computer Timer' tab!"));
        return;
    }
    // The end-time dialog belongs to the recording dialogs, which the application installs.
    const auto& edit = VLCShell::hooks().editRecordingEnd;
    // Without an installed dialog nothing happens. The list is refilled only when the dialog
    // reports true, so otherwise the rows and the selection stay as they are.
    if (edit && edit(*shell, this))
        init();
}

// Plays the recording's file in a new run of its own, apart from the run that records.
// myPlayFileShell holds just the latest player, so the Q key cannot reach earlier ones.
void wStreamToDiskManager::doPlayWithVLC() {
    const auto recording = selectedShell();
    if (!recording)
        return;
    // The player started before goes on running.
    myPlayFileShell = VLCShell::create();
    QStringList args{recording->StreamFolderItem};
    if (Dreambox::state().StreamToVlcFullscreen)
        args << QStringLiteral("--fullscreen");
    if (Globals::state().StreamDeinterlacedToVLC)
        args << QStringLiteral("--deinterlace=1")
             << QStringLiteral("--deinterlace-mode=") + Globals::DeinterlaceMode();
    // Set before Execute, so the run is already marked as file playback when it starts.
    myPlayFileShell->PlayingFile = true;
    myPlayFileShell->Execute(VLCShell::program(), args);
}

void wStreamToDiskManager::doRevealeFile() {
    if (const auto shell = selectedShell())
        reveal(shell->StreamFolderItem);
}
