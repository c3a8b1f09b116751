/*
 * Checks the audit trail from writing to display, against a document database held in memory.
 * AuditLogger stamps each record with its clock and stores it; getLogs reads a school's records
 * back, newest first and limited to a hundred. The fixture tests drive the logger directly with a
 * clock moved by hand. The provider tests read the same trail through a ProviderContainer whose
 * database is overridden, and cover when a result is kept and when it is read again.
 */
#include "app/core/logging/audit_logger.h"
#include "app/core/logging/audit_logger_providers.h"

#include "app/core/cache/cache_owner_provider.h"

#include "document_database/memory_document_database.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

class AuditLoggerTest : public ::testing::Test {
protected:
    // The milliseconds are not zero, so a timestamp cut to whole seconds would not compare equal.
    static QDateTime start() { return QDateTime(QDate(2026, 6, 1), QTime(10, 30, 0, 250)); }

    // Kept beside the database that wraps it, so that tests can make operations fail underneath
    // the logger. The members build on one another and must stay in this order: backend, database,
    // clock, logger.
    std::shared_ptr<MemoryDocumentDatabase> backend = std::make_shared<MemoryDocumentDatabase>();
    DocumentDatabase database{backend};
    // Stands still until a test moves it, which makes timestamps exact.
    ManualClock clock{start()};
    AuditLogger logger{database, clock};
};

TEST_F(AuditLoggerTest, WritesOneRecordStampedWithTheLocalClock) {
    ASSERT_TRUE(logger.log(QStringLiteral("admission.confirmed"), QStringLiteral("Admission A-12 confirmed"),
                           QStringLiteral("students"), QStringLiteral("schooladmin"), QStringLiteral("s1"),
                           QStringLiteral("u1")));
    auto stored = database.collection(AuditLogger::collection).get();
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 1);
    const DocumentSnapshot& record = stored->documents().front();
    // The caller of log gives no id, so only the length of the one assigned is checked.
    EXPECT_EQ(record.id().size(), 20);
    // Compares the whole map, so a field added to the record or left out of it fails here.
    EXPECT_EQ(record.data(), (DocumentMap{{QStringLiteral("schoolId"), QStringLiteral("s1")},
                                          {QStringLiteral("userId"), QStringLiteral("u1")},
                                          {QStringLiteral("role"), QStringLiteral("schooladmin")},
                                          {QStringLiteral("action"), QStringLiteral("admission.confirmed")},
                                          {QStringLiteral("module"), QStringLiteral("students")},
                                          {QStringLiteral("details"), QStringLiteral("Admission A-12 confirmed")},
                                          {QStringLiteral("timestamp"), Timestamp::fromDateTime(start())}}));
}

TEST_F(AuditLoggerTest, GivesTheNewestHundredOfTheSchoolNewestFirst) {
    for (int i = 0; i < 150; ++i) {
        // Moved before each record so that no two of this school share a timestamp and the order
        // is certain. Record i is stamped i + 1 seconds after the start, so the last, 149, stands
        // at 150.
        clock.advanceSeconds(1);
        ASSERT_TRUE(logger.log(QStringLiteral("fees.collect"), QString::number(i), QStringLiteral("fees"),
                               QStringLiteral("accountant"), QStringLiteral("s1"), QStringLiteral("u1")));
    }
    // Has the same timestamp as record 149, so without the filter by school it would be among the
    // newest hundred.
    ASSERT_TRUE(logger.log(QStringLiteral("fees.collect"), QStringLiteral("other school"), QStringLiteral("fees"),
                           QStringLiteral("accountant"), QStringLiteral("s2"), QStringLiteral("u2")));

    auto logs = logger.getLogs(QStringLiteral("s1"));
    ASSERT_TRUE(logs);
    ASSERT_EQ(logs->size(), 100u);
    EXPECT_EQ(logs->front().details, QStringLiteral("149"));
    // The newest hundred of 0 to 149 run from 149 down to 50.
    EXPECT_EQ(logs->back().details, QStringLiteral("50"));
    EXPECT_EQ(logs->front().timestamp, start().addSecs(150));
    for (const AuditLog& log : *logs)
        EXPECT_EQ(log.schoolId, QStringLiteral("s1"));
}

TEST_F(AuditLoggerTest, ReadsMissingTextFieldsAsEmptyAndFailsOnATimestampOfAnotherType) {
    // Added past the logger, because log would fill in every field.
    ASSERT_TRUE(database.collection(AuditLogger::collection)
                    .add({{QStringLiteral("schoolId"), QStringLiteral("s1")},
                          {QStringLiteral("timestamp"), Timestamp::fromDateTime(start())}}));
    auto logs = logger.getLogs(QStringLiteral("s1"));
    ASSERT_TRUE(logs);
    EXPECT_EQ(logs->front(), (AuditLog{QStringLiteral("s1"), {}, {}, {}, {}, {}, start()}));

    // The same moment as a text. The complete record from above is still stored, yet this one
    // makes the whole read fail instead of being skipped.
    ASSERT_TRUE(database.collection(AuditLogger::collection)
                    .add({{QStringLiteral("schoolId"), QStringLiteral("s1")},
                          {QStringLiteral("timestamp"), QStringLiteral("2026-06-01T10:30:00.000")}}));
    auto broken = logger.getLogs(QStringLiteral("s1"));
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.failure().kind, Failure::Kind::server);
    // The message must name the field, so that the broken record can be found.
    EXPECT_TRUE(broken.failure().message.contains(QStringLiteral("timestamp")));
}

