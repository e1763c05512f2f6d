#pragma once
// Shared by the Dreambox sources only.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/GlobalsParse.h"
#include "receiver/Dreambox.h"
#include "receiver/DreamboxHooks.h"

namespace Dreambox {

inline const QString& notFound() {
    static const QString s = QStringLiteral("not!found");
    return s;
}

// Runs the variant for the receiver's generation; for another one nothing runs and the result
// is empty.
template <class R> R forGeneration(R (*enigma1)(), R (*enigma2)()) {
    if (isEnigma1())
        return enigma1();
    if (isEnigma2())
        return enigma2();
    return R();
}

// The answer ended inside an element: the pass that ran into the cut is no whole entry.
inline bool cutOff(const Globals::TagParser& p) {
    return p.ParseStart() > p.text().size();
}

// A name without the DVB emphasis controls (0x86, 0x87) that receivers leave in it.
inline QString withoutDvbControls(QString name) {
    name.remove(QChar(0x86));
    name.remove(QChar(0x87));
    return name;
}

// The ";"-separated fields of an Enigma1 list line ("/cgi-bin/getServices": bouquets, channels,
// recordings); the ";" that ends a reference such as "&amp;" belongs to its field.
QStringList e1ListFields(const QString& line);

// A flag as receivers write it ("True", "true\t").
inline bool isTrueText(const QString& value) {
    return value.trimmed().compare("True", Qt::CaseInsensitive) == 0;
}

// The hooks, called on the GUI thread whichever thread asks.
inline void guiShowInfo(const QString& text) {
    onGuiThread([text] {
        if (hooks().showInfo)
            hooks().showInfo(text);
    });
}
inline void guiCloseInfo() {
    onGuiThread([] {
        if (hooks().closeInfo)
            hooks().closeInfo();
    });
}
inline void guiShowMessage(const QString& text) {
    onGuiThread([text] {
        if (hooks().showMessage)
            hooks().showMessage(text);
    });
}
inline void guiBeep() {
    onGuiThread([] {
        if (hooks().beep)
            hooks().beep();
    });
}

} // namespace Dreambox
