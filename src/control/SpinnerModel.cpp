// The spinner editor's frame names, order and rate.
#include "control/SpinnerModel.h"

#include <QRegularExpression>

#include <algorithm>

namespace SpinnerModel {

int frameNumber(const QString& name) {
    QString rest = name;
    const qsizetype wait = rest.indexOf(QLatin1String("wait"), 0, Qt::CaseInsensitive);
    if (wait >= 0)
        rest.remove(wait, 4);
    const qsizetype png = rest.indexOf(QLatin1String(".png"), 0, Qt::CaseInsensitive);
    if (png >= 0)
        rest.remove(png, 4);
    qsizetype digits = 0;
    while (digits < rest.size() && rest.at(digits).isDigit() && rest.at(digits).unicode() < 128)
        ++digits;
    bool ok = false;
    const int n = rest.left(qMin<qsizetype>(digits, 9)).toInt(&ok);
    return ok ? n : 0;
}

bool isFrameName(const QString& name) {
    return name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) && frameNumber(name) >= 1;
}

QStringList orderedFrames(QStringList names) {
    names.erase(std::remove_if(names.begin(), names.end(), [](const QString& n) { return !isFrameName(n); }),
                names.end());
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int na = frameNumber(a);
        const int nb = frameNumber(b);
        return na != nb ? na < nb : a < b;
    });
    return names;
}

bool isReceiverFrameName(const QString& name) {
    static const QRegularExpression frame(
        QRegularExpression::anchoredPattern(QStringLiteral("wait[1-9][0-9]{0,8}\\.png")));
    return frame.match(name).hasMatch();
}

QString rateFromProbe(const QString& ffmpegOutput) {
    const QString fallback = QStringLiteral("5");
    const QStringList lines = ffmpegOutput.split(QLatin1Char('\n'));
    const auto stream = std::find_if(lines.begin(), lines.end(),
                                     [](const QString& l) { return l.contains(QLatin1String("Stream #0")); });
    if (stream == lines.end())
        return fallback;
    const QStringList fields = stream->split(QStringLiteral(", "));
    QString field = fields.last();
    for (const QString& f : fields)
        if (f.contains(QLatin1String(" fps"))) {
            field = f;
            break;
        }
    const qsizetype fps = field.indexOf(QLatin1String("fps"));
    if (fps < 0)
        return fallback;
    const QString rate = QString(field).remove(fps, 3).trimmed();
    // The rate goes to ffmpeg's fps filter: a plain number only.
    static const QRegularExpression number(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,4}(\\.[0-9]{1,4})?")));
    return number.match(rate).hasMatch() && rate.toDouble() > 0 ? rate : fallback;
}

QString exportName(int number, int highest) {
    const int width = qMax(3, int(QString::number(qMax(number, highest)).size()));
    return QStringLiteral("%1.gif").arg(number, width, 10, QLatin1Char('0'));
}

} // namespace SpinnerModel