TEST_F(AuditLoggerTest, PassesTheDatabaseErrorsOn) {
    // Only the next operation fails, which is the write below.
    backend->failNextOperations(1, errorCodes::permissionDenied);
    auto written = logger.log(QStringLiteral("a"), QStringLiteral("d"), QStringLiteral("m"), QStringLiteral("r"),
                              QStringLiteral("s1"), QStringLiteral("u1"));
    ASSERT_FALSE(written);
    // The message starts with the error code, so the cause stays visible to the caller.
    EXPECT_TRUE(written.failure().message.startsWith(QStringLiteral("permission-denied")));

    // Unlike the single failure above, this is a state that lasts. The fixture is built anew for
    // each test, so it need not be undone.
    backend->setUnreachable(true);
    auto read = logger.getLogs(QStringLiteral("s1"));
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.failure().message.startsWith(QStringLiteral("unavailable")));
}

} // namespace
} // namespace morvik

namespace morvik {
namespace {

TEST(AuditLogsStreamProvider, ReadsTheSchoolsTrailThroughTheDefaultDatabase) {
    auto database = std::make_shared<DocumentDatabase>(std::make_shared<MemoryDocumentDatabase>());
    // Written before the container exists, through a logger of its own. Both share one database,
    // and that is how the provider finds the record.
    ASSERT_TRUE(AuditLogger(*database).log(QStringLiteral("fees.collected"), QStringLiteral("Receipt 12"),
                                           QStringLiteral("fees"), QStringLiteral("accountant"), QStringLiteral("s1"),
                                           QStringLiteral("u1")));
    ProviderContainer container({documentDatabaseProvider.overrideWithValue(database)});
    const auto logs = container.read(auditLogsStreamProvider(QStringLiteral("s1")));
    // The value is there directly after the first read; the test does not wait for it.
    ASSERT_TRUE(logs.hasValue());
    ASSERT_EQ(logs.value().size(), 1u);
    EXPECT_EQ(logs.value().front().action, QStringLiteral("fees.collected"));
    // A school without records gives an empty list as a value, not an error.
    EXPECT_TRUE(container.read(auditLogsStreamProvider(QStringLiteral("s2"))).value().empty());
}

// The trail is kept for the life of the program; the next user of the desk reads it again under their
// own identity instead of seeing what the last one was shown.
TEST(AuditLogsStreamProvider, IsReadAgainWhenTheSignedInUserChanges) {
    auto database = std::make_shared<DocumentDatabase>(std::make_shared<MemoryDocumentDatabase>());
    const auto logOne = [&database](const QString& details) {
        return AuditLogger(*database).log(QStringLiteral("fees.collected"), details, QStringLiteral("fees"),
                                          QStringLiteral("accountant"), QStringLiteral("s1"), QStringLiteral("u1"));
    };
    ASSERT_TRUE(logOne(QStringLiteral("Receipt 12")));
    ProviderContainer container({documentDatabaseProvider.overrideWithValue(database)});
    container.set(cacheOwnerProvider, std::optional(QStringLiteral("u1")));
    // Reads through the container on each call, so it shows whether the provider kept its result
    // or fetched a new one.
    const auto logsOfS1 = [&container] { return container.read(auditLogsStreamProvider(QStringLiteral("s1"))); };
    ASSERT_EQ(logsOfS1().value().size(), 1u);

    // The database now holds two records, but the read below still expects one, since a write
    // alone does not refresh the trail.
    ASSERT_TRUE(logOne(QStringLiteral("Receipt 13")));
    EXPECT_EQ(logsOfS1().value().size(), 1u) << "kept while the same user works";
    // Signs the first user out before the second signs in, so the owner is empty in between. The
    // next read must then find both receipts.
    container.set(cacheOwnerProvider, std::optional<QString>());
    container.set(cacheOwnerProvider, std::optional(QStringLiteral("u2")));
    EXPECT_EQ(logsOfS1().value().size(), 2u);
}

TEST(AuditLogsStreamProvider, WithoutADatabaseGivesAnError) {
    // The provider does have a value here, but it is a null pointer. The trail must answer with an
    // error the user can read instead of using it.
    ProviderContainer container({documentDatabaseProvider.overrideWithValue(std::shared_ptr<DocumentDatabase>())});
    const auto logs = container.read(auditLogsStreamProvider(QStringLiteral("s1")));
    ASSERT_TRUE(logs.hasError());
    EXPECT_EQ(logs.failure().message, QStringLiteral("The document database is not available"));
}

} // namespace
} // namespace morvik
