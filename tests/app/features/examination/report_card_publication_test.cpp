/*
 * Presses "Publish All" on the report card list and checks how many cards are published and what
 * the notice says. The screen's session writes through a backend that can be told to refuse its
 * next commits, so a run can be stopped between two batches. Storing and counting cards use the
 * database behind it directly and are not affected. A test stores its cards, starts the session,
 * builds the screen and presses, in that order. The `afterPress` hook runs once the question is
 * answered, before the remaining batches.
 */
#include "app/features/examination/presentation/screens/report_card_list_screen.h"

#include "app/core/presentation/widgets/content_slot.h"
#include "app/features/examination/data/report_card_dto.h"
#include "app/features/examination/presentation/report_card_providers.h"
#include "app/shell/tenant_access_rule_table.h"

#include "document_database/memory_document_database.h"
#include "document_database/tenant_access_rules.h"
#include "support/confirming.h"
#include "support/event_loop.h"
#include "support/forwarding_backend.h"
#include "support/ruled_signed_in_container.h"
#include "support/signed_in_container.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace morvik {
namespace {

// Makes `start` callable from the tests, so that each can store its cards before the container
// starts.
class PublishingSession : public testing::SignedInContainer {
public:
    using SignedInContainer::SignedInContainer;
    using SignedInContainer::start;
};

// The memory cloud, whose next commits can be made to fail (its own fault injection counts the rules'
// look-ups too).
class CommitFailingBackend final : public testing::ForwardingBackend {
public:
    using ForwardingBackend::ForwardingBackend;
    // While failingCommits is above 0 each commit takes one off it and returns "unavailable"
    // without reaching the inner database, so a failed batch writes nothing. At 0 the call is
    // passed on unchanged.
    PlatformResult<void> commit(const CallerIdentity& caller, const std::vector<DocumentWrite>& writes,
                                const std::vector<ReadVersion>& reads) override {
        if (failingCommits > 0) {
            --failingCommits;
            return PlatformError(QStringLiteral("unavailable"), QStringLiteral("Injected failure"));
        }
        return inner_->commit(caller, writes, reads);
    }
    int failingCommits = 0;
};

const AppUser publishingPrincipal{.uid = "u-principal", .role = UserRole::principal, .schoolId = "A"};

// A principal of school A over a memory cloud under the application's rules that can be made to fail,
// with `count` generated cards of examination e1 and one of another school.
class ReportCardPublication : public ::testing::Test {
protected:
    // session_ is given failing_, and failing_ wraps backend_. Members are initialised in the
    // order of their declaration, so these three must keep theirs.
    ReportCardPublication()
        : session_(publishingPrincipal,
                   std::make_shared<DocumentDatabase>(failing_, testing::ruledCallerOf(publishingPrincipal))) {
        // The rules belong to the inner database and look things up there, so their reads do not
        // go through failing_.
        backend_->setAccessRules(tenantAccessRulesFor(backend_, tenantAccessRuleTable()));
    }

    void seedCards(int count) {
        DocumentDatabase service(backend_, serviceCallerIdentity());
        const auto store = [&](const QString& id, const char* school) {
            ReportCard card;
            card.id = id;
            card.schoolId = school;
            card.studentId = "s-" + id;
            card.examId = "e1";
            card.status = "Generated";
            card.createdAt = QDateTime(QDate(2025, 3, 5), QTime(9, 0), Qt::UTC);
            ASSERT_TRUE(service.collection("report_cards").doc(id).set(documentMapFromJson(reportCardToJson(card))));
        };
        // The number is padded to four digits, so 1000 cards run from c0000 to c0999 and sort as
        // text in number order.
        for (int n = 0; n < count; ++n)
            store(QStringLiteral("c%1").arg(n, 4, 10, QLatin1Char('0')), "A");
        // This card has the same examination id e1, so publishing by examination alone, without
        // the school, would change it too.
        store("c-elsewhere", "B");
    }

    // Counts as the service, over the inner database. A failed read gives -1, which matches none
    // of the expected counts.
    int publishedCount(const char* school) {
        DocumentDatabase service(backend_, serviceCallerIdentity());
        auto cards = service.collection("report_cards")
                         .whereEqualTo("schoolId", school)
                         .whereEqualTo("status", "Published")
                         .get();
        return cards ? int(cards->size()) : -1;
    }

