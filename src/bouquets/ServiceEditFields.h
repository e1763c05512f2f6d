#pragma once
#include <QString>
#include <QStringList>

class DbService;

// The service editor's fields without the window: what the value labels show for a loaded
// service, the checks an entry must pass before it may become part of a lamedb line, and the
// three stored lines a save makes of them. A field that was not edited keeps its stored form,
// so saving one change leaves the rest of the service's lines as the receiver wrote them.
namespace ServiceEditFields {

enum Pid { Video, Audio, Teletext, Pcr, Ac3, PidCount };

struct Fields {
    QString serviceID;
    QString nameSpace; // 8 lower-case digits
    QString transponderID;
    QString networkID;
    QString typeNr; // decimal
    QString number; // decimal
    QString name;   // the display name
    QString provider;
    QString pids[PidCount];
    bool keep = false;
    bool hide = false;
    bool usePids = false;
    bool isNew = false;
    bool operator==(const Fields& o) const;
    bool operator!=(const Fields& o) const { return !(*this == o); }
};

// The fields of a loaded service (its lower row parsed).
Fields fromService(const DbService& service);

enum class Entry { Name, Provider, TypeNumber, Pid };
// Empty when text may stand in the field, else the message that says why not: the fields
// become parts of the receiver's service database, whose lines and entries they must not
// break.
QString checkEntry(Entry kind, const QString& text);
// The first refusal among all fields, empty when every one is fine.
QString check(const Fields& fields);

// The flag number the boxes give: the four editor flags from the boxes, every other bit as
// the service had it.
qint32 flagNumber(qint32 stored, const Fields& fields);

struct Lines {
    QString upper;
    QString name;
    QString lower;
};
// The service's new lines: loaded is what the editor showed after the load, now what it
// shows at the save.
Lines build(const DbService& stored, const Fields& loaded, const Fields& now);

// "f:" text of a flag number (the receiver's hexadecimal form, no leading zeros).
QString flagText(qint32 flags);

} // namespace ServiceEditFields
