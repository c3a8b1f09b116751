#include "app/features/students/presentation/screens/student_lifecycle_hub_screen.h"

#include "app/core/offline/offline_stack_providers.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/logging/audit_logger_providers.h"
#include "app/core/state/clock_provider.h"
#include "morvik/platform/clock.h"
#include "app/core/session/session_providers.h"
#include "app/features/students/data/student_dto.h"
#include "app/features/students/presentation/student_providers.h"

#include "document_database/memory_document_database.h"
#include "student_fixtures.h"
#include "support/event_loop.h"
#include "support/signed_in_container.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace morvik::testing {
namespace {

const QString lifecycleHubSchoolA = QStringLiteral("A");

// The school in effect, as the test sets it.
const StateProvider<std::optional<QString>>
    lifecycleHubSchool([](Ref&) -> std::optional<QString> { return lifecycleHubSchoolA; }, "lifecycleHubSchool");

// Lets a test look at the screen from inside a repository call: the audit trail's writes go through
// these rules, and every lifecycle step writes its audit record before it returns.
class LifecycleHubProbe final : public DocumentAccessRules {
public:
    std::function<void()> inside;
    bool allows(const DocumentAccessRequest&) const override {
        if (inside) inside();
        return true;
    }
};

// The hub over the real lifecycle and student repositories on an in-memory database, a school
// administrator of school A signed in, a standing clock in June 2026 and no offline stack.
class LifecycleHubHarness : public SignedInContainer {
public:
    LifecycleHubHarness()
        : SignedInContainer(AppUser{.uid = QStringLiteral("u1"),
                                    .email = QStringLiteral("u1@school.in"),
                                    .role = UserRole::schoolAdmin,
                                    .schoolId = lifecycleHubSchoolA}) {
        auditBackend_->setAccessRules(probe_);
        start({effectiveSchoolIdProvider.overrideWith(
                   [](Ref& ref) -> std::optional<QString> { return ref.watch(lifecycleHubSchool); }),
               hybridOfflineBootstrapProvider.overrideWithValue(nullptr),
               auditLoggerProvider.overrideWith([this](Ref&) { return audit_; }),
               clockProvider.overrideWithValue(&hubClock_)});
    }
    ~LifecycleHubHarness() { screen.reset(); }

    StudentLifecycleHubScreen& open(qint64 listLimit = 20, bool archivedList = false) {
        screen = std::make_unique<StudentLifecycleHubScreen>(container());
        screen->resize(1000, 700);
        screen->show();
        StudentQueryParams params = container().read(studentQueryParamsProvider);
        params.limit = listLimit;
        params.archived = archivedList;
        container().notifier(studentQueryParamsProvider).setParams(params);
        drainEvents();
        return *screen;
    }

    void storeStudent(const Student& student) {
        ASSERT_TRUE(documents().collection(QStringLiteral("students")).doc(student.id).set(studentToDocument(student)));
    }
    // Students st-01, st-02, ... of school A, active.
    void storeStudents(int count) {
        for (int i = 1; i <= count; ++i)
            storeStudent(sampleStudent(QStringLiteral("st-%1").arg(i, 2, 10, QChar('0')), lifecycleHubSchoolA));
    }
    void storeSession(const QString& yearId, bool locked) {
        ASSERT_TRUE(documents()
                        .collection(QStringLiteral("academic_session_state"))
                        .doc(yearId)
                        .set({{"academicYearId", yearId}, {"schoolId", lifecycleHubSchoolA}, {"isLocked", locked}}));
    }
    std::vector<DocumentSnapshot> storedIn(const QString& collection) {
        auto all = documents().collection(collection).get();
        std::vector<DocumentSnapshot> documents;
        if (all)
            for (const DocumentSnapshot& document : *all)
                documents.push_back(document);
        return documents;
    }
    DocumentMap stored(const QString& collection, const QString& id) {
        auto snapshot = documents().collection(collection).doc(id).get();
        return snapshot && snapshot->exists() ? snapshot->data() : DocumentMap();
    }
    QStringList listedIds() {
        QStringList ids;
        const auto list = container().read(studentListProvider);
        if (list.hasValue())
            for (const Student& student : list.value())
                ids << student.id;
        return ids;
    }
    // Runs `look` inside each repository call the screen makes (at its audit record).
    void whileCalling(std::function<void()> look) { probe_->inside = std::move(look); }

