#pragma once

#include "app/features/communication/data/communication_log_repository.h"
#include "app/features/communication/domain/send_result.h"

#include <QtCore/QString>

namespace morvik {

// How a credential marker of the gateway configuration is read: WhatsApp's also takes "CHANGEME" for
// one that was never filled in.
enum class PlaceholderMarkers { standard, withChangeMe };

// Whether a credential marker says no credential was provisioned: empty after trimming, or holding
// "YOUR_" or "PLACEHOLDER" in any case (or equal to "CHANGEME" where asked).
bool isCredentialPlaceholder(const QString& marker, PlaceholderMarkers markers = PlaceholderMarkers::standard);

// The one delivery log entry of a channel send: `sent` for a successful result, else `failed`, with the
// result's id and error. A failed write is ignored: the result stands.
SendResult logChannelSend(const CommunicationLogRepository& log, CommunicationLog entry, const SendResult& result);

} // namespace morvik
