#pragma once
#include <QString>

// A channel or a bouquet the user picked: the name as shown and the receiver's reference.
struct ChannelClass {
    QString Name;
    QString ServiceRef;
};
