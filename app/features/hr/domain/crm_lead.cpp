/*
 * Keeps the stored names, labels and icons of lead sources and stages in two constant tables, from
 * which all conversions are answered. Each enum value needs exactly one row, and the row order is
 * also the order in which `all` lists the values. Reading a name is forgiving and falls back to a
 * default, whereas looking up an enum value relies on its row being there.
 */
#include "app/features/hr/domain/crm_lead.h"

#include "app/core/utils/date_time_text.h"

#include <algorithm>

namespace morvik {

namespace {

struct LeadSourceRow {
    LeadSource source;
    const char* name;
    const char* label;
    const char* icon;
};

// The name is what gets stored, so changing one makes existing records parse as `other`; labels
// and icons can change freely.
constexpr LeadSourceRow leadSourceRows[] = {
    {LeadSource::walkIn, "walkIn", "Walk-in", "directions_walk"},
    {LeadSource::website, "website", "Website", "public"},
    {LeadSource::phone, "phone", "Phone", "phone"},
    {LeadSource::whatsapp, "whatsapp", "WhatsApp", "chat"},
    {LeadSource::referral, "referral", "Referral", "people"},
    {LeadSource::other, "other", "Other", "more_horiz"},
};

struct LeadStatusRow {
    LeadStatus status;
    const char* name;
    const char* label;
};

constexpr LeadStatusRow leadStatusRows[] = {
    {LeadStatus::newLead, "newLead", "New"},
    {LeadStatus::contacted, "contacted", "Contacted"},
    {LeadStatus::counselling, "counselling", "Counselling"},
    {LeadStatus::documentsPending, "documentsPending", "Documents"},
    {LeadStatus::offer, "offer", "Offer"},
    {LeadStatus::converted, "converted", "Converted"},
    {LeadStatus::lost, "lost", "Lost"},
};

// The search result is dereferenced without a check, so a new enumerator must get its row in the
// table before it is used.
const LeadSourceRow& leadSourceRow(LeadSource source) {
    return *std::find_if(std::begin(leadSourceRows), std::end(leadSourceRows),
                         [source](const LeadSourceRow& row) { return row.source == source; });
}

const LeadStatusRow& leadStatusRow(LeadStatus status) {
    return *std::find_if(std::begin(leadStatusRows), std::end(leadStatusRows),
                         [status](const LeadStatusRow& row) { return row.status == status; });
}

} // namespace

QString LeadSourceX::name(LeadSource source) {
    return QString::fromLatin1(leadSourceRow(source).name);
}

QString LeadSourceX::label(LeadSource source) {
    return QString::fromLatin1(leadSourceRow(source).label);
}

QString LeadSourceX::icon(LeadSource source) {
    return QString::fromLatin1(leadSourceRow(source).icon);
}

// The comparison is exact, including case: "walkIn" is found, while "walkin" or the label
// "Walk-in" gives `other`.
LeadSource LeadSourceX::parse(const QString& name) {
    for (const LeadSourceRow& row : leadSourceRows)
        if (name == QLatin1String(row.name)) return row.source;
    return LeadSource::other;
}

const std::vector<LeadSource>& LeadSourceX::all() {
    // Filled from the table on the first call and kept for the rest of the program, so callers may
    // hold on to the reference.
    static const std::vector<LeadSource> sources = [] {
        std::vector<LeadSource> all;
        for (const LeadSourceRow& row : leadSourceRows)
            all.push_back(row.source);
        return all;
    }();
    return sources;
}

QString LeadStatusX::name(LeadStatus status) {
    return QString::fromLatin1(leadStatusRow(status).name);
}

QString LeadStatusX::label(LeadStatus status) {
    return QString::fromLatin1(leadStatusRow(status).label);
}

// Stored names are matched, not labels: "documentsPending" is found, but its label "Documents"
// gives `newLead`.
LeadStatus LeadStatusX::parse(const QString& name) {
    for (const LeadStatusRow& row : leadStatusRows)
        if (name == QLatin1String(row.name)) return row.status;
    return LeadStatus::newLead;
}

const std::vector<LeadStatus>& LeadStatusX::all() {
    static const std::vector<LeadStatus> statuses = [] {
        std::vector<LeadStatus> all;
        for (const LeadStatusRow& row : leadStatusRows)
            all.push_back(row.status);
        return all;
    }();
    return statuses;
}

// Uses the label rather than the stored name, so a move to `documentsPending` reads "Moved to
// Documents at ...". The note is plain text, so a later change of label does not alter notes
// already written.
QString leadStageNote(LeadStatus status, const QDateTime& at) {
    return QStringLiteral("Moved to %1 at %2").arg(LeadStatusX::label(status), isoDateTimeText(at.toLocalTime()));
}

} // namespace morvik
