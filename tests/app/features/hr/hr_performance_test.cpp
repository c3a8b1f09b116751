/*
 * Checks performance reviews from the stored document to the row on the screen and back from the
 * review dialog to the document. Most tests write reviews directly, open the screen by its route
 * and compare each row as one line of text; the dialog test fills in the form and then looks at
 * both the stored document and the new row. The remaining tests work below the screen, on the
 * period and training rules, the permission to save and the limit of the list.
 */
#include "app/features/hr/presentation/hr_performance_screen.h"
#include "app/features/hr/data/hr_collections.h"

#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/form_dialog.h"
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/toggle_switch.h"
#include "app/features/hr/data/hr_repository.h"
#include "app/features/hr/domain/performance_review.h"
#include "app/features/hr/presentation/hr_providers.h"
#include "app/features/hr/presentation/hr_screen_parts.h"

#include "hr_screens_harness.h"

#include <gtest/gtest.h>

#include <QtWidgets/QPushButton>

namespace morvik {
namespace {

using testing::HrScreensHarness;
using testing::hrScreensSchool;
using testing::hrScreensUser;

// Stores a complete, readable review, so a test names only the fields it cares about. Entries in
// `fields` are set last and replace the defaults; an explicit null, as used for the comments
// below, replaces a default too.
void storeReview(HrScreensHarness& env, const QString& id, const QString& employeeId, DocumentMap fields = {}) {
    DocumentMap review{{"schoolId", hrScreensSchool},
                       {"employeeId", employeeId},
                       {"employeeName", "Asha Rao"},
                       {"period", "FY 2025"},
                       {"rating", "exceeds"},
                       {"kpis", DocumentMap{{"punctuality", 4}, {"quality", 3.5}}},
                       {"reviewerId", "hr-1"},
                       {"comments", "Steady"},
                       {"promotionRecommended", false},
                       {"trainingNeeds", DocumentList{DocumentValue("Pedagogy workshop")}},
                       {"createdAt", Timestamp::fromDateTime(env.clock_.now())}};
    for (const auto& [key, value] : fields)
        review.set(key, value);
    ASSERT_TRUE(env.service().collection(collections::hrPerformanceReviews).doc(id).set(review));
}

// Turns each row into one string: title, then the subtitle with its line breaks shown as " | ",
// then "award" if the tile has a trailing widget. The widget's mere presence counts, not what it
// looks like.
QStringList reviewRows(const QWidget& screen) {
    QStringList rows;
    for (const ListTile* tile : screen.findChildren<ListTile*>())
        rows << tile->title() + " | " + tile->subtitle().replace('\n', " | ") + (tile->trailing() ? " | award" : "");
    return rows;
}

TEST(HrPerformanceReviews, ThePeriodIsTheCalendarYearAndTrainingFollowsThePromotion) {
    EXPECT_EQ(performanceReviewPeriod(QDateTime(QDate(2027, 3, 15), QTime(12, 0))), "FY 2027");
    // 2 January gives the same "FY 2027" as 15 March, so the label follows the calendar year and
    // not a financial year that starts in between.
    EXPECT_EQ(performanceReviewPeriod(QDateTime(QDate(2027, 1, 2), QTime(12, 0))), "FY 2027");
    EXPECT_EQ(performanceTrainingNeeds(true), QStringList());
    EXPECT_EQ(performanceTrainingNeeds(false), QStringList{"Pedagogy workshop"});
}

TEST(HrPerformanceScreen, ShowsEachReviewWithItsRatingScoresCommentsAndAward) {
    HrScreensHarness env;
    storeReview(env, "r1", "e1");
    // Covers the fallbacks: the unknown rating "superb" is shown as "meets", and null comments
    // leave an empty last line. With no scores either, the row ends in "KPIs:  |  | award", the
    // empty places being the scores and the comments.
    storeReview(env, "r2", "e2",
                {{"employeeName", "Vikram Shah"},
                 {"rating", "superb"},
                 {"kpis", DocumentMap{}},
                 {"comments", DocumentValue()},
                 {"promotionRecommended", true}});
    env.go("/dashboard/hr/performance");
    auto* screen = env.page<HrPerformanceScreen>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(reviewRows(*screen),
              (QStringList{"Asha Rao · FY 2025 | Rating: exceeds | KPIs: punctuality=4.0, quality=3.5 | Steady",
                           "Vikram Shah · FY 2025 | Rating: meets · Promotion recommended | KPIs:  |  | award"}));
}

TEST(HrPerformanceScreen, ATeacherSeesOnlyTheirOwnReviews) {
    // The user's id equals the employeeId of the first review, and that is the match which makes
    // it the teacher's own.
    HrScreensHarness env(hrScreensUser(UserRole::teacher, "t-1"));
    storeReview(env, "r1", "t-1");
    storeReview(env, "r2", "e2", {{"employeeName", "Vikram Shah"}});
    env.go("/dashboard/hr/performance");
    auto* screen = env.page<HrPerformanceScreen>();
    ASSERT_TRUE(screen);
    // ASSERT, because front() on an empty list below would be undefined; on failure the texts on
    // the screen are printed to show why.
    ASSERT_EQ(reviewRows(*screen).size(), 1) << testing::hrShownTexts(*screen).join('|').toStdString();
    EXPECT_TRUE(reviewRows(*screen).front().startsWith("Asha Rao"));
}

TEST(HrPerformanceScreen, AScoreThatIsNoNumberFailsTheListWhichTheScreenShows) {
    HrScreensHarness env;
    // A word in place of a number makes the whole list fail instead of showing the review without
    // that score, and the message gives the path to the faulty field.
    storeReview(env, "r1", "e1", {{"kpis", DocumentMap{{"punctuality", "good"}}}});
    env.go("/dashboard/hr/performance");
    auto* screen = env.page<HrPerformanceScreen>();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(reviewRows(*screen).isEmpty());
    EXPECT_TRUE(testing::hrShownTexts(*screen).join('|').contains("kpis.punctuality"));
}

TEST(HrPerformanceScreen, TheReviewDialogStoresTheChoicesAndNoScoresNobodyGave) {
    HrScreensHarness env;
    // Set before the dialog is used, as the stored period comes from this clock: 2 January 2027
    // becomes "FY 2027".
    env.clock_.set(QDateTime(QDate(2027, 1, 2), QTime(9, 0)));
    env.go("/dashboard/hr/performance");
    auto* screen = env.page<HrPerformanceScreen>();
    ASSERT_TRUE(screen);
    // With no employee to review, no dialog opens: the caller gets a null pointer and the user a
    // message.
    EXPECT_FALSE(screen->review());
    EXPECT_EQ(env.snackMessage(), "Add employees first");

    env.storeEmployee("e1", "Asha", "Academics");
    env.storeEmployee("e2", "Vikram", "Academics");
    // The screen learns of the new employees through the event loop; without the drain it could
    // still refuse for want of employees.
    testing::drainEvents();
    FormDialog* dialog = screen->review();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->title(), "Performance Review");
    auto* rating = dialog->findChild<AppDropdownField<PerformanceRating>*>("hrReviewRating");
    EXPECT_EQ(rating->value(), PerformanceRating::meets);
    // The field holds a position in the list of employees, not an id: 1 is the second one, Vikram,
    // stored as e2.
    dialog->findChild<AppDropdownField<int>*>("hrReviewEmployee")->setValue(1);
    rating->setValue(PerformanceRating::outstanding);
    dialog->findChild<ToggleSwitch*>("hrReviewPromotion")->setChecked(true);
    // The blanks at both ends are there to be trimmed before the comments are stored.
    dialog->findChild<MorvikTextField*>("hrReviewComments")->setText("  Leads the science club ");
    dialog->button("Save")->click();
    testing::drainEvents();

