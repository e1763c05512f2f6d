#pragma once
#include "ftp/FtpTextFile.h"
#include "platform/ftp/FTPQueue.h"
#include "receiver/Dreambox.h"
#include "ui/ResizeableSheetWindow.h"

#include <QPointer>
#include <functional>

class EditFieldQNL;
class Label;
class ccOkCancel;
class wFTP;

// The program's own editor of a receiver text file: works on a local copy; "Put in Box" writes
// the copy (safely, in the file's own encoding and line ends) and sends it back to the folder
// it came from, on the receiver it came from: after a switch to another receiver nothing is sent
// (the text stays). The window closes when the upload succeeded and keeps the text otherwise.
class wFtpEdit : public ResizeableSheetWindow {
    Q_OBJECT
public:
    wFtpEdit(wFTP* pane, QWidget* parent);

    Label* stInfo;
    EditFieldQNL* efEditText;
    ccOkCancel* ccOkCancel1;

    QString myFile; // the local copy
    QString myPath; // the receiver path the copy belongs to
    QString SaveFile;

    // Loads the file of the current receiver; false (after telling why) when it is no text file or
    // cannot be read.
    bool init(const QString& file, const QString& path);
    // The receiver the file came from (its name).
    QString receiverName() const { return m_receiver.BoxName; }

    void ccOkCancel1_OkAction();
    void ccOkCancel1_CancelAction();
    bool doSave(const QString& file);
    // Asks for a computer file (a sheet of the editor) and saves there.
    void doSaveAs();

    // Menu commands of the window (the text area answers the text size first while it has
    // the focus).
    bool _FileSave_Action();
    bool _FileSaveAs_Action();
    bool _FileClose_Action();
    bool _EditFind_Action();
    bool _EditFindNext_Action();
    bool _TextSizeBigger_Action();
    bool _TextSizeSmaller_Action();

    std::function<void(const QString& message)> showMessage;
    FtpTextFile format() const { return m_format; }

signals:
    // The copy went back to the receiver (or not: ok false, the window stays open).
    void putInBoxDone(bool ok);
    // The window closes (its text put in the box or left).
    void closing();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void AddMenuHandlers();
    void Event_EnableMenuItems();
    void tell(const QString& message);
    bool writeLocal(const QByteArray& bytes);
    bool fromCurrentReceiver() const;
    QPointer<wFTP> m_pane;
    // The connection values of the receiver the file came from.
    Dreambox::State m_receiver;
    FtpTextFile m_format;
    FTPQueuePtr m_upload;
};
