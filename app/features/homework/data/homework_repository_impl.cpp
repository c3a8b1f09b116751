/*
 * Reads and writes homeworks and submissions as cloud documents and turns platform errors into
 * failures whose text starts with the operation that failed. Homework changes and markings check
 * the signed-in user before they write. Submission reads are narrowed by the user's reach, which
 * decides whether one query, one per linked child or none is run. Marking splits by status: a
 * graded submission goes to writeGrade, any other to writeMarking. Both merge their fields into
 * the same document and share just the status and the marking time, so neither side wipes the
 * other's remarks.
 */
#include "app/features/homework/data/homework_repository_impl.h"

#include "app/core/offline/sync/deletion_log.h"
#include "app/core/session/require_permission.h"
#include "app/core/utils/field_reader.h"
#include "app/features/homework/data/homework_dto.h"
#include "app/features/homework/domain/homework_access.h"
#include "app/core/session/core_collections.h"
#include "app/features/homework/data/homework_collections.h"
#include "morvik/platform/file_storage.h"

#include <QtCore/QFileInfo>

#include <algorithm>

namespace morvik {

namespace {

// Each prefix ends in a colon and a space because the cause is appended directly: deleteFailed
// with "the homework has no id" reads "Failed to delete homework: the homework has no id".
const QString getHomeworksFailed = QStringLiteral("Failed to get homeworks: ");
const QString createFailed = QStringLiteral("Failed to create homework: ");
const QString updateFailed = QStringLiteral("Failed to update homework: ");
const QString deleteFailed = QStringLiteral("Failed to delete homework: ");
const QString getSubmissionsFailed = QStringLiteral("Failed to get submissions: ");
const QString markFailed = QStringLiteral("Failed to mark submission: ");
const QString uploadFailed = QStringLiteral("Failed to upload file: ");

Failure homeworkFailure(const QString& operation, const QString& cause) {
    return GenericFailure(operation + cause);
}
Failure homeworkFailure(const QString& operation, const PlatformError& error) {
    return homeworkFailure(operation, error.message());
}

// Keeps the order of the texts. An empty input gives an empty list value, so a merged write with
// it empties the stored list instead of leaving the old one.
DocumentList documentTextList(const QStringList& texts) {
    DocumentList list;
    for (const QString& text : texts)
        list.push_back(DocumentValue(text));
    return list;
}

// An absent text becomes an explicit null. In a merged write this clears the stored value, whereas
// leaving the field out would keep the old one.
DocumentValue documentTextOrNull(const std::optional<QString>& text) {
    return text ? DocumentValue(*text) : DocumentValue(nullptr);
}

// The error a transaction body ends with to report a refusal of its own.
const QString& refusedCode = errorCodes::failedPrecondition;

} // namespace

// The storage pointer is kept as given and not owned, so the storage must outlive this repository.
HomeworkRepositoryImpl::HomeworkRepositoryImpl(DocumentDatabase database, FileStorage* storage,
                                               RegisterAccessSources access)
    : database_(std::move(database)), storage_(storage), access_(std::move(access)) {}

// This class holds no user of its own; each operation asks the access sources again.
std::optional<AppUser> HomeworkRepositoryImpl::currentUser() const {
    return access_.signedInUser();
}

// The school always narrows the query, and each given filter narrows it further: a query with
// class "5" and no section or subject runs with two conditions. One document that cannot be read
// fails the whole list, so a caller never gets a silently shortened one.
FailureOr<std::vector<Homework>> HomeworkRepositoryImpl::getHomeworks(const HomeworkQuery& query) {
    Query documents = database_.collection(collections::homeworks).whereEqualTo("schoolId", query.schoolId);
    if (isGiven(query.classId)) documents = documents.whereEqualTo("classId", *query.classId);
    if (isGiven(query.sectionId)) documents = documents.whereEqualTo("sectionId", *query.sectionId);
    if (isGiven(query.subject)) documents = documents.whereEqualTo("subject", *query.subject);
    const auto snapshot = documents.get();
    if (!snapshot) return homeworkFailure(getHomeworksFailed, snapshot.error());
    std::vector<Homework> list;
    list.reserve(snapshot->documents().size());
    for (const DocumentSnapshot& document : *snapshot) {
        auto homework = homeworkFromDocument(document);
        if (!homework) return homeworkFailure(getHomeworksFailed, homework.failure().message);
        list.push_back(std::move(*homework));
    }
    // The query asks for no order, so the list is sorted here once it is complete.
    sortNewestFirst(list);
    return list;
}

// The cloud chooses the id: an id the caller passed is replaced by that of the new document
// reference.
FailureOr<Homework> HomeworkRepositoryImpl::createHomework(const Homework& homework) {
    if (auto allowed = mayManageHomework(currentUser()); !allowed) return allowed.failure();
    const DocumentReference document = database_.collection(collections::homeworks).doc();
    Homework stored = homework;
    stored.id = document.id();
    DocumentMap data = homeworkToDocument(stored);
    // Overrides the creation time that came from the caller's clock. The homework returned below
    // still carries the caller's value, as it is not read back.
    data.set(QStringLiteral("createdAt"), FieldValue::serverTimestamp());
    if (auto written = document.set(data); !written) return homeworkFailure(createFailed, written.error());
    return stored;
}

FailureOr<Homework> HomeworkRepositoryImpl::updateHomework(const Homework& homework) {
    if (auto allowed = mayManageHomework(currentUser()); !allowed) return allowed.failure();
    // Checked before the reference is built, since an empty id names no document.
    if (homework.id.isEmpty()) return homeworkFailure(updateFailed, QStringLiteral("the homework has no id"));
    const DocumentReference document = database_.collection(collections::homeworks).doc(homework.id);
    if (auto written = document.update(homeworkToDocument(homework)); !written)
        return homeworkFailure(updateFailed, written.error());
    return homework;
}

// Reads the document first, because the log entry is filed under the school and the caller passes
// just the id.
FailureOr<void> HomeworkRepositoryImpl::deleteHomework(const QString& id) {
    if (auto allowed = mayManageHomework(currentUser()); !allowed) return allowed.failure();
    if (id.isEmpty()) return homeworkFailure(deleteFailed, QStringLiteral("the homework has no id"));
    // The delete leaves its deletion log entry, so that every desk removes its copy.
    const DocumentReference document = database_.collection(collections::homeworks).doc(id);
    const auto stored = document.get();
    if (!stored) return homeworkFailure(deleteFailed, stored.error());
    const DocumentValue school = stored->get(QStringLiteral("schoolId"));
    // The removal and its log entry travel in one batch, so one is not stored without the other.
    WriteBatch batch = database_.batch();
    // Without a text "schoolId" there is no school to file an entry under, so the document is
    // removed on its own.
    if (school.isText())
        removeWithLogEntry(batch, database_, school.toText(), collections::homeworks, id);
    else
        batch.remove(document);
    if (auto removed = batch.commit(); !removed) return homeworkFailure(deleteFailed, removed.error());
    return {};
}

// Looks up the parent's document by uid. The failure carries no operation prefix; getSubmissions
// and mayMarkFor each put their own in front.
FailureOr<QStringList> HomeworkRepositoryImpl::linkedStudentIds(const AppUser& parent) const {
    const auto document = database_.collection(collections::parents).doc(parent.uid).get();
    if (!document) return failureOf(document.error());
    // A parent without a document counts as having no linked students: they get an empty
    // submission list and may mark for nobody.
    if (!document->exists()) return QStringList{};
    DocumentFieldReader reader(document->data());
    return reader.textList("linkedStudentIds");
}

// Runs the query as given and checks no rights. Callers must have narrowed it to what the user may
// see, which is what getSubmissions does first.
FailureOr<std::vector<HomeworkSubmission>>
HomeworkRepositoryImpl::querySubmissions(const SubmissionQuery& query) const {
    Query documents = database_.collection(collections::homeworkSubmissions).whereEqualTo("schoolId", query.schoolId);
    if (isGiven(query.studentId)) documents = documents.whereEqualTo("studentId", *query.studentId);
    if (isGiven(query.homeworkId)) documents = documents.whereEqualTo("homeworkId", *query.homeworkId);
    const auto snapshot = documents.get();
    if (!snapshot) return homeworkFailure(getSubmissionsFailed, snapshot.error());
    std::vector<HomeworkSubmission> list;
    list.reserve(snapshot->documents().size());
    for (const DocumentSnapshot& document : *snapshot) {
        auto submission = submissionFromDocument(document);
        // As with homeworks, one unreadable submission fails the whole list.
        if (!submission) return homeworkFailure(getSubmissionsFailed, submission.failure().message);
        list.push_back(std::move(*submission));
    }
    return list;
}

// Turns the user's reach into queries. Asking for a student outside that reach gives an empty list
// rather than a failure. The own and linked cases dereference the user, so submissionReach must
// answer with them only when someone is signed in.
FailureOr<std::vector<HomeworkSubmission>> HomeworkRepositoryImpl::getSubmissions(const SubmissionQuery& query) {
    const auto user = currentUser();
    switch (submissionReach(user)) {
    case SubmissionReach::schoolWide:
        return querySubmissions(query);
    case SubmissionReach::ownRecords: {
        if (isGiven(query.studentId) && *query.studentId != user->uid) return std::vector<HomeworkSubmission>{};
        // The student's uid is set even when the query named no student, so the query cannot
        // return the whole school's submissions.
        SubmissionQuery own = query;
        own.studentId = user->uid;
        return querySubmissions(own);
    }
    case SubmissionReach::linkedStudents: {
        const auto linked = linkedStudentIds(*user);
        if (!linked) return homeworkFailure(getSubmissionsFailed, linked.failure().message);
        std::vector<HomeworkSubmission> list;
        // One query per child, with results in link order. With children "s1" and "s2" and a query
        // for "s2", "s1" is skipped and one query runs; a query for "s9" skips both and gives an
        // empty list. A failure for one child ends the whole read, and what was gathered so far is
        // dropped.
        for (const QString& studentId : *linked) {
            if (isGiven(query.studentId) && *query.studentId != studentId) continue;
            SubmissionQuery child = query;
            child.studentId = studentId;
            auto submissions = querySubmissions(child);
            if (!submissions) return submissions;
            list.insert(list.end(), submissions->begin(), submissions->end());
        }
        return list;
    }
    case SubmissionReach::none:
        break;
    }
    // Reached when the user has no reach at all. The permission check supplies the refusal to
    // report; if it passes nevertheless, the list is empty.
    if (auto refused = requirePermission(user, AppPermission::homeworkView); !refused) return refused.failure();
    return std::vector<HomeworkSubmission>{};
}

// Allows the student in person or a parent linked to them. Everyone else gets the refusal at the
// end, staff included, since their way to change a submission is grading.
FailureOr<void> HomeworkRepositoryImpl::mayMarkFor(const QString& studentId) const {
    const auto user = currentUser();
    if (user && user->role == UserRole::student && user->uid == studentId) return {};
    if (user && user->role == UserRole::parent) {
        const auto linked = linkedStudentIds(*user);
        // A failed lookup of the links is reported as such, so that it is not mistaken for a
        // refusal.
        if (!linked) return homeworkFailure(markFailed, linked.failure().message);
        if (linked->contains(studentId)) return {};
    }
    return GenericFailure(QStringLiteral("Only the student or a linked parent may mark this submission"));
}

// The status of the incoming submission picks the path, and each path has its own check. A student
// who sends the graded status therefore needs the right to manage homework and does not reach
// writeGrade by owning the submission.
FailureOr<void> HomeworkRepositoryImpl::markSubmission(const HomeworkSubmission& submission) {
    if (submission.status == submissionStatus::graded) {
        if (auto allowed = mayManageHomework(currentUser()); !allowed) return allowed.failure();
        return writeGrade(submission);
    }
    if (auto allowed = mayMarkFor(submission.studentId); !allowed) return allowed;
    return writeMarking(submission);
}

FailureOr<void> HomeworkRepositoryImpl::writeMarking(const HomeworkSubmission& submission) {
    // Without an id, one is made from the homework and the student, so a first marking needs no
    // earlier read to find its document.
    const QString id =
        submission.id.isEmpty() ? submissionIdOf(submission.homeworkId, submission.studentId) : submission.id;
    const DocumentReference document = database_.collection(collections::homeworkSubmissions).doc(id);
    // The student's side only, merged: the teacher's grade, remarks and files stay as they are.
    DocumentMap data;
    data.set(QStringLiteral("schoolId"), submission.schoolId);
    data.set(QStringLiteral("homeworkId"), submission.homeworkId);
    data.set(QStringLiteral("studentId"), submission.studentId);
    data.set(QStringLiteral("status"), submission.status);
    data.set(QStringLiteral("studentRemarks"), documentTextOrNull(submission.studentRemarks));
    data.set(QStringLiteral("studentAttachments"), documentTextList(submission.studentAttachments));
    // The server's time is stored, so the "markedAt" the caller passed is not used.
    data.set(QStringLiteral("markedAt"), FieldValue::serverTimestamp());
    // Carries the reason out of the transaction body, so that the caller gets alreadyGraded()
    // itself and not a platform error behind the marking prefix.
    bool graded = false;
    const auto committed = database_.runTransaction([&](Transaction& transaction) -> PlatformResult<void> {
        // Reset on entry, so that a body run more than once does not keep the answer of an earlier
        // run.
        graded = false;
        const auto stored = transaction.get(document);
        // The rules show a student only a document that is theirs, so a missing one is refused as well:
        // the write that follows is judged by the rules on its own.
        if (!stored && stored.error().code() != errorCodes::permissionDenied) return stored.error();
        if (stored && stored->exists()) {
            // Checked within the transaction, together with the write, so that a grade given
            // between the two is not overlooked. A status that is not text does not count as
            // graded.
            const DocumentValue status = stored->get(QStringLiteral("status"));
            if (status.isText() && status.toText() == submissionStatus::graded) {
                graded = true;
                return PlatformError(refusedCode, alreadyGraded().message);
            }
            // The id may come from the caller, so it could name a document of another student or
            // homework. Merging into that one would reassign it.
            if (stored->get(QStringLiteral("studentId")) != DocumentValue(submission.studentId) ||
                stored->get(QStringLiteral("homeworkId")) != DocumentValue(submission.homeworkId))
                return PlatformError(refusedCode, QStringLiteral("the submission belongs to another student"));
        }
        // Merged, so it serves both cases: it creates the first marking and updates a later one.
        transaction.set(document, data, SetOptions::merged());
        return {};
    });
    // Comes before the general check, because a refused transaction also counts as not committed
    // and would hide the specific reason.
    if (graded) return alreadyGraded();
    if (!committed) return homeworkFailure(markFailed, committed.error());
    return {};
}

// Grades a submission that already exists. Unlike writeMarking it makes up no id, and the fields
// it writes do not say which school, homework or student they belong to.
FailureOr<void> HomeworkRepositoryImpl::writeGrade(const HomeworkSubmission& submission) {
    if (submission.id.isEmpty()) return homeworkFailure(markFailed, QStringLiteral("the submission has no id"));
    const DocumentReference document = database_.collection(collections::homeworkSubmissions).doc(submission.id);
    // The teacher's side only, merged: the student's remarks and files stay as they are.
    DocumentMap data;
    data.set(QStringLiteral("status"), submission.status);
    data.set(QStringLiteral("grade"), documentTextOrNull(submission.grade));
    data.set(QStringLiteral("teacherRemarks"), documentTextOrNull(submission.teacherRemarks));
    // Grading moves this time as well, so after it the field tells when the grade was written, not
    // when the student marked.
    data.set(QStringLiteral("markedAt"), FieldValue::serverTimestamp());
    const auto committed = database_.runTransaction([&](Transaction& transaction) -> PlatformResult<void> {
        const auto stored = transaction.get(document);
        if (!stored) return stored.error();
        // The merged write below could otherwise create a document holding a grade but no student.
        if (!stored->exists())
            return PlatformError(errorCodes::notFound, QStringLiteral("no submission ") + submission.id);
        transaction.set(document, data, SetOptions::merged());
        return {};
    });
    if (!committed) return homeworkFailure(markFailed, committed.error());
    return {};
}

QString HomeworkRepositoryImpl::contentTypeOf(const QString& fileName) {
    // Takes what follows the last dot, in lower case: "scan.final.PDF" gives "pdf", while
    // "notes.tar.gz" gives "gz" and so an empty type.
    const QString extension = QFileInfo(fileName).suffix().toLower();
    if (extension == QLatin1String("pdf")) return QStringLiteral("application/pdf");
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg")) return QStringLiteral("image/jpeg");
    if (extension == QLatin1String("png")) return QStringLiteral("image/png");
    if (extension == QLatin1String("doc")) return QStringLiteral("application/msword");
    if (extension == QLatin1String("docx"))
        return QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document");
    return {};
}

// Stores the file first and then asks for its address, which is the value returned. The content
// type comes from the local file's name, not from the storage path.
FailureOr<QString> HomeworkRepositoryImpl::uploadFile(const QString& storagePath, const QString& localFile) {
    if (!storage_) return homeworkFailure(uploadFailed, QStringLiteral("file storage is not available"));
    StorageUploadMetadata metadata;
    metadata.contentType = contentTypeOf(localFile);
    if (auto stored = storage_->putFile(storagePath, localFile, metadata); !stored)
        return homeworkFailure(uploadFailed, stored.error());
    auto address = storage_->downloadUrl(storagePath);
    // A failure here comes after the file has been stored, so the upload fails for the caller
    // while the file stays at its path.
    if (!address) return homeworkFailure(uploadFailed, address.error());
    return *address;
}

} // namespace morvik
