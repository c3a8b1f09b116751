#include "app/core/offline/sync/sync_download_targets.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

QString SyncDownloadTarget::localId(const QString& documentId) const {
    return kind ? *kind + u'_' + documentId : documentId;
}

const std::vector<SyncDownloadTarget>& syncDownloadTargets() {
    static const std::vector<SyncDownloadTarget> targets = {
        {collections::students, LocalEntityType::student, std::nullopt},
        {collections::teachers, LocalEntityType::teacher, std::nullopt},
        {collections::attendance, LocalEntityType::attendance, std::nullopt},
        {collections::homeworks, LocalEntityType::homework, std::nullopt},
        {collections::feeStructures, LocalEntityType::fee, QStringLiteral("structure")},
        {collections::feeLedgers, LocalEntityType::fee, QStringLiteral("ledger")},
        {collections::feePayments, LocalEntityType::fee, QStringLiteral("payment")},
        {collections::studentMarks, LocalEntityType::result, QStringLiteral("mark")},
        {collections::examinations, LocalEntityType::result, QStringLiteral("exam")},
        {collections::settings, LocalEntityType::settings, std::nullopt},
    };
    return targets;
}

} // namespace morvik
