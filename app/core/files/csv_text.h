#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace morvik {

// The one way the program writes CSV text. A field that a spreadsheet program would read as a formula (it
// begins with "=", "+", "-", "@", a tab or a carriage return and is neither a plain number nor that sign
// alone) is written with a
// leading single quote, so that opening the file never runs what someone typed into a name. A field holding
// a comma, a double quote, a line break or an outer space is quoted (RFC 4180).
class CsvText {
public:
    // The field as it goes into a record: made inert, then quoted when it must be.
    static QString field(const QString& text);
    // The fields made inert and quoted, each one (the form some files keep for every field).
    static QString quotedField(const QString& text);
    // The fields joined by ",".
    static QString record(const QStringList& fields);

    // The text with the leading single quote when a spreadsheet would take it for a formula.
    static QString inert(const QString& text);
    // In double quotes, each double quote inside doubled.
    static QString quoted(const QString& text);

    // The bytes of a CSV file: the UTF-8 byte-order mark (so that spreadsheet programs read "Zoë" as such),
    // then the text in UTF-8.
    static QByteArray fileBytes(const QString& text);
};

} // namespace morvik
