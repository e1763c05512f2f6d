/*
 * Shows what the web interface is asked to do and keeps those rows in a file between openings. A
 * logged request enters through log: with a window open it joins that window's batch and flushLog
 * passes it to showRows, with none open it goes through closedBatch to the file. Opening merges
 * the file with the rows still in closedBatch, and closing writes the whole list back, so the list
 * is the master copy while the window stands. Event_CancelClose has to run before Event_Close, and
 * m_closed keeps the pair from running twice. The batches and the window pointer have no lock and
 * belong to the GUI thread.
 */
#include "webif/wWebInterfaceInfo.h"

#include "core/BundleResourcesPictures.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "core/GlobalsState.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "platform/sys/PathBytes.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Popup.h"
#include "receiver/StreamRuns.h"
#include "ui/CaptionButtons.h"
#include "ui/DropOnRowListbox.h"
#include "webif/WebIfLog.h"
#include "webif/WebIfModule.h"
#include "platform/ui/FileDialogs.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QMutex>
#include <QTimer>

namespace {

// A QPointer turns null by itself when the window is deleted, so a window that goes away with its
// parent leaves no dangling pointer behind.
QPointer<wWebInterfaceInfo>& g_webIfLogWindow() {
    static QPointer<wWebInterfaceInfo> w;
    return w;
}

// A busy server logs hundreds of requests a second: rows reach the list, or the file, in
// batches this far apart.
constexpr int kBatchMs = 100;

// Rows logged while the window is closed, on their way to the file.
QList<QStringList>& closedBatch() {
    static QList<QStringList> rows;
    return rows;
}

// The preferences control wins over the stored preference. Without the hook, or when it answers an
// invalid value, the stored preference counts, and logging is off if that was not set either.
bool loggingSwitchedOn() {
    const auto& read = Globals::hooks().prefsControl;
    const QVariant v = read ? read(QStringLiteral("cbWebInterfaceDoLogging")) : QVariant();
    return v.isValid() ? v.toBool() : QuarnPrefs::GetPref(QStringLiteral("cbWebInterfaceDoLogging"), false);
}

// The batch can be empty here: a window opened after the timer was started has taken the rows over
// in Event_Open.
void sendClosedBatch() {
    if (closedBatch().isEmpty())
        return;
    WebIfLog::appendToFile(closedBatch());
    closedBatch().clear();
}

// The text follows the user's locale and is stored as it stands, so after a change of locale older
// rows keep their former format. It is meant for reading, not for sorting.
QString timeText() {
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    return locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char('/') +
           locale.toString(now.time(), QLocale::LongFormat);
}

// Without the hook the value goes nowhere and the caller is not told.
void setPrefsControl(const QString& name, const QString& value) {
    if (Globals::hooks().setPrefsControl)
        Globals::hooks().setPrefsControl(name, value);
}

} // namespace

// The constructor runs Event_Open before the pointer is set, so ifOpen still answers null while
// the file is being loaded. A window that is already open is returned as it is, neither raised nor
// reloaded.
wWebInterfaceInfo* wWebInterfaceInfo::instance() {
    if (!g_webIfLogWindow()) {
        auto* w = new wWebInterfaceInfo(Globals::mainWindowIfAny());
        g_webIfLogWindow() = w;
        w->show();
    }
    return g_webIfLogWindow();
}

// Turns null as soon as Event_Close has run, even though the closed object may live on until Qt
// deletes it.
wWebInterfaceInfo* wWebInterfaceInfo::ifOpen() {
    return g_webIfLogWindow();
}

void wWebInterfaceInfo::closeIfOpen() {
    if (wWebInterfaceInfo* w = ifOpen())
        w->close();
}

// Changes the open window in place, if there is one. The hidden box keeps its value, so showRows
// still scrolls by it and closing still saves it.
void wWebInterfaceInfo::showLogFile() {
    wWebInterfaceInfo* w = instance();
    w->stHeadline->setText(LanguageConstants::kWebInterfaceLog() + QLatin1Char(':'));
    w->cbAutoScroll->setVisible(false);
    w->raise();
    w->activateWindow();
}

