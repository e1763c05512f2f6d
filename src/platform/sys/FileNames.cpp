#include "platform/sys/FileNames.h"

namespace FileNames {

bool isPlain(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u == '/' || u == '\\' || u < 0x20 || u == 0x7F)
            return false;
    }
    return true;
}

} // namespace FileNames
