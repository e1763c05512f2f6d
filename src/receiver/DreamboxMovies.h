#pragma once
#include <QString>
#include <QStringList>

#include "receiver/Dreambox.h"
#include "receiver/MoviesClass.h"

// Recordings on the receiver and its recording locations. Paths and references are passed
// as they are and encoded here.
namespace Dreambox {

// Appends the recordings of a location (Enigma2; all recordings on Enigma1).
void getMovieList(MovieList& list, const QString& location);
void getMovieListE2(MovieList& list, const QString& location);
// Appends the recordings of a "/web/movielist" answer.
void parseMovieListE2(const QString& answer, MovieList& list);
void getMovieListE1(MovieList& list, const QString& unused);
// Enigma1 only; Enigma2 receivers get a message instead.
void RenameMovie(const QString& reference, const QString& title);
// False with the receiver's reason when it did not delete the recording (no answer, or an
// Enigma2 answer that says so; an Enigma1 receiver tells nothing beyond answering).
bool DeleteMovie(const QString& reference, QString* reason = nullptr);
// Appends the recording locations (not Enigma1).
void GetMovieLocations(QStringList& list);
QString GetCurrentMovieLocation();
// The receiver's state text, "not!found" without one.
QString AddMovieLocation(const QString& path);
QString RemoveMovieLocation(const QString& path);
QString HardDriveInfo();
void ReloadRecordings();

} // namespace Dreambox
