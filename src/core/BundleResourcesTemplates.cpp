#include "core/BundleResourcesTemplates.h"

#include "core/GlobalsParse.h"

namespace BundleResources {

QString ReplaceFirst(const QString& text, const QString& marker, const QString& value) {
    if (marker.isEmpty())
        return text;
    const qsizetype at = text.indexOf(marker, 0, Qt::CaseInsensitive);
    if (at < 0)
        return text;
    QString out = text;
    out.replace(at, marker.size(), value);
    return out;
}

QString ReplaceEvery(const QString& text, const QString& marker, const QString& value) {
    if (marker.isEmpty())
        return text;
    QString out = text;
    out.replace(marker, value, Qt::CaseInsensitive);
    return out;
}

MarkerTemplate& MarkerTemplate::fill(const QString& marker, const QString& value) {
    m_text = ReplaceFirst(m_text, marker, value);
    return *this;
}

MarkerTemplate& MarkerTemplate::fillHtml(const QString& marker, const QString& value) {
    return fill(marker, Globals::StringToHTML(value));
}

MarkerTemplate& MarkerTemplate::fillEvery(const QString& marker, const QString& value) {
    m_text = ReplaceEvery(m_text, marker, value);
    return *this;
}

MarkerTemplate& MarkerTemplate::fillEveryHtml(const QString& marker, const QString& value) {
    return fillEvery(marker, Globals::StringToHTML(value));
}

} // namespace BundleResources
