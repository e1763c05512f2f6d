/*
 * Runs queued ffmpeg jobs one after another and keeps their state for the queue window.
 * AddConversion appends a job and calls StartConverting, which picks the first waiting one; run
 * starts ffmpeg for it, once or, for two passes, twice. Output comes in through onData and
 * takeLines, which split it into progress values and log text. When the process ends, onCompleted
 * starts the second pass or calls finish, which settles the status, drops the pass log folder and
 * starts the next job. CurrentConvertQueue, m_pass and m_position describe one job at a time, so
 * they hold only for the job started last.
 */
#include "movies/ConvertShellClass.h"

#include "receiver/BoxAddress.h"
#include "receiver/RunFailure.h"

#include "core/GlobalsTime.h"
#include "core/LanguageConstants.h"
#include "movies/ConvertCommand.h"
#include "platform/sys/Shell.h"

#include "platform/sys/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

// The text for a job's numeric state; a number outside 0 to 5 gives a null string. Only a complete
// job shows its duration, since that needs the EndTicks that finish sets.
QString ConvertQueueClass::StatusText() const {
    namespace L = LanguageConstants;
    switch (Status) {
    case 0:
        return L::kWaiting() + QStringLiteral("...");
    case 1:
        return L::kConverting() + QStringLiteral("...");
    case 2:
        return L::kComplete() + QStringLiteral(" - ") + ConvertDurationString();
    case 3:
        return L::kAborted();
    case 4:
        return L::kCanceled();
    case 5:
        return L::kFailed();
    default:
        return QString();
    }
}

// Keeps the suffix of the real output, because ffmpeg picks the container format from the file
// name: for "film.mp4" the name is "first-pass.mp4" inside the job's folder. Null once the folder
// is gone.
QString ConvertQueueClass::firstPassOutput() const {
    const QString suffix = QFileInfo(OutputMovie).suffix();
    return PassLogFolder ? QDir(PassLogFolder->path()).filePath(QStringLiteral("first-pass.") + suffix)
                         : QString();
}

// The arguments for one pass. A job without two passes gets its arguments unchanged, whatever pass
// says. Otherwise "a.mov ... out.mp4" becomes "a.mov ... -pass 2 -passlogfile <log> out.mp4" for
// the second pass. Relies on the output being the last argument.
QStringList ConvertQueueClass::passArgs(int pass) const {
    if (!TwoPass || args.isEmpty())
        return args;
    const QString log = PassLogFolder ? QDir(PassLogFolder->path()).filePath(QStringLiteral("ffmpeg2pass"))
                                      : QStringLiteral("ffmpeg2pass");
    // The pass options go before the output, which is last.
    QStringList options = args.mid(0, args.size() - 1);
    // Both passes must name the same log, as the second reads the statistics that the first wrote
    // there.
    options << QStringLiteral("-pass") << QString::number(pass) << QStringLiteral("-passlogfile") << log;
    if (pass == 1) {
        // The first pass writes the output's own format, so that both passes hand the encoder
        // the same frames (ffmpeg's null format keeps frames that a container drops or
        // repeats), into a link to /dev/null: nothing is stored. ffmpeg must not refuse the
        // link as an existing file.
        const qsizetype guard = options.indexOf(QStringLiteral("-n"));
        if (guard >= 0)
            options[guard] = QStringLiteral("-y");
        return options << firstPassOutput();
    }
    return options << args.last();
}

// Ticks count sixtieths of a second here: 3720 ticks between start and end are 62 seconds.
// Meaningful only after finish has set EndTicks.
QString ConvertQueueClass::ConvertDurationString() const {
    return Globals::SecondsToTimeString(double(EndTicks - StartTicks) / 60, false);
}