    std::unique_ptr<StudentLifecycleHubScreen> screen;

private:
    ManualClock hubClock_{localTime(2026, 6, 15, 10, 0)};
    std::shared_ptr<LifecycleHubProbe> probe_ = std::make_shared<LifecycleHubProbe>();
    std::shared_ptr<MemoryDocumentDatabase> auditBackend_ = std::make_shared<MemoryDocumentDatabase>();
    std::shared_ptr<AuditLogger> audit_ = std::make_shared<AuditLogger>(DocumentDatabase(auditBackend_), hubClock_);
};

QStringList lifecycleHubTexts(const DocumentValue& list) {
    QStringList texts;
    for (const DocumentValue& value : list.toList())
        texts << value.toText();
    return texts;
}

QStringList lifecycleHubTabs(const QTabBar& tabs) {
    QStringList texts;
    for (int i = 0; i < tabs.count(); ++i)
        texts << tabs.tabText(i);
    return texts;
}

// The menu item labelled `label` of one transfer row.
QAction* lifecycleHubMenuItem(QToolButton& menu, const QString& label) {
    for (QAction* action : menu.menu()->actions())
        if (action->text() == label) return action;
    return nullptr;
}

void lifecycleHubPromoteTo(StudentLifecycleHubScreen& hub, const QString& classId, const QString& sectionId,
                           const QString& yearId) {
    hub.targetClassField()->setText(classId);
    hub.targetSectionField()->setText(sectionId);
    hub.targetYearField()->setText(yearId);
    hub.promoteButton()->click();
}

TEST(StudentLifecycleHub, AnEmptyListCountsNoneAndAPromotionSaysNoStudentsSelectedUntilDismissed) {
    LifecycleHubHarness env;
    StudentLifecycleHubScreen& hub = env.open();

    EXPECT_EQ(lifecycleHubTabs(*hub.tabBar()),
              (QStringList{"Promotion", "Transfer / Withdraw", "Session", "Assignments"}));
    EXPECT_EQ(hub.reasonField()->text(), QStringLiteral("Annual promotion"));
    EXPECT_EQ(hub.promoteButton()->text(), QStringLiteral("Promote selected / first 50 active (0 active)"));
    EXPECT_FALSE(hub.banner()->isVisible());

    hub.promoteButton()->click();
    EXPECT_TRUE(hub.banner()->isVisible());
    EXPECT_EQ(hub.message(), QStringLiteral("No students selected"));
    EXPECT_TRUE(env.storedIn(QStringLiteral("student_promotion_runs")).empty());

    hub.tabBar()->setCurrentIndex(2);
    EXPECT_TRUE(hub.banner()->isVisible()) << "the message stays across tabs";
    hub.dismissButton()->click();
    EXPECT_FALSE(hub.banner()->isVisible());
    EXPECT_EQ(hub.message(), QString());
}

TEST(StudentLifecycleHub, WithoutASelectionTheFirst50ActiveStudentsOfTheListArePromotedInListOrder) {
    LifecycleHubHarness env;
    env.storeStudents(60);
    StudentLifecycleHubScreen& hub = env.open(100);
    const QStringList listed = env.listedIds();
    ASSERT_EQ(listed.size(), 60);
    EXPECT_EQ(hub.promoteButton()->text(), QStringLiteral("Promote selected / first 50 active (60 active)"));

    hub.targetClassField()->setText(QStringLiteral("  class-6 "));
    hub.targetSectionField()->setText(QStringLiteral("sec-b"));
    hub.targetYearField()->setText(QStringLiteral(" ay-2027"));
    hub.reasonField()->setText(QStringLiteral(" Annual promotion 2027 "));
    hub.promoteButton()->click();

    const auto runs = env.storedIn(QStringLiteral("student_promotion_runs"));
    ASSERT_EQ(runs.size(), 1u);
    const DocumentMap run = runs[0].data();
    EXPECT_EQ(lifecycleHubTexts(run.value("promoted")), listed.mid(0, 50));
    EXPECT_EQ(run.value("targetClassId"), DocumentValue("class-6"));
    EXPECT_EQ(run.value("targetAcademicYearId"), DocumentValue("ay-2027"));
    EXPECT_EQ(run.value("reason"), DocumentValue("Annual promotion 2027"));
    EXPECT_EQ(hub.message(), QStringLiteral("Run %1: promoted 50, detained 0, failed 0").arg(runs[0].id()));
    EXPECT_TRUE(hub.promoteButton()->isEnabled());

    const DocumentMap moved = env.stored(QStringLiteral("students"), listed[49]);
    EXPECT_EQ(moved.value("classId"), DocumentValue("class-6"));
    EXPECT_EQ(env.stored(QStringLiteral("students"), listed[50]).value("classId"), DocumentValue("class-5"))
        << "the 51st stays";
}

TEST(StudentLifecycleHub, ArchivedStudentsThatAreStillActiveAreCountedButNeverSentNorOfferedForTransfer) {
    LifecycleHubHarness env;
    for (const char* id : {"st-01", "st-02", "st-03"}) {
        Student student = sampleStudent(QString::fromLatin1(id), lifecycleHubSchoolA);
        student.archived = true;
        env.storeStudent(student);
    }
    StudentLifecycleHubScreen& hub = env.open(20, /*archivedList=*/true);
    ASSERT_EQ(env.listedIds().size(), 3);
    EXPECT_EQ(hub.promoteButton()->text(), QStringLiteral("Promote selected / first 50 active (3 active)"));
    EXPECT_TRUE(hub.transferMenus().empty());

    lifecycleHubPromoteTo(hub, QStringLiteral("class-6"), QStringLiteral("sec-b"), QStringLiteral("ay-2027"));
    EXPECT_EQ(hub.message(), QStringLiteral("No students selected"));
    EXPECT_TRUE(env.storedIn(QStringLiteral("student_promotion_runs")).empty());
}

TEST(StudentLifecycleHub, ASelectionIsPromotedInTheOrderChosenAndAStudentThatCannotBeReadFails) {
    LifecycleHubHarness env;
    env.storeStudents(3);
    StudentLifecycleHubScreen& hub = env.open();
    const Subscription keepSelection = env.container().watch(selectedStudentsProvider, [](const auto&) {});
    env.container().notifier(selectedStudentsProvider).toggle(QStringLiteral("st-03"));
    env.container().notifier(selectedStudentsProvider).toggle(QStringLiteral("missing"));
    env.container().notifier(selectedStudentsProvider).toggle(QStringLiteral("st-01"));
    hub.targetClassField()->setText(QStringLiteral("class-6"));
    hub.targetSectionField()->setText(QStringLiteral("sec-b"));
    hub.targetYearField()->setText(QStringLiteral("ay-2027"));
    hub.promoteButton()->click();

    const auto runs = env.storedIn(QStringLiteral("student_promotion_runs"));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(lifecycleHubTexts(runs[0].data().value("promoted")), (QStringList{"st-03", "st-01"}));
    EXPECT_EQ(lifecycleHubTexts(runs[0].data().value("failed")), QStringList{"missing"});
    EXPECT_EQ(hub.message(), QStringLiteral("Run %1: promoted 2, detained 0, failed 1").arg(runs[0].id()));
}

// One action on a prepared hub and the banner it leaves (empty: no banner).
struct LifecycleHubMessageCase {
    const char* name;
    std::function<void(LifecycleHubHarness&)> arrange;
    std::function<void(StudentLifecycleHubScreen&)> act;
    QString message;
};

void lifecycleHubSession(StudentLifecycleHubScreen& hub, const QString& yearId, const QString& action) {
    hub.sessionYearField()->setText(yearId);
    hub.sessionButton(action)->click();
}

class StudentLifecycleHubMessages : public ::testing::TestWithParam<LifecycleHubMessageCase> {};

TEST_P(StudentLifecycleHubMessages, ShowTheOutcomeInTheBannerAndLeaveTheButtonsEnabled) {
    const LifecycleHubMessageCase& c = GetParam();
    LifecycleHubHarness env;
    env.storeStudents(2);
    if (c.arrange) c.arrange(env);
    StudentLifecycleHubScreen& hub = env.open();
    c.act(hub);
    EXPECT_EQ(hub.message(), c.message) << c.name;
    EXPECT_EQ(hub.banner()->isVisible(), !c.message.isEmpty()) << c.name;
    EXPECT_TRUE(hub.promoteButton()->isEnabled()) << c.name;
    EXPECT_EQ(hub.promoteButton()->text(), QStringLiteral("Promote selected / first 50 active (2 active)")) << c.name;
    EXPECT_TRUE(hub.sessionButton(QStringLiteral("close"))->isEnabled()) << c.name;
}

const auto lifecycleHubNoSchool = [](LifecycleHubHarness& env) {
    env.container().set(lifecycleHubSchool, std::nullopt);
};

INSTANTIATE_TEST_SUITE_P(
    Cases, StudentLifecycleHubMessages,
    ::testing::Values(
        LifecycleHubMessageCase{"a missing target section",
                                {},
                                [](auto& hub) { lifecycleHubPromoteTo(hub, "class-6", "  ", "ay-2027"); },
                                "Target section required"},
        LifecycleHubMessageCase{"a locked target session",
                                [](LifecycleHubHarness& env) { env.storeSession("ay-2027", true); },
                                [](auto& hub) { lifecycleHubPromoteTo(hub, "class-6", "sec-b", "ay-2027"); },
                                "Target academic session is locked"},
        LifecycleHubMessageCase{"a promotion without a school does nothing", lifecycleHubNoSchool,
                                [](auto& hub) { lifecycleHubPromoteTo(hub, "class-6", "sec-b", "ay-2027"); }, ""},
        LifecycleHubMessageCase{"lock without an academic year",
                                {},
                                [](auto& hub) { lifecycleHubSession(hub, "   ", "lock"); },
                                "School / academic year id required"},
        LifecycleHubMessageCase{"lock without a school", lifecycleHubNoSchool,
                                [](auto& hub) { lifecycleHubSession(hub, "ay-2026", "lock"); },
                                "School / academic year id required"},
        LifecycleHubMessageCase{"lock on a year without a session document",
                                {},
                                [](auto& hub) { lifecycleHubSession(hub, " ay-2026 ", "lock"); },
                                "Session ay-2026: current=false locked=true closed=false"},
        LifecycleHubMessageCase{"open a locked session",
                                [](LifecycleHubHarness& env) { env.storeSession("ay-2026", true); },
                                [](auto& hub) { lifecycleHubSession(hub, "ay-2026", "open"); },
                                "Session ay-2026: current=true locked=false closed=false"},
        LifecycleHubMessageCase{"unlock what is not locked",
                                {},
                                [](auto& hub) { lifecycleHubSession(hub, "ay-2026", "unlock"); },
                                "Action unlock is not allowed for this session"},
        LifecycleHubMessageCase{"an assignment without a school does nothing", lifecycleHubNoSchool,
                                [](auto& hub) { hub.assignButton()->click(); }, ""}),
    [](const auto& info) {
        QString name = QString::fromLatin1(info.param.name);
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        return name.toStdString();
    });

TEST(StudentLifecycleHub, AnAssignmentIsSavedTrimmedEvenWithEmptyFieldsAndTheFieldsStartAgain) {
    LifecycleHubHarness env;
    StudentLifecycleHubScreen& hub = env.open();
    hub.teacherField()->setText(QStringLiteral(" t-7 "));
    hub.assignmentClassField()->setText(QStringLiteral("class-6 "));
    hub.assignmentYearField()->setText(QStringLiteral(" ay-2026"));
    hub.assignButton()->click();
    EXPECT_EQ(hub.message(), QStringLiteral("Assigned class teacher t-7"));
    EXPECT_EQ(hub.teacherField()->text(), QString()) << "the page's fields start again on a redraw";

    hub.assignButton()->click();
    EXPECT_EQ(hub.message(), QStringLiteral("Assigned class teacher "));

    std::vector<DocumentMap> saved;
    for (const DocumentSnapshot& document : env.storedIn(QStringLiteral("teacher_assignments")))
        saved.push_back(document.data());
    ASSERT_EQ(saved.size(), 2u);
    std::sort(saved.begin(), saved.end(), [](const DocumentMap& a, const DocumentMap& b) {
        return a.value("teacherId").toText() > b.value("teacherId").toText();
    });
    EXPECT_EQ(saved[0].value("teacherId"), DocumentValue("t-7"));
    EXPECT_EQ(saved[0].value("classId"), DocumentValue("class-6"));
    EXPECT_EQ(saved[0].value("academicYearId"), DocumentValue("ay-2026"));
    EXPECT_EQ(saved[0].value("schoolId"), DocumentValue("A"));
    EXPECT_EQ(saved[0].value("role"), DocumentValue("classTeacher"));
    EXPECT_TRUE(saved[0].value("sectionId").isNull());
    EXPECT_TRUE(saved[0].value("subjectId").isNull());
    EXPECT_EQ(saved[0].value("active"), DocumentValue(true));
    EXPECT_EQ(saved[1].value("teacherId"), DocumentValue(""));
    EXPECT_EQ(saved[1].value("classId"), DocumentValue(""));
    EXPECT_EQ(saved[1].value("academicYearId"), DocumentValue(""));
}

TEST(StudentLifecycleHub, AWithdrawalTakesTheStudentOffTheTransferListAndShowsTheCertificate) {
    LifecycleHubHarness env;
    env.storeStudents(3);
    StudentLifecycleHubScreen& hub = env.open();
    hub.tabBar()->setCurrentIndex(1);
    std::vector<QToolButton*> menus = hub.transferMenus();
    ASSERT_EQ(menus.size(), 3u);
    const auto rows = hub.findChildren<QWidget*>(QStringLiteral("lifecycleTransferRow"));
    ASSERT_FALSE(rows.isEmpty());
    const QString first = rows[0]->property("studentId").toString();
    ASSERT_EQ(first, env.listedIds().value(0));
    EXPECT_TRUE(rows[0]->findChild<QLabel*>(QStringLiteral("lifecycleTransferDetail"))->text() ==
                QStringLiteral("ADM-%1 \u00b7 class-5/sec-a").arg(first));

    lifecycleHubMenuItem(*menus[0], QStringLiteral("Withdraw"))->trigger();
    drainEvents();

    EXPECT_EQ(hub.message(), QStringLiteral("withdrawal complete TC=TC-202606-") + first.right(6).toUpper());
    EXPECT_FALSE(env.listedIds().contains(first));
    EXPECT_EQ(hub.transferMenus().size(), 2u);
    const auto transfers = env.storedIn(QStringLiteral("student_transfers"));
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0].get("type"), DocumentValue("withdrawal"));
    EXPECT_EQ(transfers[0].get("reason"), DocumentValue("Parent request"));
    EXPECT_TRUE(transfers[0].get("destinationSchool").isNull());
}

