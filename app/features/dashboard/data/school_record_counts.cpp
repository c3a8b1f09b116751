/*
 * Builds the school's counts as work to be done in small steps rather than as finished numbers.
 * Each public method that returns a SteppedCount reads nothing itself: it hands back a list of
 * reads and a closure that makes the result. A read returns false while it needs another call,
 * true when it is over, or the error that stopped it. Reads and closure share their tallies
 * through shared pointers, so the reads must run in list order, each until it returns true, before
 * the closure is called. Small collections of state are filled either by count queries or by
 * walking documents page by page.
 */
#include "app/features/dashboard/data/school_record_counts.h"

#include "app/core/registers/document_pages.h"
#include "app/core/session/core_collections.h"
#include "app/core/utils/date_time_text.h"
#include "app/core/utils/field_reader.h"
#include "app/features/academics/data/academics_collections.h"
#include "app/features/admissions/data/admission_collections.h"
#include "app/features/attendance/data/attendance_collections.h"
#include "app/features/attendance/domain/attendance_record.h"
#include "app/features/dashboard/data/exam_mark_judge.h"
#include "app/features/examination/data/examination_collections.h"
#include "app/features/fees/data/fee_collections.h"
#include "app/features/inventory/data/inventory_collections.h"
#include "app/features/school_structure/data/school_structure_collections.h"
#include "app/features/students/data/student_collections.h"
#include "app/features/timetable_calendar/data/timetable_calendar_collections.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace morvik {

namespace {

// The number a stored field holds, none for any other value.
std::optional<double> recordCountsNumber(const DocumentSnapshot& document, const QString& field) {
    // Text such as "12" does not count as a number here, so callers can tell an unusable field
    // from a real zero.
    const DocumentValue value = document.get(field);
    if (!value.isNumber()) return std::nullopt;
    return value.toNumber();
}

// A count query's read, the count kept in `into`.
CountRead recordCountsCount(Query query, std::shared_ptr<qint64> into) {
    // The closure owns the query and shares `into` with the result closure, so both outlive the
    // method that made them. A failed query returns its error and leaves `into` as it was.
    return [query = std::move(query), into]() -> PlatformResult<bool> {
        const auto counted = query.count();
        if (!counted) return counted.error();
        *into = *counted;
        // A count query has its whole answer at once, so this read is over after a single call.
        return true;
    };
}

// The read of every document of the query `make` gives on the first call, a page a call in id order, each
// document handed to `take`.
CountRead recordCountsPages(std::function<PlatformResult<Query>()> make,
                            std::function<void(const DocumentSnapshot&)> take) {
    // The place in the collection is kept behind a shared pointer because it must last from one
    // call to the next, while the closure itself is const when called.
    auto pages = std::make_shared<std::optional<DocumentPages>>();
    return [pages, make = std::move(make), take = std::move(take)]() -> PlatformResult<bool> {
        // The query is made on the first call, not when the read is built, so `make` may use what
        // earlier reads in the list have found. If it fails, no pages are set and its error ends
        // the call.
        if (!*pages) {
            const PlatformResult<Query> query = make();
            if (!query) return query.error();
            pages->emplace(*query);
        }
        const auto page = (*pages)->next();
        if (!page) return page.error();
        for (const DocumentSnapshot& document : *page)
            take(document);
        // False asks for another call, which goes on with the next page; true comes with the last
        // one.
        return (*pages)->finished();
    };
}

// For a query that is known in full beforehand and depends on no earlier read.
CountRead recordCountsPages(Query query, std::function<void(const DocumentSnapshot&)> take) {
    return recordCountsPages([query = std::move(query)]() -> PlatformResult<Query> { return query; }, std::move(take));
}

// The span of the school's record (a term or an academic year) that holds `today`, the latest begun; none
// when no record that is not archived does.
std::optional<std::pair<QDate, QDate>> recordCountsSpanOf(const std::vector<DocumentSnapshot>& spans,
                                                          const QDate& today) {
    std::optional<std::pair<QDate, QDate>> found;
    for (const DocumentSnapshot& span : spans) {
        // A span with no archived flag is taken as in use, and one lacking either date is passed
        // over below.
        DocumentFieldReader read(span.data(), FieldReadMode::tolerant);
        if (read.flag("archived", false)) continue;
        const auto start = read.optionalTimeOrText("startDate");
        const auto end = read.optionalTimeOrText("endDate");
        if (!start || !end) continue;
        // The stored moments are turned into local calendar days, so that they compare with
        // `today` by day and the time of day plays no part.
        const QDate first = start->toLocalTime().date(), last = end->toLocalTime().date();
        // Both ends belong to the span: one from 1 June to 30 September still holds today on 30
        // September.
        if (first > today || today > last) continue;
        // Where spans overlap, the later start wins: on 10 July, a span begun on 1 July is taken
        // over one begun on 1 June. Of two with the same start, the first one read stays.
        if (!found || first > found->first) found = std::pair{first, last};
    }
    return found;
}

using RecordCountsSpan = std::optional<std::pair<QDate, QDate>>;

// The reads that find the first and last day of the span (a term, else an academic year) that holds
// `today` into `found`, a page a read: the spans of each query in turn, the next query not read once one
// of the spans before holds today; the error "not-found" when none does.
std::vector<CountRead> recordCountsSpanReads(const std::vector<Query>& spanQueries, const QDate& today,
                                             const std::shared_ptr<RecordCountsSpan>& found) {
    std::vector<CountRead> reads;
    for (size_t i = 0; i < spanQueries.size(); ++i) {
        // Each query gathers into its own list, so a later query is judged on its own spans alone.
        auto spans = std::make_shared<std::vector<DocumentSnapshot>>();
        CountRead pages =
            recordCountsPages(spanQueries[i], [spans](const DocumentSnapshot& span) { spans->push_back(span); });
        const bool last = i + 1 == spanQueries.size();
        reads.push_back([found, spans, pages, today, last]() -> PlatformResult<bool> {
            // Once an earlier query has found the span, this read ends without touching the
            // database.
            if (*found) return true;
            const PlatformResult<bool> over = pages();
            // Passes on an error, or false while pages remain. The choice waits for the last page
            // because a later document may hold a span that began later.
            if (!over || !*over) return over;
            *found = recordCountsSpanOf(*spans, today);
            // Only the last query may report that nothing was found; an earlier one ends normally
            // so that the next gets its turn.
            if (!*found && last)
                return PlatformError(QStringLiteral("not-found"),
                                     QStringLiteral("no term or academic year of the school spans ") +
                                         today.toString(Qt::ISODate));
            return true;
        });
    }
    return reads;
}

} // namespace

