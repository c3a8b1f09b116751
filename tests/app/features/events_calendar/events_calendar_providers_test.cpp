/*
 * Checks that the event and notification lists recompute when the school in effect or the sign-in
 * changes. The environment signs in a super administrator without a school and makes the effective
 * school provider watch a state the test sets. The test stores one event and one notification for
 * each of two schools, watches both list providers, then switches the school and signs out,
 * comparing ids after each step.
 */
#include "app/features/events_calendar/presentation/events_calendar_providers.h"

#include "app/core/session/session_providers.h"

#include "support/signed_in_container.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// The school in effect, as the test sets it.
const StateProvider<std::optional<QString>>
    eventsTestSchoolInEffect([](Ref&) -> std::optional<QString> { return QStringLiteral("A"); },
                             "eventsTestSchoolInEffect");

class EventsProvidersEnvironment : public testing::SignedInContainer {
public:
    EventsProvidersEnvironment()
        : SignedInContainer(
              AppUser{.uid = QStringLiteral("root"), .role = UserRole::superAdmin, .schoolId = std::nullopt}) {
        // The override watches the state rather than reading it once, so setting another school
        // passes on to the lists that depend on it.
        start({effectiveSchoolIdProvider.overrideWith(
            [](Ref& ref) -> std::optional<QString> { return ref.watch(eventsTestSchoolInEffect); })});
    }

    void storeEvent(const QString& id, const QString& school) {
        ASSERT_TRUE(documents().collection("events").doc(id).set({{"schoolId", school},
                                                                  {"title", id},
                                                                  {"type", "Sports"},
                                                                  {"startDate", "2026-03-05T09:00:00"},
                                                                  {"endDate", "2026-03-05T12:00:00"},
                                                                  {"description", "d"}}));
    }
    void storeNotification(const QString& id, const QString& school) {
        ASSERT_TRUE(documents()
                        .collection("notifications")
                        .doc(id)
                        .set({{"userId", "root"},
                              {"schoolId", school},
                              {"title", id},
                              {"message", "m"},
                              {"notificationType", "info"},
                              {"timestamp", "2026-06-01T09:30:00"}}));
    }
};

// Folds each outcome of an asynchronous list into ids, so one comparison covers them all. An error
// or an absent value becomes a marked entry, which keeps it distinct from a list that loaded and
// is empty.
template <class Record> QStringList eventsIdsOf(const AsyncValue<std::vector<Record>>& list) {
    if (list.hasError()) return {QStringLiteral("error: ") + list.failure().message};
    if (!list.hasValue()) return {QStringLiteral("no list")};
    QStringList ids;
    for (const Record& record : list.value())
        ids << record.id;
    return ids;
}

TEST(EventsCalendarProviders, TheListsFollowTheSchoolInEffectAndTheSignIn) {
    EventsProvidersEnvironment env;
    env.storeEvent("ev-a", "A");
    env.storeEvent("ev-b", "B");
    env.storeNotification("n-a", "A");
    env.storeNotification("n-b", "B");
    ProviderContainer& container = env.container();
    // Both subscriptions last to the end of the test, so the school change and the sign-out happen
    // while the lists are being watched.
    const Subscription events = container.watch(eventListProvider, [](const auto&) {});
    const Subscription notifications = container.watch(notificationListProvider, [](const auto&) {});
    EXPECT_EQ(container.read(eventQueryParamsProvider), EventQueryParams{});
    EXPECT_EQ(eventsIdsOf(container.read(eventListProvider)), QStringList({"ev-a"}));
    EXPECT_EQ(eventsIdsOf(container.read(notificationListProvider)), QStringList({"n-a"}));

    // Nothing is invalidated by hand here: the new ids must come from the dependency on the school
    // alone.
    container.set(eventsTestSchoolInEffect, QStringLiteral("B"));
    EXPECT_EQ(eventsIdsOf(container.read(eventListProvider)), QStringList({"ev-b"}));
    EXPECT_EQ(eventsIdsOf(container.read(notificationListProvider)), QStringList({"n-b"}));

    // Signing out must give an empty list, not an error or a pending value, which eventsIdsOf
    // would show as an entry.
    env.auth().signOut();
    EXPECT_EQ(eventsIdsOf(container.read(notificationListProvider)), QStringList());
}

} // namespace
} // namespace morvik
