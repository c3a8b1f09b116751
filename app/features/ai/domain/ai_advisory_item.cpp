/*
 * Turns a confidence into its display word and supplies the fixed disclaimer text.
 */
#include "app/features/ai/domain/ai_advisory_item.h"

namespace morvik {

QString aiConfidenceText(AiConfidenceLabel confidence) {
    switch (confidence) {
    case AiConfidenceLabel::high:
        return QStringLiteral("High");
    case AiConfidenceLabel::medium:
        return QStringLiteral("Medium");
    // Low leaves the switch to share the final return, so a value outside the enum also reads as
    // "Low".
    case AiConfidenceLabel::low:
        break;
    }
    return QStringLiteral("Low");
}

QString aiAdvisoryDisclaimer() {
    return QStringLiteral("These outputs are **recommendations only**. ERP modules remain the source of truth. "
                          "Verify data and obtain approvals before acting.");
}

} // namespace morvik