void wWebInterfaceInfo::install() {
    Globals::Hooks& h = Globals::hooks();
    h.showWebIFLogWindow = [] { instance(); };
    h.showWebIFLogFile = [] { showLogFile(); };
    h.webIFWriteLog = [](const QString& address, const QString& action) { log(address, action); };
    WebIfModule::hooks().closeLogWindow = [] { closeIfOpen(); };
}

wWebInterfaceInfo::wWebInterfaceInfo(QWidget* parent) : ResizeableSheetWindow(parent, Qt::Tool) {
    setWindowTitle(QStringLiteral("Web Interface"));
    using namespace Placement;
    setObjectName(QStringLiteral("wWebInterfaceInfo"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::NonModal);
    resize(638, 402);
    setMinimumSize(638, 402);
    setMaximumSize(32000, 32000);
    setDesignSize(this, QSize(638, 402));
    setPaneOrigin(this, QPoint(0, 0));

    GroupBox1 = new GroupBox(this);
    // Positions for placeInPane count from the window's pane, not from the parent widget:
    // stLastAction at 40,156 in a box at 34,131 lies 6 to the right and 25 down inside it.
    placeInPane(GroupBox1, 22, 24, 596, 337, Locks(LockLeft | LockTop | LockRight | LockBottom));
    setDesignSize(GroupBox1, QSize(596, 337));
    GroupBox2 = new GroupBox(GroupBox1);
    placeInPane(GroupBox2, 34, 34, 570, 38, Locks(LockLeft | LockRight));
    setDesignSize(GroupBox2, QSize(570, 38));
    stHeadline = new Label(GroupBox2);
    placeInPane(stHeadline, 44, 42, 550, 20, Locks(LockLeft | LockRight));
    stHeadline->setTextFormat(Qt::PlainText);
    gbLastAction = new GroupBox(QStringLiteral("Last actiom:"), GroupBox1);
    placeInPane(gbLastAction, 34, 131, 570, 100, Locks(LockNone));
    setDesignSize(gbLastAction, QSize(570, 100));
    QFont bold = gbLastAction->font();
    bold.setBold(true);
    bold.setPointSizeF(10);
    gbLastAction->setFont(bold);
    stLastAction = new Label(gbLastAction);
    placeInPane(stLastAction, 40, 156, 554, 62, Locks(LockNone));
    // A client's text is shown as text, never as markup.
    stLastAction->setTextFormat(Qt::PlainText);
    stLastAction->setWordWrap(true);
    // The label inherits the bold font of its group box, so bold has to be switched off
    // explicitly.
    QFont plain = stLastAction->font();
    plain.setBold(false);
    plain.setPointSizeF(12);
    stLastAction->setFont(plain);
    lbWebIfLog = new DropOnRowListbox(GroupBox1);
    lbWebIfLog->setObjectName(QStringLiteral("lbWebIfLog"));
    placeInPane(lbWebIfLog, 34, 84, 570, 266, Locks(LockLeft | LockTop | LockRight | LockBottom));
    lbWebIfLog->Disabled = true;
    lbWebIfLog->setColumnCount(3);
    lbWebIfLog->setHasHeading(true);
    lbWebIfLog->setColumnWidths(QStringLiteral("120,100,*"));
    lbWebIfLog->setColumnFitsContent(0); // the date and time, as long as the user's locale writes them
    lbWebIfLog->setSelectionType(Listbox::SelectionMultiple);
    lbWebIfLog->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lbWebIfLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pbClose = new CloseButtonClass(this);
    place(pbClose, 489, 373, 129, 20, Locks(LockRight | LockBottom));
    pbClose->setText(LanguageConstants::kClose());
    cbAutoScroll = new CheckBox(LanguageConstants::kAutoScroll(), this);
    place(cbAutoScroll, 34, 373, 151, 20, Locks(LockLeft | LockBottom));
    bbClearLog = new BevelButton(LanguageConstants::kClearLog(), this);
    place(bbClearLog, 197, 373, 135, 22, Locks(LockLeft | LockBottom));
    bbClearLog->setTextSize(12);
    cvNetworkStreamDisplay = new Canvas(this);
    cvNetworkStreamDisplay->setObjectName(QStringLiteral("cvNetworkStreamDisplay"));
    place(cvNetworkStreamDisplay, 380, 373, 19, 20, Locks(LockLeft | LockBottom));

    // Defaults for the three seams. Nothing during construction calls them, so a test can replace
    // them on the finished window.
    askYesNo = [this](const QString& question) {
        return Globals::AskYesNo(question, this, QString(), Globals::DefaultAnswer::Safe);
    };
    chooseSaveFile = [this](const QString& proposed) {
        return FileDialogs::getSaveFileName(this, QString(), QDir::home().filePath(proposed));
    };
    showMessage = [this](const QString& message) { Globals::ShowInfo(message, this, QString()); };

    m_batchTimer = new QTimer(this);
    m_batchTimer->setSingleShot(true);
    m_batchTimer->setInterval(kBatchMs);
    connect(m_batchTimer, &QTimer::timeout, this, &wWebInterfaceInfo::flushLog);

    // reject leads to done, not first to closeEvent, which is why both are overridden.
    connect(pbClose, &PushButton::Action, this, &QDialog::reject);
    connect(bbClearLog, &BevelButton::Action, this, &wWebInterfaceInfo::bbClearLog_Action);
    connect(lbWebIfLog, &DropOnRowListbox::InfoAction, this, &wWebInterfaceInfo::lbWebIfLog_InfoAction);
    lbWebIfLog->onKeyDown = [this](const QString& key) { return lbWebIfLog_KeyDown(key); };
    cvNetworkStreamDisplay->onMouseDown = [this](int, int) {
        cvNetworkStreamDisplay_MouseDown();
        return true;
    };
    MenuCommands::bind(this, QStringLiteral("FileSaveAs"), [this] { return _FileSaveAs_Action(); });
    MenuCommands::bindEnabler(this, [this] { Event_EnableMenuItems(); });

    // Comes last because it fills the widgets and may call showRows, which needs the list, the
    // labels and the check box.
    Event_Open();
}

wWebInterfaceInfo::~wWebInterfaceInfo() {
    // Destroyed without closing (the main window going away): the file still gets its rows.
    if (!m_closed) {
        // The child widgets still exist at this point, since the QWidget base destructor deletes
        // them later; the list and the check box can still be read.
        Event_CancelClose();
        Event_Close();
    }
}

bool wWebInterfaceInfo::loggingOn() const {
    return loggingSwitchedOn();
}

void wWebInterfaceInfo::Event_Open() {
    stHeadline->setText(Globals::state().App_Name + QLatin1Char(' ') +
                        LanguageConstants::kIsOparatedByWebinterface());
    stLastAction->setText(QString());
    lbWebIfLog->setHeading(0, LanguageConstants::kTime());
    lbWebIfLog->setHeading(1, LanguageConstants::kRemoteIP());
    lbWebIfLog->setHeading(2, LanguageConstants::kAction());
    cbAutoScroll->setValue(QuarnPrefs::GetPref(QStringLiteral("cbAutoScroll"), true));
    showNetworkStream(StreamRuns::StreamToNetworkInProgress(true));

    Globals::state().WebIFLogIsOpen = true;
    const bool logging = loggingOn();
    lbWebIfLog->setVisible(logging);
    bbClearLog->setVisible(logging);
    cbAutoScroll->setVisible(logging);
    gbLastAction->setVisible(!logging);
    if (!logging)
        return;
    // Rows logged while the window was closed are in the file, or still on their way.
    const QList<QStringList> later = closedBatch();
    closedBatch().clear();
    WebIfLog::waitForFile();
    QList<QStringList> rows;
    {
        // The lock covers just the reading and is released before the list is filled. A file that
        // is not there counts as empty.
        QMutexLocker lock(&WebIfLog::fileLock());
        rows = WebIfLog::parse(PathBytes::readIfThere(WebIfLog::filePath()).value_or(QByteArray()));
    }
    showRows(rows + later);
}

// The time is taken when the request arrives, not when its batch is shown. An open window gets the
// row even with logging off, because it then shows the last action.
void wWebInterfaceInfo::log(const QString& address, const QString& action) {
    const QStringList row{timeText(), WebIfLog::cell(address), WebIfLog::cell(action)};
    if (wWebInterfaceInfo* w = ifOpen()) {
        w->m_batch << row;
        // A running timer is not restarted, so a steady flow of requests cannot push the display
        // back: a row waits about kBatchMs at most.
        if (!w->m_batchTimer->isActive())
            w->m_batchTimer->start();
        return;
    }
    if (!loggingSwitchedOn())
        return;
    closedBatch() << row;
    // The first row of a batch starts the timer and later ones ride along. If a window empties the
    // batch meanwhile, a new first row starts a second timer; the earlier one then sends what has
    // gathered and the later one may find nothing.
    if (closedBatch().size() == 1)
        QTimer::singleShot(kBatchMs, QCoreApplication::instance(), &sendClosedBatch);
}

void wWebInterfaceInfo::WriteLog(const QString& address, const QString& action) {
    // Going through the batch keeps the order: rows already waiting are shown before this one.
    m_batch << QStringList{timeText(), WebIfLog::cell(address), WebIfLog::cell(action)};
    flushLog();
}

// Also called outside the timer, by WriteLog, by saving and by closing, so the timer is stopped to
// spare an empty run.
void wWebInterfaceInfo::flushLog() {
    m_batchTimer->stop();
    const QList<QStringList> rows = m_batch;
    m_batch.clear();
    showRows(rows);
}

void wWebInterfaceInfo::showRows(const QList<QStringList>& rows) {
    if (rows.isEmpty())
        return;
    // With logging off the newest row of the batch replaces the text and the others are dropped.
    if (!loggingOn()) {
        const QStringList& last = rows.last();
        stLastAction->setText(last.value(0) + QStringLiteral("  ") + last.value(1) + QStringLiteral("  ") +
                              last.value(2));
        return;
    }
    // An oversized batch is cut to its newest rows before it is added, then the oldest rows leave
    // from the top. With a full list, a batch of 3 adds 3 rows and removes the first 3.
    lbWebIfLog->AddRows(rows.size() > WebIfLog::kMaxRows ? rows.mid(rows.size() - WebIfLog::kMaxRows) : rows);
    while (lbWebIfLog->ListCount() > WebIfLog::kMaxRows)
        lbWebIfLog->RemoveRow(0);
    if (cbAutoScroll->Value())
        lbWebIfLog->setScrollPosition(lbWebIfLog->ListCount() - 1);
}

// Sets both the picture and the state that networkStreamShown reports, so the two agree.
void wWebInterfaceInfo::showNetworkStream(bool running) {
    m_streamLamp = running;
    cvNetworkStreamDisplay->setBackdrop(running ? LED_on_pic() : LED_off_pic());
}

// Character 8 is Backspace and 127 is Delete. The rows leave the list at once and the file when
// the window closes with logging on, as the file is then rewritten from the list.
bool wWebInterfaceInfo::lbWebIfLog_KeyDown(const QString& key) {
    if (key == QString(QChar(8)) || key == QString(QChar(127)))
        Globals::RemoveSelectedRows(*lbWebIfLog);
    return false;
}

void wWebInterfaceInfo::lbWebIfLog_InfoAction() {
    Globals::ShowInfo(QString::number(lbWebIfLog->ListCount()) + QStringLiteral(" events logged."), this,
                      QString());
}

// Clears the list alone; the file keeps its rows until closing with logging on replaces it with
// what the list holds by then.
void wWebInterfaceInfo::bbClearLog_Action() {
    if (askYesNo(LanguageConstants::kReallyClearWebIFLog()))
        lbWebIfLog->DeleteAllRows();
}

void wWebInterfaceInfo::cvNetworkStreamDisplay_MouseDown() {
    QMenu menu;
    QAction* stop = menu.addAction(LanguageConstants::kStopStreamToNetwork());
    // Asks for the current state instead of using m_streamLamp, which dates from the last
    // showNetworkStream call.
    stop->setEnabled(StreamRuns::StreamToNetworkInProgress(true));
    if (Popup::execAtMouse(&menu) == stop && stop->isEnabled())
        stopStreamToNetwork();
}

// The web interface's own hook goes first; the direct call serves when none is set.
void wWebInterfaceInfo::stopStreamToNetwork() {
    if (WebIfModule::hooks().killAllStreams)
        WebIfModule::hooks().killAllStreams();
    else
        StreamRuns::KillAllStreams(QString());
}

// Answers true after a cancelled dialog and a failed write too; the failure is told by the
// message.
bool wWebInterfaceInfo::_FileSaveAs_Action() {
    const QString path = chooseSaveFile(QStringLiteral("Web Interface Log File.txt"));
    if (path.isEmpty())
        return true;
    // Flushed after the dialog, so requests that arrived while it was open are in the copy as
    // well.
    flushLog();
    if (!WebIfLog::writeCopy(path, WebIfLog::join(rows(), QLatin1Char('\t'))))
        showMessage(QStringLiteral("Error writing log file..."));
    return true;
}

// The item's text is changed here and set back to "Save As..." by Event_CancelClose.
void wWebInterfaceInfo::Event_EnableMenuItems() {
    if (QAction* a = MenuCommands::item(QStringLiteral("FileSaveAs"))) {
        a->setText(QStringLiteral("Save Web Interface Log File..."));
        a->setEnabled(loggingOn());
    }
    for (const char* name : {"ToolsInfo", "TextsizeBigger", "TextsizeSmaller"})
        if (QAction* a = MenuCommands::item(QString::fromLatin1(name)))
            a->setEnabled(true);
}

// Reads the list alone, so rows still in m_batch are missing unless the caller runs flushLog
// first.
QList<QStringList> wWebInterfaceInfo::rows() const {
    QList<QStringList> out;
    for (int r = 0; r < lbWebIfLog->ListCount(); ++r)
        out << QStringList{lbWebIfLog->Cell(r, 0), lbWebIfLog->Cell(r, 1), lbWebIfLog->Cell(r, 2)};
    return out;
}

void wWebInterfaceInfo::writeLogFile() {
    // Written beside and swapped in: a failed write keeps the previous file.
    WebIfLog::waitForFile();
    QMutexLocker lock(&WebIfLog::fileLock());
    // Replaces the whole file, which loses nothing because Event_Open loaded its rows into the
    // list. Cells are separated by a zero character here, by a tab in the copy the user saves.
    WebIfLog::writePrivate(WebIfLog::filePath(), WebIfLog::join(rows(), QChar(0)));
}

// Nothing here can stop the closing. The flush precedes the write, as the file is made from the
// list and waiting rows would otherwise be lost.
void wWebInterfaceInfo::Event_CancelClose() {
    flushLog();
    if (loggingOn())
        writeLogFile();
    if (QAction* a = MenuCommands::item(QStringLiteral("FileSaveAs")))
        a->setText(QStringLiteral("Save As..."));
}

void wWebInterfaceInfo::Event_Close() {
    // Set first, so that a further close call reached from here on skips both steps.
    m_closed = true;
    // Each opening is a new window: the next logged request must not find this one.
    if (g_webIfLogWindow() == this)
        g_webIfLogWindow() = nullptr;
    QuarnPrefs::SetPref(QStringLiteral("cbAutoScroll"), cbAutoScroll->Value());
    // An empty name or password means nothing was set aside, and the control keeps what it has.
    if (!SavedStreamLoginName.isEmpty())
        setPrefsControl(QStringLiteral("efNetworkStreamUsername"), SavedStreamLoginName);
    if (!SavedStreamLoginPassword.isEmpty())
        setPrefsControl(QStringLiteral("efNetworkStreamPassword"), SavedStreamLoginPassword);
    SavedStreamLoginPassword.clear();
    Globals::state().WebIFLogIsOpen = false;
    Globals::CloseInfoWindow();
}

void wWebInterfaceInfo::showEvent(QShowEvent* e) {
    ResizeableSheetWindow::showEvent(e);
    m_opened = true;
}

// Closing the window arrives here, the Close button in done, and one may lead to the other.
// Whichever comes first does the work, before the base class hides the window and lets it be
// deleted.
void wWebInterfaceInfo::closeEvent(QCloseEvent* e) {
    if (!m_closed) {
        Event_CancelClose();
        Event_Close();
    }
    ResizeableSheetWindow::closeEvent(e);
}

void wWebInterfaceInfo::done(int result) {
    if (!m_closed) {
        Event_CancelClose();
        Event_Close();
    }
    ResizeableSheetWindow::done(result);
}
