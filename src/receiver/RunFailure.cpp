#include "receiver/RunFailure.h"

#include "core/GlobalsDialogs.h"
#include "core/GlobalsHooks.h"
#include "core/LanguageConstants.h"
#include "receiver/BoxAddress.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTimer>

#include <utility>

namespace {

constexpr int kContextLines = 3; // error lines kept to tell why a fault follows
constexpr int kTailLines = 6;    // last lines kept to tell why a run ended
constexpr int kDetailLines = 8;

// VLC starts each line with the address of the object that wrote it: "[0000556d281358f0] ".
QString withoutObjectAddress(const QString& line) {
    static const QRegularExpression address(QStringLiteral("^\\[[0-9a-fA-F]+\\] "));
    return QString(line).remove(address);
}

bool containsAny(const QString& text, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (text.contains(QLatin1String(w), Qt::CaseInsensitive))
            return true;
    return false;
}

// One of VLC's own error lines, "[address] module type error: text", but not one of the parts
// a run can do without (its desktop bus, extra interfaces, sound, the screen saver).
bool isVlcError(const QString& line) {
    static const QRegularExpression error(QStringLiteral("^\\[[0-9a-fA-F]+\\] [^\\[]*? error: "));
    return error.match(line).hasMatch() &&
           !containsAny(line, {"interface", "libvlc", "dbus", "audio output", "inhibit", "screensaver"});
}

} // namespace

RunFailure::RunFailure(Program program, const QString& input) : m_program(program), m_input(input) {}

QString RunFailure::programName(Program program) {
    switch (program) {
    case Program::Vlc:
        return QStringLiteral("VLC");
    case Program::Ffmpeg:
        return QStringLiteral("ffmpeg");
    case Program::Ffplay:
        return QStringLiteral("ffplay");
    }
    return QString();
}

QString RunFailure::inputOf(const QStringList& args) {
    const qsizetype i = args.indexOf(QStringLiteral("-i"));
    return i >= 0 && i + 1 < args.size() ? BoxAddress::stripLogin(args.at(i + 1)) : QString();
}

RunFailure::Fault RunFailure::faultOf(const QString& line) const {
    if (m_program == Program::Vlc) {
        if (!isVlcError(line))
            return Fault::None;
        const QString text = line.mid(line.indexOf(QLatin1String(" error: ")) + 8);
        // With its own window VLC shows the last two in that window only: the log has the first.
        if (containsAny(text, {"cannot connect to", "cannot open file", "Your input can't be opened",
                               "VLC is unable to open the MRL"}))
            return Fault::Input;
        if (containsAny(text, {"no suitable sout", "stream chain failed", "cannot start stream output"}))
            return Fault::Output;
        if (containsAny(text, {"video output creation failed", "failed to create video output"}))
            return Fault::Video;
        return Fault::None;
    }
    // ffmpeg and ffplay name an input they cannot open: "<input>: <reason>".
    if (!m_input.isEmpty() && line.startsWith(m_input + QStringLiteral(": ")))
        return Fault::Input;
    if (m_program == Program::Ffplay &&
        containsAny(line, {"Could not initialize SDL", "Failed to create window or renderer"}))
        return Fault::Video;
    return Fault::None;
}

// A line that may tell why a fault follows: one of VLC's errors that matter.
bool RunFailure::isContext(const QString& line) const {
    return m_program == Program::Vlc && isVlcError(line);
}

bool RunFailure::take(const QString& text) {
    m_pending += text;
    const qsizetype cut = m_pending.lastIndexOf(QLatin1Char('\n')) + 1;
    if (cut == 0)
        return false;
    const QString lines = m_pending.left(cut);
    m_pending.remove(0, cut);
    return takeLines(lines);
}

bool RunFailure::takeLines(const QString& lines) {
    // A run without a picture may still fail to open its input: that is told as well.
    const bool hadFault = m_fault != Fault::None && m_fault != Fault::Video;
    const bool hadVideoFault = m_fault == Fault::Video;
    bool foundNow = false;
    for (const QString& piece : lines.split(QLatin1Char('\n'))) {
        // ffmpeg and ffplay rewrite their status line with carriage returns: its last state counts.
        const QString raw = piece.section(QLatin1Char('\r'), -1).trimmed();
        if (raw.isEmpty())
            continue;
        const QString line = withoutObjectAddress(raw).trimmed(); // as the user reads it
        const bool debug = line.contains(QLatin1String(" debug: "));
        const bool status = line.startsWith(QLatin1String("frame=")) || line.startsWith(QLatin1String("size=")) ||
                            line.contains(QLatin1String("M-V:")) || line.contains(QLatin1String("A-V:")) ||
                            line.contains(QLatin1String("M-A:"));
        if (!debug && !status) {
            m_tail << line;
            if (m_tail.size() > kTailLines)
                m_tail.removeFirst();
        }
        if (hadFault)
            continue;
        const Fault f = faultOf(raw);
        const bool context = f == Fault::None && isContext(raw);
        if (foundNow) {
            // What follows the fault in the same piece of output belongs to it.
            if ((f != Fault::None || context) && m_details.size() < kDetailLines)
                m_details << line;
            continue;
        }
        if (f != Fault::None && !(hadVideoFault && f == Fault::Video)) {
            m_fault = f;
            m_details = m_recent;
            m_details << line;
            foundNow = true;
            continue;
        }
        if (context) {
            m_recent << line;
            if (m_recent.size() > kContextLines)
                m_recent.removeFirst();
        }
    }
    return foundNow;
}

bool RunFailure::ended(int exitCode, bool crashed) {
    const QString rest = std::exchange(m_pending, QString());
    if (!rest.isEmpty() && takeLines(rest))
        return true;
    if (m_fault != Fault::None || (exitCode == 0 && !crashed))
        return false;
    m_fault = Fault::Ended;
    m_exitCode = exitCode;
    m_crashed = crashed;
    m_details = m_program == Program::Vlc && !m_recent.isEmpty() ? m_recent : m_tail;
    return true;
}

QString RunFailure::message() const {
    namespace L = LanguageConstants;
    const QString name = programName(m_program);
    switch (m_fault) {
    case Fault::None:
        return QString();
    case Fault::Input:
        return L::kRunCannotOpenInput().arg(name);
    case Fault::Output:
        return L::kRunCannotWriteOutput().arg(name);
    case Fault::Video:
        return L::kRunCannotShowVideo().arg(name);
    case Fault::Ended:
        return m_crashed ? L::kRunEndedUnexpectedly().arg(name) : L::kRunEndedWithError().arg(name).arg(m_exitCode);
    }
    return QString();
}

std::function<void(const QString&, const QString&)>& RunFailure::reporter() {
    static std::function<void(const QString&, const QString&)> r;
    return r;
}

void RunFailure::report(const QString& message, const QString& details) {
    if (reporter()) {
        reporter()(message, details);
        return;
    }
    QTimer::singleShot(0, QCoreApplication::instance(), [message, details] {
        Globals::ShowInfo(message, Globals::mainWindowIfAny(), details);
    });
}

QString RunFailure::notStartedMessage(Program program) {
    return LanguageConstants::kRunCouldNotStart().arg(programName(program));
}

void RunFailure::reportNotStarted(Program program, const QString& why) {
    report(notStartedMessage(program), why);
}