// The mean number of periods a teacher has on one day: 120 periods, 8 teachers and 5 days give 120
// / 8 / 5 = 3. With no teachers or no days it is 0 instead of a division by zero.
double TeacherPeriodLoad::perTeacherDay() const {
    return teachers > 0 && days > 0 ? double(periods) / double(teachers) / double(days) : 0.0;
}

SchoolRecordCounts::SchoolRecordCounts(DocumentDatabase documents) : documents_(std::move(documents)) {}

// Limits a top-level collection to one school by its schoolId field. Inventory items do not go
// through here, as they lie beneath the school's own document.
Query SchoolRecordCounts::ofSchool(const QString& collection, const QString& schoolId) const {
    return documents_.collection(collection).whereEqualTo(QStringLiteral("schoolId"), schoolId);
}

SteppedCount<SchoolRecordCount> SchoolRecordCounts::studentsOnRoll(const QString& schoolId) const {
    const Query students = ofSchool(collections::students, schoolId);
    auto all = std::make_shared<qint64>(0), archived = std::make_shared<qint64>(0);
    // The archived students are counted and taken away, rather than the others queried for, so a
    // student whose record has no archived field stays on the roll. With 500 students and 20
    // archived, the count is 480 of 500.
    return {{recordCountsCount(students, all),
             recordCountsCount(students.whereEqualTo(QStringLiteral("archived"), true), archived)},
            [all, archived] {
                return SchoolRecordCount{*all - *archived, *all};
            }};
}

SteppedCount<SchoolRecordCount> SchoolRecordCounts::pendingLedgers(const QString& schoolId) const {
    const Query ledgers = ofSchool(collections::feeLedgers, schoolId);
    auto all = std::make_shared<qint64>(0), pending = std::make_shared<qint64>(0);
    // A ledger whose pendingAmount is missing or not a number does not match the second query, yet
    // still counts in the total.
    return {{recordCountsCount(ledgers, all),
             recordCountsCount(ledgers.whereGreaterThan(QStringLiteral("pendingAmount"), 0), pending)},
            [all, pending] {
                return SchoolRecordCount{*pending, *all};
            }};
}

