#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/admissions/domain/admission.h"

#include <QtWidgets/QWidget>

namespace morvik {

class ContentSlot;

// The school's admissions in the order the list holds them, one row each; a row opens the admission's
// details with the admission passed along.
class AdmissionListScreen final : public QWidget {
    Q_OBJECT

public:
    explicit AdmissionListScreen(ProviderContainer& container, QWidget* parent = nullptr);

    ContentSlot* contentSlot() const { return slot_; }

private:
    QWidget* rows(const std::vector<Admission>& admissions);

    ProviderContainer& container_;
    ConsumerScope scope_;
    ContentSlot* slot_;
};

// A row's title: the names and, in parentheses, the admission number (the enquiry number without one).
QString admissionRowTitle(const Admission& admission);
// A row's avatar letter: the first character of the first name, "U" without one.
QString admissionAvatarLetter(const Admission& admission);

} // namespace morvik
