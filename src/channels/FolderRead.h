#pragma once
#include <QString>

#include <sys/types.h>

class QFile;

// The reads of one folder through one handle of it, for as long as this lives: every file comes
// from the same folder, also where another program puts a new folder under its name meanwhile
// (a program that takes no lock on it). readAgain() tells when that happened: what was read is
// then the old folder, which its writer removes, and the one now at the name is to be read.
class FolderRead {
public:
    // lastTry: readAgain() answers false, whatever happened. namedAs: the folder that folder
    // stands in for (a view of it), by which what is read is kept and told; empty: folder itself.
    FolderRead(const QString& folder, bool lastTry, const QString& namedAs = QString());
    ~FolderRead();
    FolderRead(const FolderRead&) = delete;
    FolderRead& operator=(const FolderRead&) = delete;

    // The folder now under the name is not the one read.
    bool readAgain() const;

    enum class Opened { Elsewhere, Missing, Unreadable, Ok };
    // Opens a file of the folder being read (path: the folder joined with the file's name)
    // through the folder's handle: Missing where it holds no such file (none of that name, or
    // something else than a file), Unreadable where it cannot be opened or looked at. Elsewhere,
    // and file left closed, for any other path.
    static Opened open(const QString& path, QFile& file);
    // path as the open keeps and tells it: one in a folder read in place of another names that one.
    static QString named(const QString& path);

private:
    QString m_folder;
    QString m_prefix;
    QString m_namedAs;
    int m_fd = -1;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    bool m_lastTry = false;
    FolderRead* m_outer = nullptr;
};
