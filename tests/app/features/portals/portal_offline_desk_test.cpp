// A parent's and a student's desk under the application's access rules, on the embedded SQLite cloud and a
// store of the PostgreSQL test server: signed in online once, the desk downloads what the rules let its
// user read; then, the cloud out of reach, the portals show the family's attendance, fees, results,
// timetables and notices from the local store, which holds nothing of another family's child, and the sync status shows
// no failure.
#include "app/core/offline/memory_offline_stack.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/sync/sync_manager.h"
#include "app/core/offline/sync/sync_observability.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/offline/store/local_query.h"
#include "app/core/state/clock_provider.h"
#include "app/features/attendance/data/attendance_dto.h"
#include "app/features/attendance/presentation/attendance_providers.h"
#include "app/features/communication/data/communication_collections.h"
#include "app/features/communication/data/notice_dto.h"
#include "app/features/communication/data/notice_lifecycle_dto.h"
#include "app/features/communication/presentation/communication_repository_providers.h"
#include "app/features/examination/data/report_card_dto.h"
#include "app/features/examination/presentation/report_card_providers.h"
#include "app/features/fees/data/fee_collections.h"
#include "app/features/fees/data/fee_dto.h"
#include "app/features/fees/presentation/fee_providers.h"
#include "app/features/homework/presentation/homework_providers.h"
#include "app/features/parents/data/parent_dto.h"
#include "app/features/portals/presentation/parent/parent_portal_providers.h"
#include "app/features/portals/presentation/student/student_portal_providers.h"
#include "app/features/students/data/student_dto.h"
#include "app/core/session/core_collections.h"
#include "app/features/attendance/data/attendance_collections.h"
#include "app/features/examination/data/examination_collections.h"
#include "app/features/students/data/student_collections.h"
#include "app/features/timetable_calendar/data/timetable_calendar_collections.h"
#include "app/features/timetable_calendar/data/timetable_calendar_dto.h"

#include "app/features/students/student_fixtures.h"
#include "support/console_capture.h"
#include "support/event_loop.h"
#include "support/forwarding_backend.h"
#include "support/money_testing.h"
#include "support/ruled_signed_in_container.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace morvik {
namespace {

using testing::BackendKind;

// The school of the signed-in users and of nearly all stored documents; the one exception is a
// notice of "school-b".
const QString portalDeskSchool = QStringLiteral("school-a");
const QString portalDeskYear = QStringLiteral("2026-2027");

// The cloud as a desk reaches it: every call fails "unavailable" while it is away.
class PortalDeskCloud final : public testing::ForwardingBackend {
public:
    using ForwardingBackend::ForwardingBackend;
    // False while the school is stored and downloaded, then set by loseTheCloud().
    bool away = false;

    PlatformResult<std::optional<StoredDocument>> getDocument(const CallerIdentity& caller,
                                                              const DocumentKey& key) override {
        // The flag is tested on each call rather than when the backend is opened, so the same open
        // connection can be cut in the middle of a test.
        if (away) return unreachable();
        return inner_->getDocument(caller, key);
    }
    PlatformResult<std::vector<StoredDocument>> runQuery(const CallerIdentity& caller,
                                                         const QuerySpec& query) override {
        if (away) return unreachable();
        return inner_->runQuery(caller, query);
    }
    PlatformResult<qint64> runCount(const CallerIdentity& caller, const QuerySpec& query) override {
        if (away) return unreachable();
        return inner_->runCount(caller, query);
    }
    PlatformResult<void> commit(const CallerIdentity& caller, const std::vector<DocumentWrite>& writes,
                                const std::vector<ReadVersion>& reads) override {
        // Refused before anything is forwarded, so a commit made while away leaves no trace in the
        // real backend.
        if (away) return unreachable();
        return inner_->commit(caller, writes, reads);
    }
    PlatformResult<Timestamp> serverTime() override {
        if (away) return unreachable();
        return inner_->serverTime();
    }

private:
    static PlatformError unreachable() {
        return PlatformError(errorCodes::unavailable, QStringLiteral("The server cannot be reached"));
    }
};

// Where the cloud the desk reaches is kept, made before the documents that open it.
struct PortalDeskReach {
    // Null until the backend made by over() is opened. Shared with the documents, so the desk can
    // flip `away` on the very object they call.
    std::shared_ptr<PortalDeskCloud> cloud;

