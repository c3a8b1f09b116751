#pragma once

#include "app/core/errors/failure_or.h"

#include "morvik/platform/document_database_backend.h"
#include "morvik/platform/tenant_access_rule_table.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace morvik {

class DocumentDatabase;

// What of a collection the desk's caller may read under the collection's access row, and so what the
// desk's download asks the cloud for. It only narrows the request: the cloud's rules still decide what
// each read returns.
struct DownloadReach {
    enum class Kind {
        // The school's documents, as staff read them.
        school,
        // Only the records of the caller's own people (their linked students, or themselves).
        ownPeople,
        // Nothing: the row lets the caller read none of the collection's documents.
        none,
    };
    Kind kind = Kind::school;
    // For `ownPeople`: the people, the field naming a record's person (none: the record's id is the
    // person, read by id) and the field and text a query of theirs asks for (a published card, say).
    QStringList people{};
    std::optional<QString> personField{};
    std::optional<QString> visibleField{};
    QString visibleValue{};
    // The people were read from the caller's link record (a parent's linked students).
    bool linked = false;

    static DownloadReach everything() { return {}; }
    bool operator==(const DownloadReach&) const = default;
};

// The reach of `rule` for the caller the cloud client acts for, the caller's role read in the
// application's role matrix. A caller without a profile, the platform and a collection without a row keep
// the school's download (the cloud refuses what they may not read). A student's own people are their uid;
// a parent's are read from their link record (a record missing or kept from them: none); any other
// failed read of it is the failure.
FailureOr<DownloadReach> downloadReachOf(const TenantAccessRule* rule, const DocumentDatabase& cloud);

} // namespace morvik
