#pragma once
// Real VLC and ffprobe in the tests: the VLC program to set as the VLC path (the wrapper
// vlc-as-user, see README.md), and what a test looks at afterwards.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "core/GlobalsState.h"

namespace TestVlc {

// The VLC path for tests.
QString program();
// Whether VLC can run here (cvlc installed; as root also setpriv). Tests skip otherwise.
bool available();
// Why VLC cannot run here, for the skip; empty when it can.
QString unavailableReason();

// The command line of a running process, its arguments joined by blanks; empty when it
// does not run.
QString commandLine(qint64 pid);
// No process with the id exists any more (an exited child that was reaped).
bool processGone(qint64 pid);
// The file exists and only its owner may read or write it (mode 0600 or less).
bool ownerOnly(const QString& path);

struct Probe {
    bool ok = false;    // ffprobe read the file
    QString format;     // "mpegts", ...
    QStringList codecs; // one per stream, e.g. {"mpeg2video", "mp2"}
    QString errors;     // what ffprobe complained about
};
// What VLC's HTTP output at 127.0.0.1:port answers a GET, login "user:password" (or none):
// read through the event loop (VLC's output must keep flowing) until the server closes or
// wantBytes have come. Empty when nothing came.
QByteArray fetch(quint16 port, const QByteArray& login, int wantBytes);

// ffprobe's view of a media file (reading every packet, so damage shows in errors).
Probe probe(const QString& path);

} // namespace TestVlc

// The tests' VLC as the program's VLC path; the test skips, saying why, where VLC cannot run here.
#define USE_TEST_VLC()                                                                                       \
    do {                                                                                                     \
        if (!TestVlc::available())                                                                           \
            GTEST_SKIP() << qPrintable(TestVlc::unavailableReason());                                        \
        Globals::state().VlcPath = TestVlc::program();                                                       \
    } while (false)
