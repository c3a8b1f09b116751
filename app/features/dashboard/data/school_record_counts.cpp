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
#include <optional>

namespace morvik {

namespace {

// The number a stored field holds, none for any other value.
std::optional<double> recordCountsNumber(const DocumentSnapshot& document, const QString& field) {
    const DocumentValue value = document.get(field);
    if (!value.isNumber()) return std::nullopt;
    return value.toNumber();
}

// Hands every document of `pages` to `take`; the first read that fails.
std::optional<PlatformError> recordCountsEach(DocumentPages pages,
                                              const std::function<void(const DocumentSnapshot&)>& take) {
    while (!pages.finished()) {
        const auto page = pages.next();
        if (!page) return page.error();
        for (const DocumentSnapshot& document : *page)
            take(document);
    }
    return std::nullopt;
}

// The span of the school's record (a term or an academic year) that holds `today`, the latest begun; none
// when no record that is not archived does.
std::optional<std::pair<QDate, QDate>> recordCountsSpanOf(const std::vector<DocumentSnapshot>& spans,
                                                          const QDate& today) {
    std::optional<std::pair<QDate, QDate>> found;
    for (const DocumentSnapshot& span : spans) {
        DocumentFieldReader read(span.data(), FieldReadMode::tolerant);
        if (read.flag("archived", false)) continue;
        const auto start = read.optionalTimeOrText("startDate");
        const auto end = read.optionalTimeOrText("endDate");
        if (!start || !end) continue;
        const QDate first = start->toLocalTime().date(), last = end->toLocalTime().date();
        if (first > today || today > last) continue;
        if (!found || first > found->first) found = std::pair{first, last};
    }
    return found;
}

} // namespace

double TeacherPeriodLoad::perTeacherDay() const {
    return teachers > 0 && days > 0 ? double(periods) / double(teachers) / double(days) : 0.0;
}

SchoolRecordCounts::SchoolRecordCounts(DocumentDatabase documents) : documents_(std::move(documents)) {}

Query SchoolRecordCounts::ofSchool(const QString& collection, const QString& schoolId) const {
    return documents_.collection(collection).whereEqualTo(QStringLiteral("schoolId"), schoolId);
}

PlatformResult<SchoolRecordCount> SchoolRecordCounts::studentsOnRoll(const QString& schoolId) const {
    const Query students = ofSchool(collections::students, schoolId);
    const auto all = students.count();
    if (!all) return all.error();
    const auto archived = students.whereEqualTo(QStringLiteral("archived"), true).count();
    if (!archived) return archived.error();
    return SchoolRecordCount{*all - *archived, *all};
}

PlatformResult<SchoolRecordCount> SchoolRecordCounts::pendingLedgers(const QString& schoolId) const {
    const Query ledgers = ofSchool(collections::feeLedgers, schoolId);
    const auto all = ledgers.count();
    if (!all) return all.error();
    const auto pending = ledgers.whereGreaterThan(QStringLiteral("pendingAmount"), 0).count();
    if (!pending) return pending.error();
    return SchoolRecordCount{*pending, *all};
}

PlatformResult<SchoolRecordCount> SchoolRecordCounts::openLeads(const QString& schoolId) const {
    const Query admissions = ofSchool(collections::admissions, schoolId);
    const auto all = admissions.count();
    if (!all) return all.error();
    qint64 open = 0;
    for (const char* status : {"enquiry", "pending"}) {
        const auto counted = admissions.whereEqualTo(QStringLiteral("status"), QString::fromLatin1(status)).count();
        if (!counted) return counted.error();
        open += *counted;
    }
    return SchoolRecordCount{open, *all};
}

PlatformResult<SchoolRecordCount> SchoolRecordCounts::lowStockItems(const QString& schoolId) const {
    if (schoolId.contains(QLatin1Char('/')))
        return PlatformError(QStringLiteral("invalid-argument"), QStringLiteral("a school id holds \"/\""));
    DocumentPages pages(
        Query(documents_.collection(collections::schools).doc(schoolId).collection(collections::inventoryItems)));
    SchoolRecordCount low;
    while (!pages.finished()) {
        const auto page = pages.next();
        if (!page) return page.error();
        for (const DocumentSnapshot& item : *page) {
            ++low.of;
            const auto stock = recordCountsNumber(item, QStringLiteral("currentStock"));
            const auto reorder = recordCountsNumber(item, QStringLiteral("minStock"));
            if (stock && reorder && *stock <= *reorder) ++low.count;
        }
    }
    return low;
}

PlatformResult<std::pair<QDate, QDate>> SchoolRecordCounts::termSpanning(const QString& schoolId,
                                                                         const QDate& today) const {
    for (const QString& collection : {collections::terms, collections::academicYears}) {
        std::vector<DocumentSnapshot> spans;
        if (const auto failed = recordCountsEach(DocumentPages(ofSchool(collection, schoolId)),
                                                 [&spans](const DocumentSnapshot& span) { spans.push_back(span); }))
            return *failed;
        if (const auto span = recordCountsSpanOf(spans, today)) return *span;
    }
    return PlatformError(QStringLiteral("not-found"),
                         QStringLiteral("no term or academic year of the school spans ") + today.toString(Qt::ISODate));
}

PlatformResult<SchoolRecordCount> SchoolRecordCounts::studentsUnderAttendance(const QString& schoolId,
                                                                              const QDate& today) const {
    const auto term = termSpanning(schoolId, today);
    if (!term) return term.error();
    const QDateTime start(term->first, QTime(0, 0)), end(term->second.addDays(1), QTime(0, 0));
    const Query marks =
        ofSchool(collections::attendance, schoolId).whereEqualTo(QStringLiteral("targetType"), attendanceStudentTarget);
    const QString date = QStringLiteral("date");
    struct Tally {
        qint64 marks = 0, attended = 0;
    };
    QHash<QString, Tally> students;
    qint64 counted = 0;
    const QString present = attendanceStatusNames().name(AttendanceStatus::present);
    const QString late = attendanceStatusNames().name(AttendanceStatus::late);
    const Timestamp from = Timestamp::fromDateTime(start), to = Timestamp::fromDateTime(end);
    const QString fromText = calendarDateText(start), toText = calendarDateText(end);
    // Dated in the term, as a timestamp or as ISO-8601 text (compared as text, as a query compares it).
    const auto inTerm = [&](const DocumentValue& day) {
        if (day.isTimestamp()) return !(day.toTimestamp() < from) && day.toTimestamp() < to;
        return day.isText() && day.toText() >= fromText && day.toText() < toText;
    };
    const auto take = [&](const DocumentSnapshot& mark) {
        const DocumentValue target = mark.get(QStringLiteral("targetId"));
        if (!target.isText() || !inTerm(mark.get(date))) return;
        Tally& tally = students[target.toText()];
        ++tally.marks;
        ++counted;
        const DocumentValue status = mark.get(QStringLiteral("status"));
        if (status.isText() && (status.toText() == present || status.toText() == late)) ++tally.attended;
    };
    // Every student mark in id order, its date tested here: a range read in date order pages far slower.
    if (const auto failed = recordCountsEach(DocumentPages(marks), take)) return *failed;
    SchoolRecordCount under{.of = students.size(), .records = counted};
    for (const Tally& tally : students)
        if (double(tally.attended) * 100.0 < attendanceRiskPercent * double(tally.marks)) ++under.count;
    return under;
}

PlatformResult<SchoolRecordCount> SchoolRecordCounts::studentsBelowPassMark(const QString& schoolId) const {
    ExamMarkJudge judge;
    if (const auto failed = recordCountsEach(DocumentPages(ofSchool(collections::examinations, schoolId)),
                                             [&judge](const DocumentSnapshot& exam) { judge.addExamination(exam); }))
        return *failed;
    QHash<QString, bool> failedByStudent;
    qint64 judged = 0;
    if (const auto failed = recordCountsEach(DocumentPages(ofSchool(collections::studentMarks, schoolId)),
                                             [&](const DocumentSnapshot& document) {
                                                 const auto mark = judge.judge(document);
                                                 if (!mark) return;
                                                 ++judged;
                                                 bool& below = failedByStudent[mark->studentId];
                                                 below = below || !mark->judged.passed;
                                             }))
        return *failed;
    SchoolRecordCount below{.of = failedByStudent.size(), .records = judged};
    for (const bool failed : failedByStudent)
        if (failed) ++below.count;
    return below;
}

PlatformResult<TeacherPeriodLoad> SchoolRecordCounts::teacherPeriods(const QString& schoolId) const {
    TeacherPeriodLoad load;
    QSet<QString> teachers, days;
    if (const auto failed = recordCountsEach(DocumentPages(ofSchool(collections::timetablePeriods, schoolId)),
                                             [&](const DocumentSnapshot& period) {
                                                 const DocumentValue teacher = period.get(QStringLiteral("teacherId"));
                                                 if (!teacher.isText() || teacher.toText().trimmed().isEmpty()) return;
                                                 ++load.periods;
                                                 teachers.insert(teacher.toText());
                                                 const DocumentValue day = period.get(QStringLiteral("dayOfWeek"));
                                                 if (day.isText()) days.insert(day.toText().trimmed().toLower());
                                             }))
        return *failed;
    load.teachers = teachers.size();
    load.days = days.size();
    return load;
}

} // namespace morvik
