#include "app/core/offline/store/entity_json_codec.h"

#include "app/core/utils/date_time_text.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

TEST(EntityJsonCodec, NormalizeTurnsTimestampsIntoLocalTextAtEveryDepth) {
    const QDateTime moment(QDate(2026, 6, 1), QTime(4, 30, 0, 250), Qt::UTC);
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
    EXPECT_FALSE(QString::fromStdString(local).endsWith(u'Z'));
}

// The text writer works each time's text out once per map: a time repeated in the payload, times a
// microsecond apart and more distinct times than it keeps all come out as the JSON form dumps them.
TEST(EntityJsonCodec, NormalizedTextIsTheDumpOfTheNormalisedFormWithTimesRepeated) {
    const Timestamp at = Timestamp::fromMicrosSinceEpoch(1'770'000'000'123'456);
    const Timestamp nextMicrosecond = Timestamp::fromMicrosSinceEpoch(1'770'000'000'123'457);
    DocumentMap payload{{"date", at}, {"close", nextMicrosecond}};
    DocumentMap document{{"date", at}, {"close", nextMicrosecond}};
    for (int day = 0; day < 12; ++day) {
        const Timestamp later = Timestamp::fromMillisSinceEpoch(1'770'000'000'000 + qint64{day} * 86'400'000);
        document.set(QStringLiteral("day%1").arg(day), later);
        payload.set(QStringLiteral("day%1").arg(11 - day), later);
    }
    payload.set("list", DocumentList{at, nextMicrosecond, "x"});
    document.set("payload", payload);

    EXPECT_EQ(EntityJsonCodec::normalizedText(document), EntityJsonCodec::normalize(document).dump());
}

TEST(EntityJsonCodec, DomainMapPrefersThePayloadWithTheRowsId) {
    EXPECT_EQ(EntityJsonCodec::domainMap({{"id", "payment_7"}, {"payload", {{"id", "7"}, {"amount", 10}}}}),
              Json({{"id", "payment_7"}, {"amount", 10}}));
    EXPECT_EQ(EntityJsonCodec::domainMap({{"payload", {{"id", "7"}}}}), Json({{"id", "7"}}));
    const Json plain = {{"id", "a"}, {"payload", "text"}};
    EXPECT_EQ(EntityJsonCodec::domainMap(plain), plain);
}

} // namespace
} // namespace morvik
