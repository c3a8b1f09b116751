#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/academics/domain/academic_repository.h"

#include <memory>
#include <vector>

namespace morvik {

// The terms and exams of the school in effect for the signed-in user, built again when either changes.
// Null without a document database.
extern const Provider<std::shared_ptr<AcademicRepository>> academicRepositoryProvider;

// The lists' parameters: the default value, which no screen changes.
class TermQueryParamsNotifier final : public Notifier<AcademicQueryParams> {
protected:
    AcademicQueryParams build(Ref&) override { return {}; }
};
extern const NotifierProvider<TermQueryParamsNotifier> termQueryParamsProvider;

class ExamQueryParamsNotifier final : public Notifier<AcademicQueryParams> {
protected:
    AcademicQueryParams build(Ref&) override { return {}; }
};
extern const NotifierProvider<ExamQueryParamsNotifier> examQueryParamsProvider;

// The school's terms and exams; a failure of the repository is the provider's error.
extern const FutureProvider<std::vector<Term>> termListProvider;
extern const FutureProvider<std::vector<Exam>> examListProvider;

} // namespace morvik
