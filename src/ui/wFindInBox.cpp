/*
 * Searches the receiver for a name and lists the paths found. pbFind_Action() builds the command
 * and gives it to the startSearch hook; the client answers through myTelnetSocket_LoginSuccess()
 * and then myTelnetSocket_QueueCompleted(), which fills the list, or through
 * myTelnetSocket_Error(). ShowResult() passes the selected path on and closes the window. The
 * hooks are shared static state and are tested before use, so the window also opens with none of
 * them set. Text, case flag, condition and bounds are read in the constructor and written back in
 * closeEvent().
 */
#include "ui/wFindInBox.h"

#include <QCloseEvent>
#include <QMenu>
#include <QPointer>

#include "core/QuarnPrefs.h"
#include "channels/BouquetsModule.h"
#include "core/GlobalsDialogs.h"
#include "core/GlobalsLog.h"
#include "core/GlobalsState.h"
#include "core/GlobalsStrings.h"
#include "core/GlobalsTime.h"
#include "core/LanguageConstants.h"
#include "platform/sys/Keyboard.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Popup.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Ticks.h"
#include "platform/ui/Timer.h"
#include "receiver/Dreambox.h"
#include "ui/CaptionButtons.h"
#include "ui/DropOnRowListbox.h"

using namespace Placement;

namespace {
QPointer<wFindInBox> g_findInBox;

QString kFind() {
    return LanguageConstants::lookup("App.kFind", "Find...");
}
} // namespace

// Made on first use and kept for the whole run, so the hooks can be set before a window exists and
// outlast the windows that use them.
wFindInBox::Hooks& wFindInBox::hooks() {
    static Hooks h;
    return h;
}

// The parent counts only when a window has to be made; an open one is returned under the parent it
// has.
wFindInBox* wFindInBox::instance(QWidget* parent) {
    if (!g_findInBox)
        g_findInBox = new wFindInBox(parent);
    return g_findInBox;
}

// The text "lamedb" without case and equals gives find / -iname "*lamedb*"; with both it gives
// find / -name "lamedb". find reads the pattern as a wildcard pattern, so a * or ? in the text
// keeps its meaning even with equals. An empty text without equals becomes "**", which fits every
// name.
QString wFindInBox::FindCommand(const QString& text, bool caseSensitive, bool equals) {
    const QString pattern = equals ? text : "*" + text + "*";
    // One command line: a line break could start a second command on the receiver.
    if (pattern.contains('\n') || pattern.contains('\r'))
        return QStringLiteral("false");
    return QStringLiteral("find / ") + (caseSensitive ? "-name " : "-iname ") +
           Globals::ShellDoubleQuoted(pattern);
}

// Output such as "find: /proc/7: No such file\r\n/etc/lamedb\r\n" gives the one row "/etc/lamedb":
// error lines, prompts and an echoed command do not begin with a slash. The carriage returns go
// before that test, so one in front of a path does not hide it.
QStringList wFindInBox::ResultPaths(const QString& output) {
    QStringList out;
    for (QString piece : output.split('\n')) {
        piece.remove('\r');
        if (piece.startsWith('/'))
            out << piece;
    }
    return out;
}

