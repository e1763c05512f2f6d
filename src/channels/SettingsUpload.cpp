#include "channels/SettingsUpload.h"

#include <QFileInfo>

#include <sys/stat.h>

#include "channels/BouquetsModule.h"
#include "channels/BouquetsModuleInternal.h"
#include "channels/ChannelContext.h"
#include "channels/ChannelsHost.h"
#include "core/ChannelFiles.h"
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
                FileNames::isPlain(name) && !names.contains(name))
                names << name;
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
    for (const QString& name : referenced)
        add(name);
    // Alternatives no bouquet refers to go as they are named; an item spelled like a referenced
    // one in another letter case is not the file the receiver reads for it.
    for (const QString& item : all.all()) {
        if (!item.startsWith(QLatin1String("alternatives."), Qt::CaseInsensitive) ||
            referenced.contains(item, Qt::CaseInsensitive) || named.contains(item))
            continue;
        named.insert(item);
        files.append({item, item});
    }
    return files;
}

} // namespace

QString SettingsUpload::Item::temporary() const {
    return FTPModule::JoinPath(directory, QLatin1Char('.') + name + QStringLiteral(".veltrano-upload"));
}

QString SettingsUpload::Item::remote() const {
    return FTPModule::JoinPath(directory, name);
}

SettingsUpload::SettingsUpload(QObject* parent) : QObject(parent), m_socket(new FTPSocket(this)) {
    connect(m_socket, &FTPSocket::LoggedIn, this, &SettingsUpload::onLoggedIn);
    connect(m_socket, &FTPSocket::QueueCompleted, this, &SettingsUpload::onQueueCompleted);
    connect(m_socket, &FTPSocket::ListReceived, this, &SettingsUpload::onListReceived);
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
        if (m_step == Step::List)
            fail(QStringLiteral("Could not list the receiver's settings: ") + r.Text);
    });
}

SettingsUpload::~SettingsUpload() = default;

QString SettingsUpload::settingsDirectory(bool enigma1) {
    return enigma1 ? QStringLiteral("/var/tuxbox/config/enigma") : QStringLiteral("/etc/enigma2");
}

QString SettingsUpload::satellitesDirectory(bool enigma1) {
    return enigma1 ? QStringLiteral("/var/etc/") : QStringLiteral("/etc/tuxbox/");
}

