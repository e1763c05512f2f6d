// User bouquet files, the Enigma2 index files and the Enigma1 .epl lists.
#include <QFileInfo>

#include <algorithm>

#include <sys/stat.h>

#include "channels/BouquetsModule.h"
#include "channels/BouquetsModuleInternal.h"
#include "channels/ChannelsHost.h"
#include "channels/FolderRead.h"
#include "channels/RecordBlocks.h"
#include "channels/ServiceModul.h"
#include "core/ChannelFiles.h"
#include "core/LanguageConstants.h"
#include "platform/sys/PathBytes.h"
#include "receiver/Dreambox.h"

namespace BouquetsModule {

using detail::fieldCI;
using detail::removeFirst;

namespace {

const QString kTvIndexName = QStringLiteral("#NAME User - bouquets (TV)");
const QString kRadioIndexName = QStringLiteral("#NAME User - bouquets (Radio)");

// Entries that show their own text carry a "#DESCRIPTION" line: markers, numbered markers and
// hidden spaces (flags 64 and 512 of the reference's second field), and in TV bouquets also
// renamed services and IPTV entries. Runs for every entry written.
bool carriesDescription(const Bouquet& entry, bool tv) {
    // One scan for the second field, an empty field (the rename part after "::") and field 11
    // (an IPTV reference's stream address).
    const QStringView reference(entry.Service);
    qsizetype colons = 0;
    qsizetype secondStart = -1;
    qsizetype secondEnd = reference.size();
    qsizetype eleventhStart = -1;
    bool emptyField = false;
    bool iptv = false;
    for (qsizetype i = 0; i < reference.size(); ++i) {
        if (reference.at(i) != QLatin1Char(':'))
            continue;
        emptyField = emptyField || (i > 0 && reference.at(i - 1) == QLatin1Char(':'));
        switch (++colons) {
        case 1:
            secondStart = i + 1;
            break;
        case 2:
            secondEnd = i;
            break;
        case 10:
            eleventhStart = i + 1;
            break;
        case 11:
            iptv = i > eleventhStart;
            break;
        default:
            break;
        }
    }
    const QStringView second =
        secondStart < 0 ? QStringView() : reference.mid(secondStart, secondEnd - secondStart);
    bool ok = false;
    int flags = 0;
    // Plain digits, as references hold them, without the number parser's round trip.
    if (!second.isEmpty() && second.size() <= 9 &&
        std::all_of(second.begin(), second.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        for (const QChar c : second)
            flags = flags * 10 + (c.unicode() - u'0');
        ok = true;
    } else {
        flags = second.toInt(&ok);
    }
    if (ok && (flags & (64 | 512)))
        return true;
    return tv && (emptyField || iptv);
}

// The reference as an Enigma1 user bouquet file holds it: without a rename part.
QString enigma1Reference(const QString& reference) {
    if (isMarker(reference))
        return reference;
    if (reference.contains(QLatin1String("::")))
        return CleanedServiceReference(reference);
    // An IPTV reference without a rename part has nothing to cut and stays whole.
    return reference;
}

// A folder whose items are looked up without regard to case (settings packs mix the case of
// file names), listed once: an index may name thousands of files.
class ListedFolder {
public:
    explicit ListedFolder(const QString& folder) : folder_(folder), items_(folder) {}

    // The item named name: of exactly that spelling, else one in another letter case; empty
    // when there is none. An open notes which it read.
    QString item(const QString& name) const {
        const QString found = items_.find(name);
        detail::noteReadAs(name, found);
        return found;
    }
    // The path of name in the folder: of the item item() finds, else of name itself.
    QString path(const QString& name) const {
        const QString found = item(name);
        return ChannelFiles::join(folder_, found.isEmpty() ? name : found);
    }
    const QString& folder() const { return folder_; }

private:
    QString folder_;
    ChannelFiles::FolderItems items_;
};

// The lines of a folder's list file (name looked up without regard to case); false when the
// file is missing, unreadable or cut off.
bool readListLines(const ListedFolder& listed, const QString& name, QStringList& lines) {
    const QString& folder = listed.folder();
    const QString item = listed.item(name);
    if (item.isEmpty())
        return false;
    QString text;
    const QString path = ChannelFiles::join(folder, item);
    const detail::ReadResult read = detail::readSetFile(path, text);
    // Without its list the set would lose that list's bouquets on the next save.
    if (read == detail::ReadResult::Unreadable)
        detail::refuseUnreadable(path);
    if (read != detail::ReadResult::Ok)
        return false;
    text.remove(QLatin1Char('\r'));
    lines = text.split(QLatin1Char('\n'));
    return true;
}

// A list line without its "#SERVICE: " or "#SERVICE " prefix; the same text further on is
// part of the reference and stays.
QString withoutServicePrefix(const QString& line) {
    for (const QLatin1String prefix : {QLatin1String("#SERVICE: "), QLatin1String("#SERVICE ")}) {
        if (line.startsWith(prefix, Qt::CaseInsensitive))
            return line.mid(prefix.size());
    }
    return line;
}

// A bouquet whose file is missing or could not be read stays in its list where it stood; the
// open names the file, and a save leaves one that could not be read as it is.
void keepMissing(const QString& file, bool tv, const Bouquet& bouquet, const BouquetList& loaded) {
    // Missing only where a look finds no file: one that cannot be looked at could not be read.
    struct stat st;
    if (PathBytes::look(file, &st, true) ? S_ISREG(st.st_mode) : !PathBytes::isAbsence(errno))
        detail::noteUnread(file);
    else
        state().MissingBouquetFiles << QFileInfo(file).fileName();
    if (state().JustAddingBouquets)
        return;
    state().KeptListEntries.append(
        {tv, Dreambox::isEnigma1(), bouquet.Service, loaded.isEmpty() ? QString() : loaded.last()->Service});
}

void refuseFileName(const QString& name, const QString& where) {
    host().showInfo(QStringLiteral("Refused bouquet file name \"%1\" (%2)").arg(name, where), false);
}

// Text as a line of a bouquet file holds it and the reader gives it back: a line feed would
// end the line, so it becomes a blank; the reader drops backspaces and refuses a file with any
// other control character, so those go. Tabs and CRs stay (the reader keeps them).
bool oddInLine(QChar c) {
    return (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\r')) || c.unicode() == 0x7F;
}

void appendLineText(QString& out, QStringView text) {
    if (std::none_of(text.begin(), text.end(), oddInLine)) {
        out += text;
        return;
    }
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            out += QLatin1Char(' ');
        else if (!oddInLine(c))
            out += c;
    }
}

QString lineText(const QString& text) {
    if (std::none_of(text.begin(), text.end(), oddInLine))
        return text;
    QString out;
    out.reserve(text.size());
    appendLineText(out, text);
    return out;
}

// The name a bouquet without a "#NAME" line shows: the name its reference in the index
// carries (after the file name), else its file's name as the reference spells it; as a name
// line would give it back.
QString impliedBouquetName(const QString& service, const QString& fileName) {
    const qsizetype quote = service.lastIndexOf(QLatin1Char('"'));
    const qsizetype colon = quote < 0 ? -1 : service.indexOf(QLatin1Char(':'), quote);
    const QString named = colon < 0 ? QString() : lineText(service.mid(colon + 1)).trimmed();
    if (!named.isEmpty())
        return named;
    // The file's name as the reference spells it: a save may write the file under the
    // spelling of another reference to it, and the name must not follow.
    const QString spelled = UserBouquetFileName(service);
    return spelled.compare(fileName, Qt::CaseInsensitive) == 0 ? spelled : fileName;
}

// Turns the text of a bouquet's reference, in place (each of a save's bouquets is named several
// times), into the file name it gives: quotes and the query words out, from "userbouquet." or
// "autobouquet." up to its last ":". False where it names neither.
bool fileNameIn(QString& s) {
    s.remove(QLatin1Char('"'));
    detail::removeFirstIn(s, QLatin1StringView("FROM BOUQUET "));
    detail::removeFirstIn(s, QLatin1StringView(" ORDER BY bouquet"));
    qsizetype at = ChannelFiles::indexOfWord(s, QLatin1StringView("userbouquet."));
    if (at < 0)
        at = ChannelFiles::indexOfWord(s, QLatin1StringView("autobouquet."));
    if (at > 0)
        s.remove(0, at);
    const qsizetype colon = s.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0)
        s.truncate(colon);
    return at >= 0;
}

} // namespace

namespace detail {

QString bouquetFileText(const Bouquet& bouquet, bool tv, bool nameLine) {
    QString text;
    // Made for every bouquet at each open and save: grown once, not line by line.
    qsizetype size = bouquet.Name.size() + 8;
    for (const auto& entry : bouquet.Channels)
        size += entry->Service.size() + 10;
    text.reserve(size + size / 8);
    if (nameLine) {
        text += QStringLiteral("#NAME ");
        appendLineText(text, bouquet.Name);
        text += QLatin1Char('\n');
    }
    const bool e1 = Dreambox::isEnigma1();
    for (const auto& entry : bouquet.Channels) {
        text += QStringLiteral("#SERVICE ");
        if (e1)
            appendLineText(text, enigma1Reference(entry->Service));
        else
            appendLineText(text, entry->Service);
        if (carriesDescription(*entry, tv)) {
            text += QStringLiteral("\n#DESCRIPTION ");
            appendLineText(text, entry->Name);
        }
        text += QLatin1Char('\n');
    }
    // A file without a name line still needs a first line that is not blank: the reader would
    // take an empty file for a bouquet with an empty name. "#" lines of no tag are passed over.
    if (text.isEmpty())
        text = QStringLiteral("#\n");
    return text;
}

// The references a list holds in its order: its bouquets, and the entries kept for bouquet
// files that were missing, each after the bouquet it followed (at the end when that one is
// gone).
QStringList listReferences(bool tv, bool enigma1) {
    const auto& box = Dreambox::state();
    const BouquetList& list = tv ? box.UserTvBouquet : box.UserRadioBouquet;
    QList<const State::KeptEntry*> kept;
    for (const auto& entry : state().KeptListEntries) {
        if (entry.tv == tv && entry.enigma1 == enigma1)
            kept << &entry;
    }
    QStringList references;
    references.reserve(list.size() + kept.size());
    auto keptAfter = [&](const QString& after) {
        for (qsizetype i = 0; i < kept.size();) {
            if (kept.at(i)->after == after) {
                references << kept.at(i)->service;
                kept.removeAt(i);
            } else {
                ++i;
            }
        }
    };
    keptAfter(QString());
    for (const auto& bouquet : list) {
        references << bouquet->Service;
        keptAfter(bouquet->Service);
    }
    for (const auto* entry : kept)
        references << entry->service;
    return references;
}

QString listText(bool tv, bool enigma1) {
    QString text = (tv ? kTvIndexName : kRadioIndexName) + QLatin1Char('\n');
    for (const QString& service : listReferences(tv, enigma1)) {
        text += QStringLiteral("#SERVICE: ") + service + QLatin1Char('\n');
        if (enigma1) {
            const qsizetype slash = service.indexOf(QLatin1Char('/'));
            text += QStringLiteral("#TYPE 16385\n");
            text += (slash >= 0 ? service.mid(slash) : QString()) + QLatin1Char('\n');
        }
    }
    return text;
}

void refreshEditor() {
    ChannelsHost& h = host();
    if (h.userTvViewDown())
        h.putUserTvBouquetsInListbox();
    else if (h.userRadioViewDown())
        h.putUserRadioBouquetsInListbox();
}

QString eplLineFileName(const QString& line) {
    return GetLastNthFieldString(line, QStringLiteral("/"), 0);
}

qsizetype firstEntryLine(const QStringList& lines) {
    return !lines.isEmpty() && lines.first().startsWith(QLatin1String("#NAME"), Qt::CaseInsensitive) ? 1 : 0;
}

QString indexLineFileName(const QString& line) {
    QString s = line;
    return fileNameIn(s) ? s : QString();
}

void applyAlternativesRenames(Bouquet& bouquet) {
    const auto& renames = state().AddedAlternativesRenames;
    if (renames.isEmpty())
        return;
    for (const auto& entry : bouquet.Channels) {
        if (fieldCI(entry->Service, QStringLiteral(":"), 2) != QLatin1String("134"))
            continue;
        const QString file = GetEmbeddedString(entry->Service, QStringLiteral("\""), QStringLiteral("\""));
        const auto it = renames.constFind(file.toLower());
        if (it != renames.constEnd())
            entry->Service.replace(QLatin1Char('"') + file + QLatin1Char('"'),
                                   QLatin1Char('"') + *it + QLatin1Char('"'));
    }
}

bool createTvRadioEpl(const QString& folder, bool* tvWritten) {
    *tvWritten =
        writeSetFile(folder, QStringLiteral("userbouquets.tv.epl"), listText(true, true), kListLayout);
    if (!*tvWritten)
        showWriteFailure(QStringLiteral("Error writing userbouquets.tv.epl"));
    if (!writeSetFile(folder, QStringLiteral("userbouquets.radio.epl"), listText(false, true), kListLayout)) {
        showWriteFailure(QStringLiteral("Error writing userbouquets.radio.epl"));
        return false;
    }
    return true;
}

} // namespace detail

QString UserBouquetFileName(const QString& service) {
    QString name;
    if (Dreambox::isEnigma1()) {
        name = detail::eplLineFileName(service);
    } else if (Dreambox::isEnigma2()) {
        name = withoutServicePrefix(service);
        fileNameIn(name);
    }
    return ChannelFiles::isBouquetFileName(name) ? name : QString();
}

namespace detail {

namespace {
OneBouquetFileList*& oneBouquetFileList() {
    thread_local OneBouquetFileList* one = nullptr;
    return one;
}
} // namespace

OneBouquetFileList::OneBouquetFileList() : previous_(oneBouquetFileList()) {
    oneBouquetFileList() = this;
}

OneBouquetFileList::~OneBouquetFileList() {
    oneBouquetFileList() = previous_;
}

QList<BouquetFile> userBouquetFiles(QString* refused) {
    OneBouquetFileList* one = oneBouquetFileList();
    if (one && one->files) {
        if (refused && refused->isEmpty() && one->refused) {
            refuseFileName(one->refused->Service, one->refused->Name);
            *refused = one->refused->Service;
        }
        return *one->files;
    }
    const Bouquet* firstRefused = nullptr;
    const auto& box = Dreambox::state();
    QList<BouquetFile> files;
    QHash<QString, qsizetype> byName;
    files.reserve(box.UserTvBouquet.size() + box.UserRadioBouquet.size());
    byName.reserve(files.capacity());
    for (const bool tv : {true, false}) {
        for (const auto& bouquet : tv ? box.UserTvBouquet : box.UserRadioBouquet) {
            const QString spelled = UserBouquetFileName(bouquet->Service);
            if (spelled.isEmpty()) {
                if (!firstRefused)
                    firstRefused = bouquet.get();
                if (refused && refused->isEmpty()) {
                    refuseFileName(bouquet->Service, bouquet->Name);
                    *refused = bouquet->Service;
                }
                continue;
            }
            // The file it was read from, under the name that file has: names that differ only in
            // letter case are other files, unless they were read from one.
            const QString name = itemOf(spelled);
            const auto it = byName.constFind(name);
            if (it == byName.constEnd()) {
                byName.insert(name, files.size());
                files.append({name, {{bouquet.get(), tv ? 0 : 1}}, tv});
            } else {
                files[*it].copies.append({bouquet.get(), tv ? 0 : 1});
                files[*it].tvText = files[*it].tvText || tv;
            }
        }
    }
    // Bouquets of one file that show different names, each the name its own list line gives
    // (the file was read without a "#NAME" line): the file is written without one again, so
    // that each keeps its name. One name line would give both the same name.
    for (auto& file : files) {
        bool differ = false;
        for (const auto& c : file.copies)
            differ = differ || c.bouquet->Name != file.copies.first().bouquet->Name;
        bool implied = differ;
        for (qsizetype i = 0; implied && i < file.copies.size(); ++i) {
            const Bouquet& b = *file.copies.at(i).bouquet;
            implied = b.Name == impliedBouquetName(b.Service, file.name);
        }
        file.nameLine = !implied;
    }
    if (one) {
        one->files = files;
        one->refused = firstRefused;
    }
    return files;
}

} // namespace detail

namespace {

// Whether a bouquet file's copy holds what the open read. A file read without a name line whose
// copies show the names their list lines give was noted in that form; once a rename gives the
// file a name line, each copy's text differs from it: a copy is then as read while its entries
// are and it shows its list line's name still.
bool copyAsRead(const detail::BouquetFile& file, const detail::BouquetFile::Copy& c, const QString& text) {
    if (detail::holdsAsRead(file.name, text, c.copy))
        return true;
    if (!file.nameLine)
        return false;
    return c.bouquet->Name == impliedBouquetName(c.bouquet->Service, file.name) &&
           detail::holdsAsRead(file.name, detail::bouquetFileText(*c.bouquet, file.tvText, false), c.copy);
}

} // namespace

bool CreateUserbouquetFiles(const QString& folder) {
    QString refused;
    const QList<detail::BouquetFile> files = detail::userBouquetFiles(&refused);
    if (!refused.isEmpty())
        return false;
    // One file per name. A file that both lists name is written once: from the copy the user
    // changed, else from the first. A file the open could not read is left as it is.
    for (const auto& file : files) {
        if (detail::isUnread(file.name))
            continue;
        QStringList texts;
        qsizetype chosen = 0;
        bool chosenAsRead = true;
        for (const auto& c : file.copies) {
            texts << file.text(c);
            if (chosenAsRead && !copyAsRead(file, c, texts.last())) {
                chosen = texts.size() - 1;
                chosenAsRead = false;
            }
        }
        const int copy = file.copies.at(chosen).copy;
        if (!detail::writeSetFile(folder, file.name, texts.at(chosen), detail::kBouquetFileLayout, copy)) {
            detail::showWriteFailure(QStringLiteral("Error writing ") + file.name);
            return false;
        }
        for (qsizetype i = 0; i < file.copies.size(); ++i) {
            if (file.copies.at(i).copy != copy)
                detail::noteSaved(file.name, file.copies.at(i).copy, SetFileForm::hash(texts.at(i)));
        }
    }
    return true;
}

namespace {

// Whether line holds tag (a "#" word) anywhere, letter case ignored.
// Whether the "#" at `at` of line begins tag (letter case ignored). An ASCII character after
// the "#" that is not the tag's rules it out without a comparison.
bool tagAt(QStringView line, qsizetype at, QLatin1String tag) {
    const char16_t next = at + 1 < line.size() ? line.at(at + 1).unicode() : u'\0';
    if (next < 128 && char16_t(next | 0x20) != char16_t(tag.at(1).unicode() | 0x20))
        return false;
    return line.mid(at).startsWith(tag, Qt::CaseInsensitive);
}

bool holdsTag(QStringView line, QLatin1String tag) {
    for (qsizetype at = 0; at < line.size(); ++at) {
        if (line.at(at) == QLatin1Char('#') && tagAt(line, at, tag))
            return true;
    }
    return false;
}

// The tags of a bouquet file's line that the reader asks for, from one scan: it runs on every
// line of every bouquet file read.
struct LineTags {
    bool service = false;
    bool description = false;
};

LineTags tagsOf(QStringView line) {
    LineTags tags;
    for (qsizetype at = 0; at < line.size() && !(tags.service && tags.description); ++at) {
        if (line.at(at) != QLatin1Char('#'))
            continue;
        tags.service = tags.service || tagAt(line, at, QLatin1String("#SERVICE"));
        tags.description = tags.description || tagAt(line, at, QLatin1String("#DESCRIPTION"));
    }
    return tags;
}

// What follows the first blank of a line, without blanks around it.
QStringView afterFirstBlankView(QStringView line) {
    const qsizetype at = line.indexOf(QLatin1Char(' '));
    return at < 0 ? QStringView() : line.mid(at).trimmed();
}

QString afterFirstBlank(QStringView line) {
    return afterFirstBlankView(line).toString();
}

// The reference of a "#SERVICE" line: what follows the tag and its colon, with or without a
// blank between ("#SERVICE 1:0:..", "#SERVICE: 1:0:..", "#SERVICE:1:0:..").
QStringView serviceViewOfLine(QStringView line) {
    const QStringView trimmed = line.trimmed();
    if (trimmed.startsWith(QLatin1String("#SERVICE"), Qt::CaseInsensitive)) {
        QStringView rest = trimmed.mid(8);
        if (rest.startsWith(QLatin1Char(':')))
            rest = rest.mid(1);
        return rest.trimmed();
    }
    return afterFirstBlankView(line);
}

// The reference of line, a line of text: where it ends the line, it becomes a part of text
// (ChannelFiles::sharedPart) in place of a string of its own, as the entries of a bouquet file
// are many. text's line end after it becomes the null character the part needs; no line's
// view holds that character.
QString serviceOfLine(QString& text, char16_t* raw, QStringView line) {
    const QStringView reference = serviceViewOfLine(line);
    const qsizetype from = reference.utf16() - raw;
    const qsizetype end = from + reference.size();
    if (reference.isEmpty() || reference.utf16() + reference.size() != line.utf16() + line.size() ||
        (end < text.size() && raw[end] != u'\n' && raw[end] != u'\r'))
        return reference.toString();
    if (end < text.size())
        raw[end] = u'\0';
    return ChannelFiles::sharedPart(text, from, reference.size());
}

// Where a bouquet file's first line begins for the reader: byte-order marks at its start (the
// one the file reading drops and any more that other tools put in front of it) are no part of
// it, and backspaces are dropped everywhere.
qsizetype firstLineStart(const QByteArray& bytes) {
    qsizetype at = 0;
    for (;;) {
        const QByteArray& mark = SetFileForm::bom();
        if (bytes.size() - at >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin() + at))
            at += mark.size();
        else if (at < bytes.size() && bytes.at(at) == '\b')
            ++at;
        else
            return at;
    }
}

// A line the reader passes over before the name line: blanks only, as trimming takes them
// (tabs, U+00A0, U+3000 and the other Unicode blanks).
bool isBlankLine(QStringView line) {
    return line.trimmed().isEmpty();
}

// Why bytes are no bouquet file, or empty: a bouquet file is UTF-8 text (or single-byte
// text) without control characters but tab, line ends and backspace, whose first line is a "#"
// line ("#NAME", or "#SERVICE" in files without a name) or blank as the reader takes it.
QString notABouquetFile(const QByteArray& bytes) {
    auto refuse = [&bytes](qsizetype at, const char* why) {
        return QStringLiteral("line %1: not a bouquet file (%2)")
            .arg(bytes.left(at).count('\n') + 1)
            .arg(QLatin1String(why));
    };
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") ||
                       (bytes.size() >= 2 && (bytes.at(0) == '\0') != (bytes.at(1) == '\0'));
    if (utf16)
        return refuse(0, "it is UTF-16 text; bouquet files are UTF-8");
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar c = uchar(bytes.at(i));
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\b') || c == 0x7F)
            return refuse(i, "it holds binary data");
    }
    const qsizetype at = firstLineStart(bytes);
    if (at < bytes.size() && bytes.at(at) == '#')
        return {};
    qsizetype end = at;
    while (end < bytes.size() && bytes.at(end) != '\n' && bytes.at(end) != '\r')
        ++end;
    // Decoded as the reader decodes it: without backspaces, which may stand inside a character.
    QByteArray first = bytes.mid(at, end - at);
    first.removeIf([](char c) { return c == '\b'; });
    if (!isBlankLine(ChannelFiles::decode(first)))
        return refuse(0, "it does not begin with \"#NAME\"");
    return {};
}

} // namespace

