/*
 * Connects the identity card screens to their data: a filter they change, a directory for whoever
 * is signed in, and a live list of people per type. The list watches the directory, which watches
 * the database, the user and the school in effect, so a change in one of these passes down to the
 * list.
 */
#include "app/features/id_cards/presentation/id_card_providers.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/session/session_providers.h"

namespace morvik {

void IdCardFilter::setFilter(const QString& key, const QString& value) {
    // The change is made on a copy and set as a whole, which leaves the other keys as they were.
    IdCardFilterState next = state();
    next.insert(key, value);
    setState(std::move(next));
}

IdCardFilterState IdCardFilter::build(Ref&) {
    return {{QStringLiteral("type"), QStringLiteral("Student")},
            {QStringLiteral("class"), QStringLiteral("10")},
            {QStringLiteral("section"), QStringLiteral("A")}};
}

const NotifierProvider<IdCardFilter> idCardFilterProvider =
    NotifierProvider<IdCardFilter>::autoDispose("idCardFilterProvider");

const Provider<std::shared_ptr<IdCardDirectory>> idCardDirectoryProvider =
    Provider<std::shared_ptr<IdCardDirectory>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<IdCardDirectory> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            if (!documents) return nullptr;
            const std::optional<AppUser> user = ref.watch(signedInUserProvider);
            const std::optional<QString> school = ref.watch(effectiveSchoolIdProvider);
            // An empty school id counts as none. A super administrator with school "s1" in effect
            // is therefore limited to "s1".
            const bool hasSchool = school && !school->isEmpty();
            return std::make_shared<IdCardDirectory>(
                *documents, IdCardReach{.schoolId = hasSchool ? school : std::nullopt,
                                        .everySchool = !hasSchool && user && user->role == UserRole::superAdmin});
        },
        "idCardDirectoryProvider");

const StreamProviderFamily<std::vector<IdCardPerson>, QString> idCardPeopleProvider =
    StreamProvider<std::vector<IdCardPerson>>::autoDisposeFamily<QString>(
        [](Ref& ref, const QString& type, StreamSink<std::vector<IdCardPerson>> sink) -> Subscription {
            const std::shared_ptr<IdCardDirectory> directory = ref.watch(idCardDirectoryProvider);
            if (!directory) {
                // The error goes into the sink so that the screen can show it instead of waiting
                // for people who never come.
                sink.add(documentDatabaseUnavailable());
                return {};
            }
            return directory->watchPeople(
                type, [sink](const FailureOr<std::vector<IdCardPerson>>& people) { sink.add(people); });
        },
        "idCardPeopleProvider");

} // namespace morvik
