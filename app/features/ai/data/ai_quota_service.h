#pragma once

#include "app/features/ai/domain/ai_settings.h"

#include <QtCore/QString>

#include <memory>
#include <optional>

namespace morvik {

class AiUsageAnalyticsService;
class Clock;

// Whether a request may go to a provider, and the message shown in place of the reply when not.
struct AiQuotaCheck {
    bool allowed = true;
    std::optional<QString> message;

    static AiQuotaCheck ok() { return {}; }
    static AiQuotaCheck deny(QString message) { return {false, std::move(message)}; }
    bool operator==(const AiQuotaCheck&) const = default;
};

// The daily request limit of a school, drawn on by every feature alike: the school's events since local
// midnight, counted whole; a count that cannot be read refuses.
class AiQuotaService {
public:
    AiQuotaService(std::shared_ptr<const AiUsageAnalyticsService> usage, const Clock& clock);

    AiQuotaCheck check(const QString& featureKey, bool isSuperAdmin, const std::optional<QString>& schoolId,
                       const AiSettings& settings) const;

private:
    std::shared_ptr<const AiUsageAnalyticsService> usage_;
    const Clock& clock_;
};

} // namespace morvik