    // Gives back a kind with the same name whose factory wraps the real backend and remembers the
    // wrapper in `cloud`. The factory copies `kind` but holds `this`, so this object must still
    // exist when the backend is opened.
    BackendKind over(const BackendKind& kind) {
        return {kind.name, [this, kind](const QString& folder, CommitClock clock) {
                    cloud = std::make_shared<PortalDeskCloud>(kind.make(folder, std::move(clock)));
                    return std::shared_ptr<DocumentDatabaseBackend>(cloud);
                }};
    }
};

// The desk of `user` of school A: the application's providers over the offline stack, whose synchroniser
// reaches the cloud as the user. The school: parent "parent-1" with children st-01 and st-02, parent
// "parent-2" with child st-03; each child, in a class section of its own, has two attendance marks, a fee
// ledger of the year and a published report card, and st-01 a card not yet published. Each class section
// has a period on Monday, and st-01's another on Tuesday. The notices: one for parents (published), one
// for students, one for all, one for staff only, a parents' draft, and one for parents of school B.
class PortalOfflineDesk : private PortalDeskReach, public testing::RuledDocuments, public testing::SignedInContainer {
public:
    // Bases are built in the order they are listed. PortalDeskReach comes first, so `cloud` exists
    // before RuledDocuments gets the factory that assigns it, and RuledDocuments comes before the
    // container that is handed the user's view of the documents.
    PortalOfflineDesk(const AppUser& user, const BackendKind& kind)
        : RuledDocuments(user, testing::TestAccessRules::application, over(kind)),
          SignedInContainer(user, asSignedInUser()) {
        // Set before the container starts and before build() is called, so the synchroniser is put
        // together with the signed-in user's cloud.
        offline.cloud = asSignedInUser();
        start({hybridOfflineBootstrapProvider.overrideWith([this](Ref&) {
                   // A shared pointer with an empty owner: it points at the stack but never
                   // deletes it, because the stack is part of the `offline` member. An ordinary
                   // shared pointer would destroy it a second time.
                   return std::shared_ptr<HybridOfflineBootstrap>(std::shared_ptr<void>(), &offline.stack);
               }),
               clockProvider.overrideWithValue(&offline.clock)});
        // Done while the cloud is still in reach and before any download asked for by a test, so
        // that download finds the whole school.
        storeSchool();
    }

