#pragma once

#include "app/core/utils/date_time_text.h"
#include "app/core/utils/json.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

namespace morvik {

// The text of a record's field as its text form shows it: texts as they are, booleans as true or
// false, date-times as ISO-8601 text, none as null, lists in brackets.
inline QString recordFieldText(const QString& value) {
    return value;
}
inline QString recordFieldText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
inline QString recordFieldText(qint64 value) {
    return QString::number(value);
}
inline QString recordFieldText(double value) {
    return QString::number(value, 'g', 17);
}
inline QString recordFieldText(const QDateTime& value) {
    return value.isValid() ? isoDateTimeText(value) : QStringLiteral("null");
}
inline QString recordFieldText(const PreciseDateTime& value) {
    return value.dateTime.isValid() ? isoDateTimeText(value) : QStringLiteral("null");
}
inline QString recordFieldText(const QStringList& values) {
    return QLatin1Char('[') + values.join(QStringLiteral(", ")) + QLatin1Char(']');
}
template <class T> QString recordFieldText(const std::optional<T>& value) {
    return value ? recordFieldText(*value) : QStringLiteral("null");
}
template <class T> QString recordFieldText(const std::vector<T>& values) {
    QStringList texts;
    for (const T& value : values)
        texts << value.toString();
    return recordFieldText(texts);
}

// A record's text form: "Type(first: value, second: value)", the fields in declaration order.
struct RecordText {
    QString type;
    QStringList fields;

    template <class T> RecordText& add(const char* name, const T& value) {
        fields << QString::fromLatin1(name) + QStringLiteral(": ") + recordFieldText(value);
        return *this;
    }
    QString text() const { return type + QLatin1Char('(') + fields.join(QStringLiteral(", ")) + QLatin1Char(')'); }
};

// The same text form made from a record's JSON object: every key in order as "key: value" (values as
// jsonValueText), for records whose JSON form already holds each field as its text form shows it.
QString recordLogText(const QString& recordName, const Json& fields);

} // namespace morvik
