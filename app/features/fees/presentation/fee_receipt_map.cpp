/*
 * Gathers what a fee receipt shows and packs it as a map of named values. One function looks the
 * student up through the repositories in the container, then the class through the student's class
 * id; the other needs no container and combines that result with a payment. Lookup failures are
 * not passed on: they only leave texts short or empty.
 */
#include "app/features/fees/presentation/fee_receipt_map.h"

#include "app/core/state/provider_container.h"
#include "app/core/utils/date_time_text.h"
#include "app/features/school_structure/presentation/structure_providers.h"
#include "app/features/students/presentation/student_providers.h"

namespace morvik {

FeeReceiptStudent feeReceiptStudent(ProviderContainer& container, const QString& studentId) {
    const std::shared_ptr<StudentRepository> students = container.read(studentRepositoryProvider);
    // A missing repository and an empty id are turned into a failure here, so the one check below
    // covers them together with a failed read.
    const FailureOr<Student> student = students && !studentId.isEmpty()
                                           ? students->getStudentById(studentId)
                                           : FailureOr<Student>(documentDatabaseUnavailable());
    if (!student) return {.name = studentId};
    FeeReceiptStudent shown{.name = student->fullName().trimmed(), .admissionNumber = student->admissionNumber};
    const std::shared_ptr<ClassRepository> classes = container.read(classRepositoryProvider);
    if (classes && !student->classId.isEmpty()) {
        if (const FailureOr<ClassEntity> found = classes->getClassById(student->classId)) shown.className = found->name;
    }
    return shown;
}

QVariantMap feeReceiptMap(const FeePayment& payment, const FeeReceiptStudent& student, const QString& installment,
                          const QString& collectedBy) {
    // The payment time is moved to local time before its date is taken, which can change the day:
    // 20:00 UTC on 31 March is 01:30 on 1 April at UTC+5:30, and the receipt then says 1 April.
    return {{QStringLiteral("receiptNumber"), payment.receiptNumber},
            {QStringLiteral("studentName"), student.name},
            {QStringLiteral("admissionNumber"), student.admissionNumber},
            {QStringLiteral("className"), student.className},
            {QStringLiteral("date"), calendarDateText(payment.paymentDate.dateTime.toLocalTime())},
            {QStringLiteral("paymentMode"), payment.paymentMode},
            {QStringLiteral("amount"), payment.amount.rupees()},
            {QStringLiteral("installment"), installment},
            {QStringLiteral("collectedBy"), collectedBy}};
}

} // namespace morvik