SteppedCount<SchoolRecordCount> SchoolRecordCounts::openLeads(const QString& schoolId) const {
    const Query admissions = ofSchool(collections::admissions, schoolId);
    auto all = std::make_shared<qint64>(0), enquiries = std::make_shared<qint64>(0),
         pending = std::make_shared<qint64>(0);
    const QString status = QStringLiteral("status");
    // A record holds one status, so the two equality counts cannot overlap and may be added: 12
    // enquiries and 5 pending give 17 open leads.
    return {{recordCountsCount(admissions, all),
             recordCountsCount(admissions.whereEqualTo(status, QStringLiteral("enquiry")), enquiries),
             recordCountsCount(admissions.whereEqualTo(status, QStringLiteral("pending")), pending)},
            [all, enquiries, pending] {
                return SchoolRecordCount{*enquiries + *pending, *all};
            }};
}

SteppedCount<SchoolRecordCount> SchoolRecordCounts::lowStockItems(const QString& schoolId) const {
    auto low = std::make_shared<SchoolRecordCount>();
    // The closure takes its own copy of the database object, so it does not depend on this
    // SchoolRecordCounts still existing when the read runs.
    const DocumentDatabase documents = documents_;
    return {
        {recordCountsPages(
            [documents, schoolId]() -> PlatformResult<Query> {
                // The id becomes a segment of a document path, where a slash would part it into
                // several segments and point elsewhere. The refusal comes as the error of the
                // first read.
                if (schoolId.contains(QLatin1Char('/')))
                    return PlatformError(QStringLiteral("invalid-argument"), QStringLiteral("a school id holds \"/\""));
                return Query(
                    documents.collection(collections::schools).doc(schoolId).collection(collections::inventoryItems));
            },
            [low](const DocumentSnapshot& item) {
                // Counted before the stock is tested, so items without usable numbers are still
                // part of the total.
                ++low->of;
                const auto stock = recordCountsNumber(item, QStringLiteral("currentStock"));
                const auto reorder = recordCountsNumber(item, QStringLiteral("minStock"));
                // Stock equal to the minimum is already low: 5 against a minimum of 5 counts, 6
                // does not. An item lacking either number is not called low.
                if (stock && reorder && *stock <= *reorder) ++low->count;
            })},
        [low] { return *low; }};
}

SteppedCount<SchoolRecordCount> SchoolRecordCounts::studentsUnderAttendance(const QString& schoolId,
                                                                            const QDate& today) const {
    struct Tally {
        qint64 marks = 0, attended = 0;
    };
    // The term's bounds in both date forms, known once the term is found.
    struct Marks {
        Timestamp from, to;
        QString fromText, toText;
        QHash<QString, Tally> students;
        qint64 counted = 0;
    };
    auto term = std::make_shared<RecordCountsSpan>();
    auto marks = std::make_shared<Marks>();
    // These reads must stay ahead of the marks read, which uses the term without checking that it
    // was found. Terms come before academic years, so a year serves only when no term holds today.
    std::vector<CountRead> reads = recordCountsSpanReads(
        {ofSchool(collections::terms, schoolId), ofSchool(collections::academicYears, schoolId)}, today, term);
    const Query studentMarks =
        ofSchool(collections::attendance, schoolId).whereEqualTo(QStringLiteral("targetType"), attendanceStudentTarget);
    const QString present = attendanceStatusNames().name(AttendanceStatus::present);
    const QString late = attendanceStatusNames().name(AttendanceStatus::late);
    // Every student mark in id order, its date tested here: a range read in date order pages far slower.
    reads.push_back(recordCountsPages(
        [term, marks, studentMarks]() -> PlatformResult<Query> {
            // The end is midnight after the last day and is itself left out, so the whole last day
            // counts. A term from 1 June to 30 September runs from 1 June 00:00 up to, but not
            // including, 1 October 00:00.
            const QDateTime start((*term)->first, QTime(0, 0)), end((*term)->second.addDays(1), QTime(0, 0));
            marks->from = Timestamp::fromDateTime(start);
            marks->to = Timestamp::fromDateTime(end);
            marks->fromText = calendarDateText(start);
            marks->toText = calendarDateText(end);
            return studentMarks;
        },
        [marks, present, late](const DocumentSnapshot& mark) {
            const DocumentValue target = mark.get(QStringLiteral("targetId"));
            if (!target.isText()) return;
            // Dated in the term, as a timestamp or as ISO-8601 text (compared as text, as a query compares it).
            const DocumentValue day = mark.get(QStringLiteral("date"));
            const bool inTerm = day.isTimestamp()
                                    ? !(day.toTimestamp() < marks->from) && day.toTimestamp() < marks->to
                                    : day.isText() && day.toText() >= marks->fromText && day.toText() < marks->toText;
            if (!inTerm) return;
            // The entry is created only after the date test, so each student in the table has at
            // least one mark in the term, and students without one do not enter the total.
            Tally& tally = marks->students[target.toText()];
            ++tally.marks;
            ++marks->counted;
            const DocumentValue status = mark.get(QStringLiteral("status"));
            // Late counts as attended. A mark with another status, or with none that is text,
            // still adds to the student's marks and so lowers the share.
            if (status.isText() && (status.toText() == present || status.toText() == late)) ++tally.attended;
        }));
    return {std::move(reads), [marks] {
                SchoolRecordCount under{.of = marks->students.size(), .records = marks->counted};
                // Multiplying both sides avoids a division, and the limit itself is not under.
                // Were the limit 75, 14 attended of 20 would give 1400 < 1500 and count, while 15
                // of 20 would give 1500 and not count.
                for (const Tally& tally : marks->students)
                    if (double(tally.attended) * 100.0 < attendanceRiskPercent * double(tally.marks)) ++under.count;
                return under;
            }};
}

