#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

namespace morvik {

// How an admission enquiry came in; stored by name.
enum class LeadSource { walkIn, website, phone, whatsapp, referral, other };

struct LeadSourceX {
    static QString name(LeadSource source);
    static QString label(LeadSource source);
    // The Material icon of the source's avatar.
    static QString icon(LeadSource source);
    // The source of this name; other for any other text.
    static LeadSource parse(const QString& name);
    static const std::vector<LeadSource>& all();
};

// The stage of an enquiry in the funnel, in funnel order; stored by name. No stage is final.
enum class LeadStatus { newLead, contacted, counselling, documentsPending, offer, converted, lost };

struct LeadStatusX {
    static QString name(LeadStatus status);
    static QString label(LeadStatus status);
    // The stage of this name; newLead for any other text.
    static LeadStatus parse(const QString& name);
    static const std::vector<LeadStatus>& all();
};

// An admission enquiry (hr_crm_leads): a parent asking about a place for a child.
struct CrmLead {
    QString id;
    QString schoolId;
    QString parentName;
    QString phone;
    std::optional<QString> email;
    std::optional<QString> studentName;
    std::optional<QString> classInterested;
    LeadSource source = LeadSource::other;
    LeadStatus status = LeadStatus::newLead;
    // The uid of the user responsible: the creator.
    std::optional<QString> assignedTo;
    std::optional<QDateTime> nextFollowUp;
    // The history, oldest first.
    QStringList notes;
    bool documentsVerified = false;
    QDateTime createdAt;

    // The live lists compare what they deliver.
    bool operator==(const CrmLead&) const = default;
};

// The note a stage change adds: "Moved to <label> at <local ISO time>".
QString leadStageNote(LeadStatus status, const QDateTime& at);

} // namespace morvik
