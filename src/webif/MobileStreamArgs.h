#pragma once
#include <QString>
#include <QStringList>

#include "receiver/GlobalsPrograms.h"

// The VLC argument lists of the phone streams: live TV, a recording, a file of the computer,
// a picture, the camera and the screen, transcoded for the kind of device that logged in.
// Every value from the streaming settings is checked as a number before it reaches the
// stream-output chain, so a typed "400}:std{access=file,...}" never becomes an output of its
// own. The viewers' login is not among the arguments: the starter hands it to
// VLCShell::setStreamLogin (a private config file).
namespace MobileStreamArgs {

enum class Device {
    AndroidInternet, // H.264 in a transport stream over HTTP
    AndroidLocal,    // H.264 baseline and AAC over RTP, announced by RTSP
    WindowsPhone,    // MPEG-1 video and MP3 in ASF over MMS
    Other,           // iPhone, iPad, desktop browsers: the chosen codec and AAC over HTTP
};
Device deviceKind(bool isAndroid, bool isWindowsMobile7, bool loggedInViaInternet);

// The streaming settings as the Streaming preferences page holds them (the login unused here).
using Settings = Globals::NetworkStreamValues;
inline Settings fromPreferences() {
    return Globals::networkStreamValues();
}

struct Args {
    QStringList args;
    QString error; // why the settings cannot be used; empty when they can
    bool ok() const { return error.isEmpty(); }
};

// The output options (stream-output chain and the options after it) for the device.
Args output(Device device, const Settings& s, bool withAudio);

// "--audio-track=N"; a negative track gives 0.
QString audioTrack(qint32 track);

// Whole argument lists; input is what VLCShell::input made of the source address.
Args live(const QString& input, Device device, const Settings& s, const QString& audioOption);
// startSeconds is a whole number of seconds from the start.
Args file(const QString& path, qint64 startSeconds, qint32 track, Device device, const Settings& s);
Args recording(const QString& input, qint64 startSeconds, qint32 track, Device device, const Settings& s);
// A still picture as a video of 25 frames a second, without sound.
Args picture(const QString& path, Device device, const Settings& s);
// The computer's camera (first video device) and screen (X11), without sound.
Args camera(Device device, const Settings& s);
Args screen(Device device, const Settings& s);

// Where the device opens its stream. host and port as the device reaches this computer.
QString httpAddress(const QString& login, const QString& host, const QString& port);
QString mmsAddress(const QString& login, const QString& host, const QString& port);
QString rtspAddress(const QString& login, const QString& host, const QString& port);

} // namespace MobileStreamArgs