TEST(StudentLifecycleHub, ATransferSendsAnEmptyDestinationAndAFailureShowsItsMessage) {
    LifecycleHubHarness env;
    env.storeStudents(2);
    StudentLifecycleHubScreen& hub = env.open();
    std::vector<QToolButton*> menus = hub.transferMenus();
    ASSERT_EQ(menus.size(), 2u);
    lifecycleHubMenuItem(*menus[0], QStringLiteral("Transfer"))->trigger();
    drainEvents();
    const auto transfers = env.storedIn(QStringLiteral("student_transfers"));
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0].get("destinationSchool"), DocumentValue(""));
    EXPECT_TRUE(hub.message().startsWith(QStringLiteral("transfer complete TC=TC-202606-")))
        << hub.message().toStdString();

    // Signed out: the repository refuses, and its refusal is the message.
    env.auth().signOut();
    menus = hub.transferMenus();
    ASSERT_FALSE(menus.empty());
    lifecycleHubMenuItem(*menus[0], QStringLiteral("Migration"))->trigger();
    drainEvents();
    EXPECT_EQ(hub.message(), QStringLiteral("Permission denied: studentManage"));
    EXPECT_EQ(env.storedIn(QStringLiteral("student_transfers")).size(), 1u);
}

// What the controls looked like while a call ran.
struct LifecycleHubBusyLook {
    bool seen = false;
    bool busy = false;
    bool promoteEnabled = true;
    QString promoteText;
    bool anySessionEnabled = true;
    bool anyMenuEnabled = true;
};

