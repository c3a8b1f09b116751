#include "app/features/hr/data/hr_document_form.h"

#include "app/core/utils/field_reader.h"

#include "morvik/platform/clock.h"
#include "morvik/platform/document_database.h"

namespace morvik {

FailureOr<HrDocument> hrDocumentFromDocument(const DocumentSnapshot& snapshot, const Clock& clock) {
    DocumentFieldReader r(snapshot.data(), FieldReadMode::strict);
    HrDocument d;
    d.id = snapshot.id();
    d.schoolId = r.text("schoolId");
    d.title = r.text("title");
    d.category = r.text("category", QStringLiteral("other"));
    d.ownerType = r.text("ownerType", QStringLiteral("employee"));
    d.ownerId = r.text("ownerId");
    // "downloadUrl" counts only when there is no "url". The address is written back as "url" in
    // either case, so a record saved again carries it under that key.
    d.url = r.has("url") ? r.optionalText("url") : r.optionalText("downloadUrl");
    d.storagePath = r.optionalText("storagePath");
    d.meta = r.map("meta");
    const DocumentValue* created = r.value("createdAt");
    // A raw value, so a wrong type falls back to the clock instead of failing the strict read.
    d.createdAt = created && created->isTimestamp() ? created->toTimestamp().toDateTime() : clock.now();
    d.verified = r.flag("verified");
    d.verifiedBy = r.optionalText("verifiedBy");
    if (const DocumentValue* verifiedAt = r.value("verifiedAt"); verifiedAt && verifiedAt->isTimestamp())
        d.verifiedAt = verifiedAt->toTimestamp().toDateTime();
    return r.result(std::move(d), serverWrongFieldFailure);
}

DocumentMap hrDocumentToDocument(const HrDocument& document) {
    DocumentMap d{{"schoolId", document.schoolId},
                  {"title", document.title},
                  {"category", document.category},
                  {"ownerType", document.ownerType},
                  {"ownerId", document.ownerId}};
    // Unset optionals are left out, and a merge write then keeps their stored values.
    if (document.url) d.set("url", *document.url);
    if (document.storagePath) d.set("storagePath", *document.storagePath);
    d.set("meta", document.meta);
    d.set("createdAt", Timestamp::fromDateTime(document.createdAt));
    // The flag is written each time, while who checked the file and when follow only if set.
    d.set("verified", document.verified);
    if (document.verifiedBy) d.set("verifiedBy", *document.verifiedBy);
    if (document.verifiedAt) d.set("verifiedAt", Timestamp::fromDateTime(*document.verifiedAt));
    return d;
}

} // namespace morvik
