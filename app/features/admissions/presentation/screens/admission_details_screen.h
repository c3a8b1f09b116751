#pragma once

#include "app/features/admissions/domain/admission.h"
#include "app/features/admissions/domain/admission_workflow.h"

#include <QtWidgets/QWidget>

#include <vector>

class QPushButton;

namespace morvik {

class ProviderContainer;

// One admission as it was handed over: the name, the status, the workflow steps it may still take (to a
// user who may manage admissions) and the document buttons. It does not read the admission again; a step
// refreshes the admission list, and confirming, rejecting or cancelling closes the screen.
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
    void setBusy(bool busy);
    void close();

    ProviderContainer& container_;
    Admission admission_;
    std::vector<std::pair<QString, QPushButton*>> buttons_;
    bool busy_ = false;
};

} // namespace morvik
