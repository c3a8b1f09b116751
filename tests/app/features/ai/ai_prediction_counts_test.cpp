#include "app/features/ai/data/ai_prediction_counts.h"

#include "app/core/session/core_collections.h"
#include "app/features/admissions/data/admission_collections.h"
#include "app/features/fees/data/fee_collections.h"
#include "app/features/inventory/data/inventory_collections.h"

#include "support/register_cloud_fixture.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

struct PredictionCountsDesk {
    PredictionCountsDesk(DocumentDatabase documents, RegisterAccessSources) : counts(std::move(documents)) {}
    AiPredictionCounts counts;
};

// A school of 600 fee ledgers (150 with a pending amount), 700 admissions and 620 inventory items, more
// than a page of each, beside another school's records; read by its administrator under the rules.
class AiPredictionCountsTest : public testing::RegisterCloudFixture<PredictionCountsDesk> {
protected:
    AiPredictionCountsTest()
        : RegisterCloudFixture(Timestamp::fromDateTime(QDateTime(QDate(2026, 6, 1), QTime(9, 0)))) {}

    void SetUp() override {
        testing::skipWhereBackendCannotStart(GetParam());
        if (IsSkipped()) return;
        RegisterCloudFixture::SetUp();
    }

    // Sets `count` documents made by `make` into the collection at `path`, in batches.
    void seed(const QString& path, int count, const std::function<DocumentMap(int)>& make) const {
        const DocumentDatabase platform = service();
        const CollectionReference collection = platform.collection(path);
        for (int first = 0; first < count; first += 400) {
            WriteBatch batch = platform.batch();
            for (int i = first; i < std::min(first + 400, count); ++i)
                batch.set(collection.doc(QStringLiteral("d-%1").arg(i)), make(i));
            const auto committed = batch.commit();
            ASSERT_TRUE(committed) << committed.error().message().toStdString();
        }
    }
    qint64 plainCount(const Query& query) const {
        const auto counted = query.count();
        EXPECT_TRUE(counted);
        return counted ? counted.value() : -1;
    }
};

TEST_P(AiPredictionCountsTest, EachCountCoversEveryRecordOfTheSchool) {
    const DocumentDatabase platform = service();
    seed(collections::feeLedgers, 800, [](int i) {
        return DocumentMap{{"schoolId", i < 600 ? "school-a" : "school-b"},
                           {"pendingAmount", i % 4 == 0 ? 1250.5 : 0.0}};
    });
    const QStringList statuses{"enquiry", "pending", "approved", "rejected", "cancelled"};
    seed(collections::admissions, 760, [&statuses](int i) {
        return DocumentMap{{"schoolId", i < 700 ? "school-a" : "school-b"}, {"status", statuses[i % 5]}};
    });
    seed(collections::schools + "/school-a/" + collections::inventoryItems, 620, [](int i) {
        return DocumentMap{{"currentStock", i % 10}, {"minStock", 3}};
    });
    seed(collections::schools + "/school-b/" + collections::inventoryItems, 30, [](int) {
        return DocumentMap{{"currentStock", 0}, {"minStock", 3}};
    });

    const Json counts = repository_->counts.read("school-a");
    const Query ledgers = platform.collection(collections::feeLedgers).whereEqualTo("schoolId", "school-a");
    EXPECT_EQ(counts["feePendingCount"],
              (Json{{"count", plainCount(ledgers.whereGreaterThan("pendingAmount", 0))}, {"of", plainCount(ledgers)}}));
    EXPECT_EQ(counts["feePendingCount"]["count"], 150);
    const Query admissions = platform.collection(collections::admissions).whereEqualTo("schoolId", "school-a");
    EXPECT_EQ(counts["openLeads"], (Json{{"count", plainCount(admissions.whereEqualTo("status", "enquiry")) +
                                                       plainCount(admissions.whereEqualTo("status", "pending"))},
                                         {"of", 700}}));
    EXPECT_EQ(counts["openLeads"]["count"], 280);
    EXPECT_EQ(counts["lowStockItems"], (Json{{"count", 248}, {"of", 620}})) << "stock 0 to 3 of every ten";
    EXPECT_EQ(repository_->counts.read(QString()), Json::object());
}

TEST_P(AiPredictionCountsTest, ACountTheRulesRefuseShowsItsError) {
    signIn(testing::registerUser(UserRole::parent, "parent-1"));
    const Json counts = repository_->counts.read("school-a");
    for (const char* key : {"feePendingCount", "openLeads", "lowStockItems"}) {
        ASSERT_TRUE(counts[key].contains("error")) << key << counts.dump();
        EXPECT_TRUE(QString::fromStdString(counts[key]["error"].get<std::string>()).contains("permission"))
            << counts.dump();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, AiPredictionCountsTest, testing::everyBackend(), testing::backendCaseName);

} // namespace
} // namespace morvik
