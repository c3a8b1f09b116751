#include "document_database/document_codec.h"

#include <gtest/gtest.h>

#include <vector>

namespace morvik::testing {
namespace {

// The check made before a document is carried undecoded must accept exactly what the decoder does:
// a form it accepted that the decoder refuses would be read later as an empty document.
TEST(DocumentCodec, WholeDocumentCheckAgreesWithTheDecoder) {
    DocumentMap nested;
    for (int depth = 0; depth < 31; ++depth)
        nested = DocumentMap{{"d", DocumentList{nested}}};
    const std::vector<DocumentMap> documents{
        {},
        {{"n", nullptr}, {"t", true}, {"f", false}, {"i", qint64{-5}}, {"r", 2.5}},
        {{"text", QStringLiteral("ज्ञान 😀")}, {"long", QString(300, u'x')}, {"at", Timestamp(-1, 5)}},
        {{"list", DocumentList{1, "2", DocumentList{}, DocumentMap{{"k", DocumentMap{}}}}}},
        {{"deep", nested}},
    };
    for (size_t i = 0; i < documents.size(); ++i) {
        const QByteArray bytes = encodeDocument(documents[i]);
        ASSERT_TRUE(isWholeDocument(bytes)) << "document " << i;
        EXPECT_EQ(decodeWholeDocument(bytes), documents[i]) << "document " << i;
        // Every shortened, lengthened or altered form: the check and the decoder give the same answer.
        for (qsizetype size = 0; size < bytes.size(); ++size)
            EXPECT_FALSE(isWholeDocument(bytes.first(size))) << "document " << i << " cut to " << size;
        EXPECT_FALSE(isWholeDocument(bytes + '\0')) << "document " << i << " with a byte after it";
        for (qsizetype at = 0; at < bytes.size(); ++at) {
            for (const char replacement : {'\x00', '\x05', '\x07', '\x08', '\x09', '\x7f', '\x80', '\xff'}) {
                QByteArray altered = bytes;
                altered[at] = replacement;
                EXPECT_EQ(isWholeDocument(altered), decodeDocument(altered).has_value())
                    << "document " << i << " with byte " << at << " set to " << int(quint8(replacement));
            }
        }
    }
}

// Lists and maps may nest as deep as the decoder reads and no deeper.
TEST(DocumentCodec, WholeDocumentCheckStopsAtTheDecodersDepth) {
    for (int depth : {60, 62, 63, 64, 65, 70}) {
        DocumentValue value = 1;
        for (int i = 0; i < depth; ++i)
            value = DocumentList{value};
        const QByteArray bytes = encodeDocument({{"v", value}});
        EXPECT_EQ(isWholeDocument(bytes), decodeDocument(bytes).has_value()) << "depth " << depth;
    }
}

// Documents decoded one after another share the texts that repeat at the same place; each must still
// come back exactly as it was stored, whatever the documents before it held.
TEST(DocumentDecoder, ASequenceDecodesAsEachDocumentAlone) {
    const std::vector<DocumentMap> documents{
        {{"schoolId", "school-1"}, {"name", "Asha"}, {"guardian", DocumentMap{{"name", "Ravi"}}}},
        // The same names and school; another name of the same length at the same place.
        {{"schoolId", "school-1"}, {"name", "Ashu"}, {"guardian", DocumentMap{{"name", "Ravi"}}}},
        // Fields in another order, a text where a map was, a list of texts.
        {{"name", "school-1"}, {"guardian", "Ravi"}, {"schoolId", DocumentList{"a", "school-1"}}},
        // Fewer fields, an empty text, then more places than before.
        {{"schoolId", ""}},
        {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}, {"e", QString(200, u'x')}, {"f", QString(200, u'y')}},
        {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}, {"e", QString(200, u'x')}, {"f", QStringLiteral("ज्ञान")}},
    };
    DocumentDecoder decoder;
    for (size_t i = 0; i < documents.size(); ++i) {
        const QByteArray bytes = encodeDocument(documents[i]);
        const auto decoded = decoder.decode(bytes);
        ASSERT_TRUE(decoded) << "document " << i;
        EXPECT_EQ(*decoded, documents[i]) << "document " << i;
        EXPECT_EQ(decoded->keys(), documents[i].keys()) << "field order of document " << i;
        EXPECT_EQ(decodeDocument(bytes), decoded) << "document " << i;
    }
}

// A place whose text changes from document to document stops being shared; what follows there, the
// same text again included, still comes back as stored.
TEST(DocumentDecoder, APlaceThatKeepsChangingStillDecodesExactly) {
    std::vector<DocumentMap> documents;
    for (int i = 0; i < 2 * DocumentDecoder::maxMissesInARow; ++i)
        documents.push_back({{"name", QStringLiteral("Asha%1").arg(i)}, {"schoolId", "school-1"}});
    documents.push_back({{"name", "Asha"}, {"schoolId", "school-1"}});
    documents.push_back({{"name", "Asha"}, {"schoolId", "school-2"}});
    DocumentDecoder decoder;
    for (size_t i = 0; i < documents.size(); ++i)
        EXPECT_EQ(decoder.decode(encodeDocument(documents[i])), documents[i]) << "document " << i;
}

// The texts of decoded documents are theirs: they outlive the decoder, and a change to one leaves the
// other documents that held the same text as they were.
TEST(DocumentDecoder, DecodedTextsOutliveTheDecoderAndChangeAlone) {
    const DocumentMap stored{{"schoolId", "school-1"}, {"guardian", DocumentMap{{"name", "Ravi"}}}};
    std::vector<DocumentMap> decoded;
    {
        DocumentDecoder decoder;
        for (int i = 0; i < 4; ++i) {
            if (i == 2) decoder.startResult();
            decoded.push_back(*decoder.decode(encodeDocument(stored)));
        }
    }
    QString changed = decoded[2].value("schoolId").toText();
    changed.append(u'x');
    changed[0] = u'S';
    EXPECT_EQ(changed, "School-1x");
    for (const auto& document : decoded) {
        EXPECT_EQ(document, stored);
        EXPECT_EQ(document.value("guardian").toMap().value("name").toText().utf16()[4], u'\0');
    }
}

// Only so many texts are made lasting in a process; the ones past that still come back as stored.
TEST(DocumentDecoder, TextsPastTheLastingOnesStillDecodeExactly) {
    DocumentDecoder decoder;
    for (int i = 0; i < 10'000; ++i) {
        const DocumentMap stored{{QStringLiteral("f%1").arg(i), QStringLiteral("v%1").arg(i)}};
        const QByteArray bytes = encodeDocument(stored);
        for (int again = 0; again < 3; ++again)
            ASSERT_EQ(decoder.decode(bytes), stored) << "document " << i;
    }
}

TEST(DocumentDecoder, RefusesBytesThatAreNoDocument) {
    DocumentDecoder decoder;
    QByteArray truncated = encodeDocument({{"name", "Asha"}});
    truncated.chop(1);
    for (const QByteArray& bytes : {QByteArray(), QByteArray("\x02\x08\x00", 3), truncated})
        EXPECT_FALSE(decoder.decode(bytes)) << bytes.toHex().toStdString();
    EXPECT_TRUE(decoder.decode(encodeDocument({{"name", "Asha"}}))) << "a good document after bad ones";
}

} // namespace
} // namespace morvik::testing
