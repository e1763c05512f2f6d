#pragma once
#include <QStringList>
#include <functional>

#include "ui/ResizeableSheetWindow.h"

class CancelButtonClass;
class CheckBox;
class FTPListing;
class FTPSocket;
class Label;
class PopupMenu;
class PushButton;
class TextField;
struct FTPResponse;

// Keeps the receiver's timeshift buffer as a recording: logs in over FTP, finds the buffer in
// the timeshift folder, proposes a name from the event on air, and renames the buffer into a
// chosen movie location, never over a file that is there; then, when asked, stops timeshift
// with remote-control keys.
class wTimeshift : public ResizeableSheetWindow {
    Q_OBJECT
public:
    static wTimeshift* instance(QWidget* parent = nullptr);
    static bool isOpen();

    QString tsName;

    Label* stHeadlineTS;
    Label* stTsFile;
    Label* stName;
    TextField* efSaveName;
    Label* StaticText1;
    PopupMenu* pmMovieLocations;
    Label* stStatus;
    CancelButtonClass* pbCancel;
    Label* stStatus1;
    CheckBox* cbStopTimeshift;
    PushButton* pbSave;
    FTPSocket* myFTPSocket;

    enum class Stage { LoggingIn, Searching, Preparing, Ready, Checking, Renaming, Done, Failed };
    Stage stage() const { return m_stage; }

    void pbSave_Action();
    // The buffer among the folder's names: the first holding "timeshift." that is no companion
    // file (.sc, .ap, .cuts, .meta, .eit); empty when none.
    static QString bufferName(const QStringList& names);
    // The name proposed for an event title: the title and ".ts", "/" and ":" as "-", nothing
    // else changed; "untitled.ts" for a missing title.
    static QString proposedName(const QString& eventTitle);
    // Where the rename goes: location + name, with ".ts" unless it ends so.
    static QString destination(const QString& location, const QString& name);
    // The timeshift folder (the preference, "/media/hdd/" by default), ending in "/".
    static QString timeshiftFolder();

    // Messages (the main window's sheet by default); tests replace it.
    static std::function<void(const QString& text)>& showMessage();

signals:
    void stageChanged();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    explicit wTimeshift(QWidget* parent);
    void setStage(Stage s);
    void LoggedIn();
    void ListReceived(const FTPListing& listing);
    void prepare(const QString& name);
    void RenameSuccess();
    void ProtocolError(const FTPResponse& response);
    QString m_target;
    Stage m_stage = Stage::LoggingIn;
};
