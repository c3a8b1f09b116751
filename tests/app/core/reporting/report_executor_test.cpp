/*
 * Follows single reports through ReportExecutor and checks the ReportCache it can draw on. A run
 * validates the request, then either answers from the cache or fetches, builds, exports and
 * writes; the recorded stages show which way it went. While it runs, its job id is listed and can
 * be cancelled, and the list must be empty once it has ended. The cache tests work without an
 * executor and move a manual clock to reach exact expiry times and a definite order of use.
 */
#include "app/core/reporting/report_executor.h"

#include "app/core/reporting/report_cache.h"

#include "reporting_desk_fixture.h"
#include "support/console_capture.h"
#include "support/file_modes.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

namespace morvik {
namespace {

using testing::awaitedReport;
using testing::ReportingDesk;
using testing::reportRequestOf;
using testing::ReportStages;

class ReportExecutorTest : public ::testing::Test {
protected:
    // Caching is off unless asked for, so repeated runs are made afresh. The stages of successive
    // runs pile up in one recorder, which tests clear or cut where they compare them.
    ReportResult run(const ReportRequest& request, bool useCache = false) {
        return awaitedReport(executor.execute(request, stages.callback(), useCache));
    }

    ReportingDesk desk;
    // Takes its services from the desk, which must therefore be declared first.
    ReportExecutor executor{desk.services()};
    ReportStages stages;
};

TEST_F(ReportExecutorTest, RefusalsEndAfterValidatingWithoutAPathAndDropTheirToken) {
    struct Case {
        const char* definitionId;
        QStringList roles;
        const char* message;
    };
    // The unknown report is asked for by an admin, so the role cannot be the reason; the second
    // case names a known report and lacks only the permission.
    for (const Case& c : {Case{"nope.report", {"admin"}, "Unknown report: nope.report"},
                          Case{"fees.collection", {"teacher"}, "Permission denied: reports.fees"}}) {
        stages.seen.clear();
        const ReportResult result = run(reportRequestOf(c.definitionId, ReportOutputFormat::pdf, c.roles));
        EXPECT_FALSE(result.success) << c.definitionId;
        EXPECT_EQ(result.message, QString::fromLatin1(c.message));
        EXPECT_EQ(result.definitionId, QString::fromLatin1(c.definitionId));
        EXPECT_EQ(result.rowCount, 0);
        EXPECT_EQ(result.durationMs, 0);
        EXPECT_FALSE(result.path);
        EXPECT_FALSE(result.bytes);
        EXPECT_TRUE(result.jobId.startsWith(QStringLiteral("rpt_"))) << result.jobId.toStdString();
        EXPECT_TRUE(result.jobId.endsWith(u'_' + QString::fromLatin1(c.definitionId)));
        // One stage means that the refusal came during validation, before anything was fetched or
        // a cache consulted.
        ASSERT_EQ(stages.seen.size(), 1u);
        EXPECT_EQ(stages.seen.front(), std::make_pair(0.02, QStringLiteral("validating")));
        EXPECT_TRUE(executor.runningJobIds().isEmpty());
    }
}

TEST_F(ReportExecutorTest, AFreshRunReportsEveryStageAndRendersTheDataSetAsJson) {
    // Stored in reverse order of name, so the order of insertion cannot pass for sorting.
    desk.putStudent("st2", "s1", "Ravi Sen");
    desk.putStudent("st1", "s1", "Asha Rao");
    // Roles are compared without regard to case.
    const ReportResult result = run(reportRequestOf("fees.collection", ReportOutputFormat::json, {"Admin"}));
    EXPECT_TRUE(result.success) << result.message.toStdString();

    const ReportResult students = run(reportRequestOf("students.list"));
    ASSERT_TRUE(students.success) << students.message.toStdString();
    EXPECT_EQ(students.message, QStringLiteral("OK"));
    // The recorder still holds the stages of the fees run, so the list is cut at the last
    // validating, which leaves those of the students run.
    EXPECT_EQ(stages.names().mid(stages.names().lastIndexOf(QStringLiteral("validating"))),
              (QStringList{"validating", "fetching", "building", "exporting", "writing", "done"}));
    ASSERT_TRUE(students.dataSet && students.bytes && students.path);
    // The JSON file is the data set itself: parsed back, it equals the data set's map.
    EXPECT_EQ(Json::parse(students.bytes->toStdString()), students.dataSet->toMap());
    EXPECT_EQ(students.rowCount, static_cast<qint64>(students.dataSet->rows.size()));
    // Sorted by the definition's default key, the name.
    EXPECT_EQ(students.dataSet->rows.at(0).at(1), Json("Asha Rao"));
    // The file on disk must hold the very bytes that the result carries.
    QFile written(*students.path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), *students.bytes);
    EXPECT_TRUE(executor.runningJobIds().isEmpty());
}

TEST_F(ReportExecutorTest, ASecondIdenticalRunIsServedFromTheCacheWithANewJobId) {
    desk.putStudent("st1", "s1", "Asha Rao");
    const ReportRequest request = reportRequestOf("students.list", ReportOutputFormat::csv);
    const ReportResult first = run(request, true);
    ASSERT_TRUE(first.success);
    // Moves to the exact moment of expiry, the last at which the entry is still served.
    desk.clock.advanceSeconds(ReportCache::defaultTtlSeconds);
    stages.seen.clear();

    const ReportResult second = run(request, true);
    EXPECT_TRUE(second.success);
    EXPECT_EQ(second.message, QStringLiteral("Served from cache"));
    EXPECT_EQ(second.path, first.path);
    // A cached answer points to the earlier file and keeps its data set, but does not carry the
    // rendered bytes again.
    EXPECT_FALSE(second.bytes);
    EXPECT_NE(second.jobId, first.jobId);
    EXPECT_EQ(second.rowCount, first.rowCount);
    EXPECT_EQ(second.dataSet, first.dataSet);
    // No fetching stage appears, so the data source was not asked.
    EXPECT_EQ(stages.names(), (QStringList{"validating", "cache_hit"}));

    // Without the cache the run is made afresh.
    EXPECT_EQ(run(request, false).message, QStringLiteral("OK"));
}

TEST_F(ReportExecutorTest, FileNamesFollowTheRequestOrTheReportAndReplaceEarlierFilesPrivately) {
    ReportRequest roll = reportRequestOf("students.list", ReportOutputFormat::pdf);
    roll.fileName = QStringLiteral("roll.pdf");
    const QString rollPath = desk.exportsFolder() + QStringLiteral("/roll.pdf");
    // A file already stands under the requested name, so the run has to replace it and may neither
    // refuse nor choose another name.
    ASSERT_TRUE(desk.fileIo.writeBytes(rollPath, "an earlier file"));

    const ReportResult result = run(roll);
    ASSERT_TRUE(result.success) << result.message.toStdString();
    EXPECT_EQ(result.path, rollPath);
    QFile written(rollPath);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Reading the start of the file proves that the earlier text is gone.
    EXPECT_TRUE(written.readAll().startsWith("%PDF"));
    // Mode 0600 lets only the owner read and write. It is checked only on platforms that have such
    // modes.
    if (testing::hasPosixModes) EXPECT_EQ(testing::posixMode(rollPath), 0600u);
    EXPECT_FALSE(rollPath.startsWith(*desk.desk.paths->temporary())) << "never in the shared temporary folder";

    const ReportResult leave = run(reportRequestOf("hr.leave", ReportOutputFormat::xlsx));
    ASSERT_TRUE(leave.success && leave.path);
    EXPECT_EQ(QFileInfo(*leave.path).absolutePath(), QFileInfo(desk.exportsFolder()).absoluteFilePath());
    // Without a requested name the file is named after the report, with the dot turned into an
    // underscore, then thirteen digits and the format's extension.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^hr_leave_\\d{13}\\.xlsx$"))
                    .match(QFileInfo(*leave.path).fileName())
                    .hasMatch())
        << leave.path->toStdString();
}