    // An absent label gives the same empty text as a label without text.
    QString notice(ReportCardListScreen& screen) {
        auto* label = screen.body()->findChild<QLabel*>("publicationNotice");
        return label ? label->text() : QString();
    }

    // Presses "Publish All", confirms it and runs the event loop until the list is shown again.
    void pressPublishAll(ReportCardListScreen& screen) {
        auto* publish = screen.body()->findChild<QPushButton*>("publishAll");
        // Read before the button is checked, so that a missing button can be reported together
        // with the list's own error.
        const auto shown = session_.container().read(reportCardListProvider("e1"));
        ASSERT_NE(publish, nullptr) << (shown.hasError() ? shown.failure().message.toStdString() : "no error");
        QTest::mouseClick(publish, Qt::LeftButton);
        ASSERT_TRUE(testing::answerConfirmation(screen, true));
        // At this point the question is answered but the loop has not been run here yet, so a hook
        // can look at the first batch or make the next one fail.
        afterPress();
        // Waits for a value, not merely for the end of loading, and then drains the events so that
        // the screen has caught up with it.
        ASSERT_TRUE(testing::processEventsUntil(
            [&] { return session_.container().read(reportCardListProvider("e1")).hasValue(); }));
        testing::drainEvents();
    }

    std::shared_ptr<MemoryDocumentDatabase> backend_ = std::make_shared<MemoryDocumentDatabase>();
    std::shared_ptr<CommitFailingBackend> failing_ = std::make_shared<CommitFailingBackend>(backend_);
    PublishingSession session_;
    // Does nothing unless a test replaces it. It runs at every press, so a test that presses twice
    // has to reset it or the failure is set up again.
    std::function<void()> afterPress = [] {};
};

TEST_F(ReportCardPublication, PublishAllPublishesAThousandCardsInBatchesAndSaysHowMany) {
    seedCards(1000);
    session_.start({});
    ReportCardListScreen screen(session_.container(), "e1");
    int turnsWithCommits = 0;
    // Holds the number of cards already published at this moment, which is one full batch.
    afterPress = [&] { turnsWithCommits = publishedCount("A"); };
    pressPublishAll(screen);
    EXPECT_EQ(turnsWithCommits, int(ReportCardRepository::publishBatchLimit))
        << "the first batch is committed before the window gets its turn back";
    EXPECT_EQ(publishedCount("A"), 1000);
    EXPECT_EQ(publishedCount("B"), 0);
    EXPECT_EQ(notice(screen), "Published 1000 report cards");
}

TEST_F(ReportCardPublication, AFailureAfterTheFirstBatchSaysHowManyWerePublishedAndASecondPressEnds) {
    seedCards(1000);
    session_.start({});
    ReportCardListScreen screen(session_.container(), "e1");
    // Set only after the first batch of 400 is stored, so the second commit is the one that fails
    // and 400 of 1000 remain published.
    afterPress = [&] { failing_->failingCommits = 1; };
    pressPublishAll(screen);
    EXPECT_EQ(publishedCount("A"), 400);
    EXPECT_EQ(notice(screen),
              "Error: Failed to publish report cards: unavailable: Injected failure (400 of 1000 report cards "
              "published)");
    afterPress = [] {};
    pressPublishAll(screen);
    EXPECT_EQ(publishedCount("A"), 1000);
    // The second press publishes only what is left, 1000 - 400 = 600, and the notice counts that
    // run alone.
    EXPECT_EQ(notice(screen), "Published 600 report cards");
}

TEST_F(ReportCardPublication, AnExaminationWithoutCardsToPublishPublishesNone) {
    seedCards(2);
    session_.start({});
    ReportCardListScreen screen(session_.container(), "e1");
    pressPublishAll(screen);
    EXPECT_EQ(notice(screen), "Published 2 report cards");
    // Both cards are published by now. The press still asks, runs and ends with a notice of 0
    // instead of an error.
    pressPublishAll(screen);
    EXPECT_EQ(notice(screen), "Published 0 report cards");
    EXPECT_EQ(publishedCount("A"), 2);
}

} // namespace
} // namespace morvik
