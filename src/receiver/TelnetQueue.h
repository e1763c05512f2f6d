#pragma once
#include <QString>
#include <QStringList>

#include <memory>

// The shell commands one telnet session runs on the receiver, in order. Each entry carries a
// label for progress displays and the paths it works on. The builders write the shell syntax,
// so callers never do: every argument is single-quoted (Globals::ShellQuoted), so the receiver's
// shell takes each character literally, and the bytes its terminal would act on are made by
// printf. Names come decoded from where they were read and go in as they stand.
//
// A command line must stay one line: an argument (or a doCommand line) that holds a line break
// cannot be sent safely, so its entry runs "false" instead; the entry stays, so indexes and
// labels keep matching what the caller added.
class TelnetQueue {
public:
    QStringList myCommands;
    QStringList myActions;
    QStringList myPaths;
    QStringList myDestinations;

    void CopyFile(const QString& source, const QString& destination);
    // With copy true exactly CopyFile.
    void MoveFile(const QString& source, const QString& destination, bool copy);
    // Moves (copy false) or copies a recording and then its companion files, in one command line,
    // labelled as MoveFile labels it, never over a file that is there: when destination exists, or
    // a companion's target does while its source is there, nothing moves and the session prints
    // "<exists> " and that path (see ExistingTargets). Otherwise a move whose source and target
    // folder are on one file system (stat tells their devices apart) renames each file with mv,
    // the companions (each only where it is there) first and the recording last. Every other
    // move, and every copy, copies each file with cp (-p for a move, which keeps dates and modes
    // as mv does, -f for a copy) under its HiddenCopyName beside its target, then
    // renamed into place, the companions first and the recording last; a move removes the sources
    // only once the recording stands under its name. A failed copy removes the hidden copies. A
    // hidden copy of the recording that a cut left at the target is printed as "<leftover> " and
    // the path (see LeftoverCopies) and removed before the new copy; companion targets are then
    // the cut move's own and written over. The line ends by printing "<done>" (see
    // FinishedRecordings).
    void MoveRecording(const QString& source, const QString& destination, bool copy,
                       const QList<QPair<QString, QString>>& companions);
    // The name under which MoveRecording copies a file to path until it is whole: hidden, beside
    // it, the program's own (".NAME.veltrano-move"), shortened with a digest of the name where
    // that would be longer than a file system takes.
    static QString HiddenCopyName(const QString& path);
    // The destinations that MoveRecording left alone because they were there, from a session's text.
    static QStringList ExistingTargets(const QString& sessionText);
    // The hidden copies that an earlier, cut move had left, from a session's text.
    static QStringList LeftoverCopies(const QString& sessionText);
    // How many MoveRecording lines ran to their end in a session's text.
    static qint32 FinishedRecordings(const QString& sessionText);
    // The lines of a session's text as the commands wrote them: without CR, and without the
    // continuation prompts ("> ") a shell without line editing prints in front of the first line
    // of output when it reads a long typed line.
    static QStringList OutputLines(const QString& sessionText);
    void CreateDirectory(const QString& path);
    qint32 QueueCount() const { return qint32(myCommands.size()); }
    void RestartEnigma2autoNetwork();
    void Find(const QString& name, bool caseSensitive, bool exact);
    void getDriveInfo(const QString& path);
    void RemoveIPKG(const QString& package);
    // Leaves "<true>" or "<false>" in the session output.
    void CheckPathExists(const QString& path);
    void StartE2logging();
    void opkgUpdate();
    // A ready command line, sent as it is ("&&" included), with a label and the paths it works on.
    void doCommand(const QString& command, const QString& action = {}, const QString& path = {},
                   const QString& destination = {});
    void opkg_list_upgradable();

    // The line that replaces a command that cannot be sent as one line.
    static QString RefusedCommand() { return QStringLiteral("false"); }

private:
    void append(const QString& command, const QString& action, const QString& path,
                const QString& destination);
};

using TelnetQueuePtr = std::shared_ptr<TelnetQueue>;
