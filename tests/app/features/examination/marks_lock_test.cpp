/*
 * Tests that marks of a locked subject are not stored, first through the marks notifier and then
 * directly against the access rules of each database backend. The notifier tests write a lock
 * document, save a mark for the same subject and look in student_marks to see whether it arrived.
 * With the offline stack built they also show which lock state counts while the network is off.
 * The rule tests go past the notifier and write documents under a caller's role, so a refusal
 * there comes from the backend. In both, a lock works only if its document id is derived from the
 * same examination and subject as the mark.
 */
#include "app/features/examination/presentation/examination_providers.h"

#include "app/core/offline/offline_stack_providers.h"
#include "app/shell/tenant_access_rule_table.h"
#include "app/core/session/user_role.h"
#include "app/features/examination/data/examination_dto.h"
#include "examination_fixtures.h"

#include "app/core/offline/memory_offline_stack.h"
#include "document_database/tenant_access_rules.h"
#include "platform/document_database/document_database_fixture.h"
#include "support/event_loop.h"
#include "support/signed_in_container.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// A teacher of school A entering marks through the marks notifier, with the offline stack there to be
// built when a test wants it.
class MarksLockEnvironment : public testing::SignedInContainer {
public:
    MarksLockEnvironment() : SignedInContainer(AppUser{.uid = "t-1", .role = UserRole::teacher, .schoolId = "A"}) {
        start({hybridOfflineBootstrapProvider.overrideWith([this](Ref&) {
            // The pointer is made with an empty owner, so it only points at the stack held by
            // `offline` and never deletes it.
            return std::shared_ptr<HybridOfflineBootstrap>(std::shared_ptr<void>(), &offline.stack);
        })});
    }

    // Joins the id by hand as "e1__" and the subject, which fits plain names such as Maths. A
    // subject with a slash needs marksLockId instead.
    void setLock(const QString& subject, bool locked) {
        ASSERT_TRUE(documents().collection("exam_marks_locks").doc("e1__" + subject).set({{"locked", locked}}));
    }

    // Saves a mark of 40 for student S1 and gives back the notifier's own answer. The subscription
    // is held until the return, so the provider has a listener for the whole of saveMarks.
    FailureOr<void> save(const QString& subject) {
        const ExamMarksArgs args{"e1", subject};
        Subscription held = container().watch(examMarksProvider(args), [](const auto&) {});
        return container().notifier(examMarksProvider(args)).saveMarks({testing::sampleMark("", "S1", subject, 40)});
    }

    // False both for a failed read and for an absent document, so a true answer proves that the
    // mark is there.
    bool stored(const QString& subject) {
        auto mark = documents().collection("student_marks").doc(studentMarkId("e1", "S1", subject)).get();
        return mark && mark->exists();
    }

    testing::TemporaryFolder folder;
    testing::MemoryOfflineStack offline{folder.path()};
};

TEST(MarksLock, ALockedSubjectIsRefusedOnlineUntilItIsUnlocked) {
    MarksLockEnvironment env;
    env.setLock("Maths", true);
    auto refused = env.save("Maths");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().message, QString("Marks are locked for this subject"));
    EXPECT_FALSE(env.stored("Maths"));
    // Another subject of the examination is not locked.
    EXPECT_TRUE(env.save("Art"));
    EXPECT_TRUE(env.stored("Art"));

    // The lock document stays and only its flag changes, so this covers a lock that exists but is
    // off, unlike Art, which has no lock document.
    env.setLock("Maths", false);
    EXPECT_TRUE(env.save("Maths"));
    EXPECT_TRUE(env.stored("Maths"));
}

TEST(MarksLock, ASubjectNamedWithASlashIsLockedAndUnlocked) {
    MarksLockEnvironment env;
    const QString subject = QStringLiteral("Hindi/Sanskrit");
    // setLock would put the raw slash into the document id, so the id comes from marksLockId here
    // and again when unlocking.
    ASSERT_TRUE(env.documents().collection("exam_marks_locks").doc(marksLockId("e1", subject)).set({{"locked", true}}));
    auto refused = env.save(subject);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().message, QString("Marks are locked for this subject"));
    EXPECT_FALSE(env.stored(subject));
    ASSERT_TRUE(
        env.documents().collection("exam_marks_locks").doc(marksLockId("e1", subject)).set({{"locked", false}}));
    EXPECT_TRUE(env.save(subject));
    EXPECT_TRUE(env.stored(subject));
}

TEST(MarksLock, OfflineTheStateLastReadOnlineDecides) {
    MarksLockEnvironment env;
    // Built before the first save, so that the lock state read by that save can be kept for the
    // offline part.
    ASSERT_TRUE(env.offline.build());
    env.setLock("Maths", true);
    ASSERT_FALSE(env.save("Maths")); // read online: locked, and kept

    env.offline.network->set(false);
    testing::drainEvents();
    // Unlocked meanwhile, but offline only the kept state is known.
    env.setLock("Maths", false);
    auto refused = env.save("Maths");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().message, QString("Marks are locked for this subject"));
    // A subject whose lock was never read goes ahead (queued for upload).
    EXPECT_TRUE(env.save("Art"));

    // Online again the lock is read afresh, so the unlocking done in the meantime now counts and
    // the same save goes through.
    env.offline.network->set(true);
    testing::drainEvents();
    EXPECT_TRUE(env.save("Maths"));
    // Gives work still waiting in the event loop a turn before the environment is destroyed.
    testing::drainEvents();
}

