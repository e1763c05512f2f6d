#pragma once
#include <QList>
#include <QObject>
#include <memory>

class VLCShell;

// The VLC runs the program keeps (the streaming pane's list, which the computer-side timers,
// the movie pane and the mobile web interface add to), in the order they were started. A run
// stays listed after it stopped until someone drops the stopped ones (RemoveKilledVlcShell).
// GUI-free: the windows that show the runs listen to changed().
class VLCRuns : public QObject {
    Q_OBJECT
public:
    static VLCRuns& instance();
    // Stops every run and forgets them all (tests).
    static void reset();

    const QList<std::shared_ptr<VLCShell>>& shells() const { return m_shells; }
    void append(const std::shared_ptr<VLCShell>& shell);
    // The shell as the list holds it; nullptr when it is not listed.
    std::shared_ptr<VLCShell> find(const VLCShell* shell) const;

    // Drops the runs that no longer run, keeping the order of the others.
    void RemoveKilledVlcShell();
    // Stops every running local player of the program's network stream, then drops the
    // runs that no longer run.
    void KillPlayingNetworkStream();
    // The running disk recordings of every receiver, in list order.
    QList<std::shared_ptr<VLCShell>> runningDiskRecordings() const;
    // A run that streams to the network runs: of any receiver, or of the current one.
    bool StreamToNetworkInProgress(bool anyReceiver) const;

    // A run stopped (VLCShell::KillStream calls it, for listed runs and others alike).
    void shellStopped(VLCShell* shell);

signals:
    // A run was added, stopped or dropped: what runs changed (the streaming pane's
    // UpdateUserInterface follows it).
    void changed();
    // A computer-side timer's recording stopped (its timer list follows it).
    void timerRecordingStopped(VLCShell* shell);

private:
    VLCRuns() = default;
    QList<std::shared_ptr<VLCShell>> m_shells;
};
