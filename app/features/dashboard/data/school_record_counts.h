#pragma once

#include "morvik/platform/document_database.h"

#include <QtCore/QString>

namespace morvik {

// How many records of a kind meet a test, out of how many the school holds.
struct SchoolRecordCount {
    qint64 count = 0;
    qint64 of = 0;
    bool operator==(const SchoolRecordCount&) const = default;
};

// Counts made over every record of one school, for the figures that several screens show: each reads the
// database's count queries or pages through every document in id order, never a sample, and gives the
// database's error when a read fails.
class SchoolRecordCounts {
public:
    explicit SchoolRecordCounts(DocumentDatabase documents);

    // The students on roll (archived ones left out; a record without the field is on roll) of all.
    PlatformResult<SchoolRecordCount> studentsOnRoll(const QString& schoolId) const;
    // The fee ledgers with a pending amount above zero.
    PlatformResult<SchoolRecordCount> pendingLedgers(const QString& schoolId) const;
    // The open admission leads: enquiries and pending applications.
    PlatformResult<SchoolRecordCount> openLeads(const QString& schoolId) const;
    // The inventory items whose current stock is at or below their reorder level (both numbers).
    PlatformResult<SchoolRecordCount> lowStockItems(const QString& schoolId) const;

private:
    Query ofSchool(const QString& collection, const QString& schoolId) const;

    DocumentDatabase documents_;
};

} // namespace morvik
