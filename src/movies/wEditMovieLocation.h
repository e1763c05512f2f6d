#pragma once
#include <QPointer>
#include <QString>

#include <functional>

#include "ui/ResizeableSheetWindow.h"

class BevelButton;
class CloseButtonClass;
class DropOnRowListbox;
class Label;
class TelnetJobRunner;
class TelnetSocketQNL;

// The movie location editor: lists the receiver's recording folders, adds one (its folder is
// made over telnet first, then the web interface adds it) and removes one. It hands back
// "hasChanged" once an add or a removal was confirmed, else the empty text (in InputModule's
// answer and in closedWith).
class wEditMovieLocation : public ResizeableSheetWindow {
    Q_OBJECT
public:
    // The open editor, or a new one.
    static wEditMovieLocation* instance(QWidget* parent = nullptr);

    QString NewLocation;
    bool hasChanged() const { return HasChanged; }

    DropOnRowListbox* lbLocations = nullptr;
    BevelButton* bbAdd = nullptr;
    BevelButton* bbRemove = nullptr;
    CloseButtonClass* pbClose = nullptr;
    Label* StaticText1 = nullptr;
    Label* StaticText2 = nullptr;
    TelnetSocketQNL* myTelnetSocket = nullptr;

    // Reads the locations again (the list shows them as the receiver sends them).
    void GetMovieLocations();
    void AddMovieLocation();
    void RemoveLocation();

    // Replaceable questions and messages (tests): the path of a new location (empty:
    // cancelled), Yes/No, and a message on the editor.
    std::function<QString(const QString& proposal)> askPath;
    std::function<bool(const QString& message)> askYesNo;
    std::function<void(const QString& message)> showInfo;

signals:
    // The list was filled from the receiver.
    void locationsRead();
    // An add or remove has ended (its answer shown).
    void requestDone();
    // The editor closed; answer is "hasChanged" or empty.
    void closedWith(const QString& answer);

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    explicit wEditMovieLocation(QWidget* parent);
    void lbLocations_Change();
    bool lbLocations_KeyDown(const QString& key);
    void tell(const QString& message);
    // Runs a location request on the work queue, shows its answer and reads the list again.
    void locationRequest(const QString& path, bool add);

    TelnetJobRunner* m_jobs = nullptr;
    bool HasChanged = false;
    bool m_closing = false;
};
