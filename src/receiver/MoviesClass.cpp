/*
 * Derives a recording's display texts, addresses and path parts from its Time and FileName on
 * demand; nothing is cached, so a changed field shows at the next call.
 */
#include "receiver/MoviesClass.h"

#include "core/GlobalsTime.h"
#include "receiver/Dreambox.h"
#include "receiver/RecordingRelay.h"
#include "core/ShortDateTimeTexts.h"

#include <QLocale>

QString MoviesClass::TimeStamp() const {
    const QDateTime d = Globals::UnixTimeStampToDate(Time);
    const QLocale locale;
    return locale.toString(d.date(), QLocale::ShortFormat) + "-" + ShortDateTimeTexts::shortTime(d.time(), locale);
}

QString MoviesClass::DownloadURL() const {
    return Dreambox::getMovieDownloadUrlBegin() + FileName;
}

QString MoviesClass::UnixPath() const {
    return RecordingRelay::addressFor(FileName);
}

QString MoviesClass::RealFileName() const {
    // Without "/" the whole name comes back, so MovieLocation() + RealFileName() gives FileName
    // again.
    return FileName.section('/', -1);
}

QString MoviesClass::MovieLocation() const {
    const qsizetype slash = FileName.lastIndexOf('/');
    return slash < 0 ? QString() : FileName.left(slash + 1);
}
