#pragma once
#include <QString>
#include <QVariant>
#include <functional>

class QObject;
class QWidget;

// What the settings pages of the preferences pane share.
namespace PrefsControls {

// A group's caption as the pages show it: bold, 10 points.
void setGroupLook(QWidget* group);

// A control's current value as Globals::hooks().prefsControl answers: check boxes, radio
// buttons and toggle buttons bool, text fields their text, popups and tab panels their index;
// invalid for anything else.
QVariant valueOf(const QObject* control);

// Puts read in front of Globals::hooks().prefsControl for as long as owner lives: names it
// answers with an invalid value go on to the readers installed before.
void installReader(QObject* owner, std::function<QVariant(const QString& name)> read);

} // namespace PrefsControls
