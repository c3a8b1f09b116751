/*
 * Runs the support repository against memory, SQLite and PostgreSQL backends, and checks how it
 * reads tickets and FAQs, creates tickets and refuses callers. The fixture writes and reads
 * documents through its service database, beside the repository, so a test can prepare records and
 * then see what was really stored. Two barriers are tested apart: the repository's own permission
 * check, and the database rules met by a caller who bypasses the repository. The signed-in user
 * and school decide what a call sees, so tests switch them with signIn before the calls they
 * affect.
 */
#include "app/features/support/data/support_repository_impl.h"

#include "support/register_cloud_fixture.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::registerUser;

const Timestamp supportServerTime = Timestamp::fromMicrosSinceEpoch(1'780'000'000'000'000);

// The time is a raw document value, so the same ticket can carry a timestamp, a date text or a
// text that is no date.
DocumentMap storedTicket(const QString& school, const DocumentValue& createdAt) {
    return {{"schoolId", school}, {"title", "Login fails"}, {"description", "Cannot sign in"},
            {"status", "Open"},   {"priority", "High"},     {"createdAt", createdAt}};
}

class SupportRepositoryCloud : public testing::RegisterCloudFixture<SupportRepositoryImpl> {
protected:
    SupportRepositoryCloud() : RegisterCloudFixture(supportServerTime) {}
    void SetUp() override {
        testing::skipWhereBackendCannotStart(GetParam());
        RegisterCloudFixture::SetUp();
    }
    void store(const QString& collection, const QString& id, const DocumentMap& data) {
        ASSERT_TRUE(service().collection(collection).doc(id).set(data));
    }
    // A failed read and an absent document both give nullopt; a test that expects no document
    // relies on the read itself working.
    std::optional<DocumentMap> stored(const QString& id) {
        auto snapshot = service().collection("support_tickets").doc(id).get();
        if (!snapshot || !snapshot->exists()) return std::nullopt;
        return snapshot->data();
    }
    // A write straight to the database as `user`, under the application's rules alone.
    bool writesDirectly(const AppUser& user, const QString& id, const QString& school) {
        // This second database shares the fixture's backend but carries the user's own identity,
        // and a user without a school is passed with an empty one. The ticket's school is a
        // separate argument, so a caller can try to write into a school that is not theirs.
        const DocumentDatabase caller(
            backend_, CallerIdentity{user.uid, userRoleString(user.role), user.schoolId.value_or(QString())});
        return bool(caller.collection("support_tickets").doc(id).set(storedTicket(school, "2026-06-01T10:15:00.000")));
    }
};

// The description holds a line break, so reading this ticket back whole also shows that text of
// several lines survives storage.
const SupportTicket raisedTicket{.id = "1780300500000",
                                 .title = "Printer jams",
                                 .description = "The office printer jams\non every second page.",
                                 .status = "Open",
                                 .priority = "High",
                                 .createdAt = QDateTime(QDate(2026, 6, 1), QTime(10, 15))};

TEST_P(SupportRepositoryCloud, ListsEveryTicketOfTheSchoolWhateverTheFormOfItsTime) {
    const testing::ScopedTimeZone zone("Asia/Kolkata");
    // 20:00 UTC on 4 March is 01:30 on 5 March in India.
    store("support_tickets", "t-ts",
          storedTicket("school-a", Timestamp::fromDateTime(QDateTime(QDate(2026, 3, 4), QTime(20, 0), Qt::UTC))));
    // The stored "id" field deliberately differs from the document id. The date is later looked up
    // under "t-text", which succeeds only if the document id is used.
    DocumentMap text = storedTicket("school-a", "2026-03-07T10:15:00.000");
    text.set("id", "stored-id");
    store("support_tickets", "t-text", text);
    // These 21 tickets, t-00 to t-20, join t-ts and t-text to make 23 for school-a; b-1 belongs to
    // school-b and must not be counted.
    for (int i = 0; i < 21; ++i)
        store("support_tickets", QStringLiteral("t-%1").arg(i, 2, 10, QLatin1Char('0')),
              storedTicket("school-a", "2026-03-01T09:00:00.000"));
    store("support_tickets", "b-1", storedTicket("school-b", "2026-03-01T09:00:00.000"));

    const auto tickets = repository_->getTickets({});
    ASSERT_TRUE(tickets) << tickets.failure().message.toStdString();
    EXPECT_EQ(tickets->size(), 23u) << "more than 20 tickets are all listed, none of another school";
    // A missing id yields a null date from the hash, so the comparisons below also fail if a
    // ticket was not listed.
    QHash<QString, QDate> dates;
    for (const SupportTicket& ticket : *tickets)
        dates.insert(ticket.id, ticket.createdAt.date());
    EXPECT_EQ(dates.value("t-ts"), QDate(2026, 3, 5));
    EXPECT_EQ(dates.value("t-text"), QDate(2026, 3, 7)) << "the document id wins";

    // One unreadable time fails the whole read: the caller gets a server failure, not a list that
    // silently lacks a ticket.
    store("support_tickets", "t-bad", storedTicket("school-a", "yesterday"));
    const auto failed = repository_->getTickets({});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.failure().kind, Failure::Kind::server);
}

