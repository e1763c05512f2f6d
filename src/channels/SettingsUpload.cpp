#include "channels/SettingsUpload.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

#include <sys/stat.h>

#include "channels/BouquetsModule.h"
#include "channels/BouquetsModuleInternal.h"
#include "channels/ChannelContext.h"
#include "channels/ChannelsHost.h"
#include "core/ChannelFiles.h"
#include "core/GlobalsFiles.h"
#include "platform/ftp/FTPModule.h"
#include "platform/ftp/FTPSocket.h"
#include "platform/sys/FileNames.h"
#include "platform/sys/PathBytes.h"
#include "receiver/Dreambox.h"

namespace {

// A file of the set: its item in the local folder and the name the receiver opens it by.
struct SetFile {
    QString item;
    QString name;
};

// The alternatives files the bouquet files refer to ("1:134:...FROM BOUQUET \"alternatives.x.tv\""),
// as the references spell them.
QStringList referencedAlternatives(const QString& folder, const QList<SetFile>& bouquets) {
    QStringList names;
    QSet<QString> seen;
    for (const SetFile& bouquet : bouquets) {
        QString text;
        if (!ChannelFiles::readText(ChannelFiles::join(folder, bouquet.item), text))
            continue;
        for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
            const qsizetype from = line.indexOf(QLatin1String("FROM BOUQUET \""), 0, Qt::CaseInsensitive);
            if (from < 0)
                continue;
            const qsizetype start = from + 14;
            const qsizetype end = line.indexOf(QLatin1Char('"'), start);
            const QString name = line.mid(start, end < 0 ? -1 : end - start).toString();
            if (name.startsWith(QLatin1String("alternatives."), Qt::CaseInsensitive) &&
                FileNames::isPlain(name) && !seen.contains(name)) {
                seen.insert(name);
                names << name;
            }
        }
    }
    return names;
}

// The files of the settings set in folder that go into the receiver's settings directory
// (satellites.xml has a place of its own), each under the name the receiver reads: the fixed
// name of a set file, a bouquet file's name as its index line spells it, an alternatives file's
// as a bouquet refers to it. Each is read from the item of exactly that name, else from one
// spelled in another letter case (as an open reads it); no receiver name is given two files.
// *unread: an index or list that could not be read (the bouquet files it names are not known).
QList<SetFile> receiverSetFiles(const QString& folder, bool enigma1, bool enigma2, bool extras,
                                QString* unread) {
    const ChannelFiles::FolderItems all(folder);
    QList<SetFile> files;
    QSet<QString> named;
    auto add = [&](const QString& name) {
        const QString item = all.find(name);
        if (item.isEmpty() || named.contains(name))
            return false;
        named.insert(name);
        files.append({item, name});
        return true;
    };
    QStringList fixed;
    if (enigma2)
        fixed << QStringLiteral("lamedb") << QStringLiteral("bouquets.tv")
              << QStringLiteral("bouquets.radio");
    if (enigma1)
        fixed << QStringLiteral("services") << QStringLiteral("userbouquets.tv.epl")
              << QStringLiteral("userbouquets.radio.epl");
    for (const QString& name : std::as_const(fixed))
        add(name);
    QList<SetFile> bouquets;
    for (const bool e1 : {true, false}) {
        if (e1 ? !enigma1 : !enigma2)
            continue;
        for (const QString& name : BouquetsModule::detail::namedBouquetFiles(folder, all, e1, unread)) {
            if (add(name))
                bouquets.append(files.last());
        }
    }
    if (!extras)
        return files;
    add(QStringLiteral("whitelist"));
    add(QStringLiteral("blacklist"));
    const QStringList referenced = referencedAlternatives(folder, bouquets);
    QSet<QString> referencedLower;
    for (const QString& name : referenced) {
        add(name);
        referencedLower.insert(name.toLower());
    }
    // Alternatives no bouquet refers to go as they are named; an item spelled like a referenced
    // one in another letter case is not the file the receiver reads for it.
    for (const QString& item : all.all()) {
        if (!item.startsWith(QLatin1String("alternatives."), Qt::CaseInsensitive) ||
            referencedLower.contains(item.toLower()) || named.contains(item))
            continue;
        named.insert(item);
        files.append({item, item});
    }
    return files;
}

const QString kTemporarySuffix = QStringLiteral(".veltrano-upload");