// The desk's clock is not moved between the runs, so the time alone cannot tell them apart; with
// equal names the second file would replace the first.
TEST_F(ReportExecutorTest, RunsOnTheSameMillisecondGetDistinctJobIdsAndFiles) {
    const ReportResult first = run(reportRequestOf("hr.leave", ReportOutputFormat::csv));
    const ReportResult second = run(reportRequestOf("hr.leave", ReportOutputFormat::csv));
    ASSERT_TRUE(first.path && second.path);
    EXPECT_NE(first.jobId, second.jobId);
    EXPECT_NE(*first.path, *second.path);
}

TEST_F(ReportExecutorTest, EveryFormatIsWrittenWithItsExtension) {
    desk.putStudent("st1", "s1", "Asha Rao");
    for (const ReportOutputFormat format : {ReportOutputFormat::pdf, ReportOutputFormat::xlsx, ReportOutputFormat::csv,
                                            ReportOutputFormat::ods, ReportOutputFormat::json}) {
        // The name of a format doubles as its file extension.
        const QString extension = reportOutputFormatNames().name(format);
        const ReportResult result = run(reportRequestOf("students.list", format));
        ASSERT_TRUE(result.success && result.path && result.bytes) << extension.toStdString();
        EXPECT_TRUE(result.path->endsWith(u'.' + extension)) << result.path->toStdString();
        EXPECT_FALSE(result.bytes->isEmpty());
    }
}

