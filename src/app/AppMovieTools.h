#pragma once

// Plugs the recording dialogs and the movie tools into the panes that open them: the EIT
// and meta-data editors, the tag list, 3D playback, the end of a disk recording.
namespace AppMovieTools {
void install();
}
