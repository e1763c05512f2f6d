// The quit checks.
#include "mainwindow/wMain.h"

#include "core/QuarnPrefs.h"
#include "core/GlobalsDeps.h"
#include "core/GlobalsDialogs.h"
#include "receiver/GlobalsPrograms.h"
#include "core/GlobalsState.h"
#include "core/GlobalsWindows.h"
#include "core/LanguageConstants.h"
#include "mainwindow/ChannelLogger.h"
#include "platform/sys/Desktop.h"
#include "ui/wEditFieldOnly.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <algorithm>

// Takes a fresh snapshot on each call: each existing pane adds its own share to the same struct,
// and null panes are skipped. Besides the quit, askToDropBouquetEdits reads bouquetsChanged from
// it.
RunningJobs wMain::runningJobs() const {
    RunningJobs jobs;
    jobs.webInterface = Globals::WebInterfaceIsRunning();
    for (const MainPane* p : m_panes)
        if (p)
            p->collectRunningJobs(jobs);
    // With no convertRunning hook set, this counts as no conversion running.
    jobs.conversion = hooks().convertRunning && hooks().convertRunning();
    jobs.channelLogging = m_logger->isRunning();
    return jobs;
}

// True means the close is cancelled, false that the quit may go on; confirmQuit turns this round.
// With appQuitting false the answer is true every time, because the real quit is only queued.
bool wMain::Event_CancelClose(bool appQuitting) {
    Globals::State& g = Globals::state();
    // 1. Editor windows, whatever the flag.
    if (g.wServiceTypeDeclarationIsOpen)
        openTool(QStringLiteral("wServiceTypeDeclaration:close"));
    if (g.PiconWindowIsOpen)
        openTool(QStringLiteral("wPiconEditor:close"));
    if (g.ServiceEditWindowIsOpen)
        openTool(QStringLiteral("wServiceEdit:close"));

    // 2. The user closed the window: that is a request to quit.
    if (!appQuitting) {
        // The queued call runs from the event loop, after the close in progress has returned.
        // requestQuit then comes back here with appQuitting true and takes the steps below.
        QPointer<wMain> self(this);
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self)
                    self->requestQuit();
            },
            Qt::QueuedConnection);
        return true;
    }

    // 3. What never survives a quit, whatever the answer.
    for (MainPane* p : m_panes)
        if (p)
            p->quitCleanUp();
    if (g.WebIFLogIsOpen)
        openTool(QStringLiteral("wWebInterfaceInfo:close"));
    Globals::CloseAllwFindText();

    // 4.-8. One question for everything that runs.
    const RunningJobs jobs = runningJobs();
    const QString list = QuitChecks::runningList(jobs);
    const bool warn = Globals::detail::controlBool(QStringLiteral("cbWarnBeforeQuit"), true);
    // With nothing to lose there is no question, but the panes are still told to stop, with false
    // in place of true.
    if (list.isEmpty()) {
        for (MainPane* p : m_panes)
            if (p)
                p->stopForQuit(false);
        return false;
    }
    // A switched-off warning or an ending session skips only the question; the stopping below
    // still happens.
    if (warn && !m_sessionEnding) {
        // The list holds only what the quit stops or drops: a stray Return keeps it all.
        const QString message = LanguageConstants::kReallyQuitApplication();
        const Globals::DefaultAnswer answer = Globals::DefaultAnswer::Safe;
        const bool yes = hooks().askYesNo ? hooks().askYesNo(message, list, answer)
                                          : Globals::AskYesNo(message, this, list, answer);
        if (!yes)
            return true;
    }

    // 9. Stop it all.
    if (jobs.conversion && hooks().stopConverting)
        hooks().stopConverting();
    for (MainPane* p : m_panes)
        if (p)
            p->stopForQuit(true);
    if (!m_logger->ChannelLogFile.isEmpty() && m_logger->isRunning()) {
        if (hooks().openFile)
            hooks().openFile(m_logger->ChannelLogFile);
        else
            Desktop::openFile(m_logger->ChannelLogFile);
    }
    return false;
}

bool wMain::confirmQuit() {
    // A request that arrives while an earlier one is still being decided, say with its question
    // open, gets false and not a second question.
    if (m_quitting)
        return false;
    m_quitting = true;
    const bool cancelled = Event_CancelClose(true);
    m_quitting = false;
    return !cancelled;
}

bool wMain::requestQuit() {
    if (!confirmQuit())
        return false;
    quitApplication();
    return true;
}

void wMain::endForSession() {
    // Must be set before the call below: it suppresses the question, so the call cannot return
    // true and its result needs no test.
    m_sessionEnding = true;
    Event_CancelClose(true);
    quitApplication();
}

void wMain::quitApplication() {
    m_quitAllowed = true;
    // Every event loop ends, a question still open among them.
    if (hooks().quitApplication)
        hooks().quitApplication();
    else
        QCoreApplication::exit(0);
}

namespace {
// Counts the parents above a widget: 0 for a window without one, 2 for a dialog opened from a
// dialog of the main window.
int windowDepth(const QWidget* w) {
    int depth = 0;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        ++depth;
    return depth;
}
} // namespace

void wMain::closeWindowsForQuit() {
    // Windows closed by the quit do nothing a user's Close does to other windows.
    wEditFieldOnly::applicationQuitting = true;
    // Closing one window may delete or hide another in the list, so the pointers are guarded and
    // visibility is tested again before each close.
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (w != this && w->isVisible() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop)
            windows << w;
    }
    // Children close before their parents: a dialog at depth 2 goes before its parent at depth 1.
    // Windows of equal depth keep their order.
    std::stable_sort(windows.begin(), windows.end(), [](const QPointer<QWidget>& a, const QPointer<QWidget>& b) {
        return windowDepth(a) > windowDepth(b);
    });
    for (const QPointer<QWidget>& w : windows)
        if (w && w->isVisible())
            w->close();
    m_quitAllowed = true;
    close();
}
