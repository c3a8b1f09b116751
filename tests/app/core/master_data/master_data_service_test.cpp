/*
 * Checks the queries of the master data service against small datasets held in memory: name
 * search, the districts of a state, and PIN code lookup. Each test writes its rows, loads them
 * through the fixture and compares whole result lists, so order and length count as much as
 * content. Names come in file order, with prefix matches ahead of other matches in a search. The
 * last test looks at the time before the load has finished, when queries must give empty results,
 * and at callers that share one load.
 */
#include "app/core/master_data/master_data_service.h"

#include "tests/app/core/master_data/master_data_fixture.h"

#include "support/console_capture.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::MasterDataFixture;
using testing::namedRows;
using testing::pinRow;

// Counts from 1 without padding, so numbered("Town ", 3) gives Town 1, Town 2 and Town 3.
QStringList numbered(const QString& prefix, int count) {
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << prefix + QString::number(i);
    return names;
}

// Prefix matches and matches inside a name, interleaved in file order.
QStringList interleaved(const QStringList& first, const QStringList& second) {
    QStringList names;
    // Runs to the length of the longer list and skips the one that has ended: a, b, c with x gives
    // a, x, b, c.
    for (qsizetype i = 0; i < std::max(first.size(), second.size()); ++i) {
        if (i < first.size()) names << first[i];
        if (i < second.size()) names << second[i];
    }
    return names;
}

// One search: the names in file order, the query as typed, and the exact list expected back.
struct MasterDataServiceSearchCase {
    const char* name;
    QStringList names;
    QString query;
    QStringList expected;
    friend void PrintTo(const MasterDataServiceSearchCase& c, std::ostream* os) { *os << c.name; }
};

class MasterDataSearch : public ::testing::TestWithParam<MasterDataServiceSearchCase> {};

// States, cities and countries are searched alike: each list holds the case's names.
TEST_P(MasterDataSearch, GivesPrefixMatchesFirstThenOtherMatchesAtMostTwenty) {
    const MasterDataServiceSearchCase& c = GetParam();
    MasterDataFixture data;
    // The same names go into all three datasets, so one expected list holds for all three
    // searches.
    data.setDataset(master_data_keys::states, namedRows(c.names));
    data.setDataset(master_data_keys::cities, namedRows(c.names));
    data.setDataset(master_data_keys::countries, namedRows(c.names));
    testing::ConsoleCapture console;
    ASSERT_TRUE(data.load());
    EXPECT_EQ(data.service().searchStates(c.query), c.expected) << "states";
    EXPECT_EQ(data.service().searchCities(c.query), c.expected) << "cities";
    EXPECT_EQ(data.service().searchCountries(c.query), c.expected) << "countries";
}

// The query " DEL " is trimmed and compared without letter case: Delhi Cantt starts with it and
// comes first, then New Delhi and Adelaide, which contain it, in file order. For "pur" the fifteen
// Puri names are prefix matches and leave room for five of the Rampur names, although the two
// kinds alternate in the file. This shows that the limit of twenty is applied after the ordering
// and not while the file is scanned.
INSTANTIATE_TEST_SUITE_P(
    Cases, MasterDataSearch,
    ::testing::Values(MasterDataServiceSearchCase{"prefix before contains, each in file order",
                                                  {"New Delhi", "Delhi Cantt", "Adelaide"},
                                                  " DEL ",
                                                  {"Delhi Cantt", "New Delhi", "Adelaide"}},
                      MasterDataServiceSearchCase{"a blank query gives the first twenty", numbered("Town ", 25), "   ",
                                                  numbered("Town ", 20)},
                      MasterDataServiceSearchCase{"twenty at most, every prefix match before the others",
                                                  interleaved(numbered("Rampur ", 15), numbered("Puri ", 15)), "pur",
                                                  numbered("Puri ", 15) + numbered("Rampur ", 5)},
                      MasterDataServiceSearchCase{"letter case is ignored on both sides",
                                                  {"PUNE", "pune cantonment", "Ujjain"},
                                                  "Pune",
                                                  {"PUNE", "pune cantonment"}},
                      MasterDataServiceSearchCase{
                          "accents are not folded", {"Åland Islands", "Aland Bay"}, "aland", {"Aland Bay"}},
                      MasterDataServiceSearchCase{"records without a name are left out", {"", "Goa", ""}, "", {"Goa"}},
                      MasterDataServiceSearchCase{"nothing matches", {"Goa", "Kerala"}, "xyz", {}}));

