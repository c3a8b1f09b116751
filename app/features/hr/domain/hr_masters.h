#pragma once

#include <QtCore/QString>

#include <optional>

namespace morvik {

// A department and a designation of a school's HR masters, as their local copies hold them.
struct HrDepartment {
    QString id;
    QString schoolId;
    QString name;
    QString code;
    bool active = true;
    std::optional<QString> description;

    bool operator==(const HrDepartment&) const = default;
};

struct HrDesignation {
    QString id;
    QString schoolId;
    QString name;
    QString code;
    bool active = true;
    std::optional<QString> departmentId;
    std::optional<QString> description;

    bool operator==(const HrDesignation&) const = default;
};

// The first failing rule of a master's name, trimmed ("Department name is required", "... is too short"),
// `kind` being "Department" or "Designation"; none for a name of two or more characters.
std::optional<QString> hrMasterNameProblem(const QString& kind, const QString& name);

} // namespace morvik