// The order files go into place in, so that each step leaves a set the receiver reads whole:
// what the bouquet files name (services, lists, alternatives) before them, the indexes last.
int placeRank(const QString& name) {
    const QString n = name.toLower();
    if (n == QLatin1String("satellites.xml"))
        return 0;
    if (n == QLatin1String("lamedb") || n == QLatin1String("services") ||
        n == QLatin1String("services.locked"))
        return 1;
    if (n == QLatin1String("whitelist") || n == QLatin1String("blacklist") ||
        n.startsWith(QLatin1String("alternatives.")))
        return 2;
    if (n == QLatin1String("bouquets.tv") || n == QLatin1String("bouquets.radio") ||
        n == QLatin1String("userbouquets.tv.epl") || n == QLatin1String("userbouquets.radio.epl"))
        return 4;
    return 3;
}

bool isTemporary(const QString& name) {
    return name.startsWith(QLatin1Char('.')) && name.endsWith(kTemporarySuffix) &&
           name.size() > kTemporarySuffix.size() + 1;
}

QString lastComponent(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString directoryKey(const QString& directory) {
    return FTPModule::JoinPath(directory, QString());
}

// Names go into the record as the bytes the receiver knows them by, escaped to one word.
QByteArray recordWord(const QString& text) {
    return PathBytes::encode(text).toPercentEncoding();
}

QString fromRecordWord(const QByteArray& word) {
    return PathBytes::decode(QByteArray::fromPercentEncoding(word));
}

QString nameList(const QStringList& names) {
    return names.join(QStringLiteral(", "));
}

} // namespace

QString SettingsUpload::Item::temporary() const {
    return FTPModule::JoinPath(directory, QLatin1Char('.') + name + kTemporarySuffix);
}

QString SettingsUpload::Item::remote() const {
    return FTPModule::JoinPath(directory, name);
}

namespace {

const QByteArray kRecordHeader = "veltrano settings upload ";

} // namespace

bool SettingsUpload::Plan::removes(const QString& name) const {
    const bool alternatives = name.startsWith(QLatin1String("alternatives."));
    const bool bouquet = name.endsWith(QLatin1String(".tv")) || name.endsWith(QLatin1String(".radio"));
    return (deleteAlternatives && alternatives) || (deleteAllBouquets && (bouquet || alternatives));
}

QByteArray SettingsUpload::Plan::record() const {
    QByteArray text = kRecordHeader + "2\n";
    const char* mode = deleteAllBouquets ? "all" : deleteAlternatives ? "alternatives" : "none";
    text += QByteArray("delete ") + mode + ' ' + recordWord(deleteDirectory) + '\n';
    for (const Item& item : items)
        text += "file " + recordWord(item.directory) + ' ' + recordWord(item.name) + '\n';
    for (const QString& name : oldFiles)
        text += "old " + recordWord(name) + '\n';
    // A record cut short while it was sent has no end: nothing of it went into place then.
    text += "end\n";
    return text;
}

std::optional<SettingsUpload::Plan> SettingsUpload::Plan::fromRecord(const QByteArray& text, bool enigma1,
                                                                     QString* why) {
    auto notOne = [why](const QString& reason) -> std::optional<Plan> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    // Every record ends in a line "end": one without it was cut short while it was sent, before
    // any of its files went into place. Anything else that does not read is not taken for that.
    const qsizetype firstBreak = text.indexOf('\n');
    const QByteArray head = firstBreak < 0 ? text : text.left(firstBreak);
    const bool known = head == kRecordHeader + "1" || head == kRecordHeader + "2";
    if (!text.startsWith("end\n") && !text.contains("\nend\n") &&
        (known || (firstBreak < 0 && (kRecordHeader + "1").startsWith(head))))
        return notOne(QStringLiteral("cut"));
    if (!known)
        return notOne(QStringLiteral("it is not a record this program knows"));
    const QList<QByteArray> lines = text.split('\n');
    const bool namesOld = head.endsWith('2');
    Plan plan;
    plan.oldFilesNamed = namesOld;
    bool ended = false;
    bool mode = false;
    for (qsizetype i = 1; i < lines.size() && !ended; ++i) {
        const QList<QByteArray> words = lines.at(i).split(' ');
        if (words.at(0) == "end" && words.size() == 1) {
            ended = true;
        } else if (words.at(0) == "delete" && words.size() == 3 && !mode) {
            mode = true;
            plan.deleteAllBouquets = words.at(1) == "all";
            plan.deleteAlternatives = words.at(1) == "alternatives";
            plan.deleteDirectory = directoryKey(fromRecordWord(words.at(2)));
        } else if (words.at(0) == "file" && words.size() == 3) {
            Item item;
            item.directory = fromRecordWord(words.at(1));
            item.name = fromRecordWord(words.at(2));
            if (!item.directory.startsWith(QLatin1Char('/')) || !FileNames::isPlain(item.name))
                return notOne(QStringLiteral("a file it names is no plain name"));
            plan.items.append(item);
        } else if (words.at(0) == "old" && words.size() == 2 && namesOld) {
            const QString name = fromRecordWord(words.at(1));
            if (!FileNames::isPlain(name))
                return notOne(QStringLiteral("an old file it names is no plain name"));
            plan.oldFiles << name;
        } else {
            return notOne(QStringLiteral("its line %1 does not read").arg(i + 1));
        }
    }
    if (!ended || !mode || !plan.deleteDirectory.startsWith(QLatin1Char('/')))
        return notOne(QStringLiteral("it does not say where its old files are"));
    // The record is a file on the receiver: only the folders this program puts a set into may be
    // renamed in or removed from, whatever else it names.
    const QString settings = directoryKey(settingsDirectory(enigma1));
    QStringList setFolders{settings};
    if (enigma1)
        setFolders << directoryKey(settings + QStringLiteral("cable"));
    const QString satellites = directoryKey(satellitesDirectory(enigma1));
    auto outside = [](const QString& folder) {
        return QStringLiteral("it names a folder this program does not put settings into: ") + folder;
    };
    if (!setFolders.contains(plan.deleteDirectory))
        return notOne(outside(plan.deleteDirectory));
    for (const Item& item : std::as_const(plan.items)) {
        const QString folder = directoryKey(item.directory);
        if (!setFolders.contains(folder) && folder != satellites)
            return notOne(outside(item.directory));
    }
    return plan;
}

