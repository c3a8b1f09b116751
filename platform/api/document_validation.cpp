/*
 * Checks names, paths and write data and describes the first problem as an invalid-argument error,
 * with nullopt meaning that the input passed. Paths are split and go through checkSegment piece by
 * piece, which ends in checkName, the rule that field names share. Write data goes through
 * WriteDataChecker, which walks the values recursively, adds up a size estimate in bytes_ and
 * carries the depth and place of each value along. The size is compared with the limit only once
 * the walk is complete.
 */
#include "document_validation.h"

#include "morvik/platform/document_database.h"

namespace morvik::documentvalidation {

namespace {

constexpr int maxNestingDepth = 20;
constexpr qint64 maxDocumentBytes = 1'048'576;

// Long or odd names are shown shortened so an error message stays one readable line.
QString shown(const QString& text) {
    constexpr qsizetype maxShown = 60;
    return QLatin1Char('"') + (text.size() > maxShown ? text.left(maxShown) + QStringLiteral("...") : text) +
           QLatin1Char('"');
}

// The length test keeps the underscores at the start and at the end from being the same ones:
// "___" passes, "____" is reserved.
bool isReserved(const QString& name) {
    return name.size() >= 4 && name.startsWith(QStringLiteral("__")) && name.endsWith(QStringLiteral("__"));
}

std::optional<PlatformError> checkName(const QString& name, const QString& what) {
    if (name.isEmpty()) return invalidArgument(what + QStringLiteral(" must not be empty"));
    // Must come before the conversion below: toUtf8 puts replacement characters in place of
    // unpaired surrogates, so the bytes counted would be those of a different name.
    if (!name.isValidUtf16()) return invalidArgument(what + QStringLiteral(" is not valid text"));
    if (name.toUtf8().size() > maxDocumentIdBytes)
        return invalidArgument(what + QStringLiteral(" is longer than %1 bytes").arg(maxDocumentIdBytes));
    if (isReserved(name))
        return invalidArgument(what + QLatin1Char(' ') + shown(name) + QStringLiteral(" is reserved"));
    return std::nullopt;
}

// Good for one checkDocument call, since bytes_ is not reset and a second document would add to
// the size of the first.
class WriteDataChecker {
public:
    explicit WriteDataChecker(DocumentWrite::Kind kind) : kind_(kind) {}

    std::optional<PlatformError> checkDocument(const DocumentMap& data) {
        for (const auto& entry : data) {
            // Only an update reads names as dotted paths. For a set or a merge, "a.b" passes as
            // one field name with a dot in it.
            if (kind_ == DocumentWrite::Kind::update) {
                if (auto error = checkFieldPath(entry.name)) return error;
                if (auto error = checkNoOverlap(data, entry.name)) return error;
            } else if (auto error = checkName(entry.name, QStringLiteral("A field name"))) {
                return error;
            }
            // An estimate of the stored size: the UTF-8 bytes of the name plus one, then the
            // value. A field "name" holding "Ada" counts 4 + 1 + 3 + 1 = 9.
            bytes_ += entry.name.toUtf8().size() + 1;
            if (auto error = checkValue(entry.value, entry.name, 1, Place::topLevel)) return error;
        }
        // Counts just what this write carries, so an update or a merge is not measured together
        // with the fields already stored. Exactly maxDocumentBytes still passes.
        if (bytes_ > maxDocumentBytes)
            return invalidArgument(QStringLiteral("The document is larger than %1 bytes").arg(maxDocumentBytes));
        return std::nullopt;
    }

private:
    enum class Place { topLevel, nestedMap, list };

    // Two update paths where one lies inside the other ("a" and "a.b") would write the same field twice.
    static std::optional<PlatformError> checkNoOverlap(const DocumentMap& data, const QString& path) {
        // The added dot keeps "a" and "ab" apart. Looking in one direction is enough because
        // checkDocument calls this for each path in turn.
        for (const auto& other : data) {
            if (other.name.startsWith(path + QLatin1Char('.')))
                return invalidArgument(
                    QStringLiteral("Field paths %1 and %2 overlap").arg(shown(path), shown(other.name)));
        }
        return std::nullopt;
    }

    // The field argument stays the name of the top-level entry throughout the recursion, so an
    // error raised deep in a map still tells which field of the document to look at.
    std::optional<PlatformError> checkValue(const DocumentValue& value, const QString& field, int depth, Place place) {
        // A top-level value has depth 1 and each list or map adds one, so depth 20 passes and 21
        // fails. Testing before going further down also bounds the recursion.
        if (depth > maxNestingDepth)
            return invalidArgument(
                QStringLiteral("Field %1 is nested deeper than %2 levels").arg(shown(field)).arg(maxNestingDepth));
        switch (value.type()) {
        case DocumentValue::Type::null:
        case DocumentValue::Type::boolean:
            bytes_ += 1;
            return std::nullopt;
        case DocumentValue::Type::integer:
        case DocumentValue::Type::real:
            bytes_ += 8;
            return std::nullopt;
        case DocumentValue::Type::text:
            if (!value.toText().isValidUtf16())
                return invalidArgument(QStringLiteral("Field %1 holds text that is not valid").arg(shown(field)));
            bytes_ += value.toText().toUtf8().size() + 1;
            return std::nullopt;
        case DocumentValue::Type::timestamp:
            if (!value.toTimestamp().isInStoredRange())
                return invalidArgument(
                    QStringLiteral("Field %1 holds a timestamp outside years 1 to 9999").arg(shown(field)));
            bytes_ += 8;
            return std::nullopt;
        case DocumentValue::Type::list:
            for (const auto& element : value.toList())
                if (auto error = checkValue(element, field, depth + 1, Place::list)) return error;
            return std::nullopt;
        case DocumentValue::Type::map:
            for (const auto& entry : value.toMap()) {
                if (auto error = checkName(entry.name, QStringLiteral("A field name"))) return error;
                bytes_ += entry.name.toUtf8().size() + 1;
                if (auto error = checkValue(entry.value, field, depth + 1, Place::nestedMap)) return error;
            }
            return std::nullopt;
        case DocumentValue::Type::fieldValue:
            return checkSpecial(*value.toFieldValue(), field, depth, place);
        }
        return std::nullopt;
    }

