#pragma once

#include "app/core/push/communication_category.h"
#include "app/core/utils/json.h"
#include "app/features/communication/domain/communication_vocabulary.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

namespace morvik {

// One message a school sends over its channels to an audience of roles, classes, sections and users.
struct CommunicationCampaign {
    // The document id; empty for a campaign not yet saved.
    QString id;
    QString title;
    QString body;
    CommunicationCategory category = CommunicationCategory::general;
    std::vector<CommunicationChannel> channels;
    CampaignStatus status = CampaignStatus::draft;
    QDateTime createdAt;
    std::optional<QString> schoolId;
    // "Normal", "High" or "Emergency".
    QString priority = QStringLiteral("Normal");
    // Role texts such as "student" or "schooladmin".
    QStringList audienceRoles;
    QStringList departmentIds;
    QStringList classIds;
    QStringList sectionIds;
    QStringList userIds;
    std::optional<QDateTime> scheduledAt;
    std::optional<QString> recurringCron;
    QStringList attachmentUrls;
    // The uid of the user who made it.
    std::optional<QString> createdBy;
    std::optional<QDateTime> sentAt;
    // After a dispatch: "queued", how many messages went into the queue.
    Json stats = Json::object();

    bool operator==(const CommunicationCampaign&) const = default;
};

} // namespace morvik
