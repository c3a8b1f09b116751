#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

namespace morvik {

class ContentSlot;

// One page of HR counts: the summary tiles, the headcount per department, the leave mix, the enquiry
// funnel, and the export of the HR lists to the clipboard.
class HrReportsScreen final : public QWidget {
    Q_OBJECT

public:
    explicit HrReportsScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // Puts the lists as they are now on the clipboard ("CSV copied to clipboard"); the text put there.
    QString exportCsv();

    ContentSlot* summarySlot() const { return summary_; }
    ContentSlot* departmentsSlot() const { return departments_; }
    ContentSlot* leaveMixSlot() const { return leaveMix_; }
    ContentSlot* funnelSlot() const { return funnel_; }

private:
    void showSummary();
    void showDepartments();
    void showLeaveMix();
    void showFunnel();

    ConsumerScope scope_;
    ContentSlot* summary_;
    ContentSlot* departments_;
    ContentSlot* leaveMix_;
    ContentSlot* funnel_;
};

} // namespace morvik
