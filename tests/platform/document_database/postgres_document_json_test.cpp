/*
 * Checks the text form in which documents are stored as JSONB, in both directions. Documents go
 * through encodePostgresDocument and back through decodePostgresDocument, and must return with
 * equal values and with their fields in the same order. Hand-written text covers what encoding
 * alone does not produce: the server's key layout, and malformed input that must give no document.
 * A last test reads thousands of distinct field names in one process.
 */
#include "document_database/postgres_document_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace morvik::testing {
namespace {

// Two maps compare equal in any field order; a stored document keeps its own.
void expectSameDocument(const std::optional<DocumentMap>& read, const DocumentMap& expected, const char* name) {
    // The assertion returns from this helper only, so an unreadable document is not dereferenced
    // below and the caller's loop goes on to its next case.
    ASSERT_TRUE(read) << name;
    EXPECT_EQ(*read, expected) << name;
    EXPECT_EQ(read->keys(), expected.keys()) << name;
}

TEST(PostgresDocumentJson, DocumentsComeBackAsTheyWentIn) {
    // Each round wraps the value in a list inside a map, so 100 rounds put 200 containers around
    // the leaf.
    DocumentMap deep{{"leaf", "end"}};
    for (int depth = 0; depth < 100; ++depth)
        deep = DocumentMap{{"d", DocumentList{deep}}};
    const struct {
        const char* name;
        DocumentMap document;
    } cases[] = {
        {"empty", {}},
        // Names in an order other than JSONB's (by length, then bytes).
        {"field order", {{"zz", 1}, {"b", 2}, {"aaa", 3}, {"a", 4}}},
        {"scalars",
         {{"null", nullptr},
          {"yes", true},
          {"no", false},
          {"lowest", std::numeric_limits<qint64>::min()},
          {"highest", std::numeric_limits<qint64>::max()},
          {"real", 0.1},
          {"negative zero", -0.0},
          {"infinity", std::numeric_limits<double>::infinity()}}},
        {"text",
         {{"quoted", "a \"b\" \\ c\td\n\r\x01\x1f\x7f"}, {"unicode", QStringLiteral("ज्ञान 😀")}, {"", "empty name"}}},
        {"times", {{"before 1970", Timestamp(-1, 5)}, {"late", Timestamp(253402300799, 999999999)}}},
        {"lists and maps",
         {{"list", DocumentList{1, "2", DocumentList{}, DocumentMap{{"k", DocumentMap{}}}}},
          {"map", DocumentMap{{"y", 1}, {"x", DocumentMap{{"b", true}, {"a", false}}}}}}},
        {"deep", {{"deep", deep}}},
    };
    for (const auto& each : cases) {
        // The stored text has the fields at its top level, while postgresValueJson wraps a map
        // value in a "map" member; the last check takes that member out before it compares the
        // two.
        const QByteArray stored = encodePostgresDocument(each.document);
        expectSameDocument(decodePostgresDocument(stored), each.document, each.name);
        // Queries look for values in the form postgresValueJson gives.
        EXPECT_EQ(nlohmann::json::parse(stored.begin(), stored.end()),
                  postgresValueJson(DocumentValue(each.document))["map"])
            << each.name;
    }

    // NaN has a check of its own because a NaN double does not equal itself, so comparing with ==
    // could not show that it came back.
    auto nan = decodePostgresDocument(encodePostgresDocument({{"nan", std::nan("")}}));
    ASSERT_TRUE(nan);
    EXPECT_TRUE(std::isnan(nan->value("nan").toNumber()));
}

// The server gives JSONB back in its own layout: keys by length, spaces after separators.
TEST(PostgresDocumentJson, TheServersLayoutReadsAsTheDocument) {
    // The fields stand in JSONB's key order and "at" gives their place: "a", "bb" and "ccc" carry
    // 1, 0 and 2, so they read as bb, a, ccc.
    const struct {
        const char* name;
        const char* stored;
        DocumentMap expected;
    } cases[] = {
        {"fields by place",
         R"({"a": {"at": 1, "integer": 7}, "bb": {"at": 0, "text": "x"}, "ccc": {"at": 2, "real": "-0"}})",
         {{"bb", "x"}, {"a", 7}, {"ccc", -0.0}}},
        {"nested map",
         R"({"m": {"at": 0, "map": {"k": {"at": 0, "timestamp": {"seconds": 3, "nanoseconds": 4}}}}})",
         {{"m", DocumentMap{{"k", Timestamp(3, 4)}}}}},
        // The decoder reads the type keys in the order the SQL order key does.
        {"two type keys", R"({"v": {"at": 0, "integer": 1, "text": "t"}})", {{"v", "t"}}},
    };
    for (const auto& each : cases)
        expectSameDocument(decodePostgresDocument(each.stored), each.expected, each.name);
}

TEST(PostgresDocumentJson, TextNotOfTheStoredFormIsRefused) {
    // Past the first three, each entry breaks a rule for a field: "at" must be there and be a
    // number, a type key must follow, and its value must have that type's JSON form. A real is
    // held as a string, so both the bare 1.5 and "1.5x" are refused. The rules hold inside lists
    // and maps too, and one bad element refuses the whole document.
    const char* const refused[] = {
        "",
        "not json",
        "[]",
        R"({"a": 5})",
        R"({"a": {"text": "x"}})",
        R"({"a": {"at": "0", "text": "x"}})",
        R"({"a": {"at": 0}})",
        R"({"a": {"at": 0, "text": 5}})",
        R"({"a": {"at": 0, "integer": 1.5}})",
        R"({"a": {"at": 0, "real": 1.5}})",
        R"({"a": {"at": 0, "real": "1.5x"}})",
        R"({"a": {"at": 0, "boolean": 1}})",
        R"({"a": {"at": 0, "timestamp": {"seconds": 1}}})",
        R"({"a": {"at": 0, "list": {}}})",
        R"({"a": {"at": 0, "list": [5]}})",
        R"({"a": {"at": 0, "map": {"b": {"text": "x"}}}})",
        R"({"a": {"at": 0, "text": "x"}} trailing)",
    };
    for (const char* text : refused)
        EXPECT_FALSE(decodePostgresDocument(text)) << text;
}

// Field names are shared between documents; past the names kept, new ones are still read right.
TEST(PostgresDocumentJson, ManyDistinctFieldNamesReadRight) {
    // Each document pairs a name not seen before with "shared", which recurs in all of them, so
    // new and repeated names are read side by side.
    for (int n = 0; n < 10'000; ++n) {
        const QString name = QStringLiteral("field%1").arg(n);
        auto read = decodePostgresDocument(encodePostgresDocument({{name, n}, {"shared", n}}));
        ASSERT_TRUE(read) << n;
        ASSERT_EQ(read->keys(), (QStringList{name, "shared"})) << n;
        EXPECT_EQ(read->value(name).toInteger(), n);
    }
}

} // namespace
} // namespace morvik::testing