wFindInBox::wFindInBox(QWidget* parent) : ResizeableSheetWindow(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("wFindInBox");
    resize(300, 392);
    setMinimumSize(300, 392);
    setMaximumSize(32000, 32000);
    setDesignSize(this, QSize(300, 392));

    StaticText2 = new Label(LanguageConstants::kFindInBox(), this);
    StaticText2->setTextAlign(Label::AlignCenter);
    StaticText2->setBold(true);
    StaticText2->setTextSize(16);
    StaticText2->setTextColor(QColor(0x72, 0x72, 0x72));
    place(StaticText2, 24, 13, 256, 20, LockLeft | LockTop | LockRight);
    StaticText3 = new Label(Dreambox::state().BoxName, this);
    StaticText3->setTextAlign(Label::AlignCenter);
    StaticText3->setBold(true);
    StaticText3->setTextSize(12);
    StaticText3->setTextColor(QColor(0x8B, 0x8B, 0x8B));
    place(StaticText3, 18, 32, 262, 20, LockLeft | LockTop | LockRight);
    GroupBox1 = new GroupBox(kFind(), this);
    place(GroupBox1, 18, 61, 262, 69, LockLeft | LockTop | LockRight);
    setDesignSize(GroupBox1, QSize(262, 69));
    efSearch = new TextField(GroupBox1);
    place(efSearch, 6, 20, 229, 22, LockLeft | LockRight);
    bbSearchTypeFIB = new BevelButton("...", GroupBox1);
    place(bbSearchTypeFIB, 234, 20, 22, 22, LockTop | LockRight);
    cbCaseSensitve = new CheckBox(LanguageConstants::kCaseSensitive(), GroupBox1);
    place(cbCaseSensitve, 8, 46, 246, 20, LockNone);
    pbFind = new PushButton(kFind(), this);
    pbFind->setDefault(true);
    pbFind->setAutoDefault(true);
    place(pbFind, 164, 139, 108, 20, LockTop | LockRight);
    stSearchTime = new Label(this);
    stSearchTime->setBold(true);
    stSearchTime->setTextSize(12);
    stSearchTime->setTextColor(QColor(0x72, 0x72, 0x72));
    place(stSearchTime, 30, 142, 122, 16, LockLeft | LockTop);
    EditField1 = new TextField(this);
    EditField1->setText("5");
    // The time-out field shows up only if the Option key is down while the window is built. Its
    // "5" matches the initial value of TimeoutSec, which is not stored, so a new window starts at
    // 5 again.
    EditField1->setVisible(Keyboard::optionKey());
    place(EditField1, 18, 156, 28, 22, LockNone);
    gbResult = new GroupBox(LanguageConstants::kSearchResult(), this);
    place(gbResult, 18, 179, 262, 168, LockLeft | LockTop | LockRight | LockBottom);
    setDesignSize(gbResult, QSize(262, 168));
    lbResult = new DropOnRowListbox(gbResult);
    lbResult->setObjectName("lbResult");
    lbResult->Disabled = true;
    place(lbResult, 8, 21, 246, 139, LockLeft | LockTop | LockRight | LockBottom);
    pbShowResult = new PushButton(LanguageConstants::kGoTo(), this);
    pbShowResult->setEnabled(false);
    place(pbShowResult, 18, 359, 107, 20, LockLeft | LockBottom);
    pbClose = new CloseButtonClass(this);
    pbClose->setCancel(true);
    place(pbClose, 174, 359, 104, 20, LockRight | LockBottom);
    tSearchtime = new Timer(this);
    tSearchtime->setPeriod(3000);

    // Opening: stored text, case flag and condition; bounds.
    efSearch->setText(QuarnPrefs::GetPref(QString("wFindInBox.efSearch"), QString()));
    cbCaseSensitve->setValue(QuarnPrefs::GetPref(QString("Searchinboxcasesensitive"), true));
    SearchEquals = QuarnPrefs::GetPref(QString("SearchInBoxType"), false);
    SetCondition(SearchEquals ? 2 : 0);
    QuarnPrefs::GetPref(QString("wSearchInBox"), this, true, true, true, true);

    connect(efSearch, &TextField::GotFocus, this, [this] { efSearch->selectAll(); });
    // The button is drawn pressed before the menu opens, because execAtMouse() holds up this
    // handler until the menu is gone. A menu left without a choice gives null and the condition
    // stays. The items carry 0 and 2, the values SetCondition() knows.
    bbSearchTypeFIB->onMouseDown = [this](int, int) {
        bbSearchTypeFIB->setValue(true);
        bbSearchTypeFIB->Refresh();
        QMenu menu;
        QAction* contains = menu.addAction(LanguageConstants::kContains());
        contains->setData(0);
        contains->setCheckable(true);
        contains->setChecked(!SearchEquals);
        QAction* equals = menu.addAction(LanguageConstants::kEquals());
        equals->setData(2);
        equals->setCheckable(true);
        equals->setChecked(SearchEquals);
        if (QAction* chosen = Popup::execAtMouse(&menu))
            SetCondition(chosen->data().toInt());
        bbSearchTypeFIB->setValue(false);
        bbSearchTypeFIB->Refresh();
        return true;
    };
    connect(pbFind, &PushButton::Action, this, &wFindInBox::pbFind_Action);
    connect(pbClose, &PushButton::Action, this, [this] { close(); });
    connect(pbShowResult, &PushButton::Action, this, &wFindInBox::ShowResult);
    connect(lbResult, &DropOnRowListbox::DoubleClick, this, [this](int, int) { ShowResult(); });
    // Go To follows the selection: row -1 means none and disables it. A selected path also goes to
    // the picture preview, but only while that window is open.
    connect(lbResult, &Listbox::Change, this, [this] {
        const int row = lbResult->ListIndex();
        if (row >= 0 && Globals::state().wFtpPicturePreviewIsOpen && hooks().previewPicture)
            hooks().previewPicture(lbResult->Cell(row, 0));
        pbShowResult->setEnabled(row >= 0);
    });
    lbResult->onFindParentWindow = [this] { return static_cast<QWidget*>(this); };
    connect(tSearchtime, &Timer::Action, this, [this] { stSearchTime->setText(QString()); });
    connect(EditField1, &TextField::TextChange, this,
            [this] { TimeoutSec = int(QuarnPrefs::Val(EditField1->Text())); });
    MenuCommands::bind(this, "FileClose", [this] {
        close();
        return true;
    });
    MenuCommands::bindEnabler(this, [] {
        for (const char* name : {"EditFind", "TextsizeBigger", "TextsizeSmaller", "FileClose"})
            if (QAction* a = MenuCommands::item(name))
                a->setEnabled(true);
    });
}

// Keeps the caption and SearchEquals in step, so the condition should be changed here and not in
// the field alone. A type other than 0 or 2 leaves the caption and counts as "contains".
void wFindInBox::SetCondition(int type) {
    if (type == 0)
        bbSearchTypeFIB->setCaption("...");
    else if (type == 2)
        bbSearchTypeFIB->setCaption("=");
    SearchEquals = type == 2;
}

