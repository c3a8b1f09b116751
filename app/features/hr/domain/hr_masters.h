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
};

struct HrDesignation {
    QString id;
    QString schoolId;
    QString name;
    QString code;
    bool active = true;
    std::optional<QString> departmentId;
    std::optional<QString> description;
};

} // namespace morvik
