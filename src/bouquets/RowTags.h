#pragma once
#include <QMetaType>
#include <QVariant>
#include <memory>

#include "receiver/Bouquet.h"
#include "channels/DbService.h"

// The editor's list rows hold the channel model's own records, never copies: a bouquet row
// its Bouquet, a bouquet channels row its entry (a Bouquet of the bouquet's Channels), an
// all-channels row its DbService.
Q_DECLARE_METATYPE(std::shared_ptr<Bouquet>)
Q_DECLARE_METATYPE(std::shared_ptr<DbService>)

namespace RowTags {

inline QVariant of(const std::shared_ptr<Bouquet>& b) {
    return QVariant::fromValue(b);
}
inline QVariant of(const std::shared_ptr<DbService>& s) {
    return QVariant::fromValue(s);
}
inline std::shared_ptr<Bouquet> bouquet(const QVariant& v) {
    return v.value<std::shared_ptr<Bouquet>>();
}
inline std::shared_ptr<DbService> service(const QVariant& v) {
    return v.value<std::shared_ptr<DbService>>();
}

} // namespace RowTags