// Lists paths that are already at hand, without a search: storeResults is not called and no time
// is shown. With no paths the caption keeps its former text.
void wFindInBox::init(const QStringList& paths) {
    lbResult->DeleteAllRows();
    for (const QString& p : paths)
        lbResult->AddRow(p);
    if (!paths.isEmpty())
        gbResult->setCaption(LanguageConstants::kSearchResult() + " (" +
                             QString::number(lbResult->ListCount()) + ")");
}

// The button stays off until the client reports a login or an error, so a startSearch hook has to
// end in one of the two. The clock starts before the hook is called, which makes the login part of
// the time shown later.
void wFindInBox::pbFind_Action() {
    m_command = FindCommand(efSearch->Text(), cbCaseSensitve->Value(), SearchEquals);
    pbFind->setEnabled(false);
    Globals::ShowInfo(LanguageConstants::kConnectingTo() + " " + Dreambox::state().BoxName + "...", false,
                      this, 0);
    m_startTicks = Ticks::now();
    if (hooks().startSearch)
        hooks().startSearch(this, m_command, TimeoutSec);
    else
        myTelnetSocket_Error(0, "No telnet client");
}

void wFindInBox::myTelnetSocket_LoginSuccess() {
    Globals::ShowInfo(kFind() + "\r" + Globals::QuotedString(efSearch->Text(), false), false, this, 0);
    pbFind->setEnabled(true);
}

void wFindInBox::myTelnetSocket_QueueCompleted(const QString& result, const QString& debugText) {
    Globals::WriteToDebugWindow2(debugText, false);
    DisplaySearchResult(result);
}

void wFindInBox::myTelnetSocket_Error(int code, const QString& message) {
    Globals::CloseInfoWindow();
    pbFind->setEnabled(true);
    Globals::ShowInfo("ERROR: " + QString::number(code) + ": " + Globals::QuotedString(message, false), this,
                      QString());
}

// The new paths replace the old rows and are handed to storeResults even when there are none, so
// an earlier result does not survive a search without hits. In that case the caption also loses
// its "(0)" again.
void wFindInBox::DisplaySearchResult(const QString& text) {
    Globals::ShowInfo("Sorting result!", false, this, 0);
    const QStringList paths = ResultPaths(text);
    lbResult->DeleteAllRows();
    for (const QString& p : paths)
        lbResult->AddRow(p);
    if (hooks().storeResults)
        hooks().storeResults(paths);
    gbResult->setCaption(LanguageConstants::kSearchResult() + " (" + QString::number(lbResult->ListCount()) +
                         ")");
    Globals::CloseInfoWindow();
    if (lbResult->ListCount() > 0) {
        // Ticks come 60 to the second: a start at 1200 and an end at 1350 are 150 ticks, or 2.5
        // seconds.
        const double seconds = Globals::Round2(double(Ticks::now() - m_startTicks) / 60.0);
        stSearchTime->setText(Globals::AsString(seconds) + " " + LanguageConstants::kSeconds());
        // Setting the mode lets the timer run once; its Action then empties the time label.
        tSearchtime->setMode(Timer::ModeSingle);
    } else {
        gbResult->setCaption(LanguageConstants::kSearchResult());
        Globals::ShowInfo(Globals::QuotedString(efSearch->Text(), false) + " " +
                              LanguageConstants::kWasNotFound(),
                          this, QString());
    }
}

// A double click can arrive with no row selected, hence the test. For "/etc/enigma2/lamedb" the
// name is "lamedb" and the folder is the path without it. The hook is called before close(), so
// the folder is asked for before closeEvent() lets the FTP poll timer repeat again.
void wFindInBox::ShowResult() {
    const int row = lbResult->ListIndex();
    if (row < 0)
        return;
    const QString path = lbResult->Cell(row, 0);
    const QString name = BouquetsModule::GetLastNthFieldString(path, "/", 0);
    const QString folder = Globals::RemoveLastNthField(path, "/", false);
    if (hooks().showInFtp)
        hooks().showInFtp(name, folder);
    close();
}

// The keys must stay the same as those the constructor reads, or the settings are lost between two
// windows.
void wFindInBox::storePreferences() {
    QuarnPrefs::SetPref(QString("wFindInBox.efSearch"), efSearch->Text());
    QuarnPrefs::SetPref(QString("Searchinboxcasesensitive"), cbCaseSensitve->Value());
    QuarnPrefs::SetPref(QString("SearchInBoxType"), SearchEquals);
    QuarnPrefs::SetPref(QString("wSearchInBox"), static_cast<QWidget*>(this));
}

// The preferences are taken from the controls, which still exist here: WA_DeleteOnClose deletes
// the window after this event.
void wFindInBox::closeEvent(QCloseEvent* e) {
    // The next use makes a fresh window, even before this one is gone.
    if (g_findInBox == this)
        g_findInBox = nullptr;
    storePreferences();
    lbResult->close();
    if (hooks().restartFtpPollTimer)
        hooks().restartFtpPollTimer();
    ResizeableSheetWindow::closeEvent(e);
}