bool SettingsUpload::start(const QString& folder) {
    const bool e1 = Dreambox::isEnigma1();
    const bool e2 = Dreambox::isEnigma2();
    if ((!e1 && !e2) || !QFileInfo(folder).isDir())
        return false;
    const bool cable = Dreambox::isE1cableBox();
    const QString target = settingsDirectory(e1);

    m_items.clear();
    m_error.clear();
    // What is not listed, or not looked at, is not sent: the receiver would keep an old copy of it,
    // or, where its old bouquets go first, lose it.
    const ChannelFiles::WholeListings listings;
    auto refuse = [this](const QString& why) {
        m_items.clear();
        m_error =
            why + QLatin1Char('\n') + QStringLiteral("Nothing was sent: the receiver keeps its settings.");
        return false;
    };
    const QString satellites = ChannelFiles::findItem(folder, QStringLiteral("satellites.xml"));
    if (!satellites.isEmpty() && ChannelContext::useSatXml() &&
        !BouquetsModule::state().LastOpenedSettingFolder.isEmpty())
        m_items.append({ChannelFiles::join(folder, satellites), satellitesDirectory(e1),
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
        m_items.append({local, cable && !database ? target + QStringLiteral("/cable") : target, file.name});
    }

    m_deleteAllBouquets = ChannelContext::deleteBouquetsBeforeUpload();
    m_deleteAlternatives = !m_deleteAllBouquets && e2;
    m_deleteDirectory = cable ? target + QStringLiteral("/cable/") : target + QLatin1Char('/');

    const auto& box = Dreambox::state();
    const int port = box.BoxIsInternet ? Dreambox::leadingInt(box.BoxServerFtpPort) : 21;
    m_step = Step::Login;
    m_error.clear();
    emit progress(QStringLiteral("Connecting to ") + box.BoxIP);
    m_socket->Login(box.BoxIP, port, box.BoxUserName, box.BoxPassword);
    return true;
}

bool SettingsUpload::cancel() {
    if (m_step != Step::Login && m_step != Step::Upload)
        return false;
    m_cancelled = true;
    if (m_step == Step::Login) {
        m_error = QStringLiteral("Cancelled");
        m_step = Step::Done;
        m_socket->Close();
        emit finished(false, m_error);
        return true;
    }
    m_socket->Abort(true);
    fail(QStringLiteral("Cancelled"));
    return true;
}

void SettingsUpload::onLoggedIn() {
    if (m_step != Step::Login)
        return;
    if (m_items.isEmpty()) {
        listOldFiles();
        return;
    }
    auto queue = std::make_shared<FTPQueue>();
    queue->Name = QStringLiteral("Upload settings");
    for (const Item& item : m_items)
        queue->UploadFile(item.local, item.temporary(), true, false);
    m_step = Step::Upload;
    emit progress(QStringLiteral("Uploading %1 files").arg(m_items.size()));
    m_socket->Perform(queue);
}

void SettingsUpload::onQueueCompleted(const FTPQueuePtr& queue) {
    switch (m_step) {
    case Step::Upload:
        if (queue->Failed() || queue->HasErrors()) {
            const FTPAction& last = queue->LastAction();
            fail(QStringLiteral("Upload failed: ") + last.Name + QStringLiteral(" (") + last.Response.Text +
                 QLatin1Char(')'));
            return;
        }
        renameIntoPlace();
        return;
    case Step::Rename:
        if (queue->Failed() || queue->HasErrors()) {
            const FTPAction& last = queue->LastAction();
            fail(QStringLiteral("Could not put the new settings in place: ") + last.Name +
                 QStringLiteral(" (") + last.Response.Text + QLatin1Char(')'));
            return;
        }
        listOldFiles();
        return;
    case Step::Delete:
        if (queue->Failed() || queue->HasErrors()) {
            const FTPAction& last = queue->LastAction();
            fail(QStringLiteral("Could not remove the old settings: ") + last.Name + QStringLiteral(" (") +
                 last.Response.Text + QLatin1Char(')'));
            return;
        }
        succeed();
        return;
    case Step::Cleanup:
        m_step = Step::Done;
        m_socket->Disconnect();
        emit finished(false, m_error);
        return;
    default:
        return;
    }
}

void SettingsUpload::renameIntoPlace() {
    auto queue = std::make_shared<FTPQueue>();
    queue->Name = QStringLiteral("Put settings in place");
    for (const Item& item : m_items)
        queue->Rename(item.temporary(), item.remote());
    m_step = Step::Rename;
    emit progress(QStringLiteral("Putting the new settings in place"));
    m_socket->Perform(queue);
}

void SettingsUpload::listOldFiles() {
    if (!m_deleteAllBouquets && !m_deleteAlternatives) {
        succeed();
        return;
    }
    m_step = Step::List;
    m_deleting = true;
    BouquetsModule::host().deletingOldBouquets(!m_deleteAllBouquets);
    m_socket->ListFiles(m_deleteDirectory, true);
}

void SettingsUpload::onListReceived(const FTPListing& listing, bool) {
    if (m_step != Step::List)
        return;
    QSet<QString> uploaded;
    for (const Item& item : m_items) {
        if (FTPModule::JoinPath(item.directory, QString()) ==
            FTPModule::JoinPath(m_deleteDirectory, QString()))
            uploaded.insert(item.name);
    }
    auto queue = std::make_shared<FTPQueue>();
    queue->Name = QStringLiteral("Remove old settings");
    for (const auto& entry : listing.Items()) {
        if (entry->IsDirectory() || uploaded.contains(entry->Name()))
            continue;
        // Old files of the set only: every TV and radio bouquet file (whatever tool named
        // it) and the alternatives files, never the ones the receiver keeps for deleted
        // bouquets (".del") or other files.
        const QString& name = entry->Name();
        const bool alternatives = name.startsWith(QLatin1String("alternatives."));
        const bool bouquet = name.endsWith(QLatin1String(".tv")) || name.endsWith(QLatin1String(".radio"));
        const bool old = alternatives || (m_deleteAllBouquets && bouquet);
        if (old)
            queue->Delete(FTPModule::JoinPath(m_deleteDirectory, name), false);
    }
    if (queue->Count() == 0) {
        succeed();
        return;
    }
    m_step = Step::Delete;
    emit progress(QStringLiteral("Removing %1 old files").arg(queue->Count()));
    m_socket->Perform(queue);
}

void SettingsUpload::onConnectionError(const QString& text) {
    if (m_step == Step::Done || m_step == Step::Idle)
        return;
    // The connection is gone: nothing more can be cleaned up.
    m_error = text;
    m_step = Step::Done;
    m_socket->Close();
    endDeleting();
    emit finished(false, m_error);
}

void SettingsUpload::fail(const QString& message) {
    m_error = message;
    // Temporary files that arrived are removed again; the old settings were not touched.
    if ((m_step == Step::Upload || m_step == Step::Rename) && m_socket->IsLoggedIn()) {
        auto queue = std::make_shared<FTPQueue>();
        queue->StopOnError = false;
        for (const Item& item : m_items)
            queue->Delete(item.temporary(), false);
        m_step = Step::Cleanup;
        if (m_socket->Perform(queue))
            return;
    }
    m_step = Step::Done;
    m_socket->Disconnect();
    endDeleting();
    emit finished(false, m_error);
}

void SettingsUpload::endDeleting() {
    if (m_deleting) {
        m_deleting = false;
        BouquetsModule::host().deletingOldBouquetsEnded();
    }
}

void SettingsUpload::succeed() {
    m_step = Step::Done;
    m_socket->Disconnect();
    endDeleting();
    emit finished(true, QString());
}
