#pragma once
#include <QString>

#include "receiver/AudioTracksClass.h"
#include "receiver/Dreambox.h"
#include "receiver/SatFinderClass.h"

// Power, remote keys, volume, screen messages, instant recording, media player, audio
// tracks and signal values of the current receiver. Blocking: run them on the receiver
// work queue (ReceiverQueue).
namespace Dreambox {

bool isStandby();
void ToggleStandby();
void WakeUp();
void Sleep();
// On Enigma2 these three wait 2 seconds after the command and then ask the power state once.
void DeepSleep();
void Reboot();
void RestartEnigma();

// A key as the decimal Linux input code ("352" OK); the text goes into the query as it is,
// so "&type=long" may follow the code. Enigma1 receivers get five codes translated.
void RemoteControlKey(const QString& code);
// The key of one typed character, or nothing; with Shift held some keys give remote keys.
void DreamKeyboard(const QString& character);
void DreamKeyboard(const QString& character, bool shiftHeld);
// The code DreamKeyboard sends for a character, 0 for none.
qint32 DreamKeyboardCode(const QString& character, bool shiftHeld);
void VolumeUp();
void VolumeDown();

// Volume in percent; also sets VolumeMute.
qint32 VolumeGet();
void VolumeSet(qint32 percent);
void VolumeToggleMute();
// Shows text on the TV screen for timeout seconds; type is the Enigma2 message type. Enigma1
// shows the caption above it ("Veltrano" without one).
void sendMessage(const QString& text, qint32 timeout, qint32 type);
void sendMessage(const QString& text, qint32 timeout, qint32 type, const QString& caption);
void Record(bool currentEventOnly, bool stop);
bool isRecording();
// Plays a file of the receiver in the Enigma2 media player.
void Play(const QString& path);
bool ReadPluginList();

AudioTracksClass getAudioTracks();
AudioTracksClass getAudioTracksE1();
AudioTracksClass getAudioTracksE2();
void setAudioTrack(const AudioTracksClass& tracks, qint32 index);
void setAudioTrackE1(const AudioTracksClass& tracks, qint32 index);
void setAudioTrackE2(const AudioTracksClass& tracks, qint32 index);

SatFinderClass getSatFinder();
SatFinderClass getSatFinderE1();
SatFinderClass getSatFinderE2();

} // namespace Dreambox