LifecycleHubBusyLook lifecycleHubLook(const StudentLifecycleHubScreen& hub) {
    LifecycleHubBusyLook look{.seen = true,
                              .busy = hub.isBusy(),
                              .promoteEnabled = hub.promoteButton()->isEnabled(),
                              .promoteText = hub.promoteButton()->text(),
                              .anySessionEnabled = false,
                              .anyMenuEnabled = false};
    for (const char* action : {"open", "set_current", "lock", "unlock", "close", "archive"})
        look.anySessionEnabled |= hub.sessionButton(QString::fromLatin1(action))->isEnabled();
    for (QToolButton* menu : hub.transferMenus())
        look.anyMenuEnabled |= menu->isEnabled();
    return look;
}

void lifecycleHubExpectBusy(const LifecycleHubBusyLook& look, const char* during) {
    ASSERT_TRUE(look.seen) << during;
    EXPECT_TRUE(look.busy) << during;
    EXPECT_FALSE(look.promoteEnabled) << during;
    EXPECT_EQ(look.promoteText, QStringLiteral("Working\u2026")) << during;
    EXPECT_FALSE(look.anySessionEnabled) << during;
    EXPECT_FALSE(look.anyMenuEnabled) << during;
}

TEST(StudentLifecycleHub, WhileAPromotionOrASessionActionRunsItsButtonsAndTheTransferMenusAreDisabled) {
    LifecycleHubHarness env;
    env.storeStudents(2);
    StudentLifecycleHubScreen& hub = env.open();
    LifecycleHubBusyLook look;
    env.whileCalling([&] {
        if (!look.seen) look = lifecycleHubLook(hub);
    });

    lifecycleHubPromoteTo(hub, QStringLiteral("class-6"), QStringLiteral("sec-b"), QStringLiteral("ay-2027"));
    lifecycleHubExpectBusy(look, "a promotion");
    ASSERT_TRUE(hub.message().startsWith(QStringLiteral("Run PROM-"))) << hub.message().toStdString();
    LifecycleHubBusyLook after = lifecycleHubLook(hub);
    EXPECT_FALSE(after.busy);
    EXPECT_TRUE(after.promoteEnabled && after.anySessionEnabled && after.anyMenuEnabled);

    look = {};
    lifecycleHubSession(hub, QStringLiteral("ay-2026"), QStringLiteral("lock"));
    lifecycleHubExpectBusy(look, "a session action");
    after = lifecycleHubLook(hub);
    EXPECT_TRUE(after.promoteEnabled && after.anySessionEnabled && after.anyMenuEnabled);
}

