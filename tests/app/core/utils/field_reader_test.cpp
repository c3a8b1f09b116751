/*
 * Checks the field readers that take typed values out of a JSON object or a DocumentMap. A read
 * hands back the stored value or a default, and the reader remembers the first field of a wrong
 * type; result then wraps the finished record, or gives that field's failure when the reader is
 * strict. One large table puts each FieldKind through both sources and both modes. The later tests
 * cover required fields, cutting and limiting of numbers, microseconds, lists of texts, times
 * stored in two forms and the lookup of keys in any order.
 */
#include "app/core/utils/field_reader.h"

#include "app/core/utils/date_time_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace morvik {
namespace {

// This time must differ from storedTime, or a test could not tell a default from a value that was
// read.
const QDateTime fallbackTime = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC);
const QDateTime storedTime = QDateTime(QDate(2026, 6, 1), QTime(8, 30, 0), Qt::UTC);

// Reads `key` as `kind` (with a fallback unlike any stored value) and shows what came back.
template <class Source> QString readShown(BasicFieldReader<Source>& reader, FieldKind kind) {
    const char* key = "f";
    switch (kind) {
    case FieldKind::text:
        return reader.text(key, QStringLiteral("fallback"));
    case FieldKind::boolean:
        // The fallback is true, so the table stores false to show a flag that was really read.
        return reader.flag(key, true) ? QStringLiteral("true") : QStringLiteral("false");
    case FieldKind::integer:
        return QString::number(reader.integer(key, 7));
    case FieldKind::number:
        return QString::number(reader.number(key, 1.5));
    case FieldKind::time:
        // Both sources are brought to UTC before printing, so the same instant gives the same text
        // whatever time spec the reader returned.
        return reader.time(key, fallbackTime).toUTC().toString(Qt::ISODate);
    case FieldKind::list:
        // A list has no fallback to pass; a missing one shows as an empty text.
        return reader.textList(key).join(QLatin1Char(','));
    case FieldKind::map:
        // The two sources return different map types, and only the branch for the current Source
        // is compiled. JSON shows its keys and values, as in {"x":1}, and a document only its
        // keys, as in x; this is why the table has two columns of expected text.
        if constexpr (std::is_same_v<Source, JsonFields>)
            return fromStd(reader.map(key).dump());
        else
            return reader.map(key).keys().join(QLatin1Char(','));
    }
    return {};
}

// One field as both sources hold it; no value means the field is missing.
struct FieldCase {
    const char* name;
    FieldKind kind;
    // No value leaves the key out, while Json(nullptr) stores a null under it. The reader must
    // give the default for both, but they are separate cases.
    std::optional<Json> json;
    std::optional<DocumentValue> document;
    QString jsonShown;
    QString documentShown;
    // Holds for both sources and both modes: a tolerant reader remembers the wrong field too, and
    // only its result differs.
    bool wrongType;
};

class FieldReaderKinds : public ::testing::TestWithParam<FieldCase> {};

// Every kind in both modes over both sources: missing and null give the default without an error, the
// right type gives its value, another type gives the default and is the record's error; a tolerant
// reader still gives the record, a strict one its failure.
TEST_P(FieldReaderKinds, ReadsTheValueOrTheDefault) {
    const auto& c = GetParam();
    Json json = Json::object();
    if (c.json) json["f"] = *c.json;
    DocumentMap document;
    if (c.document) document.set(QStringLiteral("f"), *c.document);

    for (const FieldReadMode mode : {FieldReadMode::tolerant, FieldReadMode::strict}) {
        const bool strict = mode == FieldReadMode::strict;
        // Each mode gets new readers, because a remembered wrong field stays with its reader and
        // would carry over into the next pass.
        JsonFieldReader jsonReader(json, mode);
        EXPECT_EQ(readShown(jsonReader, c.kind), c.jsonShown) << c.name << " (JSON)";
        DocumentFieldReader documentReader(document, mode);
        EXPECT_EQ(readShown(documentReader, c.kind), c.documentShown) << c.name << " (document)";

        // Pointers let one loop check both readers without copying what they remember.
        for (const auto* wrong : {&jsonReader.wrongField(), &documentReader.wrongField()}) {
            EXPECT_EQ(wrong->has_value(), c.wrongType) << c.name;
            if (*wrong) {
                EXPECT_EQ(wrong->value().key, QStringLiteral("f")) << c.name;
                EXPECT_EQ(wrong->value().expected, c.kind) << c.name;
            }
        }
        // The argument is the finished record, here just a number. It comes back unless the reader
        // is strict and has met a wrong field.
        const auto jsonRecord = jsonReader.result(1);
        const auto documentRecord = documentReader.result(1);
        EXPECT_EQ(jsonRecord.isFailure(), strict && c.wrongType) << c.name << " (JSON)";
        EXPECT_EQ(documentRecord.isFailure(), strict && c.wrongType) << c.name << " (document)";
    }
}