SettingsUpload::SettingsUpload(QObject* parent) : QObject(parent), m_socket(new FTPSocket(this)) {
    connect(m_socket, &FTPSocket::LoggedIn, this, &SettingsUpload::onLoggedIn);
    connect(m_socket, &FTPSocket::QueueCompleted, this, &SettingsUpload::onQueueCompleted);
    connect(m_socket, &FTPSocket::ListReceived, this, &SettingsUpload::onListReceived);
    connect(m_socket, &FTPSocket::RenameSuccess, this,
            [this](const QString& from, const QString&) { onRenamed(from); });
    connect(m_socket, &FTPSocket::DeleteSuccess, this, [this](const QString& path, bool) {
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        m_listings[directoryKey(path.left(slash + 1))].remove(path.mid(slash + 1));
    });
    connect(m_socket, &FTPSocket::LoginFailed, this, [this](const FTPResponse& r) {
        onConnectionError(QStringLiteral("FTP login failed: ") + r.Text);
    });
    connect(m_socket, &FTPSocket::TCPError, this,
            [this](qint32 code) { onConnectionError(QStringLiteral("FTP connection error %1").arg(code)); });
    connect(m_socket, &FTPSocket::TimedOut, this, [this](const FTPCommand& c, const FTPResponse&) {
        onConnectionError(QStringLiteral("FTP timed out: ") + c.Text);
    });
    connect(m_socket, &FTPSocket::ProtocolError, this, [this](const FTPResponse& r) {
        // A refused action ends its queue with QueueCompleted; a refused listing ends here.
        if (m_step == Step::Look)
            fail(QStringLiteral("Could not list the receiver's settings: ") + r.Text);
        else if (m_step == Step::List)
            failDeletes(QStringLiteral("Could not list the receiver's settings: ") + r.Text, {});
    });
}

SettingsUpload::~SettingsUpload() = default;

QString SettingsUpload::settingsDirectory(bool enigma1) {
    return enigma1 ? QStringLiteral("/var/tuxbox/config/enigma") : QStringLiteral("/etc/enigma2");
}

QString SettingsUpload::satellitesDirectory(bool enigma1) {
    return enigma1 ? QStringLiteral("/var/etc/") : QStringLiteral("/etc/tuxbox/");
}

QString SettingsUpload::recordName() {
    return QStringLiteral(".veltrano-settings-upload");
}

QString SettingsUpload::cutNotice() {
    // True whatever the cut left: some files or none put in place, or all of them and the old
    // ones not yet removed.
    return QStringLiteral(
        "A Put in Box to this receiver was cut off before it ended. The settings shown are the "
        "receiver's as the cut left them: some files may be new, others still old. The next Put "
        "in Box finishes the cut one first, then sends the settings shown here.");
}

QString SettingsUpload::recordPath() const {
    return FTPModule::JoinPath(settingsDirectory(Dreambox::isEnigma1()), recordName());
}

