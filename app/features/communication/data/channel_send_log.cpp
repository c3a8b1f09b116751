/*
 * Recognises credentials that were never filled in, and turns a send's result into its delivery
 * log entry, handing the same result back for the caller to return.
 */
#include "app/features/communication/data/channel_send_log.h"

namespace morvik {

bool isCredentialPlaceholder(const QString& marker, PlaceholderMarkers markers) {
    const QString value = marker.trimmed().toUpper();
    if (value.isEmpty() || value.contains(QStringLiteral("YOUR_")) || value.contains(QStringLiteral("PLACEHOLDER")))
        return true;
    // Compares the whole value, so " changeme " matches after trimming and upper-casing but
    // "CHANGEME2" does not.
    return markers == PlaceholderMarkers::withChangeMe && value == QStringLiteral("CHANGEME");
}

SendResult logChannelSend(const CommunicationLogRepository& log, CommunicationLog entry, const SendResult& result) {
    entry.status = result.success ? DeliveryStatus::sent : DeliveryStatus::failed;
    entry.providerMessageId = result.providerMessageId;
    entry.error = result.lastError;
    entry.attempts = 1;
    (void)log.writeLog(entry);
    return result;
}

} // namespace morvik
