/*
 * Finds or creates the installation's id and remembers it for the life of the object. The table
 * row is asked first, then the preference, and the id source only when both are empty. The
 * database, the clock and any preferences store are borrowed and must outlive the object.
 */
#include "app/core/offline/sync/device_identity.h"

#include "app/core/offline/sync/sync_map_fields.h"
#include "app/core/utils/field_reader.h"

namespace morvik {

namespace {
const QString rowId = QStringLiteral("device_identity");
}

DeviceIdentity::DeviceIdentity(LocalDatabase& db, PreferencesStore* preferences, const Clock& clock, IdSource newId)
    : db_(db), preferences_(preferences), clock_(clock), newId_(std::move(newId)) {}

FailureOr<QString> DeviceIdentity::getDeviceId() {
    if (deviceId_) return *deviceId_;
    if (const auto row = db_.getById(LocalEntityType::syncMeta, rowId)) {
        const QString stored = JsonFieldReader(*row).text("deviceId");
        // An empty stored id counts as missing, and the search goes on to the preference.
        if (!stored.isEmpty()) {
            deviceId_ = stored;
            return stored;
        }
    }
    QString id =
        preferences_ ? preferences_->getString(QString::fromLatin1(preferenceKey)).value_or(QString()) : QString();
    if (id.isEmpty()) id = newId_();

    auto written = db_.put(LocalEntityType::syncMeta, {{"id", toStd(rowId)},
                                                       {"kind", "device_identity"},
                                                       {"deviceId", toStd(id)},
                                                       {"schoolId", ""},
                                                       {"updatedAt", syncmap::dateJson(clock_.now())},
                                                       {"dirty", false},
                                                       {"version", 1}});
    if (!written) return written.failure();
    // The preference only mirrors the row; a store that cannot write is not a reason to fail.
    if (preferences_) (void)preferences_->setString(QString::fromLatin1(preferenceKey), id);
    // Remembered only after the row was written, so a failed write leaves nothing cached and the
    // next call starts over.
    deviceId_ = id;
    return id;
}

} // namespace morvik