    void storeSchool() {
        storeParent("parent-1", {"st-01", "st-02"});
        storeParent("parent-2", {"st-03"});
        for (const QString child : {"st-01", "st-02", "st-03"}) {
            Student student = testing::sampleStudent(child, portalDeskSchool);
            // The last characters of the id make the child's own values: "st-02" becomes "Child
            // 02" in "class-2" and "sec-2". Separate sections let a timetable show whose child it
            // belongs to.
            student.firstName = QStringLiteral("Child ") + child.right(2);
            student.classId = QStringLiteral("class-") + child.right(1);
            student.sectionId = QStringLiteral("sec-") + child.right(1);
            storePeriod(QStringLiteral("period-%1-mon").arg(child), student, QStringLiteral("Monday"));
            if (child == QStringLiteral("st-01"))
                storePeriod(QStringLiteral("period-st-01-tue"), student, QStringLiteral("Tuesday"));
            put(collections::students, child, studentToDocument(student));
            for (int day : {4, 5}) {
                // Ids such as "att-st-01-4". The marks of all three children carry the same class
                // and section, unlike the children themselves, so only `targetId` tells one
                // family's marks from another's.
                AttendanceRecord record{.id = QStringLiteral("att-%1-%2").arg(child).arg(day),
                                        .schoolId = portalDeskSchool,
                                        .targetId = child,
                                        .targetType = QStringLiteral("student"),
                                        .date = QDateTime(QDate(2026, 5, day), QTime(9, 0)),
                                        .status = AttendanceStatus::present,
                                        .classId = QStringLiteral("class-5"),
                                        .sectionId = QStringLiteral("sec-a")};
                put(collections::attendance, record.id, attendanceRecordToDocument(record));
            }
            // The id, such as "ledger-st-01", is what ledgerOf() gives back, and the year is the
            // one it asks for; a ledger of another year would not match its key.
            const FeeLedger ledger = withEngineFigures(FeeLedger{"ledger-" + child, portalDeskSchool, child,
                                                                 portalDeskYear, QStringLiteral("fs1"), rupees(12000),
                                                                 rupees(5000), Money(), Money(), Money(), QString()});
            put(collections::feeLedgers, ledger.id, feeLedgerToDocument(ledger));
            storeCard("card-" + child, child, publishedReportCardStatus);
        }
        // Belongs to the first parent's own child, so its absence from the desk can only come from
        // its status, not from the family it concerns.
        storeCard(QStringLiteral("card-st-01-draft"), QStringLiteral("st-01"), QStringLiteral("Pending"));
        // The day in May sets the order on the board, where the newest comes first: "notice-all"
        // of the 12th stands before "notice-parents" of the 10th and "notice-students" of the
        // 11th. Those stored with no status get no lifecycle document, and the tests expect such
        // notices to be shown too.
        storeNotice("notice-parents", "Parents", 10, NoticeLifecycleStatus::published);
        storeNotice("notice-students", "Students", 11, std::nullopt);
        storeNotice("notice-all", "All", 12, std::nullopt);
        storeNotice("notice-staff", "Staff", 13, std::nullopt);
        storeNotice("notice-parents-draft", "Parents", 14, NoticeLifecycleStatus::draft);
        // Meant for parents and not a draft, so the school is the one thing that keeps it off a
        // parent's desk here.
        storeNotice("notice-school-b", "Parents", 15, std::nullopt, QStringLiteral("school-b"));
    }

    // Signed in online once: the download a sign-in starts, to its end.
    void signInOnlineAndDownload() {
        // A failed ASSERT in this method leaves only this method; the calling test still goes on
        // to its own checks.
        ASSERT_TRUE(offline.build());
        // The run the stack starts with (no school yet) ends first: a run asked for meanwhile is dropped.
        ASSERT_TRUE(testing::processEventsUntil([&] { return !offline.stack.syncManager().currentStatus().isRunning; },
                                                100000));
        const QFuture<void> run = offline.stack.syncManager().syncAll(portalDeskSchool, true);
        // Waits for the future and for the manager's own running flag, so that the status read
        // afterwards is that of a finished run.
        ASSERT_TRUE(testing::processEventsUntil(
            [&] { return run.isFinished() && !offline.stack.syncManager().currentStatus().isRunning; }, 100000));
        testing::drainEvents();
        // Guards the later checks for absent names: on a desk that had downloaded nothing they
        // would pass without proving anything.
        ASSERT_FALSE(offline.stack.syncManager().currentStatus().download.isEmpty());
    }

    void loseTheCloud() {
        // The backend is cut first, so whatever reacts to the network change already meets the
        // failure. Needs `cloud` to be set, which is so once the documents have been opened.
        cloud->away = true;
        offline.network->set(false);
        // Lets listeners of the network change run before the test reads any provider.
        testing::drainEvents();
    }

    // Subscribes first and then reads, and keeps the subscription for the desk's whole life, so
    // the provider stays watched between reads. `Value` is named by the caller; the provider's
    // type is deduced. The value is the current one and may still be loading.
    template <class Value, class P> Value watched(const P& provider) {
        subscriptions.push_back(container().watch(provider, [](const auto&) {}));
        return container().read(provider);
    }