// These constants are built from the two times above. Objects of one file are initialised in the
// order they are defined, so they must stay below them.
const DocumentValue storedTimestamp = Timestamp::fromDateTime(storedTime);
const QString fallbackShown = fallbackTime.toString(Qt::ISODate);
const QString storedShown = storedTime.toString(Qt::ISODate);

// Types are not converted into each other: the text "3" is no integer, 2.5 is no integer unless
// cutting is asked for, and true is no number. Two cases are wider: a number also takes an
// integer, so 4 reads as 4, and list elements become their text, so 2.5 and true read as "2.5" and
// "true".
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldReaderKinds,
    ::testing::Values(
        FieldCase{"text missing", FieldKind::text, {}, {}, "fallback", "fallback", false},
        FieldCase{"text null", FieldKind::text, Json(nullptr), DocumentValue(nullptr), "fallback", "fallback", false},
        FieldCase{"text", FieldKind::text, Json("Asha"), DocumentValue("Asha"), "Asha", "Asha", false},
        FieldCase{"text given a number", FieldKind::text, Json(5), DocumentValue(5), "fallback", "fallback", true},
        FieldCase{"flag missing", FieldKind::boolean, {}, {}, "true", "true", false},
        FieldCase{"flag null", FieldKind::boolean, Json(nullptr), DocumentValue(nullptr), "true", "true", false},
        FieldCase{"flag", FieldKind::boolean, Json(false), DocumentValue(false), "false", "false", false},
        FieldCase{"flag given text", FieldKind::boolean, Json("false"), DocumentValue("false"), "true", "true", true},
        FieldCase{"integer missing", FieldKind::integer, {}, {}, "7", "7", false},
        FieldCase{"integer null", FieldKind::integer, Json(nullptr), DocumentValue(nullptr), "7", "7", false},
        FieldCase{"integer", FieldKind::integer, Json(-42), DocumentValue(-42), "-42", "-42", false},
        FieldCase{"integer given a real", FieldKind::integer, Json(2.5), DocumentValue(2.5), "7", "7", true},
        FieldCase{"integer given text", FieldKind::integer, Json("3"), DocumentValue("3"), "7", "7", true},
        FieldCase{"number missing", FieldKind::number, {}, {}, "1.5", "1.5", false},
        FieldCase{"number null", FieldKind::number, Json(nullptr), DocumentValue(nullptr), "1.5", "1.5", false},
        FieldCase{"number from a real", FieldKind::number, Json(2.25), DocumentValue(2.25), "2.25", "2.25", false},
        FieldCase{"number from an integer", FieldKind::number, Json(4), DocumentValue(4), "4", "4", false},
        FieldCase{"number given a flag", FieldKind::number, Json(true), DocumentValue(true), "1.5", "1.5", true},
        FieldCase{"time missing", FieldKind::time, {}, {}, fallbackShown, fallbackShown, false},
        FieldCase{"time null", FieldKind::time, Json(nullptr), DocumentValue(nullptr), fallbackShown, fallbackShown,
                  false},
        FieldCase{"time", FieldKind::time, Json("2026-06-01T08:30:00Z"), storedTimestamp, storedShown, storedShown,
                  false},
        // Text that is no date-time is of the right type: the default, without an error.
        FieldCase{"time text that is no date", FieldKind::time, Json("soon"), DocumentValue(storedTimestamp),
                  fallbackShown, storedShown, false},
        FieldCase{"time given a number", FieldKind::time, Json(17), DocumentValue(17), fallbackShown, fallbackShown,
                  true},
        FieldCase{"list missing", FieldKind::list, {}, {}, "", "", false},
        FieldCase{"list null", FieldKind::list, Json(nullptr), DocumentValue(nullptr), "", "", false},
        FieldCase{"list elements as their text", FieldKind::list, Json::array({"a", 2, 2.5, true}),
                  DocumentValue(DocumentList{"a", 2, 2.5, true}), "a,2,2.5,true", "a,2,2.5,true", false},
        FieldCase{"list given text", FieldKind::list, Json("a,b"), DocumentValue("a,b"), "", "", true},
        FieldCase{"map missing", FieldKind::map, {}, {}, "{}", "", false},
        FieldCase{"map null", FieldKind::map, Json(nullptr), DocumentValue(nullptr), "{}", "", false},
        FieldCase{"map", FieldKind::map, Json{{"x", 1}}, DocumentValue(DocumentMap{{"x", 1}}), "{\"x\":1}", "x", false},
        FieldCase{"map given a list", FieldKind::map, Json::array({1}), DocumentValue(DocumentList{1}), "{}", "",
                  true}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a case name, and each name
        // must be unique. "text missing" becomes text_missing, so two names that differ only in
        // punctuation would clash.
        std::string name = info.param.name;
        // The cast is needed because std::isalnum is undefined for a negative char.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(FieldReader, RemembersTheFirstWrongFieldAndWordsIt) {
    const Json json{{"title", 5}, {"pinned", "yes"}, {"body", "fine"}};
    JsonFieldReader reader(json, FieldReadMode::strict);
    EXPECT_EQ(reader.text("body"), QStringLiteral("fine"));
    // Two fields are of the wrong type. title is read before pinned, so title is the one
    // remembered; the order of the reads decides, and the good read of body before them leaves no
    // trace.
    EXPECT_EQ(reader.text("title"), QString());
    EXPECT_FALSE(reader.flag("pinned"));
    ASSERT_TRUE(reader.wrongField());
    EXPECT_EQ(*reader.wrongField(), (WrongField{QStringLiteral("title"), FieldKind::text, QStringLiteral("number")}));
    EXPECT_EQ(reader.error(), GenericFailure(QStringLiteral("\"title\" is not a text")));
    // The record is handed over complete, yet a strict reader gives back the failure in its place.
    const auto record = reader.result(QStringLiteral("record"));
    ASSERT_TRUE(record.isFailure());
    EXPECT_EQ(record.failure(), GenericFailure(QStringLiteral("\"title\" is not a text")));
}