TEST_F(ReportExecutorTest, TemplatesChooseColumnsAndGroupingUnlessTheRequestGroups) {
    desk.putStudent("st1", "s1", "Asha Rao", "c1");
    desk.putStudent("st2", "s1", "Ravi Sen", "c2");
    // Sets a grouping and no columns, so the data set keeps all seven columns of the report.
    ReportTemplate grouped;
    grouped.id = QStringLiteral("t1");
    grouped.groupBy = QStringLiteral("classId");
    // Copies the grouping and adds a choice of columns, given by key: name yields the single
    // header Name.
    ReportTemplate narrow = grouped;
    narrow.id = QStringLiteral("t2");
    narrow.selectedColumns = QStringList{"name"};
    ReportExecutor templated(desk.services(), {{grouped.id, grouped}, {narrow.id, narrow}});
    // Runs students.list with one template and an optional grouping of its own. A run without a
    // data set gives an empty one, so the expectations below fail instead of an empty optional
    // being read.
    const auto build = [&](const char* templateId, std::optional<QString> groupBy) {
        ReportRequest request = reportRequestOf("students.list");
        request.templateId = QString::fromLatin1(templateId);
        request.groupBy = std::move(groupBy);
        const ReportResult result = awaitedReport(templated.execute(request, {}, false));
        EXPECT_TRUE(result.success);
        return result.dataSet.value_or(ReportDataSet{});
    };

    const ReportDataSet all = build("t1", std::nullopt);
    EXPECT_EQ(all.headers, (QStringList{"ID", "Name", "Admission No", "Class", "Section", "Status", "Gender"}));
    EXPECT_EQ(all.meta["groupBy"], Json("classId"));
    // The request's own grouping wins over the template's classId.
    EXPECT_EQ(build("t1", QStringLiteral("status")).meta["groupBy"], Json("status"));
    EXPECT_EQ(build("t2", std::nullopt).headers, QStringList{"Name"});
    EXPECT_EQ(build("unknown", std::nullopt).meta["groupBy"], Json(nullptr)) << "an unknown template is none";
}

TEST_F(ReportExecutorTest, AFailedWriteLeavesASuccessfulRunWithoutAPath) {
    testing::ConsoleCapture console;
    // The hook answers false for the write step alone, which makes just that step of the atomic
    // write fail.
    ReportingDesk failing([](AtomicWriteStep step) { return step != AtomicWriteStep::write; });
    ReportExecutor writer(failing.services());
    const ReportResult result =
        awaitedReport(writer.execute(reportRequestOf("students.list", ReportOutputFormat::csv), {}, true));
    // The report was rendered, so the run counts as a success and its bytes remain usable. The
    // lost file shows only in the absent path and in one console line.
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.message, QStringLiteral("OK"));
    EXPECT_FALSE(result.path);
    EXPECT_TRUE(result.bytes);
    EXPECT_EQ(console.matching(QStringLiteral("Report write failed: ")).size(), 1);
}

TEST_F(ReportExecutorTest, AFetchErrorIsAFailureWithItsConsoleLine) {
    // Set up before the run, so that the error line is captured when it is written.
    testing::ConsoleCapture console;
    // The admissions live in the cloud, and this desk has none.
    const ReportResult result = run(reportRequestOf("admissions.list"), true);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message, QStringLiteral("No document database for the report data"));
    EXPECT_FALSE(result.dataSet);
    const QStringList lines = console.matching(QStringLiteral("ReportExecutor error: No document database"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.front().contains(u'\n')) << "the line carries the stack trace";
    EXPECT_EQ(desk.cache.size(), 0u) << "failures are not cached";
    EXPECT_TRUE(executor.runningJobIds().isEmpty());
}

TEST_F(ReportExecutorTest, ACancelledJobEndsCancelledAtItsNextStep) {
    ReportRequest request = reportRequestOf("students.list", ReportOutputFormat::pdf);
    // The job is listed as soon as execute returns, but no stage has been reported yet. That gap
    // lets the test cancel before the first step.
    QFuture<ReportResult> running = executor.execute(request, stages.callback(), true);
    ASSERT_EQ(executor.runningJobIds().size(), 1);
    EXPECT_TRUE(executor.cancel(executor.runningJobIds().front()));

    const ReportResult result = awaitedReport(running);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message, QStringLiteral("Cancelled"));
    // Not even validating is reported, so the cancellation is looked at before the first stage.
    EXPECT_TRUE(stages.seen.empty());
    EXPECT_TRUE(executor.runningJobIds().isEmpty());
    EXPECT_FALSE(executor.cancel(result.jobId)) << "an ended job is not running";
}

