#pragma once
#include <QImage>
#include <QObject>
#include <QProcess>
#include <QSize>
#include <QString>

// A picture made into a picon candidate: scaled, centred, to the size of the listed picons,
// written as PNG into a work folder of its own and reduced to an 8-bit palette by pngquant,
// which runs without blocking the program. Each import gets a new work folder, so a failed
// one leaves the result of the last good import in place.
class PiconImport : public QObject {
    Q_OBJECT
public:
    explicit PiconImport(QObject* parent = nullptr);
    ~PiconImport() override;

    // The size of the picon file, or 100 x 60 when it has none (no file, not a picture).
    static QSize referenceSize(const QString& piconFile);
    // A picture of exactly size with the picture scaled to fit, centred; the rest transparent.
    static QImage scaleCentered(const QImage& picture, const QSize& size);

    // Starts an import; false (error set) when the picture cannot be read or written.
    bool start(const QString& pictureFile, const QSize& size, QString* error);
    bool running() const;
    void cancel();

    // The pngquant program; Globals::pngquantPath() unless set.
    QString program;

signals:
    // The reduced picon, or an empty file and what went wrong.
    void finished(const QString& resultFile, const QString& error);

private:
    void onFinished(int exitCode, QProcess::ExitStatus status);

    QProcess* m_process = nullptr;
    QString m_input;
};
