#pragma once

#include "app/core/registers/cloud_register_documents.h"

#include <QtCore/QStringList>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace morvik {

// One register's form row: its rules and its codec (the record from and to its stored document), the
// texts a list's search looks in and, where the record names its school, that field.
template <class Record> struct CloudRegisterForm {
    CloudRegisterRules rules;
    FailureOr<Record> (*fromDocument)(const DocumentSnapshot& document) = nullptr;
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
        return prefixed(listed(query), form_.rules.failurePrefixes.list);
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
        std::vector<Record> records;
        for (const DocumentSnapshot& document : **page) {
            FailureOr<Record> record = form_.fromDocument(document);
            if (record)
                records.push_back(std::move(*record));
            else if (!form_.rules.skipUnreadable)
                return prefixed<std::optional<std::vector<Record>>>(record.failure(), form_.rules.failurePrefixes.list);
        }
        return std::optional<std::vector<Record>>(std::move(records));
    }

    // Whether the record holds the query's search text in one of its search texts (any record without one).
    bool matchesSearch(const Record& record, const CloudRegisterListQuery& query) const {
        return matches(record, query.loweredSearch());
    }

    FailureOr<Record> byId(const QString& id) const {
        auto document = documents_.byId(id);
        if (!document) return document.failure();
        return form_.fromDocument(*document);
    }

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
    template <class T> static FailureOr<T> prefixed(FailureOr<T> result, const QString& prefix) {
        if (result || prefix.isEmpty()) return result;
        return UnknownFailure(prefix + result.failure().message);
    }

    FailureOr<std::vector<Record>> listed(const CloudRegisterListQuery& query) const {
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
                if (form_.rules.skipUnreadable) continue;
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
