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

TEST(EntityJsonCodec, DomainMapPrefersThePayloadWithTheRowsId) {
    EXPECT_EQ(EntityJsonCodec::domainMap({{"id", "payment_7"}, {"payload", {{"id", "7"}, {"amount", 10}}}}),
              Json({{"id", "payment_7"}, {"amount", 10}}));
    EXPECT_EQ(EntityJsonCodec::domainMap({{"payload", {{"id", "7"}}}}), Json({{"id", "7"}}));
    const Json plain = {{"id", "a"}, {"payload", "text"}};
    EXPECT_EQ(EntityJsonCodec::domainMap(plain), plain);
}

} // namespace
} // namespace morvik
