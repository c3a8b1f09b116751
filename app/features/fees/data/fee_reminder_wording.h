#pragma once

#include "app/features/communication/domain/message_template_rendering.h"
#include "app/features/fees/domain/fee_records.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace morvik {

// The words of a fee due reminder, which parents receive as an in-app notification: the school's enabled
// fee-reminder template of the push channel, else the built-in one, its subject the title and its body the
// message. Its fields: "studentName" (the student's full name, else their id), "amount" (the pending amount),
// "dueDate", "academicYear", "parentName" (each parent's own), "title" ("Fee due reminder") and "body" (the
// reminder in one sentence). Any other field stays visible as written.
class FeeReminderWording {
public:
    // Reads the school's templates and the student through the caller's database; a template or student that
    // cannot be read gives the built-in template or the student's id.
    static FeeReminderWording of(const DocumentDatabase& documents, const FeeLedger& ledger, const QDateTime& dueDate);

    // The notification one parent gets.
    RenderedMessage forParent(const QString& parentName) const;

private:
    FeeReminderWording(MessageTemplate wording, MessageTemplateValues values);

    MessageTemplate wording_;
    MessageTemplateValues values_;
};

} // namespace morvik
