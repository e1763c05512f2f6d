#pragma once
// What the receiver's service database reader makes of the flags of a data line
// ("p:Provider,c:000065,C:0500,f:40"), written after its own loop and apart from the program's
// reading, so that tests hold that one against it: byte for byte over the line as the file holds
// it (UTF-8), scanf for the number. Numbers past 8 significant digits differ between 32-bit and
// 64-bit receivers; keep them out of what is compared with this.
#include <QString>

#include <cstdio>
#include <string>

namespace ReceiverDataLine {

inline unsigned flags(const QString& line) {
    std::string str = line.toUtf8().toStdString();
    unsigned flags = 0;
    // An entry is read while the second byte of what is left is ':' (of a rest of one byte, its
    // terminating null); a line whose second byte is not is an old one, a provider name only.
    while (!str.empty() && str[1] == ':') {
        const std::size_t comma = str.find(',');
        const char key = str[0];
        std::string value;
        if (comma == std::string::npos) {
            value = str.substr(2);
            str.clear();
        } else {
            // A comma first (",:"): the count wraps, and the value is the rest of the line.
            value = str.substr(2, comma - 2);
            str = str.substr(comma + 1);
        }
        if (key == 'f')
            std::sscanf(value.c_str(), "%x", &flags);
    }
    return flags;
}

} // namespace ReceiverDataLine
