/*
 * Drives the communication search screen through its route over an in-memory store and checks its
 * two result lists, notices and delivery logs. Each test stores its documents first, then open()
 * goes to the screen and waits for its reads. type() or a channel chip narrows the lists, and the
 * tests read the titles back from the screen's models. The helpers that follow open() work on the
 * `screen` pointer it sets. Failures are arranged before open(): the harness's notice script fails
 * the notices alone, the unreachable backend fails both lists.
 */
#include "app/features/communication/presentation/screens/communication_search_screen.h"

#include "app/core/presentation/morvik_text_field.h"
#include "app/features/communication/data/communication_log_dto.h"
#include "app/features/communication/presentation/widgets/communication_log_models.h"
#include "app/features/communication/presentation/widgets/communication_tile_delegate.h"
#include "app/features/communication/presentation/widgets/notice_search_model.h"
#include "document_database/memory_document_database.h"

#include "communication_screens_harness.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::CommunicationScreensHarness;
using testing::communicationScreensSchool;
using testing::communicationScreensUser;

// A school administrator's search over documents of school A laid down past the rules.
class CommunicationSearch : public ::testing::Test {
protected:
    // The harness builds its session and access rules from this user, so a derived fixture has to
    // choose another user here, not in the test body.
    explicit CommunicationSearch(std::optional<AppUser> user = communicationScreensUser(UserRole::schoolAdmin))
        : env(user) {}

    // A log entry `minute` minutes after seven o'clock.
    void log(const QString& title, CommunicationChannel channel, DeliveryStatus status, int minute,
             const char* recipient = "+919800000000") {
        // The entry's age decides its place in the list: `minute` 30 gives 07:30 on 1 June 2026,
        // and anything under 120 lies before the harness clock's 09:00.
        CommunicationLog entry{.channel = channel,
                               .status = status,
                               .title = title,
                               .body = QStringLiteral("Body"),
                               .createdAt = QDateTime(QDate(2026, 6, 1), QTime(7, 0)).addSecs(60 * minute),
                               .schoolId = communicationScreensSchool};
        // A null `recipient` leaves the address unset, which is different from storing an empty
        // one.
        if (recipient) entry.recipientAddress = QString::fromLatin1(recipient);
        ASSERT_TRUE(
            env.service().collection(QStringLiteral("communication_logs")).add(communicationLogToDocument(entry)));
    }
    // An ASSERT here ends only this helper, not the test that called it; if the page is not found,
    // `screen` stays null.
    void open() {
        env.go(QStringLiteral("/dashboard/communications/search"));
        screen = env.page<CommunicationSearchScreen>();
        ASSERT_NE(screen, nullptr);
        // The harness's settle() knows the inbox, the circulars and the notice board and returns
        // at once for other pages, so the wait for this screen's reads has to be made here.
        ASSERT_TRUE(testing::processEventsUntil([this] { return !screen->isLoading(); }));
        testing::drainEvents();
    }
    // Replaces the whole search text, so each call is a new search and not an addition to the last
    // one.
    void type(const QString& text) {
        screen->searchField()->setText(text);
        testing::drainEvents();
    }
    // Titles come in model order, so comparing the list checks the sorting and the count as well
    // as the matches.
    QStringList noticeTitles() const {
        QStringList titles;
        for (const Notice& notice : screen->noticeModel()->notices())
            titles << notice.title;
        return titles;
    }
    QStringList logTitles() const {
        QStringList titles;
        for (const CommunicationLog& entry : screen->logModel()->entries())
            titles << entry.title;
        return titles;
    }
    // A null widget or one that is not a label gives an empty text, the same as a label with
    // nothing to say.
    static QString stateText(QWidget* state) {
        const auto* label = qobject_cast<QLabel*>(state);
        return label ? label->text() : QString();
    }

    CommunicationScreensHarness env;
    CommunicationSearchScreen* screen = nullptr;
};

// An empty `titles` also means that the list is hidden and the "No matching notices" text shows in
// its place.
struct CommunicationNoticeSearchCase {
    const char* name;
    const char* text;
    QStringList titles;
};

class CommunicationNoticeSearch : public CommunicationSearch,
                                  public ::testing::WithParamInterface<CommunicationNoticeSearchCase> {};

