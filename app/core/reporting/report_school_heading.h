#pragma once

#include <QtCore/QString>

namespace morvik {

// The school a report is printed for: its name and address as the school's profile gives them.
struct ReportSchoolHeading {
    QString name;
    QString address;

    bool operator==(const ReportSchoolHeading&) const = default;
};

} // namespace morvik
