/*
 * Gives the portals' screen tests a running application to work on: sample users and pupils, a
 * fixture that writes records into a database, and helpers that read back what a page shows. The
 * constructor starts the providers with their overrides, sets up a router that begins at an idle
 * page and shows the window. A test then stores its records, moves to a page with open(), and
 * compares the shown rows, titles or message, or looks at stored() for what the database holds.
 * Records are tied together by plain ids such as "exam-1" or "st-07", so a test has to pass
 * matching ones.
 */
#pragma once

#include "app/core/offline/offline_stack_providers.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/lazy_row_list.h"
#include "app/core/state/clock_provider.h"
#include "app/features/attendance/data/attendance_dto.h"
#include "app/features/chat/data/chat_record_json.h"
#include "app/features/communication/data/app_notification_dto.h"
#include "app/features/examination/data/examination_dto.h"
#include "app/features/examination/data/report_card_dto.h"
#include "app/features/homework/data/homework_dto.h"
#include "app/features/library/data/library_record_json.h"
#include "app/features/parents/data/parent_dto.h"
#include "app/features/school_structure/data/school_structure_collections.h"
#include "app/features/school_structure/data/structure_dto.h"
#include "app/features/portals/presentation/shared/portal_list.h"
#include "app/features/students/data/student_dto.h"
#include "app/features/timetable_calendar/data/timetable_calendar_dto.h"
#include "app/shell/routes/dashboard_areas.h"
#include "morvik/platform/clock.h"
#include "app/core/session/core_collections.h"
#include "app/features/attendance/data/attendance_collections.h"
#include "app/features/chat/data/chat_collections.h"
#include "app/features/examination/data/examination_collections.h"
#include "app/features/homework/data/homework_collections.h"
#include "app/features/library/data/library_collections.h"
#include "app/features/students/data/student_collections.h"
#include "app/features/timetable_calendar/data/timetable_calendar_collections.h"

#include "app/features/students/student_fixtures.h"
#include "support/event_loop.h"
#include "support/routed_screens.h"
#include "support/ruled_signed_in_container.h"

#include <gtest/gtest.h>

#include <QtWidgets/QLabel>

#include <optional>
#include <vector>

// Header only: the portals' screen tests share it.
namespace morvik::testing {

// Shared by the sample users and the stored records, so both belong to the same school unless a
// test passes another.
inline const QString portalSchool = QStringLiteral("school-a");

// No children are set on the account; storeParent() writes them as a record of its own.
inline AppUser portalParent(const QString& uid = QStringLiteral("parent-1")) {
    return AppUser{
        .uid = uid, .email = uid + QStringLiteral("@home.in"), .role = UserRole::parent, .schoolId = portalSchool};
}

// The default uid is also the id of pupil 7 from storeSchool(). The names differ, Meera Iyer on
// the account and Child07 Rao on the record, so a test can see which of the two a page used.
inline AppUser portalStudent(const QString& uid = QStringLiteral("st-07")) {
    return AppUser{.uid = uid,
                   .email = uid + QStringLiteral("@school.in"),
                   .firstName = QStringLiteral("Meera"),
                   .lastName = QStringLiteral("Iyer"),
                   .role = UserRole::student,
                   .schoolId = portalSchool};
}

// Student `n` of the school: "st-<nn>", first name "Child<nn>", in class "class-<n % 3 + 5>", section "sec-a".
inline Student portalPupil(int n, const QString& school = portalSchool) {
    // Padding to two digits turns 7 into "07", so ids sorted as text stay in number order up to
    // 99.
    const QString number = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    // sampleStudent() supplies the rest of the record; the lines below replace its names, class
    // and section.
    Student student = sampleStudent(QStringLiteral("st-") + number, school);
    student.firstName = QStringLiteral("Child") + number;
    student.lastName = QStringLiteral("Rao");
    // Spreads the pupils over three classes: 6 gives "class-5", 7 gives "class-6" and 8 gives
    // "class-7".
    student.classId = QStringLiteral("class-%1").arg(n % 3 + 5);
    student.sectionId = QStringLiteral("sec-a");
    return student;
}

// The four portals and the school's fee pages as the shell builds them, and an idle page,
// for `user` of school A over the in-memory database under the application's access rules (no offline
// stack); the test arranges what is stored past the rules. The clock stands on 1 June 2026 at 09:00.
class PortalScreens : public RuledDocuments, public RoutedScreens {
public:
    // RuledDocuments is listed first among the bases and so is built before RoutedScreens.
    // deskClock is a member and already exists when the body runs, which is why its address can be
    // handed out there.
    explicit PortalScreens(std::optional<AppUser> user) : RuledDocuments(user), RoutedScreens(user, asSignedInUser()) {
        start({hybridOfflineBootstrapProvider.overrideWithValue(nullptr), clockProvider.overrideWithValue(&deskClock),
               appRouterProvider.overrideWith([](Ref& ref) {
                   // The areas are built from the container that this provider belongs to, so
                   // their pages see the same overrides.
                   ProviderContainer& container = ref.container();
                   return std::make_shared<AppRouter>(
                       std::vector<Route>{parentPortalArea(container), studentPortalArea(container),
                                          teacherPortalArea(container), staffPortalArea(container),
                                          financialsArea(container), locationLabelRoute(QStringLiteral("/idle"))},
                       AppRouter::Redirect{}, QStringLiteral("/idle"));
               })});
        showWindow();
        // Runs the events queued by the start, so a test does not begin in the middle of them.
        drainEvents();
    }

