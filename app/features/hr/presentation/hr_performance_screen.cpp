/*
 * Lists performance reviews and adds new ones through a dialog. The reviews provider drives the
 * list: each change calls render(), which builds the rows anew. review() opens the dialog over a
 * snapshot of the employees, and its Save button gathers the fields into one record and hands it
 * to save(). The dialog closes only when that record was stored, so a failure loses nothing the
 * user entered.
 */
#include "app/features/hr/presentation/hr_performance_screen.h"

#include "app/core/errors/failure.h"
#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/form_dialog.h"
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/presentation/widgets/toggle_switch.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/hr/data/hr_repository.h"
#include "app/features/hr/domain/performance_review.h"
#include "app/features/hr/presentation/hr_providers.h"
#include "app/features/hr/presentation/hr_screen_parts.h"

#include "morvik/platform/clock.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

constexpr int reviewDialogWidth = 420;
const QColor reviewAwardColor(0xff, 0xa0, 0x00);

} // namespace

// Three parts on separate lines: rating with the optional promotion note, KPIs, and comments.
// Without comments the text still ends with the line break, so the last line is empty.
QString hrReviewSubtitle(const PerformanceReview& review) {
    return QStringLiteral("Rating: ") + PerformanceRatingX::name(review.rating) +
           (review.promotionRecommended ? QStringLiteral(" · Promotion recommended") : QString()) +
           QStringLiteral("\nKPIs: ") + performanceKpisText(review) + QLatin1Char('\n') +
           review.comments.value_or(QString());
}

HrPerformanceScreen::HrPerformanceScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container) {
    auto* column = new QVBoxLayout(this);
    list_ = new ContentSlot;
    column->addWidget(list_, 1);
    auto* add = new FilledIconButton(QStringLiteral("rate_review"), QStringLiteral("Review"), [this] { review(); });
    add->setObjectName(QStringLiteral("hrReviewAdd"));
    add->setVisible(hrSignedInMayWrite(container, HrArea::performanceReviews));
    column->addWidget(add, 0, Qt::AlignRight);
    scope_.watch(hrReviewsProvider, [this](const auto&) { render(); });
    // The list is not drawn from the employees, so the callback does nothing.
    scope_.watch(hrEmployeesProvider, [](const auto&) {});
    render();
}

// The builder handles only reviews that were read, and tells an empty list from a filled one.
void HrPerformanceScreen::render() {
    showAsyncContent(
        *list_, scope_.container().read(hrReviewsProvider),
        [](const std::vector<PerformanceReview>& reviews) -> QWidget* {
            if (reviews.empty())
                return new ErpEmptyState({.icon = QStringLiteral("star"),
                                          .title = QStringLiteral("No reviews yet"),
                                          .message = QStringLiteral("Capture teacher/staff evaluations and KPIs.")});
            std::vector<QWidget*> rows;
            for (const PerformanceReview& review : reviews) {
                // Stays null for a review without a promotion, so its tile is given nothing at the
                // trailing edge.
                QWidget* award = nullptr;
                if (review.promotionRecommended)
                    award = iconLabel(QStringLiteral("workspace_premium"), 24, reviewAwardColor);
                rows.push_back(new ListTile({.title = review.employeeName + QStringLiteral(" · ") + review.period,
                                             .subtitle = hrReviewSubtitle(review),
                                             .trailing = award,
                                             .dense = true}));
            }
            return hrDividedList(rows);
        });
}

