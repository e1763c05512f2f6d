#pragma once
#include <QString>

class MoviesClass;

// The VLC runs of recordings in the program's list of VLC runs: playing a recording on this
// computer and re-streaming it to the network. GUI-free; VLC always gets the relay's address
// of the recording (no login) and its options as arguments.
namespace MoviePlayers {

// Starts VLC on address (the recording's relay address): playback, or with network a
// re-stream with the streaming preferences. Unless keep, every running playback stops
// first. Empty when VLC started; else why not.
QString play(const MoviesClass& movie, const QString& address, bool network, bool keep);
// A running playback (network false) or re-stream of the recording with that path.
bool isRunning(const QString& receiverPath, bool network);
// Stops the first running playback of the recording; false when none runs.
bool stopPlayback(const QString& receiverPath);
// Any playback in VLC (live channel, file, network stream, recording) runs.
bool playbackRunning();
// Stops every playback in VLC (not disk recordings, not re-streams).
void stopAllPlayback();
// Stops every re-stream to the network (and the local players of it).
void stopNetworkStreams();

} // namespace MoviePlayers
