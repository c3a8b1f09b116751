/*
 * Checks the program's assembled list of collection specs through what is derived from it: upload
 * and download targets, custom uploads, conflict strategies, report sources and the contents of a
 * school backup. Some tests read the list from a container set up like the application's, which
 * also proves that it is installed there; the others call collectionSpecs() directly. Most
 * expectations are written out as full tables, so a feature that adds, renames or reorders a
 * collection has to update them here. Only the fee test runs a real synchronisation.
 */
#include "app/shell/collection_specs.h"

#include "app/core/offline/sync/conflict_strategy_registry.h"
#include "app/core/offline/sync/deletion_log.h"
#include "app/core/offline/sync/sync_collection_table.h"
#include "app/core/registers/collection_specs_provider.h"
#include "app/core/state/provider_container.h"
#include "app/shell/app_router_provider.h"
#include "app/shell/tenant_access_rule_table.h"

#include "app/features/fees/fee_test_stack.h"

#include "support/money_testing.h"
#include <gtest/gtest.h>

#include <ostream>

namespace morvik {
namespace {

// The collection specs as the application's container installs them.
CollectionSpecs installedCollectionSpecs() {
    // The specs are returned by value, so they stay valid after this local container is gone.
    ProviderContainer container(shellProviderOverrides());
    return *container.read(collectionSpecsProvider);
}

// The synchroniser's uploads as the offline stack derives them from the installed specs.
SyncEntityUploads installedSyncUploads() {
    return syncEntityUploadsOf(installedCollectionSpecs());
}

// The fee stack over the uploads of the application's container instead of the fee feature's own.
class ShellSyncHooksTest : public testing::FeeStackFixture {
protected:
    // Only the source of the uploads differs from the fee feature's own fixture, so a failure here
    // points at how the specs are assembled or installed.
    ShellSyncHooksTest() : FeeStackFixture(installedSyncUploads()) {}
};

// A plain document write would leave the cloud ledger at its stored 2000 paid: only the fee
// transactions apply the payment and keep the paid amount under the desk's ledger change.
TEST_F(ShellSyncHooksTest, QueuedFeeItemsUploadThroughTheFeeTransactions) {
    // The cloud starts with 2000 paid and both changes are made offline, so they wait in the
    // queue. The payment of 1500 must bring the paid amount to 2000 + 1500 = 3500, and the ledger
    // change must add its discount of 500 without undoing that.
    const FeeLedger stored = ledger(QStringLiteral("l1"), 12000, 2000);
    putLedgerInCloud(stored);
    goOffline();
    ASSERT_TRUE(repository->recordPayment(payment(QStringLiteral("p1"), QStringLiteral("l1"), 1500)));
    // A copy of the ledger from before the payment, so it still carries 2000 as paid. Uploading it
    // must not put that old figure back into the cloud.
    FeeLedger discounted = stored;
    discounted.discountApplied = rupees(500);
    ASSERT_TRUE(repository->saveFeeLedger(withEngineFigures(discounted)));
    goOnline();
    sync();
    sync();

    const auto after = cloudLedger(QStringLiteral("l1"));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->paidAmount, rupees(3500));
    EXPECT_EQ(after->discountApplied, rupees(500));
    // The cloud figures alone are not enough: the local row must no longer be marked as changed
    // and neither queue may keep a live item, or the payment could be sent again.
    EXPECT_EQ(row(QStringLiteral("payment_p1"))["dirty"], false);
    EXPECT_TRUE(liveItems(QStringLiteral("fee_payment")).empty());
    EXPECT_TRUE(liveItems(QStringLiteral("fee_ledger")).empty());
}

// The synchroniser's conflict table as the bootstrap registers it from the application's container.
ConflictStrategyRegistry installedConflictStrategies() {
    // The rows from the specs are handed to the registry's own defaults, so a lookup afterwards
    // covers both the features' keys and the core ones.
    ConflictStrategyRegistry registry;
    registry.applyEnterpriseDefaults(conflictStrategiesOf(installedCollectionSpecs()));
    return registry;
}

// The key is what a queued or downloaded row is looked up by, and the policy is the one its
// strategy must report.
struct ConflictKeyCase {
    const char* key;
    ConflictPolicy policy;

