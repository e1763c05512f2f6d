#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

// The desktop's spelling dictionaries (Enchant), one for the whole program. Enchant is loaded when
// a text area that checks spelling is first shown, not at start. The language is the program's
// where a dictionary for it is installed, else the system's (LANG); where neither has one, every
// word counts as spelt right and nothing is said. Words added go into Enchant's personal word list,
// which the desktop's other programs share. GUI thread only.
namespace SpellDictionary {

// The program's language, as a code ("en", "de", "de-at"); read when the dictionary is loaded.
void setProgramLanguage(const QString& code);

// True when a dictionary is loaded (loading it on the first call).
bool ready();
// The tag of the dictionary in use ("en_US"), empty without one.
QString language();
bool isMisspelt(const QString& word);
// At most `most` corrections, best first.
QStringList suggestions(const QString& word, int most);
// Into the personal word list: the word counts as spelt right here and in the desktop's other
// programs from now on.
bool addWord(const QString& word);

// Tells of words added, so that marks made before go where they no longer hold.
class Changes : public QObject {
    Q_OBJECT
signals:
    void wordsAdded();
};
Changes* changes();

// Tests: forgets the dictionary, so the next use loads Enchant's broker anew (reading its
// configuration folder and LANG again); `library` replaces Enchant's file name when not empty.
void reset(const QString& library = QString());

} // namespace SpellDictionary