namespace {

ConvertShellClass* g_convertShell = nullptr;

// The keys of ffmpeg's "-progress" report; its lines are not part of the log.
bool isProgressLine(const QString& line, QString* key, QString* value) {
    static const QSet<QString> keys{QStringLiteral("frame"),        QStringLiteral("fps"),
                                    QStringLiteral("bitrate"),      QStringLiteral("total_size"),
                                    QStringLiteral("out_time_us"),  QStringLiteral("out_time_ms"),
                                    QStringLiteral("out_time"),     QStringLiteral("dup_frames"),
                                    QStringLiteral("drop_frames"),  QStringLiteral("speed"),
                                    QStringLiteral("progress")};
    // A report line is "key=value" with something before the sign, so a line without "=" or
    // starting with it belongs to the log.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    const QString k = line.left(eq);
    if (!keys.contains(k) && !k.startsWith(QLatin1String("stream_")))
        return false;
    // A key holds no blank. This matters for the "stream_" prefix, which would otherwise also take
    // a log sentence that starts so and has "=" further on.
    if (line.indexOf(QLatin1Char(' ')) >= 0 && line.indexOf(QLatin1Char(' ')) < eq)
        return false;
    *key = k;
    *value = line.mid(eq + 1).trimmed();
    return true;
}

} // namespace

ConvertShellClass::ConvertShellClass(QObject* parent) : QObject(parent) {}

// Takes itself out of both global pointers, so that neither is left dangling; a later instance()
// would then build a new object.
ConvertShellClass::~ConvertShellClass() {
    if (g_convertShell == this)
        g_convertShell = nullptr;
    if (ConvertQueueSource::current() == this)
        ConvertQueueSource::setCurrent(nullptr);
}

ConvertShellClass* ConvertShellClass::instance() {
    if (!g_convertShell)
        g_convertShell = new ConvertShellClass;
    return g_convertShell;
}

// Builds the job completely before it goes into the queue, since StartConverting may run it at
// once. If another job is running, the new one just waits with status 0.
void ConvertShellClass::AddConversion(const QString& inputMovie, const QString& outputMovie,
                                      const QString& program, const QStringList& args, double movieDuration,
                                      const QString& boxUploadPath, bool twoPass) {
    auto job = std::make_shared<ConvertQueueClass>();
    job->InputMovie = inputMovie;
    job->OutputMovie = outputMovie;
    job->program = program;
    // The report on stdout replaces the status line; nothing waits for a question on stdin.
    job->args = QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-nostats"), QStringLiteral("-progress"),
                            QStringLiteral("pipe:1")} +
                args;
    job->ConvertString = FfmpegArgs::displayLine(program, job->args);
    if (twoPass) {
        job->TwoPass = true;
        // The pass log is the job's own (0700), gone with the job.
        job->PassLogFolder = std::make_shared<QTemporaryDir>(
            QDir(Paths::tempFolder()).filePath(QStringLiteral("ffmpeg2pass-XXXXXX")));
        // Needs the folder created just above, because passArgs puts its path into both lines. The
        // log then shows one command per pass.
        job->ConvertString = FfmpegArgs::displayLine(program, job->passArgs(1)) + QLatin1Char('\n') +
                             FfmpegArgs::displayLine(program, job->passArgs(2));
    }
    job->MovieDuration = movieDuration;
    job->BoxUploadPath = boxUploadPath;
    ConvertQueue.append(job);
    StartConverting();
}

bool ConvertShellClass::isRunning() const {
    return m_shell && m_shell->isRunning();
}

// Starts the first waiting job in queue order, if nothing runs. Harmless to call at any time, so
// both AddConversion and finish do. When a job cannot be started, finish calls back in here, and
// this ends because that job no longer has status 0.
void ConvertShellClass::StartConverting() {
    if (isRunning())
        return;
    ConvertQueuePtr next;
    for (const ConvertQueuePtr& j : std::as_const(ConvertQueue)) {
        if (j->Status == 0) {
            next = j;
            break;
        }
    }
    if (!next)
        return;
    CurrentConvertQueue = next;
    StartTicks = Globals::Ticks();
    // Must come before anything that can call finish, which decides the outcome only of a job with
    // status 1.
    next->Status = 1;
    next->StartTicks = StartTicks;
    if (next->TwoPass && !(next->PassLogFolder && next->PassLogFolder->isValid())) {
        finish(next, -1,
               QStringLiteral("No folder for ffmpeg's pass log: ") +
                   (next->PassLogFolder ? next->PassLogFolder->errorString() : QString()));
        return;
    }
    // Pass 0 stands for a run that is not split, which takePosition and passArgs tell apart from
    // passes 1 and 2.
    run(next, next->TwoPass ? 1 : 0);
}

