/*
 * Keeps one shared list of VLC runs for the whole program and signals when runs are added, stopped
 * or dropped. Stopping a run does not by itself unlist it: KillStream reports back through
 * shellStopped, and RemoveKilledVlcShell drops what no longer runs. Because KillStream can come
 * back into this object, the loops that stop runs walk a copy of the list.
 */
#include "receiver/VLCRuns.h"

#include "receiver/Dreambox.h"
#include "receiver/VLCShell.h"

VLCRuns& VLCRuns::instance() {
    static VLCRuns* runs = [] {
        qRegisterMetaType<VLCShell*>(); // for queued connections to timerRecordingStopped
        return new VLCRuns;             // lives to the end: runs may stop while the program ends
    }();
    return *runs;
}

void VLCRuns::reset() {
    VLCRuns& r = instance();
    // The copy also holds a reference to each shell, so none is deleted while its KillStream is
    // running, even if the list drops it.
    const QList<std::shared_ptr<VLCShell>> all = r.m_shells;
    for (const auto& s : all)
        if (s->IsRunning())
            s->KillStream();
    r.m_shells.clear();
}

void VLCRuns::append(const std::shared_ptr<VLCShell>& shell) {
    if (!shell || m_shells.contains(shell))
        return;
    m_shells << shell;
    emit changed();
}

std::shared_ptr<VLCShell> VLCRuns::find(const VLCShell* shell) const {
    for (const auto& s : m_shells)
        if (s.get() == shell)
            return s;
    return nullptr;
}

void VLCRuns::RemoveKilledVlcShell() {
    const qsizetype before = m_shells.size();
    m_shells.removeIf([](const std::shared_ptr<VLCShell>& s) { return !s->IsRunning(); });
    if (m_shells.size() != before)
        emit changed();
}

void VLCRuns::KillPlayingNetworkStream() {
    const QList<std::shared_ptr<VLCShell>> all = m_shells; // KillStream may change the list
    for (const auto& s : all)
        if (s->IsRunning() && s->PlayingNetworkStream)
            s->KillStream();
    RemoveKilledVlcShell();
}

QList<std::shared_ptr<VLCShell>> VLCRuns::runningDiskRecordings() const {
    QList<std::shared_ptr<VLCShell>> out;
    for (const auto& s : m_shells)
        if (s->IsRunning() && s->StreamToDisk)
            out << s;
    return out;
}

bool VLCRuns::StreamToNetworkInProgress(bool anyReceiver) const {
    // A shell takes its BoxName from the receiver current at its creation, so after a switch the
    // earlier receiver's run counts only with anyReceiver.
    const QString current = Dreambox::state().BoxName;
    for (const auto& s : m_shells)
        if (s->IsRunning() && s->StreamToNetwork && (anyReceiver || s->BoxName == current))
            return true;
    return false;
}

void VLCRuns::shellStopped(VLCShell* shell) {
    emit changed();
    if (shell->isMacTimerShell)
        emit timerRecordingStopped(shell);
}