    // The school's 30 students ("st-01" to "st-30") and one of another school ("st-99" of school B).
    void storeSchool() {
        // Class-5, class-6 and class-7 get ten pupils each.
        for (int n = 1; n <= 30; ++n)
            storeStudent(portalPupil(n));
        // Pupil 99 also falls in class-5 and sec-a (99 % 3 + 5 = 5), so a query that filters by
        // class but not by school would bring up an eleventh pupil there.
        storeStudent(portalPupil(99, QStringLiteral("school-b")));
    }
    // ASSERT_TRUE returns only from the function it stands in, which must be void. A failed write
    // marks the test as failed, but the test's body goes on after the call. The same holds for the
    // other store helpers.
    void storeStudent(const Student& student) {
        ASSERT_TRUE(service().collection(collections::students).doc(student.id).set(studentToDocument(student)));
    }
    // `children` are student ids such as "st-07". Nothing here checks that those students are
    // stored, so a link to a missing one can be set up as well.
    void storeParent(const QString& uid, const QStringList& children) {
        Parent parent;
        parent.id = uid;
        parent.fatherName = QStringLiteral("Ravi Rao");
        parent.linkedStudentIds = children;
        DocumentMap data = parentToDocument(parent);
        // The Parent above is given no school, so it is set on the document after the conversion.
        data.set("schoolId", portalSchool);
        ASSERT_TRUE(service().collection(collections::parents).doc(uid).set(data));
    }
    // `day` is a day of May 2026, so 1 to 31, at 09:00 local time. Class and section are fixed at
    // class-5 and sec-a, whatever class the student's own record names.
    void storeAttendance(const QString& id, const QString& studentId, AttendanceStatus status, int day,
                         std::optional<QString> notes = std::nullopt) {
        AttendanceRecord record{.id = id,
                                .schoolId = portalSchool,
                                .targetId = studentId,
                                .targetType = QStringLiteral("student"),
                                .date = QDateTime(QDate(2026, 5, day), QTime(9, 0)),
                                .status = status,
                                .classId = QStringLiteral("class-5"),
                                .sectionId = QStringLiteral("sec-a"),
                                .notes = std::move(notes)};
        ASSERT_TRUE(service().collection(collections::attendance).doc(id).set(attendanceRecordToDocument(record)));
    }
    // A published card of `obtained` marks out of 300, with the percentage and grade they make.
    void storeReportCard(const QString& id, const QString& studentId, const QString& term, qint64 obtained,
                         const QString& grade, std::optional<qint64> rank = std::nullopt,
                         std::vector<SubjectMark> subjects = {}) {
        ReportCard card;
        card.id = id;
        card.schoolId = portalSchool;
        card.studentId = studentId;
        card.examId = QStringLiteral("exam-1");
        card.term = term;
        card.totalMarksObtained = obtained;
        card.totalMaxMarks = 300;
        // The cast keeps the division from being done on integers: 200 marks give about 66.67 and
        // not 66.
        card.percentage = static_cast<double>(obtained) * 100 / 300;
        // Taken as passed and not worked out from the percentage, so the caller picks one that
        // fits the marks.
        card.finalGrade = grade;
        // May stay empty; a student's result row then ends with the total in place of the rank.
        card.rank = rank;
        card.subjectMarks = std::move(subjects);
        card.status = QStringLiteral("Published");
        card.createdAt = QDateTime(QDate(2026, 5, 1), QTime(9, 0), Qt::UTC);
        ASSERT_TRUE(
            service().collection(collections::reportCards).doc(id).set(documentMapFromJson(reportCardToJson(card))));
    }
    // Time, room, teacher and section are the same in every period, so apart from their ids two
    // periods differ only by class, day and subject. `subject` is stored as the subject's id;
    // storeSubject() with the same id gives it a name.
    void storePeriod(const QString& id, const QString& classId, const QString& day, const QString& subject) {
        TimetablePeriod period{.id = id,
                               .classId = classId,
                               .sectionId = QStringLiteral("sec-a"),
                               .subjectId = subject,
                               .teacherId = QStringLiteral("teacher-1"),
                               .roomNumber = QStringLiteral("12"),
                               .dayOfWeek = day,
                               .startTime = QStringLiteral("09:00"),
                               .endTime = QStringLiteral("09:45")};
        DocumentMap data = documentMapFromJson(timetablePeriodToJson(period));
        // The period above is given no school either, so the document gets it here.
        data.set("schoolId", portalSchool);
        ASSERT_TRUE(service().collection(collections::timetablePeriods).doc(id).set(data));
    }
    void storeHomework(const QString& id, const QString& classId, const QString& title) {
        Homework homework;
        homework.id = id;
        homework.schoolId = portalSchool;
        homework.classId = classId;
        homework.sectionId = QStringLiteral("sec-a");
        homework.subject = QStringLiteral("Mathematics");
        homework.teacherId = QStringLiteral("teacher-1");
        homework.title = title;
        homework.assignedDate = PreciseDateTime(QDateTime(QDate(2026, 5, 20), QTime(10, 0)));
        // Lies before the fixture's clock, so the homework is past its due date when a page opens.
        homework.dueDate = PreciseDateTime(QDateTime(QDate(2026, 5, 25), QTime(9, 30)));
        homework.createdAt = homework.assignedDate;
        ASSERT_TRUE(service().collection(collections::homeworks).doc(id).set(homeworkToDocument(homework)));
    }
    void storeSubmission(const QString& id, const QString& studentId, const QString& status,
                         std::optional<QDateTime> markedAt) {
        HomeworkSubmission submission;
        submission.id = id;
        submission.schoolId = portalSchool;
        // Derived from the submission's own id: "3" points to "hw-3". For the title to be found,
        // storeHomework() has to be called with that id.
        submission.homeworkId = QStringLiteral("hw-") + id;
        submission.studentId = studentId;
        submission.status = status;
        // Without a date the field stays unset, and the student's row for the submission then
        // shows none.
        if (markedAt) submission.markedAt = PreciseDateTime(*markedAt);
        Json json = submissionToJson(submission);
        // The id serves as the document's key and is kept out of its body; notifications and chat
        // rooms are stored the same way.
        json.erase("id");
        ASSERT_TRUE(service().collection(collections::homeworkSubmissions).doc(id).set(documentMapFromJson(json)));
    }
    // The default exam is the one storeReportCard() uses, so a mark and a card of one student fall
    // under the same exam. storeExam() with "exam-1" gives that exam its name.
    void storeMark(const QString& id, const QString& studentId, const QString& subject, double marks,
                   const QString& examId = QStringLiteral("exam-1")) {
        StudentMark mark{.id = id,
                         .schoolId = portalSchool,
                         .examId = examId,
                         .studentId = studentId,
                         .subject = subject,
                         .marksObtained = marks};
        ASSERT_TRUE(service().collection(collections::studentMarks).doc(id).set(studentMarkToDocument(mark)));
    }
    void storeExam(const QString& id, const QString& name) {
        Examination exam;
        exam.id = id;
        exam.schoolId = portalSchool;
        exam.name = name;
        exam.academicYear = QStringLiteral("2026-2027");
        // One instant serves as start, end and creation time, so exams stored this way cannot be
        // told apart by date.
        exam.startDate = QDateTime(QDate(2026, 5, 1), QTime(9, 0), Qt::UTC);
        exam.endDate = exam.startDate;
        exam.createdAt = exam.startDate;
        ASSERT_TRUE(service().collection(collections::examinations).doc(id).set(examinationToDocument(exam)));
    }
    // portalPupil() places pupils in "class-5" to "class-7", so those are the ids to use when
    // their classes need names.
    void storeClass(const QString& id, const QString& name) {
        ASSERT_TRUE(service()
                        .collection(collections::classes)
                        .doc(id)
                        .set(classToDocument(ClassEntity{id, portalSchool, QStringLiteral("ay-2026"), name, 1, true})));
    }
    // The Section is built without a school, which is why the conversion takes it as a second
    // argument.
    void storeSection(const QString& id, const QString& classId, const QString& name) {
        ASSERT_TRUE(service()
                        .collection(collections::sections)
                        .doc(id)
                        .set(sectionToDocument(Section{id, classId, name, true}, portalSchool)));
    }
    void storeSubject(const QString& id, const QString& name) {
        ASSERT_TRUE(service()
                        .collection(collections::subjects)
                        .doc(id)
                        .set(subjectToDocument(Subject{.id = id, .schoolId = portalSchool, .name = name})));
    }
    // The quantity stays 2 and the status "Available" whatever `available` is, so a book with 0
    // copies left differs from a free one by its count alone.
    void storeBook(const QString& id, const QString& title, const QString& author, int available) {
        Book book{.id = id,
                  .schoolId = portalSchool,
                  .title = title,
                  .accessionNumber = QStringLiteral("ACC-") + id,
                  .category = QStringLiteral("Fiction"),
                  .author = author,
                  .language = QStringLiteral("English"),
                  .purchaseDate = PreciseDateTime(QDateTime(QDate(2026, 4, 1), QTime(10, 0))),
                  .quantity = 2,
                  .availableCopies = available,
                  .status = QStringLiteral("Available"),
                  .createdAt = PreciseDateTime(QDateTime(QDate(2026, 4, 1), QTime(10, 0))),
                  .updatedAt = PreciseDateTime(QDateTime(QDate(2026, 4, 1), QTime(10, 0)))};
        ASSERT_TRUE(service().collection(collections::libraryBooks).doc(id).set(bookToDocument(book)));
    }
    // The last character of the id becomes the last digit of the day: "n-3" is dated 23 May. Ids
    // must therefore end in a digit, a higher digit is later, and two ids with the same last digit
    // share one time.
    void storeNotification(const QString& id, const QString& userId, const QString& title, bool read) {
        AppNotification notification{.id = id,
                                     .title = title,
                                     .message = QStringLiteral("Message of ") + title,
                                     .timestamp = QStringLiteral("2026-05-2%1T10:00:00.000").arg(id.right(1)),
                                     .isRead = read,
                                     .userId = userId,
                                     .schoolId = portalSchool};
        Json json = appNotificationToJson(notification);
        json.erase("id");
        ASSERT_TRUE(service().collection(collections::notifications).doc(id).set(documentMapFromJson(json)));
    }
    // The caller fills in the room; the school is added to the document because it is not taken
    // from the room.
    void storeChatRoom(const ChatRoom& room) {
        Json json = chatRoomToJson(room);
        json.erase("id");
        DocumentMap data = documentMapFromJson(json);
        data.set("schoolId", portalSchool);
        ASSERT_TRUE(service().collection(collections::chatRooms).doc(room.id).set(data));
    }
    // A failed read and a missing document both come back as nullopt.
    std::optional<DocumentMap> stored(const QString& collection, const QString& id) {
        auto snapshot = service().collection(collection).doc(id).get();
        if (!snapshot || !snapshot->exists()) return std::nullopt;
        return snapshot->data();
    }

