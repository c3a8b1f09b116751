/*
 * Sets up a routed window in which the examination pages work on a real repository that can be
 * made to fail by operation name. The harness replaces the providers for school, clock, repository
 * and router, and shows the window after that. A test then stores records, clicks through the
 * pages and compares the location or the stored documents. Database and clock are shared between
 * the harness and the pages, so both sides see the same data and time.
 */
#pragma once

#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/router_page_stack.h"
#include "app/core/state/clock_provider.h"
#include "app/features/examination/data/examination_dto.h"
#include "app/features/examination/data/examination_repository_impl.h"
#include "app/features/examination/data/report_card_dto.h"
#include "app/features/examination/presentation/examination_providers.h"
#include "app/core/session/session_providers.h"
#include "app/shell/routes/dashboard_areas.h"
#include "app/features/examination/data/examination_collections.h"

#include "support/event_loop.h"
#include "support/routed_screens.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <map>
#include <memory>
#include <optional>

// Header only: the examination screen tests and the screenshot program share this harness.
namespace morvik::testing {

// Both the default user and the overridden effective school take this id, so the two agree.
inline const QString examPagesSchool = QStringLiteral("A");

// The real examination repository over the container's database, which can be told to refuse an operation.
class ExamPagesRepository final : public ExaminationRepository {
public:
    // Takes the database handle and the clock the real repository is to work with; `refusals`
    // starts empty, so at first every call goes through.
    ExamPagesRepository(DocumentDatabase documents, std::shared_ptr<const Clock> clock)
        : real_(std::move(documents), std::move(clock)) {}

    // Operation name ("getStudentMarks", "updateExamination", ...) to the message it fails with.
    std::map<QString, QString> refusals;

    // The refusal is asked for before the real call, here and in the other operations that can be
    // refused. A refused operation therefore reads and writes nothing, and the stored data stays
    // as it was.
    FailureOr<std::vector<Examination>> getExaminations(const QString& schoolId, const std::optional<QString>& classId,
                                                        const std::optional<QString>& term) override {
        if (auto refused = refusal("getExaminations")) return *refused;
        return real_.getExaminations(schoolId, classId, term);
    }
    FailureOr<Examination> createExamination(const Examination& examination) override {
        if (auto refused = refusal("createExamination")) return *refused;
        return real_.createExamination(examination);
    }
    FailureOr<Examination> updateExamination(const Examination& examination) override {
        if (auto refused = refusal("updateExamination")) return *refused;
        return real_.updateExamination(examination);
    }
    FailureOr<void> deleteExamination(const QString& id) override {
        if (auto refused = refusal("deleteExamination")) return *refused;
        return real_.deleteExamination(id);
    }
    FailureOr<std::vector<ExamSchedule>> getExamSchedules(const QString& schoolId, const QString& examId) override {
        if (auto refused = refusal("getExamSchedules")) return *refused;
        return real_.getExamSchedules(schoolId, examId);
    }
    FailureOr<std::vector<StudentMark>> getStudentMarks(const QString& schoolId, const QString& examId,
                                                        const std::optional<QString>& subject) override {
        if (auto refused = refusal("getStudentMarks")) return *refused;
        return real_.getStudentMarks(schoolId, examId, subject);
    }
    // Goes straight to the real repository, as saveMarks does: an entry in `refusals` under either
    // name has no effect.
    FailureOr<std::vector<StudentMark>> getMarksForStudent(const QString& schoolId, const QString& studentId) override {
        return real_.getMarksForStudent(schoolId, studentId);
    }
    FailureOr<void> saveMarks(const std::vector<StudentMark>& marks) override { return real_.saveMarks(marks); }

private:
    // Looks the name up on every call, so a test can add or erase a refusal between two clicks.
    // The key has to match the text the method passes, letter for letter; a misspelt key refuses
    // nothing. std::nullopt means go on.
    std::optional<Failure> refusal(const QString& operation) const {
        const auto found = refusals.find(operation);
        if (found == refusals.end()) return std::nullopt;
        return UnknownFailure(found->second);
    }