SteppedCount<SchoolRecordCount> SchoolRecordCounts::studentsBelowPassMark(const QString& schoolId) const {
    struct Judged {
        ExamMarkJudge judge;
        QHash<QString, bool> failedByStudent;
        qint64 marks = 0;
    };
    auto judged = std::make_shared<Judged>();
    // The examinations must all be read first, because the judge needs them when the student marks
    // arrive.
    return {{recordCountsPages(ofSchool(collections::examinations, schoolId),
                               [judged](const DocumentSnapshot& exam) { judged->judge.addExamination(exam); }),
             recordCountsPages(ofSchool(collections::studentMarks, schoolId),
                               [judged](const DocumentSnapshot& document) {
                                   const auto mark = judged->judge.judge(document);
                                   // A mark the judge gives no verdict on is left out altogether,
                                   // so it neither fails a student nor brings one into the total.
                                   if (!mark) return;
                                   ++judged->marks;
                                   bool& below = judged->failedByStudent[mark->studentId];
                                   // One failed mark settles it, whatever the order: fail then
                                   // pass stays true. A student with three failed marks is still
                                   // counted once.
                                   below = below || !mark->judged.passed;
                               })},
            [judged] {
                SchoolRecordCount below{.of = judged->failedByStudent.size(), .records = judged->marks};
                for (const bool failed : judged->failedByStudent)
                    if (failed) ++below.count;
                return below;
            }};
}

SteppedCount<TeacherPeriodLoad> SchoolRecordCounts::teacherPeriods(const QString& schoolId) const {
    struct Periods {
        qint64 periods = 0;
        QSet<QString> teachers, days;
    };
    auto periods = std::make_shared<Periods>();
    return {{recordCountsPages(ofSchool(collections::timetablePeriods, schoolId),
                               [periods](const DocumentSnapshot& period) {
                                   const DocumentValue teacher = period.get(QStringLiteral("teacherId"));
                                   // A period with no teacher is nobody's load, so it adds neither
                                   // to the periods nor to the days.
                                   if (!teacher.isText() || teacher.toText().trimmed().isEmpty()) return;
                                   ++periods->periods;
                                   periods->teachers.insert(teacher.toText());
                                   const DocumentValue day = period.get(QStringLiteral("dayOfWeek"));
                                   // Trimmed and lowercased so that "Monday " and "monday" are one
                                   // day. A period whose day is not text still counts as a period
                                   // but adds no day.
                                   if (day.isText()) periods->days.insert(day.toText().trimmed().toLower());
                               })},
            [periods] {
                return TeacherPeriodLoad{
                    .periods = periods->periods, .teachers = periods->teachers.size(), .days = periods->days.size()};
            }};
}

} // namespace morvik
