/*
 * Runs whole loads over files held in memory and checks what they leave in the cache, in the
 * service's answers and on the console. The cases cover how the version file chooses paths, when a
 * fallback is read, what a returned failure and a thrown error each cost, and how the load shares
 * time with the event loop. A test sets its files and hooks first, then starts the load and runs
 * the event loop until the future has finished. The order matters, because a service that has
 * loaded once does not read its files again.
 */
#include "app/core/master_data/master_data_loader.h"

#include "tests/app/core/master_data/master_data_fixture.h"

#include "support/console_capture.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QSemaphore>
#include <QtCore/QTimer>

#include <memory>
#include <stdexcept>

namespace morvik {
namespace {

using testing::MasterDataFixture;
using testing::namedRows;
using testing::pinRow;

const QString statesV1 = QStringLiteral("assets/master_data/india_states_v1.json");
const QString statesFallback = QStringLiteral("assets/master_data/india_states.json");
const QString customStates = QStringLiteral("assets/master_data/custom_states.json");

// Gives the first ready line, or an empty string when the load printed none, which is how the test
// of an unexpected error sees that the load never got that far.
QString readyLine(const testing::ConsoleCapture& console) {
    return console.matching(QStringLiteral("MasterDataLoader ready")).value(0);
}

struct VersionCase {
    const char* name;
    std::optional<QByteArray> versionFile; // absent: no version file
    QString version;                       // as the ready line names it
    QString statesFrom;                    // the file the states come from
    // GoogleTest finds this function by the type of its argument and prints the case's name in
    // place of the raw bytes of the struct.
    friend void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }
};

class MasterDataVersionFile : public ::testing::TestWithParam<VersionCase> {};

// Each states file holds one state named after the file, so the state list tells which file was used.
TEST_P(MasterDataVersionFile, NamesTheVersionAndWhereEachDatasetIsRead) {
    const VersionCase& c = GetParam();
    MasterDataFixture data;
    // All three files are present in every case, so reading the wrong one shows up as a wrong
    // state name and not as an empty list.
    for (const QString& path : {statesV1, statesFallback, customStates})
        data.setFile(path, namedRows({path}));
    // Without an entry in the map the bundle answers with a not-found failure, which is the case
    // of a missing version file.
    if (c.versionFile) data.assets->files[masterDataVersionPath] = *c.versionFile;
    testing::ConsoleCapture console;
    ASSERT_TRUE(data.load());
    EXPECT_TRUE(readyLine(console).startsWith(QStringLiteral("MasterDataLoader ready v=%1 states=1 ").arg(c.version)))
        << readyLine(console).toStdString();
    EXPECT_EQ(data.service().stateNames(), QStringList{c.statesFrom});
    EXPECT_EQ(data.cache.version().version, c.version);
}

// A version file that is missing or is no JSON object gives version 1.1.0, while an object without
// a version gives 0. A number is taken as its text, so 7 becomes "7". In the last case
// missing.json cannot be read and the states come from india_states.json, not from
// india_states_v1.json, although that file is there too: a path named by the version file replaces
// the default path, and only the fallback stays behind it.
INSTANTIATE_TEST_SUITE_P(
    Cases, MasterDataVersionFile,
    ::testing::Values(
        VersionCase{"no version file: the built-in version and default paths", std::nullopt, "1.1.0", statesV1},
        VersionCase{"not an object: the built-in version", "[1, 2]", "1.1.0", statesV1},
        VersionCase{"not JSON: the built-in version", "{\"version\": ", "1.1.0", statesV1},
        VersionCase{"a number as version and a path of its own",
                    R"({"version": 7, "schema": "1", "datasets": {"states": "assets/master_data/custom_states.json"}})",
                    "7", customStates},
        VersionCase{"no version and a null path: version 0 and the default path", R"({"datasets": {"states": null}})",
                    "0", statesV1},
        VersionCase{"a path that does not exist: the dataset's fallback",
                    R"({"version": "2.0", "datasets": {"states": "assets/master_data/missing.json"}})", "2.0",
                    statesFallback}));

// Only cities and countries have files here. Each other dataset fails by itself, is counted as 0,
// and does not keep the load from finishing.
TEST(MasterDataLoader, ADatasetThatCannotBeReadIsEmptyWhileTheOthersLoad) {
    MasterDataFixture data;
    data.setDataset(master_data_keys::cities, namedRows({"Pune"}));
    data.setDataset(master_data_keys::countries, namedRows({"India"}));
    testing::ConsoleCapture console;
    ASSERT_TRUE(data.load());
    EXPECT_TRUE(data.cache.loaded());
    EXPECT_EQ(readyLine(console),
              QStringLiteral("MasterDataLoader ready v=1.1.0 states=0 districts=0 cities=1 countries=1 pins=0"));
    // The message names the fallback because that is the last path tried, and it has to come
    // before the ready line.
    EXPECT_TRUE(testing::linesInOrder(
        console.lines(),
        {"MasterDataLoader could not read states: Unable to load asset: " + statesFallback, "MasterDataLoader ready"}));
    EXPECT_TRUE(data.assets->loaded.contains(statesV1)) << "the default path is tried before the fallback";
    EXPECT_TRUE(data.service().searchStates(QString()).isEmpty());
    EXPECT_EQ(data.service().searchCities(QStringLiteral("pu")), QStringList{"Pune"});
}

// The two datasets fail in different ways. The states file is valid JSON of the wrong shape, which
// counts as read and gives no records; the cities file is not JSON at all, so its fallback is
// read.
TEST(MasterDataLoader, OnlyTextThatIsNotJsonFallsBackAndOnlyObjectsBecomeRecords) {
    MasterDataFixture data;
    data.setFile(statesV1, Json{{"states", "not a list"}});
    data.setFile(statesFallback, namedRows({"Never read"}));
    data.assets->files[masterDataDefaultPath(master_data_keys::cities).primary] = "Pune, Nashik";
    // Of these eight elements the first three are no objects and are dropped, which leaves five
    // records. The one with a null name has no text to show, so the search lists four names.
    data.setFile(masterDataDefaultPath(master_data_keys::cities).fallback, Json::array({1,
                                                                                        "Nagpur",
                                                                                        nullptr,
                                                                                        {{"name", "Nashik"}},
                                                                                        {{"name", 42}},
                                                                                        {{"name", nullptr}},
                                                                                        {{"name", true}},
                                                                                        {{"name", 2.5}}}));
    testing::ConsoleCapture console;
    ASSERT_TRUE(data.load());
    EXPECT_TRUE(data.service().stateNames().isEmpty()) << "valid JSON that is not a list gives no records";
    EXPECT_FALSE(data.assets->loaded.contains(statesFallback));
    EXPECT_EQ(data.cache.cities().size(), 5u) << "elements that are not objects are dropped";
    EXPECT_EQ(data.service().searchCities(QString()), (QStringList{"Nashik", "42", "true", "2.5"}))
        << "names in their text form, a null name as none";
}

// A failure returned by the bundle costs one dataset, but an exception ends the whole load: the
// cache counts as loaded and stays empty.
TEST(MasterDataLoader, AnUnexpectedErrorLeavesEveryDatasetEmptyForGood) {
    MasterDataFixture data;
    data.setDataset(master_data_keys::states, namedRows({"Goa"}));
    data.setDataset(master_data_keys::pincodes,
                    Json::array({pinRow("403001", "Goa", "North Goa", "Panaji", "Panaji H.O")}));
    data.assets->beforeLoad = [](const QString& path) {
        if (path.contains(QStringLiteral("pincode"))) throw std::runtime_error("storage went away");
    };
    testing::ConsoleCapture console;
    ASSERT_TRUE(data.load());
    EXPECT_TRUE(data.cache.loaded());
    EXPECT_TRUE(data.service().stateNames().isEmpty()) << "the states read before the error are dropped too";
    EXPECT_EQ(data.cache.version(), MasterDataVersion::builtIn());
    // The stack trace belongs to the same console entry as the message, so one entry is matched
    // and then searched for its first frame.
    const QStringList failed = console.matching(QStringLiteral("MasterDataLoader failed: storage went away\n"));
    ASSERT_EQ(failed.size(), 1) << console.lines().join(u'\n').toStdString();
    EXPECT_TRUE(failed[0].contains(QStringLiteral("\n#0 "))) << "followed by the stack trace";
    EXPECT_TRUE(readyLine(console).isEmpty());

    // With the hook gone a second attempt would be able to read the files, so an unchanged number
    // of reads shows that none was made. Draining the events first gives a queued attempt the time
    // to show itself.
    data.assets->beforeLoad = nullptr;
    const qsizetype reads = data.assets->loaded.size();
    EXPECT_TRUE(data.service().ensureLoaded().isFinished()) << "no second attempt";
    testing::drainEvents();
    EXPECT_EQ(data.assets->loaded.size(), reads);
}

// A file larger than one slice of records is taken in whole; queries while the load runs still see the
// empty start state, never part of the data.
TEST(MasterDataLoader, ALargeFileArrivesWholeAndAtOnce) {
    // Two full slices and a short one of five records, so both the step from slice to slice and
    // the remainder are covered.
    const int count = static_cast<int>(MasterDataLoader::recordsPerSlice) * 2 + 5;
    QStringList towns;
    for (int i = 0; i < count; ++i)
        towns << QStringLiteral("Town %1").arg(i, 5, 10, QLatin1Char('0'));
    MasterDataFixture data;
    data.setDataset(master_data_keys::cities, namedRows(towns));
    testing::ConsoleCapture console;
    const QFuture<void> loading = data.service().ensureLoaded();
    bool partial = false;
    // The condition is evaluated while the load is under way and looks at the data only before the
    // future has finished. Once set, partial stays set, so one early sight of a town is enough to
    // fail the test.
    ASSERT_TRUE(testing::waitForEventsUntil([&] {
        if (loading.isFinished()) return true;
        partial = partial || !data.service().searchCities(QStringLiteral("town")).isEmpty();
        return false;
    }));
    EXPECT_FALSE(partial) << "part of the data showed before the load finished";
    EXPECT_EQ(data.cache.cities().size(), static_cast<std::size_t>(count));
    // A blank query gives the first twenty names, which also shows that the slices were joined in
    // file order.
    EXPECT_EQ(data.service().searchCities(QString()), towns.first(20));
    // The number is not padded here, while the names are padded to five digits. The two agree only
    // when count - 1 has at least five digits, which takes 4998 or more records per slice.
    EXPECT_EQ(data.service().searchCities(QStringLiteral("Town %1").arg(count - 1)), QStringList{towns.last()});
}

// While a dataset is being read the event loop goes on: here the PIN file's read is held until a timer
// posted meanwhile has fired.
TEST(MasterDataLoader, TheEventLoopRunsWhileADatasetIsRead) {
    MasterDataFixture data;
    data.setDataset(master_data_keys::states, namedRows({"Goa"}));
    data.setDataset(master_data_keys::pincodes,
                    Json::array({pinRow("403001", "Goa", "North Goa", "Panaji", "Panaji H.O")}));
    // Shared with the reader, which may outlive a failed test.
    const auto reading = std::make_shared<QSemaphore>();
    // The first semaphore tells the test that the read has begun, and this one lets the read go
    // on.
    const auto goOn = std::make_shared<QSemaphore>();
    data.assets->beforeLoad = [reading, goOn](const QString& path) {
        if (!path.contains(QStringLiteral("pincode"))) return;
        // Released before the event is posted, so that the wait below finds the semaphore
        // available when the event wakes it.
        reading->release();
        // Wakes the event loop, which waits for events.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
        // The limit of thirty seconds lets the reader go on by itself if the test ends before it
        // releases the semaphore.
        goOn->tryAcquire(1, 30'000);
    };
    testing::ConsoleCapture console;
    const QFuture<void> loading = data.service().ensureLoaded();
    ASSERT_TRUE(testing::waitForEventsUntil([&] { return reading->available() > 0; }));

    bool fired = false;
    QTimer::singleShot(0, [&fired] { fired = true; });
    const bool firedWhileReading = testing::waitForEventsUntil([&] { return fired; });
    // Taken before the release, because the load may finish at any moment after it. The checks
    // wait until after the release, so a failing one does not leave the reader blocked.
    const bool finishedMeanwhile = loading.isFinished();
    goOn->release();
    EXPECT_TRUE(firedWhileReading);
    EXPECT_FALSE(finishedMeanwhile);

    ASSERT_TRUE(testing::waitForEventsUntil([&] { return loading.isFinished(); }));
    EXPECT_EQ(data.service().stateNames(), QStringList{"Goa"});
    ASSERT_EQ(data.service().lookupPincode(QStringLiteral("403001")).size(), 1u);
    EXPECT_EQ(readyLine(console),
              QStringLiteral("MasterDataLoader ready v=1.1.0 states=1 districts=0 cities=0 countries=0 pins=1"));
}

} // namespace
} // namespace morvik
