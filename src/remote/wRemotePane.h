#pragma once
#include <QList>
#include <QMap>
#include <QPixmap>
#include <QWidget>

#include "remote/RemoteModels.h"

class Canvas;
class Label;
class RemoteKeyClass;
class RemoteKeyPress;
class ccRemoteControls;
class AutoGrabSwitch;

// The on-screen remote control of one model: its picture with the key areas over its keys,
// a lamp that lights while a key is down, and the Auto Grab row (a screenshot after every
// key), which shows only in the control pane's container. Built from the model's record; a
// model without one shows its picture only. 139 x 427, like its page: what a record places
// further right (the AZBox remotes' second canvas) is made and wired but never seen.
class wRemotePane : public QWidget {
    Q_OBJECT
public:
    wRemotePane(int model, QWidget* parent);

    int model() const { return m_model; }
    const RemoteModels::Model* record() const { return m_record; }

    // The controls by their names; the key areas by index (nullptr for an index not used).
    // Canvas1 is the picture canvas whatever the model calls it ("cvRemote" on some).
    Canvas* Canvas1 = nullptr;
    Canvas* Canvas2 = nullptr;
    Canvas* cLamp = nullptr;
    Label* stAutograb = nullptr;
    AutoGrabSwitch* bbRemoteAutoGrab = nullptr;
    RemoteKeyClass* RemoteKey(int index) const { return m_keys.value(index); }
    RemoteKeyClass* KeyCap(int index) const { return m_keys.value(index); }
    QList<RemoteKeyClass*> keys() const { return m_keys.values(); }

    // Shows or hides the Auto Grab label and the switch on it.
    void setAutoGrabIsVisible(bool visible);
    // The remote picture (null when its file cannot be read).
    QPixmap DreamRemotePicture() const;
    // Presses not yet released and sent; the lamp is lit while there are any.
    int openPresses() const { return m_openPresses; }

    // The container that holds the pane.
    ccRemoteControls* container() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    Canvas* canvasNamed(const QString& name) const;
    void makeLamp();
    void makeSecondCanvas();
    // Makes count key areas from row first on; returns the row after the last one made.
    int makeKeys(int first, int count);
    void makeAutoGrab();
    bool RemoteKey_MouseDown(RemoteKeyClass* key);
    void RemoteKey_MouseUp(RemoteKeyClass* key);
    void pressEnded();
    void stAutograb_Open();

    int m_model;
    const RemoteModels::Model* m_record;
    QString m_picture;
    QMap<int, RemoteKeyClass*> m_keys;
    QMap<RemoteKeyClass*, RemoteKeyPress*> m_pressed;
    int m_openPresses = 0;
    bool m_opened = false;
};
