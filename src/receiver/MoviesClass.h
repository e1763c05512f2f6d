#pragma once
#include <QList>
#include <QMetaType>
#include <QString>
#include <memory>

// One recording on the receiver, as the movie lists give it.
class MoviesClass {
public:
    QString ServiceRef;
    QString Title;
    QString Description;
    QString DescriptionExtended;
    QString ServiceName;
    qint32 Time = 0; // Unix time of the recording's start
    QString Tags;
    QString Length;
    QString FileName; // path on the receiver
    double FileSize = 0;

    virtual ~MoviesClass() = default;

    // The start in the user's short date and time forms, "date-time", shifted by the
    // receiver's hour offset.
    QString TimeStamp() const;
    // The download address as shown to the user: no login, the path as it stands.
    QString DownloadURL() const;
    // The address players read the recording from: the loopback relay's address, so no
    // login ever reaches a command line (see RecordingRelay). Uses the current receiver.
    QString UnixPath() const;
    // The file name without its folder ("a.ts" of "/hdd/movie/a.ts").
    QString RealFileName() const;
    // The folder with its trailing "/" ("/hdd/movie/"); empty without "/".
    QString MovieLocation() const;
};

using MovieList = QList<std::shared_ptr<MoviesClass>>;
Q_DECLARE_METATYPE(std::shared_ptr<MoviesClass>)
