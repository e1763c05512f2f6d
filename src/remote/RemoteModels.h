#pragma once
#include <QColor>
#include <QList>
#include <QRect>
#include <QRgb>
#include <QString>

// What a remote pane is made of: the picture of one remote-control model, the key areas laid
// over its keys and, for some models, a lamp, a second canvas and the Auto Grab row. One pane
// class builds every model from these records; a model without a record shows its picture only.
namespace RemoteModels {

enum class Tip { Text, Red, Green, Yellow, Blue };

struct Key {
    int index = 0;
    int code = 0;
    Tip tipKind = Tip::Text;
    QString tip;    // as stored, quotes included (Tip::Text only)
    QRect rect;     // in the pane
    QString parent; // the canvas the area lies on; empty: the pane itself
};

// The pane's controls after its picture canvas, in the order it makes them (a later one lies
// over an earlier one).
enum class Part { Lamp, Keys, AutoGrab, SecondCanvas };
struct Step {
    Part part;
    int keys = 0; // Part::Keys: how many of the next rows; 0 for all that are left
};

struct Model {
    int number = 0;
    QString paneClass; // the pane instance is named paneClass + "1"
    QString keyArray;  // "RemoteKey" or "KeyCap"
    QString canvas;    // the picture canvas, "Canvas1" or "cvRemote"
    QString picture;   // bundle file of the remote
    QString keyTable;  // the picture whose key rows the model uses (its own, mostly)
    // The key areas keep the press, so that its release reaches the pane and puts out the lamp;
    // the KeyCap panes leave it (they have no lamp), and only the hold tells short from long.
    bool claimsPress = true;
    QString lampPicture; // bundle file of the lamp; empty: no lamp
    QRect lamp;
    QString lampParent;
    QRect label; // "Auto Grab"
    QRgb labelColor = 0;
    QRect autoGrabSwitch;
    QColor switchOn, switchOff; // invalid: the switch's own
    // A second canvas with a picture of its own, where some models keep keys and their lamp.
    QString secondCanvas;
    QRect secondCanvasRect;
    QString secondCanvasPicture;
    QList<Step> order;
    QList<Key> keys; // in creation order
};

// The record of a model, or nullptr when it has none.
const Model* find(int number);
// Every model with a record.
const QList<Model>& all();
// The key rows of one picture, as the table gives them.
QList<Key> keysOf(const QString& picture);
// A key's tooltip: the stored text, or the localized colour name.
QString tooltip(const Key& key);

} // namespace RemoteModels
