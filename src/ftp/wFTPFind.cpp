// Edit > Find: the window that searches the receiver's file system, wired to this pane.
#include "ftp/wFTP.h"

#include "core/GlobalsHooks.h"
#include "platform/ftp/FTPSocket.h"
#include "receiver/TelnetQueue.h"
#include "receiver/TelnetSocketQNL.h"
#include "ui/wFindInBox.h"

#include <QPointer>

void wFTP::revealInListing(const QString& folder, const QString& name) {
    FindInBoxSearchString = name;
    myFTPSocket->ListFiles(folder, false);
}

void wFTP::wireFindWindow() {
    wFindInBox::Hooks& h = wFindInBox::hooks();
    QPointer<wFTP> self(this);
    h.storeResults = [self](const QStringList& paths) {
        if (self)
            self->LastSearchInBoxResults = paths;
    };
    h.showInFtp = [self](const QString& name, const QString& folder) {
        if (self)
            self->revealInListing(folder, name);
    };
    h.previewPicture = [](const QString& path) {
        if (hooks().picturePreview)
            hooks().picturePreview(path);
    };
    h.startSearch = [self](wFindInBox* window, const QString& command, int timeoutSec) {
        if (!self)
            return;
        auto* socket = new TelnetSocketQNL(self);
        socket->TimeoutSec = timeoutSec;
        auto queue = std::make_shared<TelnetQueue>();
        queue->doCommand(command);
        QPointer<wFindInBox> w(window);
        connect(socket, &TelnetSocketQNL::LoginSuccess, socket, [socket, queue, w] {
            if (w)
                w->myTelnetSocket_LoginSuccess();
            socket->PerformQueue(queue);
        });
        connect(socket, &TelnetSocketQNL::QueueCompleted, socket, [socket, w] {
            if (w)
                w->myTelnetSocket_QueueCompleted(socket->Result, socket->DebugText);
            socket->deleteLater();
        });
        // A refused login is told once, by the Error that follows LoginFailed.
        connect(socket, &TelnetSocketQNL::Error, socket, [socket, w](qint32 code, const QString& text) {
            if (w)
                w->myTelnetSocket_Error(code, text);
            socket->deleteLater();
        });
        socket->Login();
    };
}

bool wFTP::MenuFindAction() {
    wFindInBox* w = wFindInBox::instance(mainWindow());
    w->init(LastSearchInBoxResults);
    w->setWindowModality(Qt::WindowModal);
    w->show();
    return true;
}