bool NextIsDescription(const QStringList& lines, qint32 index) {
    return index < lines.size() - 1 && index >= -1 &&
           holdsTag(lines.at(index + 1), QLatin1String("#DESCRIPTION"));
}

bool GetNameAndChannelsFromBouquetFile(const QString& file, Bouquet& bouquet) {
    const QString shown = QFileInfo(file).fileName();
    QByteArray bytes;
    const detail::ReadResult read = detail::readSetBytes(file, bytes);
    if (read == detail::ReadResult::Missing) {
        host().showInfo(QLatin1Char('"') + shown + QStringLiteral("\" is missing!"), false);
        return false;
    }
    if (read != detail::ReadResult::Ok) {
        host().showInfo(QStringLiteral("Error reading \"") + shown + QStringLiteral("\" !"), false);
        return false;
    }
    // What the file is comes first: a file that is no text does not end inside a line, it is
    // no bouquet file at all.
    if (const QString why = notABouquetFile(bytes); !why.isEmpty()) {
        detail::refuseRead(FolderRead::named(file) + QStringLiteral(", ") + why);
        return false;
    }
    bytes.remove(0, firstLineStart(bytes));
    if (detail::reportCutOff(file, bytes))
        return false;
    // Backspaces go before the bytes are decoded, so that the bytes around one never join
    // into a character the file did not hold.
    if (bytes.contains('\b'))
        bytes.removeIf([](char c) { return c == '\b'; });
    QString text = ChannelFiles::decode(bytes);
    // Views into text: a bouquet of thousands of entries makes no copy of each line.
    char16_t* const raw = reinterpret_cast<char16_t*>(text.data());
    const QList<QStringView> lines = SetFileForm::lines(text, SetFileForm::lineEndOf(QStringView(text)));
    // The name line is the first line that is not blank, when it is a "#NAME" line. Files
    // written by hand or by other tools may have none and begin with their first entry, which
    // is then read as one; the bouquet shows the name the receiver shows.
    // An empty file is a bouquet with an empty name.
    qsizetype first = 0;
    while (first < lines.size() && isBlankLine(lines.at(first)))
        ++first;
    const bool named =
        first == lines.size() || lines.at(first).startsWith(QLatin1String("#NAME"), Qt::CaseInsensitive);
    if (first == lines.size())
        bouquet.Name.clear();
    else if (named)
        bouquet.Name = removeFirst(lines.at(first++).toString(), QStringLiteral("#NAME "));
    else
        bouquet.Name = impliedBouquetName(bouquet.Service, shown);
    if (state().NotingForms) {
        const auto it = state().Forms.find(shown);
        if (it != state().Forms.end()) {
            it->named = named;
            it->impliedName = named ? QString() : bouquet.Name;
        }
    }
    bouquet.Channels.reserve(bouquet.Channels.size() + lines.size() - first);
    // No more entries than lines; made in blocks, as their references share the file's text.
    RecordBlocks<Bouquet> records(lines.size() - first);
    // Each line's tags are taken once: as the line after an entry, then as the entry.
    auto tagsAfter = [&lines](qsizetype i) {
        return i + 1 < lines.size() ? tagsOf(lines.at(i + 1)) : LineTags();
    };
    LineTags next = first < lines.size() ? tagsOf(lines.at(first)) : LineTags();
    for (qsizetype i = first; i < lines.size(); ++i) {
        const QStringView line = lines.at(i);
        const LineTags here = next;
        next = tagsAfter(i);
        const bool iptv = ChannelFiles::isIptvReference(line);
        const bool described = next.description;
        if (described || iptv) {
            auto entry = records.make();
            entry->Service = serviceViewOfLine(line).toString();
            if (i + 1 < lines.size() &&
                lines.at(i + 1).startsWith(QLatin1String("#DESCRIPTION"), Qt::CaseInsensitive)) {
                entry->Name = afterFirstBlank(lines.at(i + 1));
                ++i;
                next = tagsAfter(i);
            } else {
                // Trimmed as a description line is: saved as one, the name reads back the same.
                entry->Name = GetLastNthFieldString(line.toString(), QStringLiteral(":"), 0).trimmed();
            }
            bouquet.Channels.append(std::move(entry));
        } else if (here.service) {
            auto entry = records.make();
            entry->Service = serviceOfLine(text, raw, line);
            entry->Name = ServiceModul::getChannelNameFromService(entry->Service);
            bouquet.Channels.append(std::move(entry));
        }
    }
    return true;
}

