#pragma once

#include "app/core/registers/collection_spec.h"

#include <QtCore/QString>

namespace morvik {

// The names of the collections the foundation owns, as every layer above spells them.
namespace collections {
inline const QString tokens = QStringLiteral("tokens"); // users/<uid>/tokens
inline const QString schools = QStringLiteral("schools");
inline const QString schoolProfile = QStringLiteral("school_profile");
inline const QString notifications = QStringLiteral("notifications");
inline const QString communicationConfig = QStringLiteral("communication_config");
inline const QString parents = QStringLiteral("parents");
inline const QString settings = QStringLiteral("settings");
inline const QString auditLogs = QStringLiteral("audit_logs");
inline const QString saasTenants = QStringLiteral("saas_tenants");
// One entry per record deleted from an offline-first collection, so that every desk removes its copy.
inline const QString deletionLog = QStringLiteral("deletion_log");
} // namespace collections

// The collections that the foundation itself reads and writes, whichever screens show them; the shell
// puts them among the features' (app/shell/collection_specs.cpp).

// The school's profile, which the offline stack keeps and uploads.
CollectionSpecs schoolProfileCollections();
// The school's settings, which the offline stack downloads after the records and uploads.
CollectionSpecs schoolPreferenceCollections();
// The school's messaging settings, which every signed-in user's push set-up reads.
CollectionSpecs messagingSettingsCollections();
// The audit trail, the users' profiles and their push tokens and notifications.
CollectionSpecs accountCollections();
// The deletion log the offline stack writes and reads: an entry is written by those who may write the
// collection it names and read by those who may read it, in its school.
CollectionSpecs deletionLogCollections();

} // namespace morvik