    const auto stored = env.service().collection(collections::hrPerformanceReviews).get();
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 1);
    const DocumentSnapshot& review = stored->documents().front();
    EXPECT_EQ(review.get("employeeId").toText(), "e2");
    EXPECT_EQ(review.get("employeeName").toText(), "Vikram Rao");
    EXPECT_EQ(review.get("period").toText(), "FY 2027");
    EXPECT_EQ(review.get("rating").toText(), "outstanding");
    EXPECT_EQ(review.get("kpis").toMap(), DocumentMap()) << "no invented scores";
    EXPECT_EQ(review.get("reviewerId").toText(), "hr-1");
    EXPECT_EQ(review.get("comments").toText(), "Leads the science club");
    EXPECT_TRUE(review.get("promotionRecommended").toBool());
    // Empty because the promotion was recommended; without it the review would carry the "Pedagogy
    // workshop".
    EXPECT_EQ(review.get("trainingNeeds").toList(), DocumentList());
    // The row appears without the screen being opened again, so the list follows the save.
    EXPECT_EQ(reviewRows(*screen),
              QStringList{"Vikram Rao · FY 2027 | Rating: outstanding · Promotion recommended | KPIs:  | Leads the "
                          "science club | award"});
}

// The review is about the very user who saves it, and it is still refused: being its subject does
// not replace the hrManage permission. The empty collection shows that the refusal comes before
// anything is written.
TEST(HrPerformanceReviews, ASaveNeedsHrManage) {
    for (UserRole role : {UserRole::accountant, UserRole::teacher}) {
        HrScreensHarness env(hrScreensUser(role, "u-1"));
        PerformanceReview review;
        review.employeeId = "u-1";
        const auto saved = hrRepositoryOf(env.container())->saveReview(review);
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.failure().message, "Permission denied: hrManage");
        EXPECT_TRUE(env.service().collection(collections::hrPerformanceReviews).get()->isEmpty());
    }
}

// 120 reviews are stored and 100 come back. They carry just a school and an employee, so this also
// shows that a review without its other fields does not make the list fail.
TEST(HrPerformanceReviews, TheListHoldsAtMost100) {
    HrScreensHarness env;
    const DocumentDatabase service = env.service();
    WriteBatch batch = service.batch();
    for (int i = 0; i < 120; ++i)
        batch.set(service.collection(collections::hrPerformanceReviews).doc(QStringLiteral("r%1").arg(i)),
                  {{"schoolId", hrScreensSchool}, {"employeeId", "e1"}});
    ASSERT_TRUE(batch.commit());
    // The subscription has to stay in scope until the reads below, as it keeps the provider
    // following the database while the events are drained.
    const Subscription watching = env.container().watch(hrReviewsProvider, [](const auto&) {});
    testing::drainEvents();
    ASSERT_TRUE(env.container().read(hrReviewsProvider).valueOrNull());
    EXPECT_EQ(env.container().read(hrReviewsProvider).valueOrNull()->size(), 100u);
}

} // namespace
} // namespace morvik
