/*
 * Gives the homework records their debug text, hash, sort order and submission id. The `textOf`
 * overloads feed `RecordText`, which both `toString` methods chain field by field; the `hashOf`
 * overloads do the same job for the two `qHash` functions, passing a running seed along. Nothing
 * here keeps state, so the functions can be called in any order.
 */
#include "app/features/homework/domain/homework.h"

#include "app/core/utils/uuid.h"

#include <QtCore/QHashFunctions>

#include <algorithm>

namespace morvik {

namespace {

QString textOf(const QString& text) {
    return text;
}
// An absent text prints as a bare null, so it reads the same as a text that holds the word "null".
QString textOf(const std::optional<QString>& text) {
    return text ? *text : QStringLiteral("null");
}
QString textOf(const PreciseDateTime& time) {
    return isoDateTimeText(time);
}
QString textOf(const std::optional<PreciseDateTime>& time) {
    return time ? isoDateTimeText(*time) : QStringLiteral("null");
}
QString textOf(const QStringList& list) {
    return QLatin1Char('[') + list.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// "Name(a: 1, b: 2)" of the named values.
class RecordText {
public:
    explicit RecordText(const char* name) : text_(QString::fromLatin1(name) + QLatin1Char('(')) {}
    // The overload of `textOf` is chosen by the field's type, so a new field type needs an
    // overload above. Two calls on "Name" with a = 1 and b = 2 build "Name(a: 1, b: 2", and `done`
    // adds the bracket.
    template <class T> RecordText& field(const char* name, const T& value) {
        if (!first_) text_ += QStringLiteral(", ");
        first_ = false;
        text_ += QString::fromLatin1(name) + QStringLiteral(": ") + textOf(value);
        return *this;
    }
    QString done() const { return text_ + QLatin1Char(')'); }

private:
    QString text_;
    bool first_ = true;
};

// The millisecond count drops finer digits, so the extra microseconds are mixed in to tell times
// within one millisecond apart.
std::size_t hashOf(const PreciseDateTime& time, std::size_t seed) {
    return qHashMulti(seed, time.dateTime.toMSecsSinceEpoch(), time.extraMicroseconds);
}
// The global `::qHash` is named in full because the `qHash` functions of this namespace would hide
// it for a plain integer.
std::size_t hashOf(const std::optional<PreciseDateTime>& time, std::size_t seed) {
    return time ? hashOf(*time, seed) : ::qHash(0, seed);
}
std::size_t hashOf(const std::optional<QString>& text, std::size_t seed) {
    return text ? ::qHash(*text, seed) : ::qHash(0, seed);
}

} // namespace

QString Homework::toString() const {
    return RecordText("Homework")
        .field("id", id)
        .field("schoolId", schoolId)
        .field("classId", classId)
        .field("sectionId", sectionId)
        .field("subject", subject)
        .field("teacherId", teacherId)
        .field("title", title)
        .field("description", description)
        .field("assignedDate", assignedDate)
        .field("dueDate", dueDate)
        .field("attachments", attachments)
        .field("status", status)
        .field("createdAt", createdAt)
        .field("updatedAt", updatedAt)
        .done();
}

QString HomeworkSubmission::toString() const {
    return RecordText("HomeworkSubmission")
        .field("id", id)
        .field("schoolId", schoolId)
        .field("homeworkId", homeworkId)
        .field("studentId", studentId)
        .field("status", status)
        .field("studentRemarks", studentRemarks)
        .field("teacherRemarks", teacherRemarks)
        .field("grade", grade)
        .field("studentAttachments", studentAttachments)
        .field("teacherAttachments", teacherAttachments)
        .field("markedAt", markedAt)
        .done();
}

// Times equal to the millisecond are settled by their microseconds: of 10:00:00.123 with 400 extra
// and the same time with 900 extra, the second comes first.
void sortNewestFirst(std::vector<Homework>& list) {
    std::stable_sort(list.begin(), list.end(), [](const Homework& a, const Homework& b) {
        if (a.createdAt.dateTime != b.createdAt.dateTime) return a.createdAt.dateTime > b.createdAt.dateTime;
        return a.createdAt.extraMicroseconds > b.createdAt.extraMicroseconds;
    });
}

// The same pair gives the same id each time, and the order of the two ids matters. The leading
// text sets these ids apart from others made from the same pair.
QString submissionIdOf(const QString& homeworkId, const QString& studentId) {
    return nameBasedUuid({QStringLiteral("homework_submission"), homeworkId, studentId});
}

// Each result seeds the next step. All the fields that equality compares take part; one left out
// would still let equal records hash alike, but with more collisions.
std::size_t qHash(const Homework& h, std::size_t seed) {
    seed = qHashMulti(seed, h.id, h.schoolId, h.classId, h.sectionId, h.subject, h.teacherId, h.title, h.description);
    seed = hashOf(h.assignedDate, seed);
    seed = hashOf(h.dueDate, seed);
    seed = qHashMulti(seed, h.attachments, h.status);
    seed = hashOf(h.createdAt, seed);
    return hashOf(h.updatedAt, seed);
}

std::size_t qHash(const HomeworkSubmission& s, std::size_t seed) {
    seed = qHashMulti(seed, s.id, s.schoolId, s.homeworkId, s.studentId, s.status);
    seed = hashOf(s.studentRemarks, seed);
    seed = hashOf(s.teacherRemarks, seed);
    seed = hashOf(s.grade, seed);
    seed = qHashMulti(seed, s.studentAttachments, s.teacherAttachments);
    return hashOf(s.markedAt, seed);
}

} // namespace morvik