    friend void PrintTo(const ConflictKeyCase& c, std::ostream* out) { *out << c.key; }
};

class InstalledConflictStrategy : public ::testing::TestWithParam<ConflictKeyCase> {};

// Every key of the table the synchroniser has always resolved with, and keys it never registered.
TEST_P(InstalledConflictStrategy, ResolvesTheKeyWithItsStrategy) {
    // Kept in a variable because the strategy below is a reference obtained from the registry.
    const ConflictStrategyRegistry registry = installedConflictStrategies();
    const ConflictResolverStrategy& strategy = registry.forEntity(GetParam().key);
    EXPECT_EQ(strategy.policy(), GetParam().policy);
    // Applies to the field-merge keys only. An empty list means that no field is set to favour the
    // local value, so a feature can't add such a preference unnoticed.
    if (const auto* merge = dynamic_cast<const FieldMergeStrategy*>(&strategy))
        EXPECT_TRUE(merge->locallyPreferredFields().isEmpty());
}

// Singular and plural spellings are separate keys, so both are listed and must agree: fee_ledger
// and fee_ledgers take the newest timestamp, while fee_payment and fee_payments leave the decision
// to the server.
INSTANTIATE_TEST_SUITE_P(EveryKey, InstalledConflictStrategy,
                         ::testing::Values(ConflictKeyCase{"student", ConflictPolicy::fieldMerge},
                                           ConflictKeyCase{"students", ConflictPolicy::fieldMerge},
                                           ConflictKeyCase{"teacher", ConflictPolicy::fieldMerge},
                                           ConflictKeyCase{"teachers", ConflictPolicy::fieldMerge},
                                           ConflictKeyCase{"attendance", ConflictPolicy::newestTimestamp},
                                           ConflictKeyCase{"homework", ConflictPolicy::newestTimestamp},
                                           ConflictKeyCase{"homeworks", ConflictPolicy::newestTimestamp},
                                           ConflictKeyCase{"fee_ledger", ConflictPolicy::newestTimestamp},
                                           ConflictKeyCase{"fee_ledgers", ConflictPolicy::newestTimestamp},
                                           ConflictKeyCase{"student_mark", ConflictPolicy::newestTimestamp},
                                           ConflictKeyCase{"student_marks", ConflictPolicy::newestTimestamp},
                                           ConflictKeyCase{"fee_structure", ConflictPolicy::serverWins},
                                           ConflictKeyCase{"fee_structures", ConflictPolicy::serverWins},
                                           ConflictKeyCase{"fee_payment", ConflictPolicy::serverWins},
                                           ConflictKeyCase{"fee_payments", ConflictPolicy::serverWins},
                                           ConflictKeyCase{"examination", ConflictPolicy::serverWins},
                                           ConflictKeyCase{"examinations", ConflictPolicy::serverWins},
                                           ConflictKeyCase{"settings", ConflictPolicy::serverWins},
                                           ConflictKeyCase{"schoolProfile", ConflictPolicy::serverWins},
                                           ConflictKeyCase{"school_profile", ConflictPolicy::serverWins},
                                           ConflictKeyCase{"chat_message", ConflictPolicy::clientWins},
                                           ConflictKeyCase{"chat_room", ConflictPolicy::lastWriteWins},
                                           ConflictKeyCase{"fin_journal", ConflictPolicy::lastWriteWins}));

// A feature's row that named a key of another row would silently replace its strategy.
TEST(ShellSyncConflicts, NoTwoRowsNameTheSameKey) {
    // The features' rows and the core rows are joined first, because a clash between the two
    // groups matters as much as one inside either of them.
    ConflictStrategyTable table = conflictStrategiesOf(collectionSpecs());
    for (ConflictStrategyRow& row : coreConflictStrategies())
        table.push_back(std::move(row));
    QStringList keys;
    for (const ConflictStrategyRow& row : table)
        keys += row.keys;
    // Joined before the check, since removeDuplicates() edits the list and the message would no
    // longer show the repeated key. It returns how many entries it removed, so 0 means that all
    // keys differ.
    const QString named = keys.join(u' ');
    EXPECT_EQ(keys.removeDuplicates(), 0) << named.toStdString();
}

// Two specs of one name would give the collection two declarations, and the access table two rows.
TEST(ShellCollectionSpecs, DeclareEachCollectionOnce) {
    QStringList names;
    for (const CollectionSpec& declared : collectionSpecs())
        names << declared.name;
    const QString listed = names.join(u' ');
    EXPECT_EQ(names.removeDuplicates(), 0) << listed.toStdString();
    // Equal sizes show that the container was given the whole list, not one feature's part of it.
    EXPECT_EQ(installedCollectionSpecs().size(), collectionSpecs().size()) << "the container holds the assembly";
}

// The synchroniser downloads these, in this order (the school's settings last): the school's records and
// the copies the desks keep of the timetable, the report cards, the notices and their lifecycles.
TEST(ShellCollectionSpecs, DownloadTheDesksCollectionsInTheirOrder) {
    // Vectors are compared element by element, so a changed order fails as well as a missing
    // target. The third value tells apart collections that share a local table: structures,
    // ledgers and payments all go to the fee table under their own kind, while students has a
    // table to itself and needs none.
    const SyncCollectionTable table(collectionSpecs());
    using T = LocalEntityType;
    EXPECT_EQ(table.downloadTargets(), (std::vector<SyncDownloadTarget>{
                                           {"timetable_periods", T::timetable, std::nullopt},
                                           {"notices", T::message, QStringLiteral("notice")},
                                           {"notice_lifecycle", T::message, QStringLiteral("life")},
                                           {"students", T::student, std::nullopt},
                                           {"teachers", T::teacher, std::nullopt},
                                           {"attendance", T::attendance, std::nullopt},
                                           {"homeworks", T::homework, std::nullopt},
                                           {"fee_structures", T::fee, QStringLiteral("structure")},
                                           {"fee_ledgers", T::fee, QStringLiteral("ledger")},
                                           {"fee_payments", T::fee, QStringLiteral("payment")},
                                           {"student_marks", T::result, QStringLiteral("mark")},
                                           {"examinations", T::result, QStringLiteral("exam")},
                                           {"report_cards", T::result, QStringLiteral("card")},
                                           {"settings", T::settings, std::nullopt},
                                       }));
    // Download and deletion log go together: a collection added to the targets above must also
    // have its deletions logged. The two names below are not downloaded, and theirs are not.
    for (const SyncDownloadTarget& target : table.downloadTargets())
        EXPECT_TRUE(logsDeletionsOf(target.collection)) << target.collection.toStdString();
    EXPECT_FALSE(logsDeletionsOf("parents"));
    EXPECT_FALSE(logsDeletionsOf("fin_journal_entries")) << "uploaded, never downloaded";
}

// The expected target is a collection name with its local table; nullopt means that the table of
// uploads must not know the type at all.
struct EntityTargetCase {
    const char* entityType;
    std::optional<SyncUploadTarget> target;
    friend void PrintTo(const EntityTargetCase& c, std::ostream* out) { *out << c.entityType; }
};

class ShellUploadTarget : public ::testing::TestWithParam<EntityTargetCase> {};

// Comparing the optionals covers both outcomes in one check: an unknown type has to give nullopt,
// not a target with an empty name.
TEST_P(ShellUploadTarget, IsTheCollectionAndTableTheQueuedChangesGoTo) {
    EXPECT_EQ(SyncCollectionTable(collectionSpecs()).uploadTargetOf(QString::fromLatin1(GetParam().entityType)),
              GetParam().target);
}

using T = LocalEntityType;
// The queued type and the collection often differ, as in homework to homeworks or schoolProfile to
// school_profile, so one can't be worked out from the other. Several types may share a table: the
// three fee types all use T::fee, and examinations and marks use T::result.
INSTANTIATE_TEST_SUITE_P(
    EveryQueuedType, ShellUploadTarget,
    ::testing::Values(EntityTargetCase{"student", SyncUploadTarget{"students", T::student}},
                      EntityTargetCase{"teacher", SyncUploadTarget{"teachers", T::teacher}},
                      EntityTargetCase{"attendance", SyncUploadTarget{"attendance", T::attendance}},
                      EntityTargetCase{"homework", SyncUploadTarget{"homeworks", T::homework}},
                      EntityTargetCase{"fee_structure", SyncUploadTarget{"fee_structures", T::fee}},
                      EntityTargetCase{"fee_ledger", SyncUploadTarget{"fee_ledgers", T::fee}},
                      EntityTargetCase{"fee_payment", SyncUploadTarget{"fee_payments", T::fee}},
                      EntityTargetCase{"examination", SyncUploadTarget{"examinations", T::result}},
                      EntityTargetCase{"student_mark", SyncUploadTarget{"student_marks", T::result}},
                      EntityTargetCase{"settings", SyncUploadTarget{"settings", T::settings}},
                      EntityTargetCase{"schoolProfile", SyncUploadTarget{"school_profile", T::schoolProfile}},
                      EntityTargetCase{"fin_journal", SyncUploadTarget{"fin_journal_entries", T::finJournal}},
                      EntityTargetCase{"fin_account", SyncUploadTarget{"fin_accounts", T::finAccount}},
                      // The chat's own rows and uploads; HR's markers are never uploaded.
                      EntityTargetCase{"chat_message", std::nullopt}, EntityTargetCase{"chat_room", std::nullopt},
                      EntityTargetCase{"hr_employee", std::nullopt}));

// The uploads in the collections' own forms: the fee transactions and the chat's room and message.
TEST(ShellCollectionSpecs, GiveTheFeeAndChatUploads) {
    // Entries without a function are passed over, so the list holds just the types with an upload
    // of their own. Fee structures, for instance, are missing from it and yet have an upload
    // target above.
    QStringList types;
    for (const auto& [type, upload] : syncEntityUploadsOf(collectionSpecs()))
        if (upload) types << type;
    EXPECT_EQ(types, (QStringList{"chat_message", "chat_room", "fee_ledger", "fee_payment"}));
}

// underSchool is the flag that the source must carry; key is the report's name, which need not be
// that of the collection.
struct ReportSourceCase {
    const char* key;
    const char* collection;
    bool underSchool;
    friend void PrintTo(const ReportSourceCase& c, std::ostream* out) { *out << c.key; }
};

class ShellReportSource : public ::testing::TestWithParam<ReportSourceCase> {};

TEST_P(ShellReportSource, IsDeclaredOnceByItsCollection) {
    // Held in a variable because the pointers collected below point into it.
    const CollectionSpecs program = collectionSpecs();
    std::vector<const CollectionSpec*> sources;
    // Many collections have no report source, so the optional is tested before its key is read.
    for (const CollectionSpec& declared : program)
        if (declared.reportSource && declared.reportSource->key == QLatin1String(GetParam().key))
            sources.push_back(&declared);
    // None would leave the report without data and two would make its source ambiguous. The test
    // stops here because the lines below read the first entry.
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(sources[0]->name, GetParam().collection);
    EXPECT_EQ(sources[0]->reportSource->underSchool, GetParam().underSchool);
}

// Only inventory expects the flag to be set. Timetable shows why key and collection are separate
// columns: its rows come from timetable_periods.
INSTANTIATE_TEST_SUITE_P(CloudReports, ShellReportSource,
                         ::testing::Values(ReportSourceCase{"admissions", "admissions", false},
                                           ReportSourceCase{"timetable", "timetable_periods", false},
                                           ReportSourceCase{"transport", "transport_routes", false},
                                           ReportSourceCase{"library", "library_books", false},
                                           ReportSourceCase{"inventory", "inventory_items", true}));

// The report columns the features fill from a record's own fields, where the row lacks them.
TEST(ShellReportSource, FillTheColumnsFromTheRecordsFields) {
    // Finds a report's column function by its key. What it returns is a plain function pointer, so
    // it stays valid after the temporary list of specs is gone.
    const auto columnsOf = [](const char* key) {
        for (const CollectionSpec& declared : collectionSpecs())
            if (declared.reportSource && declared.reportSource->key == QLatin1String(key))
                return declared.reportSource->columns;
        // The cast gives this return the same type as the one in the loop, which a lambda without
        // a declared return type requires.
        return static_cast<void (*)(Json&)>(nullptr);
    };
    // The row has neither name nor classId, so both are filled: "Asha" and "Rao" become "Asha
    // Rao", and classId takes the c5 applied for.
    Json admission{{"firstName", "Asha"}, {"lastName", "Rao"}, {"classAppliedFor", "c5"}};
    columnsOf("admissions")(admission);
    EXPECT_EQ(admission["name"], "Asha Rao");
    EXPECT_EQ(admission["classId"], "c5");
    // Values already in the row win: the name stays "kept" although a first name is there, and
    // classId stays c1 instead of becoming c5.
    Json named{{"name", "kept"}, {"firstName", "Asha"}, {"classId", "c1"}, {"classAppliedFor", "c5"}};
    columnsOf("admissions")(named);
    EXPECT_EQ(named["name"], "kept");
    EXPECT_EQ(named["classId"], "c1");
    // For the timetable the day column is taken from dayOfWeek.
    Json period{{"dayOfWeek", "Monday"}};
    columnsOf("timetable")(period);
    EXPECT_EQ(period["day"], "Monday");
    // The library is a declared report source, as the cases above show, so null means that it has
    // no columns to fill. A caller has to test the pointer before using it.
    EXPECT_EQ(columnsOf("library"), nullptr);
}

// inBackup is the expected flag. Cases that expect false matter as much as the others, since they
// keep foreign rows out of a school's file.
struct BackupCase {
    const char* collection;
    bool inBackup;
    friend void PrintTo(const BackupCase& c, std::ostream* out) { *out << c.collection; }
};

class ShellSchoolBackup : public ::testing::TestWithParam<BackupCase> {};

// Checks the declared flag only; no backup is written here.
TEST_P(ShellSchoolBackup, HoldsTheSchoolsOwnRecordsOnly) {
    const CollectionSpecs specs = collectionSpecs();
    // Searches a local copy, because the iterator found must stay valid for the checks below.
    const auto declared = std::find_if(specs.begin(), specs.end(),
                                       [](const CollectionSpec& s) { return s.name == GetParam().collection; });
    // A misspelt or removed collection stops the test here, before the end iterator could be read.
    ASSERT_NE(declared, specs.end());
    EXPECT_EQ(declared->inSchoolBackup, GetParam().inBackup);
}

INSTANTIATE_TEST_SUITE_P(
    Collections, ShellSchoolBackup,
    ::testing::Values(
        // What a backup used to leave out.
        BackupCase{"fee_ledgers", true}, BackupCase{"fee_structures", true}, BackupCase{"parents", true},
        BackupCase{"staff", true}, BackupCase{"examinations", true}, BackupCase{"homeworks", true},
        BackupCase{"hr_employees", true}, BackupCase{"visitor_entries", true}, BackupCase{"transport_routes", true},
        BackupCase{"inventory_items", true}, BackupCase{"users", true}, BackupCase{"notifications", false},
        // The platform's own, a user's or a device's, and the deletion log.
        BackupCase{"saas_tenants", false}, BackupCase{"platform_stats", false}, BackupCase{"faqs", false},
        BackupCase{"users/*/tokens", false}, BackupCase{"school_gpt_conversations", false},
        BackupCase{"chatRooms", false}, BackupCase{"chatRooms/*/messages", false}, BackupCase{"deletion_log", false}));

// Rows only the platform writes are not a school's to restore.
TEST(ShellSchoolBackup, LeavesOutEveryCollectionOnlyThePlatformWrites) {
    // Works in one direction only: a collection written by the platform alone must stay out, but
    // one that others may write can be left out as well, for its own reasons.
    for (const CollectionSpec& declared : collectionSpecs()) {
        // all_of is true for an empty list, so a collection without access rules counts as written
        // by the platform alone and must stay out of the backup too. A single rule with another
        // kind of write access is enough to exempt it from this check.
        const bool platformWrites =
            std::all_of(declared.accessRules.begin(), declared.accessRules.end(),
                        [](const TenantAccessRule& row) { return row.write == TenantWriteAccess::platform; });
        if (platformWrites) EXPECT_FALSE(declared.inSchoolBackup) << declared.name.toStdString();
    }
}

} // namespace
} // namespace morvik