// Returns null, with no dialog opened, when there are no employees to pick from. Otherwise the
// dialog is open on return and deletes itself on closing, so the pointer must not be used after
// that.
FormDialog* HrPerformanceScreen::review() {
    ProviderContainer& container = scope_.container();
    const std::optional<std::vector<HrEmployee>> picked = hrEmployeesToPick(*this, container);
    if (!picked) return nullptr;
    const std::vector<HrEmployee>& employees = *picked;
    auto* dialog = new FormDialog(QStringLiteral("Performance Review"), reviewDialogWidth, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    std::vector<DropdownItem<int>> people;
    // The value of each choice is the employee's position in the list and not the name, so two
    // people with the same name remain distinct. Choosing the third entry gives 2, and Save looks
    // up employees[2].
    for (size_t i = 0; i < employees.size(); ++i)
        people.push_back({static_cast<int>(i), employees[i].fullName()});
    auto* employee = new AppDropdownField<int>({.label = QStringLiteral("Employee"), .value = 0, .items = people});
    employee->setObjectName(QStringLiteral("hrReviewEmployee"));
    std::vector<DropdownItem<PerformanceRating>> ratings;
    for (PerformanceRating rating : PerformanceRatingX::all())
        ratings.push_back({rating, PerformanceRatingX::name(rating)});
    // Starts on the middle-ground value PerformanceRating::meets, the same one Save falls back to
    // when the field has no value.
    auto* rating = new AppDropdownField<PerformanceRating>(
        {.label = QStringLiteral("Rating"), .value = PerformanceRating::meets, .items = std::move(ratings)});
    rating->setObjectName(QStringLiteral("hrReviewRating"));
    auto* promotionRow = new QWidget;
    auto* promotionLayout = new QHBoxLayout(promotionRow);
    promotionLayout->setContentsMargins(0, 0, 0, 0);
    promotionLayout->addWidget(new QLabel(QStringLiteral("Recommend promotion")), 1);
    auto* promotion = new ToggleSwitch(false);
    promotion->setObjectName(QStringLiteral("hrReviewPromotion"));
    promotionLayout->addWidget(promotion);
    auto* comments = new MorvikTextField({.label = QStringLiteral("Comments"), .maxLines = 3});
    comments->setObjectName(QStringLiteral("hrReviewComments"));
    for (QWidget* field : std::initializer_list<QWidget*>{employee, rating, promotionRow, comments})
        dialog->content()->addWidget(field);
    dialog->addClosingButton(QStringLiteral("Cancel"), QDialog::Rejected);
    // The lambda copies its captures, and for the reference "employees" that means the whole
    // vector. The positions therefore still match when Save is pressed, long after this function
    // has returned and even if the provider's list has changed. Unlike Cancel, this button does
    // not close the dialog by itself.
    dialog->addButton(QStringLiteral("Save"), [=, this] {
        ProviderContainer& container = scope_.container();
        // Falls back to the first employee, the one selected when the dialog opened.
        const HrEmployee& chosen = employees[static_cast<size_t>(employee->value().value_or(0))];
        const std::optional<AppUser> user = container.read(signedInUserProvider);
        // Read once, so the review's period and its creation time come from the same moment, even
        // at the turn of a period.
        const QDateTime now = container.read(clockProvider)->now();
        PerformanceReview review;
        // The effective school comes first, then the signed-in user's own, and last the school of
        // the chosen employee, so a user without a school can still save a review.
        review.schoolId = container.read(effectiveSchoolIdProvider)
                              .value_or(user && user->schoolId ? *user->schoolId : chosen.schoolId);
        review.employeeId = chosen.id;
        review.employeeName = chosen.fullName();
        review.period = performanceReviewPeriod(now);
        review.rating = rating->value().value_or(PerformanceRating::meets);
        // The dialog asks for no scores, so the review stores none.
        review.reviewerId = user ? user->uid : QString();
        // Comments left blank are stored as an empty text and not as an absent value;
        // hrReviewSubtitle() shows both alike.
        review.comments = comments->text().trimmed();
        review.promotionRecommended = promotion->isChecked();
        // Derived from the promotion flag, so it must follow the line that sets the flag.
        review.trainingNeeds = performanceTrainingNeeds(review.promotionRecommended);
        review.createdAt = now;
        if (save(review)) dialog->accept();
    });
    dialog->open();
    return dialog;
}

// True means the repository accepted the review. On false the reason has already been shown, so
// the caller has only to leave the dialog open.
bool HrPerformanceScreen::save(const PerformanceReview& review) {
    const std::shared_ptr<HrRepository> repository = hrRepositoryOf(scope_.container());
    if (!repository) {
        showSnackBar(*this, documentDatabaseUnavailable().message);
        return false;
    }
    // A refused review keeps the dialog open with what was chosen.
    if (const auto saved = repository->saveReview(review); !saved) {
        showSnackBar(*this, saved.failure().message);
        return false;
    }
    return true;
}

} // namespace morvik
