#include "app/core/offline/sync/sync_entity_targets.h"

#include <QtCore/QHash>

namespace morvik {

std::optional<SyncUploadTarget> uploadTargetOf(const QString& entityType) {
    using enum LocalEntityType;
    static const QHash<QString, SyncUploadTarget> targets{
        {QStringLiteral("student"), {QStringLiteral("students"), student}},
        {QStringLiteral("teacher"), {QStringLiteral("teachers"), teacher}},
        {QStringLiteral("attendance"), {QStringLiteral("attendance"), attendance}},
        {QStringLiteral("homework"), {QStringLiteral("homeworks"), homework}},
        {QStringLiteral("fee_structure"), {QStringLiteral("fee_structures"), fee}},
        {QStringLiteral("fee_ledger"), {QStringLiteral("fee_ledgers"), fee}},
        {QStringLiteral("fee_payment"), {QStringLiteral("fee_payments"), fee}},
        {QStringLiteral("examination"), {QStringLiteral("examinations"), result}},
        {QStringLiteral("student_mark"), {QStringLiteral("student_marks"), result}},
        {QStringLiteral("settings"), {QStringLiteral("settings"), settings}},
        {QStringLiteral("schoolProfile"), {QStringLiteral("school_profile"), schoolProfile}},
        {QStringLiteral("fin_journal"), {QStringLiteral("fin_journal_entries"), finJournal}},
        {QStringLiteral("fin_account"), {QStringLiteral("fin_accounts"), finAccount}},
    };
    const auto found = targets.constFind(entityType);
    if (found == targets.constEnd()) return std::nullopt;
    return *found;
}

QStringList localIdCandidates(const QString& entityType, const QString& entityId) {
    QStringList candidates{entityId, entityType + u'_' + entityId};
    for (const char* kind : {"structure_", "ledger_", "payment_", "exam_", "mark_", "msg_", "room_"})
        candidates << QString::fromLatin1(kind) + entityId;
    return candidates;
}

} // namespace morvik
