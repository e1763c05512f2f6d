#pragma once
#include <QString>

// STAND-IN, to be removed when InputModule (receiver profiles) lands: the one answer that the
// modal dialogs hand back, InputModule.InputText and InputModule.InputButton. The dialogs of
// this folder write here; switch them to InputModule::state() then.
namespace DialogAnswer {
QString& InputText();
qint32& InputButton();
} // namespace DialogAnswer
