#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/presentation/registers/register_records.h"
#include "app/core/session/app_permission.h"
#include "app/core/session/app_user.h"
#include "app/core/state/async_value.h"
#include "app/core/utils/date_time_text.h"
#include "app/core/utils/record_labels.h"

#include <QtCore/QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace morvik {

class ConsumerScope;
class ProviderContainer;

// One person of the teacher or the staff register as the register screens show and edit them: the
// fields both records hold, the teacher's department, designation and assignments, and the staff
// member's role. The register's own conversion fills the fields it has and leaves the others empty.
struct PersonnelRecord {
    QString id;
    QString employeeId;
    QString firstName;
    std::optional<QString> middleName;
    QString lastName;
    // As the register's record gives it.
    QString fullName;
    QString gender;
    // None when nobody gave one.
    std::optional<PreciseDateTime> dateOfBirth;
    QString email;
    QString mobile;
    std::optional<QString> alternateMobile;
    QString address;
    QString city;
    QString state;
    QString country;
    QString pincode;
    std::optional<QString> photoUrl;
    QString department;
    QString designation;
    QString role;
    QString qualification;
    qint64 experienceYears = 0;
    PreciseDateTime joiningDate;
    QString employmentStatus;
    QString emergencyContactName;
    QString emergencyContactNumber;
    QString emergencyContactRelation;
    QStringList assignedSubjectIds;
    QStringList assignedClassIds;
    bool active = true;
    bool archived = false;
    std::optional<PreciseDateTime> createdAt;
    std::optional<PreciseDateTime> updatedAt;
};

// What the list screens ask a register for: the search, the archived flag and how many, every other
// field of the register's query at its start value.
struct PersonnelQuery {
    // The page a register's query starts with; "Load more" asks for one more.
    static constexpr qint64 pageSize = 20;

    std::optional<QString> searchQuery;
    bool archived = false;
    qint64 limit = pageSize;
};

// What a register's professional part holds: the teacher's two texts or the staff member's role choice.
enum class PersonnelProfession { departmentAndDesignation, role };

// The texts by which the two registers' screens differ.
struct PersonnelRegisterTexts {
    QString activeTile;    // "Active Teachers"
    QString addTile;       // "Add Teacher"
    QString archivedTile;  // "Archived Teachers"
    QString emptyList;     // "No teachers found."
    QString emptyArchived; // "No archived teachers."
    RecordNouns nouns;     // "teacher", "teachers": the bulk questions name the chosen records
    QString saveLabel;     // "Save Teacher"
    QString loadError;     // "Error loading teacher"
};

// The register's providers and repository, each reached through the container the screen was given.
// A register without its repository (no document database) answers with a failure.
struct PersonnelRegisterData {
    using Watch = std::function<void(ConsumerScope&, std::function<void()>)>;
    using IdsChange = std::function<FailureOr<void>(ProviderContainer&, const QStringList&)>;

    std::function<AsyncValue<std::vector<PersonnelRecord>>(ProviderContainer&)> list;
    Watch watchList;
    std::function<PersonnelQuery(ProviderContainer&)> query;
    std::function<void(ProviderContainer&, const PersonnelQuery&)> setQuery;
    // The chosen ids in the order they were chosen.
    std::function<QStringList(ProviderContainer&)> selection;
    Watch watchSelection;
    std::function<void(ProviderContainer&, const QString&)> toggle;
    std::function<void(ProviderContainer&)> clearSelection;
    // What the details and form pages read and write.
    RegisterRecords<PersonnelRecord> records;
    std::function<FailureOr<void>(ProviderContainer&, const QString&)> restore;
    IdsChange bulkArchive;
    IdsChange bulkRestore;
    IdsChange bulkDelete;
    std::function<std::optional<AppUser>(ProviderContainer&)> signedInUser;
};

// One of the twin registers (teachers, staff): where its pages are, what they say and how they differ,
// and its data. The register screens are one implementation driven by this table.
struct PersonnelRegister {
    QString hub; // "/dashboard/teachers"
    AppPermission manage;
    PersonnelRegisterTexts texts;
    PersonnelProfession profession;
    // The role choice's entries, the first being a new record's (staff).
    QStringList roles;
    // The details page's photo button and "Documents & Verification" section (staff).
    bool documentsOnDetails = false;
    PersonnelRegisterData data;

    QString listPath() const;
    QString archivedPath() const;
    QString createPath() const;
    QString detailsPath(const QString& id) const;
    QString editPath(const QString& id) const;
    // The field after the employee ID in a list row: the department or the role.
    QString listDetail(const PersonnelRecord& record) const;
    // Whether the signed-in user holds the register's manage permission.
    bool mayManage(ProviderContainer& container) const;
};

} // namespace morvik
