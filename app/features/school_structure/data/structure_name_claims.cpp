/*
 * Keeps names unique within their scope by storing a claim document beside each record. claimOf
 * turns a record's stored form into the reference of its claim, so equal names in one scope lead
 * to the same document. write() reads the stored record, its former claim, the wanted claim and,
 * if need be, that claim's holder before it writes anything; release() removes the claim of a
 * deleted record.
 */
#include "app/features/school_structure/data/structure_name_claims.h"

#include "app/core/registers/checked_transaction.h"
#include "app/features/school_structure/data/school_structure_collections.h"

#include <QtCore/QCryptographicHash>

#include <optional>
#include <utility>

namespace morvik {

namespace {

const QString nameClaimRecordField = QStringLiteral("recordId");
const QString nameClaimSchoolField = QStringLiteral("schoolId");

// A field that is not text reads as empty, so claimOf gives a reference for any data instead of
// failing.
QString nameClaimText(const DocumentMap& data, const QString& field) {
    const DocumentValue value = data.value(field);
    return value.isText() ? value.toText() : QString();
}

} // namespace

// "  Grade   5 A " becomes "grade 5 a". Claim ids are made from this form, so a change here would
// leave the stored claims under ids that are no longer looked up.
QString structureNormalisedName(const QString& name) {
    return name.simplified().toCaseFolded();
}

// The parts "ab", "c" give the key "2:ab1:c", while "a", "bc" give "1:a2:bc". Lengths count UTF-8
// bytes, not characters. Hashing gives the id a fixed length and keeps characters such as a slash
// in a name out of it.
QString structureClaimId(const QString& collection, const QStringList& parts) {
    QByteArray key;
    for (const QString& part : parts) {
        const QByteArray bytes = part.toUtf8();
        key += QByteArray::number(bytes.size()) + ':' + bytes;
    }
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex());
    return collection + QLatin1Char('-') + digest;
}

StructureNameClaims::StructureNameClaims(DocumentDatabase database, StructureNameRule rule)
    : database_(std::move(database)), rule_(std::move(rule)) {}

DocumentReference StructureNameClaims::claimOf(const DocumentMap& data) const {
    // Without a parent field an empty part still takes its place, so the key has four parts under
    // every rule.
    const QString parent = rule_.parentField.isEmpty() ? QString() : nameClaimText(data, rule_.parentField);
    return database_.collection(collections::structureNameClaims)
        .doc(
            structureClaimId(rule_.collection, {rule_.collection, nameClaimText(data, nameClaimSchoolField), parent,
                                                structureNormalisedName(nameClaimText(data, QStringLiteral("name")))}));
}

// Only the record id is read back by this class; the other fields say in clear what the hashed id
// stands for.
DocumentMap StructureNameClaims::claimData(const DocumentMap& data, const QString& recordId) const {
    DocumentMap claim{{nameClaimSchoolField, nameClaimText(data, nameClaimSchoolField)},
                      {QStringLiteral("collection"), rule_.collection},
                      {QStringLiteral("name"), structureNormalisedName(nameClaimText(data, QStringLiteral("name")))},
                      {nameClaimRecordField, recordId}};
    if (!rule_.parentField.isEmpty()) claim.set(rule_.parentField, nameClaimText(data, rule_.parentField));
    return claim;
}

PlatformResult<bool> StructureNameClaims::heldByAnother(CheckedTransaction& checked, const DocumentSnapshot& claim,
                                                        const QString& recordId) const {
    if (!claim.exists()) return false;
    const QString holder = nameClaimText(claim.data(), nameClaimRecordField);
    if (holder.isEmpty() || holder == recordId) return false;
    auto record = checked.get(database_.collection(rule_.collection).doc(holder));
    if (!record) return record.error();
    // The holder's claim is worked out afresh from its present data. If the claim on "grade 5"
    // names a record now called "Grade 6", the two references differ and the name is free.
    return record->exists() && claimOf(record->data()) == claim.reference();
}

// `data` must hold the school, parent and name even for an update, since the claim is worked out
// from it and not from the stored record.
FailureOr<void> StructureNameClaims::write(const DocumentReference& record, const DocumentMap& data, bool creates,
                                           const Failure& refusal) const {
    const DocumentReference claim = claimOf(data);
    return runCheckedTransaction(database_, [&](CheckedTransaction& checked) -> PlatformResult<void> {
        // An update names the record's stored form: its former claim, and whether there is a record at all.
        bool recordStored = creates;
        std::optional<DocumentReference> former;
        if (!creates) {
            auto stored = checked.get(record);
            if (!stored) return stored.error();
            recordStored = stored->exists();
            const DocumentReference formerClaim = claimOf(stored->data());
            // A change from "Grade 5" to "grade  5" keeps the same claim, so there is nothing to
            // give up.
            if (recordStored && !(formerClaim == claim)) {
                auto held = checked.get(formerClaim);
                if (!held) return held.error();
                // The former claim may have passed to another record meanwhile; then it must stay.
                if (held->exists() && nameClaimText(held->data(), nameClaimRecordField) == record.id())
                    former = formerClaim;
            }
        }
        auto held = checked.get(claim);
        if (!held) return held.error();
        auto another = heldByAnother(checked, *held, record.id());
        if (!another) return another.error();
        if (*another) return checked.refuse(refusal);

        if (creates)
            checked.writes().set(record, data);
        else
            checked.writes().update(record, data);
        // When the record to update is missing, no claim is written for it, and the update itself
        // brings the failure.
        if (recordStored) checked.writes().set(claim, claimData(data, record.id()));
        if (former) checked.writes().remove(*former);
        return {};
    });
}

// Takes the former data because the claim's id depends on the name and scope the record had.
FailureOr<void> StructureNameClaims::release(const QString& recordId, const DocumentMap& formerData) const {
    const DocumentReference claim = claimOf(formerData);
    return runCheckedTransaction(database_, [&](CheckedTransaction& checked) -> PlatformResult<void> {
        auto held = checked.get(claim);
        if (!held) return held.error();
        // Another record may have taken the name since the deletion, so the holder is checked
        // first. A claim that is absent or someone else's is left alone, and the call still
        // succeeds.
        if (held->exists() && nameClaimText(held->data(), nameClaimRecordField) == recordId)
            checked.writes().remove(claim);
        return {};
    });
}

} // namespace morvik
