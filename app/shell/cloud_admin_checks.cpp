/*
 * Makes two checks that answer with a reason in words, or with nothing when they have no
 * objection. The document check finds the collection's spec, runs its record check and then
 * follows its references; the account check turns the role into a collection and looks there for a
 * record whose id is the uid. Both rely on checkedRecordOfSchool, which reads from the database
 * passed in with the call.
 */
#include "app/shell/cloud_admin_checks.h"

#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/session/user_role.h"
#include "app/core/session/core_collections.h"
#include "app/features/staff/data/staff_collections.h"
#include "app/features/students/data/student_collections.h"
#include "app/features/teachers/data/teacher_collections.h"

#include <algorithm>
#include <memory>

namespace morvik {

namespace {

// A missing field and one that is not text both give an empty string, which checkedRecordOfSchool
// takes as a school that is not known.
QString checkedSchoolOf(const DocumentMap& fields) {
    const DocumentValue* school = fields.find(QStringLiteral("schoolId"));
    return school && school->isText() ? school->toText() : QString();
}

// Why the record `id` of `collection` does not stand as a record of `school`: missing, or another
// school's; none when it does.
std::optional<QString> checkedRecordOfSchool(const DocumentDatabase& documents, const QString& collection,
                                             const QString& id, const QString& school) {
    auto named = documents.collection(collection).doc(id).get();
    // A failed read is an objection too, since the record could not be confirmed.
    if (!named) return QStringLiteral("%1/%2 cannot be read: %3").arg(collection, id, named.error().message());
    if (!named->exists()) return QStringLiteral("there is no %1/%2").arg(collection, id);
    const QString owner = checkedSchoolOf(named->data());
    // The schools are compared only when both are known: "A" against "B" is refused, while "A"
    // against a record without a school passes.
    if (!school.isEmpty() && !owner.isEmpty() && owner != school)
        return QStringLiteral("%1/%2 is a record of another school").arg(collection, id);
    return std::nullopt;
}

std::optional<QString> checkedDocument(const CollectionSpecs& specs, const QString& collection, const QString& id,
                                       const DocumentMap& fields, const DocumentDatabase& documents) {
    const auto declared =
        std::find_if(specs.begin(), specs.end(), [&](const CollectionSpec& each) { return each.name == collection; });
    // A collection without a spec has no rules here, so its documents pass.
    if (declared == specs.end()) return std::nullopt;
    // The document's own form is checked first, as each reference after it costs a database read.
    if (declared->recordCheck) {
        if (const auto why = declared->recordCheck(EntityJsonCodec::recordForm(id, fields)))
            return QStringLiteral("%1/%2 is not a record the program can read: %3").arg(collection, id, *why);
    }
    const QString school = checkedSchoolOf(fields);
    for (const RecordLink& reference : declared->references) {
        const DocumentValue* named = fields.find(reference.field);
        // A link that is absent, not text or empty names no record and is skipped; whether the
        // field is required is not decided here.
        if (!named || !named->isText() || named->toText().isEmpty()) continue;
        if (const auto why = checkedRecordOfSchool(documents, reference.collection, named->toText(), school))
            return QStringLiteral("\"%1\" of %2/%3 names a record that is not there: %4")
                .arg(reference.field, collection, id, *why);
    }
    return std::nullopt;
}

// The collection of the records the accounts of `role` stand for, their uid being the record's id; none
// for the administrators' roles, whose accounts stand for no record.
std::optional<QString> accountRecordCollection(UserRole role) {
    // The switch has no default, so a compiler can warn when a new kind is not handled; the return
    // after it covers a value outside the enumeration.
    switch (userRoleKind(role)) {
    case UserRoleKind::student:
        return collections::students;
    case UserRoleKind::parent:
        return collections::parents;
    case UserRoleKind::teacher:
        return collections::teachers;
    case UserRoleKind::staff:
        return collections::staff;
    case UserRoleKind::administration:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> checkedAccount(const QString& roleText, const QString& school, const QString& uid,
                                      const DocumentDatabase& documents) {
    // Lower-cased first, so that capitals in the given role make no difference.
    const auto role = tryUserRoleFromString(roleText.toLower());
    if (!role) return std::nullopt; // the account's own checks refuse a role they do not know
    const auto collection = accountRecordCollection(*role);
    if (!collection) return std::nullopt;
    if (const auto why = checkedRecordOfSchool(documents, *collection, uid, school))
        return QStringLiteral("the uid of a %1's account is the id of their record: %2")
            .arg(userRoleLabel(*role).toLower(), *why);
    return std::nullopt;
}

} // namespace

CloudAdminChecks cloudAdminChecks(CollectionSpecs specs) {
    // The specs move into one shared, constant list, so copies of the document check use the same
    // list and it lives as long as the last of them.
    auto shared = std::make_shared<const CollectionSpecs>(std::move(specs));
    return {.document =
                [shared](const QString& collection, const QString& id, const DocumentMap& fields,
                         const DocumentDatabase& documents) {
                    return checkedDocument(*shared, collection, id, fields, documents);
                },
            .account = checkedAccount};
}

} // namespace morvik
