/*
 * Pins the rules of the communication platform engine: which status moves are allowed, when a
 * notice is visible to a role, when a scheduled notice is due, and how the unified inbox is
 * sorted. The engine is given its inputs directly, the current time included, so no clock or store
 * takes part. The status moves are checked for every pair against a list of the allowed ones,
 * while visibility and sorting are tables of named cases.
 */
#include "app/features/communication/domain/communication_platform_engine.h"

#include "app/core/session/user_role.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace morvik {
namespace {

using S = NoticeLifecycleStatus;

// Six statuses make 36 pairs. A status added to the enum has to be added here by hand, or its
// moves go unchecked.
const std::vector<S> everyNoticeStatus{S::draft,    S::pendingApproval, S::published,
                                       S::archived, S::scheduled,       S::expired};

// The allowed moves besides a move to the same status.
const std::set<std::pair<S, S>> allowedMoves{
    {S::draft, S::pendingApproval},    {S::draft, S::scheduled},           {S::draft, S::published},
    {S::draft, S::archived},           {S::pendingApproval, S::published}, {S::pendingApproval, S::draft},
    {S::pendingApproval, S::archived}, {S::scheduled, S::published},       {S::scheduled, S::draft},
    {S::scheduled, S::archived},       {S::published, S::archived},        {S::archived, S::draft},
    {S::expired, S::archived},
};

class NoticeTransitionTable : public ::testing::TestWithParam<std::pair<S, S>> {};

TEST_P(NoticeTransitionTable, AllowsTheListedMovesAndNamesBothStatusesOfARefusal) {
    const auto [from, to] = GetParam();
    const std::optional<QString> refusal = CommunicationPlatformEngine().validateTransition(from, to);
    // Of the 36 pairs, 13 are listed and 6 keep the status, so 19 pass and the other 17 must be
    // refused.
    if (from == to || allowedMoves.contains({from, to})) {
        EXPECT_FALSE(refusal) << refusal->toStdString();
        return;
    }
    ASSERT_TRUE(refusal);
    // Built from the status names, so the expected text follows a renamed status; the separate
    // test of archived to published below fixes the literal words.
    EXPECT_EQ(*refusal, QStringLiteral("Invalid transition ") + noticeLifecycleStatusName(from) +
                            QString::fromUtf8(" \u2192 ") + noticeLifecycleStatusName(to));
}

std::vector<std::pair<S, S>> everyStatusPair() {
    std::vector<std::pair<S, S>> pairs;
    for (S from : everyNoticeStatus)
        for (S to : everyNoticeStatus)
            pairs.emplace_back(from, to);
    return pairs;
}

INSTANTIATE_TEST_SUITE_P(EveryPair, NoticeTransitionTable, ::testing::ValuesIn(everyStatusPair()),
                         [](const ::testing::TestParamInfo<std::pair<S, S>>& info) {
                             // Each pair occurs once, so joining the two names gives a unique test
                             // name such as archived_published.
                             return (noticeLifecycleStatusName(info.param.first) + QLatin1Char('_') +
                                     noticeLifecycleStatusName(info.param.second))
                                 .toStdString();
                         });

TEST(NoticeTransitionTable, ArchivedToPublishedIsRefusedInTheseWords) {
    EXPECT_EQ(CommunicationPlatformEngine().validateTransition(S::archived, S::published),
              QString::fromUtf8("Invalid transition archived \u2192 published"));
}

// A fixed moment, 1 June 2026 09:00 local time, that the schedules and expiries below are measured
// from.
const QDateTime visibilityNow(QDate(2026, 6, 1), QTime(9, 0), Qt::LocalTime);

struct VisibilityCase {
    const char* name;
    std::optional<S> status; // none: no lifecycle record
    std::optional<QDateTime> scheduledAt;
    std::optional<QDateTime> expiresAt;
    const char* audience;
    UserRole role;
    bool visible;

