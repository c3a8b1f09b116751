/*
 * Gives typed access to one document's fields, with every getter going through present. That
 * returns null for an absent or null field, the value when its type fits, and otherwise throws;
 * the getter then converts the value or supplies the fallback. The reader holds the map by
 * reference, so the map must outlive it.
 */
#include "app/features/saas/domain/strict_document_reader.h"

namespace morvik {

const DocumentValue* StrictDocumentReader::present(const QString& field, DocumentValue::Type expected,
                                                   bool anyNumber) const {
    const DocumentValue* value = data_.find(field);
    if (!value || value->isNull()) return nullptr;
    // With anyNumber an integer 5 passes where a real is expected. Without it the type must be
    // equal, which is why integer() rejects 5.0.
    if (value->type() == expected || (anyNumber && value->isNumber())) return value;
    // The texts are filled in by one arg call, so a "%2" inside a field name is not replaced in
    // turn.
    throw RecordReadError(QStringLiteral("%1: field \"%2\" holds %3 where %4 is expected")
                              .arg(collection_, field, DocumentValue::typeName(value->type()),
                                   anyNumber ? QStringLiteral("a number") : DocumentValue::typeName(expected))
                              .toStdString());
}

QString StrictDocumentReader::text(const QString& field, const QString& fallback) const {
    // The fallback covers absence only: a stored empty text is returned as it is.
    return optionalText(field).value_or(fallback);
}

std::optional<QString> StrictDocumentReader::optionalText(const QString& field) const {
    const DocumentValue* value = present(field, DocumentValue::Type::text);
    return value ? std::optional<QString>(value->toText()) : std::nullopt;
}

bool StrictDocumentReader::boolean(const QString& field, bool fallback) const {
    const DocumentValue* value = present(field, DocumentValue::Type::boolean);
    return value ? value->toBool() : fallback;
}

qint64 StrictDocumentReader::integer(const QString& field, qint64 fallback) const {
    const DocumentValue* value = present(field, DocumentValue::Type::integer);
    return value ? value->toInteger() : fallback;
}

double StrictDocumentReader::number(const QString& field, double fallback) const {
    const DocumentValue* value = present(field, DocumentValue::Type::real, true);
    return value ? value->toNumber() : fallback;
}

std::optional<QDateTime> StrictDocumentReader::timestamp(const QString& field) const {
    const DocumentValue* value = present(field, DocumentValue::Type::timestamp);
    return value ? std::optional<QDateTime>(value->toTimestamp().toDateTime()) : std::nullopt;
}

DocumentMap StrictDocumentReader::map(const QString& field) const {
    const DocumentValue* value = present(field, DocumentValue::Type::map);
    return value ? value->toMap() : DocumentMap();
}

} // namespace morvik
