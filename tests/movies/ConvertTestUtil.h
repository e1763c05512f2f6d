#pragma once
// A short transport stream made with the real ffmpeg for the conversion tests: MPEG-2 video
// 720x576, two seconds, and two MP2 audio tracks tagged "deu" and "eng".
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace ConvertTestUtil {

inline bool ffmpegAvailable() {
    return !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty();
}

// The stream, made once per test run; empty when ffmpeg could not make it.
inline QString sampleTs() {
    static QTemporaryDir dir;
    static QString made;
    if (!made.isEmpty() || !dir.isValid())
        return made;
    const QString path = dir.filePath(QStringLiteral("sample.ts"));
    QProcess p;
    p.start(QStringLiteral("ffmpeg"),
            {"-hide_banner", "-nostdin", "-y", "-f", "lavfi", "-i", "testsrc=size=720x576:rate=25:duration=2", "-f",
             "lavfi", "-i", "sine=frequency=440:duration=2", "-f", "lavfi", "-i", "sine=frequency=880:duration=2",
             "-map", "0:v", "-map", "1:a", "-map", "2:a", "-c:v", "mpeg2video", "-b:v", "2M", "-c:a", "mp2", "-b:a",
             "128k", "-metadata:s:a:0", "language=deu", "-metadata:s:a:1", "language=eng", "-f", "mpegts", path});
    if (p.waitForFinished(300000) && p.exitCode() == 0 && QFileInfo(path).size() > 0)
        made = path;
    return made;
}

struct Streams {
    QStringList codecs; // in stream order
    QString width, height;
    QString dar; // the picture's shape as shown, "5:4"
    double duration = 0;
};

// ffprobe's view of an output: codecs, the video size and shape and the length. JSON keeps the streams
// apart from a transport stream's program list, which names them again.
inline Streams probe(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            {"-v", "error", "-show_entries",
             "stream=codec_name,width,height,display_aspect_ratio:format=duration", "-of", "json", path});
    Streams s;
    if (!p.waitForFinished(120000))
        return s;
    const QJsonObject root = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    for (const QJsonValue& v : root.value("streams").toArray()) {
        const QJsonObject st = v.toObject();
        s.codecs << st.value("codec_name").toString();
        if (st.contains("width")) {
            s.width = QString::number(st.value("width").toInt());
            s.height = QString::number(st.value("height").toInt());
            s.dar = st.value("display_aspect_ratio").toString();
        }
    }
    s.duration = root.value("format").toObject().value("duration").toString().toDouble();
    return s;
}

} // namespace ConvertTestUtil
