#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/academics/domain/academic_records.h"

#include <vector>

namespace morvik {

// The terms and exams of the school in effect, kept in the document database only. Lists hold every
// record of the school in the database's order; a record of another school is not found. Writes answer
// the record as stored (with the new id and the server's times) and are refused to a user who may not
// administer the school.
class AcademicRepository {
public:
    virtual ~AcademicRepository() = default;

    virtual FailureOr<std::vector<Term>> getTerms(const AcademicQueryParams& params) = 0;
    virtual FailureOr<Term> getTermById(const QString& id) = 0;
    // The given id is ignored: the term gets the id of its new document.
    virtual FailureOr<Term> createTerm(const Term& term) = 0;
    // The stored school and creation time stay.
    virtual FailureOr<Term> updateTerm(const Term& term) = 0;

    virtual FailureOr<std::vector<Exam>> getExams(const AcademicQueryParams& params) = 0;
    virtual FailureOr<Exam> getExamById(const QString& id) = 0;
    virtual FailureOr<Exam> createExam(const Exam& exam) = 0;
    virtual FailureOr<Exam> updateExam(const Exam& exam) = 0;
};

} // namespace morvik
