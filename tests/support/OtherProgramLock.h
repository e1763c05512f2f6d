#pragma once
// Another program that holds a settings folder's lock, as a second copy of the program does while
// it opens or saves the folder: util-linux's flock(1) on the lock file beside the folder (or on
// the folder itself, as a copy that can make no lock file there), until the test lets go.
#include <QFileInfo>
#include <QProcess>

#include "support/Wait.h"

class OtherProgramLock {
public:
    enum class On { LockFile, Folder };
    explicit OtherProgramLock(const QString& folder, On on = On::LockFile) {
        const QFileInfo info(folder);
        const QString file = on == On::Folder
                                 ? info.absoluteFilePath()
                                 : info.absolutePath() + "/." + info.fileName() + ".veltrano-lock";
        m_process.start("flock", {"--exclusive", file, "sh", "-c", "echo held && exec cat"});
        m_holding = m_process.waitForStarted(kEventWaitMs) && waitUntil([this] {
                        return m_process.canReadLine() || m_process.state() == QProcess::NotRunning;
                    }) &&
                    m_process.readLine() == "held\n";
    }
    ~OtherProgramLock() { letGo(); }
    OtherProgramLock(const OtherProgramLock&) = delete;
    OtherProgramLock& operator=(const OtherProgramLock&) = delete;

    // The lock is held now.
    bool holding() const { return m_holding; }
    // Ends the other program, and with it its lock.
    void letGo() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(kEventWaitMs))
            m_process.kill();
        m_process.waitForFinished(kEventWaitMs);
        m_holding = false;
    }

private:
    QProcess m_process;
    bool m_holding = false;
};
