/*
 * Derives from the collection declarations the path patterns a school's backup covers, and answers
 * questions about them. Access rules become forms, split into segments where odd places hold
 * document ids, and sorted so that parents come before the collections under them. Backup uses the
 * segment checks to fill in the ids; restore uses `matches` to find a key's form and `belongsTo`
 * to tell whose a record is.
 */
#include "app/features/settings/data/cloud_backup_forms.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include <algorithm>

namespace morvik {

namespace {

const QString cloudBackupWildcard = QStringLiteral("*");

// A row's collection as a path form: collection names at even places, none of them "*".
std::optional<QStringList> cloudBackupPathForm(const QString& collection) {
    const QStringList segments = collection.split(QLatin1Char('/'));
    if (segments.size() % 2 == 0) return std::nullopt;
    for (qsizetype i = 0; i < segments.size(); ++i)
        if (segments[i].isEmpty() || (i % 2 == 0 && segments[i] == cloudBackupWildcard)) return std::nullopt;
    return segments;
}

// The forms of one declaration, parents first.
std::vector<CloudBackupForm> cloudBackupFormsOf(const CollectionSpec& declared) {
    std::vector<CloudBackupForm> forms;
    if (declared.accessRules.empty())
        forms.push_back({declared.name, {declared.name}, TenantScope::field, accessRuleSchoolField});
    for (const TenantAccessRule& rule : declared.accessRules) {
        const std::optional<QStringList> segments = cloudBackupPathForm(rule.collection);
        if (!segments) continue;
        // Rules with the same path give one form, and the first of them sets its scope and field.
        const bool known = std::any_of(forms.begin(), forms.end(),
                                       [&](const CloudBackupForm& form) { return form.segments == *segments; });
        if (!known) forms.push_back({declared.name, *segments, rule.scope, rule.scopeField});
    }
    // A parent's path is shorter than those below it, so sorting by length puts it first; the
    // stable sort keeps the rules' order among equals.
    std::stable_sort(forms.begin(), forms.end(), [](const CloudBackupForm& a, const CloudBackupForm& b) {
        return a.segments.size() < b.segments.size();
    });
    return forms;
}

} // namespace

bool CloudBackupForm::isSchoolSegment(qsizetype index) const {
    return scope == TenantScope::parentDocument && index == segments.size() - 2;
}

bool CloudBackupForm::isParentIdSegment(qsizetype index) const {
    return index % 2 == 1 && segments[index] == cloudBackupWildcard && !isSchoolSegment(index);
}

bool CloudBackupForm::isSubCollection() const {
    for (qsizetype i = 1; i < segments.size(); i += 2)
        if (isParentIdSegment(i)) return true;
    return false;
}

bool CloudBackupForm::matches(const QStringList& path) const {
    if (path.size() != segments.size()) return false;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const bool id = segments[i] == cloudBackupWildcard;
        // A literal "*" is refused as an id, so a pattern does not pass for a path of its own
        // form.
        if (id ? path[i].isEmpty() || path[i] == cloudBackupWildcard : path[i] != segments[i]) return false;
    }
    return true;
}

bool CloudBackupForm::belongsTo(const QStringList& path, const std::optional<QString>& id, const DocumentMap& data,
                                const QString& school) const {
    switch (scope) {
    case TenantScope::documentId:
        // A record without an id is never the school's here, as an empty optional equals no text.
        return id == school;
    case TenantScope::parentDocument:
        return path.size() >= 3 && path[path.size() - 2] == school;
    case TenantScope::field:
        break;
    }
    // A missing owner field, or one that is not text, counts as not belonging to the school.
    const DocumentValue* owner = data.find(scopeField);
    return owner && owner->isText() && owner->toText() == school;
}

FailureOr<std::vector<CloudBackupForm>> cloudBackupForms(const CollectionSpecs& specs) {
    std::vector<CloudBackupForm> forms;
    for (const CollectionSpec& declared : specs) {
        if (!declared.inSchoolBackup) continue;
        for (CloudBackupForm& form : cloudBackupFormsOf(declared)) {
            for (qsizetype i = 1; i < form.segments.size(); i += 2) {
                if (!form.isParentIdSegment(i)) continue;
                const QStringList parent = form.segments.mid(0, i);
                const bool held = std::any_of(forms.begin(), forms.end(), [&](const CloudBackupForm& earlier) {
                    return earlier.segments == parent;
                });
                if (!held)
                    return GenericFailure(
                        QStringLiteral("\"%1\" is kept under \"%2\", which the backup does not hold")
                            .arg(form.segments.join(QLatin1Char('/')), parent.join(QLatin1Char('/'))));
            }
            forms.push_back(std::move(form));
        }
    }
    return forms;
}

const QStringList& cloudBackupLegacyEmptyCollections() {
    static const QStringList names = {QStringLiteral("student_attendance"), QStringLiteral("exam_results")};
    return names;
}

} // namespace morvik
