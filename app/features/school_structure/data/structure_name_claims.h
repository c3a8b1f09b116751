#pragma once

#include "app/core/errors/failure_or.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace morvik {

class CheckedTransaction;

// The name as a person reads it: trimmed, its inner runs of spaces one space, in any case.
QString structureNormalisedName(const QString& name);

// The id of a document of the claims collection held for `parts`, under the collection whose records hold
// it: each part goes in with its length, so that no two lists of parts give the same id.
QString structureClaimId(const QString& collection, const QStringList& parts);

// Which records' names must differ: those of one collection and one school and, where `parentField` is
// named, one parent record (the academic year of a class, the class of a section).
struct StructureNameRule {
    QString collection;
    QString parentField;
};

// The hold of a structure record on its name in its scope, so that two desks writing the same name at
// once store one: a claim document under an id made of the scope and the normalised name, which names
// the record holding it. The claim is read and written in the transaction that writes the record, so the
// second of two such commits finds the first's claim and is refused. A claim whose record is gone or no
// longer bears the name (deleted or renamed by hand, say) is nobody's: the next record of the name takes it.
class StructureNameClaims {
public:
    StructureNameClaims(DocumentDatabase database, StructureNameRule rule);

    // Writes `data` as the record `record` (a create, or an update of a stored record, which fails as the
    // database's update does when it is missing) in one commit with the claim of the name the data holds;
    // `refusal` when another record holds it then. A claim the record held under a former name or scope
    // goes in the same commit.
    FailureOr<void> write(const DocumentReference& record, const DocumentMap& data, bool creates,
                          const Failure& refusal) const;
    // Gives up the claim a deleted record held with its former data, where it is still that record's.
    FailureOr<void> release(const QString& recordId, const DocumentMap& formerData) const;

    // The claim of the name and scope `data` holds (a record's stored form).
    DocumentReference claimOf(const DocumentMap& data) const;

private:
    // Whether the claim read is another record's than `recordId` that still bears the name.
    PlatformResult<bool> heldByAnother(CheckedTransaction& checked, const DocumentSnapshot& claim,
                                       const QString& recordId) const;
    DocumentMap claimData(const DocumentMap& data, const QString& recordId) const;

    DocumentDatabase database_;
    StructureNameRule rule_;
};

} // namespace morvik