bool CreateBouquets_tv_radio(const QString& folder) {
    if (!detail::writeSetFile(folder, QStringLiteral("bouquets.tv"), detail::listText(true, false),
                              detail::kListLayout)) {
        detail::showWriteFailure(QStringLiteral("Error Writing: bouquets.tv"));
        return false;
    }
    if (!detail::writeSetFile(folder, QStringLiteral("bouquets.radio"), detail::listText(false, false),
                              detail::kListLayout)) {
        detail::showWriteFailure(QStringLiteral("Error Writing: bouquets.radio"));
        return false;
    }
    return true;
}

bool OpenBouqetsTvRadioFile(const QString& folder, const QString& kind) {
    const bool tv = kind.compare(QLatin1String("tv"), Qt::CaseInsensitive) == 0;
    const QString indexName = tv ? QStringLiteral("bouquets.tv") : QStringLiteral("bouquets.radio");
    const ListedFolder listed(folder);
    QStringList lines;
    if (!readListLines(listed, indexName, lines))
        return false;
    auto& box = Dreambox::state();
    BouquetList& target = tv ? box.UserTvBouquet : box.UserRadioBouquet;
    for (qsizetype i = detail::firstEntryLine(lines); i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line.isEmpty())
            continue;
        const QString fileName = detail::indexLineFileName(line);
        if (fileName.isEmpty())
            continue;
        if (!ChannelFiles::isBouquetFileName(fileName)) {
            refuseFileName(fileName, indexName + QStringLiteral(", line ") + QString::number(i + 1));
            continue;
        }
        auto bouquet = std::make_shared<Bouquet>();
        if (state().JustAddingBouquets)
            bouquet->Service = GetNewBouquetServiceName(kind);
        else if (Dreambox::isEnigma1())
            bouquet->Service = ConvertE2ServiceToE1Service(line);
        else if (Dreambox::isEnigma2())
            bouquet->Service = withoutServicePrefix(line);
        host().showInfo(LanguageConstants::kReadingChannelsFromBouquet() + kind, false);
        const QString file = listed.path(fileName);
        if (GetNameAndChannelsFromBouquetFile(file, *bouquet)) {
            if (state().JustAddingBouquets)
                detail::applyAlternativesRenames(*bouquet);
            target.append(std::move(bouquet));
        } else if (!state().ReadError.isEmpty()) {
            break;
        } else {
            keepMissing(file, tv, *bouquet, target);
        }
    }
    detail::refreshEditor();
    return true;
}

