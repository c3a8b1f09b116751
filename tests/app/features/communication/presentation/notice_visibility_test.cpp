/*
 * Checks that the notice board, the search and the inbox agree on which notices a viewer may see.
 * The fixture stores one notice for each pairing of a status with an audience, and the test then
 * visits the three screens in one harness and compares the titles on each with the list expected
 * for that viewer. The title of a notice carries its status and audience, so a failing comparison
 * names the rule that broke. A new status or audience in the tables adds notices for each viewer
 * at once, and the expected lists must then be looked at again.
 */
#include "app/features/communication/presentation/screens/communication_search_screen.h"
#include "app/features/communication/presentation/screens/notice_board_screen.h"
#include "app/features/communication/presentation/screens/unified_inbox_screen.h"
#include "app/features/communication/presentation/widgets/notice_card.h"
#include "app/features/communication/presentation/widgets/notice_search_model.h"
#include "app/features/communication/presentation/widgets/unified_inbox_model.h"

#include "communication_screens_harness.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::CommunicationScreensHarness;
using testing::communicationScreensUser;

// Where a notice stands: no lifecycle, or a lifecycle of one status, an expiry past or a schedule to come
// or gone (the harness's clock reads 1 June 2026, 09:00).
struct NoticeVisibilityStatus {
    const char* name;
    std::optional<NoticeLifecycleStatus> status;
    std::optional<QDateTime> expiresAt;
    std::optional<QDateTime> scheduledAt;
};

const QDateTime noticeVisibilityYesterday(QDate(2026, 5, 31), QTime(9, 0));
const QDateTime noticeVisibilityTomorrow(QDate(2026, 6, 2), QTime(9, 0));

// The status alone does not settle visibility, as the dates count too. "expired" is still
// published but its expiry lies a day before the harness's clock, so no viewer expects it; "due"
// is still scheduled but its time came a day ago, so it is expected just like "published". The two
// dates are defined above this array because globals in one source file are initialised in order,
// and the array copies them.
const NoticeVisibilityStatus noticeVisibilityStatuses[] = {
    {"none", std::nullopt, std::nullopt, std::nullopt},
    {"published", NoticeLifecycleStatus::published, std::nullopt, std::nullopt},
    {"draft", NoticeLifecycleStatus::draft, std::nullopt, std::nullopt},
    {"pending", NoticeLifecycleStatus::pendingApproval, std::nullopt, std::nullopt},
    {"archived", NoticeLifecycleStatus::archived, std::nullopt, std::nullopt},
    {"expired", NoticeLifecycleStatus::published, noticeVisibilityYesterday, std::nullopt},
    {"scheduled", NoticeLifecycleStatus::scheduled, std::nullopt, noticeVisibilityTomorrow},
    {"due", NoticeLifecycleStatus::scheduled, std::nullopt, noticeVisibilityYesterday},
};
const char* const noticeVisibilityAudiences[] = {"All", "Parents", "Teachers", "Students"};

// The titles in visible must be spelled exactly as storeNotices builds them, for example
// "due/Parents". Their order is free, since the test sorts them.
struct NoticeVisibilityCase {
    const char* name;
    AppUser viewer;
    QStringList visible;
};

class NoticeViewers : public ::testing::TestWithParam<NoticeVisibilityCase> {
protected:
    // One notice of school A for each status and audience, titled "<status>/<audience>".
    void storeNotices(CommunicationScreensHarness& env) {
        // Counts on across both loops, so 8 statuses with 4 audiences give 32 notices dated 08:00
        // to 08:31. More than 60 notices would make the QTime invalid.
        int minute = 0;
        for (const NoticeVisibilityStatus& status : noticeVisibilityStatuses)
            for (const char* audience : noticeVisibilityAudiences) {
                const Notice notice{.title = QString::fromLatin1(status.name) + QLatin1Char('/') +
                                             QString::fromLatin1(audience),
                                    .content = QStringLiteral("Details follow."),
                                    .date = PreciseDateTime(QDateTime(QDate(2026, 5, 20), QTime(8, minute++))),
                                    .priority = QStringLiteral("Normal"),
                                    .audience = QString::fromLatin1(audience),
                                    .type = QStringLiteral("Notice")};
                std::optional<NoticeLifecycle> lifecycle;
                // For "none" the optional stays empty, so the notice is stored with no lifecycle
                // at all, which differs from a lifecycle with default values. The viewers still
                // expect such notices when the audience fits.
                if (status.status) {
                    lifecycle = NoticeLifecycle{};
                    lifecycle->schoolId = testing::communicationScreensSchool;
                    lifecycle->status = *status.status;
                    lifecycle->expiresAt = status.expiresAt;
                    lifecycle->scheduledAt = status.scheduledAt;
                }
                env.storeNotice(notice, lifecycle);
            }
    }
};

