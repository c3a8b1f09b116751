#pragma once

#include "morvik/platform/document_value.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>

#include <optional>
#include <string>
#include <vector>

namespace morvik {

// The stored form of a document's data: compact bytes in which every value carries its type, so
// integers, reals, text, timestamps, null and the rest come back exactly as they went in, field
// order included. The first byte is the format's version.
//
// value := tag payload; tags: 0 null, 1 false, 2 true, 3 integer (8 bytes), 4 real (8 bytes IEEE),
// 5 text (length, UTF-8), 6 timestamp (8 bytes seconds, 4 bytes nanoseconds), 7 list (count, values),
// 8 map (count, then per field: length, UTF-8 name, value). Numbers are little-endian; lengths and
// counts are unsigned LEB128.
QByteArray encodeDocument(const DocumentMap& data);

// None when the bytes are not a document of a known format version.
std::optional<DocumentMap> decodeDocument(QByteArrayView bytes);

// Whether decodeDocument gives a document for the bytes, found without making one.
bool isWholeDocument(QByteArrayView bytes);
// The document of bytes that isWholeDocument accepted.
DocumentMap decodeWholeDocument(QByteArrayView bytes);

// Decodes the stored forms of one result that isWholeDocument accepted, texts shared from place to place
// as DocumentDecoder shares them.
DocumentData::Decode resultDecoding();

// The text as a string that lasts until the process ends, so that its copies share it without
// counting references; the text itself once the room kept for such strings is used up.
QString lastingText(const QString& text);

// Decodes documents one after another. Documents of a collection mostly hold the same field names
// and many of the same short texts at the same places; a text equal to the one at the same place of
// the document before shares its string instead of making another (one that lasts, once seen twice).
// A place whose text keeps changing (a name, a number) is no longer compared within a result.
class DocumentDecoder {
public:
    std::optional<DocumentMap> decode(QByteArrayView bytes);
    // The next documents are of another result: every place is compared again.
    void startResult();

    // The longest text that is shared, in UTF-8 bytes, and how many places of a document are remembered.
    static constexpr qsizetype maxSharedTextSize = 64;
    static constexpr size_t maxSharedPlaces = 256;
    // After this many different texts in a row at a place, its texts are made afresh.
    static constexpr int maxMissesInARow = 4;

    struct SharedText {
        std::string utf8;
        QString text;
        int missesInARow = 0;
        // Whether `text` is as lasting as it can be made.
        bool lasting = false;
    };

private:
    std::vector<SharedText> places_;
};

} // namespace morvik
