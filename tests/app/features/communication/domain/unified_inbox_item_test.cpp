/*
 * Checks how notices and notifications are turned into the common UnifiedInboxItem. The notice
 * tests cover the kind, the read flag for a given reader, the shortened body and the full set of
 * carried fields. The notification tests cover the priority, the link and the date, each with its
 * fallback. Whole items are compared where possible, so a field that is not named in the expected
 * item must hold its default.
 */
#include "app/features/communication/domain/unified_inbox_item.h"

#include "app/features/communication/domain/app_notification.h"
#include "app/features/communication/domain/notice.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// Passed in as the current time, and used as the date when a notification's own cannot be read. It
// lies weeks after the other dates here, so a fallback cannot be mistaken for a parsed time.
const QDateTime inboxNow(QDate(2026, 6, 1), QTime(9, 0));

// Only type and content vary. The two attachments give the count of 2 expected below, and the
// single receipt makes "u1" a reader and "u2" not.
Notice inboxNotice(const QString& type, const QString& content) {
    return Notice{.id = "n1",
                  .title = "Sports day",
                  .content = content,
                  .date = PreciseDateTime(QDateTime(QDate(2026, 5, 2), QTime(8, 30))),
                  .priority = "Emergency",
                  .audience = "All",
                  .type = type,
                  .attachments = {"a.pdf", "b.pdf"},
                  .readReceipts = {"u1"}};
}

struct NoticeKindCase {
    const char* type;
    InboxItemKind kind;
};

class InboxItemOfNotice : public ::testing::TestWithParam<NoticeKindCase> {};

TEST_P(InboxItemOfNotice, TakesItsKindFromTheTypeInAnyCase) {
    EXPECT_EQ(inboxItemFromNotice(inboxNotice(QString::fromLatin1(GetParam().type), "Body"), "u1").kind,
              GetParam().kind);
}

// "ANNOUNCEMENT" and "broadcast" show that case is ignored. "Holiday" names no kind and falls back
// to notice instead of failing.
INSTANTIATE_TEST_SUITE_P(Types, InboxItemOfNotice,
                         ::testing::Values(NoticeKindCase{"Circular", InboxItemKind::circular},
                                           NoticeKindCase{"ANNOUNCEMENT", InboxItemKind::announcement},
                                           NoticeKindCase{"broadcast", InboxItemKind::broadcast},
                                           NoticeKindCase{"Notice", InboxItemKind::notice},
                                           NoticeKindCase{"Holiday", InboxItemKind::notice}));

// The item's id is the notice's id with a "notice_" prefix, which keeps it apart from a "notif_"
// item of the same number; sourceId keeps the bare "n1" that leads back to the notice.
TEST(InboxItemOfNotice, CarriesTheNoticeWithItsIdLinkAttachmentsAndTheReadersReceipt) {
    const UnifiedInboxItem item = inboxItemFromNotice(inboxNotice("Notice", "Body"), "u1");
    EXPECT_EQ(item, (UnifiedInboxItem{.id = "notice_n1",
                                      .kind = InboxItemKind::notice,
                                      .title = "Sports day",
                                      .body = "Body",
                                      .date = QDateTime(QDate(2026, 5, 2), QTime(8, 30)),
                                      .priority = "Emergency",
                                      .isRead = true,
                                      .deepLink = "/dashboard/communications/notices",
                                      .attachmentCount = 2,
                                      .sourceId = "n1"}));
    EXPECT_FALSE(inboxItemFromNotice(inboxNotice("Notice", "Body"), "u2").isRead);
}

// The receipts hold an empty text here, so a plain search for the reader id would answer true. The
// empty id has to be ruled out before the list is consulted.
TEST(InboxItemOfNotice, AnEmptyReaderIdReadsNothingEvenAmongTheReceipts) {
    Notice notice = inboxNotice("Notice", "Body");
    notice.readReceipts = {""};
    EXPECT_FALSE(inboxItemFromNotice(notice, "").isRead);
}

// The limit counts the characters kept, not the length of the result: 121 characters become the
// first 120 plus the ellipsis, which is again 121.
TEST(InboxItemOfNotice, ShowsABodyOf120CharactersWholeAndCutsOneOf121) {
    const QString exact(120, QLatin1Char('x'));
    EXPECT_EQ(inboxItemFromNotice(inboxNotice("Notice", exact), "u1").body, exact);
    EXPECT_EQ(inboxItemFromNotice(inboxNotice("Notice", exact + "y"), "u1").body, exact + QStringLiteral("…"));
}

struct NotificationPriorityCase {
    const char* category;
    const char* priority;
};

class InboxItemOfNotification : public ::testing::TestWithParam<NotificationPriorityCase> {};

// Unlike a notice's type, the category is compared with its case: "Alert" gives "High", while
// "alert" gives "Normal".
TEST_P(InboxItemOfNotification, IsHighOnlyForTheCategoryAlertExactly) {
    AppNotification notification{.id = "x", .category = QString::fromLatin1(GetParam().category)};
    EXPECT_EQ(inboxItemFromNotification(notification, inboxNow).priority, QString::fromLatin1(GetParam().priority));
}

INSTANTIATE_TEST_SUITE_P(Categories, InboxItemOfNotification,
                         ::testing::Values(NotificationPriorityCase{"Alert", "High"},
                                           NotificationPriorityCase{"alert", "Normal"},
                                           NotificationPriorityCase{"Info", "Normal"}));

// No category is set, so the priority is "Normal". The timestamp text carries no zone and is
// expected as the same wall-clock time, 07:15.
TEST(InboxItemOfNotification, CarriesTheNotificationAndItsLinkOrTheNotificationCentre) {
    const AppNotification notification{.id = "m1",
                                       .title = "Fee due",
                                       .message = "Pay by Friday",
                                       .timestamp = "2026-05-03T07:15:00.000",
                                       .isRead = true,
                                       .deepLink = "/dashboard/fees"};
    EXPECT_EQ(inboxItemFromNotification(notification, inboxNow),
              (UnifiedInboxItem{.id = "notif_m1",
                                .kind = InboxItemKind::notification,
                                .title = "Fee due",
                                .body = "Pay by Friday",
                                .date = QDateTime(QDate(2026, 5, 3), QTime(7, 15)),
                                .priority = "Normal",
                                .isRead = true,
                                .deepLink = "/dashboard/fees",
                                .sourceId = "m1"}));
    AppNotification unlinked = notification;
    // Both fallbacks are tried on one copy: no link leads to the notification centre, and a text
    // that is no date takes the time passed in.
    unlinked.deepLink.reset();
    unlinked.timestamp = "yesterday";
    const UnifiedInboxItem item = inboxItemFromNotification(unlinked, inboxNow);
    EXPECT_EQ(item.deepLink, "/dashboard/notifications");
    EXPECT_EQ(item.date, inboxNow) << "an unreadable time dates it now";
}

} // namespace
} // namespace morvik
