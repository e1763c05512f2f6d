/*
 * Builds a console window that feeds typed lines to one Shell object and shows what comes back. A
 * line typed while nothing runs becomes a new /bin/sh command; a line typed during a run goes to
 * that run's input instead. Output arrives through the Shell's signals, so the window stays usable
 * meanwhile. A file-level guarded pointer holds the current console, and closing the window also
 * ends a run still going.
 */
#include "movies/tools/wFfmpegDebug.h"

#include "core/GlobalsStrings.h"
#include "core/LanguageConstants.h"
#include "platform/sys/Shell.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PushButton.h"
#include "receiver/GlobalsPrograms.h"
#include "ui/DropFileShellpath.h"
#include "ui/EditFieldQNL.h"
#include "ui/wFindText.h"

#include <QAction>
#include <QFontDatabase>
#include <QScrollBar>

namespace {

// Set by the constructor and emptied by QPointer when the window is destroyed, so it needs no
// reset in the destructor.
QPointer<wFfmpegDebug> g_ffmpegDebug;

} // namespace

wFfmpegDebug::wFfmpegDebug(QWidget* parent) : ResizeableSheetWindow(parent) {
    setWindowTitle(QStringLiteral("ffmpeg"));
    using namespace Placement;
    setDesignSize(this, QSize(500, 300));
    resize(500, 300);
    setMinimumSize(500, 300);
    setMaximumSize(32000, 32000);

    auto* heading = new Label(QStringLiteral("ffmpeg debug"), this);
    heading->setBold(true);
    heading->setTextAlign(Label::AlignCenter);
    heading->setTextColor(QColor(0x62, 0x62, 0x62));
    place(heading, 0, 8, 500, 18, LockLeft | LockRight | LockTop);
    auto* out = new GroupBox(QStringLiteral("Out:"), this);
    place(out, 10, 28, 480, 180, LockLeft | LockRight | LockTop | LockBottom);
    taOut = new EditFieldQNL(this);
    taOut->setObjectName(QStringLiteral("taOut"));
    taOut->setReadOnly(true);
    taOut->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Fixed-width type together with no wrapping keeps columns in the output aligned.
    taOut->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    place(taOut, 18, 48, 464, 152, LockLeft | LockRight | LockTop | LockBottom);
    auto* in = new GroupBox(QStringLiteral("In:"), this);
    place(in, 10, 214, 480, 50, LockLeft | LockRight | LockBottom);
    auto* tool = new Label(QStringLiteral("ffmpeg"), this);
    tool->setTextSize(12);
    place(tool, 18, 234, 50, 20, LockLeft | LockBottom);
    taIn = new DropFileShellpathTextField(this);
    place(taIn, 70, 234, 412, 22, LockLeft | LockRight | LockBottom);
    // The boxes are siblings of the fields they frame, not their parents. At the bottom of the
    // stacking order they can't cover those fields or take their clicks.
    out->lower();
    in->lower();
    bbClear = new BevelButton(this);
    bbClear->setCaption(QStringLiteral("CLEAR"));
    // Without focus on the button, clicking it leaves the cursor in the input line.
    bbClear->setFocusPolicy(Qt::NoFocus);
    place(bbClear, 10, 272, 70, 20, LockLeft | LockBottom);
    pbClose = new PushButton(this);
    pbClose->setText(LanguageConstants::kClose());
    place(pbClose, 410, 270, 80, 22, LockRight | LockBottom);

    myShell = new Shell(this);
    myShell->mode = Shell::Mode::Interactive;
    // Ending the run (closing the console, the quit) ends every program of the typed line.
    myShell->ownProcessGroup = true;
    connect(myShell, &Shell::dataAvailable, this, [this] { append(myShell->readAll()); });
    // The remaining output is fetched before runEnded goes out, so a listener finds the complete
    // text in taOut.
    connect(myShell, &Shell::completed, this, [this](int code) {
        append(myShell->readAll());
        emit runEnded(code);
    });
    connect(bbClear, &BevelButton::Action, this, [this] { taOut->setText(QString()); });
    connect(pbClose, &PushButton::Action, this, &QWidget::close);
    taIn->onKeyDown = [this](const QString& key) {
        if (key == QString(QChar(13)) || key == QString(QChar(3)))
            runInput();
        return false;
    };
    // Find and Find Next search the output.
    auto* find = new QAction(this);
    find->setShortcut(QKeySequence::Find);
    connect(find, &QAction::triggered, this, [this] {
        auto* w = new wFindText(this);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->init(taOut, this);
        w->show();
    });
    addAction(find);
    auto* next = new QAction(this);
    next->setShortcut(QKeySequence::FindNext);
    connect(next, &QAction::triggered, this, [this] { taOut->doSearch(); });
    addAction(next);
    g_ffmpegDebug = this;
}

wFfmpegDebug::~wFfmpegDebug() = default;

// The constructor stores the new window in g_ffmpegDebug, which is why the local pointer isn't
// needed afterwards. When a console already exists, parent is ignored and that console comes to
// the front.
wFfmpegDebug* wFfmpegDebug::showWithin(QWidget* parent) {
    if (!g_ffmpegDebug) {
        auto* w = new wFfmpegDebug(parent);
        w->setAttribute(Qt::WA_DeleteOnClose);
    }
    g_ffmpegDebug->show();
    g_ffmpegDebug->raise();
    return g_ffmpegDebug;
}

bool wFfmpegDebug::isRunning() const {
    return myShell->isRunning();
}

void wFfmpegDebug::append(const QString& text) {
    if (text.isEmpty())
        return;
    taOut->AppendText(text);
    // Jumps to the end on each new piece of text, even if the user had scrolled up.
    taOut->verticalScrollBar()->setValue(taOut->verticalScrollBar()->maximum());
}

// The field is emptied before the line is used, hence the copy. With "-i a.mov b.mp4" and no run,
// the output shows "~# ffmpeg -i a.mov b.mp4" and the command starts; during a run the same text
// is only written to the input, without an echo. An empty line is passed on too: it starts ffmpeg
// without arguments.
void wFfmpegDebug::runInput() {
    const QString line = taIn->Text();
    taIn->setText(QString());
    if (myShell->isRunning()) {
        myShell->writeLine(line);
        return;
    }
    append(QStringLiteral("\n~# ffmpeg ") + line + QLatin1Char('\n'));
    // The user's own line for the user's own shell: quoting, wildcards, pipes and redirections
    // are the shell's; only the tool's path is quoted.
    const QString command = Globals::ShellQuoted(Globals::getFfmpegPath()) + QLatin1Char(' ') + line;
    // The whole command is a single argument after -c, leaving the splitting to the shell. If
    // execute reports failure, its error text appears in the output area.
    if (!myShell->execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command}))
        append(myShell->errorText() + QLatin1Char('\n'));
}

void wFfmpegDebug::closeEvent(QCloseEvent* e) {
    // A run still going ends with the console.
    if (myShell->isRunning())
        myShell->close();
    ResizeableSheetWindow::closeEvent(e);
}