bool SettingsUpload::start(const QString& folder) {
    const bool e1 = Dreambox::isEnigma1();
    const bool e2 = Dreambox::isEnigma2();
    if ((!e1 && !e2) || !QFileInfo(folder).isDir())
        return false;
    const bool cable = Dreambox::isE1cableBox();
    const QString target = settingsDirectory(e1);

    m_plan = Plan();
    m_found = Plan();
    m_finishingCut = false;
    m_cutFinished = false;
    m_cancelAfterFinish = false;
    m_cancelled = false;
    m_error.clear();
    QList<Item>& items = m_plan.items;
    // What is not listed, or not looked at, is not sent: the receiver would keep an old copy of it,
    // or, where its old bouquets go first, lose it.
    const ChannelFiles::WholeListings listings;
    auto refuse = [this](const QString& why) {
        m_plan = Plan();
        m_error =
            why + QLatin1Char('\n') + QStringLiteral("Nothing was sent: the receiver keeps its settings.");
        return false;
    };
    const QString satellites = ChannelFiles::findItem(folder, QStringLiteral("satellites.xml"));
    if (!satellites.isEmpty() && ChannelContext::useSatXml() &&
        !BouquetsModule::state().LastOpenedSettingFolder.isEmpty())
        items.append({ChannelFiles::join(folder, satellites), satellitesDirectory(e1),
                      QStringLiteral("satellites.xml")});
    // Only the set's own files go: what else the folder holds (the receiver's other settings,
    // bouquets it keeps as deleted, ...) must not replace the receiver's copies.
    // Each goes under the name the receiver reads, whatever the folder spells it.
    QString unread;
    const QList<SetFile> files = receiverSetFiles(folder, e1, e2, e2, &unread);
    if (!listings.failure().isEmpty())
        return refuse(listings.failure());
    if (!unread.isEmpty())
        return refuse(QStringLiteral("Could not read \"%1\"").arg(unread));
    for (const SetFile& file : files) {
        const QString local = ChannelFiles::join(folder, file.item);
        struct stat st;
        if (!PathBytes::look(local, &st, true)) {
            if (PathBytes::isAbsence(errno))
                continue;
            return refuse(
                QStringLiteral("Could not look at \"%1\": %2").arg(local, PathBytes::errorText(errno)));
        }
        if (!S_ISREG(st.st_mode))
            continue;
        const bool database =
            file.name == QLatin1String("services") || file.name == QLatin1String("services.locked");
        items.append({local, cable && !database ? target + QStringLiteral("/cable") : target, file.name});
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return placeRank(a.name) < placeRank(b.name); });

    m_plan.deleteAllBouquets = ChannelContext::deleteBouquetsBeforeUpload();
    m_plan.deleteAlternatives = !m_plan.deleteAllBouquets && e2;
    m_plan.deleteDirectory = cable ? target + QStringLiteral("/cable/") : target + QLatin1Char('/');

    const auto& box = Dreambox::state();
    const int port = box.BoxIsInternet ? Dreambox::leadingInt(box.BoxServerFtpPort) : 21;
    m_step = Step::Login;
    emit progress(QStringLiteral("Connecting to ") + box.BoxIP);
    m_socket->Login(box.BoxIP, port, box.BoxUserName, box.BoxPassword);
    return true;
}

bool SettingsUpload::cancel() {
    switch (m_step) {
    case Step::Login:
    case Step::Look:
    case Step::ReadRecord:
        m_cancelled = true;
        end(false, QStringLiteral("Cancelled"), true);
        return true;
    case Step::Upload:
    case Step::WriteRecord:
        m_cancelled = true;
        m_socket->Abort(true);
        fail(m_cutFinished ? QStringLiteral("This Put in Box was cancelled.") : QStringLiteral("Cancelled"));
        return true;
    case Step::Rename:
    case Step::List:
    case Step::Delete:
        if (!m_finishingCut)
            return false;
        // A set half renamed into place is finished first, so that the receiver holds one it reads
        // whole; nothing of this upload's own set goes after it.
        m_cancelled = true;
        m_cancelAfterFinish = true;
        return true;
    default:
        return false;
    }
}

void SettingsUpload::onLoggedIn() {
    if (m_step != Step::Login)
        return;
    // What the directories hold before anything is renamed: an earlier upload's record and
    // temporary files, and which files are there to be replaced.
    m_listings.clear();
    m_toList.clear();
    m_toList << directoryKey(settingsDirectory(Dreambox::isEnigma1()));
    if (!m_toList.contains(directoryKey(m_plan.deleteDirectory)))
        m_toList << directoryKey(m_plan.deleteDirectory);
    for (const Item& item : std::as_const(m_plan.items)) {
        if (!m_toList.contains(directoryKey(item.directory)))
            m_toList << directoryKey(item.directory);
    }
    m_step = Step::Look;
    listNext();
}

