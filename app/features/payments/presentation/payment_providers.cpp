/*
 * Connects the payment data to the provider container: one shared service, two live lists and two
 * figures that are read on demand. History and analytics go through the service, while the desk
 * collections are read straight from the document database. Where the database is missing, the
 * service is null and the other four providers report a failure. Those four are families keyed by
 * school id, so each school has its own entry.
 */
#include "app/features/payments/presentation/payment_providers.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/core/session/session_providers.h"

namespace morvik {

const Provider<std::shared_ptr<PaymentService>> paymentServiceProvider(
    [](Ref& ref) -> std::shared_ptr<PaymentService> {
        const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
        if (!documents) return nullptr;
        // Asked at each call rather than watched: the service, and with it the last receipt number it
        // issued, stays the same when the user or the school changes.
        ProviderContainer& container = ref.container();
        // Both functions hold the container by reference, so the service must not be used after
        // the container is gone.
        RegisterAccessSources access{[&container] { return container.read(signedInUserProvider); },
                                     [&container] { return container.read(effectiveSchoolIdProvider); }};
        return std::make_shared<PaymentService>(
            PaymentService::Sources{*documents, std::move(access), ref.watch(clockProvider), {}});
    },
    "paymentServiceProvider");

const StreamProviderFamily<std::vector<PaymentTransaction>, QString> paymentDashboardHistoryProvider =
    StreamProvider<std::vector<PaymentTransaction>>::family<QString>(
        [](Ref& ref, const QString& schoolId, StreamSink<std::vector<PaymentTransaction>> sink) -> Subscription {
            const std::shared_ptr<PaymentService> service = ref.watch(paymentServiceProvider);
            if (!service) {
                // Puts the failure in the stream, as listeners would otherwise wait for a first
                // value that never comes. The empty subscription means there is no watch to end.
                sink.add(documentDatabaseUnavailable());
                return {};
            }
            // The sink is captured by value because the callback outlives this function. The
            // returned subscription hands the watch over to the provider.
            return service->watchHistory(
                schoolId, [sink](const FailureOr<std::vector<PaymentTransaction>>& list) { sink.add(list); });
        },
        "paymentDashboardHistoryProvider");

// With autoDispose the result is dropped once nobody watches it; the stream families here do
// without it and keep theirs.
const FutureProviderFamily<PaymentAnalytics, QString> paymentDashboardAnalyticsProvider =
    FutureProvider<PaymentAnalytics>::autoDisposeFamily<QString>(
        [](Ref& ref, const QString& schoolId) -> FailureOr<PaymentAnalytics> {
            const std::shared_ptr<PaymentService> service = ref.watch(paymentServiceProvider);
            if (!service) return documentDatabaseUnavailable();
            return service->analytics(schoolId);
        },
        "paymentDashboardAnalyticsProvider");

const FutureProviderFamily<Money, QString> paymentDeskCollectedProvider =
    FutureProvider<Money>::autoDisposeFamily<QString>(
        [](Ref& ref, const QString& schoolId) -> FailureOr<Money> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            if (!documents) return documentDatabaseUnavailable();
            // The temporary lasts until total() has returned its result, which is all this needs.
            return PaymentDeskCollections(*documents).total(schoolId);
        },
        "paymentDeskCollectedProvider");

const StreamProviderFamily<std::vector<PaymentDeskCollection>, QString> paymentDeskRecentProvider =
    StreamProvider<std::vector<PaymentDeskCollection>>::family<QString>(
        [](Ref& ref, const QString& schoolId, StreamSink<std::vector<PaymentDeskCollection>> sink) -> Subscription {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            if (!documents) {
                sink.add(documentDatabaseUnavailable());
                return {};
            }
            // Here the temporary is gone while the watch goes on, so the watch must live in the
            // returned subscription and not rely on the PaymentDeskCollections object.
            return PaymentDeskCollections(*documents)
                .watchRecent(schoolId,
                             [sink](const FailureOr<std::vector<PaymentDeskCollection>>& list) { sink.add(list); });
        },
        "paymentDeskRecentProvider");

} // namespace morvik
