#include "morvik/platform/document_value.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

TEST(Timestamp, KeepsNanosecondsInRangeAcrossTheEpoch) {
    const Timestamp before = Timestamp::fromMicrosSinceEpoch(-1);
    EXPECT_EQ(before.seconds(), -1);
    EXPECT_EQ(before.nanoseconds(), 999'999'000);
    EXPECT_EQ(before.toMicrosSinceEpoch(), -1);

    const Timestamp carried(10, 2'500'000'000);
    EXPECT_EQ(carried.seconds(), 12);
    EXPECT_EQ(carried.nanoseconds(), 500'000'000);
    EXPECT_LT(before, carried);
}

TEST(Timestamp, DateTimeRoundTripKeepsMicroseconds) {
    const QDateTime local(QDate(2024, 3, 9), QTime(14, 5, 6, 789));
    const Timestamp stamp = Timestamp::fromDateTime(local, 123);
    EXPECT_EQ(stamp.toMicrosSinceEpoch(), local.toMSecsSinceEpoch() * 1000 + 123);
    EXPECT_EQ(stamp.toDateTime(), local);
    EXPECT_EQ(stamp.toDateTime().timeSpec(), Qt::LocalTime);
    EXPECT_EQ(stamp.extraMicroseconds(), 123);
    EXPECT_EQ(Timestamp::fromDateTime(QDateTime()), Timestamp());
}

TEST(Timestamp, StoredRangeIsYearOneToNineThousandNineHundredNinetyNine) {
    EXPECT_TRUE(Timestamp(-62'135'596'800, 0).isInStoredRange());
    EXPECT_FALSE(Timestamp(-62'135'596'801, 0).isInStoredRange());
    EXPECT_TRUE(Timestamp(253'402'300'799, 999'999'999).isInStoredRange());
    EXPECT_FALSE(Timestamp(253'402'300'800, 0).isInStoredRange());
}

TEST(DocumentValue, KeepsTypesApart) {
    EXPECT_NE(DocumentValue(5), DocumentValue(5.0));
    EXPECT_NE(DocumentValue(nullptr), DocumentValue(false));
    EXPECT_NE(DocumentValue("5"), DocumentValue(5));
    EXPECT_EQ(DocumentValue(5).type(), DocumentValue::Type::integer);
    EXPECT_EQ(DocumentValue(5.0).type(), DocumentValue::Type::real);
    EXPECT_EQ(DocumentValue(std::numeric_limits<std::uint64_t>::max()).type(), DocumentValue::Type::real);

    const DocumentMap withNull{{"a", nullptr}};
    EXPECT_TRUE(withNull.contains("a"));
    EXPECT_FALSE(DocumentMap().contains("a"));
    EXPECT_NE(withNull, DocumentMap());
}

TEST(DocumentValue, MapsCompareRegardlessOfFieldOrder) {
    EXPECT_EQ((DocumentMap{{"a", 1}, {"b", 2}}), (DocumentMap{{"b", 2}, {"a", 1}}));
    EXPECT_NE((DocumentMap{{"a", 1}, {"b", 2}}), (DocumentMap{{"a", 1}, {"b", 3}}));
}

TEST(DocumentValueJson, PlainJsonKeepsIntegersAndRealsApartAndOrder) {
    const auto json = DocumentJson::parse(R"({"z":5,"a":5.0,"s":"x","n":null,"l":[true,{"k":1}]})");
    const DocumentMap map = documentMapFromJson(json);
    EXPECT_EQ(map.keys(), (QStringList{"z", "a", "s", "n", "l"}));
    EXPECT_TRUE(map.value("z").isInteger());
    EXPECT_TRUE(map.value("a").isReal());
    EXPECT_TRUE(map.value("n").isNull());
    EXPECT_EQ(documentMapToJson(map).dump(), json.dump());
}

TEST(DocumentValueJson, TaggedFormCarriesTimestampsAndSpecialValues) {
    const DocumentMap map{{"at", Timestamp(1'700'000'000, 42)},
                          {"now", FieldValue::serverTimestamp()},
                          {"count", FieldValue::increment(qint64{2})},
                          {"tags", FieldValue::arrayUnion({"a", 1})},
                          {"gone", FieldValue::deleteField()}};
    const DocumentJson json = documentMapToJson(map);
    EXPECT_EQ(json["at"].dump(), R"({"$timestamp":{"seconds":1700000000,"nanoseconds":42}})");
    EXPECT_EQ(documentMapFromTaggedJson(json), map);

    // Plain reading never turns outside data into special values.
    const DocumentMap plain = documentMapFromJson(json);
    EXPECT_TRUE(plain.value("at").isMap());
    EXPECT_TRUE(plain.value("now").isMap());
}

TEST(DocumentValueJson, TimestampsCanTakeTheCallersForm) {
    const DocumentValue value(DocumentList{Timestamp(1, 0)});
    const auto json = documentValueToJson(value, [](const Timestamp& t) { return DocumentJson(t.seconds() * 1000); });
    EXPECT_EQ(json.dump(), "[1000]");
}

TEST(DocumentValueJson, MalformedTagStaysAMap) {
    const auto json = DocumentJson::parse(R"({"$timestamp":{"seconds":"1","nanoseconds":0}})");
    EXPECT_TRUE(documentValueFromTaggedJson(json).isMap());
}

} // namespace
} // namespace morvik
