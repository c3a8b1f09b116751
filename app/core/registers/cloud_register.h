#pragma once

#include "app/core/registers/checked_transaction.h"
#include "app/core/registers/cloud_register_documents.h"
#include "app/core/registers/readable_records.h"

#include <QtCore/QStringList>

#include <algorithm>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace morvik {

// How a register reads its record from a stored document: a plain function, or one that holds what it
// needs besides the document (the injected clock, say).
template <class Record> class RecordFromDocument {
public:
    using Plain = FailureOr<Record> (*)(const DocumentSnapshot& document);

    RecordFromDocument() = default;
    RecordFromDocument(Plain plain) : read_(plain) {}
    template <class Read,
              class = std::enable_if_t<!std::is_same_v<std::decay_t<Read>, RecordFromDocument> &&
                                       std::is_invocable_r_v<FailureOr<Record>, Read, const DocumentSnapshot&>>>
    RecordFromDocument(Read read) : read_(std::move(read)) {}

    FailureOr<Record> operator()(const DocumentSnapshot& document) const { return read_(document); }

private:
    std::function<FailureOr<Record>(const DocumentSnapshot&)> read_;
};

// One register's form row: its rules and its codec (the record from and to its stored document), the
// texts a list's search looks in and, where the record names its school, that field.
template <class Record> struct CloudRegisterForm {
    CloudRegisterRules rules;
    RecordFromDocument<Record> fromDocument;
    // None for a register whose records its feature writes itself: its creates and updates then fail.
    DocumentMap (*toDocument)(const Record& record) = nullptr;
    // None for a register without search.
    QStringList (*searchTexts)(const Record& record) = nullptr;
    // The record's school, for SchoolOnCreate::fromRecord and fromRecordOfSchoolInEffect.
    QString Record::*schoolOfRecord = nullptr;
    // The record from its id and data, for WrittenRecord::createdAsEncoded.
    FailureOr<Record> (*fromData)(const QString& id, const DocumentMap& data) = nullptr;
};

// The document of a record whose stored form is its JSON form, for CloudRegisterForm::toDocument.
template <class Record, DocumentJson (*toJson)(const Record&)> DocumentMap documentOfJsonForm(const Record& record) {
    return documentMapFromJson(toJson(record));
}

