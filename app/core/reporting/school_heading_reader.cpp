/*
 * Finds the name and address to head a school's reports by trying sources in turn: the local
 * profile, then the cloud's profile and school collections. The provider feeds this search with
 * the current stores and school. A source without a name is passed over whole, so name and address
 * come from the same record.
 */
#include "app/core/reporting/school_heading_reader.h"

#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/reporting/report_value.h"
#include "app/core/session/core_collections.h"
#include "app/core/session/session_providers.h"
#include "morvik/platform/document_database.h"

namespace morvik {
namespace {

ReportSchoolHeading schoolHeadingOf(const Json& record) {
    const auto part = [&](const char* key) { return reportText(reportField(record, key)).value_or(QString()); };
    return {part("name").trimmed(), part("address").trimmed()};
}

} // namespace

ReportSchoolHeading readSchoolHeading(const LocalDatabase& localDb, const DocumentDatabase* cloud,
                                      const std::optional<QString>& schoolId) {
    // Refused before either store is asked; a slash separates the segments of a document path, so
    // it cannot be part of an id.
    if (!schoolId || schoolId->isEmpty() || schoolId->contains(QLatin1Char('/'))) return {};
    if (const auto local = localDb.getById(LocalEntityType::schoolProfile, *schoolId)) {
        // Lifts the payload's fields first, so a name held only there is found.
        const ReportSchoolHeading heading = schoolHeadingOf(reportStoredRow(*local));
        if (!heading.name.isEmpty()) return heading;
    }
    if (!cloud) return {};
    for (const QString& collection : {collections::schoolProfile, collections::schools}) {
        const auto document = cloud->collection(collection).doc(*schoolId).get();
        // A read without a result and a missing document are treated alike: the next collection is
        // tried.
        if (!document || !document->exists()) continue;
        const ReportSchoolHeading heading =
            schoolHeadingOf(EntityJsonCodec::recordForm(document->id(), document->data()));
        if (!heading.name.isEmpty()) return heading;
    }
    return {};
}

const Provider<ReportSchoolHeading> schoolHeadingProvider = Provider<ReportSchoolHeading>::autoDispose(
    [](Ref& ref) -> ReportSchoolHeading {
        const std::shared_ptr<LocalDatabase> localDb = ref.watch(localDatabaseProvider);
        // Without a local store the heading stays empty, and the cloud is not asked.
        if (!localDb) return {};
        const std::shared_ptr<DocumentDatabase> cloud = ref.watch(documentDatabaseProvider);
        return readSchoolHeading(*localDb, cloud.get(), ref.watch(effectiveSchoolIdProvider));
    },
    "schoolHeadingProvider");

} // namespace morvik
