#pragma once
#include <QMetaType>
#include <QString>
#include <QStringList>

// One reply of the FTP server. Text is the reply's last line as the server sent it ("530 Login
// incorrect.", "230-..." for a reply cut off after a partial line); replies made up by the client
// itself (a local file that cannot be written) have Code 0 and the message alone.
struct FTPResponse {
    int Code = 0;
    QString Text;
    QStringList Lines;

    bool IsError() const { return Code == 0 || Code >= 400; }
    static FTPResponse local(const QString& message) { return FTPResponse{0, message, {message}}; }
};

// A command sent on the control connection, as the transcript shows it (the password masked).
struct FTPCommand {
    QString Text;
};

Q_DECLARE_METATYPE(FTPResponse)
Q_DECLARE_METATYPE(FTPCommand)
