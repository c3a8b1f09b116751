/*
 * Runs the real admission repository over an in-memory document store, passing each repository
 * call through answerRead or answerWrite with its name, the ids it concerns and a lambda holding
 * the real call. Seeding and reading back go straight to the same collection instead, so a test
 * can prepare records and check what a call left behind without going through the switch.
 */
#include "support/admission_register_fake.h"

#include "app/features/admissions/data/admission_dto.h"
#include "app/features/admissions/data/admission_collections.h"

#include "document_database/memory_document_database.h"

#include <gtest/gtest.h>

namespace morvik::testing {

// The repository is built from documents_ and access_, so the header must keep declaring it after
// both: members are initialised in declaration order.
AdmissionRegisterFake::AdmissionRegisterFake(std::optional<AppUser> user)
    : documents_(std::make_shared<MemoryDocumentDatabase>()), access_(std::move(user)),
      register_(documents_, access_.sources()) {}

void AdmissionRegisterFake::seed(const Admission& admission, const QString& schoolId) {
    DocumentMap data = admissionToDocument(admission);
    data.set(QStringLiteral("schoolId"), schoolId);
    // ASSERT_TRUE needs a function returning void and leaves only this one, so the calling test
    // runs on after a failed store.
    ASSERT_TRUE(documents_.collection(collections::admissions).doc(admission.id).set(data));
}

std::vector<Admission> AdmissionRegisterFake::stored() const {
    std::vector<Admission> admissions;
    auto all = documents_.collection(collections::admissions).orderByDocumentId().get();
    EXPECT_TRUE(all);
    // A failed read has already failed the test; the empty list only lets the caller carry on.
    if (!all) return admissions;
    for (const DocumentSnapshot& document : *all) {
        auto admission = admissionFromDocument(document);
        // A document that does not convert fails the test but is left out, so the others are still
        // returned.
        EXPECT_TRUE(admission);
        if (admission) admissions.push_back(std::move(*admission));
    }
    return admissions;
}

FailureOr<std::vector<Admission>> AdmissionRegisterFake::getAdmissions() {
    return answerRead(QStringLiteral("getAdmissions"), {}, [&] { return register_.getAdmissions(); });
}

FailureOr<Admission> AdmissionRegisterFake::createAdmission(const Admission& admission) {
    return answerWrite(QStringLiteral("createAdmission"), {admission.id},
                       [&] { return register_.createAdmission(admission); });
}

FailureOr<void> AdmissionRegisterFake::updateAdmission(const Admission& admission) {
    return answerWrite(QStringLiteral("updateAdmission"), {admission.id},
                       [&] { return register_.updateAdmission(admission); });
}

FailureOr<QString> AdmissionRegisterFake::approveAdmissionAndCreateStudent(const Admission& admission,
                                                                           const AdmissionPlacement& placement) {
    return answerWrite(QStringLiteral("approveAdmissionAndCreateStudent"), {admission.id},
                       [&] { return register_.approveAdmissionAndCreateStudent(admission, placement); });
}

} // namespace morvik::testing
