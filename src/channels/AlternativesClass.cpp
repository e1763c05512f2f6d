/*
 * Builds the file name, file text and bouquet reference of a group of alternative services. The
 * file name comes first, since both SaveToDisk() and the reference use it. ServiceRef() keeps its
 * first result, so a later change of FileName does not reach it.
 */
#include "channels/AlternativesClass.h"

#include "channels/BouquetsModule.h"
#include "core/ChannelFiles.h"
#include "platform/sys/FileNames.h"

namespace {
// Letter case is ignored, so names differing only in case count as one file. Skipping self lets an
// alternative already in the list keep its own name.
bool fileNameTaken(const QString& fileName, const AlternativesClass* self) {
    for (const auto& other : BouquetsModule::state().myAlternatives) {
        if (other.get() != self && other->FileName.compare(fileName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
} // namespace

// Each character outside a-z and 0-9 becomes one underscore. "News 24+" with type 1 gives
// "alternatives.news_24_.tv", and a second such name gives "alternatives.news_24__2.tv". Types
// other than 1, 19 and 2 get no extension.
void AlternativesClass::CreateFileNameFromServiceName(const QString& name, const QString& serviceReference) {
    QString cleaned;
    const QString lower = name.toLower();
    cleaned.reserve(lower.size());
    for (const QChar c : lower) {
        const char16_t u = c.unicode();
        cleaned += ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')) ? c : QLatin1Char('_');
    }
    const QStringView type = ChannelFiles::field(serviceReference, u":", 3);
    QString extension;
    if (type == u"1" || type == u"19")
        extension = QStringLiteral(".tv");
    else if (type == u"2")
        extension = QStringLiteral(".radio");
    const QString base = QStringLiteral("alternatives.") + cleaned;
    FileName = base + extension;
    // Names that clean to the same text must not share one file.
    for (int n = 2; fileNameTaken(FileName, this); ++n)
        FileName = base + QLatin1Char('_') + QString::number(n) + extension;
}

QString AlternativesClass::FileText() const {
    QString text = QStringLiteral("#NAME ") + Name + QLatin1Char('\n');
    for (const QString& ref : sRefs)
        text += QStringLiteral("#SERVICE ") + ref + QLatin1Char('\n');
    return text;
}

bool AlternativesClass::SaveToDisk(const QString& folder) const {
    // Made here or taken from a folder listing; never a path.
    if (!FileNames::isPlain(FileName))
        return false;
    return ChannelFiles::writeText(ChannelFiles::join(folder, FileName), FileText());
}

// applyAlternativesRenames() recognises such a reference by 134 in its second field and finds the
// file name between the quotes.
QString AlternativesClass::CreateServiceReverence() const {
    return QStringLiteral("1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"") + FileName +
           QStringLiteral("\" ORDER BY bouquet");
}

QString AlternativesClass::ServiceRef() {
    if (myServiceRef.isEmpty())
        myServiceRef = CreateServiceReverence();
    return myServiceRef;
}