void SettingsUpload::listNext() {
    if (m_toList.isEmpty()) {
        looked();
        return;
    }
    m_listing = m_toList.takeFirst();
    if (!m_socket->ListFiles(m_listing, true))
        fail(QStringLiteral("Could not list the receiver's settings"));
}

bool SettingsUpload::listed(const QString& directory, const QString& name) const {
    return m_listings.value(directoryKey(directory)).contains(name);
}

void SettingsUpload::looked() {
    if (!m_finishingCut && !m_cutFinished && listed(settingsDirectory(Dreambox::isEnigma1()), recordName())) {
        m_scratch = std::make_unique<QTemporaryDir>(
            QDir(Globals::TempFolder()).filePath(QStringLiteral("settings-record-XXXXXX")));
        if (!m_scratch->isValid()) {
            fail(QStringLiteral("Could not make a temporary folder: ") + m_scratch->errorString());
            return;
        }
        auto queue = std::make_shared<FTPQueue>();
        queue->Name = QStringLiteral("Read the record of an upload");
        queue->DownloadFile(recordPath(), m_scratch->filePath(QStringLiteral("record")), true, false);
        m_step = Step::ReadRecord;
        m_socket->Perform(queue);
        return;
    }
    if (m_finishingCut) {
        emit progress(QStringLiteral("Finishing a Put in Box that was cut off"));
        renameIntoPlace();
        return;
    }
    uploadNew();
}

void SettingsUpload::readRecord(const QString& local) {
    QFile file(local);
    QByteArray text;
    const bool read =
        file.open(QIODevice::ReadOnly) && ((text = file.readAll()), file.error() == QFile::NoError);
    QString why = read ? QString() : file.errorString();
    std::optional<Plan> plan;
    if (read)
        plan = Plan::fromRecord(text, Dreambox::isEnigma1(), &why);
    m_scratch.reset();
    if (!plan && why == QLatin1String("cut")) {
        // Cut short while it was sent, so before any of its files went into place: this upload's
        // record takes its place, and its temporary files go with the old files.
        uploadNew();
        return;
    }
    if (!plan) {
        // What an unread record held is not known: nothing may be renamed or removed after it.
        fail(QStringLiteral("A Put in Box to this receiver was cut off before, and its record \"%1\" could "
                            "not be read: %2.\nThe record was left as it is. Get from Box shows the "
                            "receiver's settings as they are; once the record is removed from the "
                            "receiver (in the FTP pane, say), Put in Box sends the settings whole.")
                 .arg(recordPath(), why));
        return;
    }
    m_found = *plan;
    m_finishingCut = true;
    QStringList keys{m_found.deleteDirectory};
    for (const Item& item : std::as_const(m_found.items))
        keys << item.directory;
    for (const QString& directory : std::as_const(keys)) {
        const QString key = directoryKey(directory);
        if (!m_listings.contains(key) && !m_toList.contains(key))
            m_toList << key;
    }
    m_step = Step::Look;
    listNext();
}

void SettingsUpload::nameOldFiles() {
    // The old files this set replaces, as the directory holds them now (after a cut upload was
    // finished), so that the record names them and a finish later removes nothing else.
    QSet<QString> uploaded;
    for (const Item& item : std::as_const(m_plan.items)) {
        if (directoryKey(item.directory) == directoryKey(m_plan.deleteDirectory))
            uploaded.insert(item.name);
    }
    QStringList old;
    for (const QString& name : m_listings.value(directoryKey(m_plan.deleteDirectory))) {
        if (!uploaded.contains(name) && !isTemporary(name) && name != recordName() && m_plan.removes(name))
            old << name;
    }
    old.sort();
    m_plan.oldFiles = old;
    m_plan.oldFilesNamed = true;
}

void SettingsUpload::uploadNew() {
    m_finishingCut = false;
    nameOldFiles();
    if (m_plan.items.isEmpty()) {
        listOldFiles();
        return;
    }
    auto queue = std::make_shared<FTPQueue>();
    queue->Name = QStringLiteral("Upload settings");
    for (const Item& item : std::as_const(m_plan.items))
        queue->UploadFile(item.local, item.temporary(), true, false);
    m_step = Step::Upload;
    emit progress(QStringLiteral("Uploading %1 files").arg(m_plan.items.size()));
    m_socket->Perform(queue);
}

