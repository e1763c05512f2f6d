#pragma once
#include <QList>

class QWidget;

// A control that is off because of the kind of receiver says why in its tooltip, ahead of its
// usual help; with a receiver that allows it, the usual help shows alone again.
namespace ReceiverKindTip {

// offForInternet: the current receiver is reached over the internet, which the controls
// cannot serve.
void set(const QList<QWidget*>& controls, bool offForInternet);

} // namespace ReceiverKindTip
