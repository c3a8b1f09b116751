#include "app/features/academics/data/academic_repository_impl.h"

#include "app/core/session/require_permission.h"
#include "app/features/academics/data/academic_dto.h"
#include "morvik/platform/collection_names.h"

namespace morvik {

namespace {

const QString schoolIdField = QStringLiteral("schoolId");

// How one of the two registers is stored.
template <class Record> struct AcademicForm {
    const QString& collection;
    FailureOr<Record> (*fromDocument)(const DocumentSnapshot&);
    DocumentMap (*toDocument)(const Record&);
    QString notFound;
};

const AcademicForm<Term> termForm{collections::terms, &termFromDocument, &termToDocument,
                                  QStringLiteral("Term not found")};
const AcademicForm<Exam> examForm{collections::exams, &examFromDocument, &examToDocument,
                                  QStringLiteral("Exam not found")};

// The operations both registers share, for one caller.
template <class Record> class AcademicRegister {
public:
    AcademicRegister(const DocumentDatabase& database, const RegisterAccessSources& access,
                     const AcademicForm<Record>& form)
        : records_(database.collection(form.collection)), access_(access), form_(form) {}

    // Every record of the school in the database's order; one unreadable document fails the list.
    FailureOr<std::vector<Record>> list() const {
        auto snapshot = records_.whereEqualTo(schoolIdField, school().value_or(QString())).get();
        if (!snapshot) return failureOf(snapshot.error());
        std::vector<Record> list;
        for (const DocumentSnapshot& document : *snapshot) {
            FailureOr<Record> record = form_.fromDocument(document);
            if (!record) return record.failure();
            list.push_back(std::move(*record));
        }
        return list;
    }

    FailureOr<Record> byId(const QString& id) const {
        auto snapshot = records_.doc(id).get();
        if (!snapshot) return failureOf(snapshot.error());
        if (!snapshot->exists() || !ofSchool(*snapshot)) return GenericFailure(form_.notFound);
        return form_.fromDocument(*snapshot);
    }

    FailureOr<Record> create(const Record& record) const {
        if (auto allowed = mayWrite(); !allowed) return allowed.failure();
        const std::optional<QString> own = school();
        if (!own || own->isEmpty()) return noSchoolInEffect();
        DocumentMap data = form_.toDocument(record);
        data.set(schoolIdField, *own);
        data.set(QStringLiteral("createdAt"), FieldValue::serverTimestamp());
        data.set(QStringLiteral("updatedAt"), FieldValue::serverTimestamp());
        const DocumentReference document = records_.doc();
        if (auto written = document.set(data); !written) return failureOf(written.error());
        return byId(document.id());
    }

    // Replaces the record's fields and keeps the stored school and creation time. A record of another
    // school is not found; a missing one is left to the database, whose update fails.
    FailureOr<Record> update(const Record& record, const QString& id) const {
        if (auto allowed = mayWrite(); !allowed) return allowed.failure();
        auto stored = records_.doc(id).get();
        if (!stored) return failureOf(stored.error());
        if (stored->exists() && !ofSchool(*stored)) return GenericFailure(form_.notFound);
        DocumentMap data = form_.toDocument(record);
        data.remove(QStringLiteral("createdAt"));
        data.set(QStringLiteral("updatedAt"), FieldValue::serverTimestamp());
        if (auto updated = records_.doc(id).update(data); !updated) return failureOf(updated.error());
        return byId(id);
    }

private:
    std::optional<QString> school() const { return access_.schoolInEffect ? access_.schoolInEffect() : std::nullopt; }

    bool ofSchool(const DocumentSnapshot& document) const {
        const DocumentValue stored = document.get(schoolIdField);
        return stored.isText() && stored.toText() == school().value_or(QString());
    }

    FailureOr<void> mayWrite() const {
        return requirePermission(access_.currentUser ? access_.currentUser() : std::nullopt,
                                 AppPermission::dashboardAdminView);
    }

    CollectionReference records_;
    const RegisterAccessSources& access_;
    const AcademicForm<Record>& form_;
};

} // namespace

AcademicRepositoryImpl::AcademicRepositoryImpl(DocumentDatabase database, RegisterAccessSources access)
    : database_(std::move(database)), access_(std::move(access)) {}

FailureOr<std::vector<Term>> AcademicRepositoryImpl::getTerms(const AcademicQueryParams&) {
    return AcademicRegister(database_, access_, termForm).list();
}

FailureOr<Term> AcademicRepositoryImpl::getTermById(const QString& id) {
    return AcademicRegister(database_, access_, termForm).byId(id);
}

FailureOr<Term> AcademicRepositoryImpl::createTerm(const Term& term) {
    return AcademicRegister(database_, access_, termForm).create(term);
}

FailureOr<Term> AcademicRepositoryImpl::updateTerm(const Term& term) {
    return AcademicRegister(database_, access_, termForm).update(term, term.id);
}

FailureOr<std::vector<Exam>> AcademicRepositoryImpl::getExams(const AcademicQueryParams&) {
    return AcademicRegister(database_, access_, examForm).list();
}

FailureOr<Exam> AcademicRepositoryImpl::getExamById(const QString& id) {
    return AcademicRegister(database_, access_, examForm).byId(id);
}

FailureOr<Exam> AcademicRepositoryImpl::createExam(const Exam& exam) {
    return AcademicRegister(database_, access_, examForm).create(exam);
}

FailureOr<Exam> AcademicRepositoryImpl::updateExam(const Exam& exam) {
    return AcademicRegister(database_, access_, examForm).update(exam, exam.id);
}

} // namespace morvik