bool CreateTv_Radio_Epl(const QString& folder) {
    bool tvWritten = false;
    return detail::createTvRadioEpl(folder, &tvWritten);
}

bool OpenEplTvRadioFile(const QString& folder, const QString& kind) {
    const bool tv = kind.compare(QLatin1String("tv"), Qt::CaseInsensitive) == 0;
    const QString listName =
        tv ? QStringLiteral("userbouquets.tv.epl") : QStringLiteral("userbouquets.radio.epl");
    const ListedFolder listed(folder);
    QStringList lines;
    if (!readListLines(listed, listName, lines))
        return false;
    auto& box = Dreambox::state();
    BouquetList& target = tv ? box.UserTvBouquet : box.UserRadioBouquet;
    for (qsizetype i = detail::firstEntryLine(lines); i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (!line.left(10).startsWith(QLatin1String("#SERVICE: "), Qt::CaseInsensitive))
            continue;
        const QString fileName = detail::eplLineFileName(line);
        if (!ChannelFiles::isBouquetFileName(fileName)) {
            refuseFileName(fileName, listName + QStringLiteral(", line ") + QString::number(i + 1));
            continue;
        }
        auto bouquet = std::make_shared<Bouquet>();
        if (state().JustAddingBouquets)
            bouquet->Service = GetNewBouquetServiceName(QString());
        else if (Dreambox::isEnigma2())
            bouquet->Service = ConvertE1ServiceToE2Service(line);
        else if (Dreambox::isEnigma1())
            bouquet->Service = withoutServicePrefix(line);
        const QString file = listed.path(fileName);
        if (GetNameAndChannelsFromBouquetFile(file, *bouquet))
            target.append(std::move(bouquet));
        else if (!state().ReadError.isEmpty())
            break;
        else
            keepMissing(file, tv, *bouquet, target);
    }
    detail::refreshEditor();
    return true;
}

QString ConvertE2ServiceToE1Service(const QString& line) {
    QString s = withoutServicePrefix(line);
    s.remove(QLatin1Char('"'));
    s = removeFirst(s, QStringLiteral("FROM BOUQUET "));
    s = removeFirst(s, QStringLiteral(" ORDER BY bouquet"));
    const qsizetype at = s.indexOf(QLatin1String("userbouquet."), 0, Qt::CaseInsensitive);
    const QString fileName = at < 0 ? s : s.mid(at);
    const QString id = fieldCI(fileName, QStringLiteral("."), 2);
    return QStringLiteral("4097:7:0:") + id + QStringLiteral(":0:0:0:0:0:0:/var/tuxbox/config/enigma/") +
           fileName;
}

QString ConvertE1ServiceToE2Service(const QString& reference) {
    const QString fileName = GetLastNthFieldString(reference, QStringLiteral("/"), 0);
    return QStringLiteral("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"") + fileName +
           QStringLiteral("\" ORDER BY bouquet");
}

} // namespace BouquetsModule
