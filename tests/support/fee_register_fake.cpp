/*
 * Answers fee questions by running a real FeeRepositoryImpl over a document database, with each
 * call first handed to the inherited switch as a name, a list of arguments and a lambda. Reads go
 * through answerRead and writes through answerWrite, and the repository is reached only when the
 * lambda is run. Seeding writes documents straight to the collections, so it passes through
 * neither the switch nor the repository.
 */
#include "support/fee_register_fake.h"

#include "app/features/fees/data/fee_dto.h"
#include "app/features/fees/data/fee_collections.h"

#include "document_database/memory_document_database.h"

#include <gtest/gtest.h>

namespace morvik::testing {

// The members are built in the order of their declaration, not of this list: the clock, the
// database, the access, then register_, which is built from the other three and so must stay
// declared last.
FeeRegisterFake::FeeRegisterFake(std::optional<AppUser> user)
    : documents_(std::make_shared<MemoryDocumentDatabase>()), access_(std::move(user)),
      register_(documents_, nullptr, ownClock_, access_.sources()) {}

// The repository works on the given clock here; ownClock_ still exists but has no part in its
// answers.
FeeRegisterFake::FeeRegisterFake(DocumentDatabase documents, std::optional<AppUser> user, const Clock& clock)
    : documents_(std::move(documents)), access_(std::move(user)),
      register_(documents_, nullptr, clock, access_.sources()) {}

// ASSERT_TRUE returns from the enclosing function, which therefore has to return void. A failed
// store marks the test as failed but does not by itself stop the test body that called seed.
void FeeRegisterFake::seed(const FeeStructure& structure) {
    ASSERT_TRUE(
        documents_.collection(collections::feeStructures).doc(structure.id).set(feeStructureToDocument(structure)));
}

void FeeRegisterFake::seed(const FeeLedger& ledger) {
    ASSERT_TRUE(documents_.collection(collections::feeLedgers).doc(ledger.id).set(feeLedgerToDocument(ledger)));
}

void FeeRegisterFake::seed(const FeePayment& payment) {
    ASSERT_TRUE(documents_.collection(collections::feePayments).doc(payment.id).set(feePaymentToDocument(payment)));
}

// The lambda captures the arguments by reference, so it may run only while this call lasts.
FailureOr<std::vector<FeeStructure>> FeeRegisterFake::getFeeStructures(const QString& schoolId,
                                                                       const QString& academicYear) {
    return answerRead(QStringLiteral("getFeeStructures"), {schoolId, academicYear},
                      [&] { return register_.getFeeStructures(schoolId, academicYear); });
}

FailureOr<std::vector<FeeLedger>> FeeRegisterFake::getStudentLedgers(const QString& schoolId,
                                                                     const QString& academicYear) {
    return answerRead(QStringLiteral("getStudentLedgers"), {schoolId, academicYear},
                      [&] { return register_.getStudentLedgers(schoolId, academicYear); });
}

FailureOr<std::optional<FeeLedger>>
FeeRegisterFake::getLedgerForStudent(const QString& schoolId, const QString& studentId, const QString& academicYear) {
    return answerRead(QStringLiteral("getLedgerForStudent"), {schoolId, studentId, academicYear},
                      [&] { return register_.getLedgerForStudent(schoolId, studentId, academicYear); });
}

FailureOr<std::vector<FeePayment>> FeeRegisterFake::getPayments(const QString& schoolId, const QString& ledgerId) {
    return answerRead(QStringLiteral("getPayments"), {schoolId, ledgerId},
                      [&] { return register_.getPayments(schoolId, ledgerId); });
}

// The arguments are the school and the payment's own id; the ledger it belongs to is not among
// them.
FailureOr<void> FeeRegisterFake::recordPayment(const FeePayment& payment) {
    return answerWrite(QStringLiteral("recordPayment"), {payment.schoolId, payment.id},
                       [&] { return register_.recordPayment(payment); });
}

FailureOr<void> FeeRegisterFake::saveFeeLedger(const FeeLedger& ledger) {
    return answerWrite(QStringLiteral("saveFeeLedger"), {ledger.schoolId, ledger.id},
                       [&] { return register_.saveFeeLedger(ledger); });
}

FailureOr<FeeDashboardMetrics> FeeRegisterFake::getDashboardMetrics(const QString& schoolId,
                                                                    const QString& academicYear) {
    return answerRead(QStringLiteral("getDashboardMetrics"), {schoolId, academicYear},
                      [&] { return register_.getDashboardMetrics(schoolId, academicYear); });
}

} // namespace morvik::testing
