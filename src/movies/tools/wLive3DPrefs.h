#pragma once
#include "platform/ui/Dialog.h"
#include <QString>

class BevelButton;
class CheckBox;
class Label;
class PushButton;
class QMenu;

// The settings of 3D playback: how the two views lie in the source, how they are shown, full
// screen, deinterlacing and audio mixdown. A movie file dropped on it or opened from its
// File menu plays in 3D.
class wLive3DPrefs : public Dialog {
    Q_OBJECT
public:
    explicit wLive3DPrefs(QWidget* parent = nullptr);

    // The captions of an input or output code ("side by side: parallel").
    static QString inputCaption(const QString& code);
    static QString outputCaption(const QString& code);

    // Modal within parent; true when closed with OK.
    static bool ask(QWidget* parent);

    QString myInputLine;
    QString myOutputLine;

    BevelButton* bbInput = nullptr;
    BevelButton* bbOutput = nullptr;
    CheckBox* cbFullscreen = nullptr;
    CheckBox* cbDeinterlace = nullptr;
    CheckBox* cbAudioMixdown = nullptr;
    BevelButton* bbHelp = nullptr;
    PushButton* bbClose = nullptr;
    PushButton* bbOk = nullptr;

    // The pop-up menus of the two buttons (checked at the current code), and a pick in them.
    QMenu* inputMenu();
    QMenu* outputMenu();
    void pickInput(const QString& code);
    void pickOutput(const QString& code);
    void bbOk_Action();
    // Plays a movie file of the computer in 3D.
    void playFile(const QString& path);

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    QMenu* m_menu = nullptr;
};

// The keys of the ffplay window.
class wLive3DHelp : public Dialog {
    Q_OBJECT
public:
    explicit wLive3DHelp(QWidget* parent = nullptr);
    static QString helpText();
};