    // The ids of the people the desk's attendance marks name, in order.
    static QStringList peopleOf(const std::vector<AttendanceRecord>& records) {
        // Repeats are kept on purpose: two marks for each of two children give "st-01, st-01,
        // st-02, st-02", which checks the number of marks as well as the names. Sorting makes the
        // result independent of the order of the rows.
        QStringList people;
        for (const AttendanceRecord& record : records)
            people << record.targetId;
        std::sort(people.begin(), people.end());
        return people;
    }

    // A provider that is loading or has failed records a test failure and gives an empty list. An
    // empty list without such a failure means the student has no card to show.
    QStringList cardsOf(const QString& student) {
        const auto cards = watched<AsyncValue<std::vector<ReportCard>>>(studentReportCardsProvider(student));
        EXPECT_TRUE(cards.hasValue()) << (cards.hasError() ? cards.failure().message.toStdString() : "loading");
        QStringList ids;
        if (cards.hasValue())
            for (const ReportCard& card : cards.value())
                ids << card.id;
        return ids;
    }

    // The ids of the periods a portal's timetable shows, in order.
    template <class P> QStringList periodsShown(const P& provider) {
        // A template so that the parent's and the student's timetable providers can both be
        // passed. The ids are not sorted, so the tests also check the order the portal gives:
        // Monday before Tuesday.
        const auto periods = watched<AsyncValue<std::vector<TimetablePeriod>>>(provider);
        EXPECT_TRUE(periods.hasValue()) << (periods.hasError() ? periods.failure().message.toStdString() : "loading");
        QStringList ids;
        if (periods.hasValue())
            for (const TimetablePeriod& period : periods.value())
                ids << period.id;
        return ids;
    }

    // The ids of the notices the notice board shows its reader, in order.
    QStringList noticesShown() {
        // The list is read a page per turn of the event loop.
        watched<AsyncValue<std::vector<Notice>>>(noticeListProvider);
        // Waits until loading ends, with a value or with an error; the check after it tells the
        // two apart.
        EXPECT_TRUE(
            testing::processEventsUntil([&] { return !container().read(noticeListProvider).isLoading(); }, 100000));
        // Read again, because the value seen when the watch began may have been the loading one.
        const auto notices = container().read(noticeListProvider);
        EXPECT_TRUE(notices.hasValue()) << (notices.hasError() ? notices.failure().message.toStdString() : "loading");
        QStringList ids;
        if (notices.hasValue())
            for (const Notice& notice : notices.value())
                ids << notice.id;
        return ids;
    }

    // Gives nothing both when the provider fails and when the student has no ledger, but only the
    // first records a test failure. So a comparison with std::nullopt passes in full only if the
    // lookup itself succeeded.
    std::optional<QString> ledgerOf(const QString& student) {
        const auto ledger = watched<AsyncValue<std::optional<FeeLedger>>>(
            studentFeeLedgerProvider(StudentFeeLedgerKey{.studentId = student, .academicYear = portalDeskYear}));
        EXPECT_TRUE(ledger.hasValue()) << (ledger.hasError() ? ledger.failure().message.toStdString() : "loading");
        // Two layers: the outer value says the lookup finished, the inner one whether a ledger was
        // found.
        if (!ledger.hasValue() || !ledger.value()) return std::nullopt;
        return ledger.value()->id;
    }

    // Whether any row of the desk's records names `person` (the synchroniser's own bookkeeping aside).
    bool localStoreNames(const QString& person) const {
        // With its quotes the text matches only a whole JSON string. "st-01" is found in a field
        // holding exactly that id, but not inside "card-st-01" or "att-st-01-4", so rows are
        // caught by the field that names the person.
        const std::string quoted = '"' + toStd(person) + '"';
        for (LocalEntityType table : allLocalEntityTypes()) {
            if (table == LocalEntityType::syncMeta || table == LocalEntityType::syncQueue) continue;
            // The query carries no filter, and each row is searched as text, so the name is found
            // in whatever field or nested value it stands.
            for (const Json& row : offline.db.query(table, LocalQuery{}))
                if (row.dump().find(quoted) != std::string::npos) return true;
        }
        return false;
    }

