/*
 * Checks the lookup tables that synchronisation derives from one list of collection specs: what to
 * download and in which order, where a queued type is uploaded, which local ids to try, and which
 * conflict strategy applies. The tests share the specs of smallSchool(), whose collections differ
 * in what they leave out, so a missing table, stage, upload or strategy shows as an absence in the
 * result. The last test replaces a program-wide set, while the others work on objects of their
 * own.
 */
#include "app/core/offline/sync/sync_collection_table.h"

#include "app/core/offline/sync/conflict_strategies.h"
#include "app/core/offline/sync/deletion_log.h"
#include "app/shell/collection_specs.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// Reports success without writing anything. The tests look only at which types have an upload of
// their own and do not call it.
FailureOr<void> uploadNothing(const DocumentDatabase&, const SyncQueueItemModel&) {
    return {};
}

// A small school of collections: two sharing a local table, one downloaded last, one uploaded in its
// own form without a table of the synchroniser's, one kept locally and never uploaded, one not synced.
CollectionSpecs smallSchool() {
    const auto synced = [](const char* name, CollectionSyncSpec sync) {
        return CollectionSpec{.name = QString::fromLatin1(name), .sync = std::move(sync)};
    };
    // The order matters to the tests: options stands first although it is downloaded last, and
    // books stands before loans, which fixes the order of downloads, id candidates and conflict
    // rows.
    return {
        synced("options", {.entityType = QStringLiteral("option"),
                           .localTable = LocalEntityType::settings,
                           .download = SyncDownloadStage::afterRecords,
                           .plainUpload = true}),
        synced("books", {.entityType = QStringLiteral("book"),
                         .localTable = LocalEntityType::result,
                         .localKind = QStringLiteral("book"),
                         .download = SyncDownloadStage::records,
                         .plainUpload = true,
                         .conflictStrategy = std::make_shared<ServerWinsStrategy>()}),
        CollectionSpec{.name = QStringLiteral("shelves")},
        synced("loans", {.entityType = QStringLiteral("loans"),
                         .localTable = LocalEntityType::result,
                         .localKind = QStringLiteral("loan"),
                         .download = SyncDownloadStage::records,
                         .upload = uploadNothing,
                         .conflictStrategy = std::make_shared<NewestTimestampStrategy>()}),
        synced("notes",
               {.entityType = QStringLiteral("note"), .localKind = QStringLiteral("note"), .upload = uploadNothing}),
        synced("drafts", {.entityType = QStringLiteral("draft"), .localTable = LocalEntityType::hrDocument}),
    };
}

TEST(SyncCollectionTable, DownloadsTheRecordsInTheSpecsOrderThenThoseDownloadedAfterThem) {
    const SyncCollectionTable table(smallSchool());
    // options moves behind the records, while books and loans keep their order. notes and drafts
    // have no download stage and are left out. The last member is the kind that tells rows of a
    // shared table apart; options has none.
    EXPECT_EQ(table.downloadTargets(),
              (std::vector<SyncDownloadTarget>{{"books", LocalEntityType::result, QStringLiteral("book")},
                                               {"loans", LocalEntityType::result, QStringLiteral("loan")},
                                               {"options", LocalEntityType::settings, std::nullopt}}));
    EXPECT_TRUE(SyncCollectionTable().downloadTargets().empty());
}

struct UploadTargetCase {
    const char* entityType;
    // Empty when the type has no upload target.
    std::optional<SyncUploadTarget> target;
    friend void PrintTo(const UploadTargetCase& c, std::ostream* out) { *out << c.entityType; }
};

class SyncCollectionUploadTarget : public ::testing::TestWithParam<UploadTargetCase> {};

// A type goes up into its collection when it has a local table and is uploaded at all.
TEST_P(SyncCollectionUploadTarget, IsTheCollectionAndTableOfAnUploadedType) {
    EXPECT_EQ(SyncCollectionTable(smallSchool()).uploadTargetOf(QString::fromLatin1(GetParam().entityType)),
              GetParam().target);
}

