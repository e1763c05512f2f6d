// Enchant is opened with dlopen when it is first needed: with it come its providers and their
// libraries (Hunspell, Aspell), which a start that shows no checked text area does not need.
#include "platform/ui/SpellDictionary.h"

#include <enchant.h>
#include <dlfcn.h>

#include <QByteArray>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace SpellDictionary {
namespace {

struct Api {
    EnchantBroker* (*broker_init)() = nullptr;
    void (*broker_free)(EnchantBroker*) = nullptr;
    int (*broker_dict_exists)(EnchantBroker*, const char*) = nullptr;
    EnchantDict* (*broker_request_dict)(EnchantBroker*, const char*) = nullptr;
    void (*broker_free_dict)(EnchantBroker*, EnchantDict*) = nullptr;
    int (*dict_check)(EnchantDict*, const char*, ssize_t) = nullptr;
    char** (*dict_suggest)(EnchantDict*, const char*, ssize_t, size_t*) = nullptr;
    void (*dict_free_string_list)(EnchantDict*, char**) = nullptr;
    void (*dict_add)(EnchantDict*, const char*, ssize_t) = nullptr;
    void (*broker_list_dicts)(EnchantBroker*, EnchantDictDescribeFn, void*) = nullptr;
};

struct State {
    bool tried = false;
    QString library = QStringLiteral("libenchant-2.so.2");
    QString programLanguage;
    void* handle = nullptr;
    Api api;
    EnchantBroker* broker = nullptr;
    EnchantDict* dict = nullptr;
    QString tag;
    // Words already looked up: a text of some hundred kilobytes holds the same words many times.
    QHash<QString, bool> misspelt;
};

State& state() {
    static State s;
    return s;
}

template <typename F> bool bind(void* handle, const char* name, F& slot) {
    slot = reinterpret_cast<F>(dlsym(handle, name));
    return slot != nullptr;
}

// A language code or a locale name as Enchant's tag ("de-at" and "de_AT.UTF-8@euro" as "de_AT");
// empty for none ("C", "POSIX", anything Enchant would not take).
QString tagOf(QString name) {
    name = name.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    static const QRegularExpression tag(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-z]{2,3}(_[A-Za-z0-9]+)?")));
    const qsizetype sep = name.indexOf(QLatin1Char('_'));
    if (sep > 0)
        name = name.left(sep).toLower() + QLatin1Char('_') + name.mid(sep + 1).toUpper();
    else
        name = name.toLower();
    return tag.match(name).hasMatch() ? name : QString();
}

// The installed dictionary for a tag: the tag's own, else one of its language's. A language
// named without a region ("en", as the program names its languages) is mostly installed by region
// only (Debian's hunspell-en-us is "en_US"): then the system's region where it speaks that
// language, then the region named as the language ("de_DE"), then the first installed. Empty for
// none.
QString installedFor(State& s, const QString& tag, const QString& system) {
    Api& a = s.api;
    if (a.broker_dict_exists(s.broker, tag.toUtf8().constData()))
        return tag;
    const QString language = tag.section(QLatin1Char('_'), 0, 0);
    QStringList installed;
    a.broker_list_dicts(
        s.broker,
        [](const char* lang, const char*, const char*, const char*, void* into) {
            static_cast<QStringList*>(into)->append(QString::fromUtf8(lang));
        },
        &installed);
    QStringList regions;
    for (const QString& d : installed)
        if (d.startsWith(language + QLatin1Char('_')))
            regions << d;
    if (regions.isEmpty())
        return language != tag && a.broker_dict_exists(s.broker, language.toUtf8().constData()) ? language : QString();
    regions.sort();
    for (const QString& preferred : {system, language + QLatin1Char('_') + language.toUpper()})
        if (preferred.section(QLatin1Char('_'), 0, 0) == language && regions.contains(preferred))
            return preferred;
    return regions.first();
}

void load(State& s) {
    s.tried = true;
    // Without the library (or without what the program calls in it) there is no checking, and
    // nothing to say about it: spelling marks are a help, not a feature the user asked for.
    s.handle = dlopen(s.library.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!s.handle)
        return;
    Api& a = s.api;
    const bool all = bind(s.handle, "enchant_broker_init", a.broker_init) &&
                     bind(s.handle, "enchant_broker_free", a.broker_free) &&
                     bind(s.handle, "enchant_broker_dict_exists", a.broker_dict_exists) &&
                     bind(s.handle, "enchant_broker_request_dict", a.broker_request_dict) &&
                     bind(s.handle, "enchant_broker_free_dict", a.broker_free_dict) &&
                     bind(s.handle, "enchant_dict_check", a.dict_check) &&
                     bind(s.handle, "enchant_dict_suggest", a.dict_suggest) &&
                     bind(s.handle, "enchant_dict_free_string_list", a.dict_free_string_list) &&
                     bind(s.handle, "enchant_dict_add", a.dict_add) &&
                     bind(s.handle, "enchant_broker_list_dicts", a.broker_list_dicts);
    if (!all || !(s.broker = a.broker_init())) {
        dlclose(s.handle);
        s.handle = nullptr;
        s.api = Api{};
        return;
    }
    const QString system = tagOf(QString::fromLocal8Bit(qgetenv("LANG")));
    for (const QString& name : {s.programLanguage, system}) {
        const QString tag = tagOf(name);
        if (tag.isEmpty())
            continue;
        const QString found = installedFor(s, tag, system);
        const QByteArray t = found.toUtf8();
        if (!found.isEmpty() && (s.dict = a.broker_request_dict(s.broker, t.constData()))) {
            s.tag = found;
            return;
        }
    }
}

State& loaded() {
    State& s = state();
    if (!s.tried)
        load(s);
    return s;
}

} // namespace

