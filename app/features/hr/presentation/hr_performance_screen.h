#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

namespace morvik {

class ContentSlot;
class FormDialog;
struct PerformanceReview;

// The performance reviews of the signed-in user's reach, and the review of an employee.
class HrPerformanceScreen final : public QWidget {
    Q_OBJECT

public:
    explicit HrPerformanceScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // Starts a review: the dialog, opened, or null after "Add employees first" (or the employees'
    // load error).
    FormDialog* review();

private:
    void render();
    // Saves the review; false (with the reason shown) when it was refused.
    bool save(const PerformanceReview& review);

    ConsumerScope scope_;
    ContentSlot* list_;
};

// The row of a review: "Rating: <rating>[ · Promotion recommended]", "KPIs: <name>=<score>, ...", then
// the comments.
QString hrReviewSubtitle(const PerformanceReview& review);

} // namespace morvik
