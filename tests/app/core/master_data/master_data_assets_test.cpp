// The master data shipped with the program, read from the compiled-in assets.
#include "app/core/master_data/asset_bundle.h"
#include "app/core/master_data/master_data_cache.h"
#include "app/core/master_data/master_data_loader.h"
#include "app/core/master_data/master_data_service.h"

#include "support/console_capture.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <QtCore/QSet>

namespace morvik {
namespace {

// The data is loaded once for the whole suite and shared through static pointers, so a test may
// only query it; a change made by one test would be seen by the next.
class ShippedMasterData : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        cache = new MasterDataCache;
        // The loader and the service get the same cache, so what the loader stores is what the
        // service's queries and the tests' direct reads of the cache find.
        service = new MasterDataService(
            *cache, std::make_unique<MasterDataLoader>(*cache, std::make_shared<ResourceAssetBundle>()));
        // The capture has to exist before the load starts, because the ready line is printed
        // during the load. It ends with this function, so the line is copied out for the tests.
        testing::ConsoleCapture console;
        const QFuture<void> loading = service->ensureLoaded();
        ASSERT_TRUE(testing::waitForEventsUntil([&] { return loading.isFinished(); }));
        // When no line matches, value(0) gives an empty string, and the check of the ready line
        // fails with a plain message.
        readyLine = new QString(console.matching(QStringLiteral("MasterDataLoader ready")).value(0));
    }
    static void TearDownTestSuite() {
        // The service goes first because it was built on a reference to the cache.
        delete service;
        delete cache;
        delete readyLine;
    }

    static inline MasterDataCache* cache = nullptr;
    static inline MasterDataService* service = nullptr;
    static inline QString* readyLine = nullptr;
};

TEST_F(ShippedMasterData, LoadsEveryDatasetFromTheVersionFile) {
    // The space after 36 ends the number, so a count such as 360 does not pass.
    EXPECT_TRUE(readyLine->startsWith(QStringLiteral("MasterDataLoader ready v=1.2.0 states=36 ")))
        << readyLine->toStdString();
    // Districts, cities and PIN codes have lower bounds, so rows can be added to the assets
    // without touching this test. The counts of states and countries are exact.
    EXPECT_GT(cache->districts().size(), 600u);
    EXPECT_GT(cache->cities().size(), 9000u);
    EXPECT_EQ(cache->countries().size(), 249u);
    // This counts distinct codes, not records; several post offices can share one code.
    EXPECT_GT(cache->pincodeCount(), 19000);
}

TEST_F(ShippedMasterData, ThePinCodeOfConnaughtPlaceFillsADelhiAddress) {
    const std::vector<PincodeRecord> records = service->lookupPincode(QStringLiteral("110001"));
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().state, QStringLiteral("Delhi"));
    EXPECT_EQ(records.front().district, QStringLiteral("Central Delhi"));
    EXPECT_EQ(records.front().city, QStringLiteral("New Delhi"));
    QStringList offices;
    for (const PincodeRecord& record : records)
        offices << record.postOffice;
    // The post office may stand anywhere among the records of its code, so the names are gathered
    // first and printed together on a failure.
    EXPECT_TRUE(offices.contains(QStringLiteral("Connaught Place S.O"))) << offices.join(", ").toStdString();
}

TEST_F(ShippedMasterData, PinCodesNameTheStatesOfToday) {
    EXPECT_EQ(service->lookupPincode(QStringLiteral("500001")).front().state, QStringLiteral("Telangana"));
    EXPECT_EQ(service->lookupPincode(QStringLiteral("194101")).front().state, QStringLiteral("Ladakh"));
    EXPECT_EQ(service->lookupPincode(QStringLiteral("682028")).front().state, QStringLiteral("Kerala"));
    EXPECT_EQ(service->searchStates(QStringLiteral("tel")), QStringList{"Telangana"});
    EXPECT_EQ(service->searchCountries(QStringLiteral("ind")).value(0), QStringLiteral("India"));
    EXPECT_TRUE(service->districtsForState(QStringLiteral("DL")).contains(QStringLiteral("Central Delhi")));
    EXPECT_TRUE(service->districtsForState(QStringLiteral("telangana")).contains(QStringLiteral("Hyderabad")));
}

// The datasets agree with one another: every district and every PIN code names a state of the state list,
// and a district's code is its state's.
TEST_F(ShippedMasterData, DistrictsAndPinCodesNameStatesOfTheStateList) {
    QHash<QString, QString> codeOfState;
    for (const MasterDataRow& state : cache->states())
        codeOfState.insert(state.text(u"name"), state.text(u"code"));
    for (const MasterDataRow& district : cache->districts()) {
        // Checked before the codes are compared, since value() would give an empty string for an
        // unknown state.
        ASSERT_TRUE(codeOfState.contains(district.text(u"state"))) << district.text(u"state").toStdString();
        ASSERT_EQ(codeOfState.value(district.text(u"state")), district.text(u"stateCode"))
            << district.text(u"name").toStdString();
    }
    QSet<QString> statesOfPins;
    // Seven sample codes are looked up, and the set keeps each state they name once.
    for (const char* pin : {"110001", "500001", "600096", "744301", "796001", "403001", "396230"})
        for (const PincodeRecord& record : service->lookupPincode(QString::fromLatin1(pin)))
            statesOfPins.insert(record.state);
    for (const QString& state : statesOfPins)
        EXPECT_TRUE(codeOfState.contains(state)) << state.toStdString();
}

} // namespace
} // namespace morvik
