#pragma once
#include <QString>
#include <QVariant>

// Where modal dialogs leave their answers: the caller shows the dialog modally and reads the
// answer here at once after the show returns.
namespace InputModule {

struct State {
    // The answer as text; empty means no answer.
    QString InputText;
    // 1 when a dialog that uses it was confirmed with OK, else 0.
    qint32 InputButton = 0;
    // Any other answer (a text, an object, a list); invalid when empty.
    QVariant InputObject;
};

State& state();
void reset();

// A text dialog's OK: keeps text as the confirmed answer (InputButton 1); false, and nothing
// kept, when the text is empty.
bool Confirm(const QString& text);

} // namespace InputModule