    // Opens `location` afresh: the page before it goes, and its lists with it.
    void open(const QString& location) {
        // Going through the idle page means that even the location already shown is left and
        // entered again.
        go(QStringLiteral("/idle"));
        go(location);
    }
    // The list of the shown page.
    PortalList* shownList() {
        // Null when no page is shown or the page holds no list. If a page had several, findChild()
        // would give just one of them.
        return window->currentPage() ? window->currentPage()->findChild<PortalList*>() : nullptr;
    }
    // The rows the shown list has built (all of them for a short list), in order.
    std::vector<PortalRow> shownRows() {
        std::vector<PortalRow> rows;
        PortalList* list = shownList();
        // list() is null when there are no rows to show, for instance while a message stands in
        // their place; the result is then empty.
        if (!list || !list->list()) return rows;
        // rowCount() can include rows that are not built yet, for which rowView() gives null. They
        // are skipped, so for a long list the result may be shorter than the count.
        for (int index = 0; index < list->list()->rowCount(); ++index)
            if (PortalRowView* view = list->rowView(index)) rows.push_back(view->row());
        return rows;
    }
    QStringList shownTitles() {
        QStringList titles;
        for (const PortalRow& row : shownRows())
            titles << row.title;
        return titles;
    }
    // The centred text the shown list holds in place of rows, else empty.
    QString shownMessage() {
        PortalList* list = shownList();
        // Returns empty when the list has rows, so a test can also use this to check that no
        // message stands in their place.
        if (!list || list->list() || !list->slot()->content()) return {};
        const auto labels = list->slot()->content()->findChildren<QLabel*>();
        // findChildren() searches below the content and does not include the content itself, so a
        // label placed directly in the slot is tested for here and takes precedence.
        if (auto* label = qobject_cast<QLabel*>(list->slot()->content())) return label->text();
        return labels.isEmpty() ? QString() : labels.front()->text();
    }

    // Local time, later than the dates the store helpers fill in themselves, so their records lie
    // in the past for a page that asks the clock. It is public, so a test can reach it.
    ManualClock deskClock{QDateTime(QDate(2026, 6, 1), QTime(9, 0))};
};

} // namespace morvik::testing
