/*
 * Lets the user choose how a 3D movie's two views are stored and displayed, along with three
 * playback switches. The constructor copies the current codes from Live3DModul and the switches
 * from the preferences; the menus change only the dialog's copies, and bbOk_Action() writes them
 * back, so Cancel leaves the settings untouched. Two tables tie each code to its group and wording
 * and serve the menus, the captions and the check on a pick. Opening or dropping a file hands it
 * to Live3DModul at once, without waiting for OK. A second dialog lists the player's keys.
 */
#include "movies/tools/wLive3DPrefs.h"

#include "movies/tools/ToolSheet.h"
#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "movies/tools/Live3DModul.h"
#include "platform/sys/Desktop.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/TextArea.h"
#include "receiver/InputModule.h"
#include "platform/ui/FileDialogs.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>

namespace {

// One selectable layout: group names the submenu, item the entry within it, and code is the value
// stored and given to playback. The codes are spelled as in FFmpeg's stereo3d filter.
struct Choice {
    const char* group;
    const char* item;
    const char* code;
};

// Rows of one group must stay next to each other, because fillChoices() opens a new submenu
// whenever the group changes; a stray row would give a second submenu of the same name.
const Choice kInputChoices[] = {
    {"side by side", "parallel", "sbsl"},
    {"side by side", "crosseye", "sbsr"},
    {"side by side", "parallel with half width resolution", "sbs2l"},
    {"side by side", "crosseye with half width resolution", "sbs2r"},
    {"above-below", "left eye above, right eye below", "abl"},
    {"above-below", "right eye above, left eye below", "abr"},
    {"above-below", "with half height resolution (left eye above, right eye below)", "ab2l"},
    {"above-below", "with half height resolution (right eye above, left eye below)", "ab2r"},
    {"alternating frames", "left eye first, right eye second", "al"},
    {"alternating frames", "right eye first, left eye second", "ar"},
};

// An item's wording may occur in several groups, as "gray" does, so only the code identifies a
// row. The order here is the order in the menu.
const Choice kOutputChoices[] = {
    {"red/blue", "gray", "arbg"},
    {"red/green", "gray ", "argg"},
    {"red/cyan", "gray", "arcg"},
    {"red/cyan", "half colored", "arch"},
    {"red/cyan", "color", "arcc"},
    {"red/cyan", "color optimized", "arcd"},
    {"green/magenta", "gray", "agmg"},
    {"green/magenta", "half colored", "agmh"},
    {"green/magenta", "colored", "agmc"},
    {"green/magenta", "color optimized", "agmd"},
    {"yellow/blue", "gray", "aybg"},
    {"yellow/blue", "half colored", "aybh"},
    {"yellow/blue", "colored", "aybc"},
    {"yellow/blue", "color optimized", "aybd"},
    {"interleaved rows", "left eye has top row, right eye starts on next row", "irl"},
    {"interleaved rows", "right eye has top row, left eye starts on next row", "irr"},
    {"2D", "left eye only", "ml"},
    {"2D", "right eye only", "mr"},
};

// The table's length is deduced from the array, so rows can be added without a count to maintain.
// Case is ignored: "SBSL" finds "sbsl". The result points into the static table and stays valid;
// an unknown code gives null.
template <size_t N> const Choice* findChoice(const Choice (&table)[N], const QString& code) {
    for (const Choice& c : table) {
        if (code.compare(QLatin1String(c.code), Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

// One submenu per group, in table order, the current code checked.
template <size_t N> void fillChoices(QMenu* menu, const Choice (&table)[N], const QString& current) {
    QMenu* sub = nullptr;
    QString group;
    for (const Choice& c : table) {
        // The test for a null submenu makes the first row open one; after that a change of group
        // does. The ten input rows thus end up in three submenus.
        if (!sub || group != QLatin1String(c.group)) {
            group = QLatin1String(c.group);
            sub = menu->addMenu(group);
        }
        QAction* a = sub->addAction(QString::fromLatin1(c.item));
        // The code travels with the action, so the pick handlers need not search by the wording.
        a->setData(QString::fromLatin1(c.code));
        a->setCheckable(true);
        a->setChecked(current.compare(QLatin1String(c.code), Qt::CaseInsensitive) == 0);
    }
}

} // namespace

// "abl" becomes "above-below: left eye above, right eye below". A code this table lacks is shown
// as it stands, for example "irl", which only the output table has.
QString wLive3DPrefs::inputCaption(const QString& code) {
    const Choice* c = findChoice(kInputChoices, code);
    return c ? QLatin1String(c->group) + QStringLiteral(": ") + QLatin1String(c->item) : code;
}

QString wLive3DPrefs::outputCaption(const QString& code) {
    const Choice* c = findChoice(kOutputChoices, code);
    return c ? QLatin1String(c->group) + QStringLiteral(": ") + QLatin1String(c->item) : code;
}

// The controls are built first, then filled from the current settings, then connected, so filling
// them triggers none of the handlers below.
wLive3DPrefs::wLive3DPrefs(QWidget* parent) : Dialog(parent, Qt::Sheet) {
    setWindowTitle(QStringLiteral("3D Settings"));
    using namespace Placement;
    namespace L = LanguageConstants;
    ToolSheet::setUp(this, parent, QSize(600, 235), true);
    // Without this Qt delivers neither dragEnterEvent() nor dropEvent() to the dialog.
    setAcceptDrops(true);

    auto* heading = new Label(QStringLiteral("3D-Stream ") + L::kPreferences(), this);
    heading->setTextAlign(Label::AlignCenter);
    heading->setBold(true);
    heading->setTextSize(16);
    heading->setTextColor(QColor(0x70, 0x70, 0x70));
    place(heading, 20, 12, 560, 22, LockLeft | LockRight | LockTop);

    auto* input = new GroupBox(QStringLiteral("Input:"), this);
    place(input, 20, 40, 560, 54, LockLeft | LockRight | LockTop);
    bbInput = new BevelButton(this);
    place(bbInput, 30, 62, 540, 22, LockLeft | LockRight | LockTop);
    auto* output = new GroupBox(QStringLiteral("Output:"), this);
    place(output, 20, 100, 560, 84, LockLeft | LockRight | LockTop);
    bbOutput = new BevelButton(this);
    place(bbOutput, 30, 122, 540, 22, LockLeft | LockRight | LockTop);
    // Makes a check box from a stored preference, with the given default passed along;
    // bbOk_Action() must save under the same key. The three boxes share one row and differ only in
    // their left edge.
    const auto box = [this](const QString& caption, const QString& key, bool fallback, int left) {
        auto* b = new CheckBox(this);
        b->setCaption(caption);
        b->setChecked(QuarnPrefs::GetPref(key, fallback));
        place(b, left, 152, 160, 20);
        return b;
    };
    cbFullscreen = box(QStringLiteral("Fullscreen"), QStringLiteral("3DLiveFullscreen"), true, 30);
    cbDeinterlace = box(QStringLiteral("Deinterlace"), QStringLiteral("3DLiveDeinterlace"), false, 200);
    cbAudioMixdown = box(QStringLiteral("Audio Mixdown"), QStringLiteral("3DLiveAudioMixdown"), true, 370);
    // The group boxes are siblings of the controls drawn over them, not their parents, so they are
    // put at the bottom of the stack to keep from covering them.
    input->lower();
    output->lower();

    bbHelp = new BevelButton(this);
    bbHelp->setCaption(QStringLiteral("help..."));
    place(bbHelp, 20, 200, 70, 20, LockLeft | LockBottom);
    auto* powered = new Label(QStringLiteral("powered by:"), this);
    powered->setTextAlign(Label::AlignRight);
    powered->setTextColor(QColor(0x80, 0x80, 0x80));
    place(powered, 100, 202, 80, 16, LockLeft | LockBottom);
    auto* logo = new PushButton(this);
    logo->setText(QStringLiteral("FFmpeg"));
    logo->setFlat(true);
    logo->setCursor(Qt::PointingHandCursor);
    place(logo, 184, 201, 76, 17, LockLeft | LockBottom);
    // The address comes from a preference, with the project's own site as the default.
    connect(logo, &PushButton::Action, this, [] {
        Desktop::openUrl(QuarnPrefs::GetPref(QStringLiteral("FfmpegWebPage"), QStringLiteral("https://ffmpeg.org")));
    });

    bbClose = new PushButton(this);
    bbClose->setText(L::kCancel());
    place(bbClose, 400, 200, 90, 22, LockRight | LockBottom);
    bbOk = new PushButton(this);
    bbOk->setText(L::kOkButton());
    bbOk->setDefault(true);
    place(bbOk, 496, 200, 90, 22, LockRight | LockBottom);

    // What playback uses now: the module's codes.
    myInputLine = Live3DModul::state().InputLine3D;
    myOutputLine = Live3DModul::state().OutputLine3D;
    bbInput->setCaption(inputCaption(myInputLine));
    bbOutput->setCaption(outputCaption(myOutputLine));
    // Emptied on opening and filled again by bbOk_Action(), so that text found here after the
    // dialog closes marks a confirmed choice.
    InputModule::state().InputText.clear();

    // exec() returns null when the menu is dismissed, and the code then stays as it was.
    connect(bbInput, &BevelButton::Action, this, [this] {
        if (QAction* a = inputMenu()->exec(QCursor::pos()))
            pickInput(a->data().toString());
    });
    connect(bbOutput, &BevelButton::Action, this, [this] {
        if (QAction* a = outputMenu()->exec(QCursor::pos()))
            pickOutput(a->data().toString());
    });
    connect(bbHelp, &BevelButton::Action, this, [this] {
        wLive3DHelp help(this);
        help.exec();
    });
    // Rejecting makes ask() return false, and the picked codes go away with the dialog.
    connect(bbClose, &PushButton::Action, this, &QDialog::reject);
    connect(bbOk, &PushButton::Action, this, &wLive3DPrefs::bbOk_Action);

    auto* open = new QAction(QStringLiteral("Open 3D-Movie..."), this);
    open->setShortcut(QKeySequence::Open);
    connect(open, &QAction::triggered, this, [this] {
        const QString file = FileDialogs::getOpenFileName(this, QStringLiteral("Open 3D-Movie..."));
        if (!file.isEmpty())
            playFile(file);
    });
    // The shortcut works only once the action belongs to a widget; being the action's parent is
    // not enough.
    addAction(open);
}

// Built anew for each call so that the check mark follows the current code. Both buttons share
// m_menu, so a menu returned by either method is gone after the next call of inputMenu() or
// outputMenu().
QMenu* wLive3DPrefs::inputMenu() {
    delete m_menu;
    m_menu = new QMenu(this);
    fillChoices(m_menu, kInputChoices, myInputLine);
    return m_menu;
}

QMenu* wLive3DPrefs::outputMenu() {
    delete m_menu;
    m_menu = new QMenu(this);
    fillChoices(m_menu, kOutputChoices, myOutputLine);
    return m_menu;
}

// Only codes of the input table are taken; any other leaves both the code and the caption
// unchanged. The choice stays in the dialog until OK.
void wLive3DPrefs::pickInput(const QString& code) {
    if (!findChoice(kInputChoices, code))
        return;
    myInputLine = code;
    bbInput->setCaption(inputCaption(code));
}

// Checked against the output table, so "irl" is accepted here although pickInput() refuses it.
void wLive3DPrefs::pickOutput(const QString& code) {
    if (!findChoice(kOutputChoices, code))
        return;
    myOutputLine = code;
    bbOutput->setCaption(outputCaption(code));
}

// Saves the captions, the input code and the switches as preferences and hands both codes to the
// playback module. accept() comes last, so everything is written by the time ask() returns.
void wLive3DPrefs::bbOk_Action() {
    QuarnPrefs::SetPref(QStringLiteral("bbInputCaption"), bbInput->Caption());
    QuarnPrefs::SetPref(QStringLiteral("bbOutputCaption"), bbOutput->Caption());
    QuarnPrefs::SetPref(QStringLiteral("PrefInputLine"), myInputLine);
    QuarnPrefs::SetPref(QStringLiteral("3DLiveFullscreen"), cbFullscreen->Value());
    QuarnPrefs::SetPref(QStringLiteral("3DLiveDeinterlace"), cbDeinterlace->Value());
    QuarnPrefs::SetPref(QStringLiteral("3DLiveAudioMixdown"), cbAudioMixdown->Value());
    Live3DModul::state().OutputLine3D = myOutputLine;
    Live3DModul::state().InputLine3D = myInputLine;
    // Any text that is not empty will do as the mark; the constructor clears it.
    InputModule::state().InputText = QStringLiteral("nicht leer");
    accept();
}

void wLive3DPrefs::playFile(const QString& path) {
    Live3DModul::Live3D(path, QFileInfo(path).fileName(), false);
}

// The enter event has to be accepted, or Qt sends no drop. Whether the URLs yield a file is
// settled in dropEvent().
void wLive3DPrefs::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void wLive3DPrefs::dropEvent(QDropEvent* e) {
    // Several files dropped at once: the first plays.
    const QStringList files = DragItem::FolderItems(e->mimeData());
    if (files.isEmpty())
        return;
    playFile(files.first());
    e->acceptProposedAction();
}

// The dialog lives on the stack and is gone on return; what the user chose outlives it in the
// preferences and the module's state.
bool wLive3DPrefs::ask(QWidget* parent) {
    wLive3DPrefs w(parent);
    return w.exec() == QDialog::Accepted;
}

// ---- key help ----

QString wLive3DHelp::helpText() {
    static const char* const keys[][2] = {
        {"q, ESC", "quit"},
        {"f", "toggle full screen"},
        {"p, SPC", "pause"},
        {"a", "cycle audio channel in the current program"},
        {"v", "cycle video channel"},
        {"t", "cycle subtitle channel in the current program"},
        {"c", "cycle program"},
        {"w", "show audio waves"},
        {"s", "activate frame-step mode"},
        {"left/right", "seek backward/forward 10 seconds"},
        {"down/up", "seek backward/forward 1 minute"},
        {"page down/page up", "seek backward/forward 10 minutes"},
        {"mouse click", "seek to percentage in file corresponding to fraction of width"},
    };
    QString text = QStringLiteral("While playing:\r");
    // Keys are padded to 20 characters so the descriptions line up: "f" gets 19 blanks and "page
    // down/page up", the longest with 17, gets 3. A longer key would not be cut but would push its
    // description to the right.
    for (const auto& k : keys)
        text += QString::fromLatin1(k[0]).leftJustified(20, QLatin1Char(' ')) + QLatin1String(k[1]) + QLatin1Char('\r');
    return text;
}

wLive3DHelp::wLive3DHelp(QWidget* parent) : Dialog(parent, Qt::Sheet) {
    using namespace Placement;
    ToolSheet::setUp(this, parent, QSize(685, 310), true);
    // The program's own text control: read-only, it takes nothing an input method commits.
    auto* text = new TextArea(this);
    text->setReadOnly(true);
    // The columns are made with blanks and line up only in a font of fixed width.
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text->setText(Globals::ShownLines(helpText()));
    place(text, 13, 13, 659, 251, LockLeft | LockTop | LockRight | LockBottom);
    auto* close = new PushButton(this);
    close->setText(QStringLiteral("Close"));
    close->setDefault(true);
    place(close, 592, 278, 80, 20, LockRight | LockBottom);
    connect(close, &PushButton::Action, this, &QDialog::accept);
}
