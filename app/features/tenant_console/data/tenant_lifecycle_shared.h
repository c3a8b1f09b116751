#pragma once

#include "app/core/errors/failure_or.h"

#include "morvik/platform/document_database.h"

#include <QtCore/QString>

// What the files of TenantLifecycleService share: the small steps every operation takes (the collections
// it writes are named in collection_names.h). Not for use outside the service.
namespace morvik::tenant_lifecycle {

inline const QString schoolIdField = QStringLiteral("schoolId");

inline DocumentValue serverTime() {
    return FieldValue::serverTimestamp();
}

// The document's data with its id under "id".
DocumentMap withId(const DocumentSnapshot& document);

// The field's text; empty when it is absent or not text.
QString textField(const DocumentMap& data, const QString& field);

PlatformError noSignInService();

} // namespace morvik::tenant_lifecycle
