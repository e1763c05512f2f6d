// Symbolic links: the creation dialog and one telnet session per link.
#include "ftp/wFTP.h"

#include "core/GlobalsHooks.h"
#include "ftp/wTelnetSymlink.h"

void wFTP::CreateSymlink() {
    auto* sheet = new wNewSymLink(this, mainWindow());
    // However the sheet closes, the folder is listed again; a link it started lists it after
    // the session.
    connect(sheet, &QDialog::finished, this, [this] {
        if (!m_linkRunning && m_linkJobs.isEmpty())
            doListFiles(myPath, true);
    });
    showSheet(sheet);
}

void wFTP::RemoveSymLink(const QString& path) {
    runLinkSession(path, QString(), true);
}

void wFTP::runLinkSession(const QString& link, const QString& target, bool remove) {
    m_linkJobs.append({link, target, remove});
    if (!m_linkRunning)
        startNextLinkJob();
}

void wFTP::startNextLinkJob() {
    if (m_linkJobs.isEmpty()) {
        m_linkRunning = false;
        doListFiles(myPath, true);
        emit linksFinished();
        return;
    }
    m_linkRunning = true;
    const LinkJob job = m_linkJobs.takeFirst();
    auto* session = new wTelnetSymlink(mainWindow());
    session->showMessage = [this](const QString& m) { showInfo(QStringLiteral("Error: ") + m); };
    connect(session, &wTelnetSymlink::finished, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { startNextLinkJob(); }, Qt::QueuedConnection);
    });
    session->setWindowModality(Qt::WindowModal);
    session->show();
    if (job.remove)
        session->RemoveSymlink(job.link);
    else
        session->CreateSymlink(job.link, job.target);
}
