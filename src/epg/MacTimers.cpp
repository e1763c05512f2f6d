// The computer-side timers: store, credentials, scheduler, missed windows and keep-awake.
#include "epg/MacTimers.h"

#include "core/DontSleepTimer.h"
#include "core/LanguageConstants.h"
#include "core/QuarnPrefs.h"
#include "epg/MacTimerCredentials.h"
#include "epg/MacTimerRules.h"
#include "receiver/VLCRuns.h"
#include "receiver/VLCShell.h"

#include <QDateTime>
#include <QFile>
#include <QTimer>
#include <QFileInfo>

namespace {

const QString kLastPassKey = QStringLiteral("MacTimerLastPass");
// Passes come every 15 seconds; a longer silence means the computer slept (or the program
// was stopped), and nothing recorded meanwhile.
constexpr qint64 kSleepGapSeconds = 120;

// The tab the timer class's hooks report to (one EPG pane at a time).
QPointer<MacTimers>& activeMacTimers() {
    static QPointer<MacTimers> tab;
    return tab;
}

} // namespace

void MacTimers::install() {
    wEpgTimer::setMacTimerTabFactory([](wEpgTimer* pane) { return new MacTimers(pane); });
}

MacTimers::MacTimers(wEpgTimer* pane) : m_pane(pane) {
    // Owned by the pane (its tab), not by its QObject children.
    activeMacTimers() = this;
    MacTimerHooks& h = macTimerHooks();
    h.started = [](MacTimerClass&, const std::shared_ptr<VLCShell>&, const QString&) {
        if (MacTimers* tab = activeMacTimers()) {
            // Written now: after a crash the timer does not count as missed.
            tab->saveNow();
            tab->getMacTimerList();
        }
    };
    h.stopped = [](MacTimerClass&) {
        if (MacTimers* tab = activeMacTimers())
            tab->getMacTimerList();
    };
    h.noStream = [](MacTimerClass& timer) {
        if (MacTimers* tab = activeMacTimers())
            tab->noStream(timer);
    };
    connect(&VLCRuns::instance(), &VLCRuns::timerRecordingStopped, this, &MacTimers::recordingStopped);
}

MacTimers::~MacTimers() {
    if (activeMacTimers() == this) {
        MacTimerHooks& h = macTimerHooks();
        h.started = nullptr;
        h.stopped = nullptr;
        h.noStream = nullptr;
    }
}

void MacTimers::message(const QString& text) {
    if (wEpgTimer::hooks().showMessage)
        wEpgTimer::hooks().showMessage(text, nullptr);
}

QWidget* MacTimers::dialogParent() const {
    return m_pane ? m_pane->window() : nullptr;
}

std::shared_ptr<MacTimerClass> MacTimers::findTimer(const MacTimerClass* timer) const {
    for (const auto& t : myMacTimer)
        if (t.get() == timer)
            return t;
    return nullptr;
}

// ---- store ------------------------------------------------------------------------------------

void MacTimers::MacTimerGetFromPrefs() {
    bool rewrite = false;
    QStringList refused;
    for (const QString& text :
         QuarnPrefs::GetPref(QString::fromLatin1(MacTimerStore::kPrefKey), QStringList())) {
        const MacTimerStore::ReadRecord r = MacTimerStore::read(text);
        if (!r.error.isEmpty())
            refused << r.error;
        if (!r.timer)
            continue;
        myMacTimer << r.timer;
        const QString key = MacTimerStore::credentialKey(*r.timer);
        if (!r.passwordInRecord.isEmpty()) {
            // An older record: the password moves to the credential store and leaves the file.
            MacTimerCredentials::store().write(key, r.passwordInRecord);
            m_storedPasswords.insert(key, r.passwordInRecord);
            rewrite = true;
        } else {
            readCredential(r.timer);
        }
    }
    m_loaded = true;
    if (!refused.isEmpty())
        message(refused.join(QLatin1Char('\n')));
    if (rewrite)
        saveNow();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const qint64 last = QuarnPrefs::GetPref(kLastPassKey, qint64(0));
    if (last > 0)
        reportMissed(last, now);
    m_lastPass = now;
    MacTimerAction(now);
    getMacTimerList();
}

void MacTimers::readCredential(const std::shared_ptr<MacTimerClass>& timer) {
    const QString key = MacTimerStore::credentialKey(*timer);
    const MacTimerClass* raw = timer.get();
    m_loginPending.insert(raw);
    const QPointer<MacTimers> self(this);
    const std::weak_ptr<MacTimerClass> weak = timer;
    MacTimerCredentials::store().read(key, [self, weak, raw, key](std::optional<QString> password) {
        const std::shared_ptr<MacTimerClass> t = weak.lock();
        if (!self || !t)
            return;
        t->myBoxPassword = password.value_or(QString());
        if (password)
            self->m_storedPasswords.insert(key, *password);
        const bool wasPending = self->m_loginPending.remove(raw);
        // A timer whose window is open starts now that it can log in.
        if (wasPending && self->m_loaded && self->findTimer(raw))
            t->CheckForAction(double(QDateTime::currentSecsSinceEpoch()));
    });
}

