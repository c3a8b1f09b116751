#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/students/data/student_lifecycle_repository.h"

#include <memory>
#include <optional>
#include <vector>

namespace morvik {

// The student lifecycle over the document database, the student register, the audit trail (none while
// the cloud is not open) and, when the offline stack was ready as it was built, the local store for the
// report copies. The signed-in user and the school in effect are asked afresh at every step; built
// again when the school in effect or one of those services changes. Null without a document database.
extern const Provider<std::shared_ptr<StudentLifecycleRepository>> studentLifecycleRepositoryProvider;

// The class and section a promotion starts from (empty: none chosen yet).
struct PromotionSource {
    QString classId;
    QString sectionId;

    bool operator==(const PromotionSource&) const = default;
};
extern const StateProvider<PromotionSource> promotionSourceProvider;

// The students a promotion is offered for: those chosen on the student list while a choice stands
// (one that is gone is left out), else every active student of the source class and section that is
// not archived, else none.
extern const FutureProvider<std::vector<Student>> promotionRosterProvider;

// The name searched for a transfer or withdrawal (none: no search, and nobody listed), and every active
// student of the school in effect that is not archived and that the search finds.
extern const StateProvider<std::optional<QString>> transferSearchProvider;
extern const FutureProvider<std::vector<Student>> transferCandidatesProvider;

} // namespace morvik
