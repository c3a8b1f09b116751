/*
 * Writes strings and byte arrays in quotes and lists in brackets; the functions are global because
 * Qt's classes are.
 */
#pragma once

// How GoogleTest prints Qt values in its failure messages (found by argument-dependent lookup).

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '"' << bytes.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}
// Milliseconds are kept, so times 1 ms apart print differently, and a UTC time is marked.
inline void PrintTo(const QDateTime& value, std::ostream* os) {
    *os << value.toString(Qt::ISODateWithMs).toStdString() << (value.timeSpec() == Qt::UTC ? " (UTC)" : "");
}