TEST_P(SupportRepositoryCloud, ReadsTheSchoolsFaqsOnlyForTheDeskAndNothingWithoutASchool) {
    store("faqs", "f1",
          {{"schoolId", "school-a"}, {"question", "Reset?"}, {"answer", "Use the link"}, {"category", "Login"}});
    // This row has an empty school. A user without a school must not match it, as would happen if
    // the absent school were queried as an empty text.
    store("faqs", "f0", {{"schoolId", ""}, {"question", "Shared?"}, {"answer", "No"}, {"category", "Misc"}});
    const auto faqs = repository_->getFaqs();
    ASSERT_TRUE(faqs);
    ASSERT_EQ(faqs->size(), 1u);
    EXPECT_EQ(faqs->front(), (FaqItem{"f1", "Reset?", "Use the link", "Login"}));

    signIn(registerUser(UserRole::superAdmin, "root", std::nullopt));
    EXPECT_TRUE(repository_->getFaqs().value().empty()) << "no shared empty school";

    signIn(registerUser(UserRole::teacher, "teacher-a"));
    const auto refused = repository_->getFaqs();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().kind, Failure::Kind::server);

    // The desk user is signed in again first, so the failure below comes from the missing "answer"
    // of f2 and not from a refused caller. The good row f1 does not rescue the read.
    signIn(registerUser(UserRole::schoolAdmin, "admin-a"));
    store("faqs", "f2", {{"schoolId", "school-a"}, {"question", "No answer"}, {"category", "Login"}});
    EXPECT_EQ(repository_->getFaqs().failure(), ServerFailure("\"answer\" is not a text"));
}

TEST_P(SupportRepositoryCloud, DeskUsersCreateTicketsOfTheirOwnSchoolAndChangeNone) {
    ASSERT_TRUE(repository_->createTicket(raisedTicket));
    EXPECT_EQ(repository_->getTickets({}).value(), std::vector<SupportTicket>{raisedTicket}) << "read back whole";
    const std::optional<DocumentMap> written = stored(raisedTicket.id);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->value("schoolId"), DocumentValue("school-a"));
    EXPECT_EQ(written->value("createdAt"), DocumentValue("2026-06-01T10:15:00.000"));

    // The changed ticket keeps the id of the stored one, so creating it would replace that
    // document; the create must fail and leave the old title.
    SupportTicket changed = raisedTicket;
    changed.title = "Someone else's words";
    const auto overwrite = repository_->createTicket(changed);
    ASSERT_FALSE(overwrite) << "a stored ticket is never written over";
    EXPECT_EQ(overwrite.failure().kind, Failure::Kind::server);
    EXPECT_EQ(stored(raisedTicket.id)->value("title"), DocumentValue("Printer jams"));

    // The administrator belongs to school-a while school-b is the school in effect. The school
    // being looked at must not become a place to write to.
    signIn(registerUser(UserRole::schoolAdmin, "admin-a"), QStringLiteral("school-b"));
    SupportTicket elsewhere = raisedTicket;
    elsewhere.id = "t-b";
    EXPECT_FALSE(repository_->createTicket(elsewhere)) << "not into a previewed school";
    EXPECT_FALSE(stored("t-b"));
    EXPECT_FALSE(writesDirectly(registerUser(UserRole::schoolAdmin, "admin-a"), "t-b2", "school-b"));
    EXPECT_FALSE(stored("t-b2"));
    // The same user and the same direct path succeed for school-a, which shows that the refusal
    // above was about the school.
    EXPECT_TRUE(writesDirectly(registerUser(UserRole::schoolAdmin, "admin-a"), "t-a2", "school-a"));

    const AppUser teacher = registerUser(UserRole::teacher, "teacher-a");
    signIn(teacher);
    SupportTicket teachers = raisedTicket;
    teachers.id = "t-teacher";
    // The repository names the missing permission itself, while the direct write below meets only
    // the rules; both must refuse, and neither may leave a document.
    EXPECT_EQ(repository_->createTicket(teachers).failure(), ServerFailure("Permission denied: supportView"));
    EXPECT_FALSE(writesDirectly(teacher, "t-teacher", "school-a")) << "the rules refuse it too";
    EXPECT_FALSE(stored("t-teacher"));
}

INSTANTIATE_TEST_SUITE_P(Backends, SupportRepositoryCloud,
                         ::testing::Values(testing::memoryBackend(), testing::sqliteBackend(),
                                           testing::postgresBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
