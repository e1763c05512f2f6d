#pragma once
#include <QStringConverter>
#include <QVariant>

#include <functional>

#include "receiver/BoxTransfer.h"
#include "receiver/Dreambox.h"
#include "ui/ResizeableSheetWindow.h"

class BevelButton;
class GroupBox;
class Label;
class PushButton;
class UndoEditField;

// The receiver file editor: satellites.xml or terrestrial.xml as text, got from the receiver
// (or the program's own satellites.xml), opened from and saved to the computer, satellites
// cut out of it (wDeleteSatTer), and put back into the receiver by FTP. Before a put the
// receiver's copy is kept in a dated backup folder; a put that removes satellites names them
// in its question and goes only when that backup was made.
class wEditFile : public ResizeableSheetWindow {
    Q_OBJECT
public:
    explicit wEditFile(QWidget* parent);
    static wEditFile* instance(QWidget* parent);
    // The main window's tool-window entry; argument: file name and receiver folder.
    static bool tool(const QString& action, const QVariant& argument);

    void init(const QString& fileName, const QString& directory);
    void bbGet_Action();
    void getBuiltInSatellites();
    void bbOpen_Action();
    void bbSave_Action();
    void bbPut_Action();
    void bbEdit_Action();
    void dropFile(const QString& path);
    // Asks before closing with changes; true when the editor may close.
    bool mayClose();

    QString myFileName;
    QString myPath;
    bool HasChanged = false;
    // The folder of the last backup of the receiver's file (empty before one).
    QString lastBackup;

    GroupBox* GroupBox1;
    UndoEditField* efEdit;
    BevelButton* bbOpen;
    BevelButton* bbSave;
    BevelButton* bbPut;
    BevelButton* bbGet;
    Label* stHeading;
    PushButton* PushButton1;
    BevelButton* bbEdit;

signals:
    // A get or a put has ended (ok: the text came, or the receiver has it).
    void getEnded(bool ok);
    void putEnded(BoxTransfer::Outcome outcome);

protected:
    void done(int result) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void setReadText(const QByteArray& bytes);
    // The text read from the receiver, a file or the program: changed tells whether it
    // counts as an edit, satellites whether the removal dialog applies to it.
    void takeText(const QByteArray& bytes, bool changed, bool satellites);
    // The receiver's copy of the file, read on the work queue while button is disabled.
    void readReceiverFile(BevelButton* button, std::function<void(const Dreambox::FileAnswer&)> done);
    void putConfirmed(int status, const QByteArray& receiverBytes);
    bool isSatellitesXml(const QString& name) const;

    QStringConverter::Encoding m_encoding = QStringConverter::Utf8;
    bool m_crlf = false;
    bool m_settingText = false;
};
