/*
 * Writes CSV by first disarming a value that a spreadsheet would run as a formula and then quoting
 * it where needed. Records come back without a line end, and the byte-order mark belongs once at
 * the start of the whole file.
 */
#include "app/core/files/csv_text.h"

#include <QtCore/QRegularExpression>

namespace morvik {

namespace {

bool csvTextIsPlainNumber(const QString& text) {
    // Accepts "-12.5e3", ".5" and "5.", but not "-1+2".
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    return number.match(text).hasMatch();
}

bool csvTextMustBeQuoted(const QString& text) {
    return text.contains(u',') || text.contains(u'\n') || text.contains(u'\r') || text.contains(u'"') ||
           text.startsWith(u' ') || text.endsWith(u' ');
}

} // namespace

QString CsvText::inert(const QString& text) {
    if (text.isEmpty()) return text;
    const QChar first = text.front();
    const bool formulaLike =
        first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' || first == u'\r';
    // A lone sign ("-" for no value) is no formula.
    const bool loneSign = text.size() == 1 && first != u'\t' && first != u'\r';
    // So "-5" and "-" stay as they are, while "-1+2" becomes "'-1+2".
    if (!formulaLike || loneSign || csvTextIsPlainNumber(text)) return text;
    return u'\'' + text;
}

QString CsvText::quoted(const QString& text) {
    QString doubled = text;
    // Inner quotes are doubled before the outer pair is added, or that pair would be doubled too.
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

QString CsvText::field(const QString& text) {
    // The quoting test must see the disarmed text, which is what gets written.
    const QString safe = inert(text);
    return csvTextMustBeQuoted(safe) ? quoted(safe) : safe;
}

QString CsvText::quotedField(const QString& text) {
    return quoted(inert(text));
}

QString CsvText::record(const QStringList& fields) {
    QStringList texts;
    texts.reserve(fields.size());
    for (const QString& text : fields)
        texts.push_back(field(text));
    return texts.join(u',');
}

QByteArray CsvText::fileBytes(const QString& text) {
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace morvik
