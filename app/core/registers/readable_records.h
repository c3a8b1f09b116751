#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace morvik {

// A list read from many documents: the records that read, and the ids of the documents that did not, so
// that one bad document is marked instead of hiding the rest.
template <class Record> struct ReadableRecords {
    std::vector<Record> records;
    QStringList unreadable;

    bool empty() const { return records.empty() && unreadable.isEmpty(); }
    bool operator==(const ReadableRecords&) const = default;
};

// What a list says of its unreadable documents: "1 fee ledger could not be read: led-x", "2 fee ledgers
// could not be read: a, b"; empty when every document read.
QString unreadableRecordsText(const QStringList& ids, const QString& singular, const QString& plural);

} // namespace morvik
