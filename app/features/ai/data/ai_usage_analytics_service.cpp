/*
 * Writes usage events and reads them back as a live list, a summary or a token sum. `watch` and
 * `summarize` take an `AiUsageReach`, settle the reach of nothing themselves and leave the filter
 * to `reachQuery`; `tokensSince` builds its own query for one school and a start time. The live
 * list is capped, while the two totals page through all matching events. All reads convert
 * documents through the same helper, with the clock's time at the read.
 */
#include "app/features/ai/data/ai_usage_analytics_service.h"

#include "app/core/registers/document_pages.h"
#include "app/features/ai/data/ai_collections.h"
#include "morvik/platform/clock.h"

#include <QtCore/QTimer>

namespace morvik {

namespace {

// Caps the live list only; sums made from that list would miss older events.
constexpr qint64 aiUsageListLimit = 50;

FailureOr<void> aiUsageEventsAppend(const QuerySnapshot& snapshot, const QDateTime& readTime,
                                    std::vector<AiUsageEvent>& events) {
    for (const DocumentSnapshot& document : snapshot) {
        auto event = aiUsageEventFromDocument(document.data(), readTime);
        // One unreadable event fails the whole read. Events already appended stay in `events`, so
        // callers return the failure and discard the list.
        if (!event) return ServerFailure(event.failure().message);
        events.push_back(std::move(event.value()));
    }
    return {};
}

FailureOr<std::vector<AiUsageEvent>> aiUsageEventsOf(const QuerySnapshot& snapshot, const QDateTime& readTime) {
    std::vector<AiUsageEvent> events;
    events.reserve(static_cast<std::size_t>(snapshot.size()));
    if (auto read = aiUsageEventsAppend(snapshot, readTime, events); !read) return read.failure();
    return events;
}

// Every event a query gives, a page at a time.
FailureOr<std::vector<AiUsageEvent>> aiUsageEventsPaged(DocumentPages pages, const QDateTime& readTime) {
    std::vector<AiUsageEvent> events;
    while (!pages.finished()) {
        const auto page = pages.next();
        if (!page) return failureOf(page.error());
        if (auto read = aiUsageEventsAppend(page.value(), readTime, events); !read) return read.failure();
    }
    return events;
}

} // namespace

AiUsageReach AiUsageReach::of(const std::optional<AppUser>& user, const std::optional<QString>& schoolInEffect) {
    // The school in effect is tested first, so a super administrator working in a school sees that
    // school's events and not everyone's.
    if (schoolInEffect && !schoolInEffect->isEmpty()) return {Kind::school, *schoolInEffect};
    if (user && user->role == UserRole::superAdmin) return {Kind::everySchool, {}};
    return {};
}

AiUsageAnalyticsService::AiUsageAnalyticsService(DocumentDatabase documents, const Clock& clock)
    : documents_(std::move(documents)), clock_(clock) {}

// Anything but a single school comes back unfiltered, including the reach of nothing. Callers must
// turn that reach away before they ask for a query.
Query AiUsageAnalyticsService::reachQuery(const AiUsageReach& reach) const {
    const CollectionReference events = documents_.collection(collections::aiUsageEvents);
    if (reach.kind == AiUsageReach::Kind::school)
        return events.whereEqualTo(QStringLiteral("schoolId"), reach.schoolId);
    return events;
}

void AiUsageAnalyticsService::log(const AiUsageEvent& event) const {
    (void)documents_.collection(collections::aiUsageEvents).add(aiUsageEventToDocument(event));
}

Subscription AiUsageAnalyticsService::watch(const AiUsageReach& reach, Listener listener) const {
    // Answered without a query, since `reachQuery` would give every school's events for this
    // reach.
    if (reach.kind == AiUsageReach::Kind::nothing) {
        // Delivered later, as a live read delivers its first list.
        auto alive = std::make_shared<bool>(true);
        QTimer::singleShot(0, [alive, listener] {
            if (*alive) listener(std::vector<AiUsageEvent>{});
        });
        // The timer cannot be recalled, so cancelling clears the shared flag; a cancel before the
        // timer fires keeps the listener from being called.
        return Subscription([alive] { *alive = false; });
    }
    // The callback holds the clock by reference and not the service, so the subscription may
    // outlast the service but not the clock.
    const Clock& clock = clock_;
    return reachQuery(reach)
        .orderBy(QStringLiteral("createdAt"), Query::Direction::descending)
        .limit(aiUsageListLimit)
        .addSnapshotListener([listener = std::move(listener), &clock](const PlatformResult<QuerySnapshot>& snapshot) {
            if (!snapshot) {
                listener(failureOf(snapshot.error()));
                return;
            }
            listener(aiUsageEventsOf(snapshot.value(), clock.now()));
        });
}

AiUsageSummary AiUsageAnalyticsService::summarize(const AiUsageReach& reach) const {
    if (reach.kind == AiUsageReach::Kind::nothing) return {};
    const auto events = aiUsageEventsPaged(DocumentPages(reachQuery(reach)), clock_.now());
    // A failed read looks the same as a reach without events. Use `tokensSince` where the
    // difference matters, since it passes the failure on.
    if (!events) return {};
    return summarizeAiUsage(events.value());
}

FailureOr<qint64> AiUsageAnalyticsService::tokensSince(const QString& schoolId, const QDateTime& since) const {
    const Query today = documents_.collection(collections::aiUsageEvents)
                            .whereEqualTo(QStringLiteral("schoolId"), schoolId)
                            .whereGreaterThanOrEqualTo(QStringLiteral("createdAt"), Timestamp::fromDateTime(since))
                            .orderBy(QStringLiteral("createdAt"));
    // The range on `createdAt` goes with ordering by that field, so the pages must follow the
    // query's own order.
    const auto events = aiUsageEventsPaged(DocumentPages::inQueryOrder(today), clock_.now());
    if (!events) return events.failure();
    qint64 tokens = 0;
    // Prompt and completion both count: events of 120 + 80 and 30 + 20 tokens give 250. No events
    // give 0.
    for (const AiUsageEvent& event : events.value())
        tokens += event.promptTokens + event.completionTokens;
    return tokens;
}

} // namespace morvik
