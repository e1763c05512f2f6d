#pragma once
#include <QString>
#include <QStringList>

// An alternatives bouquet: services that can stand in for one channel.
class AlternativesClass {
public:
    QString Name;
    // The first reference is the service the group stands for.
    QStringList sRefs;
    // "alternatives." + cleaned name + ".tv" / ".radio"; also named in the bouquet reference.
    QString FileName;
    QString OriginalsRef;

    // Sets FileName from the channel's name and reference; a name already taken by another
    // alternative of BouquetsModule::state().myAlternatives gets a number, so that no two
    // alternatives share a file.
    void CreateFileNameFromServiceName(const QString& name, const QString& serviceReference);
    // Writes "alternatives.*" into folder; false when it could not be written.
    bool SaveToDisk(const QString& folder) const;
    QString CreateServiceReverence() const;
    // The bouquet reference, fixed by the first call.
    QString ServiceRef();
    // The file's text as SaveToDisk writes it.
    QString FileText() const;

private:
    QString myServiceRef;
};