void setProgramLanguage(const QString& code) {
    state().programLanguage = code;
}

bool ready() {
    return loaded().dict != nullptr;
}

QString language() {
    return loaded().tag;
}

bool isMisspelt(const QString& word) {
    State& s = loaded();
    if (!s.dict || word.isEmpty())
        return false;
    const auto known = s.misspelt.constFind(word);
    if (known != s.misspelt.constEnd())
        return *known;
    const QByteArray w = word.toUtf8();
    // Below 0 is an error of the dictionary's: no mark for what it cannot tell.
    const bool wrong = s.api.dict_check(s.dict, w.constData(), w.size()) > 0;
    s.misspelt.insert(word, wrong);
    return wrong;
}

QStringList suggestions(const QString& word, int most) {
    State& s = loaded();
    QStringList out;
    if (!s.dict || word.isEmpty())
        return out;
    const QByteArray w = word.toUtf8();
    size_t n = 0;
    char** list = s.api.dict_suggest(s.dict, w.constData(), w.size(), &n);
    QStringList all;
    for (size_t i = 0; list && i < n; ++i)
        all << QString::fromUtf8(list[i]);
    if (list)
        s.api.dict_free_string_list(s.dict, list);
    // Two neighbouring letters typed the wrong way round is the commonest slip of the fingers, and
    // Hunspell ranks its correction below words one letter shorter ("Teh": "Te", "Th", ... "The").
    const auto swapped = [&word](const QString& c) {
        if (c.size() != word.size())
            return false;
        qsizetype i = 0;
        while (i < c.size() && c.at(i).toLower() == word.at(i).toLower())
            ++i;
        return i + 1 < c.size() && c.at(i).toLower() == word.at(i + 1).toLower() &&
               c.at(i + 1).toLower() == word.at(i).toLower() &&
               c.mid(i + 2).compare(word.mid(i + 2), Qt::CaseInsensitive) == 0;
    };
    std::stable_partition(all.begin(), all.end(), swapped);
    out = all.mid(0, most);
    return out;
}

bool addWord(const QString& word) {
    State& s = loaded();
    if (!s.dict || word.isEmpty())
        return false;
    const QByteArray w = word.toUtf8();
    s.api.dict_add(s.dict, w.constData(), w.size());
    s.misspelt.clear();
    emit changes()->wordsAdded();
    return true;
}

Changes* changes() {
    static Changes c;
    return &c;
}

void reset(const QString& library) {
    State& s = state();
    if (s.dict)
        s.api.broker_free_dict(s.broker, s.dict);
    if (s.broker)
        s.api.broker_free(s.broker);
    // The library stays mapped: glib's type system, which its providers use, cannot be unloaded.
    const QString language = s.programLanguage;
    s = State{};
    s.programLanguage = language;
    if (!library.isEmpty())
        s.library = library;
}

} // namespace SpellDictionary
