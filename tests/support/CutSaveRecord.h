#pragma once
// A record of a save file by file cut short, made by hand as the program writes one: for tests
// of what the next open does with a record it did not write, or one whose folder changed since.
#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QtEndian>

// What a record keeps of a path: its kind (a file, or nothing), size and SHA-256.
inline QByteArray identityBytes(const QByteArray& content, bool missing = false) {
    QByteArray out(1, missing ? '\0' : '\1');
    const quint64 big = qToBigEndian(quint64(missing ? 0 : content.size()));
    out.append(reinterpret_cast<const char*>(&big), sizeof big);
    out.append(missing ? QByteArray(32, '\0') : QCryptographicHash::hash(content, QCryptographicHash::Sha256));
    return out;
}

// A rename as a record keeps it: the temporary, the file, the link it is written through (or
// none), what the temporary holds and what the file held (nothing for a new file).
struct RecordedRename {
    RecordedRename(const QByteArray& temp, const QByteArray& file, const QByteArray& link, const QByteArray& fresh,
                   const QByteArray& old, bool oldMissing = false)
        : temp(temp), file(file), link(link), fresh(fresh), old(old), oldMissing(oldMissing) {}
    QByteArray temp;
    QByteArray file;
    QByteArray link;
    QByteArray fresh;
    QByteArray old;
    bool oldMissing;
};

struct RecordedRemoval {
    QByteArray file;
    QByteArray old;
};

// A record of a save file by file as the program writes one: the magic, the renames and the
// removals with what each path held, each path after its length (4 bytes, big-endian), then a
// SHA-256 of all before it.
// Version 3 keeps a modification time after each identity (here none: all ones) and, at the
// end, the records the save replaces (here none).
inline QByteArray recordBytes(const QList<RecordedRename>& renames, const QList<RecordedRemoval>& removals,
                              int version = 2) {
    QByteArray out = "veltrano renames " + QByteArray::number(version) + "\n";
    auto untimed = [version](QByteArray id) {
        if (version >= 3)
            id.append(QByteArray(8, '\0') + QByteArray(4, '\xff'));
        return id;
    };
    auto count = [&out](qsizetype n) {
        const quint32 big = qToBigEndian(quint32(n));
        out.append(reinterpret_cast<const char*>(&big), sizeof big);
    };
    auto bytes = [&](const QByteArray& b) {
        count(b.size());
        out.append(b);
    };
    count(renames.size());
    for (const RecordedRename& r : renames) {
        bytes(r.temp);
        bytes(r.file);
        bytes(r.link);
        out.append(untimed(identityBytes(r.fresh)));
        out.append(untimed(identityBytes(r.old, r.oldMissing)));
    }
    count(removals.size());
    for (const RecordedRemoval& r : removals) {
        bytes(r.file);
        out.append(untimed(identityBytes(r.old)));
    }
    if (version >= 3)
        count(0);
    out.append(QCryptographicHash::hash(out, QCryptographicHash::Sha256));
    return out;
}
