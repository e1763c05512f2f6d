/*
 * Keeps the answer in function-local statics, each created on first call.
 */
#include "ui/DialogAnswer.h"

namespace DialogAnswer {
QString& InputText() {
    static QString text;
    return text;
}
qint32& InputButton() {
    static qint32 button = 0;
    return button;
}
} // namespace DialogAnswer
