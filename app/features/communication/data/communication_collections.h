#pragma once

#include "app/core/registers/collection_spec.h"

#include <QtCore/QString>

namespace morvik {

// The names of the collections this feature owns, as its repositories and the other layers spell them.
namespace collections {
// A school's documents under "<school id>__<template id>"; the platform's under the template id.
inline const QString messageTemplates = QStringLiteral("message_templates");
inline const QString notices = QStringLiteral("notices");
// Each notice's status, school and schedule, under the notice's id.
inline const QString noticeLifecycle = QStringLiteral("notice_lifecycle");
inline const QString communicationQueue = QStringLiteral("communication_queue");
inline const QString communicationLogs = QStringLiteral("communication_logs");
inline const QString communicationCampaigns = QStringLiteral("communication_campaigns");
} // namespace collections

// The kind of a notice lifecycle's row in the local message table ("life_<notice id>"), where the desks
// download the lifecycles.
inline const QString noticeLifecycleLocalKind = QStringLiteral("life");
// The kind of a notice's row in the local message table ("notice_<notice id>").
inline const QString noticeLocalKind = QStringLiteral("notice");

// The school's notices and their lifecycles, the outbound queue and the delivery log.
CollectionSpecs communicationCollections();

} // namespace morvik
