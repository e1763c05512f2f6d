#pragma once
#include <QImage>
#include <QString>
#include <QStringList>

// Fetching a screenshot of the receiver's TV picture. Types: 0 video with OSD, 1 video only
// (Enigma1: OSD only), 2 OSD only (Enigma1: the LCD); -1 when no type is chosen.
namespace ScreenshotGrab {

struct Plan {
    // False: nothing is asked of the receiver and nothing changes.
    bool asks = false;
    // Requests whose answers are not used (Enigma1: the receiver writes its picture first).
    QStringList prepare;
    // The request whose answer is the picture.
    QString fetch;
    qint32 timeout = 60;
    // The file in the temp folder that keeps the picture.
    QString tempFile;
    // Pure white becomes see-through (an Enigma2 OSD shot).
    bool whiteIsClear = false;
};

// What a grab of the current receiver asks for; width is the width field's text.
Plan plan(int type, const QString& width);

struct Result {
    bool asked = false;
    QImage picture; // null when the answer was no picture
};

// Runs a plan against the current receiver (on the receiver work queue) and keeps the
// picture in tempFolder.
Result run(const Plan& plan, const QString& tempFolder);

// The name a screenshot is saved under: the event's title (":" made "-", then through the
// one file-name sanitiser) and " Screenshot.png". Every type is saved as PNG, which keeps an
// OSD shot's see-through parts; there is no Mac picture file here.
QString saveName(const QString& eventTitle);

} // namespace ScreenshotGrab