void ConvertShellClass::run(const ConvertQueuePtr& next, int pass) {
    // The link has to exist before ffmpeg opens it. Creating it fails if the name is already
    // there, and the job then ends as failed.
    if (pass == 1 && !QFile::link(QStringLiteral("/dev/null"), next->firstPassOutput())) {
        finish(next, -1, QStringLiteral("No place for ffmpeg's first pass: ") + next->firstPassOutput());
        return;
    }
    m_pass = pass;
    // An unfinished line of the previous process must not be joined to the first output of this
    // one.
    m_partial.clear();
    // Deleted later, not now: for the second pass this code runs inside a signal of that very
    // shell.
    if (m_shell)
        m_shell->deleteLater();
    auto* shell = new Shell(this);
    shell->mode = Shell::Mode::Interactive;
    m_shell = shell;
    // Each process gets its own number. Signals that an earlier shell still delivers carry an old
    // number and are dropped, so they cannot end or feed the current run.
    const quint64 run = ++m_run;
    connect(shell, &Shell::dataAvailable, this, [this, run] {
        if (run == m_run)
            onData();
    });
    connect(shell, &Shell::completed, this, [this, run](int exitCode) {
        if (run == m_run)
            onCompleted(exitCode);
    });
    if (!shell->execute(next->program, next->passArgs(pass)))
        finish(next, -1, shell->errorText());
}

// Maps a position within a pass to one for the whole job, each pass being half. With a length of
// 100 seconds, 40 seconds into the first pass counts as 20 and 40 seconds into the second as 70.
// With no known length the seconds are taken as they are.
void ConvertShellClass::takePosition(double seconds) {
    const double length = CurrentConvertQueue ? CurrentConvertQueue->MovieDuration : 0;
    m_position = m_pass == 0 || length <= 0 ? seconds : (m_pass - 1) * length / 2 + seconds / 2;
}

void ConvertShellClass::StopConverting() {
    if (!CurrentConvertQueue)
        return;
    // Set before ffmpeg is asked to quit: a clean exit would otherwise look like success in
    // finish, or start the second pass from onCompleted.
    CurrentConvertQueue->Status = 3;
    if (!isRunning())
        return;
    // "q" asks ffmpeg to finish the file it writes; one that does not react is ended.
    m_shell->write("q");
    // The timer holds on to this process, not to m_shell, which may belong to the next job by the
    // time it fires. The pointer turns null if the shell is deleted first.
    QPointer<Shell> shell = m_shell;
    QTimer::singleShot(stopGraceMs, this, [shell] {
        if (shell && shell->isRunning())
            shell->close();
    });
}

// Reads the position from a log line holding "time=". The value runs to the next blank or the end
// of the line: "time=0:01:02 speed=2x" gives "0:01:02", 62 seconds.
void ConvertShellClass::CalculateCurrentConvertPosition(const QString& text) {
    const qsizetype t = text.indexOf(QLatin1String("time="), 0, Qt::CaseInsensitive);
    if (t < 0)
        return;
    qsizetype c = text.indexOf(QLatin1Char(' '), t);
    if (c < 0)
        c = text.size();
    m_positionString = text.mid(t + 5, c - t - 5).trimmed();
    takePosition(Globals::TimeStringToSeconds(m_positionString));
}

