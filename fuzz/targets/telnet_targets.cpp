// The destinations a recording move left alone, read from the telnet session's text; and the
// move's command line, whose words the receiver's shell must read back as the names given.
// The input is the session text, a line "----", then a source and a destination (one a line).
#include "../FuzzTarget.h"

#include "movies/ConvertCommand.h"
#include "receiver/TelnetQueue.h"

FUZZ_TARGET(telnet_targets) {
    const QList<QByteArray> texts = Fuzz::parts(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), 2);
    const QString session = QString::fromUtf8(texts.at(0));
    for (const QString& target : TelnetQueue::ExistingTargets(session))
        FUZZ_CHECK(!target.contains(QLatin1Char('\n')) && !target.contains(QLatin1Char('\r')), target);

    const QStringList names = QString::fromUtf8(texts.at(1)).split(QLatin1Char('\n'));
    const QString source = names.value(0);
    const QString destination = names.value(1);
    TelnetQueue queue;
    queue.MoveRecording(source, destination, size % 2 == 0, {{source + QStringLiteral(".meta"), destination + QStringLiteral(".meta")}});
    const QString line = queue.myCommands.value(0);
    if (line == TelnetQueue::RefusedCommand())
        return 0;
    FUZZ_CHECK(!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r')), line);
    // The words as a POSIX shell reads them (";" stays on the word before it).
    QString error;
    const QStringList words = FfmpegArgs::split(line, &error);
    FUZZ_CHECK(error.isEmpty(), error + QLatin1Char('\n') + line);
    FUZZ_CHECK(words.value(3) == destination, line); // if [ -e destination
    FUZZ_CHECK(words.contains(source), line);
    // What the session prints for a destination that is there reads back as that destination.
    const QString printed = QStringLiteral("root@box:~# ") + line + QStringLiteral("\r\n<exists> ") + destination +
                            QStringLiteral("\r\nroot@box:~# ");
    FUZZ_CHECK(TelnetQueue::ExistingTargets(printed) == QStringList{destination}, printed);
    return 0;
}
