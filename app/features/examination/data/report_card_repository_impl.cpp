/*
 * Reads, publishes and sums up the report cards held in the document database. The list reads
 * build a query by school and share one loop that turns documents into domain cards, failing on
 * the first bad one. The analytics work on the raw document fields instead, so a card that lacks
 * fields the strict reader requires can still be counted. Publishing takes a list of ids, such as
 * the one the unpublished read returns, in batches no larger than the set limit.
 */
#include "app/features/examination/data/report_card_repository_impl.h"

#include "app/features/examination/data/report_card_dto.h"
#include "app/features/examination/data/examination_collections.h"

#include <algorithm>

namespace morvik {

namespace {

const QString reportCardSchoolField = QStringLiteral("schoolId");
const QString reportCardStatusField = QStringLiteral("status");

Failure reportCardFailure(const char* prefix, const QString& text) {
    return UnknownFailure(QString::fromLatin1(prefix) + text);
}

constexpr const char* fetchCardPrefix = "Failed to fetch report card: ";
constexpr const char* fetchCardsPrefix = "Failed to fetch report cards: ";
constexpr const char* fetchStudentCardsPrefix = "Failed to fetch student report cards: ";
// Also used when the unpublished ids are read, so a failure there is worded as a failure to
// publish.
constexpr const char* publishCardsPrefix = "Failed to publish report cards: ";
constexpr const char* fetchAnalyticsPrefix = "Failed to fetch analytics: ";

// A query that matches nothing gives an empty list, not a failure. The caller's prefix marks both
// a failed query and a card that cannot be read.
FailureOr<std::vector<ReportCard>> readCards(const Query& query, const char* prefix) {
    auto snapshot = query.get();
    if (!snapshot) return reportCardFailure(prefix, snapshot.error().message());
    std::vector<ReportCard> cards;
    cards.reserve(std::size_t(snapshot->size()));
    for (const DocumentSnapshot& document : *snapshot) {
        auto card = reportCardFromDocument(document);
        if (!card) return reportCardFailure(prefix, card.failure().message);
        cards.push_back(std::move(*card));
    }
    return cards;
}

// Null is folded into absent here, so the callers need a single test for both. The result points
// to a value of the map and must not outlive it.
const DocumentValue* fieldOf(const DocumentMap& data, const char* key) {
    const DocumentValue* value = data.find(QString::fromLatin1(key));
    return value && !value->isNull() ? value : nullptr;
}

// A value of a stored card as the summary reads it: absent or null gives the fallback, a value of
// another type fails the read.
FailureOr<QString> cardText(const DocumentMap& data, const char* key, const QString& fallback) {
    const DocumentValue* value = fieldOf(data, key);
    if (!value) return fallback;
    if (!value->isText())
        return Failure{Failure::Kind::unknown, QStringLiteral("\"%1\" is not text").arg(QString::fromLatin1(key))};
    return value->toText();
}

// Absent or null counts as 0 and so weighs on the summary: totals of 80 and none give a lowest of
// 0 and an average of 40.
FailureOr<double> cardNumber(const DocumentMap& data, const char* key) {
    const DocumentValue* value = fieldOf(data, key);
    if (!value) return 0.0;
    if (!value->isNumber())
        return Failure{Failure::Kind::unknown, QStringLiteral("\"%1\" is not a number").arg(QString::fromLatin1(key))};
    return value->toNumber();
}

// The keys are the same as those summaryOf writes, so a reader of the result finds each of them
// even for an exam without cards. A key added in one place belongs in the other too.
Json zeroAnalytics() {
    Json map = Json::object();
    map["classResultSummary"] = Json{{"pass", 0}, {"fail", 0}};
    map["highestMarks"] = 0;
    map["lowestMarks"] = 0;
    map["averageMarks"] = 0;
    map["passPercentage"] = 0.0;
    map["failPercentage"] = 0.0;
    map["gradeDistribution"] = Json::object();
    map["weakSubjects"] = Json::array();
    map["strongSubjects"] = Json::array();
    return map;
}

// The two starts serve both as first values to compare with and as marks for "no total seen" at
// the end. Totals therefore have to lie strictly between -1 and 999999.
constexpr double cardLowestStart = 999999;
constexpr double cardHighestStart = -1;

FailureOr<Json> summaryOf(const QuerySnapshot& cards) {
    if (cards.isEmpty()) return zeroAnalytics();
    qint64 passed = 0;
    qint64 failed = 0;
    double total = 0;
    double highest = cardHighestStart;
    double lowest = cardLowestStart;
    Json grades = Json::object();
    std::vector<std::pair<QString, std::vector<double>>> subjects;
    for (const DocumentSnapshot& card : cards) {
        const DocumentMap& data = card.data();
        // A card without a result counts as failed, and one without a grade is counted under
        // "N/A".
        auto status = cardText(data, "passFailStatus", QStringLiteral("Fail"));
        // The total is taken as stored: 45.5 stays 45.5 here, while the card reader would cut it
        // to 45.
        auto marks = cardNumber(data, "totalMarksObtained");
        auto grade = cardText(data, "finalGrade", QStringLiteral("N/A"));
        if (!status) return status.failure();
        if (!marks) return marks.failure();
        if (!grade) return grade.failure();
        if (*marks > highest) highest = *marks;
        if (*marks < lowest) lowest = *marks;
        total += *marks;
        // Indexing with a new grade inserts a null, which the next line turns into 1; later cards
        // add to it. Grades B, A, B end as A 1 and B 2.
        Json& count = grades[toStd(*grade)];
        count = count.is_null() ? 1 : count.get<qint64>() + 1;
        if (const DocumentValue* rows = fieldOf(data, "subjectMarks")) {
            if (!rows->isList())
                return Failure{Failure::Kind::unknown, QStringLiteral("\"subjectMarks\" is not a list")};
            for (const DocumentValue& row : rows->toList()) {
                if (!row.isMap()) return Failure{Failure::Kind::unknown, QStringLiteral("a subject row is not a map")};
                auto subject = cardText(row.toMap(), "subject", QString());
                auto value = cardNumber(row.toMap(), "marksObtained");
                auto rowGrade = cardText(row.toMap(), "grade", QString());
                if (!subject) return subject.failure();
                if (!value) return value.failure();
                if (!rowGrade) return rowGrade.failure();
                // A row without a subject or with the not-entered grade is left out, so that its
                // mark does not pull the subject's average down. Its types were checked above, so
                // it can still fail the summary.
                if (subject->isEmpty() || *rowGrade == notEnteredGrade) continue;
                // The search is linear over a vector, which keeps the subjects in the order they
                // were first met; the sort below falls back on that order for equal averages.
                auto found = std::find_if(subjects.begin(), subjects.end(),
                                          [&](const auto& entry) { return entry.first == *subject; });
                if (found == subjects.end()) {
                    subjects.emplace_back(*subject, std::vector<double>{});
                    // Adding an entry may move the vector's storage, so the iterator has to be
                    // taken again.
                    found = std::prev(subjects.end());
                }
                found->second.push_back(*value);
            }
        }
        // Letter case does not matter, so "PASS" and "Pass" both count. Any other text counts as
        // failed, which makes the two counts add up to the number of cards.
        if (status->toLower() == QLatin1String("pass"))
            ++passed;
        else
            ++failed;
    }
    std::vector<std::pair<QString, double>> averages;
    for (const auto& [subject, values] : subjects) {
        double sum = 0;
        for (double value : values)
            sum += value;
        // The division is by at least one: a subject enters the list together with its first mark.
        averages.emplace_back(subject, sum / double(values.size()));
    }
    // Ascending order puts the weakest subject first and the strongest last. With equal averages
    // the first one met stays in front: Maths 60 met before Art 60 makes Maths weak and Art
    // strong.
    std::stable_sort(averages.begin(), averages.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    const qint64 count = passed + failed;
    Json map = Json::object();
    map["classResultSummary"] = Json{{"pass", passed}, {"fail", failed}};
    // A start value that no total replaced is shown as 0, not as -1 or 999999.
    map["highestMarks"] = highest == cardHighestStart ? 0.0 : highest;
    map["lowestMarks"] = lowest == cardLowestStart ? 0.0 : lowest;
    map["averageMarks"] = count == 0 ? 0.0 : total / double(count);
    // The shares are percentages of all cards: 3 passed and 1 failed give 75 and 25.
    map["passPercentage"] = count == 0 ? 0.0 : double(passed) / double(count) * 100.0;
    map["failPercentage"] = count == 0 ? 0.0 : double(failed) / double(count) * 100.0;
    map["gradeDistribution"] = std::move(grades);
    // A single subject is strong, never weak as well.
    map["weakSubjects"] = averages.size() < 2 ? Json::array() : Json::array({toStd(averages.front().first)});
    // Each list names one subject at most: averages of Maths 40, Physics 55 and Art 70 give Maths
    // as weak and Art as strong, and Physics appears in neither.
    map["strongSubjects"] = averages.empty() ? Json::array() : Json::array({toStd(averages.back().first)});
    return map;
}

} // namespace

ReportCardRepositoryImpl::ReportCardRepositoryImpl(DocumentDatabase database) : database_(std::move(database)) {}

FailureOr<ReportCard> ReportCardRepositoryImpl::getReportCard(const QString& schoolId, const QString& reportCardId) {
    auto snapshot = database_.collection(collections::reportCards).doc(reportCardId).get();
    if (!snapshot) return reportCardFailure(fetchCardPrefix, snapshot.error().message());
    // The field is read only from a document that exists; otherwise an empty value takes its
    // place.
    const DocumentValue school = snapshot->exists() ? snapshot->get(reportCardSchoolField) : DocumentValue();
    // A card of another school gets the same answer as a missing one, without the prefix. The test
    // comes before the parse, so a malformed card of another school is reported as not found, too.
    if (!snapshot->exists() || !school.isText() || school.toText() != schoolId)
        return UnknownFailure(QStringLiteral("Report card not found"));
    auto card = reportCardFromDocument(*snapshot);
    if (!card) return reportCardFailure(fetchCardPrefix, card.failure().message);
    return std::move(*card);
}

FailureOr<std::vector<ReportCard>> ReportCardRepositoryImpl::getReportCardsByExam(const QString& schoolId,
                                                                                  const QString& examId) {
    return readCards(database_.collection(collections::reportCards)
                         .whereEqualTo(reportCardSchoolField, schoolId)
                         .whereEqualTo(QStringLiteral("examId"), examId),
                     fetchCardsPrefix);
}

FailureOr<std::vector<ReportCard>> ReportCardRepositoryImpl::getReportCardsByStudent(const QString& schoolId,
                                                                                     const QString& studentId) {
    return readCards(database_.collection(collections::reportCards)
                         .whereEqualTo(reportCardSchoolField, schoolId)
                         .whereEqualTo(QStringLiteral("studentId"), studentId),
                     fetchStudentCardsPrefix);
}

FailureOr<std::vector<ReportCard>>
ReportCardRepositoryImpl::getPublishedReportCardsByStudent(const QString& schoolId, const QString& studentId) {
    // The status compared here is the same constant that publishing writes, so a card published
    // below matches this query.
    return readCards(database_.collection(collections::reportCards)
                         .whereEqualTo(reportCardSchoolField, schoolId)
                         .whereEqualTo(QStringLiteral("studentId"), studentId)
                         .whereEqualTo(reportCardStatusField, publishedReportCardStatus),
                     fetchStudentCardsPrefix);
}

FailureOr<std::vector<QString>> ReportCardRepositoryImpl::getUnpublishedReportCardIds(const QString& schoolId,
                                                                                      const QString& examId) {
    // The status is left out of the query because a card with no status, or one that is not text,
    // has to count as unpublished; the loop decides that. The cards are not parsed, so a card the
    // strict reader would refuse is still listed.
    auto snapshot = database_.collection(collections::reportCards)
                        .whereEqualTo(reportCardSchoolField, schoolId)
                        .whereEqualTo(QStringLiteral("examId"), examId)
                        .get();
    if (!snapshot) return reportCardFailure(publishCardsPrefix, snapshot.error().message());
    std::vector<QString> ids;
    for (const DocumentSnapshot& card : *snapshot) {
        const DocumentValue status = card.get(reportCardStatusField);
        if (!status.isText() || status.toText() != publishedReportCardStatus) ids.push_back(card.id());
    }
    return ids;
}

FailureOr<void> ReportCardRepositoryImpl::publishReportCardBatch(const std::vector<QString>& reportCardIds) {
    // The size is tested before the batch is built, so a list over the limit writes nothing. A
    // caller with more ids has to split them.
    if (qsizetype(reportCardIds.size()) > publishBatchLimit)
        return reportCardFailure(publishCardsPrefix, QStringLiteral("too many cards for one batch"));
    WriteBatch batch = database_.batch();
    // The loop only gathers the updates; they are sent by the commit, whose failure is reported
    // for the batch as a whole. Each update names the status and the time of change, the latter
    // taken from the server and not from the desk's clock.
    for (const QString& id : reportCardIds)
        batch.update(database_.collection(collections::reportCards).doc(id),
                     {{reportCardStatusField, publishedReportCardStatus},
                      {"updatedAt", DocumentValue(FieldValue::serverTimestamp())}});
    if (auto committed = batch.commit(); !committed)
        return reportCardFailure(publishCardsPrefix, committed.error().message());
    return {};
}

FailureOr<Json> ReportCardRepositoryImpl::getResultAnalytics(const QString& schoolId, const QString& examId) {
    // The query does not filter by status, so unpublished cards count in the analytics as well.
    auto snapshot = database_.collection(collections::reportCards)
                        .whereEqualTo(reportCardSchoolField, schoolId)
                        .whereEqualTo(QStringLiteral("examId"), examId)
                        .get();
    if (!snapshot) return reportCardFailure(fetchAnalyticsPrefix, snapshot.error().message());
    // The documents go in unparsed. A field of the wrong type in one card fails the whole summary,
    // while an absent one takes its fallback.
    auto summary = summaryOf(*snapshot);
    if (!summary) return reportCardFailure(fetchAnalyticsPrefix, summary.failure().message);
    return std::move(*summary);
}

} // namespace morvik
