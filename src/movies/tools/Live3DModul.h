#pragma once
#include <QString>
#include <QStringList>

class Shell;

// Plays a live stream, a recording or a movie file in ffplay, in 3D through its stereo3d
// filter or flat. Every ffplay run is a tracked child of the program (ended at quit).
namespace Live3DModul {

struct State {
    QString InputLine3D = QStringLiteral("sbsl");
    QString OutputLine3D = QStringLiteral("arcd");
};
State& state();

// The ffplay program, or empty when it is not there (no 3D playback is offered then).
QString FFplay();

struct Options {
    bool fullscreen = true;
    bool deinterlace = false;
    bool mixdown = true;
};
// The three settings as stored ("3DLiveFullscreen", "3DLiveDeinterlace", "3DLiveAudioMixdown").
Options storedOptions();

// ffplay's arguments: the source and the title (with entities decoded) as single arguments.
QStringList arguments(const QString& source, const QString& title, bool flat, const Options& options,
                      const QString& input, const QString& output);

// The address ffplay is given: one that carries the receiver's login goes through the
// loopback relay, so no login reaches its command line.
QString playableAddress(const QString& address);

// Shows the start notice and starts ffplay; the runs before it go on.
void Live3D(const QString& source, const QString& title, bool flat);
void show3Dinfo();

// The ffplay runs still going (tests, quit).
QList<Shell*> runs();
// Ends every ffplay run.
void stopAll();

} // namespace Live3DModul
