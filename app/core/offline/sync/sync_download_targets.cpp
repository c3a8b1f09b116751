#include "app/core/offline/sync/sync_download_targets.h"

namespace morvik {

QString SyncDownloadTarget::localId(const QString& documentId) const {
    return kind ? *kind + u'_' + documentId : documentId;
}

const std::vector<SyncDownloadTarget>& syncDownloadTargets() {
    static const std::vector<SyncDownloadTarget> targets = {
        {QStringLiteral("students"), LocalEntityType::student, std::nullopt},
        {QStringLiteral("teachers"), LocalEntityType::teacher, std::nullopt},
        {QStringLiteral("attendance"), LocalEntityType::attendance, std::nullopt},
        {QStringLiteral("homeworks"), LocalEntityType::homework, std::nullopt},
        {QStringLiteral("fee_structures"), LocalEntityType::fee, QStringLiteral("structure")},
        {QStringLiteral("fee_ledgers"), LocalEntityType::fee, QStringLiteral("ledger")},
        {QStringLiteral("fee_payments"), LocalEntityType::fee, QStringLiteral("payment")},
        {QStringLiteral("student_marks"), LocalEntityType::result, QStringLiteral("mark")},
        {QStringLiteral("examinations"), LocalEntityType::result, QStringLiteral("exam")},
        {QStringLiteral("settings"), LocalEntityType::settings, std::nullopt},
    };
    return targets;
}

} // namespace morvik