// Districts of Delhi and Karnataka (some with only a code, some with only the state's name), of Goa whose
// state has no code, and of Ladakh, which the state list does not have.
class MasterDataDistricts : public ::testing::Test {
protected:
    void SetUp() override {
        data.setDataset(master_data_keys::states, Json::array({{{"name", "Delhi"}, {"code", "DL"}},
                                                               {{"name", "Karnataka"}, {"code", "KA"}},
                                                               {{"name", "Goa"}}}));
        // Mysuru has only a code and Udupi only a state name, so a lookup that uses just one of
        // the two loses one of them. The last row has Karnataka's code but no name and must not
        // appear in any result.
        data.setDataset(master_data_keys::districts,
                        Json::array({{{"name", "Central Delhi"}, {"stateCode", "DL"}, {"state", "Delhi"}},
                                     {{"name", "Bengaluru Urban"}, {"stateCode", "KA"}, {"state", "Karnataka"}},
                                     {{"name", "Mysuru"}, {"stateCode", "KA"}},
                                     {{"name", "Udupi"}, {"state", "Karnataka"}},
                                     {{"name", "North Goa"}, {"state", "Goa"}},
                                     {{"name", "Leh"}, {"stateCode", "LA"}, {"state", "Ladakh"}},
                                     {{"name", ""}, {"stateCode", "KA"}}}));
        // A fatal failure in SetUp keeps the test body from running, so the tests can take the
        // data as loaded.
        ASSERT_TRUE(data.load());
    }

    // Declared before the fixture, so the capture is in place first and is destroyed last.
    testing::ConsoleCapture console;
    MasterDataFixture data;
};