// Each empty case lacks something else: note has an upload but no local table, draft has a table
// but no upload, shelves has no sync part, and unknown is in no spec. loans has a target even
// though it goes up through its own function.
INSTANTIATE_TEST_SUITE_P(
    Types, SyncCollectionUploadTarget,
    ::testing::Values(UploadTargetCase{"book", SyncUploadTarget{"books", LocalEntityType::result}},
                      UploadTargetCase{"option", SyncUploadTarget{"options", LocalEntityType::settings}},
                      UploadTargetCase{"loans", SyncUploadTarget{"loans", LocalEntityType::result}},
                      UploadTargetCase{"note", std::nullopt}, UploadTargetCase{"draft", std::nullopt},
                      UploadTargetCase{"shelves", std::nullopt}, UploadTargetCase{"unknown", std::nullopt}));

// A loan and a book may share an id in the one table: the loan's own row comes before the book's.
TEST(SyncCollectionTable, TriesAnEntitysOwnKindBeforeTheOthers) {
    const SyncCollectionTable table(smallSchool());
    // The bare id comes first, then the id prefixed with the entity type, then with the type's own
    // kind, then with the other kinds in the order of the specs. option has no kind of its own, so
    // book, loan and note follow its type directly.
    EXPECT_EQ(table.localIdCandidates("loans", "x1"), (QStringList{"x1", "loans_x1", "loan_x1", "book_x1", "note_x1"}));
    EXPECT_EQ(table.localIdCandidates("option", "x1"),
              (QStringList{"x1", "option_x1", "book_x1", "loan_x1", "note_x1"}));
}

TEST(SyncCollectionTable, GivesTheOwnUploadsAndTheConflictRowsOfTheSpecs) {
    const SyncEntityUploads uploads = syncEntityUploadsOf(smallSchool());
    QStringList types;
    for (const auto& [type, upload] : uploads)
        types << type;
    // books and options are missing because a plain upload needs no function of its own.
    EXPECT_EQ(types, (QStringList{"loans", "note"}));

    const ConflictStrategyTable conflicts = conflictStrategiesOf(smallSchool());
    ASSERT_EQ(conflicts.size(), 2u);
    // Both names are keys, so a lookup by entity type or by collection finds the same strategy.
    // Specs without a strategy give no row, which leaves two.
    EXPECT_EQ(conflicts[0].keys, (QStringList{"book", "books"}));
    EXPECT_EQ(conflicts[0].strategy->policy(), ConflictPolicy::serverWins);
    EXPECT_EQ(conflicts[1].keys, QStringList{"loans"}) << "an entity type named as its collection is one key";
    EXPECT_EQ(conflicts[1].strategy->policy(), ConflictPolicy::newestTimestamp);
}

// The program's own set is put back afterwards: the other tests run under it.
TEST(SyncCollectionTable, TheDownloadedCollectionsAreThoseWhoseDeletionsAreLogged) {
    // A destructor does this, so the set is restored however the test body ends.
    struct ProgramSetBack {
        ~ProgramSetBack() { installCollectionSpecs(); }
    } setBack;
    logDeletionsOfDownloadedCollections(smallSchool());
    EXPECT_TRUE(logsDeletionsOf("books"));
    EXPECT_TRUE(logsDeletionsOf("options"));
    EXPECT_FALSE(logsDeletionsOf("notes")) << "uploaded, never downloaded";
    EXPECT_FALSE(logsDeletionsOf("shelves"));
    // A collection outside the given specs is not logged: the call replaces the set and does not
    // add to it.
    EXPECT_FALSE(logsDeletionsOf("students"));
    // An empty list replaces the set as well, so books is no longer logged.
    logDeletionsOfDownloadedCollections({});
    EXPECT_FALSE(logsDeletionsOf("books"));
}

} // namespace
} // namespace morvik
