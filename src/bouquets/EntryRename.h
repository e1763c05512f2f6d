#pragma once
#include <QString>
#include <functional>

// What renaming an entry of a bouquet in place does to its reference and name. Channel
// references end in ":"; on Enigma2 a bouquet gives a channel a name of its own by appending
// ":" and the name, so the reference ends in "::" and the name. Enigma1 keeps references
// unchanged. Markers carry their name the same way; an alternatives entry keeps its
// reference and names its group.
namespace EntryRename {

struct Input {
    QString reference;
    QString oldName;
    QString typed;
    bool enigma2 = true;
    // The channel name the database gives a reference (used when a name is cleared).
    std::function<QString(const QString& reference)> channelName;
    // The shown group of an alternatives entry: present, and the reference it replaced.
    bool hasAlternatives = false;
    QString alternativesOriginalRef;
};

struct Result {
    bool colonRemoved = false; // the typed name held ":" (removed)
    bool changed = false;      // false: the name is the old one, nothing to do
    QString reference;
    QString name;
    bool alternativesRenamed = false; // the group takes the name too
};

Result compute(const Input& in);

// The plain reference of a renamed entry: "…:0:0:0::Name" gives "…:0:0:0:".
QString withoutOwnName(const QString& reference);

} // namespace EntryRename