TEST_P(CommunicationNoticeSearch, MatchesTitleContentOrTypeInAnyCaseAndShowsTheFirstTen) {
    // Twelve notices of 1 to 12 May and the fee reminder of the 13th make thirteen for school A,
    // three more than are shown. With the newest first, Notice 3, 2 and 1 fall off the unfiltered
    // list.
    for (int day = 1; day <= 12; ++day)
        env.addNotice(QStringLiteral("Notice %1").arg(day), QStringLiteral("Notice"), QStringLiteral("Normal"), day);
    // Only the content holds "TERM", so the search for "term" can find this notice by no other
    // field.
    env.addNotice(QStringLiteral("Fee reminder"), QStringLiteral("Circular"), QStringLiteral("High"), 13, {},
                  communicationScreensSchool, QStringLiteral("Pay the TERM fee by Friday."));
    // This one fits both "term" and "CIRCULAR" and is the newest of all, so it would lead those
    // lists if another school's notices were let in.
    env.addNotice(QStringLiteral("Term fee of B"), QStringLiteral("Circular"), QStringLiteral("High"), 14, {},
                  QStringLiteral("school-b"));
    open();
    type(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(noticeTitles(), GetParam().titles) << GetParam().name;
    EXPECT_EQ(screen->noticeList()->isVisible(), !GetParam().titles.isEmpty());
    EXPECT_EQ(stateText(screen->noticeState()), GetParam().titles.isEmpty() ? "No matching notices" : "");
}

// "notice 1" matches as a part of the title, so it finds 10, 11 and 12 too. Notice 1 itself is not
// among the ten newest, yet it is found: the limit of ten applies after the filter, not before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommunicationNoticeSearch,
    ::testing::Values(
        CommunicationNoticeSearchCase{"an empty text lists the first ten",
                                      "",
                                      {"Fee reminder", "Notice 12", "Notice 11", "Notice 10", "Notice 9", "Notice 8",
                                       "Notice 7", "Notice 6", "Notice 5", "Notice 4"}},
        CommunicationNoticeSearchCase{"the content, trimmed and in another case", "  term  ", {"Fee reminder"}},
        CommunicationNoticeSearchCase{"the type", "CIRCULAR", {"Fee reminder"}},
        CommunicationNoticeSearchCase{"the title", "notice 1", {"Notice 12", "Notice 11", "Notice 10", "Notice 1"}},
        CommunicationNoticeSearchCase{"nothing matches", "sports", {}}));

TEST_F(CommunicationSearch, ANoticeRowShowsTypeAudienceAndDateAndATapOpensTheNoticeBoard) {
    env.addNotice(QStringLiteral("Fee reminder"), QStringLiteral("Circular"), QStringLiteral("High"), 13);
    open();
    const QModelIndex row = screen->noticeModel()->index(0);
    EXPECT_EQ(row.data().toString(), "Fee reminder");
    EXPECT_EQ(row.data(tileSubtitleRole).toString(), "Circular \u00B7 All \u00B7 May 13, 2026");
    EXPECT_EQ(row.data(tileLeadingIconRole).toString(), "campaign");
    // The rows are items of the view and not widgets, so the click goes to the viewport, at the
    // row's rectangle in viewport coordinates.
    QTest::mouseClick(screen->noticeList()->viewport(), Qt::LeftButton, {},
                      screen->noticeList()->visualRect(row).center());
    testing::drainEvents();
    EXPECT_EQ(env.location(), "/dashboard/communications/notices");
}

TEST_F(CommunicationSearch, SearchesTheNewest50LogEntriesOfTheChosenChannel) {
    // Five old entries, then 50 newer ones: every fifth SMS, the rest push.
    for (int n = 0; n < 5; ++n)
        log(QStringLiteral("Old %1").arg(n), CommunicationChannel::sms, DeliveryStatus::sent, n);
    // Entry 0 to 49 run from 07:10 to 07:59, after the old ones of 07:00 to 07:04. The SMS entries
    // are 0, 5, 10 and so on up to 45, ten in all, and Entry 45 alone has an e-mail address as its
    // recipient.
    for (int n = 0; n < 50; ++n)
        log(QStringLiteral("Entry %1").arg(n), n % 5 ? CommunicationChannel::fcm : CommunicationChannel::sms,
            DeliveryStatus::sent, 10 + n, n == 45 ? "parent@example.com" : "+919800000000");
    open();
    EXPECT_EQ(logTitles().size(), 50);
    EXPECT_EQ(logTitles().front(), "Entry 49");
    EXPECT_TRUE(screen->allChannelsChip()->isChecked());

    type(QStringLiteral("old"));
    EXPECT_TRUE(logTitles().isEmpty()) << "an entry older than the newest 50 is not searched";
    EXPECT_EQ(stateText(screen->logState()), "No matching delivery logs");
    EXPECT_FALSE(screen->logList()->isVisible());

    // The spaces and capitals are ignored, and the match is on the recipient, since no title or
    // body contains this text.
    type(QStringLiteral(" PARENT@ "));
    EXPECT_EQ(logTitles(), QStringList{"Entry 45"});
    // Entry 45 is an SMS (45 % 5 is 0), so it passes the channel and the text together.
    screen->channelChip(CommunicationChannel::sms)->click();
    EXPECT_EQ(logTitles(), QStringList{"Entry 45"});
    screen->channelChip(CommunicationChannel::sms)->click();
    EXPECT_TRUE(screen->channelChip(CommunicationChannel::sms)->isChecked()) << "choosing it again keeps it";
    EXPECT_FALSE(screen->allChannelsChip()->isChecked());

    // Clearing the text keeps the channel. The five old entries are SMS as well and would make
    // fifteen here if the channel were applied before the cut to the newest 50.
    type(QString());
    EXPECT_EQ(logTitles().size(), 10);
    EXPECT_EQ(logTitles().front(), "Entry 45");
    // Entry 45 has an e-mail address but went by SMS; the chip goes by the channel, so nothing is
    // left.
    screen->channelChip(CommunicationChannel::email)->click();
    EXPECT_EQ(stateText(screen->logState()), "No matching delivery logs");
    screen->allChannelsChip()->click();
    EXPECT_EQ(logTitles().size(), 50);
    EXPECT_FALSE(screen->channelChip(CommunicationChannel::email)->isChecked());
}