    std::optional<PlatformError> checkSpecial(const FieldValue& special, const QString& field, int depth, Place place) {
        if (place == Place::list)
            return invalidArgument(
                QStringLiteral("Field %1: special values cannot be used inside a list").arg(shown(field)));
        if (special.kind() == FieldValue::Kind::deleteField) {
            // A merge may remove a field at any map level. An update may do so only as the whole
            // value of an entry, so a nested field is removed through its path, such as
            // "address.city", and not through a map. A set refuses it everywhere.
            const bool allowed = kind_ == DocumentWrite::Kind::merge ||
                                 (kind_ == DocumentWrite::Kind::update && place == Place::topLevel);
            if (!allowed)
                return invalidArgument(
                    QStringLiteral("Field %1: a field can only be removed by an update or a merge").arg(shown(field)));
            return std::nullopt;
        }
        if (special.kind() == FieldValue::Kind::arrayUnion) {
            // The elements are checked as those of a list, one level deeper than the field. Their
            // sizes come on top of the 8 below, so a union of two integers adds 24.
            for (const auto& element : special.operand().toList()) {
                if (element.isFieldValue())
                    return invalidArgument(
                        QStringLiteral("Field %1: special values cannot be used inside a list").arg(shown(field)));
                if (auto error = checkValue(element, field, depth + 1, Place::list)) return error;
            }
        }
        bytes_ += 8;
        return std::nullopt;
    }

    DocumentWrite::Kind kind_;
    qint64 bytes_ = 0;
};

} // namespace

PlatformError invalidArgument(const QString& detail) {
    return PlatformError(errorCodes::invalidArgument, detail);
}

std::optional<PlatformError> checkSegment(const QString& segment, const QString& what) {
    if (segment.contains(QLatin1Char('/')))
        return invalidArgument(what + QLatin1Char(' ') + shown(segment) + QStringLiteral(" must not contain \"/\""));
    if (segment == QStringLiteral(".") || segment == QStringLiteral(".."))
        return invalidArgument(what + QLatin1Char(' ') + shown(segment) + QStringLiteral(" is not allowed"));
    return checkName(segment, what);
}

std::optional<PlatformError> splitPath(const QString& path, bool isDocument, QStringList& segments) {
    const QString what = isDocument ? QStringLiteral("document path") : QStringLiteral("collection path");
    // The output is filled before the checks, so its content counts only when no error is
    // returned.
    segments = path.split(QLatin1Char('/'));
    if (path.isEmpty()) return invalidArgument(QStringLiteral("The ") + what + QStringLiteral(" must not be empty"));
    if (segments.size() > maxPathSegments)
        return invalidArgument(QStringLiteral("The ") + what +
                               QStringLiteral(" has more than %1 segments").arg(maxPathSegments));
    for (const QString& segment : segments) {
        if (segment.isEmpty())
            return invalidArgument(QStringLiteral("The ") + what + QLatin1Char(' ') + shown(path) +
                                   QStringLiteral(" has an empty segment"));
        if (auto error = checkSegment(segment, QStringLiteral("A path segment"))) return error;
    }
    // Collections and documents alternate along a path: "users" is a collection, "users/u1" a
    // document and "users/u1/notes" a collection again.
    const bool even = segments.size() % 2 == 0;
    if (even != isDocument)
        return invalidArgument(
            shown(path) + QStringLiteral(" is not a ") + what +
            (isDocument ? QStringLiteral(" (it names a collection)") : QStringLiteral(" (it names a document)")));
    return std::nullopt;
}

std::optional<PlatformError> checkFieldPath(const QString& fieldPath) {
    if (fieldPath.isEmpty()) return invalidArgument(QStringLiteral("A field path must not be empty"));
    for (const QString& segment : fieldPath.split(QLatin1Char('.'))) {
        if (segment.isEmpty())
            return invalidArgument(QStringLiteral("The field path ") + shown(fieldPath) +
                                   QStringLiteral(" has an empty segment"));
        if (auto error = checkName(segment, QStringLiteral("A field name"))) return error;
    }
    return std::nullopt;
}

std::optional<PlatformError> checkWriteData(const DocumentMap& data, DocumentWrite::Kind kind) {
    return WriteDataChecker(kind).checkDocument(data);
}

} // namespace morvik::documentvalidation
