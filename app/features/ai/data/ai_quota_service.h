#pragma once

#include "app/features/ai/domain/ai_settings.h"

#include "morvik/platform/document_database.h"

#include <QtCore/QString>

#include <memory>
#include <optional>

namespace morvik {

class AiUsageAnalyticsService;
class Clock;
struct AppUser;

// Whether a request may go to a provider, and the message shown in place of the reply when not.
struct AiQuotaCheck {
    bool allowed = true;
    std::optional<QString> message;

    static AiQuotaCheck ok() { return {}; }
    static AiQuotaCheck deny(QString message) { return {false, std::move(message)}; }
    bool operator==(const AiQuotaCheck&) const = default;
};

// The daily limits of a school, drawn on by every feature alike. A request takes its place in the day's
// count before it goes to a provider: the place is a reservation document numbered 1 to the day's request
// limit, created in a transaction, so that desks sending at once never pass the limit together. A place
// once taken stays counted, also for a reply that fails or is cancelled: the provider may bill a request
// it has been sent. The day's tokens are those the usage events of the day record; a request is refused
// once they reach the token limit. A count that cannot be read refuses.
class AiQuotaService {
public:
    AiQuotaService(DocumentDatabase documents, std::shared_ptr<const AiUsageAnalyticsService> usage,
                   const Clock& clock);

    // Takes the user's place in the day's count for `featureKey`, or says why not.
    AiQuotaCheck reserve(const QString& featureKey, const AppUser& user, const std::optional<QString>& schoolId,
                         const AiSettings& settings) const;

private:
    PlatformResult<qint64> reservedToday(const QString& schoolId, const QString& day) const;

    DocumentDatabase documents_;
    std::shared_ptr<const AiUsageAnalyticsService> usage_;
    const Clock& clock_;
};

} // namespace morvik
