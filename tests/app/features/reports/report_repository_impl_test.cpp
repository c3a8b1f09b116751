/*
 * Checks how report summaries are read from a document database: filtered by school, sorted by
 * time and converted strictly. A fixture stores documents in an in-memory backend and reads them
 * through a repository built for the given school. Broken documents and a failing backend must
 * both come back as server failures, not as shorter lists. The last test covers the JSON form of
 * the transfer object by itself.
 */
#include "app/features/reports/data/report_repository_impl.h"

#include "app/features/reports/data/report_summary_dto.h"
#include "app/core/utils/date_time_text.h"

#include "document_database/memory_document_database.h"
#include "app/features/reports/data/reports_collections.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

const QDateTime reportsMay1(QDate(2026, 5, 1), QTime(9, 30));
const QDateTime reportsMay2(QDate(2026, 5, 2), QTime(14, 5));

// Builds a complete, valid document, so a test changes only the field it is about. The time is
// passed as a document value because it may be stored as text or as a timestamp. The stored "id"
// differs from the document ids used here, which shows which of the two is returned.
DocumentMap storedSummary(const QString& school, DocumentValue generatedAt) {
    return {{"schoolId", school},       {"title", "Fee summary"},      {"category", "Finance"},
            {"description", "Monthly"}, {"generatedAt", generatedAt},  {"generatedBy", "admin-1"},
            {"hasCharts", true},        {"id", "stored-id-is-ignored"}};
}

class ReportRepositoryRead : public ::testing::Test {
protected:
    void store(const QString& id, const DocumentMap& data) {
        ASSERT_TRUE(database.collection(collections::reports).doc(id).set(data));
    }
    // The repository is built anew for each read, so one database can be queried for different
    // schools.
    FailureOr<std::vector<ReportSummary>> read(const QString& school) {
        return ReportRepositoryImpl(database, school).getReports({});
    }

    DocumentDatabase database{std::make_shared<MemoryDocumentDatabase>()};
};

// Both stored forms of "generatedAt" read, newest first, under the document's id; other schools' stay out.
TEST_F(ReportRepositoryRead, ListsTheSchoolsSummariesNewestFirst) {
    // The older summary is stored first, so returning documents in the order they were stored
    // would fail the test.
    store("older", storedSummary("school-a", isoDateTimeText(reportsMay1)));
    store("newer", storedSummary("school-a", Timestamp::fromDateTime(reportsMay2)));
    store("elsewhere", storedSummary("school-b", Timestamp::fromDateTime(reportsMay2)));
    const auto reports = read("school-a");
    ASSERT_TRUE(reports) << reports.failure().toString().toStdString();
    ASSERT_EQ(reports->size(), 2u);
    EXPECT_EQ((*reports)[0],
              (ReportSummary{"newer", "Fee summary", "Finance", "Monthly", reportsMay2, "admin-1", true}));
    EXPECT_EQ((*reports)[1].id, "older");
    EXPECT_EQ((*reports)[1].generatedAt, reportsMay1);
}

TEST_F(ReportRepositoryRead, WithoutASchoolOnlySummariesOfAnEmptySchoolAnswer) {
    store("school", storedSummary("school-a", isoDateTimeText(reportsMay1)));
    store("unowned", storedSummary("", isoDateTimeText(reportsMay1)));
    // An empty school is matched like any other value: it finds the document whose schoolId is ""
    // and doesn't lift the filter.
    const auto reports = read("");
    ASSERT_TRUE(reports);
    ASSERT_EQ(reports->size(), 1u);
    EXPECT_EQ(reports->front().id, "unowned");
}

struct BrokenSummaryCase {
    const char* name;
    const char* key;
    DocumentValue value; // null removes the key
    const char* message;
};

// Takes the database helpers from the read fixture and adds the parameter through the interface
// class, as that fixture has none of its own.
class ReportRepositoryBrokenSummary : public ReportRepositoryRead,
                                      public ::testing::WithParamInterface<BrokenSummaryCase> {};

// One unreadable summary fails the whole list with the type error's text.
TEST_P(ReportRepositoryBrokenSummary, FailsTheWholeList) {
    // The valid summary is there to show that it isn't returned alone when its neighbour can't be
    // read.
    store("good", storedSummary("school-a", isoDateTimeText(reportsMay2)));
    DocumentMap broken = storedSummary("school-a", isoDateTimeText(reportsMay1));
    if (GetParam().value.isNull())
        broken.remove(QString::fromLatin1(GetParam().key));
    else
        broken.set(QString::fromLatin1(GetParam().key), GetParam().value);
    store("broken", broken);
    const auto reports = read("school-a");
    ASSERT_FALSE(reports) << GetParam().name;
    EXPECT_EQ(reports.failure(), ServerFailure(QString::fromLatin1(GetParam().message))) << GetParam().name;
}

// The {} values are null and so remove the key, while 7 has the wrong type. "yesterday" has an
// accepted type, text, and fails only when parsed as a time.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportRepositoryBrokenSummary,
    ::testing::Values(BrokenSummaryCase{"no hasCharts", "hasCharts", {}, "\"hasCharts\" is not a boolean"},
                      BrokenSummaryCase{"no description", "description", {}, "\"description\" is not a text"},
                      BrokenSummaryCase{"title a number", "title", qint64(7), "\"title\" is not a text"},
                      BrokenSummaryCase{"unparsable time", "generatedAt", QStringLiteral("yesterday"),
                                        "\"generatedAt\" is not a date-time"}));

TEST_F(ReportRepositoryRead, AFailedQueryIsAServerFailure) {
    auto backend = std::make_shared<MemoryDocumentDatabase>();
    // One injected failure is enough to fail the read, so the query isn't silently repeated. The
    // expected message joins the code given here and the backend's own text.
    backend->failNextOperations(1, QStringLiteral("unavailable"));
    const auto reports = ReportRepositoryImpl(DocumentDatabase(backend), "school-a").getReports({});
    ASSERT_FALSE(reports);
    EXPECT_EQ(reports.failure(), ServerFailure("unavailable: Injected failure"));
}

TEST(ReportSummaryDto, JsonFormReadsBackWhatItWrites) {
    // The empty description must survive the round trip as "", unlike a missing one, which the
    // cases above reject.
    const ReportSummaryDto dto{"r1", "Fees", "Finance", "", reportsMay1, "admin-1", false};
    const auto read = ReportSummaryDto::fromJson(dto.toJson());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, dto);
    // Comparing the whole text fixes the key order as well as the time format: local time with
    // milliseconds and no zone suffix.
    EXPECT_EQ(dto.toJson().dump(), "{\"id\":\"r1\",\"title\":\"Fees\",\"category\":\"Finance\",\"description\":\"\","
                                   "\"generatedAt\":\"2026-05-01T09:30:00.000\",\"generatedBy\":\"admin-1\","
                                   "\"hasCharts\":false}");
}

} // namespace
} // namespace morvik
