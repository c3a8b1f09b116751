#pragma once

#include "app/features/admissions/domain/admission.h"
#include "app/features/admissions/domain/admission_workflow.h"
#include "app/features/admissions/presentation/admission_placement.h"

#include <QtWidgets/QWidget>

#include <vector>

class QPushButton;

namespace morvik {

class ProviderContainer;

// One admission as it was handed over: the name, the status, the workflow steps it may still take (to a
// user who may manage admissions) and the document buttons. It does not read the admission again: each
// step is checked against the stored status, so a step another desk's decision no longer allows is
// refused with its message. A step refreshes the admission list, and confirming, rejecting or cancelling
// closes the screen; confirming asks for the class and section unless the admission names them.
class AdmissionDetailsScreen final : public QWidget {
    Q_OBJECT

public:
    AdmissionDetailsScreen(ProviderContainer& container, Admission admission, QWidget* parent = nullptr);

    const Admission& admission() const { return admission_; }
    // The workflow button labelled `label` ("Verify Documents"), or null when it is not offered.
    QPushButton* stepButton(const QString& label) const;
    // The labels of the workflow buttons shown, in order.
    QStringList stepLabels() const;
    // Whether a step runs now (its buttons are then disabled).
    bool isBusy() const { return busy_; }

private:
    void run(AdmissionStep step);
    // What a step ends with: the failure's message (the screen stays, the list reads what is stored), or
    // `success` with the list read again and, when `closes`, the screen closed.
    void finish(const FailureOr<void>& outcome, const QString& success, bool closes);
    // The approval: in the place the admission names, or where the placement dialog chooses.
    void choosePlacement();
    FailureOr<AdmissionPlacementChoices> placementChoices();
    void confirmIn(const AdmissionPlacement& placement);
    void setBusy(bool busy);
    void close();

    ProviderContainer& container_;
    Admission admission_;
    std::vector<std::pair<QString, QPushButton*>> buttons_;
    bool busy_ = false;
};

} // namespace morvik
