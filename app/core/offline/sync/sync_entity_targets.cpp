/*
 * Holds the fixed table from a queued change's entity type to its cloud collection and local
 * table, and lists the ids under which the local row of such a change may be stored. Several types
 * share one table, so their rows can carry a prefix before the document's id.
 */
#include "app/core/offline/sync/sync_entity_targets.h"

#include "morvik/platform/collection_names.h"

#include <QtCore/QHash>

namespace morvik {

std::optional<SyncUploadTarget> uploadTargetOf(const QString& entityType) {
    using enum LocalEntityType;
    static const QHash<QString, SyncUploadTarget> targets{
        {QStringLiteral("student"), {collections::students, student}},
        {QStringLiteral("teacher"), {collections::teachers, teacher}},
        {QStringLiteral("attendance"), {collections::attendance, attendance}},
        {QStringLiteral("homework"), {collections::homeworks, homework}},
        {QStringLiteral("fee_structure"), {collections::feeStructures, fee}},
        {QStringLiteral("fee_ledger"), {collections::feeLedgers, fee}},
        {QStringLiteral("fee_payment"), {collections::feePayments, fee}},
        {QStringLiteral("examination"), {collections::examinations, result}},
        {QStringLiteral("student_mark"), {collections::studentMarks, result}},
        {QStringLiteral("settings"), {collections::settings, settings}},
        {QStringLiteral("schoolProfile"), {collections::schoolProfile, schoolProfile}},
        {QStringLiteral("fin_journal"), {QStringLiteral("fin_journal_entries"), finJournal}},
        {QStringLiteral("fin_account"), {QStringLiteral("fin_accounts"), finAccount}},
    };
    // The lookup is exact and case-sensitive; an unlisted type has no target.
    const auto found = targets.constFind(entityType);
    if (found == targets.constEnd()) return std::nullopt;
    return *found;
}

QStringList localIdCandidates(const QString& entityType, const QString& entityId) {
    // The plain id comes first, then the prefixed ones, whatever the type: "fee_payment" with "p1"
    // gives "p1", "fee_payment_p1", "structure_p1", "ledger_p1", "payment_p1" and so on.
    QStringList candidates{entityId, entityType + u'_' + entityId};
    for (const char* kind : {"structure_", "ledger_", "payment_", "exam_", "mark_", "msg_", "room_"})
        candidates << QString::fromLatin1(kind) + entityId;
    return candidates;
}

} // namespace morvik
