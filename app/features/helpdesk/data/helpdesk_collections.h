#pragma once

#include "app/core/registers/collection_spec.h"

#include <QtCore/QString>

namespace morvik {

// The names of the collections this feature owns, as its repositories and the other layers spell them.
namespace collections {
inline const QString helpdeskComplaints = QStringLiteral("helpdesk_complaints");
inline const QString helpdeskServiceRequests = QStringLiteral("helpdesk_service_requests");
inline const QString helpdeskSuggestions = QStringLiteral("helpdesk_suggestions");
} // namespace collections

// The office registers of the helpdesk.
CollectionSpecs helpdeskCollections();

} // namespace morvik
