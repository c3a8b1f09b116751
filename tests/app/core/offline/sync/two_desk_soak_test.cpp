// Two desks with file-backed local stores over one memory cloud, driven through a few hundred random
// operations under faults, then settled and compared (see support/two_desk_soak.h): once with each
// operation waited out, once with the syncs going on while the desks save.
#include "support/two_desk_soak.h"

#include "document_database/memory_document_database.h"

#include "support/forwarding_backend.h"

#include <gtest/gtest.h>

#include <atomic>

namespace morvik {
namespace {

using testing::runTwoDeskSoak;
using testing::SoakFigures;
using testing::SoakOptions;

std::shared_ptr<DocumentDatabaseBackend> memoryCloud(CommitClock clock) {
    return std::make_shared<MemoryDocumentDatabase>(std::move(clock));
}

std::string soakReport(const SoakFigures& figures) {
    return figures.problems.join(QLatin1Char('\n')).toStdString();
}

void expectSound(const SoakFigures& figures) {
    EXPECT_EQ(figures.lostUpdates, 0) << soakReport(figures);
    EXPECT_EQ(figures.resurrectedDeletions, 0) << soakReport(figures);
    EXPECT_EQ(figures.fragments, 0) << soakReport(figures);
    EXPECT_EQ(figures.unseenDeletions, 0) << soakReport(figures);
    EXPECT_EQ(figures.duplicates, 0) << soakReport(figures);
    EXPECT_EQ(figures.leftInQueue, 0) << soakReport(figures);
    EXPECT_EQ(figures.deadLetters, 0) << soakReport(figures);
    EXPECT_GT(figures.acknowledged, 100) << "most operations change something";
}

class TwoDeskSoak : public ::testing::TestWithParam<quint32> {};

TEST_P(TwoDeskSoak, EveryAcknowledgedChangeIsInTheCloudAndOnBothDesks) {
    // Deletions are checked on the other desk as `soakDeletionsReachOtherDesk` says.
    expectSound(runTwoDeskSoak({.seed = GetParam(), .operations = 300}, memoryCloud));
}

// Seed 7 once found an online save over a stale copy (its cloud read dropped) overwriting the other
// desk's change of another field.
INSTANTIATE_TEST_SUITE_P(Seeds, TwoDeskSoak, ::testing::Values(1u, 7u, 42u, 2026u));

// Uploads under way while the user deletes the record, and one desk's delete committed between the
// other desk's read and write of the same record: nothing deleted comes back, whole or in part.
class TwoDeskSoakOverlapping : public ::testing::TestWithParam<quint32> {};

TEST_P(TwoDeskSoakOverlapping, EveryAcknowledgedChangeIsInTheCloudAndOnBothDesks) {
    const SoakFigures figures =
        runTwoDeskSoak({.seed = GetParam(), .operations = 300, .overlappingSyncs = true}, memoryCloud);
    expectSound(figures);
    EXPECT_GT(figures.acknowledgedDuringSyncs, figures.acknowledged / 5) << "the syncs go on while the desks save";
}

INSTANTIATE_TEST_SUITE_P(Seeds, TwoDeskSoakOverlapping, ::testing::Values(1u, 7u, 42u, 2026u));

// Whether the syncs overlap the saves.
class TwoDeskSoakRepeats : public ::testing::TestWithParam<bool> {};

TEST_P(TwoDeskSoakRepeats, OneSeedRunsAlikeEveryTime) {
    const SoakOptions options{.seed = 11, .operations = 120, .overlappingSyncs = GetParam()};
    const SoakFigures first = runTwoDeskSoak(options, memoryCloud);
    const SoakFigures second = runTwoDeskSoak(options, memoryCloud);
    EXPECT_EQ(first.acknowledged, second.acknowledged);
    EXPECT_EQ(first.acknowledgedDuringSyncs, second.acknowledgedDuringSyncs);
    EXPECT_EQ(first.refusedOnPurpose, second.refusedOnPurpose);
    EXPECT_EQ(first.problems, second.problems);
}

INSTANTIATE_TEST_SUITE_P(Modes, TwoDeskSoakRepeats, ::testing::Values(false, true));

// A cloud that loses one commit in twenty while telling it went through.
class LosingCloud final : public testing::ForwardingBackend {
public:
    using ForwardingBackend::ForwardingBackend;
    PlatformResult<void> commit(const CallerIdentity& caller, const std::vector<DocumentWrite>& writes,
                                const std::vector<ReadVersion>& reads) override {
        if (++commits_ % 20 == 0) return {};
        return inner_->commit(caller, writes, reads);
    }

private:
    std::atomic<int> commits_ = 0;
};

// Which writes a seed's run loses follows the order of its commits; the seed is one whose lost writes
// include one that no later change makes good again.
TEST(TwoDeskSoakRuns, ACloudThatLosesWritesIsCaught) {
    const SoakFigures figures = runTwoDeskSoak({.seed = 4, .operations = 200}, [](CommitClock clock) {
        return std::make_shared<LosingCloud>(memoryCloud(std::move(clock)));
    });
    EXPECT_GT(figures.lostUpdates + figures.resurrectedDeletions, 0) << figures.acknowledged;
    EXPECT_FALSE(figures.sound());
}

// A cloud whose commits go through whatever was read meanwhile, as one that ignored the read versions would.
class UncheckedCloud final : public testing::ForwardingBackend {
public:
    using ForwardingBackend::ForwardingBackend;
    PlatformResult<void> commit(const CallerIdentity& caller, const std::vector<DocumentWrite>& writes,
                                const std::vector<ReadVersion>&) override {
        return inner_->commit(caller, writes, {});
    }
};

// The seed is one whose run has an upload read a record that the other desk deletes before it commits.
TEST(TwoDeskSoakRuns, UploadsOverlappingADeletionAreCaughtWhenTheCloudIgnoresWhatTheyRead) {
    const SoakFigures figures =
        runTwoDeskSoak({.seed = 8, .operations = 300, .overlappingSyncs = true}, [](CommitClock clock) {
            return std::make_shared<UncheckedCloud>(memoryCloud(std::move(clock)));
        });
    EXPECT_GT(figures.resurrectedDeletions + figures.fragments, 0) << figures.acknowledged;
    EXPECT_FALSE(figures.sound());
}

} // namespace
} // namespace morvik
