/*
 * Connects the student search to the app's state: it gathers the user, the school in effect and
 * the database from their providers, starts the live read and feeds its results into the
 * provider's sink. The provider family keys these reads by query text.
 */
#include "app/features/search/presentation/global_search_providers.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/session/session_providers.h"
#include "app/features/search/data/global_search_service.h"

namespace morvik {

Subscription watchGlobalSearchResults(Ref& ref, const QString& query, StreamSink<std::vector<StudentSearchHit>> sink) {
    const std::optional<AppUser> user = ref.watch(signedInUserProvider);
    const std::optional<QString> schoolId = ref.watch(effectiveSchoolIdProvider);
    const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
    if (!documents) {
        sink.add(documentDatabaseUnavailable());
        return {};
    }
    // The service is a temporary that ends with this statement; the returned subscription stands
    // for the read, and the listener holds its own copy of the sink.
    return GlobalSearchService(*documents)
        .watchStudents(user, schoolId, query,
                       [sink](const FailureOr<std::vector<StudentSearchHit>>& hits) { sink.add(hits); });
}

const StreamProviderFamily<std::vector<StudentSearchHit>, QString> globalSearchResultsProvider =
    StreamProvider<std::vector<StudentSearchHit>>::autoDisposeFamily<QString>(watchGlobalSearchResults,
                                                                              "globalSearchResultsProvider");

} // namespace morvik
