/*
 * Holds the rules of the employee record: the stored names and shown labels of its enums, the two
 * checklists, and the derived texts and checks of HrEmployee. Stored or typed text comes in
 * through the parse functions, which give a fallback for unknown text instead of failing.
 * Checklists are built from a fixed key set and later judged against that same set, so extra
 * stored keys survive without affecting completeness.
 */
#include "app/features/hr/domain/hr_employee.h"

#include "app/core/utils/enum_names.h"
#include "app/core/utils/record_labels.h"

#include "morvik/platform/document_value.h"

#include <algorithm>

namespace morvik {

namespace {

struct EmploymentTypeRow {
    EmploymentType type;
    const char* name;
    const char* label;
};

// name() and label() index this table by the enum's numeric value, so the rows must stay in the
// order of EmploymentType, with none left out.
constexpr EmploymentTypeRow employmentTypeRows[] = {
    {EmploymentType::permanent, "permanent", "Permanent"}, {EmploymentType::contract, "contract", "Contract"},
    {EmploymentType::partTime, "partTime", "Part Time"},   {EmploymentType::temporary, "temporary", "Temporary"},
    {EmploymentType::intern, "intern", "Intern"},          {EmploymentType::guest, "guest", "Guest"},
    {EmploymentType::custom, "custom", "Custom"},
};

const EnumNames<EmployeeStatus>& employeeStatusNames() {
    static const EnumNames<EmployeeStatus> names{
        {EmployeeStatus::active, "active"},           {EmployeeStatus::probation, "probation"},
        {EmployeeStatus::resigned, "resigned"},       {EmployeeStatus::terminated, "terminated"},
        {EmployeeStatus::transferred, "transferred"}, {EmployeeStatus::onLeave, "onLeave"}};
    return names;
}

} // namespace

QString EmploymentTypeX::name(EmploymentType type) {
    return QString::fromLatin1(employmentTypeRows[static_cast<int>(type)].name);
}

QString EmploymentTypeX::label(EmploymentType type) {
    return QString::fromLatin1(employmentTypeRows[static_cast<int>(type)].label);
}

EmploymentType EmploymentTypeX::parse(const QString& text) {
    // Exact matches come first and are case-sensitive. They are also how "custom" is recognised,
    // as no word below stands for it.
    for (const EmploymentTypeRow& row : employmentTypeRows)
        if (text == QLatin1String(row.name) || text == QLatin1String(row.label)) return row.type;
    const QString lower = text.toLower();
    // In this order: a text with both "part" and "contract" is a contract.
    const std::pair<const char*, EmploymentType> words[] = {{"contract", EmploymentType::contract},
                                                            {"part", EmploymentType::partTime},
                                                            {"temp", EmploymentType::temporary},
                                                            {"intern", EmploymentType::intern},
                                                            {"guest", EmploymentType::guest}};
    // These words win over the permanent test below: "Full-time temp" is temporary, while "Full
    // time" holds none of them and becomes permanent.
    for (const auto& [word, type] : words)
        if (lower.contains(QLatin1String(word))) return type;
    // Text made only of spaces is not empty here, so it ends up as custom.
    if (lower.isEmpty() || lower.contains(QLatin1String("permanent")) || lower.contains(QLatin1String("full")))
        return EmploymentType::permanent;
    return EmploymentType::custom;
}

QString EmployeeStatusX::name(EmployeeStatus status) {
    return employeeStatusNames().name(status);
}

QString EmployeeStatusX::label(EmployeeStatus status) {
    // Indexed by the enum value, so the order must follow EmployeeStatus; the stored names are
    // kept separately in employeeStatusNames().
    static const QString labels[] = {"Active", "Probation", "Resigned", "Terminated", "Transferred", "On Leave"};
    return labels[static_cast<int>(status)];
}

EmployeeStatus EmployeeStatusX::parse(const QString& name) {
    return employeeStatusNames().valueOr(name, EmployeeStatus::active);
}

Checklist ChecklistKeySet::empty() const {
    Checklist checklist;
    checklist.reserve(static_cast<size_t>(keys_.size()));
    for (const QString& key : keys_)
        checklist.push_back({key, false});
    return checklist;
}

Checklist ChecklistKeySet::fromMap(const DocumentMap* stored) const {
    // Starting from the full set keeps the fixed keys first and in order, and leaves a key missing
    // from the map as not done.
    Checklist checklist = empty();
    if (!stored) return checklist;
    for (const DocumentMap::Entry& entry : *stored) {
        // The type is tested before the value is read, so a stored text "true" or a number 1
        // counts as not done.
        const bool done = entry.value.isBool() && entry.value.toBool();
        const auto same = std::find_if(checklist.begin(), checklist.end(),
                                       [&](const ChecklistEntry& held) { return held.key == entry.name; });
        // A known key is updated in place and an unknown one is appended, so a key never appears
        // twice in the result.
        if (same != checklist.end())
            same->done = done;
        else
            checklist.push_back({entry.name, done});
    }
    return checklist;
}

bool ChecklistKeySet::isComplete(const Checklist& checklist) const {
    // Walks the fixed keys rather than the checklist: a key absent from the checklist makes it
    // incomplete, and an extra key left undone does not matter.
    return std::all_of(keys_.begin(), keys_.end(), [&](const QString& key) {
        return std::any_of(checklist.begin(), checklist.end(),
                           [&](const ChecklistEntry& entry) { return entry.key == key && entry.done; });
    });
}

// The key texts are matched exactly against stored maps, so renaming one turns its old entry into
// an extra key and shows the step as not done.
const ChecklistKeySet joiningChecklistKeys({"offerAccepted", "identityVerified", "bankDetailsCollected",
                                            "documentsSubmitted", "orientationDone", "systemAccessGranted"});
const ChecklistKeySet relievingChecklistKeys({"assetsReturned", "clearanceAccounts", "clearanceIt", "knowledgeTransfer",
                                              "exitInterview", "relievingLetterIssued"});

HrEmployee HrEmployee::copyWith(const HrEmployeeChanges& changes) const {
    // Everything outside the four optional fields is carried over, including joiningVerified and
    // relievingApproved, even when their checklist is replaced.
    HrEmployee copy = *this;
    if (changes.status) copy.status = *changes.status;
    if (changes.designation) copy.designation = *changes.designation;
    if (changes.joiningChecklist) copy.joiningChecklist = *changes.joiningChecklist;
    if (changes.relievingChecklist) copy.relievingChecklist = *changes.relievingChecklist;
    return copy;
}

QString HrEmployee::fullName() const {
    // Trimming also removes the joining space when one name is missing: "Ravi" with no last name
    // gives "Ravi".
    return (firstName + QLatin1Char(' ') + lastName).trimmed();
}

QString HrEmployee::label() const {
    return personLabel(fullName(), employeeCode);
}

QString HrEmployee::employmentLabel() const {
    const QString custom = customEmploymentLabel.trimmed();
    // A custom type with a blank label falls through to the plain "Custom".
    if (employmentType == EmploymentType::custom && !custom.isEmpty()) return custom;
    return EmploymentTypeX::label(employmentType);
}

std::optional<QString> HrEmployee::validate() const {
    // The order of the checks decides which message appears when several fields are wrong. Last
    // name is not checked.
    if (employeeCode.trimmed().isEmpty()) return QStringLiteral("Employee code is required");
    if (firstName.trimmed().isEmpty()) return QStringLiteral("First name is required");
    if (department.trimmed().isEmpty()) return QStringLiteral("Department is required");
    if (designation.trimmed().isEmpty()) return QStringLiteral("Designation is required");
    // Email is optional; when one is given, an "@" anywhere in it is the only test.
    if (!email.trimmed().isEmpty() && !email.contains(QLatin1Char('@')))
        return QStringLiteral("Valid email is required");
    return std::nullopt;
}

} // namespace morvik
