#pragma once

#include "app/features/parents/domain/parent.h"

// Header only: the parent tests share this small record.
namespace morvik::testing {

// A parent with every required field set and no optional one.
inline Parent sampleParent(const QString& id = QStringLiteral("pa-1"),
                           const QString& parentId = QStringLiteral("P-001")) {
    Parent p;
    p.id = id;
    p.parentId = parentId;
    p.fatherName = QStringLiteral("Ravi Rao");
    p.motherName = QStringLiteral("Mala Rao");
    p.primaryContactNumber = QStringLiteral("9000000001");
    p.address = QStringLiteral("1 Lake Road");
    p.city = QStringLiteral("Pune");
    p.state = QStringLiteral("MH");
    p.country = QStringLiteral("India");
    p.pincode = QStringLiteral("411001");
    return p;
}

} // namespace morvik::testing
