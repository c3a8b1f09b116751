#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace morvik {

class DocumentMap;

// Stored by name; the order is fixed.
enum class EmploymentType { permanent, contract, partTime, temporary, intern, guest, custom };
enum class EmployeeStatus { active, probation, resigned, terminated, transferred, onLeave };

// The texts of an employment type, and the type a stored or typed text denotes.
struct EmploymentTypeX {
    static QString name(EmploymentType type);
    static QString label(EmploymentType type);
    // The first type whose name or label is the text; else by the words it contains ("contract" before
    // "part", "temp", "intern", "guest"); else empty, "permanent" or "full" give permanent, any other custom.
    static EmploymentType parse(const QString& text);
};

struct EmployeeStatusX {
    static QString name(EmployeeStatus status);
    static QString label(EmployeeStatus status);
    // The status of this name; active for any other text.
    static EmployeeStatus parse(const QString& name);
};

// A checklist: key texts to done or not, in their order.
struct ChecklistEntry {
    QString key;
    bool done = false;

    bool operator==(const ChecklistEntry&) const = default;
};
using Checklist = std::vector<ChecklistEntry>;

// One of the two fixed key sets of the joining and relieving checklists.
class ChecklistKeySet {
public:
    explicit ChecklistKeySet(QStringList keys) : keys_(std::move(keys)) {}

    const QStringList& keys() const { return keys_; }
    // The six keys, none done.
    Checklist empty() const;
    // The six keys from a stored map, each done only where it holds yes; further stored keys stay, in
    // stored order. No map gives `empty()`.
    Checklist fromMap(const DocumentMap* stored) const;
    // Whether every one of the six keys is done.
    bool isComplete(const Checklist& checklist) const;

private:
    QStringList keys_;
};

extern const ChecklistKeySet joiningChecklistKeys;
extern const ChecklistKeySet relievingChecklistKeys;

// The fields a copy of an employee may change; a field left none keeps its value.
struct HrEmployeeChanges {
    std::optional<EmployeeStatus> status;
    std::optional<QString> designation;
    std::optional<Checklist> joiningChecklist;
    std::optional<Checklist> relievingChecklist;
};

// The employee of the HR register (hr_employees, document id = `id`). Copy-with-changes is a copy.
struct HrEmployee {
    QString id;
    QString schoolId;
    QString employeeCode;
    QString firstName;
    QString lastName;
    QString email;
    QString phone;
    QString department;
    QString designation;
    QDateTime joiningDate;
    EmployeeStatus status = EmployeeStatus::active;
    std::optional<QDateTime> dateOfBirth;
    std::optional<QString> gender;
    std::optional<QString> address;
    std::optional<QString> emergencyContactName;
    std::optional<QString> emergencyContactPhone;
    double experienceYears = 0;
    QStringList education;
    std::optional<QString> identityProofType;
    std::optional<QString> identityProofNumber;
    QString contractType;
    EmploymentType employmentType = EmploymentType::permanent;
    QString customEmploymentLabel;
    std::optional<QDateTime> probationEndDate;
    std::optional<QDateTime> resignationDate;
    std::optional<QString> transferToSchoolId;
    std::optional<QString> bankAccount;
    std::optional<QString> ifsc;
    std::optional<QString> pfNumber;
    std::optional<QString> esiNumber;
    std::optional<QString> panNumber;
    std::optional<QString> digitalSignatureUrl;
    QStringList documentUrls;
    std::optional<QString> userId;
    std::optional<QString> teacherId;
    std::optional<QString> staffId;
    std::optional<QString> notes;
    Checklist joiningChecklist;
    bool joiningVerified = false;
    std::optional<QDateTime> joiningVerifiedAt;
    Checklist relievingChecklist;
    bool relievingApproved = false;
    std::optional<QDateTime> relievingApprovedAt;
    std::optional<QString> relievingApprovedBy;

    HrEmployee copyWith(const HrEmployeeChanges& changes) const;
    // Whether a live list changed.
    bool operator==(const HrEmployee&) const = default;

    // First and last name, trimmed.
    QString fullName() const;
    // How a person reads the employee on a row of another record: "Ravi Kumar (EMP-4)", the code left out
    // when there is none.
    QString label() const;
    // The trimmed custom label of a custom employee that has one, else the type's label.
    QString employmentLabel() const;
    // The first failing rule's message; none when the record may be saved.
    std::optional<QString> validate() const;
};

} // namespace morvik
