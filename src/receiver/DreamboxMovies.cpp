// Recordings and recording locations.
#include "receiver/DreamboxMovies.h"

#include "core/GlobalsParse.h"
#include "core/GlobalsStrings.h"
#include "receiver/DreamboxDetail.h"

namespace Dreambox {

namespace {

// Takes the text between the first two double quotes, so a line reading var x = "120 GB"; gives
// 120 GB. Without a closing quote the rest of the line is returned.
QString quotedIn(const QString& line) {
    const qsizetype a = line.indexOf('"');
    if (a < 0)
        return {};
    const qsizetype b = line.indexOf('"', a + 1);
    return b < 0 ? line.mid(a + 1) : line.mid(a + 1, b - a - 1);
}

// Starts at the given position, not at the beginning of that line, so quotes before it are left
// out.
QString lineAt(const QString& text, qsizetype at) {
    const qsizetype end = text.indexOf('\n', at);
    return end < 0 ? text.mid(at) : text.mid(at, end - at);
}

// The command must already end with its parameter name and "=", because the encoded path is
// appended directly.
QString locationRequest(const QString& command, const QString& path) {
    return Globals::ParseText("e2statetext", getUrlTextFromBox(command + QueryValue(path), 60));
}

} // namespace

void getMovieList(MovieList& list, const QString& location) {
    if (isEnigma2())
        getMovieListE2(list, location);
    else if (isEnigma1())
        getMovieListE1(list, location);
}

void getMovieListE2(MovieList& list, const QString& location) {
    QString command = "/web/movielist";
    // Without a location the parameter is left out altogether, which leaves the choice of folder
    // to the receiver.
    if (!location.isEmpty())
        command += "?dirname=" + QueryValue(location);
    parseMovieListE2(getUrlTextFromBox(command, 90), list);
}

void parseMovieListE2(const QString& answer, MovieList& list) {
    Globals::TagParser p(answer);
    while (p.NextRecord(QStringLiteral("e2movie"))) {
        const QString ref = p.Text("e2servicereference");
        const QString title = p.Text("e2title");
        const QString description = p.Text("e2description");
        const QString extended = p.Text("e2descriptionextended");
        const QString serviceName = p.Text("e2servicename");
        const QString time = p.ParseKey("e2time");
        const QString length = p.ParseKey("e2length");
        const QString tags = p.Text("e2tags");
        const QString fileName = p.Text("e2filename");
        const QString fileSize = p.ParseKey("e2filesize");
        // A record without a reference is dropped, since RenameMovie and DeleteMovie address a
        // recording by it. The other fields are not tested.
        if (ref == notFound())
            continue;
        auto m = std::make_shared<MoviesClass>();
        m->ServiceRef = ref;
        m->Title = title;
        m->Description = description;
        QString ext = extended;
        // U+008A is the line break of DVB texts; it becomes a carriage return so that the breaks
        // show.
        ext.replace(QChar(0x8A), QChar('\r'));
        m->DescriptionExtended = ext;
        m->ServiceName = serviceName;
        m->Time = leadingInt(time);
        m->Length = length;
        m->Tags = tags;
        m->FileName = fileName;
        m->FileSize = Globals::Val(fileSize);
        list << m;
    }
}

void getMovieListE1(MovieList& list, const QString&) {
    // An answer of two lines that each end in a line feed splits into three parts, and the empty
    // third is not read. An empty answer splits into one part and so adds no recordings.
    const QStringList lines =
        getUrlTextFromBox("/cgi-bin/getServices?ref=4097:7:0:1:0:0:0:0:0:0:&listContent=true", 30)
            .split('\n');
    // The text after the last line feed is no whole line.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QStringList f = e1ListFields(lines[i]);
        auto m = std::make_shared<MoviesClass>();
        // value() yields an empty string for a missing field, where indexing a short list would go
        // out of range.
        m->ServiceRef = f.value(0);
        m->Title = Globals::ClearAmp(f.value(1));
        // The file path is the tail of the reference from its first slash:
        // "4097:7:0:/hdd/movie/a.ts" gives "/hdd/movie/a.ts". The name stays empty when there is
        // no slash.
        const qsizetype slash = m->ServiceRef.indexOf('/');
        m->FileName = slash < 0 ? QString() : m->ServiceRef.mid(slash);
        list << m;
    }
}

