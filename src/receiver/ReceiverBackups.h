#pragma once
#include <QString>

// Copies of receiver files that the program keeps before it changes them on the receiver:
// "<Veltrano_Files>/Receiver Backups/<receiver>/<kind>/<date and time>", one folder a backup.
namespace ReceiverBackups {

// Makes a new backup folder of kind for the current receiver (a second one of the same
// second gets " 2", " 3", ...) and answers its path; empty when it cannot be made.
QString makeStampedFolder(const QString& kind);

} // namespace ReceiverBackups