TEST(FieldReader, NamesTheTypeADocumentFieldHeld) {
    const DocumentMap document{{"at", "yesterday"}};
    DocumentFieldReader reader(document, FieldReadMode::strict);
    // A document holds times as timestamps, so any text is a wrong type here, while in JSON a time
    // is text and only its content could fail to parse.
    EXPECT_EQ(reader.optionalTime("at"), std::nullopt);
    ASSERT_TRUE(reader.wrongField());
    EXPECT_EQ(reader.wrongField()->found, QStringLiteral("text"));
    EXPECT_EQ(reader.error()->message, QStringLiteral("\"at\" is not a date-time"));
}

TEST(FieldReader, CutsRealsToWholeNumbersWhenAsked) {
    const Json json{{"a", 2.9}, {"b", -2.9}, {"c", 1e300}, {"d", -1e300}, {"e", 5}};
    JsonFieldReader reader(json);
    // Cutting goes towards zero, so 2.9 gives 2 and -2.9 gives -2. A real beyond the 64-bit range,
    // such as 1e300, stops at the nearest limit, since converting it directly is undefined in C++.
    EXPECT_EQ(reader.optionalInteger("a", RealNumbers::cutToWhole), 2);
    EXPECT_EQ(reader.optionalInteger("b", RealNumbers::cutToWhole), -2);
    EXPECT_EQ(reader.optionalInteger("c", RealNumbers::cutToWhole), std::numeric_limits<qint64>::max());
    EXPECT_EQ(reader.optionalInteger("d", RealNumbers::cutToWhole), std::numeric_limits<qint64>::min());
    EXPECT_EQ(reader.optionalInteger("e", RealNumbers::cutToWhole), 5);
    // With cutToWhole a real counts as the right type, unlike 2.5 in the table above.
    EXPECT_FALSE(reader.wrongField());
    const DocumentMap document{{"a", 2.9}};
    DocumentFieldReader documentReader(document);
    EXPECT_EQ(documentReader.integer("a", 0, RealNumbers::cutToWhole), 2);
}