TEST_P(NoticeViewers, TheBoardSearchAndInboxShowOnlyTheViewersNotices) {
    const NoticeVisibilityCase& c = GetParam();
    CommunicationScreensHarness env(c.viewer);
    // The harness's school follows the viewer, so the administrator of school-b looks from that
    // school while the lifecycles name communicationScreensSchool.
    env.schoolInEffect = c.viewer.schoolId;
    storeNotices(env);
    // Each list is sorted before it is compared, so the order a screen chooses plays no part.
    // Duplicates still count: a notice shown twice makes the lists differ in length and fails the
    // check.
    QStringList expected = c.visible;
    expected.sort();

    env.go(QStringLiteral("/dashboard/communications/notices"));
    auto* board = env.page<NoticeBoardScreen>();
    ASSERT_NE(board, nullptr);
    QStringList onBoard;
    for (const NoticeCard* card : board->cards())
        onBoard << card->title().remove(QStringLiteral("[Notice] ")); // a card names the type first
    onBoard.sort();
    EXPECT_EQ(onBoard, expected) << "the notice board";

    env.go(QStringLiteral("/dashboard/communications/search"));
    auto* search = env.page<CommunicationSearchScreen>();
    ASSERT_NE(search, nullptr);
    // The search has a loading state, so its model is read only once that has ended; before then
    // the list could lack notices that are still to come.
    ASSERT_TRUE(testing::processEventsUntil([search] { return !search->isLoading(); }));
    QStringList found;
    for (const Notice& notice : search->noticeModel()->notices())
        found << notice.title;
    found.sort();
    EXPECT_EQ(found, expected) << "the search";

    env.go(QStringLiteral("/dashboard/communications/inbox"));
    auto* inbox = env.page<UnifiedInboxScreen>();
    ASSERT_NE(inbox, nullptr);
    QStringList inInbox;
    for (const UnifiedInboxItem& item : inbox->model()->items())
        inInbox << item.title;
    inInbox.sort();
    EXPECT_EQ(inInbox, expected) << "the inbox";
}

// An administrator with a uid and school of their own. The expected list is empty, so a broad role
// must not open another school's notices, not even those for "All".
AppUser noticeVisibilityOtherSchoolAdmin() {
    AppUser admin = communicationScreensUser(UserRole::schoolAdmin, QStringLiteral("u-admin-b"));
    admin.schoolId = QStringLiteral("school-b");
    return admin;
}

// Each of the three readers expects 6 of the 32 notices: the statuses none, published and due,
// each for "All" and for the reader's own audience. The last argument turns the name into the
// test's suffix, so names must be unique and hold only letters, digits or underscores, as
// GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Viewers, NoticeViewers,
                         ::testing::Values(NoticeVisibilityCase{"teacher",
                                                                communicationScreensUser(UserRole::teacher),
                                                                {"none/All", "none/Teachers", "published/All",
                                                                 "published/Teachers", "due/All", "due/Teachers"}},
                                           NoticeVisibilityCase{"parent",
                                                                communicationScreensUser(UserRole::parent),
                                                                {"none/All", "none/Parents", "published/All",
                                                                 "published/Parents", "due/All", "due/Parents"}},
                                           NoticeVisibilityCase{"student",
                                                                communicationScreensUser(UserRole::student),
                                                                {"none/All", "none/Students", "published/All",
                                                                 "published/Students", "due/All", "due/Students"}},
                                           NoticeVisibilityCase{
                                               "anotherSchoolsAdmin", noticeVisibilityOtherSchoolAdmin(), {}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