void SettingsUpload::writeRecord() {
    m_scratch = std::make_unique<QTemporaryDir>(
        QDir(Globals::TempFolder()).filePath(QStringLiteral("settings-record-XXXXXX")));
    const QString local = m_scratch->isValid() ? m_scratch->filePath(QStringLiteral("record")) : QString();
    if (local.isEmpty() || !ChannelFiles::writeBytes(local, m_plan.record())) {
        fail(QStringLiteral("Could not write the record of the upload into the temporary folder"));
        return;
    }
    auto queue = std::make_shared<FTPQueue>();
    queue->Name = QStringLiteral("Record the upload");
    queue->UploadFile(local, recordPath(), true, false);
    m_step = Step::WriteRecord;
    m_socket->Perform(queue);
}

void SettingsUpload::onQueueCompleted(const FTPQueuePtr& queue) {
    const bool failed = queue->Failed() || queue->HasErrors();
    const FTPAction& last = queue->LastAction();
    const QString refusal = last.Name + QStringLiteral(" (") + last.Response.Text + QLatin1Char(')');
    switch (m_step) {
    case Step::ReadRecord:
        if (failed) {
            fail(QStringLiteral("A Put in Box to this receiver was cut off before; its record could not be "
                                "read: ") +
                 refusal);
            return;
        }
        readRecord(m_scratch ? m_scratch->filePath(QStringLiteral("record")) : QString());
        return;
    case Step::Upload:
        if (failed) {
            fail(QStringLiteral("Upload failed: ") + refusal);
            return;
        }
        writeRecord();
        return;
    case Step::WriteRecord:
        m_scratch.reset();
        if (failed) {
            fail(QStringLiteral("Upload failed: ") + refusal);
            return;
        }
        renameIntoPlace();
        return;
    case Step::Rename:
        if (failed) {
            failRenames(QStringLiteral("Could not put the new settings in place: ") + refusal, false);
            return;
        }
        listOldFiles();
        return;
    case Step::Delete: {
        QStringList left;
        bool recordLeft = false;
        for (const FTPAction& a : queue->Actions()) {
            if (a.Done && !a.Failed)
                continue;
            if (a.RemotePath == recordPath())
                recordLeft = true;
            else
                left << lastComponent(a.RemotePath);
        }
        if (!left.isEmpty() || recordLeft) {
            failDeletes(QStringLiteral("Could not remove the old settings: ") +
                            queue->Errors().value(0, last).Name + QStringLiteral(" (") +
                            queue->Errors().value(0, last).Response.Text + QLatin1Char(')'),
                        left);
            return;
        }
        if (m_finishingCut) {
            m_cutFinished = true;
            if (m_cancelAfterFinish) {
                m_finishingCut = false;
                end(false,
                    finishedFirst() + QLatin1Char('\n') + cancelledText() + QLatin1Char('\n') + noReload(),
                    false);
                return;
            }
            uploadNew();
            return;
        }
        succeed();
        return;
    }
    case Step::Cleanup:
        end(false, m_error, false);
        return;
    default:
        return;
    }
}

void SettingsUpload::renameIntoPlace() {
    // For an upload a cut left half done, what was renamed already has no temporary file any more.
    m_pending.clear();
    m_inPlaceBefore.clear();
    m_renamed = 0;
    QStringList gone;
    for (const Item& item : std::as_const(active().items)) {
        const QString temporary = lastComponent(item.temporary());
        if (!m_finishingCut || listed(item.directory, temporary))
            m_pending << item;
        else if (listed(item.directory, item.name))
            m_inPlaceBefore << item;
        else
            gone << item.remote();
    }
    if (!gone.isEmpty()) {
        // Changed on the receiver since the cut: finished now, a list might name a file that is
        // not there.
        QStringList lines;
        lines << QStringLiteral(
                     "A Put in Box to this receiver that was cut off before could not be finished: "
                     "%1 is on the receiver neither in place nor as its waiting copy (it was "
                     "changed there since the cut).")
                     .arg(nameList(gone));
        lines << QStringLiteral("Nothing was renamed or removed, and nothing of this Put in Box was sent.");
        lines << QStringLiteral(
                     "Get from Box shows the receiver's settings as they are; once the record \"%1\" "
                     "is removed from the receiver (in the FTP pane, say), Put in Box sends the "
                     "settings whole.")
                     .arg(recordPath());
        lines << QStringLiteral("The receiver was not asked to reload its settings.");
        end(false, lines.join(QLatin1Char('\n')), false);
        return;
    }
    if (m_pending.isEmpty()) {
        listOldFiles();
        return;
    }
    auto queue = std::make_shared<FTPQueue>();
    queue->Name = QStringLiteral("Put settings in place");
    for (const Item& item : std::as_const(m_pending))
        queue->Rename(item.temporary(), item.remote());
    m_step = Step::Rename;
    if (!m_finishingCut)
        emit progress(QStringLiteral("Putting the new settings in place"));
    m_socket->Perform(queue);
}

