/*
 * Turns a typed query into a live, limited range read of the students collection. The scope is
 * settled first: a refusal or an empty reach is answered through the listener during the call, and
 * an empty subscription goes back. Otherwise the school filter, the first-name range, the order
 * and the limit build up one query. Its snapshot listener passes errors on as failures and
 * documents as hits.
 */
#include "app/features/search/data/global_search_service.h"

#include "app/core/utils/field_reader.h"

#include "app/features/students/data/student_collections.h"

namespace morvik {

namespace {

const QString firstNameField = QStringLiteral("firstName");
// The highest character of the private use area: every text that begins with the query sorts between
// the query and the query followed by it.
constexpr QChar prefixEnd = u'\uF8FF';

// Keeps the snapshot's order, so the hits stay sorted by first name as the query asked.
std::vector<StudentSearchHit> hitsOf(const QuerySnapshot& snapshot) {
    std::vector<StudentSearchHit> hits;
    hits.reserve(static_cast<std::size_t>(snapshot.size()));
    for (const DocumentSnapshot& document : snapshot) {
        // A field that is absent or of another type reads as empty.
        DocumentFieldReader read(document.data());
        hits.push_back({.id = document.id(),
                        .firstName = read.text("firstName"),
                        .lastName = read.text("lastName"),
                        .classId = read.text("classId"),
                        .sectionId = read.text("sectionId")});
    }
    return hits;
}

} // namespace

GlobalSearchService::GlobalSearchService(DocumentDatabase documents) : documents_(std::move(documents)) {}

Subscription GlobalSearchService::watchStudents(const std::optional<AppUser>& user,
                                                const std::optional<QString>& effectiveSchoolId, const QString& query,
                                                ResultsListener listener) const {
    const FailureOr<StudentSearchScope> scope = StudentSearchScope::forUser(user, effectiveSchoolId);
    if (!scope) {
        listener(scope.failure());
        return {};
    }
    // This reach must end here: the query below adds a school filter for `oneSchool` alone, so
    // going on would search every school.
    if (scope->reach == StudentSearchScope::Reach::nobody) {
        listener(std::vector<StudentSearchHit>{});
        return {};
    }
    Query students = documents_.collection(collections::students);
    if (scope->reach == StudentSearchScope::Reach::oneSchool)
        students = students.whereEqualTo(QStringLiteral("schoolId"), scope->schoolId);
    return students.whereGreaterThanOrEqualTo(firstNameField, query)
        .whereLessThanOrEqualTo(firstNameField, query + prefixEnd)
        .orderBy(firstNameField)
        .limit(resultLimit)
        .addSnapshotListener([listener = std::move(listener)](const PlatformResult<QuerySnapshot>& snapshot) {
            if (!snapshot)
                listener(failureOf(snapshot.error()));
            else
                listener(hitsOf(*snapshot));
        });
}

} // namespace morvik
