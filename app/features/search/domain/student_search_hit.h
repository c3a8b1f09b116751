#pragma once

#include <QtCore/QString>

namespace morvik {

// One student found by the global search: what its row shows and the id its page opens by. Fields the
// student document lacks are empty.
struct StudentSearchHit {
    QString id;
    QString firstName{};
    QString lastName{};
    QString classId{};
    QString sectionId{};

    // "First Last", trimmed.
    QString title() const;
    // "Admissions > Grade <class id> - <section id>".
    QString subtitle() const;

    bool operator==(const StudentSearchHit&) const = default;
};

} // namespace morvik