void SettingsUpload::onRenamed(const QString& fromPath) {
    if (m_step != Step::Rename || m_renamed >= m_pending.size() ||
        m_pending.at(m_renamed).temporary() != fromPath)
        return;
    const Item& item = m_pending.at(m_renamed++);
    QSet<QString>& names = m_listings[directoryKey(item.directory)];
    names.remove(lastComponent(item.temporary()));
    names.insert(item.name);
}

void SettingsUpload::listOldFiles() {
    const Plan& plan = active();
    if ((plan.deleteAllBouquets || plan.deleteAlternatives) && !m_deleting) {
        m_deleting = true;
        BouquetsModule::host().deletingOldBouquets(!plan.deleteAllBouquets);
    }
    m_step = Step::List;
    m_listing = plan.deleteDirectory;
    if (!m_socket->ListFiles(plan.deleteDirectory, true))
        failDeletes(QStringLiteral("Could not list the receiver's settings"), {});
}

void SettingsUpload::onListReceived(const FTPListing& listing, bool) {
    if (m_step == Step::Look) {
        QSet<QString>& names = m_listings[m_listing];
        for (const auto& entry : listing.Items()) {
            if (!entry->IsDirectory())
                names.insert(entry->Name());
        }
        listNext();
        return;
    }
    if (m_step != Step::List)
        return;
    const Plan& plan = active();
    QSet<QString> uploaded;
    for (const Item& item : plan.items) {
        if (directoryKey(item.directory) == directoryKey(plan.deleteDirectory))
            uploaded.insert(item.name);
    }
    const QSet<QString> named(plan.oldFiles.begin(), plan.oldFiles.end());
    auto queue = std::make_shared<FTPQueue>();
    queue->Name = QStringLiteral("Remove old settings");
    queue->StopOnError = false;
    for (const auto& entry : listing.Items()) {
        if (entry->IsDirectory() || uploaded.contains(entry->Name()))
            continue;
        // Old files of the set only: every TV and radio bouquet file (whatever tool named
        // it) and the alternatives files the directory held before the renames, never the
        // ones the receiver keeps for deleted bouquets (".del") or other files. Temporary files
        // of an earlier upload that a cut left before its record went up are nobody's now.
        const QString& name = entry->Name();
        const bool old = plan.oldFilesNamed ? named.contains(name) : plan.removes(name);
        if (old || isTemporary(name))
            queue->Delete(FTPModule::JoinPath(plan.deleteDirectory, name), false);
    }
    // The record goes last: a cut before leaves the removals to the next upload.
    if (m_finishingCut || !plan.items.isEmpty())
        queue->Delete(recordPath(), false);
    if (queue->Count() == 0) {
        succeed();
        return;
    }
    m_step = Step::Delete;
    if (queue->Count() > 1)
        emit progress(QStringLiteral("Removing %1 old files").arg(queue->Count() - 1));
    m_socket->Perform(queue);
}

void SettingsUpload::onConnectionError(const QString& text) {
    switch (m_step) {
    case Step::Done:
    case Step::Idle:
        return;
    case Step::Rename:
        failRenames(QStringLiteral("The connection was lost while the new settings were put in place: ") +
                        text,
                    true);
        return;
    case Step::List:
    case Step::Delete:
        failDeletes(QStringLiteral("The connection was lost while the old settings were removed: ") + text,
                    {});
        return;
    case Step::Cleanup:
        end(false, m_error, true);
        return;
    default:
        break;
    }
    // The connection is gone: nothing more can be cleaned up. Temporary files that arrived stay
    // hidden; none of them is in place, and the next upload sends them again.
    end(false, text + QLatin1Char('\n') + untouched(), true);
}

