/*
 * Computes a parent's hash over the same fields that its defaulted equality compares, so a field
 * added to the struct should be added here too.
 */
#include "app/features/parents/domain/parent.h"

#include <QtCore/QHashFunctions>

namespace morvik {

namespace {

// A missing value gets a fixed hash of its own, without reading the optional.
std::size_t hashOf(const std::optional<QString>& value) {
    return value ? qHash(*value) : std::size_t(0x9e37);
}

std::size_t hashOf(const std::optional<PreciseDateTime>& value) {
    if (!value) return 0x7f4a;
    // An invalid date-time has no usable instant, so it counts as 0.
    const qint64 millis = value->dateTime.isValid() ? value->dateTime.toMSecsSinceEpoch() : 0;
    return qHashMulti(0, millis, value->extraMicroseconds, int(value->dateTime.timeSpec()));
}

} // namespace

std::size_t qHash(const Parent& p, std::size_t seed) {
    const std::size_t names =
        qHashMulti(seed, p.id, p.parentId, p.fatherName, hashOf(p.fatherOccupation), hashOf(p.fatherMobile),
                   hashOf(p.fatherEmail), p.motherName, hashOf(p.motherOccupation), hashOf(p.motherMobile),
                   hashOf(p.motherEmail), hashOf(p.primaryContactName), p.primaryContactNumber);
    // The first half's result is the seed of the second, which chains both into one hash.
    return qHashMulti(names, p.address, p.city, p.state, p.country, p.pincode,
                      qHashRange(p.linkedStudentIds.begin(), p.linkedStudentIds.end()), p.active, p.archived,
                      hashOf(p.createdAt), hashOf(p.updatedAt));
}

} // namespace morvik