TEST(FieldReader, HoldsAnUnsignedAboveTheRangeAtTheLargestWholeNumber) {
    const Json json{{"n", std::numeric_limits<std::uint64_t>::max()}};
    JsonFieldReader reader(json);
    // The stored 18446744073709551615 is held at 9223372036854775807; a plain conversion to a
    // signed number would turn it into -1.
    EXPECT_EQ(reader.integer("n"), std::numeric_limits<qint64>::max());
}

TEST(FieldReader, ReadsNothingFromJsonThatIsNoObject) {
    // The key "0" must not be taken as an index into the array. JSON that is no object behaves
    // like an object without fields, so even a strict reader gives its record.
    for (const Json& notAnObject : {Json::array({1, 2}), Json("text"), Json(nullptr)}) {
        JsonFieldReader reader(notAnObject, FieldReadMode::strict);
        EXPECT_EQ(reader.text("0", QStringLiteral("x")), QStringLiteral("x"));
        EXPECT_FALSE(reader.has("0"));
        EXPECT_TRUE(reader.result(0).hasValue());
    }
}

TEST(FieldReader, ExpectChecksAFieldItDoesNotKeep) {
    const DocumentMap document{{"createdAt", Timestamp(1, 0)}, {"usage", DocumentMap{}}, {"slug", 3}};
    DocumentFieldReader reader(document, FieldReadMode::strict);
    // expect returns nothing and only records a wrong type, for fields that the caller checks but
    // does not use.
    reader.expect("createdAt", FieldKind::time);
    reader.expect("usage", FieldKind::map);
    EXPECT_FALSE(reader.wrongField());
    reader.expect("slug", FieldKind::text);
    ASSERT_TRUE(reader.wrongField());
    EXPECT_EQ(reader.wrongField()->key, QStringLiteral("slug"));
    // usage holds a map, so this is a second wrong field, and it must not replace slug.
    reader.expect("usage", FieldKind::text);
    EXPECT_EQ(reader.wrongField()->key, QStringLiteral("slug")) << "the first wrong field stays the error";
}

} // namespace
} // namespace morvik