    friend void PrintTo(const VisibilityCase& c, std::ostream* os) { *os << c.name; }
};

class NoticeVisibility : public ::testing::TestWithParam<VisibilityCase> {};

TEST_P(NoticeVisibility, FollowsTheStatusTheScheduleTheExpiryAndTheAudience) {
    const VisibilityCase& c = GetParam();
    std::optional<NoticeLifecycle> lifecycle;
    // Without a status no record is made and the engine gets a null pointer, so the case's times
    // would have no effect.
    if (c.status)
        lifecycle = NoticeLifecycle{.noticeId = "n-1",
                                    .schoolId = "school-a",
                                    .status = *c.status,
                                    .expiresAt = c.expiresAt,
                                    .scheduledAt = c.scheduledAt};
    const Notice notice{.id = "n-1", .audience = QString::fromLatin1(c.audience)};
    EXPECT_EQ(CommunicationPlatformEngine().isVisibleToAudience(lifecycle ? &*lifecycle : nullptr, notice,
                                                                userRoleName(c.role), visibilityNow),
              c.visible);
}

// Defined after visibilityNow because both are computed from it at start-up, in the order of
// definition: 08:00 the same day, and 09:00 on 2 June.
const QDateTime hourAgo = visibilityNow.addSecs(-3600);
const QDateTime tomorrow = visibilityNow.addDays(1);

// The two limits treat the exact moment differently: a schedule for 09:00 is already visible at
// 09:00, while an expiry at 09:00 already hides the notice. A stored expired status does not hide
// by itself; the expiry time decides, so one expiring tomorrow still shows. Draft, pending and
// archived notices stay hidden even though their audience is All. Staff covers the HR manager, the
// accountant and the school administrator, but neither the principal nor the librarian.
INSTANTIATE_TEST_SUITE_P(
    Table, NoticeVisibility,
    ::testing::Values(
        VisibilityCase{"no record: the audience alone", std::nullopt, {}, {}, "All", UserRole::student, true},
        VisibilityCase{"published", S::published, {}, {}, "All", UserRole::parent, true},
        VisibilityCase{"draft", S::draft, {}, {}, "All", UserRole::schoolAdmin, false},
        VisibilityCase{"pending approval", S::pendingApproval, {}, {}, "All", UserRole::principal, false},
        VisibilityCase{"archived", S::archived, {}, {}, "All", UserRole::teacher, false},
        VisibilityCase{"scheduled without a time is due", S::scheduled, {}, {}, "All", UserRole::student, true},
        VisibilityCase{"scheduled an hour ago", S::scheduled, hourAgo, {}, "All", UserRole::student, true},
        VisibilityCase{"scheduled for tomorrow", S::scheduled, tomorrow, {}, "All", UserRole::student, false},
        VisibilityCase{"scheduled for exactly now", S::scheduled, visibilityNow, {}, "All", UserRole::student, true},
        VisibilityCase{"expiring exactly now", S::published, {}, visibilityNow, "All", UserRole::student, false},
        VisibilityCase{"expiring tomorrow", S::published, {}, tomorrow, "All", UserRole::student, true},
        VisibilityCase{
            "stored expired without a past expiry", S::expired, {}, tomorrow, "All", UserRole::student, true},
        VisibilityCase{"stored expired and past", S::expired, {}, hourAgo, "All", UserRole::student, false},
        VisibilityCase{
            "teachers reach a class teacher", S::published, {}, {}, "Teachers", UserRole::classTeacher, true},
        VisibilityCase{"teachers miss a parent", S::published, {}, {}, "Teachers", UserRole::parent, false},
        VisibilityCase{"staff reach the HR manager", S::published, {}, {}, "Staff", UserRole::hrManager, true},
        VisibilityCase{"staff reach the accountant", S::published, {}, {}, "Staff", UserRole::accountant, true},
        VisibilityCase{
            "staff reach a school administrator", S::published, {}, {}, "Staff", UserRole::schoolAdmin, true},
        VisibilityCase{"staff miss the principal", S::published, {}, {}, "Staff", UserRole::principal, false},
        VisibilityCase{"staff miss the librarian", S::published, {}, {}, "Staff", UserRole::librarian, false},
        VisibilityCase{"students reach a student", std::nullopt, {}, {}, "Students", UserRole::student, true},
        VisibilityCase{"parents miss a student", std::nullopt, {}, {}, "Parents", UserRole::student, false},
        VisibilityCase{"an empty audience reaches everyone", std::nullopt, {}, {}, "", UserRole::receptionist, true},
        VisibilityCase{"an audience named as the role", std::nullopt, {}, {}, "Principal", UserRole::principal, true},
        VisibilityCase{
            "admins reach the campus administrator", std::nullopt, {}, {}, "Admins", UserRole::campusAdmin, true}));

TEST(NoticeDuePublication, OnlyAScheduledRecordWhoseTimeHasComeIsDue) {
    const CommunicationPlatformEngine engine;
    NoticeLifecycle lifecycle{.noticeId = "n-1", .schoolId = "s", .status = S::scheduled, .scheduledAt = tomorrow};
    EXPECT_FALSE(engine.isDueToPublish(lifecycle, visibilityNow));
    // Asked at exactly the scheduled time, the record is due; the limit is inclusive, as it is for
    // visibility.
    EXPECT_TRUE(engine.isDueToPublish(lifecycle, tomorrow));
    lifecycle.status = S::draft;
    // A missing time counts as due for a scheduled notice's visibility, so this makes sure that a
    // draft without one is not due to publish.
    lifecycle.scheduledAt.reset();
    EXPECT_FALSE(engine.isDueToPublish(lifecycle, visibilityNow));
}

// The id doubles as the title, and the expected orders are lists of ids. An empty priority stands
// for an entry that has none.
UnifiedInboxItem inboxEntry(const char* id, const char* priority, QDateTime date, bool pinned = false) {
    return UnifiedInboxItem{.id = QString::fromLatin1(id),
                            .title = QString::fromLatin1(id),
                            .date = std::move(date),
                            .priority = QString::fromLatin1(priority),
                            .pinned = pinned};
}

struct InboxOrderCase {
    const char* name;
    std::vector<UnifiedInboxItem> items;
    QStringList expected;

