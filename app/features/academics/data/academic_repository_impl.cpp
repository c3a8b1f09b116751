#include "app/features/academics/data/academic_repository_impl.h"

#include "app/features/academics/data/academic_dto.h"
#include "app/features/academics/data/academics_collections.h"

namespace morvik {

namespace {

// Terms and exams are the school's own: without a school in effect only those stored without a school
// are in reach. A write returns the record as stored and an update keeps the stored creation time; a
// list holds every record of the school.
CloudRegisterRules academicRegisterRules(const QString& collection, const QString& notFound) {
    return {.collection = collection,
            .notFound = GenericFailure(notFound),
            .writers = {AppPermission::dashboardAdminView},
            .byIdSchoolCheck = ByIdSchoolCheck::sameAsLists,
            .archivable = false,
            .written = WrittenRecord::asStored,
            .updateKeepsCreationTime = true};
}

CloudRegisterForm<Term> termRegisterForm() {
    return {.rules = academicRegisterRules(collections::terms, QStringLiteral("Term not found")),
            .fromDocument = termFromDocument,
            .toDocument = termToDocument};
}

CloudRegisterForm<Exam> examRegisterForm() {
    return {.rules = academicRegisterRules(collections::exams, QStringLiteral("Exam not found")),
            .fromDocument = examFromDocument,
            .toDocument = examToDocument};
}

} // namespace

AcademicRepositoryImpl::AcademicRepositoryImpl(DocumentDatabase database, RegisterAccessSources access)
    : terms_(database, access, termRegisterForm()), exams_(std::move(database), std::move(access), examRegisterForm()) {
}

FailureOr<std::vector<Term>> AcademicRepositoryImpl::getTerms(const AcademicQueryParams&) {
    return terms_.list();
}

FailureOr<Term> AcademicRepositoryImpl::getTermById(const QString& id) {
    return terms_.byId(id);
}

FailureOr<Term> AcademicRepositoryImpl::createTerm(const Term& term) {
    return terms_.create(term);
}

FailureOr<Term> AcademicRepositoryImpl::updateTerm(const Term& term) {
    return terms_.update(term);
}

FailureOr<std::vector<Exam>> AcademicRepositoryImpl::getExams(const AcademicQueryParams&) {
    return exams_.list();
}

FailureOr<Exam> AcademicRepositoryImpl::getExamById(const QString& id) {
    return exams_.byId(id);
}

FailureOr<Exam> AcademicRepositoryImpl::createExam(const Exam& exam) {
    return exams_.create(exam);
}

FailureOr<Exam> AcademicRepositoryImpl::updateExam(const Exam& exam) {
    return exams_.update(exam);
}

} // namespace morvik