// Output arrives in arbitrary pieces, so text after the last line end stays in m_partial: "out_ti"
// and then "me=..." are read as one line. With all set, the process has ended and the rest counts
// as a line too.
void ConvertShellClass::takeLines(const QString& text, bool all) {
    if (!CurrentConvertQueue)
        return;
    m_partial += text;
    // ffmpeg ends status lines with a carriage return alone, which would otherwise pile up as one
    // endless line.
    m_partial.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    qsizetype lf;
    QString logged;
    while ((lf = m_partial.indexOf(QLatin1Char('\n'))) >= 0 || (all && !m_partial.isEmpty())) {
        // ffmpeg repeats its input's address: a login in it is not kept.
        const QString line = BoxAddress::stripLogin(lf >= 0 ? m_partial.left(lf) : m_partial);
        m_partial.remove(0, lf >= 0 ? lf + 1 : m_partial.size());
        QString key, value;
        if (isProgressLine(line, &key, &value)) {
            // Microseconds: 20480000 becomes 20.48 seconds. "N/A" would convert to 0 and throw the
            // position back to the start, so the last known one stays.
            if (key == QLatin1String("out_time_us") && value != QLatin1String("N/A")) {
                takePosition(value.toLongLong() / 1e6);
            } else if (key == QLatin1String("out_time") && value != QLatin1String("N/A")) {
                // Hundredths are enough for the queue window: "00:00:20.480000" shows "00:00:20.48".
                const qsizetype dot = value.indexOf(QLatin1Char('.'));
                m_positionString = dot >= 0 ? value.left(dot + 3) : value;
                if (m_pass > 0)
                    m_positionString = QStringLiteral("Pass %1/2: ").arg(m_pass) + m_positionString;
            }
            continue;
        }
        CalculateCurrentConvertPosition(line);
        logged += line + QLatin1Char('\n');
    }
    CurrentConvertQueue->ProgressLog += logged;
}

void ConvertShellClass::onData() {
    if (!m_shell)
        return;
    const QString text = m_shell->readAll();
    takeLines(text, false);
    emit DataAvailable(text);
}

// Reads what is left in the shell before the outcome is decided, as finish takes its error message
// from the log.
void ConvertShellClass::onCompleted(int exitCode) {
    if (m_shell)
        takeLines(m_shell->readAll(), true);
    if (!CurrentConvertQueue)
        return;
    // The first pass went well: the second writes the output.
    if (m_pass == 1 && exitCode == 0 && CurrentConvertQueue->Status == 1) {
        run(CurrentConvertQueue, 2);
        return;
    }
    finish(CurrentConvertQueue, exitCode, m_shell ? m_shell->errorText() : QString());
}

// Searches from the end for the line that names the cause, passing over blank lines and ffmpeg's
// closing remarks. A log ending in "Invalid argument" and then "Conversion failed!" gives "Invalid
// argument". Null if nothing is left.
QString ConvertShellClass::lastMeaningfulLine(const QString& log) {
    const QStringList lines = log.split(QLatin1Char('\n'));
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line == QLatin1String("Conversion failed!") ||
            line.startsWith(QLatin1String("Exiting normally")))
            continue;
        return line;
    }
    return QString();
}

// The end of every started job. A start error comes first, then the exit code, then whether a file
// with content exists. An aborted job keeps its status 3 and is not reported, but is still cleaned
// up and announced.
void ConvertShellClass::finish(const ConvertQueuePtr& job, int exitCode, const QString& startError) {
    // ffmpeg ends a run it could not do with an error status, and the status is read here. The
    // messages it printed are not searched for known failures: a run that printed no such
    // message but failed counted as complete, and warnings such as "no startcode found" or
    // "Invalid value" stand in the logs of good runs too.
    if (job->Status == 1) {
        // Looked up only now, after ffmpeg has ended, so that size and existence are those of the
        // finished file. An output that is a folder passes without a size check.
        const QFileInfo out(job->OutputMovie);
        if (!startError.isEmpty()) {
            job->Status = 5;
            job->ErrorMessage = startError;
        } else if (exitCode != 0) {
            job->Status = 5;
            job->ErrorMessage = lastMeaningfulLine(job->ProgressLog);
            if (job->ErrorMessage.isEmpty())
                job->ErrorMessage = exitCode < 0 ? QStringLiteral("ffmpeg ended abnormally.")
                                                 : QStringLiteral("ffmpeg ended with error %1.").arg(exitCode);
        } else if (!out.isDir() && (!out.exists() || out.size() == 0)) {
            job->Status = 5;
            job->ErrorMessage = QStringLiteral("No output was written: ") + job->OutputMovie;
        } else {
            job->Status = 2;
        }
        if (job->Status == 5)
            reportFailure(*job, exitCode, startError);
    }
    m_pass = 0;
    // Releases the temporary folder with the pass log and the link, which is deleted with its last
    // owner.
    job->PassLogFolder.reset();
    job->EndTicks = Globals::Ticks();
    emit Completed(job->OutputMovie);
    // Must stay last: job may be a reference to CurrentConvertQueue, which this call can point at
    // the next job.
    StartConverting();
}