    friend void PrintTo(const InboxOrderCase& c, std::ostream* os) { *os << c.name; }
};

class InboxOrder : public ::testing::TestWithParam<InboxOrderCase> {};

TEST_P(InboxOrder, PutsPinnedFirstThenThePriorityWeightThenTheNewest) {
    const InboxOrderCase& c = GetParam();
    // Copied before the sort, so the last check would see a change made to the caller's list.
    const std::vector<UnifiedInboxItem> passed = c.items;
    QStringList order;
    for (const UnifiedInboxItem& item : CommunicationPlatformEngine().sortInbox(c.items))
        order << item.id;
    EXPECT_EQ(order, c.expected);
    EXPECT_EQ(c.items, passed) << "the argument stays as it was";
}

// A year apart, so a case where the older entry leads shows that pinning or weight counts before
// the date.
const QDateTime inboxToday(QDate(2026, 6, 1), QTime(9, 0));
const QDateTime inboxLastYear(QDate(2025, 6, 1), QTime(9, 0));

// In the second case the normal entry, dated 2 June 2026, is the newest and still comes last, as
// weight goes before date. In the third, the normal entry of last year leads one without a
// priority dated 2 June, so an empty priority weighs less than normal; the emergency entry of 1
// June comes after both. In the last, the two high entries precede the normal one, and the newer
// of the two leads.
INSTANTIATE_TEST_SUITE_P(
    Cases, InboxOrder,
    ::testing::Values(
        InboxOrderCase{"a pinned low notice of last year before an unpinned high one of today",
                       {inboxEntry("high-today", "High", inboxToday), inboxEntry("pinned", "", inboxLastYear, true)},
                       {"pinned", "high-today"}},
        InboxOrderCase{"urgent in any case weighs as high, so the newer leads",
                       {inboxEntry("high-old", "High", inboxLastYear), inboxEntry("urgent", "uRGENT", inboxToday),
                        inboxEntry("normal", "Normal", inboxToday.addDays(1))},
                       {"urgent", "high-old", "normal"}},
        InboxOrderCase{"emergency sorts below every normal item",
                       {inboxEntry("emergency", "Emergency", inboxToday), inboxEntry("normal", "normal", inboxLastYear),
                        inboxEntry("none", "", inboxToday.addDays(1))},
                       {"normal", "none", "emergency"}},
        InboxOrderCase{"pinned ones among themselves by weight, then by date",
                       {inboxEntry("pinned-normal", "Normal", inboxToday, true),
                        inboxEntry("pinned-high-old", "HIGH", inboxLastYear, true),
                        inboxEntry("pinned-high-new", "High", inboxToday, true)},
                       {"pinned-high-new", "pinned-high-old", "pinned-normal"}}));

} // namespace
} // namespace morvik
