#pragma once

#include <QtCore/QString>

namespace morvik {

// One person the generator lists: the record's id, the name shown ("Unknown" without one) and the
// number after "ID: " (the admission number, else the employee id, else the record's id).
struct IdCardPerson {
    QString id;
    QString name;
    QString idNumber;

    bool operator==(const IdCardPerson&) const = default;
};

} // namespace morvik