TEST(StudentLifecycleHub, WhileATransferRunsASecondChoiceGivesTheStudentNoSecondCertificate) {
    LifecycleHubHarness env;
    env.storeStudents(2);
    StudentLifecycleHubScreen& hub = env.open();
    const std::vector<QToolButton*> menus = hub.transferMenus();
    ASSERT_EQ(menus.size(), 2u);
    LifecycleHubBusyLook look;
    env.whileCalling([&] {
        if (look.seen) return;
        look = lifecycleHubLook(hub);
        // A second press of the same row while the first call runs.
        lifecycleHubMenuItem(*menus[0], QStringLiteral("Transfer"))->trigger();
    });

    lifecycleHubMenuItem(*menus[0], QStringLiteral("Transfer"))->trigger();
    drainEvents();
    lifecycleHubExpectBusy(look, "a transfer");
    EXPECT_EQ(env.storedIn(QStringLiteral("student_transfers")).size(), 1u);
    EXPECT_TRUE(hub.message().startsWith(QStringLiteral("transfer complete TC="))) << hub.message().toStdString();
    EXPECT_FALSE(hub.isBusy());
    for (QToolButton* menu : hub.transferMenus())
        EXPECT_TRUE(menu->isEnabled());
}

} // namespace
} // namespace morvik::testing