// Both backends refuse marks of a locked subject to the school's writers, so marks queued offline
// before the lock are refused ("permission-denied") when they are uploaded.
class MarksLockRule : public ::testing::TestWithParam<testing::BackendKind> {
protected:
    void SetUp() override {
        backend_ =
            GetParam().make(folder_.path(), [] { return Timestamp::fromMicrosSinceEpoch(1'770'000'000'000'000); });
        ASSERT_TRUE(backend_);
        // The rules are made from the backend as well as from the table, so they can be set only
        // once the backend is known to exist.
        backend_->setAccessRules(tenantAccessRulesFor(backend_, tenantAccessRuleTable()));
    }

    // A new handle on the shared backend for user u-1 of school A. Only the role differs between
    // callers, so two different answers to the same write come from the role.
    DocumentDatabase as(UserRole role) const {
        return DocumentDatabase(backend_, CallerIdentity{"u-1", userRoleString(role), "A"});
    }

    // Writes the document without the notifier, so no check of the app runs first. The merge lets
    // the same mark be written before, during and after the lock.
    PlatformResult<void> writeMark(UserRole role, const QString& subject) {
        const StudentMark mark = testing::sampleMark("", "S1", subject, 55);
        return as(role)
            .collection("student_marks")
            .doc(studentMarkId("e1", "S1", subject))
            .set(studentMarkToDocument(mark), SetOptions::merged());
    }

    testing::TemporaryFolder folder_;
    std::shared_ptr<DocumentDatabaseBackend> backend_;
};

TEST_P(MarksLockRule, WritesOfALockedSubjectAreRefusedUntilItIsUnlocked) {
    // Proves that the teacher may write this mark at all, so the later refusal is due to the lock.
    // It also leaves a stored mark for the read further down.
    ASSERT_TRUE(writeMark(UserRole::teacher, "Maths"));
    // Only those who manage examinations set the lock.
    const auto lock = [&](UserRole role, bool locked) {
        return as(role)
            .collection("exam_marks_locks")
            .doc("e1__Maths")
            .set({{"schoolId", "A"}, {"examId", "e1"}, {"subject", "Maths"}, {"locked", locked}}, SetOptions::merged());
    };
    EXPECT_FALSE(lock(UserRole::teacher, true));
    ASSERT_TRUE(lock(UserRole::principal, true));

    // The principal who set the lock is bound by it too, and has to unlock before writing marks.
    for (UserRole role : {UserRole::teacher, UserRole::principal}) {
        auto refused = writeMark(role, "Maths");
        ASSERT_FALSE(refused) << userRoleString(role).toStdString();
        EXPECT_EQ(refused.error().code(), errorCodes::permissionDenied);
    }
    EXPECT_TRUE(writeMark(UserRole::teacher, "Art"));
    // The lock does not stop reading the marks.
    EXPECT_TRUE(as(UserRole::teacher).collection("student_marks").doc(studentMarkId("e1", "S1", "Maths")).get());

    ASSERT_TRUE(lock(UserRole::principal, false));
    EXPECT_TRUE(writeMark(UserRole::teacher, "Maths"));
}

// The lock's `subject` field keeps the slash while its document id holds the encoded form. The
// rule has to reach the lock from a mark that names the subject with its slash.
TEST_P(MarksLockRule, ASubjectNamedWithASlashIsLockedUnderItsEncodedId) {
    const QString subject = QStringLiteral("Hindi/Sanskrit");
    const auto lock = [&](bool locked) {
        return as(UserRole::principal)
            .collection("exam_marks_locks")
            .doc(marksLockId("e1", subject))
            .set({{"schoolId", "A"}, {"examId", "e1"}, {"subject", subject}, {"locked", locked}}, SetOptions::merged());
    };
    ASSERT_TRUE(writeMark(UserRole::teacher, subject));
    ASSERT_TRUE(lock(true));
    auto refused = writeMark(UserRole::teacher, subject);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code(), errorCodes::permissionDenied);
    ASSERT_TRUE(lock(false));
    EXPECT_TRUE(writeMark(UserRole::teacher, subject));
}

// The backend's name becomes the end of each test's name, so it must be unique within the suite
// and hold only letters, digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Backends, MarksLockRule, ::testing::Values(testing::memoryBackend(), testing::sqliteBackend()),
                         [](const auto& info) { return std::string(info.param.name); });
// The PostgreSQL policies hold the same locks.
INSTANTIATE_TEST_SUITE_P(Server, MarksLockRule, ::testing::Values(testing::postgresBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
