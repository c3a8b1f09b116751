/*
 * Serves the delivery log as a live list narrowed by a filter. The repository watch takes just the
 * school and the limit; channel, status and search text are applied here in memory to each list it
 * delivers. The reader's right to see the entries is settled before the repository is asked for,
 * so a refused reader opens no watch.
 */
#include "app/features/communication/presentation/communication_log_providers.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"

namespace morvik {

namespace {

using CommunicationLogList = std::vector<CommunicationLog>;

// Expects `search` already in lower case, since only the entry's texts are lowered here. An entry
// without a recipient address can still match by title or body.
bool matchesLogSearch(const CommunicationLog& entry, const QString& search) {
    return entry.title.toLower().contains(search) || entry.body.toLower().contains(search) ||
           (entry.recipientAddress && entry.recipientAddress->toLower().contains(search));
}

} // namespace

const Provider<std::shared_ptr<CommunicationLogRepository>> communicationLogRepositoryProvider =
    Provider<std::shared_ptr<CommunicationLogRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<CommunicationLogRepository> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            if (!documents) return nullptr;
            return std::make_shared<CommunicationLogRepository>(*documents, *ref.watch(clockProvider));
        },
        "communicationLogRepositoryProvider");

// Works on its own copy of the list and erases in place. The conditions add up: an entry stays
// only if it passes each one that is set.
std::vector<CommunicationLog> filterCommunicationLogs(std::vector<CommunicationLog> entries,
                                                      const CommunicationLogFilter& filter) {
    if (filter.channel)
        std::erase_if(entries, [&](const CommunicationLog& entry) { return entry.channel != *filter.channel; });
    if (filter.status)
        std::erase_if(entries, [&](const CommunicationLog& entry) { return entry.status != *filter.status; });
    // An absent text and one of blanks alone both end up empty, which means no search rather than
    // a search that finds nothing.
    const QString search = filter.searchText.value_or(QString()).trimmed().toLower();
    if (!search.isEmpty())
        std::erase_if(entries, [&](const CommunicationLog& entry) { return !matchesLogSearch(entry, search); });
    return entries;
}

const StreamProviderFamily<CommunicationLogList, CommunicationLogFilter> communicationLogsProvider =
    StreamProvider<CommunicationLogList>::autoDisposeFamily<CommunicationLogFilter>(
        [](Ref& ref, const CommunicationLogFilter& filter, StreamSink<CommunicationLogList> sink) -> Subscription {
            const std::optional<AppUser> user = ref.watch(signedInUserProvider);
            const bool allSchools = !filter.schoolId || filter.schoolId->isEmpty();
            // A refused reader gets an empty list, not a failure. This covers nobody being signed
            // in, and a filter without a school from anyone but the super administrator.
            if (!user || (allSchools && user->role != UserRole::superAdmin)) {
                sink.add(CommunicationLogList{});
                return {};
            }
            const std::shared_ptr<CommunicationLogRepository> repository =
                ref.watch(communicationLogRepositoryProvider);
            if (!repository) {
                sink.add(documentDatabaseUnavailable());
                return {};
            }
            // The limit counts entries before filtering: with a limit of 50 and 8 SMS entries
            // among the newest 50, an SMS filter shows 8, even if older ones exist. The callback
            // keeps its own copy of the filter because it runs after this function has returned.
            return repository->watchLogs(filter.limit, filter.schoolId,
                                         [sink, filter](const FailureOr<CommunicationLogList>& entries) {
                                             if (!entries) {
                                                 // A failure holds no list to filter, so it goes on
                                                 // unchanged.
                                                 sink.add(entries.failure());
                                             } else {
                                                 sink.add(filterCommunicationLogs(*entries, filter));
                                             }
                                         });
        },
        "communicationLogsProvider");

} // namespace morvik