namespace morvik {
namespace {

// A record's required fields and times to the microsecond, as its JSON form holds them.
struct RequiredFieldCase {
    const char* name;
    Json record;
    std::optional<QString> failure; // none: the record reads
};

class FieldReaderRequired : public ::testing::TestWithParam<RequiredFieldCase> {};

TEST_P(FieldReaderRequired, FailsOnAMissingNullOrUnreadableField) {
    // The four reads below run in a fixed order, which decides the message when several fields are
    // wrong: with no name, an order of "x" and a born of "soon", the failure names "name".
    JsonFieldReader read(GetParam().record, FieldReadMode::strict);
    (void)read.requiredText("name");
    (void)read.requiredInteger("order", RealNumbers::cutToWhole);
    (void)read.requiredPreciseTime("born");
    (void)read.optionalPreciseTime("seen");
    const FailureOr<int> result = read.result(1);
    if (!GetParam().failure) {
        EXPECT_TRUE(result) << result.failure().message.toStdString();
    } else {
        ASSERT_FALSE(result);
        EXPECT_EQ(result.failure().message, *GetParam().failure);
    }
}

// A required field that is missing or null gives the same message as one of the wrong type. The
// order 2.9 passes because the read cuts it to 2. The field seen may be absent, but once present
// it must parse, so "never" fails the record.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldReaderRequired,
    ::testing::Values(
        RequiredFieldCase{"complete", {{"name", "A"}, {"order", 2.9}, {"born", "2010-01-01T00:00:00.000"}}, {}},
        RequiredFieldCase{"missing text", {{"order", 1}, {"born", "2010-01-01"}}, "\"name\" is not a text"},
        RequiredFieldCase{
            "null text", {{"name", nullptr}, {"order", 1}, {"born", "2010-01-01"}}, "\"name\" is not a text"},
        RequiredFieldCase{"missing number", {{"name", "A"}, {"born", "2010-01-01"}}, "\"order\" is not a whole number"},
        RequiredFieldCase{
            "time that does not parse", {{"name", "A"}, {"order", 1}, {"born", "soon"}}, "\"born\" is not a date-time"},
        RequiredFieldCase{"optional time that does not parse",
                          {{"name", "A"}, {"order", 1}, {"born", "2010-01-01"}, {"seen", "never"}},
                          "\"seen\" is not a date-time"},
        RequiredFieldCase{
            "the first fault is the record's", {{"order", "x"}, {"born", "soon"}}, "\"name\" is not a text"}),
    [](const ::testing::TestParamInfo<RequiredFieldCase>& info) {
        std::string name = info.param.name;
        // Only spaces and apostrophes are replaced, so a new case name with other punctuation
        // needs another replacement here.
        std::replace(name.begin(), name.end(), ' ', '_');
        std::replace(name.begin(), name.end(), '\'', '_');
        return name;
    });

TEST(FieldReader, ARequiredRealTakesAnyNumberAndRefusesNoneOrText) {
    const Json record{{"whole", 150}, {"real", 12.5}, {"none", nullptr}, {"text", "150"}};
    JsonFieldReader read(record, FieldReadMode::strict);
    EXPECT_EQ(read.requiredNumber("whole"), 150.0);
    EXPECT_EQ(read.requiredNumber("real"), 12.5);
    EXPECT_FALSE(read.wrongField());
    for (const char* key : {"none", "missing", "text"}) {
        // A new reader for each key, because a shared one would go on reporting the first wrong
        // field.
        JsonFieldReader one(record, FieldReadMode::strict);
        // A failed read returns 0.0, which a stored zero would give as well; only wrongField tells
        // them apart.
        EXPECT_EQ(one.requiredNumber(key), 0.0) << key;
        ASSERT_TRUE(one.wrongField()) << key;
        EXPECT_EQ(wrongFieldFailure(*one.wrongField()).message, QStringLiteral("\"%1\" is not a number").arg(key));
    }
}

TEST(FieldReader, KeepsTheMicrosecondsOfATimeFromEitherSource) {
    const Json json{{"at", "2026-06-01T08:30:00.123456"}};
    JsonFieldReader fromJson(json, FieldReadMode::strict);
    const auto text = fromJson.optionalPreciseTime("at");
    ASSERT_TRUE(text);
    // Of .123456 the first three digits sit in dateTime as 123 ms and the rest here as 456.
    EXPECT_EQ(text->extraMicroseconds, 456);

    // The timestamp is built from both parts of the time read from JSON, so the comparison below
    // proves that the two sources agree to the microsecond.
    const DocumentMap document{{"at", Timestamp::fromDateTime(text->dateTime, text->extraMicroseconds)}};
    DocumentFieldReader fromDocument(document, FieldReadMode::strict);
    EXPECT_EQ(fromDocument.requiredPreciseTime("at"), *text);
}

} // namespace
} // namespace morvik

namespace morvik {
namespace {

TEST(FieldReader, AListOfTextsOnlyRefusesAnElementOfAnotherType) {
    const Json json{{"ids", {"a", 5}}};
    JsonFieldReader lenient(json, FieldReadMode::strict);
    // By default the number 5 is taken as the text "5" and is no error.
    EXPECT_EQ(lenient.textList("ids"), QStringList({"a", "5"}));
    EXPECT_TRUE(lenient.result(0));

    JsonFieldReader textOnly(json, FieldReadMode::strict);
    // One element of another type empties the whole list, so "a" is lost as well. The failure
    // names the list's key and the element's expected type, not the element's position.
    EXPECT_TRUE(textOnly.textList("ids", ListElements::textOnly).isEmpty());
    EXPECT_EQ(textOnly.result(0).failure().message, "\"ids\" is not a text");

    const DocumentMap document{{"ids", DocumentList{"a", true}}};
    DocumentFieldReader fromDocument(document, FieldReadMode::strict);
    (void)fromDocument.textList("ids", ListElements::textOnly);
    ASSERT_TRUE(fromDocument.wrongField());
    EXPECT_EQ(fromDocument.wrongField()->key, "ids");
}

} // namespace
} // namespace morvik

