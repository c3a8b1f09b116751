#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>

namespace morvik {

// One person the generator lists: the record's id, the name shown ("Unknown" without one) and the
// number after "ID: " (the admission number, else the employee id, else the record's id), and what their
// card shows: "id", "admissionNumber" (the number after "ID: "), "name", "type", "class" and "section" (the
// record's ids), "designation", "dob", "bloodGroup", "parentName", "contact", "address" and "photo" (where
// the record stores it), each left out when the record has none.
struct IdCardPerson {
    QString id;
    QString name;
    QString idNumber;
    QMap<QString, QString> card;

    bool operator==(const IdCardPerson&) const = default;
};

} // namespace morvik
