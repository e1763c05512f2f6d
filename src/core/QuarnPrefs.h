#pragma once
#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QWidget;

// The preference store: every setting of the program lives in one tagged text in memory
// ("<key>value</key>" entries), read from one enciphered file at start and written back at
// quit. Before InitPrefFile the text is empty: GetPref gives its default and SetPref works
// in memory, so modules and their tests can use the store without a file.
namespace QuarnPrefs {

struct State {
    QString PrefFile;    // full path of the preference file; set by InitPrefFile
    QByteArray PrefData; // the preference text (UTF-8; bytes PathBytes keeps stay as they are)
    bool CryptPref = false;
    // The cipher key. Not stored in the file it protects: it comes with the build and may be
    // replaced through the environment variable VELTRANO_PREF_KEY.
    QString MyPassWord;
    // A file that was there at the opening but could not be used (damaged, empty, under another
    // key, unreadable): where it was, and the name it was moved aside to, beside it. When it
    // could not be moved the store never writes over it.
    QString UnusableFile;
    QString SetAsideFile;

    // Hooks for the few places that talk to the user; tests replace them.
    // Asked when Option is held while the store opens; true deletes the file.
    std::function<bool()> askDeleteFile;
    // A plain message box ("Could not write PrefFile").
    std::function<void(const QString&)> showMessage;
    // Whether Option (Alt) is held while the store opens.
    std::function<bool()> optionKeyHeld;
    // Whether Control and Command are both held while a window restores its bounds.
    std::function<bool()> controlCommandHeld;
};

State& state();
// Back to the start values: empty text, no file, default hooks (for tests).
void reset();

// Opens the store: reads and deciphers name inside PrefFolder. A missing file gives an empty
// store. So does a file that is there but cannot be used (unreadable, or enciphered and empty or
// not decoding): it is moved aside as "name.unreadable-<date>-<time>" (see UnusableFile).
void InitPrefFile(const QString& name, bool encipher);
// What the start tells the user of a file InitPrefFile could not use: both names; empty when
// the file was fine or missing.
QString UnusableFileMessage();
// Removes what writes of name that were cut off (the program killed meanwhile) left beside it:
// the user's own regular files of exactly the temporary name "name.XXXXXX". Only while no other
// program can be writing the file: the caller holds the folder.
void RemoveLeftoverWrites(const QString& name);
// Reads and deciphers the file InitPrefFile(name, encipher) will read, on a thread of its own,
// so that the start does other work meanwhile. InitPrefFile takes the result when the file is
// still the one that was read, and reads it itself otherwise.
void PreloadPrefFile(const QString& name, bool encipher);
// Writes the file (atomically, mode 0600). Returns false after showing
// "Could not write PrefFile"; false without a word when the file is one the opening could not
// use and could not move aside (the start said so).
bool WritePrefFile();

// Typed reads: the default when the key is absent, else the stored text read as the type
// of the default.
int GetPref(const QString& key, int defaultValue);
qint64 GetPref(const QString& key, qint64 defaultValue);
float GetPref(const QString& key, float defaultValue);
double GetPref(const QString& key, double defaultValue);
bool GetPref(const QString& key, bool defaultValue);
QString GetPref(const QString& key, const QString& defaultValue);
QString GetPref(const QString& key, const char* defaultValue);
QDateTime GetPref(const QString& key, const QDateTime& defaultValue);
QColor GetPref(const QString& key, const QColor& defaultValue);
QList<int> GetPref(const QString& key, const QList<int>& defaultValue);
QStringList GetPref(const QString& key, const QStringList& defaultValue);
// A folder item: the item at the stored absolute path; an empty QFileInfo when the path
// leads nowhere (not even its parent folder exists).
QFileInfo GetPref(const QString& key, const QFileInfo& defaultValue);
// By the variant's type (int, qlonglong, float, double, bool, QString, QDateTime, QColor,
// QStringList, QList<int>); any other type (or an invalid variant) reads as nothing.
QVariant GetPref(const QString& key, const QVariant& defaultValue);

// The window form: restores the chosen parts of a window's stored bounds. Does nothing
// when the key is absent or Control and Command are both held.
void GetPref(const QString& key, QWidget* window, bool setLeft, bool setTop, bool setWidth, bool setHeight);

void SetPref(const QString& key, int value);
void SetPref(const QString& key, qint64 value);
void SetPref(const QString& key, float value);
void SetPref(const QString& key, double value);
void SetPref(const QString& key, bool value);
void SetPref(const QString& key, const QString& value);
void SetPref(const QString& key, const char* value);
void SetPref(const QString& key, const QDateTime& value);
void SetPref(const QString& key, const QColor& value);
void SetPref(const QString& key, const QList<int>& value);
void SetPref(const QString& key, const QStringList& value);
void SetPref(const QString& key, const QFileInfo& value);
// Stores the window's bounds (same as SetPrefWindow).
void SetPref(const QString& key, QWidget* window);
void SetPref(const QString& key, const QVariant& value);

// Stores "left,top,width,height" of the window's content area.
void SetPrefWindow(const QString& key, QWidget* window);

// The stored text of key, or kNotFoundString.
QString ParsePrefData(const QString& key);
QString doGetPref(const QString& key);
void doSetPref(const QString& key, const QString& text);

// NUL "n0tf0und" NUL: the answer for an absent key.
QString kNotFoundString();
// The 13-character list separator: codes 0 and 1, "Separat0r", codes 1 and 0.
QString kSeparator();
QString kMyPassWord();

QString JoinInteger(const QList<int>& list, const QString& separator);
QList<int> SplitInteger(const QString& text, const QString& separator);
// "&h00RRGGBB" -> colour (characters 3-6 red, 7-8 green, 9-10 blue).
QColor HexStringToColor(const QString& text);
// Hex digits to a number; a character that is no hex digit counts as -1 at its place.
int HexToDec(const QString& text);
// The user's preferences folder, created when missing.
QString PrefFolder();

// "Val": the number a text begins with (decimal, point as mark); 0 when there is none.
double Val(const QString& text);

} // namespace QuarnPrefs