    ExaminationRepositoryImpl real_;
};

// The email is built from the uid, so users with different ids also differ there. Fields not named
// here keep their defaults.
inline AppUser examPagesUser(UserRole role, const QString& uid = QStringLiteral("user-1")) {
    return AppUser{.uid = uid, .email = uid + QStringLiteral("@school.in"), .role = role, .schoolId = examPagesSchool};
}

// The examination pages under their real rows for a user of school "A" on the manual clock (1 June 2026,
// 09:00), with the examinations in the container's in-memory database. Other pages are labels showing
// their location.
class ExamPagesHarness : public RoutedScreens {
public:
    // Without an argument the pages are seen by a principal; pass another user to see them in
    // another role.
    explicit ExamPagesHarness(std::optional<AppUser> user = examPagesUser(UserRole::principal))
        : RoutedScreens(std::move(user)) {
        // The school is fixed to "A" whatever user was passed in. The overrides that capture
        // `this` use the harness's own clock, documents and repository, so they must not be called
        // once the harness is gone.
        start({effectiveSchoolIdProvider.overrideWith([](Ref&) { return std::optional<QString>(examPagesSchool); }),
               clockProvider.overrideWith([this](Ref&) { return static_cast<const Clock*>(&clock()); }),
               examinationRepositoryProvider.overrideWith([this](Ref&) {
                   // Built on the first read and kept: if the provider is built again it hands out
                   // the same object, with the refusals a test has set. The clock pointer is made
                   // with an empty owner, so it does not delete the clock, which belongs to the
                   // harness.
                   if (!repository)
                       repository = std::make_shared<ExamPagesRepository>(
                           documents(), std::shared_ptr<const Clock>(std::shared_ptr<void>(), &clock()));
                   return std::shared_ptr<ExaminationRepository>(repository);
               }),
               appRouterProvider.overrideWith([](Ref& ref) {
                   // Reuses the examination route of the real academics area instead of a copy
                   // written for the tests, so a change to the real routes reaches the tests too.
                   ProviderContainer& container = ref.container();
                   Route examination;
                   // Copies the matching child together with its own children. Were the pattern
                   // renamed, `examination` would stay a default Route and the pages would not be
                   // found.
                   for (const Route& child : academicsArea(container).children)
                       if (child.pattern == QStringLiteral("examination")) examination = child;
                   // The parent keeps its real path, so the examination pages have their real
                   // locations below it, while its own page is just a label. The remaining routes
                   // give navigation out of the examination pages somewhere to land.
                   std::vector<Route> routes{Route{.pattern = QStringLiteral("/dashboard/academics"),
                                                   .page = locationLabelPage,
                                                   .children = {examination}},
                                             locationLabelRoute(QStringLiteral("/dashboard/reports")),
                                             locationLabelRoute(QStringLiteral("/dashboard/notifications")),
                                             locationLabelRoute(QStringLiteral("/dashboard/communications/compose")),
                                             locationLabelRoute(QStringLiteral("/dashboard/attendance/qr")),
                                             locationLabelRoute(QStringLiteral("/dashboard/home"))};
                   return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                      QStringLiteral("/dashboard/home"));
               })});
        // Comes after start(), so that the pages shown already find the replaced providers.
        showWindow({1000, 760});
    }

    QString location() { return router().current().state.uri.toString(); }
    // Reads the clock that the pages get through clockProvider, so a date computed in a test
    // agrees with theirs.
    QDateTime now() const { return clock().now(); }

    // ASSERT_TRUE leaves only this function when the write fails: the test is marked as failed but
    // runs on. The same holds for the other overloads.
    void store(const Examination& examination) {
        ASSERT_TRUE(documents()
                        .collection(collections::examinations)
                        .doc(examination.id)
                        .set(examinationToDocument(examination)));
    }
    // The id names the document, so it is taken out of the data. The date stays ISO text here, a
    // form examScheduleFromDocument reads as well as a timestamp.
    void store(const ExamSchedule& schedule) {
        Json json = examScheduleToJson(schedule);
        json.erase("id");
        ASSERT_TRUE(documents().collection(collections::examSchedules).doc(schedule.id).set(documentMapFromJson(json)));
    }
    void store(const StudentMark& mark) {
        ASSERT_TRUE(documents().collection(collections::studentMarks).doc(mark.id).set(studentMarkToDocument(mark)));
    }
    // Goes through the JSON form like a schedule, so the id has to be erased here too.
    void store(const ReportCard& card) {
        Json json = reportCardToJson(card);
        json.erase("id");
        ASSERT_TRUE(documents().collection(collections::reportCards).doc(card.id).set(documentMapFromJson(json)));
    }
    // Reads the database directly, past the repository, so refusals do not touch it. A failed read
    // gives an empty list, the same as when nothing is stored.
    std::vector<Examination> storedExaminations() {
        std::vector<Examination> examinations;
        auto snapshot = documents().collection(collections::examinations).get();
        if (!snapshot) return examinations;
        // value() takes for granted that the document can be read as an examination; store()
        // writes such documents.
        for (const DocumentSnapshot& document : snapshot->documents())
            examinations.push_back(examinationFromDocument(document).value());
        return examinations;
    }

    // Null until examinationRepositoryProvider is first read. Open a page or read the provider
    // before setting `refusals` through it.
    std::shared_ptr<ExamPagesRepository> repository;
};

// Clicks the middle of the widget and lets the work it sets off run, so the caller can compare
// right after it returns.
inline void examPagesClick(QWidget& target) {
    QTest::mouseClick(&target, Qt::LeftButton, {}, target.rect().center());
    drainEvents();
}

} // namespace morvik::testing