void MacTimers::storeCredentials() {
    for (const auto& t : myMacTimer) {
        if (m_loginPending.contains(t.get()))
            continue; // not known yet: nothing to write over
        const QString key = MacTimerStore::credentialKey(*t);
        const auto known = m_storedPasswords.constFind(key);
        if (known != m_storedPasswords.constEnd() && *known == t->myBoxPassword)
            continue;
        if (known == m_storedPasswords.constEnd() && t->myBoxPassword.isEmpty())
            continue;
        MacTimerCredentials::store().write(key, t->myBoxPassword);
        m_storedPasswords.insert(key, t->myBoxPassword);
    }
}

void MacTimers::MacTimerSaveToPrefs() {
    storeCredentials();
    QStringList records;
    for (const auto& t : myMacTimer)
        records << MacTimerStore::record(*t);
    QuarnPrefs::SetPref(QString::fromLatin1(MacTimerStore::kPrefKey), records);
    if (m_lastPass > 0)
        QuarnPrefs::SetPref(kLastPassKey, m_lastPass);
}

void MacTimers::saveNow() {
    MacTimerSaveToPrefs();
    // Written aside and swapped in; a store without its file (tests) stays in memory.
    if (!QuarnPrefs::state().PrefFile.isEmpty())
        QuarnPrefs::WritePrefFile();
}

// ---- scheduler ------------------------------------------------------------------------------------

void MacTimers::MacTimerAction() {
    MacTimerAction(QDateTime::currentSecsSinceEpoch());
}

void MacTimers::MacTimerAction(qint64 now) {
    if (m_lastPass > 0 && now - m_lastPass > kSleepGapSeconds)
        reportMissed(m_lastPass, now);
    // The size is read anew for every timer: a start may change the list.
    for (int i = 0; i < myMacTimer.size(); ++i) {
        const std::shared_ptr<MacTimerClass> t = myMacTimer[i];
        if (!m_loginPending.contains(t.get()))
            t->CheckForAction(double(now));
    }
    m_lastPass = std::max(m_lastPass, now);
    QuarnPrefs::SetPref(kLastPassKey, m_lastPass);
    updateKeepAwake(now);
}

bool MacTimers::CheckMacTimerIsValid(const MacTimerClass& candidate, const MacTimerClass* self) const {
    return MacTimerRules::CheckMacTimerIsValid(candidate, myMacTimer, self);
}

void MacTimers::reportMissed(qint64 since, qint64 now) {
    const MacTimerList missed = MacTimerRules::missed(myMacTimer, since, now);
    if (missed.isEmpty())
        return;
    // After the pane is up (this may run while it is being built at start-up).
    const QString text = MacTimerRules::missedMessage(missed);
    QTimer::singleShot(0, this, [this, text] { message(text); });
}

void MacTimers::updateKeepAwake(qint64 now) {
    bool needed = false;
    for (const auto& t : myMacTimer)
        if (t->isRecording() || (!t->myBoxIsInternet && t->EndSeconds() >= double(now)))
            needed = true;
    if (needed && !m_awake) {
        m_awake = std::make_unique<DontSleepTimer>(nullptr, QStringLiteral("Computer timers"));
        // Said once: the keep-awake is tried again every few seconds.
        connect(m_awake.get(), &DontSleepTimer::failed, this, [this](const QString& reason) {
            if (m_toldCannotKeepAwake)
                return;
            m_toldCannotKeepAwake = true;
            message(LanguageConstants::kMacTimerCannotKeepAwake() + QStringLiteral("\n") + reason);
        });
    } else if (!needed) {
        m_awake.reset();
    }
}

void MacTimers::noStream(MacTimerClass& timer) {
    tellOnce(timer, LanguageConstants::kMacTimerNoStream());
}

void MacTimers::tellOnce(MacTimerClass& timer, const QString& what) {
    if (m_toldNoStream.contains(&timer) || !findTimer(&timer))
        return;
    m_toldNoStream.insert(&timer);
    message(what + QStringLiteral("\n") + timer.ChannelName + QStringLiteral(": ") + timer.EventName);
}

void MacTimers::recordingStopped(VLCShell* shell) {
    for (const auto& t : myMacTimer) {
        if (t->myVLCShell.get() != shell)
            continue;
        if (shell->refusedByReceiver() || !shell->failure().isEmpty()) {
            // Nothing was recorded: the empty file goes, and the user hears of it once.
            const QFileInfo file(shell->StreamFolderItem);
            if (file.exists() && file.size() == 0)
                QFile::remove(file.absoluteFilePath());
            tellOnce(*t, shell->refusedByReceiver() ? LanguageConstants::kMacTimerNoStream() : shell->failure());
        }
    }
    getMacTimerList();
    updateKeepAwake(QDateTime::currentSecsSinceEpoch());
}
