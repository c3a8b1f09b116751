#pragma once

#include "morvik/platform/document_value.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>
#include <stdexcept>

namespace morvik {

// A record that cannot be built: a stored field holds another type than the record expects.
class RecordReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the fields of one document as strictly as the records ask: an absent (or null) field gives the
// default, a field of another type raises RecordReadError for the whole record.
class StrictDocumentReader {
public:
    StrictDocumentReader(const DocumentMap& data, QString collection)
        : data_(data), collection_(std::move(collection)) {}

    QString text(const QString& field, const QString& fallback = QString()) const;
    std::optional<QString> optionalText(const QString& field) const;
    bool boolean(const QString& field, bool fallback) const;
    // Integers only: a real number fails.
    qint64 integer(const QString& field, qint64 fallback = 0) const;
    // Any number, as a real.
    double number(const QString& field, double fallback = 0) const;
    std::optional<QDateTime> timestamp(const QString& field) const;
    DocumentMap map(const QString& field) const;

    // Tests the type of a field the record does not keep.
    void expectText(const QString& field) const { (void)optionalText(field); }
    void expectTimestamp(const QString& field) const { (void)timestamp(field); }
    void expectMap(const QString& field) const { (void)map(field); }

private:
    const DocumentValue* present(const QString& field, DocumentValue::Type expected, bool anyNumber = false) const;

    const DocumentMap& data_;
    QString collection_;
};

} // namespace morvik
