#pragma once

#include "app/core/registers/cloud_register.h"
#include "app/features/academics/domain/academic_repository.h"

namespace morvik {

// Terms in `terms` and exams in `exams` of the document database, for the school in effect (the
// records without a school when none is in effect). Writes need `dashboardAdminView` of the signed-in
// user; a create needs a school in effect.
class AcademicRepositoryImpl final : public AcademicRepository {
public:
    AcademicRepositoryImpl(DocumentDatabase database, RegisterAccessSources access);

    FailureOr<std::vector<Term>> getTerms(const AcademicQueryParams& params) override;
    FailureOr<Term> getTermById(const QString& id) override;
    FailureOr<Term> createTerm(const Term& term) override;
    FailureOr<Term> updateTerm(const Term& term) override;

    FailureOr<std::vector<Exam>> getExams(const AcademicQueryParams& params) override;
    FailureOr<Exam> getExamById(const QString& id) override;
    FailureOr<Exam> createExam(const Exam& exam) override;
    FailureOr<Exam> updateExam(const Exam& exam) override;

private:
    CloudRegister<Term> terms_;
    CloudRegister<Exam> exams_;
};

} // namespace morvik