// The answer is not looked at, so a caller does not learn here whether an Enigma1 receiver carried
// out the renaming.
void RenameMovie(const QString& reference, const QString& title) {
    if (isEnigma1())
        getUrlTextFromBox("/cgi-bin/renameMovie?ref=" + QueryValue(reference) + "&desc=" + QueryValue(title),
                          60);
    else if (isEnigma2())
        guiShowMessage("Not available for enigma2 boxes!");
}

// With a receiver that is neither Enigma1 nor Enigma2 this returns before reason is written, so
// the caller's string keeps its old content.
bool DeleteMovie(const QString& reference, QString* reason) {
    QString answer;
    if (isEnigma1())
        answer = getUrlTextFromBox("/cgi-bin/deleteMovie?ref=" + QueryValue(reference), 60);
    else if (isEnigma2())
        answer = getUrlTextFromBox("/web/moviedelete?sRef=" + QueryValue(reference), 60);
    else
        return false;
    QString why;
    // For Enigma1 this is the whole test: any non-empty answer counts as deleted. Enigma2 must
    // also report a true state below.
    bool done = !answer.isEmpty();
    if (!done) {
        why = QStringLiteral("no answer from the receiver");
    } else if (isEnigma2()) {
        done = Globals::ParseKey("e2state", answer).trimmed().compare(QLatin1String("True"),
                                                                      Qt::CaseInsensitive) == 0;
        if (!done)
            why = Globals::ParseText("e2statetext", answer);
    }
    // Written on success too, where it becomes empty and so clears a text left from an earlier
    // call.
    if (reason)
        *reason = why;
    return done;
}

void GetMovieLocations(QStringList& list) {
    if (isEnigma1())
        return;
    Globals::TagParser p(Globals::ParseKey("e2locations", getUrlTextFromBox("/web/getlocations", 60)));
    for (;;) {
        const QString location = p.Text("e2location");
        // This is the loop's only way out: it ends at the first missing location or when cutOff()
        // reports the parser's text as cut off, before that value is added.
        if (location == notFound() || cutOff(p))
            break;
        list << location;
    }
}

QString GetCurrentMovieLocation() {
    if (!isEnigma2())
        return {};
    const QString answer = getUrlTextFromBox("/web/getcurrlocation", 60);
    // No answer gives an empty string, whereas an answer without the element gives ParseText's
    // "not!found" text; callers may meet both.
    if (answer.isEmpty())
        return {};
    return Globals::ParseText("e2location", answer);
}

QString AddMovieLocation(const QString& path) {
    return locationRequest("/web/addlocation?dirname=", path);
}

QString RemoveMovieLocation(const QString& path) {
    return locationRequest("/web/removelocation?dirname=", path);
}

QString HardDriveInfo() {
    if (isEnigma2()) {
        // The disk block is cut out first, so that model, capacity and free are looked up inside
        // it and not elsewhere in the answer.
        const QString hdd = Globals::ParseKey("e2hddinfo", getUrlTextFromBox("/web/about", 60));
        // A receiver without a disk (or an answer without the element) has nothing to show.
        if (hdd.trimmed().isEmpty() || hdd == notFound())
            return {};
        return "Model: " + Globals::ParseText("model", hdd) +
               "   capacity: " + Globals::ParseText("capacity", hdd) +
               "   free: " + Globals::ParseText("free", hdd);
    }
    if (isEnigma1()) {
        const QString page = getUrlTextFromBox("/data", 60);
        const qsizetype gb = page.indexOf("var diskGB");
        if (gb < 0)
            return {};
        const QString free = quotedIn(lineAt(page, gb));
        // Searched from the first variable onwards, so it has to follow that one in the page. If
        // it is missing the parentheses stay blank: "Free: 120 GB ( )".
        const qsizetype h = page.indexOf("var diskH", gb);
        const QString left = h < 0 ? QString() : quotedIn(lineAt(page, h));
        return "Free: " + free + " ( " + left + ")";
    }
    return {};
}

void ReloadRecordings() {
    if (isEnigma1())
        getUrlTextFromBox("/cgi-bin/reloadRecordings", 10);
}

} // namespace Dreambox