TEST_F(CommunicationSearch, ALogRowShowsChannelStatusRecipientTimeAndBadgeAndATapOpensTheLogs) {
    // The null recipient is what puts the dash in the subtitle, and minute 30 is the 07:30 beside
    // it.
    log(QStringLiteral("Bus late"), CommunicationChannel::whatsapp, DeliveryStatus::failed, 30, nullptr);
    open();
    const QModelIndex row = screen->logModel()->index(0);
    EXPECT_EQ(row.data(tileSubtitleRole).toString(), "WhatsApp \u00B7 Failed\n\u2014 \u00B7 Jun 1, 07:30");
    EXPECT_EQ(row.data(tileLeadingIconRole).toString(), "chat");
    EXPECT_EQ(row.data(CommunicationLogListModel::badgeLabelRole).toString(), "Failed");
    EXPECT_EQ(row.data(CommunicationLogListModel::badgeStatusRole).toInt(), int(ErpBadgeStatus::error));
    QTest::mouseClick(screen->logList()->viewport(), Qt::LeftButton, {}, screen->logList()->visualRect(row).center());
    testing::drainEvents();
    EXPECT_EQ(env.location(), "/dashboard/communications/logs");
}

TEST_F(CommunicationSearch, AFailedNoticeReadShowsItsErrorAndTheLogsStillShow) {
    log(QStringLiteral("Bus late"), CommunicationChannel::whatsapp, DeliveryStatus::failed, 30);
    // The script fails the notice store before it reads anything, while the log entries do not
    // pass through that store.
    env.store.listFailure = ServerFailure(QStringLiteral("Notices offline"));
    open();
    EXPECT_EQ(stateText(screen->noticeState()),
              "Notices error: " + ServerFailure(QStringLiteral("Notices offline")).toString());
    EXPECT_FALSE(screen->noticeList()->isVisible());
    EXPECT_EQ(logTitles(), QStringList{"Bus late"});
}

TEST_F(CommunicationSearch, AnUnreachableCloudShowsBothErrorsNeverEmptyLists) {
    env.addNotice(QStringLiteral("Fee reminder"), QStringLiteral("Circular"), QStringLiteral("High"), 13);
    log(QStringLiteral("Bus late"), CommunicationChannel::whatsapp, DeliveryStatus::failed, 30);
    // Both collections hold a document by now, so an empty-list text in place of an error would be
    // a false statement to the user.
    env.ruledBackend()->setUnreachable(true);
    open();
    EXPECT_TRUE(stateText(screen->noticeState()).startsWith("Notices error: "))
        << stateText(screen->noticeState()).toStdString();
    EXPECT_TRUE(stateText(screen->logState()).startsWith("Logs error: "))
        << stateText(screen->logState()).toStdString();
    EXPECT_TRUE(stateText(screen->logState()).contains("unavailable"));
    // The error must outlast a new search text: with no notices read, "No matching notices" would
    // claim a search that never took place.
    type(QStringLiteral("fee"));
    EXPECT_TRUE(stateText(screen->noticeState()).startsWith("Notices error: ")) << "a search keeps the error";
    EXPECT_TRUE(noticeTitles().isEmpty());
    EXPECT_TRUE(logTitles().isEmpty());
}

class CommunicationSearchWithoutSchool : public CommunicationSearch {
protected:
    // Neither the user nor the session has a school. The harness's override reads `schoolInEffect`
    // when the provider is first asked, so it must be cleared before open().
    CommunicationSearchWithoutSchool()
        : CommunicationSearch(AppUser{.uid = QStringLiteral("u-schoolless"),
                                      .email = QStringLiteral("reader@school.test"),
                                      .role = UserRole::schoolAdmin}) {
        env.schoolInEffect = std::nullopt;
    }
};

// Both documents belong to school A. Without a school the screen must still finish loading, and it
// shows the ordinary empty texts, not errors.
TEST_F(CommunicationSearchWithoutSchool, ReadsNothing) {
    env.addNotice(QStringLiteral("Fee reminder"), QStringLiteral("Circular"), QStringLiteral("High"), 13);
    log(QStringLiteral("Bus late"), CommunicationChannel::whatsapp, DeliveryStatus::failed, 30);
    open();
    EXPECT_EQ(stateText(screen->noticeState()), "No matching notices");
    EXPECT_EQ(stateText(screen->logState()), "No matching delivery logs");
}

} // namespace
} // namespace morvik
