#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/session/app_user.h"
#include "app/features/communication/domain/communication_config.h"
#include "app/features/communication/domain/message_template.h"
#include "morvik/platform/document_database.h"

#include <functional>
#include <optional>
#include <vector>

namespace morvik {

using CommunicationConfigListener = std::function<void(const FailureOr<CommunicationConfig>&)>;

// The gateway configuration in `communication_config`: one document per school, and "global" for an
// absent or empty school id; and the message templates in `message_templates`.
class CommunicationConfigRepository {
public:
    explicit CommunicationConfigRepository(DocumentDatabase database);

    // The school's document, else the global one, else the built-in default; a failed read or a field
    // of the wrong type is a ServerFailure.
    FailureOr<CommunicationConfig> getConfig(const std::optional<QString>& schoolId) const;
    // Follows the one document (no fallback to the global one): the built-in default while it is missing.
    Subscription watchConfig(const std::optional<QString>& schoolId, CommunicationConfigListener listener) const;
    // Merges the record into the school's document (the global one for an absent or empty id) with
    // "updatedAt" the server time and "updatedBy" the writer. The writer needs communicationsManage and
    // writes only their own school; the global document is the super administrator's alone.
    FailureOr<void> saveConfig(const CommunicationConfig& config, const std::optional<QString>& schoolId,
                               const std::optional<AppUser>& writer) const;

    // Merge-writes the built-in templates in one commit: a school's under "<school id>__<template id>" with
    // its "schoolId", the platform's (no school, the super administrator only) under the template ids.
    // The writer needs communicationsManage and writes only their own school.
    FailureOr<void> seedDefaultTemplates(const std::optional<QString>& schoolId,
                                         const std::optional<AppUser>& writer) const;
    // The school's templates (every template without a school) by document id, each under the id its
    // "id" field holds; the built-in list when there are none or the read fails in any way.
    FailureOr<std::vector<MessageTemplate>> getTemplates(const std::optional<QString>& schoolId) const;

private:
    FailureOr<void> requireWriterOf(const std::optional<QString>& schoolId, const std::optional<AppUser>& writer) const;
    DocumentReference documentOf(const std::optional<QString>& schoolId) const;

    DocumentDatabase database_;
};

} // namespace morvik
