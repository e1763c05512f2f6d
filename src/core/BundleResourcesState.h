#pragma once
#include <QByteArray>
#include <QCursor>
#include <QHash>
#include <QPixmap>
#include <QString>

class QMutex;

// The kept resources of the bundle accessors. Pictures and cursors are kept once they
// loaded (a failed load is tried again on the next call); texts and sounds are sought once
// per run.
namespace BundleResources {

struct PictureSlot {
    QPixmap pic;
    bool reported = false; // a failed load was written to the debug log
};

struct TextSlot {
    QByteArray permaText; // the file's bytes as stored
    QString permaString;  // the same, decoded once
    bool loaded = false;
};

struct SoundSlot {
    QString permaSound; // the sound file that loaded; empty: nothing
    bool loaded = false;
};

struct State {
    QHash<QString, PictureSlot> pictures; // by file name
    QHash<QString, TextSlot> texts;       // by file name
    QHash<QString, SoundSlot> sounds;     // by file name
    QHash<int, QCursor> cursors;          // by resource ID
    // The program that plays the sounds (a setting; found on PATH by default).
    QString SoundPlayer = QStringLiteral("ffplay");
};

// Pictures and cursors are GUI-thread only; texts and sounds take the module's lock.
State& state();
// Back to the start values (tests).
void reset();
// Program end: releases the kept texts, sounds and cursors. Texts and sounds stay
// "sought": later calls return nothing.
void releaseAll();

// Guards the text and sound slots (they may be asked from worker threads).
QMutex& lock();

// The bundle's Resources folder, or empty when it does not exist. Looked up on every call.
QString resourcesFolder();

} // namespace BundleResources
