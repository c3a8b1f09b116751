/*
 * Exercises how a document becomes a row's JSON and which map domainMap() takes out of such a row.
 * normalize() builds a JSON value, while normalizedText() gives the same content as text and can
 * note in a LocalRowLayout where the fields lie. The two must agree byte for byte, so the text is
 * checked against the dump of the value. A row made from the noted places is likewise compared,
 * field by field, with one read from the text alone.
 */
#include "app/core/offline/store/entity_json_codec.h"

#include "app/core/offline/store/local_row.h"
#include "app/core/utils/date_time_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace morvik {
namespace {

TEST(EntityJsonCodec, NormalizeTurnsTimestampsIntoLocalTextAtEveryDepth) {
    const QDateTime moment(QDate(2026, 6, 1), QTime(4, 30, 0, 250), Qt::UTC);
    // The same second with 250,123,000 nanoseconds: the 250 milliseconds of moment and 123
    // microseconds more, which the text must carry as the extra 123 expected below.
    const Timestamp withMicros(Timestamp::fromDateTime(moment).seconds(), 250'123'000);
    const DocumentMap document{{"updatedAt", Timestamp::fromDateTime(moment)},
                               {"count", 3},
                               {"ratio", 0.5},
                               {"archived", false},
                               {"note", nullptr},
                               {"marks", DocumentList{Timestamp::fromDateTime(moment), "x"}},
                               {"payload", DocumentMap{{"at", withMicros}}}};
    const Json row = EntityJsonCodec::normalize(document);

    const std::string local = toStd(isoDateTimeText(moment.toLocalTime()));
    EXPECT_EQ(row["updatedAt"], local);
    EXPECT_EQ(row["marks"], Json({local, "x"}));
    EXPECT_EQ(row["payload"]["at"], toStd(isoDateTimeText(moment.toLocalTime(), 123)));
    EXPECT_TRUE(row["count"].is_number_integer());
    EXPECT_TRUE(row["ratio"].is_number_float());
    EXPECT_EQ(row["archived"], false);
    EXPECT_TRUE(row.contains("note") && row["note"].is_null());
    EXPECT_NO_THROW((void)row.dump());
    // A trailing Z would mark the text as UTC although it holds local time.
    EXPECT_FALSE(QString::fromStdString(local).endsWith(u'Z'));
}

// The text writer works each time's text out once per map: a time repeated in the payload, times a
// microsecond apart and more distinct times than it keeps all come out as the JSON form dumps them.
TEST(EntityJsonCodec, NormalizedTextIsTheDumpOfTheNormalisedFormWithTimesRepeated) {
    // The two times differ only in their last microsecond digit, so a writer that told times apart
    // by milliseconds would put the first one's text in both places.
    const Timestamp at = Timestamp::fromMicrosSinceEpoch(1'770'000'000'123'456);
    const Timestamp nextMicrosecond = Timestamp::fromMicrosSinceEpoch(1'770'000'000'123'457);
    DocumentMap payload{{"date", at}, {"close", nextMicrosecond}};
    DocumentMap document{{"date", at}, {"close", nextMicrosecond}};
    // Twelve times, 86,400,000 milliseconds (one day) apart, are named in opposite directions: the
    // first is day0 in the document but day11 in the payload, so a repeated time turns up under
    // another name.
    for (int day = 0; day < 12; ++day) {
        const Timestamp later = Timestamp::fromMillisSinceEpoch(1'770'000'000'000 + qint64{day} * 86'400'000);
        document.set(QStringLiteral("day%1").arg(day), later);
        payload.set(QStringLiteral("day%1").arg(11 - day), later);
    }
    payload.set("list", DocumentList{at, nextMicrosecond, "x"});
    document.set("payload", payload);

    EXPECT_EQ(EntityJsonCodec::normalizedText(document), EntityJsonCodec::normalize(document).dump());
}

// Where a value lies in its row's text, and its kind.
std::tuple<std::ptrdiff_t, std::size_t, LocalValueKind> codecRowPlace(const LocalRow& row,
                                                                      const std::optional<LocalRowValue>& value) {
    // No real offset is negative, so an absent field cannot be taken for one that is there and
    // holds null.
    if (!value) return {-1, 0, LocalValueKind::null};
    // The offset is counted from the row's own text, because the two rows compared may hold their
    // texts in separate buffers, where bare pointers would differ even for equal places.
    return {value->raw().data() - row.encodedText().data(), value->raw().size(), value->kind()};
}

struct CodecLayoutCase {
    const char* name;
    DocumentMap document;
    // Whether the writer can note the layout (else the text is read, as before).
    bool noted = true;
};

// A row made from the places noted while its text is written is the row the reader makes of the same
// text: the same text, fields and payload fields in order, and every field's place, length and kind.
TEST(EntityJsonCodec, ARowMadeWhileWritingIsTheRowReadFromItsText) {
    const Timestamp at = Timestamp::fromDateTime(QDateTime(QDate(2026, 6, 1), QTime(9, 5, 30, 125), Qt::UTC));
    const DocumentMap record{{"schoolId", "school-1"}, {"status", "present"}, {"date", at},
                             {"updatedAt", at},        {"notes", nullptr},    {"count", 3}};
    DocumentMap downloaded = record;
    downloaded.set("id", "att-000001");
    downloaded.set("name", "att-000001");
    downloaded.set("dirty", false);
    downloaded.set("payload", record);
    // The last three cases expect no usable layout: names that need escapes, and a special write
    // value as the payload. Values that need escapes do not prevent one, nor does a name such as
    // Zoë, which JSON can carry as it is.
    const CodecLayoutCase cases[] = {
        {"a downloaded row", downloaded},
        {"texts that need escapes or are not ASCII",
         {{"quote", "say \"hi\""},
          {"slash", "a\\b/c"},
          {"lines", "one\ntwo\tthree\u0001"},
          {"unicode", "Zoë 😀"},
          {"empty", ""},
          {"Zoë", "a name not in ASCII"},
          {"payload", DocumentMap{{"note", "tab\there"}, {"", "an empty name"}}}}},
        {"numbers, booleans and null",
         {{"negative", -42},
          {"large", std::numeric_limits<qint64>::max()},
          {"real", 2.5},
          {"tiny", 1e-300},
          {"notANumber", std::nan("")},
          {"yes", true},
          {"no", false},
          {"nothing", nullptr}}},
        {"nested maps and lists",
         {{"list", DocumentList{1, "two", DocumentMap{{"three", 3}}, DocumentList{}, at}},
          {"map", DocumentMap{{"inner", DocumentMap{{"deep", DocumentList{nullptr}}}}, {"at", at}}},
          {"emptyMap", DocumentMap{}},
          {"payload",
           DocumentMap{{"payload", DocumentMap{{"x", 1}}}, {"list", DocumentList{"a"}}, {"empty", DocumentMap{}}}}}},
        {"an empty payload", {{"id", "a"}, {"payload", DocumentMap{}}}},
        {"a payload that is not a map", {{"payload", "just text"}, {"after", 1}}},
        {"a payload that is a list", {{"payload", DocumentList{DocumentMap{{"x", 1}}}}}},
        {"no fields", {}},
        {"a special write value's tagged form as the payload", {{"payload", FieldValue::serverTimestamp()}}, false},
        {"a name that needs escaping", {{"say \"name\"", 1}, {"payload", DocumentMap{{"x", 2}}}}, false},
        {"a payload name that needs escaping", {{"payload", DocumentMap{{"back\\slash", 1}}}}, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        LocalRowLayout layout;
        const std::string text = EntityJsonCodec::normalizedText(testCase.document, &layout);
        EXPECT_EQ(text, EntityJsonCodec::normalizedText(testCase.document));
        EXPECT_EQ(layout.usable, testCase.noted);
        // With an unusable layout this row must still come out right, so the comparisons below run
        // for those cases too.
        const auto noted = LocalRow::written("row-1", text, layout);
        const auto read = LocalRow::written("row-1", text);
        ASSERT_TRUE(noted && read);
        EXPECT_EQ(noted->encodedText(), read->encodedText());
        EXPECT_EQ(noted->shape().fields(), read->shape().fields());
        EXPECT_EQ(noted->shape().payloadFields(), read->shape().payloadFields());
        for (const auto& field : read->shape().fields())
            EXPECT_EQ(codecRowPlace(*noted, noted->field(field)), codecRowPlace(*read, read->field(field))) << field;
        for (const auto& field : read->shape().payloadFields())
            EXPECT_EQ(codecRowPlace(*noted, noted->payloadField(field)),
                      codecRowPlace(*read, read->payloadField(field)))
                << "payload " << field;
        EXPECT_EQ(noted->value(), read->value());
    }
}

TEST(EntityJsonCodec, DomainMapPrefersThePayloadWithTheRowsId) {
    // The payload's fields are taken, but the row's id replaces the payload's: 7 becomes
    // payment_7.
    EXPECT_EQ(EntityJsonCodec::domainMap({{"id", "payment_7"}, {"payload", {{"id", "7"}, {"amount", 10}}}}),
              Json({{"id", "payment_7"}, {"amount", 10}}));
    // Without an id in the row the payload keeps its own.
    EXPECT_EQ(EntityJsonCodec::domainMap({{"payload", {{"id", "7"}}}}), Json({{"id", "7"}}));
    // A payload that is not a map offers no fields, so the row comes back whole, payload included.
    const Json plain = {{"id", "a"}, {"payload", "text"}};
    EXPECT_EQ(EntityJsonCodec::domainMap(plain), plain);
}

} // namespace
} // namespace morvik
