#include "app/features/support/data/support_repository_impl.h"

#include "support/register_cloud_fixture.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::registerUser;

const Timestamp supportServerTime = Timestamp::fromMicrosSinceEpoch(1'780'000'000'000'000);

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
};

TEST_P(SupportRepositoryCloud, ListsEveryTicketOfTheSchoolWhateverTheFormOfItsTime) {
    const testing::ScopedTimeZone zone("Asia/Kolkata");
    // 20:00 UTC on 4 March is 01:30 on 5 March in India.
    store("support_tickets", "t-ts",
          storedTicket("school-a", Timestamp::fromDateTime(QDateTime(QDate(2026, 3, 4), QTime(20, 0), Qt::UTC))));
    DocumentMap text = storedTicket("school-a", "2026-03-07T10:15:00.000");
    text.set("id", "stored-id");
    store("support_tickets", "t-text", text);
    for (int i = 0; i < 21; ++i)
        store("support_tickets", QStringLiteral("t-%1").arg(i, 2, 10, QLatin1Char('0')),
              storedTicket("school-a", "2026-03-01T09:00:00.000"));
    store("support_tickets", "b-1", storedTicket("school-b", "2026-03-01T09:00:00.000"));

    const auto tickets = repository_->getTickets({});
    ASSERT_TRUE(tickets) << tickets.failure().message.toStdString();
    EXPECT_EQ(tickets->size(), 23u) << "more than 20 tickets are all listed, none of another school";
    QHash<QString, QDate> dates;
    for (const SupportTicket& ticket : *tickets)
        dates.insert(ticket.id, ticket.createdAt.date());
    EXPECT_EQ(dates.value("t-ts"), QDate(2026, 3, 5));
    EXPECT_EQ(dates.value("t-text"), QDate(2026, 3, 7)) << "the document id wins";

    store("support_tickets", "t-bad", storedTicket("school-a", "yesterday"));
    const auto failed = repository_->getTickets({});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.failure().kind, Failure::Kind::server);
}

TEST_P(SupportRepositoryCloud, ReadsTheSchoolsFaqsOnlyForTheDeskAndNothingWithoutASchool) {
    store("faqs", "f1",
          {{"schoolId", "school-a"}, {"question", "Reset?"}, {"answer", "Use the link"}, {"category", "Login"}});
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

    signIn(registerUser(UserRole::schoolAdmin, "admin-a"));
    store("faqs", "f2", {{"schoolId", "school-a"}, {"question", "No answer"}, {"category", "Login"}});
    EXPECT_EQ(repository_->getFaqs().failure(), ServerFailure("\"answer\" is not a text"));
}

INSTANTIATE_TEST_SUITE_P(Backends, SupportRepositoryCloud,
                         ::testing::Values(testing::memoryBackend(), testing::sqliteBackend(),
                                           testing::postgresBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