class ReportCacheTest : public ::testing::Test {
protected:
    // The number in the job id tells which entry the cache gave back.
    static ReportResult resultFor(int n) {
        ReportResult result;
        result.success = true;
        result.jobId = QStringLiteral("job%1").arg(n);
        return result;
    }
    // Makes a different request for each number, such as r.0 and r.1, and so a different key. The
    // temporary string lives until the whole expression is done, so its c_str() stays valid during
    // the call.
    static QString keyOf(int n) { return ReportCache::keyFor(reportRequestOf(("r." + std::to_string(n)).c_str())); }

    ManualClock clock{QDateTime(QDate(2026, 12, 17), QTime(10, 0))};
    ReportCache cache{clock};
};

TEST_F(ReportCacheTest, TheKeyIsTheUrlSafeBase64OfTheRequestJsonAndEveryFieldCounts) {
    const ReportRequest base = reportRequestOf("students.list");
    const QString key = ReportCache::keyFor(base);
    // Decoding the key gives the full request back, so requests that differ in any field of that
    // JSON cannot share a key.
    EXPECT_EQ(QByteArray::fromBase64(key.toLatin1(), QByteArray::Base64UrlEncoding).toStdString(), base.toMap().dump());
    // The URL-safe alphabet has a minus and an underscore in place of these two characters.
    EXPECT_FALSE(key.contains(u'+') || key.contains(u'/'));

    // Each of these copies differs from the base in a single field, so an equal key would point to
    // the field that was left out.
    ReportRequest byUser = base;
    byUser.userId = QStringLiteral("u2");
    ReportRequest withCharts = base;
    withCharts.includeCharts = true;
    ReportRequest descending = base;
    descending.sortAscending = false;
    ReportRequest bySchool = base;
    bySchool.filters.schoolId = QStringLiteral("s1");
    for (const ReportRequest& other : {byUser, withCharts, descending, bySchool})
        EXPECT_NE(ReportCache::keyFor(other), key) << other.toMap().dump();
}

TEST_F(ReportCacheTest, EntriesAreServedUntilTheirExpiryWhichAHitDoesNotExtend) {
    cache.put(keyOf(1), resultFor(1));
    // The first hit comes after 1000 seconds and the second after 1800, the exact expiry. Had the
    // first hit renewed the entry, it would live until 2800 seconds and the miss one millisecond
    // later would not happen.
    clock.advanceSeconds(1000);
    EXPECT_TRUE(cache.get(keyOf(1)));
    clock.advanceSeconds(800);
    EXPECT_TRUE(cache.get(keyOf(1))) << "exactly at its expiry it is still served";
    clock.advanceMs(1);
    EXPECT_FALSE(cache.get(keyOf(1)));
    // The size is read after the failed get, as it is the lookup that removes the expired entry.
    EXPECT_EQ(cache.size(), 0u) << "the expired entry left the cache";
}

TEST_F(ReportCacheTest, TheLeastRecentlyUsedEntryGoesWhenTheSixtyFifthArrives) {
    // Fills the cache to its limit of 64 with the keys 0 to 63, so key 64 below is the one too
    // many.
    for (int n = 0; n < ReportCache::defaultMaxEntries; ++n) {
        cache.put(keyOf(n), resultFor(n));
        // Gives each entry its own time of use; with equal times the least recently used one would
        // not be defined.
        clock.advanceMs(1);
    }
    // This read makes entry 0 the most recently used, so entry 1 is now the oldest and the one to
    // go.
    ASSERT_TRUE(cache.get(keyOf(0))) << "a read protects the oldest entry";
    clock.advanceMs(1);
    cache.put(keyOf(64), resultFor(64));

    // The size stays at the limit: one entry left for the one that came.
    EXPECT_EQ(cache.size(), static_cast<std::size_t>(ReportCache::defaultMaxEntries));
    EXPECT_TRUE(cache.get(keyOf(0)));
    EXPECT_FALSE(cache.get(keyOf(1)));
    EXPECT_EQ(cache.get(keyOf(64))->jobId, QStringLiteral("job64"));
}

} // namespace
} // namespace morvik
