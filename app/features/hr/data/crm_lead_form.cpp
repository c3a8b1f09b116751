/*
 * Turns a stored lead into a CrmLead and back. Reading goes through one strict field reader, whose
 * result() at the end gives either the lead or a failure. Writing is meant for a merge, so a key
 * left out keeps what is stored.
 */
#include "app/features/hr/data/crm_lead_form.h"

#include "app/core/utils/field_reader.h"

#include "morvik/platform/clock.h"
#include "morvik/platform/document_database.h"

namespace morvik {

FailureOr<CrmLead> crmLeadFromDocument(const DocumentSnapshot& snapshot, const Clock& clock) {
    DocumentFieldReader r(snapshot.data(), FieldReadMode::strict);
    CrmLead lead;
    lead.id = snapshot.id();
    lead.schoolId = r.text("schoolId");
    lead.parentName = r.text("parentName");
    lead.phone = r.text("phone");
    lead.email = r.optionalText("email");
    lead.studentName = r.optionalText("studentName");
    lead.classInterested = r.optionalText("classInterested");
    lead.source = LeadSourceX::parse(r.text("source"));
    lead.status = LeadStatusX::parse(r.text("status"));
    lead.assignedTo = r.optionalText("assignedTo");
    // Taken as a raw value and checked here, so a follow-up of another type counts as none even
    // though the reader is strict.
    if (const DocumentValue* followUp = r.value("nextFollowUp"); followUp && followUp->isTimestamp())
        lead.nextFollowUp = followUp->toTimestamp().toDateTime();
    lead.notes = r.textList("notes", ListElements::textOnly);
    lead.documentsVerified = r.flag("documentsVerified");
    const DocumentValue* created = r.value("createdAt");
    // Without a stored timestamp each read gives a new time, and crmLeadToDocument would then
    // store the one it is handed.
    lead.createdAt = created && created->isTimestamp() ? created->toTimestamp().toDateTime() : clock.now();
    return r.result(std::move(lead), serverWrongFieldFailure);
}

DocumentMap crmLeadToDocument(const CrmLead& lead) {
    DocumentMap d;
    d.set("schoolId", lead.schoolId);
    d.set("parentName", lead.parentName);
    d.set("phone", lead.phone);
    // An unset optional is left out, so emptying it in the lead does not clear the stored field.
    if (lead.email) d.set("email", *lead.email);
    if (lead.studentName) d.set("studentName", *lead.studentName);
    if (lead.classInterested) d.set("classInterested", *lead.classInterested);
    d.set("source", LeadSourceX::name(lead.source));
    d.set("status", LeadStatusX::name(lead.status));
    if (lead.assignedTo) d.set("assignedTo", *lead.assignedTo);
    if (lead.nextFollowUp) d.set("nextFollowUp", Timestamp::fromDateTime(*lead.nextFollowUp));
    // Written even when empty, so that removing the last note empties the stored list.
    DocumentList notes;
    for (const QString& note : lead.notes)
        notes.push_back(note);
    d.set("notes", std::move(notes));
    d.set("documentsVerified", lead.documentsVerified);
    d.set("createdAt", Timestamp::fromDateTime(lead.createdAt));
    // Filled in by the server when it writes, so it does not depend on the device's clock;
    // crmLeadFromDocument does not read it.
    d.set("updatedAt", FieldValue::serverTimestamp());
    return d;
}

} // namespace morvik