// The name Karnataka leads to the code KA, and a district belongs to it when either its code or
// its state name fits, which gives three. The query "ka" is used as a code alone and gives two,
// because Udupi has no code. Surrounding spaces and letter case do not matter in either form.
TEST_F(MasterDataDistricts, AStateIsFoundByNameOrCodeAndItsDistrictsByCodeOrStateName) {
    const QStringList karnataka{"Bengaluru Urban", "Mysuru", "Udupi"};
    const QStringList withKarnatakasCode{"Bengaluru Urban", "Mysuru"}; // a code is not matched to a name
    const struct {
        QString state;
        QStringList expected;
    } cases[] = {
        {"Karnataka", karnataka},
        {" karnataka ", karnataka},
        {"KA", withKarnatakasCode},
        {"ka", withKarnatakasCode},
        {"Delhi", {"Central Delhi"}},
        {"la", {"Leh"}},        // two letters that no state has are taken as a code
        {"Ladakh", {"Leh"}},    // a state the list lacks is still found by the districts' state name
        {"Goa", {"North Goa"}}, // a state without a code: by name only, not every district without one
        {"Atlantis", {}},
        {"   ", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(data.service().districtsForState(c.state), c.expected) << c.state.toStdString();
}

TEST_F(MasterDataDistricts, SearchKeepsToTheStateUnlessItIsBlank) {
    // In file order Udupi is the last of the three, but it is the only one that starts with "u",
    // so it moves to the front.
    EXPECT_EQ(data.service().searchDistricts(QStringLiteral("u"), QStringLiteral("Karnataka")),
              (QStringList{"Udupi", "Bengaluru Urban", "Mysuru"}));
    // A blank state lifts the filter: all six districts with a name come back, including Leh,
    // whose state is not in the state list.
    EXPECT_EQ(data.service().searchDistricts(QString(), QStringLiteral("  ")),
              (QStringList{"Central Delhi", "Bengaluru Urban", "Mysuru", "Udupi", "North Goa", "Leh"}));
    EXPECT_EQ(data.service().searchDistricts(QString(), QStringLiteral("Delhi")), (QStringList{"Central Delhi"}));
}

TEST(MasterDataPincodes, LookUpTrimmedSixCharacterCodesWithTheirRecordsInFileOrder) {
    MasterDataFixture data;
    Json numeric = pinRow("", "Maharashtra", "Mumbai", "Mumbai", "Mumbai G.P.O.");
    // The helper writes pins as text only, so the number is put in afterwards.
    numeric["pin"] = 400001; // a number in the file reads as its text
    data.setDataset(master_data_keys::pincodes,
                    Json::array({pinRow("110001", "Delhi", "Central Delhi", "New Delhi", "Connaught Place S.O"),
                                 pinRow("560001", "Karnataka", "Bangalore", "Bangalore", "Bangalore G.P.O."),
                                 pinRow("110001", "Delhi", "Central Delhi", "New Delhi", "Janpath S.O"),
                                 pinRow("", "Delhi", "Central Delhi", "New Delhi", "Nowhere S.O"), numeric,
                                 pinRow("110001", "Delhi", "New Delhi", "New Delhi", "New Delhi G.P.O.")}));
    testing::ConsoleCapture console;
    ASSERT_TRUE(data.load());
    // Takes the last word of the ready line, which is the count of PIN records.
    EXPECT_EQ(console.matching(QStringLiteral("MasterDataLoader ready")).value(0).section(u' ', -1),
              QStringLiteral("pins=6"))
        << "every record read counts, the one without a pin too";
    // Six records but three codes: 110001 occurs three times, 560001 and 400001 once each, and the
    // empty pin is not a code.
    EXPECT_EQ(data.cache.pincodeCount(), 3);

    // The three records stand at the first, third and sixth place in the file and must keep that
    // order, though other codes lie between them.
    const std::vector<PincodeRecord> delhi = data.service().lookupPincode(QStringLiteral(" 110001 "));
    ASSERT_EQ(delhi.size(), 3u);
    EXPECT_EQ(delhi[0], (PincodeRecord{"110001", "Delhi", "Central Delhi", "New Delhi", "Connaught Place S.O"}));
    EXPECT_EQ(delhi[1].postOffice, QStringLiteral("Janpath S.O"));
    EXPECT_EQ(delhi[2].postOffice, QStringLiteral("New Delhi G.P.O."));
    ASSERT_EQ(data.service().lookupPincode(QStringLiteral("400001")).size(), 1u);
    // Five characters, seven characters, an unknown code and an empty one. The empty one must not
    // find the record whose pin is empty.
    for (const char* other : {"11000", "1100011", "999999", ""})
        EXPECT_TRUE(data.service().lookupPincode(QString::fromLatin1(other)).empty()) << other;
}

TEST(MasterDataPincodes, QueriesSeeNothingBeforeTheLoadAndCallersShareOneLoad) {
    MasterDataFixture data;
    data.setDataset(master_data_keys::states, namedRows({"Kerala"}));
    data.setDataset(master_data_keys::pincodes,
                    Json::array({pinRow("682028", "Kerala", "Ernakulam", "Ernakulam", "Vennala S.O")}));
    testing::ConsoleCapture console;
    // Both calls are made before the event loop runs, so the second meets a load that is still
    // under way.
    const QFuture<void> first = data.service().ensureLoaded();
    const QFuture<void> second = data.service().ensureLoaded();
    EXPECT_FALSE(first.isFinished());
    EXPECT_TRUE(data.service().stateNames().isEmpty());
    EXPECT_TRUE(data.service().lookupPincode(QStringLiteral("682028")).empty());

    ASSERT_TRUE(testing::waitForEventsUntil([&] { return first.isFinished() && second.isFinished(); }));
    EXPECT_EQ(data.service().stateNames(), QStringList{"Kerala"});
    EXPECT_EQ(data.service().lookupPincode(QStringLiteral("682028")).size(), 1u);
    EXPECT_EQ(console.matching(QStringLiteral("MasterDataLoader ready")).size(), 1);
    // A load asks for the version file once, so the number of times its path was asked for is the
    // number of loads.
    EXPECT_EQ(data.assets->loaded.count(masterDataVersionPath), 1) << "one load for both callers";

    const qsizetype reads = data.assets->loaded.size();
    EXPECT_TRUE(data.service().ensureLoaded().isFinished()) << "loaded: finished at once";
    // Gives a second load, had one been queued, the chance to read files before the count is
    // compared.
    testing::drainEvents();
    EXPECT_EQ(data.assets->loaded.size(), reads);
}

} // namespace
} // namespace morvik