// A school's register of one kind of record over a document-database collection, driven by its form
// row. A record has a QString `id`. Opened on a school, it lists that school's records and reaches
// by id those of the school in effect only (see CloudRegisterDocuments).
template <class Record> class CloudRegister {
public:
    CloudRegister(DocumentDatabase database, RegisterAccessSources access, CloudRegisterForm<Record> form,
                  std::optional<QString> school = std::nullopt)
        : documents_(std::move(database), std::move(access), form.rules, std::move(school)), form_(std::move(form)) {}

    const CloudRegisterDocuments& documents() const { return documents_; }

    // The register's records the query selects, in the register's order. Every document is read unless
    // the list stops at its cut, so one that does not fit fails the list even past the cut (or is left
    // out, where the rules say so).
    FailureOr<std::vector<Record>> list(const CloudRegisterListQuery& query = {}) const {
        return prefixed(listed(query, nullptr), form_.rules.failurePrefixes.list);
    }

    // As list, with the ids of the documents that do not read instead of a failure of the whole list.
    FailureOr<ReadableRecords<Record>> listReadable(const CloudRegisterListQuery& query = {}) const {
        ReadableRecords<Record> readable;
        auto records = prefixed(listed(query, &readable.unreadable), form_.rules.failurePrefixes.list);
        if (!records) return records.failure();
        readable.records = std::move(*records);
        return readable;
    }

    // Up to `size` of the records the query selects in document id order after the record `afterId` (from
    // the first without one); none when that record is gone. A document that does not read fails the page
    // (or is left out, where the rules say so); no cut or search of the query applies.
    FailureOr<std::optional<std::vector<Record>>> pageAfter(const std::optional<QString>& afterId, std::size_t size,
                                                            const CloudRegisterListQuery& query = {}) const {
        auto page = documents_.pageAfter(query, afterId, size);
        if (!page)
            return prefixed<std::optional<std::vector<Record>>>(page.failure(), form_.rules.failurePrefixes.list);
        if (!*page) return std::optional<std::vector<Record>>();
        auto records = readAll(**page);
        if (!records) return records.failure();
        return std::optional<std::vector<Record>>(std::move(*records));
    }

    // Whether the record holds the query's search text in one of its search texts (any record without one).
    bool matchesSearch(const Record& record, const CloudRegisterListQuery& query) const {
        return matches(record, query.loweredSearch());
    }

    // The records of a live query's snapshot of the register's documents, as a list reads them; an error
    // of the stream passes as the store's failure.
    FailureOr<std::vector<Record>> recordsOf(const PlatformResult<QuerySnapshot>& snapshot) const {
        if (!snapshot) return failureOf(snapshot.error());
        return readAll(*snapshot);
    }
    // Every document of the snapshot as a record; one that does not read fails them all (or is left out,
    // where the rules say so).
    FailureOr<std::vector<Record>> recordsOf(const QuerySnapshot& snapshot) const { return readAll(snapshot); }

    FailureOr<Record> byId(const QString& id) const {
        auto document = documents_.byId(id);
        if (!document) return document.failure();
        return form_.fromDocument(*document);
    }

    // The record `id`; none when it is missing or not of the school in effect.
    FailureOr<std::optional<Record>> find(const QString& id) const {
        auto document = documents_.find(id);
        if (!document) return document.failure();
        if (!*document) return std::optional<Record>();
        auto record = form_.fromDocument(**document);
        if (!record) return record.failure();
        return std::optional<Record>(std::move(*record));
    }

    // Inside a checked transaction: the stored record, none when it is missing or not of the school in
    // effect (nor, where `school` is given, of that school). One that does not read refuses the
    // transaction with its failure.
    PlatformResult<std::optional<Record>> findIn(CheckedTransaction& checked, const QString& id,
                                                 const std::optional<QString>& school = std::nullopt) const {
        auto document = documents_.findIn(checked.writes(), id, school);
        if (!document) return document.error();
        if (!*document) return std::optional<Record>();
        auto record = form_.fromDocument(**document);
        if (!record) return checked.refuse(record.failure());
        return std::optional<Record>(std::move(*record));
    }

    // Inside a checked transaction: the record stored under `id` that a write would go over; none when
    // there is none. Another school's record (as `findIn` sees it) refuses the transaction as not found;
    // a read the access rules refuse fails with the store's error, as the write would.
    PlatformResult<std::optional<Record>> storedIn(CheckedTransaction& checked, const QString& id,
                                                   const std::optional<QString>& school = std::nullopt) const {
        auto stored = checked.get(document(id));
        if (!stored) return stored.error();
        if (!stored->exists()) return std::optional<Record>();
        if (!documents_.ofSchoolInEffect(*stored) || (school && !documents_.ofSchool(*stored, *school)))
            return checked.refuse(notFound());
        auto record = form_.fromDocument(*stored);
        if (!record) return checked.refuse(record.failure());
        return std::optional<Record>(std::move(*record));
    }

    // The stored document of the record `id`, for a transaction's writes.
    DocumentReference document(const QString& id) const { return documents_.collection().doc(id); }
    const Failure& notFound() const { return form_.rules.notFound; }

    FailureOr<Record> create(const Record& record) const {
        return prefixed(created(record), form_.rules.failurePrefixes.create);
    }

    FailureOr<Record> update(const Record& record) const {
        return prefixed(updated(record), form_.rules.failurePrefixes.update);
    }

    // The record written whole under its id with its school (see CloudRegisterDocuments::replace).
    FailureOr<void> replace(const Record& record) const {
        if (!form_.toDocument) return writtenByItsFeature();
        return documents_.replace(record.id, form_.toDocument(record), schoolOf(record));
    }

    FailureOr<void> setArchived(const QString& id, bool archived) const { return documents_.setArchived(id, archived); }
    FailureOr<void> remove(const QString& id) const {
        return prefixed(documents_.remove(id), form_.rules.failurePrefixes.remove);
    }
    FailureOr<void> bulk(const QStringList& ids, BulkWrite kind) const { return documents_.bulk(ids, kind); }

private:
    template <class T> FailureOr<T> prefixed(FailureOr<T> result, const QString& prefix) const {
        if (result || prefix.isEmpty()) return result;
        return Failure{form_.rules.failurePrefixes.kind, prefix + result.failure().message};
    }

    const QString& listPrefix() const { return form_.rules.failurePrefixes.list; }

    FailureOr<std::vector<Record>> readAll(const QuerySnapshot& snapshot) const {
        std::vector<Record> records;
        records.reserve(static_cast<std::size_t>(snapshot.size()));
        for (const DocumentSnapshot& document : snapshot) {
            FailureOr<Record> record = form_.fromDocument(document);
            if (!record) {
                if (form_.rules.skipUnreadable) continue;
                return prefixed<std::vector<Record>>(record.failure(), listPrefix());
            }
            records.push_back(std::move(*record));
        }
        return records;
    }

    // The listed records; a document that does not read fails the list, or is left out where the rules
    // say so, or has its id kept in `unreadable` where one is given.
    FailureOr<std::vector<Record>> listed(const CloudRegisterListQuery& query, QStringList* unreadable) const {
        const std::optional<std::size_t> cut = query.cutWithin(form_.rules.listCap);
        const QString needle = query.loweredSearch();
        const bool stopsAtCut = form_.rules.cutStopsReading && cut;
        auto snapshot = documents_.list(query, stopsAtCut && needle.isEmpty() ? cut : std::nullopt);
        if (!snapshot) return snapshot.failure();
        std::vector<Record> records;
        for (const DocumentSnapshot& document : *snapshot) {
            if (stopsAtCut && records.size() >= *cut) break;
            FailureOr<Record> record = form_.fromDocument(document);
            if (!record) {
                if (unreadable) unreadable->push_back(document.id());
                if (unreadable || form_.rules.skipUnreadable) continue;
                return record.failure();
            }
            if ((!cut || records.size() < *cut) && matches(*record, needle)) records.push_back(std::move(*record));
        }
        return records;
    }

    FailureOr<Record> created(const Record& record) const {
        if (!form_.toDocument) return writtenByItsFeature();
        const DocumentMap data = form_.toDocument(record);
        auto id = documents_.create(data, schoolOf(record));
        if (!id) return id.failure();
        if (form_.rules.written == WrittenRecord::createdAsEncoded) return form_.fromData(*id, data);
        return written(record, *id);
    }

    FailureOr<Record> updated(const Record& record) const {
        if (!form_.toDocument) return writtenByItsFeature();
        if (auto stored = documents_.update(record.id, form_.toDocument(record), schoolOf(record)); !stored)
            return stored.failure();
        return written(record, record.id);
    }

    static Failure writtenByItsFeature() {
        return UnknownFailure(QStringLiteral("This register does not write its records: its feature does"));
    }

    std::optional<QString> schoolOf(const Record& record) const {
        if (!form_.schoolOfRecord) return std::nullopt;
        return record.*form_.schoolOfRecord;
    }

    bool matches(const Record& record, const QString& needle) const {
        if (needle.isEmpty() || !form_.searchTexts) return true;
        const QStringList texts = form_.searchTexts(record);
        return std::any_of(texts.begin(), texts.end(),
                           [&](const QString& text) { return text.toLower().contains(needle); });
    }

    FailureOr<Record> written(Record record, const QString& id) const {
        if (form_.rules.written == WrittenRecord::asStored) return byId(id);
        record.id = id;
        return record;
    }

    CloudRegisterDocuments documents_;
    CloudRegisterForm<Record> form_;
};

} // namespace morvik
