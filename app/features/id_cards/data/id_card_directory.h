#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/id_cards/domain/id_card_person.h"
#include "app/features/id_cards/domain/id_card_verification.h"
#include "morvik/platform/subscription.h"

#include <QtCore/QString>

#include <functional>
#include <optional>
#include <vector>

namespace morvik {

class DocumentDatabase;

// Whose records the identity cards read: one school's, every school's (the super administrator without a
// school in effect), or, with neither, nobody's.
struct IdCardReach {
    std::optional<QString> schoolId;
    bool everySchool = false;

    bool readsNothing() const { return !everySchool && (!schoolId || schoolId->isEmpty()); }
};

using IdCardPeopleListener = std::function<void(const FailureOr<std::vector<IdCardPerson>>&)>;

// The people and students the identity card screens read from the document database, within their reach;
// it writes nothing.
class IdCardDirectory {
public:
    IdCardDirectory(DocumentDatabase& database, IdCardReach reach) : database_(database), reach_(std::move(reach)) {}

    // Every student ("Student"), teacher ("Teacher") or staff member (any other type) within reach, in the
    // order of their ids, now and after every change, until the subscription ends. Nothing within reach
    // lists nobody without reading.
    Subscription watchPeople(const QString& type, IdCardPeopleListener listener) const;
    // The student within reach whose record is `studentId`, as the generator lists them; none when there is
    // no such student within reach or the read fails.
    std::optional<IdCardPerson> student(const QString& studentId) const;
    // The student within reach whose admission number is `admissionNumber`; the "Not Found" result when
    // there is none, the "Error: " one when the read fails.
    IdCardVerification verify(const QString& admissionNumber) const;

private:
    DocumentDatabase& database_;
    IdCardReach reach_;
};

} // namespace morvik
