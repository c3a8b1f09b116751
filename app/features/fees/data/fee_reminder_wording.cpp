/*
 * Builds a fee reminder in two stages. `of` does the reading: it looks up the student's name and
 * the school's template through the caller's database and keeps them with the values that are the
 * same for each parent. `forParent` then adds the one value that differs and renders from what is
 * already held, so one object serves several parents without further reads.
 */
#include "app/features/fees/data/fee_reminder_wording.h"

#include "app/core/utils/date_time_text.h"
#include "app/core/utils/money_text.h"
#include "app/features/communication/data/communication_config_repository.h"
#include "app/features/students/data/student_collections.h"
#include "app/features/students/data/student_dto.h"

#include <utility>

namespace morvik {

namespace {

// Falls back to the student id at four points: the read fails, the document does not exist, it
// does not parse, or the name is blank after trimming.
QString feeReminderStudentName(const DocumentDatabase& documents, const FeeLedger& ledger) {
    const PlatformResult<DocumentSnapshot> stored =
        documents.collection(collections::students).doc(ledger.studentId).get();
    if (!stored || !stored->exists()) return ledger.studentId;
    const FailureOr<Student> student = studentFromDocument(*stored);
    if (!student) return ledger.studentId;
    const QString name = student->fullName().trimmed();
    return name.isEmpty() ? ledger.studentId : name;
}

// A failed read of the templates counts as an empty list, so it never stops a reminder.
MessageTemplate feeReminderTemplate(const DocumentDatabase& documents, const QString& schoolId) {
    const FailureOr<std::vector<MessageTemplate>> school =
        CommunicationConfigRepository(documents).getTemplates(schoolId);
    // The system ships a push fee reminder, so there is always one.
    return chooseMessageTemplate(school ? *school : std::vector<MessageTemplate>(), CommunicationCategory::feeReminder,
                                 CommunicationChannel::fcm)
        .value();
}

} // namespace

FeeReminderWording::FeeReminderWording(MessageTemplate wording, MessageTemplateValues values)
    : wording_(std::move(wording)), values_(std::move(values)) {}

FeeReminderWording FeeReminderWording::of(const DocumentDatabase& documents, const FeeLedger& ledger,
                                          const QDateTime& dueDate) {
    const QString studentName = feeReminderStudentName(documents, ledger);
    const QString amount = plainMoneyText(ledger.pendingAmount);
    // The body's four texts go in with one `arg` call, which replaces the markers in a single
    // pass; a student name containing "%3" is kept as it is.
    MessageTemplateValues values{
        {QStringLiteral("studentName"), studentName},
        {QStringLiteral("amount"), amount},
        {QStringLiteral("dueDate"), calendarDateText(dueDate)},
        {QStringLiteral("academicYear"), ledger.academicYear},
        {QStringLiteral("title"), QStringLiteral("Fee due reminder")},
        {QStringLiteral("body"), QStringLiteral("Fee pending %1 for %2 (%3), due %4. Please pay at the earliest.")
                                     .arg(amount, studentName, ledger.academicYear, calendarDateText(dueDate))}};
    return FeeReminderWording(feeReminderTemplate(documents, ledger.schoolId), std::move(values));
}

RenderedMessage FeeReminderWording::forParent(const QString& parentName) const {
    // Works on a copy, so one parent's name does not stay behind for the next.
    MessageTemplateValues values = values_;
    values.insert(QStringLiteral("parentName"), parentName);
    return renderMessageTemplate(wording_, values);
}

} // namespace morvik