void ConvertShellClass::reportFailure(const ConvertQueueClass& job, int exitCode, const QString& startError) {
    using RF = RunFailure;
    if (!startError.isEmpty()) {
        RF::reportNotStarted(RF::Program::Ffmpeg, startError);
        return;
    }
    RF watch(RF::Program::Ffmpeg, RF::inputOf(job.args));
    if (watch.take(job.ProgressLog + QLatin1Char('\n')) || watch.ended(exitCode, exitCode < 0))
        RF::report(watch.message(), watch.details());
    else
        RF::report(LanguageConstants::kRunCannotWriteOutput().arg(RF::programName(RF::Program::Ffmpeg)),
                   job.ErrorMessage);
}

// A copy of the job's state at this moment; it does not follow later changes. An index outside the
// queue gives an empty job, whose status 0 reads as waiting.
ConvertQueueSource::Job ConvertShellClass::job(int index) const {
    Job j;
    if (index < 0 || index >= ConvertQueue.size())
        return j;
    const ConvertQueueClass& q = *ConvertQueue.at(index);
    j.OutputMovie = q.OutputMovie;
    j.Status = q.Status;
    j.ConvertString = q.ConvertString;
    j.ProgressLog = q.ProgressLog;
    j.ErrorMessage = q.ErrorMessage;
    j.StatusText = q.StatusText();
    return j;
}

double ConvertShellClass::MovieDuration(int index) const {
    return index >= 0 && index < ConvertQueue.size() ? ConvertQueue.at(index)->MovieDuration : 0;
}

QString ConvertShellClass::ProgressLog(int index) const {
    return index >= 0 && index < ConvertQueue.size() ? ConvertQueue.at(index)->ProgressLog : QString();
}

// Start time and position are those of the running job, so index should be that job's. For two
// passes both cover the whole job, as StartTicks is not reset between them.
QString ConvertShellClass::TimeRemainingString(int index) const {
    return Globals::TimeRemainingStr(StartTicks, m_position, MovieDuration(index));
}

// Acts only on status 0; a running job has to go through StopConverting. The pass folder goes at
// once, because finish is not called for a job that never started.
void ConvertShellClass::cancelWaiting(int index) {
    if (index >= 0 && index < ConvertQueue.size() && ConvertQueue.at(index)->Status == 0) {
        ConvertQueue.at(index)->Status = 4;
        ConvertQueue.at(index)->PassLogFolder.reset();
    }
}

// Keeps waiting and converting jobs and drops the others, so indexes held from before may now mean
// another job. CurrentConvertQueue keeps its own job alive, so an aborted one whose ffmpeg is
// still closing can be removed here.
void ConvertShellClass::CleanUp() {
    ConvertQueue.removeIf([](const ConvertQueuePtr& j) { return j->Status > 1; });
}

// Outputs of the jobs still waiting or converting, whose files may not exist on disk yet, so a
// look at the folder alone would miss these names.
QStringList ConvertShellClass::pendingOutputs() const {
    QStringList out;
    for (const ConvertQueuePtr& j : ConvertQueue) {
        if (j->Status <= 1)
            out << j->OutputMovie;
    }
    return out;
}
