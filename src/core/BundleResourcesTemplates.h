#pragma once
#include <QString>
#include <utility>

// Filling the markers of a page or text template ("#name#" words) with values of the
// running program. Markers are found without regard to letter case; a marker the text does
// not hold is skipped; each call works on the text as the earlier calls left it.
namespace BundleResources {

QString ReplaceFirst(const QString& text, const QString& marker, const QString& value);
QString ReplaceEvery(const QString& text, const QString& marker, const QString& value);

class MarkerTemplate {
public:
    explicit MarkerTemplate(QString text) : m_text(std::move(text)) {}

    // The first occurrence gets value as it is (program texts, prepared markup).
    MarkerTemplate& fill(const QString& marker, const QString& value);
    // The first occurrence gets value made HTML-safe (names, titles, answers from outside).
    MarkerTemplate& fillHtml(const QString& marker, const QString& value);
    // Every occurrence gets value as it is.
    MarkerTemplate& fillEvery(const QString& marker, const QString& value);
    MarkerTemplate& fillEveryHtml(const QString& marker, const QString& value);

    const QString& text() const { return m_text; }

private:
    QString m_text;
};

} // namespace BundleResources
