#pragma once

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace morvik {

// A numbered complaint of the school office. Times are local ISO-8601 text without a zone, as made.
struct Complaint {
    QString id;
    QString complaintNumber;
    QString type;
    QString category;
    QString priority;
    QString submittedBy;
    QString title;
    QString description;
    std::optional<QString> assignedTo;
    QString status = QStringLiteral("Pending");
    QString createdDate;
    std::optional<QString> resolvedDate;
    std::optional<QString> resolutionNotes;

    bool operator==(const Complaint&) const = default;
    // Neither exactly "Resolved" nor exactly "Closed".
    bool isOpen() const;
};

struct ServiceRequest {
    QString id;
    QString title;
    QString category;
    QString description;
    QString submittedBy;
    QString date;
    QString status = QStringLiteral("Pending");

    bool operator==(const ServiceRequest&) const = default;
};

struct Suggestion {
    QString id;
    QString title;
    QString description;
    QString submittedBy;
    QString department;
    QString date;
    QString status = QStringLiteral("Pending");

    bool operator==(const Suggestion&) const = default;
};

qsizetype openComplaintCount(const std::vector<Complaint>& complaints);

} // namespace morvik
