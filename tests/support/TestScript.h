#pragma once
// Small programs for tests: shell scripts that stand in for VLC and other outside programs.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace TestScript {
// Writes "#!/bin/sh" and body to path, executable by its owner; returns path.
QString write(const QString& path, const QByteArray& body);
// As write(), but says whether the script was written and made executable.
bool tryWrite(const QString& path, const QByteArray& body);
// A program that writes its arguments, one a line, to argsFile (whole, once it is done) and ends
// (a stand-in for the sound player); false when it could not be written.
bool argsPrinter(const QString& path, const QString& argsFile);
// A program that writes its arguments, one a line, to argsFile (whole, once it is done) and
// then runs until it is stopped.
QString argsRecorder(const QString& path, const QString& argsFile);
// A program that adds its process id to pidsFile, a line each run (the file is whole whenever it
// is there), and then runs until it is stopped (a receiver that never answers a ping); returns path.
QString pidRecorder(const QString& path, const QString& pidsFile);
// The process ids a pidRecorder wrote so far.
QStringList recordedPids(const QString& pidsFile);
// What path holds once it is there, waited for as waitUntil waits; nothing when it never came.
// The writer moves a finished file into place (as the programs above do), so that it is whole.
std::optional<QByteArray> waitForWholeFile(const QString& path);
// Whether the process runs (one that has ended but was not reaped yet does not).
bool running(qint64 pid);
} // namespace TestScript
