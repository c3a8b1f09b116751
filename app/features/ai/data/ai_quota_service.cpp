/*
 * Decides whether a request may go to a provider and, where a request limit applies, takes a
 * numbered place in the school's day by creating a document. The tests run in order: exemptions,
 * the day's tokens, then a count of the places taken. Only after these does a transaction look for
 * a free place and write it, which settles requests sent at the same moment. A figure that cannot
 * be read leads to a refusal, not to a free pass.
 */
#include "app/features/ai/data/ai_quota_service.h"

#include "app/core/session/app_user.h"
#include "app/features/ai/data/ai_collections.h"
#include "app/features/ai/data/ai_usage_analytics_service.h"

#include "morvik/platform/clock.h"

namespace morvik {

namespace {

// Each conflicting commit means another desk took a place, so a send tries again at most this often.
constexpr int aiQuotaReserveAttempts = 16;

AiQuotaCheck aiQuotaUncheckable() {
    return AiQuotaCheck::deny(QStringLiteral("Daily AI request limit could not be checked. Try again later."));
}

QString aiQuotaRequestsReached(qint64 taken, qint64 limit) {
    return QStringLiteral(
               "Daily AI request limit reached (%1 / %2). Try again tomorrow or raise limits in AI Settings.")
        .arg(taken)
        .arg(limit);
}

} // namespace

AiQuotaService::AiQuotaService(DocumentDatabase documents, std::shared_ptr<const AiUsageAnalyticsService> usage,
                               const Clock& clock)
    : documents_(std::move(documents)), usage_(std::move(usage)), clock_(clock) {}

// Counts the documents that `reserve` writes. The field names and the form of the day must stay
// the same in both, or places taken would not be counted.
PlatformResult<qint64> AiQuotaService::reservedToday(const QString& schoolId, const QString& day) const {
    return documents_.collection(collections::aiQuotaReservations)
        .whereEqualTo(QStringLiteral("schoolId"), schoolId)
        .whereEqualTo(QStringLiteral("day"), day)
        .count();
}

AiQuotaCheck AiQuotaService::reserve(const QString& featureKey, const AppUser& user,
                                     const std::optional<QString>& schoolId, const AiSettings& settings) const {
    // These requests pass without a document, so they use up none of a school's places.
    if (user.role == UserRole::superAdmin || !schoolId || schoolId->isEmpty()) return AiQuotaCheck::ok();
    // One reading of the clock serves both the token window and the day's name, so a request made
    // around midnight is not judged by two different days.
    const QDateTime now = clock_.now();
    QDateTime midnight = now;
    midnight.setTime(QTime(0, 0));
    // A limit of zero or less means no limit, here and for the requests below.
    if (settings.dailyTokenLimit > 0) {
        const auto tokens = usage_->tokensSince(*schoolId, midnight);
        if (!tokens) return aiQuotaUncheckable();
        // Only tokens already recorded count: with a limit of 1000 and 999 used the request still
        // passes, whatever it then uses itself.
        if (tokens.value() >= settings.dailyTokenLimit)
            return AiQuotaCheck::deny(QStringLiteral("Daily AI token limit reached (%1 / %2). Try again tomorrow or "
                                                     "raise limits in AI Settings.")
                                          .arg(tokens.value())
                                          .arg(settings.dailyTokenLimit));
    }
    const qint64 limit = settings.dailyRequestLimit;
    if (limit <= 0) return AiQuotaCheck::ok();
    const QString day = now.date().toString(Qt::ISODate);
    // The count only says where to start looking: the places themselves decide, read in the transaction.
    const auto taken = reservedToday(*schoolId, day);
    if (!taken) return aiQuotaUncheckable();
    if (taken.value() >= limit) return AiQuotaCheck::deny(aiQuotaRequestsReached(taken.value(), limit));
    const CollectionReference places = documents_.collection(collections::aiQuotaReservations);
    bool full = false;
    const PlatformResult<void> reserved = documents_.runTransaction(
        [&](Transaction& transaction) -> PlatformResult<void> {
            // The body runs again after a conflicting commit, so the mark of an earlier attempt
            // has to be cleared.
            full = false;
            // With a limit of 5 and 3 places counted the search starts at 4; if another desk has
            // taken 4 by now it tries 5, and if that is gone too the day is full.
            for (qint64 place = taken.value() + 1; place <= limit; ++place) {
                // The id is made of school, day and place, so two desks after the same place meet
                // on one document and the transaction can see the conflict. An id chosen at random
                // would let both in.
                const DocumentReference document =
                    places.doc(*schoolId + QStringLiteral("__") + day + QStringLiteral("__") + QString::number(place));
                const auto read = transaction.get(document);
                if (!read) return read.error();
                if (read->exists()) continue;
                transaction.set(document, {{QStringLiteral("schoolId"), *schoolId},
                                           {QStringLiteral("day"), day},
                                           {QStringLiteral("place"), place},
                                           {QStringLiteral("userId"), user.uid},
                                           {QStringLiteral("feature"), featureKey},
                                           {QStringLiteral("createdAt"), FieldValue::serverTimestamp()}});
                return {};
            }
            // A full day is a transaction that succeeds and writes nothing; the flag keeps it
            // apart from a failed read, which gets another message.
            full = true;
            return {};
        },
        aiQuotaReserveAttempts);
    // Tested before `full`, since after a failed transaction the flag tells only of an attempt
    // that did not go through.
    if (!reserved) return aiQuotaUncheckable();
    if (full) return AiQuotaCheck::deny(aiQuotaRequestsReached(limit, limit));
    return AiQuotaCheck::ok();
}

} // namespace morvik