void SettingsUpload::failRenames(const QString& why, bool cut) {
    QStringList fresh, unknown, old, absent;
    for (const Item& item : std::as_const(m_inPlaceBefore))
        fresh << item.name;
    for (int i = 0; i < m_pending.size(); ++i) {
        const Item& item = m_pending.at(i);
        if (i < m_renamed)
            fresh << item.name;
        else if (i == m_renamed && cut)
            unknown << item.name;
        else if (listed(item.directory, item.name))
            old << item.name;
        else
            absent << item.name;
    }
    QStringList lines;
    if (m_finishingCut)
        lines << QStringLiteral(
            "A Put in Box to this receiver that was cut off before could not be finished.");
    else if (m_cutFinished)
        lines << finishedFirst();
    lines << why;
    if (!fresh.isEmpty())
        lines << QStringLiteral("New on the receiver: ") + nameList(fresh);
    if (!unknown.isEmpty())
        lines << QStringLiteral("New or still old (the connection broke while it was renamed): ") +
                     nameList(unknown);
    if (!old.isEmpty())
        lines << QStringLiteral("Still old on the receiver: ") + nameList(old);
    if (!absent.isEmpty())
        lines << QStringLiteral("Not yet on the receiver: ") + nameList(absent);
    lines << QStringLiteral(
        "The receiver can go on with its settings as they are: its bouquet lists name only "
        "files that are there. The new files still to come wait on it under temporary names; "
        "the next Put in Box puts them in place.");
    if (!cut && m_renamed < m_pending.size()) {
        // A refusal may stand for good (a folder in the way, a full or read-only flash): the
        // next Put in Box meets it again at the same file.
        lines << QStringLiteral(
                     "The receiver refused to put \"%1\" in place. Something on it keeps that name "
                     "from being replaced: a folder or a file it may not replace there, or a full or "
                     "read-only flash. Once that is mended (in the FTP pane, say), Put in Box again%2")
                     .arg(m_pending.at(m_renamed).remote(),
                          m_finishingCut ? QStringLiteral("; until then each Put in Box stops here and "
                                                          "sends nothing of its own.")
                                         : QStringLiteral("."));
    }
    if (m_finishingCut)
        lines << notSent();
    lines << noReload();
    end(false, lines.join(QLatin1Char('\n')), cut);
}

void SettingsUpload::failDeletes(const QString& why, const QStringList& left) {
    QStringList lines;
    if (m_cutFinished && !m_finishingCut)
        lines << finishedFirst();
    lines << why;
    lines << (m_finishingCut
                  ? QStringLiteral("A Put in Box that was cut off before has all its files in place, "
                                   "but not every old file was removed.")
                  : QStringLiteral("All the new files are in place, but not every old file was "
                                   "removed."));
    if (!left.isEmpty())
        lines << QStringLiteral("Still on the receiver: ") + nameList(left);
    lines << QStringLiteral("The next Put in Box removes the old files.");
    if (m_finishingCut)
        lines << notSent();
    lines << noReload();
    end(false, lines.join(QLatin1Char('\n')), !m_socket->IsLoggedIn());
}

QString SettingsUpload::finishedFirst() {
    return QStringLiteral("A Put in Box that was cut off before was finished first.");
}

QString SettingsUpload::cancelledText() {
    return QStringLiteral("This Put in Box was cancelled: nothing of it was sent.");
}

QString SettingsUpload::notSent() const {
    return m_cancelled ? cancelledText() : QStringLiteral("Nothing of this Put in Box was sent.");
}

QString SettingsUpload::noReload() {
    return QStringLiteral("The receiver was not asked to reload its settings.");
}

QString SettingsUpload::untouched() const {
    return m_cutFinished
               ? QStringLiteral("A Put in Box that was cut off before was finished first: the receiver "
                                "holds its settings whole. None of the new files was put in place.\n") +
                     noReload()
               : QStringLiteral("Nothing was put in place: the receiver keeps its settings.");
}

void SettingsUpload::fail(const QString& message) {
    const bool sending = m_step == Step::Upload || m_step == Step::WriteRecord;
    m_error = message;
    if (sending || m_step == Step::Login || m_step == Step::Look || m_step == Step::ReadRecord)
        m_error += QLatin1Char('\n') + untouched();
    // Temporary files that arrived, and a record, are removed again: none of them is in place.
    if (sending && m_socket->IsLoggedIn()) {
        auto queue = std::make_shared<FTPQueue>();
        queue->StopOnError = false;
        for (const Item& item : std::as_const(m_plan.items))
            queue->Delete(item.temporary(), false);
        if (m_step == Step::WriteRecord)
            queue->Delete(recordPath(), false);
        m_step = Step::Cleanup;
        if (m_socket->Perform(queue))
            return;
    }
    end(false, m_error, false);
}

void SettingsUpload::end(bool ok, const QString& message, bool closeAtOnce) {
    m_error = ok ? QString() : message;
    m_step = Step::Done;
    m_scratch.reset();
    if (closeAtOnce)
        m_socket->Close();
    else
        m_socket->Disconnect();
    endDeleting();
    emit finished(ok, m_error);
}

void SettingsUpload::endDeleting() {
    if (m_deleting) {
        m_deleting = false;
        BouquetsModule::host().deletingOldBouquetsEnded();
    }
}

void SettingsUpload::succeed() {
    end(true, QString(), false);
}