    // Looks for a failure in each place one could show: the last error and phase, the state of
    // every collection's download, the session's count and the console. Called last in the tests,
    // so it also covers what the portals read while the cloud was away.
    void expectNoSyncFailure(const testing::ConsoleCapture& console) {
        const HybridSyncStatus status = offline.stack.syncManager().currentStatus();
        EXPECT_FALSE(status.lastError) << status.lastError.value_or(QString()).toStdString();
        EXPECT_NE(status.currentPhase, QStringLiteral("failed"));
        for (const CollectionDownloadProgress& collection : status.download.collections)
            EXPECT_NE(collection.state, CollectionDownloadState::failed)
                << collection.collection.toStdString() << ": " << collection.error.value_or(QString()).toStdString();
        EXPECT_EQ(offline.stack.observability().session().downloadsFailed, 0);
        // Any captured line with "failed" in it counts, which is why the tests start the capture
        // before they build the desk.
        EXPECT_TRUE(console.matching(QStringLiteral("failed")).isEmpty()) << console.lines().join('\n').toStdString();
    }

    // Declared before `offline`, whose initialiser asks for the folder's path; members are built
    // in this order.
    testing::TemporaryFolder folder;
    testing::MemoryOfflineStack offline{folder.path()};
    // Declared last and so destroyed first, while the stack and the container the subscriptions
    // belong to still exist.
    std::vector<Subscription> subscriptions;

private:
    // A refused write is reported with the collection's name. The ASSERT ends only this helper, so
    // the remaining documents are still attempted.
    void put(const QString& collection, const QString& id, const DocumentMap& data) {
        ASSERT_TRUE(service().collection(collection).doc(id).set(data)) << collection.toStdString();
    }
    // The document's id is the parent's user id, the same "parent-1" the tests sign in with, and
    // `linkedStudentIds` is what ties the parent to the children.
    void storeParent(const QString& uid, const QStringList& children) {
        Parent parent;
        parent.id = uid;
        parent.fatherName = QStringLiteral("Ravi Rao");
        parent.linkedStudentIds = children;
        DocumentMap data = parentToDocument(parent);
        // Set on the document map itself, since no school is given to the `Parent` above.
        data.set("schoolId", portalDeskSchool);
        put(collections::parents, uid, data);
    }
    // The period names no child. It is tied to one only through the class and section copied from
    // the student, so a portal has to go by way of the child's section to find it.
    void storePeriod(const QString& id, const Student& student, const QString& day) {
        const TimetablePeriod period{.id = id,
                                     .classId = student.classId,
                                     .sectionId = student.sectionId,
                                     .subjectId = QStringLiteral("maths"),
                                     .teacherId = QStringLiteral("teacher-1"),
                                     .roomNumber = QStringLiteral("12"),
                                     .dayOfWeek = day,
                                     .startTime = QStringLiteral("09:00"),
                                     .endTime = QStringLiteral("09:45")};
        DocumentMap data = documentMapFromJson(timetablePeriodToJson(period));
        data.set("schoolId", portalDeskSchool);
        put(collections::timetablePeriods, id, data);
    }
    // A notice of `school` issued on the day of May, with its lifecycle in `status` when given.
    void storeNotice(const QString& id, const QString& audience, int day, std::optional<NoticeLifecycleStatus> status,
                     const QString& school = portalDeskSchool) {
        const Notice notice{.id = id,
                            .title = QStringLiteral("Notice ") + id,
                            .content = QStringLiteral("Sports day"),
                            .date = QDateTime(QDate(2026, 5, day), QTime(9, 0)),
                            .priority = QStringLiteral("Normal"),
                            .audience = audience};
        put(collections::notices, id, noticeToDocument(notice, school));
        // Without a status only the notice itself is stored, which gives the tests notices both
        // with and without a lifecycle.
        if (!status) return;
        const NoticeLifecycle lifecycle{.noticeId = id, .schoolId = school, .status = *status};
        // Stored under the notice's own id in a second collection, so the two documents can be
        // matched.
        put(collections::noticeLifecycle, id, documentMapFromJson(noticeLifecycleToMap(lifecycle)));
    }
    // Only the id, the student and the status differ from card to card. The marks agree with each
    // other: 240 of 300 is 80 percent.
    void storeCard(const QString& id, const QString& student, const QString& status) {
        ReportCard card;
        card.id = id;
        card.schoolId = portalDeskSchool;
        card.studentId = student;
        card.examId = QStringLiteral("exam-1");
        card.term = QStringLiteral("Term 1");
        card.totalMarksObtained = 240;
        card.totalMaxMarks = 300;
        card.percentage = 80;
        card.finalGrade = QStringLiteral("A");
        card.status = status;
        card.createdAt = QDateTime(QDate(2026, 5, 1), QTime(9, 0), Qt::UTC);
        put(collections::reportCards, id, documentMapFromJson(reportCardToJson(card)));
    }
};

// The uid doubles as the id of the person's own document: "parent-1" is a stored parent and
// "st-02" a stored student.
AppUser portalDeskUser(const QString& uid, UserRole role) {
    return AppUser{.uid = uid, .email = uid + QStringLiteral("@home.in"), .role = role, .schoolId = portalDeskSchool};
}

class PortalOfflineDeskTest : public ::testing::TestWithParam<BackendKind> {
protected:
    // Runs before the desk is built, so a machine without the needed server skips the case instead
    // of failing in the constructor.
    void SetUp() override { testing::skipWhereBackendCannotStart(GetParam()); }
};

TEST_P(PortalOfflineDeskTest, AParentsPortalShowsBothChildrenFromTheLocalStoreAndNothingOfAnotherFamily) {
    testing::ConsoleCapture console;
    PortalOfflineDesk desk(portalDeskUser("parent-1", UserRole::parent), GetParam());
    desk.signInOnlineAndDownload();
    desk.loseTheCloud();

    const auto children = desk.watched<AsyncValue<std::vector<Student>>>(parentChildrenProvider);
    ASSERT_TRUE(children.hasValue()) << (children.hasError() ? children.failure().message.toStdString() : "loading");
    QStringList childIds;
    for (const Student& child : children.value())
        childIds << child.id;
    EXPECT_EQ(childIds, (QStringList{"st-01", "st-02"}));

    const auto attendance = desk.watched<AsyncValue<std::vector<AttendanceRecord>>>(parentPortalAttendanceProvider);
    ASSERT_TRUE(attendance.hasValue()) << (attendance.hasError() ? attendance.failure().message.toStdString() : "");
    // Two children with two marks each, so four entries; a missing or doubled mark would show as
    // well as a stranger's.
    EXPECT_EQ(PortalOfflineDesk::peopleOf(attendance.value()), (QStringList{"st-01", "st-01", "st-02", "st-02"}));

    EXPECT_EQ(desk.ledgerOf("st-01"), QStringLiteral("ledger-st-01"));
    EXPECT_EQ(desk.ledgerOf("st-02"), QStringLiteral("ledger-st-02"));
    EXPECT_EQ(desk.cardsOf("st-01"), QStringList{"card-st-01"});
    EXPECT_EQ(desk.cardsOf("st-02"), QStringList{"card-st-02"});
    // Each child's class timetable, the first child's shown first.
    EXPECT_EQ(desk.periodsShown(parentPortalTimetableProvider), (QStringList{"period-st-01-mon", "period-st-01-tue"}));
    // The choice is made through the container, and the same provider must then give the second
    // child's timetable, still with the cloud away.
    chooseParentPortalChild(desk.container(), children.value()[1]);
    EXPECT_EQ(desk.periodsShown(parentPortalTimetableProvider), QStringList{"period-st-02-mon"});
    // The notices meant for parents, newest first: not the staff's, the draft nor another school's.
    EXPECT_EQ(desk.noticesShown(), (QStringList{"notice-all", "notice-parents"}));
    EXPECT_FALSE(desk.localStoreNames("notice-school-b"));
    // The other family's child: nothing on this desk, and nothing shown.
    EXPECT_FALSE(desk.localStoreNames("st-03"));
    // The draft must not merely be hidden by the portal: it must be missing from the local rows
    // too.
    EXPECT_FALSE(desk.localStoreNames("card-st-01-draft"));
    // Asking outright for the other child must end in an answer of "none", not in an error, since
    // ledgerOf() would report one.
    EXPECT_EQ(desk.ledgerOf("st-03"), std::nullopt);
    EXPECT_TRUE(desk.cardsOf("st-03").isEmpty());
    desk.expectNoSyncFailure(console);
}

TEST_P(PortalOfflineDeskTest, AnotherParentsDeskHoldsOnlyTheirOneChild) {
    testing::ConsoleCapture console;
    PortalOfflineDesk desk(portalDeskUser("parent-2", UserRole::parent), GetParam());
    desk.signInOnlineAndDownload();
    desk.loseTheCloud();

    const auto attendance = desk.watched<AsyncValue<std::vector<AttendanceRecord>>>(parentPortalAttendanceProvider);
    ASSERT_TRUE(attendance.hasValue()) << (attendance.hasError() ? attendance.failure().message.toStdString() : "");
    EXPECT_EQ(PortalOfflineDesk::peopleOf(attendance.value()), (QStringList{"st-03", "st-03"}));
    EXPECT_EQ(desk.ledgerOf("st-03"), QStringLiteral("ledger-st-03"));
    EXPECT_EQ(desk.cardsOf("st-03"), QStringList{"card-st-03"});
    EXPECT_EQ(desk.periodsShown(parentPortalTimetableProvider), QStringList{"period-st-03-mon"});
    // The mirror of the first parent's test: together they show that the split holds in both
    // directions and does not hang on which family was stored first.
    for (const QString other : {"st-01", "st-02"})
        EXPECT_FALSE(desk.localStoreNames(other)) << other.toStdString();
    desk.expectNoSyncFailure(console);
}

TEST_P(PortalOfflineDeskTest, AStudentsDeskSeesOnlyTheirOwnRecordsOffline) {
    testing::ConsoleCapture console;
    PortalOfflineDesk desk(portalDeskUser("st-02", UserRole::student), GetParam());
    desk.signInOnlineAndDownload();
    desk.loseTheCloud();

    // The query names no student, only the school and the kind of person. That just the two marks
    // of "st-02" come back shows how far the desk's data reaches, not a filter set by the test.
    const auto own = desk.watched<AsyncValue<std::vector<AttendanceRecord>>>(attendanceListProvider(
        AttendanceQueryParams{.schoolId = portalDeskSchool, .targetType = QStringLiteral("student")}));
    ASSERT_TRUE(own.hasValue()) << (own.hasError() ? own.failure().message.toStdString() : "loading");
    EXPECT_EQ(PortalOfflineDesk::peopleOf(own.value()), (QStringList{"st-02", "st-02"}));
    EXPECT_EQ(desk.ledgerOf("st-02"), QStringLiteral("ledger-st-02"));
    EXPECT_EQ(desk.cardsOf("st-02"), QStringList{"card-st-02"});
    EXPECT_EQ(desk.periodsShown(studentPortalTimetableProvider), QStringList{"period-st-02-mon"});
    EXPECT_EQ(desk.noticesShown(), (QStringList{"notice-all", "notice-students"}));
    // "st-01" is a sibling with the same parent, yet a student's desk must not hold that child's
    // records either.
    for (const QString other : {"st-01", "st-03"})
        EXPECT_FALSE(desk.localStoreNames(other)) << other.toStdString();
    desk.expectNoSyncFailure(console);
}

// Three tests on two backends make six cases, each named after its backend.
INSTANTIATE_TEST_SUITE_P(Clouds, PortalOfflineDeskTest,
                         ::testing::Values(testing::sqliteBackend(), testing::postgresBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