namespace morvik {
namespace {

// A date stored either as a timestamp or as ISO-8601 text; anything else is none and never the record's
// error, even for a strict reader.
TEST(FieldReader, ReadsATimeStoredAsATimestampOrAsText) {
    const QDateTime instant(QDate(2025, 1, 26), QTime(9, 15), Qt::UTC);
    // Only text with a zone gives a fixed instant; a date alone is midnight in the machine's own
    // zone. The number 20250126 is not read as a date although its digits look like one.
    const struct {
        const char* name;
        std::optional<DocumentValue> stored;
        std::optional<QDateTime> read;
    } cases[] = {
        {"a timestamp", DocumentValue(Timestamp::fromDateTime(instant)), instant},
        {"zoned text", DocumentValue("2025-01-26T09:15:00Z"), instant},
        {"a date alone", DocumentValue("2025-01-26"), QDateTime(QDate(2025, 1, 26), QTime(0, 0), Qt::LocalTime)},
        {"text that does not parse", DocumentValue("next monday"), std::nullopt},
        {"a number", DocumentValue(20250126), std::nullopt},
        {"missing", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        DocumentMap document;
        if (c.stored) document.set("at", *c.stored);
        DocumentFieldReader reader(document, FieldReadMode::strict);
        EXPECT_EQ(reader.optionalTimeOrText("at"), c.read) << c.name;
        // This is where optionalTimeOrText differs from optionalTime, which records text in a
        // document as a wrong field.
        EXPECT_FALSE(reader.wrongField()) << c.name;
    }
    const Json json{{"at", "2025-01-26T09:15:00Z"}};
    JsonFieldReader fromJson(json, FieldReadMode::strict);
    EXPECT_EQ(fromJson.optionalTimeOrText("at"), instant);
}

// A document's fields found in any order, each asked for again, beside missing ones that share a field's
// length and end letters, and names too long to be remembered: every read answers as the map holds it.
TEST(FieldReader, FindsEveryFieldInAnyOrderAndNoMissingOne) {
    DocumentMap document;
    std::vector<std::string> present;
    for (int i = 0; i < 40; ++i) {
        // Numbers divisible by 3 get the long ending and the others an x, giving names such as
        // field1x and field3a_name_longer_than_any_remembered_key.
        present.push_back("field" + std::to_string(i) + (i % 3 ? "x" : "a_name_longer_than_any_remembered_key"));
        document.set(QString::fromStdString(present.back()), QStringLiteral("value %1").arg(i));
    }
    document.set("blank", nullptr);
    // These are near misses of stored names: field99x has the length and end letters of field10x,
    // Field1x differs from field1x only in case, and the long one differs from its stored
    // neighbours in the number and the last letter.
    const std::vector<std::string> missing = {
        "fieldx", "field99x", "f", "", "field7a_name_longer_than_any_remembered_kez", "Field1x"};
    DocumentFieldReader reader(document, FieldReadMode::strict);
    EXPECT_FALSE(reader.has("absent")) << "the first missing field, before any other read";
    for (const std::string& key : missing)
        EXPECT_EQ(reader.optionalText(key.c_str()), std::nullopt) << key;
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < present.size(); i += (round == 0 ? 1 : 7)) {
            // 13 and 40 share no factor, so the first round visits each of the 40 keys once, in
            // the order 0, 13, 26, 39, 12 and so on. The second round takes every seventh step and
            // asks again for six of them. Another number of fields must keep that property.
            const std::string& key = present[(i * 13) % present.size()];
            EXPECT_EQ(reader.text(key.c_str()), document.value(QString::fromStdString(key)).toText()) << key;
            EXPECT_TRUE(reader.has(key.c_str())) << key;
            for (const std::string& other : missing)
                EXPECT_FALSE(reader.has(other.c_str())) << other << " after " << key;
        }
    }
    // For has, a null counts as absent, but a required read still reports it as a field that was
    // found holding null.
    EXPECT_FALSE(reader.has("blank"));
    EXPECT_EQ(reader.requiredText("blank"), QString());
    ASSERT_TRUE(reader.wrongField());
    EXPECT_EQ(reader.wrongField()->found, "null") << "a null field is there, not missing";
}

} // namespace
} // namespace morvik
