#pragma once

#include "morvik/platform/document_database.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

namespace morvik {

// What the program checks of what the operator writes with morvik-cloud, so that a document the program
// could not read, or an account standing for a record that does not exist, is refused before it is
// stored. Each check gives why the write is refused, or none when it may be made; an unset check
// refuses nothing.
struct CloudAdminChecks {
    // The document `id` of `collection` holding `fields`, as `documents` holds the cloud now: refused when
    // the program could not read it as its collection's record (a field of the wrong type, an amount the
    // record's form refuses) or when it names a record that is missing.
    std::function<std::optional<QString>(const QString& collection, const QString& id, const DocumentMap& fields,
                                         const DocumentDatabase& documents)>
        document;
    // An account of `role` in `school` given the uid `uid`: refused when the role's accounts stand for a
    // record of the school (a teacher's, a student's...) and there is none with that id.
    std::function<std::optional<QString>(const QString& role, const QString& school, const QString& uid,
                                         const DocumentDatabase& documents)>
        account;
};

} // namespace morvik

// The application library hands its checks to the operator's tool, which loads the library the program
// loads and calls this routine of it by name, as it does for the rules table.
using MorvikCloudAdminChecksEntry = void (*)(morvik::CloudAdminChecks* checks);
inline constexpr const char* morvikCloudAdminChecksSymbol = "morvik_cloud_admin_checks";
