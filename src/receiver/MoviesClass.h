#pragma once
#include <QList>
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
};

using MovieList = QList<std::shared_ptr<MoviesClass>>;
