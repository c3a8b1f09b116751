#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/id_cards/domain/id_card_verification.h"

#include <QtWidgets/QWidget>

#include <optional>

namespace morvik {

class ContentSlot;
class MorvikTextField;

// Checks a card's QR text or an admission number against the students of the school in effect: a found
// student shows in a green card headed "Verified Successfully", an unknown number as "Not Found", a
// failed read as "Error: " and the error. A blank text does nothing.
class QrVerificationScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int columnMaxWidth = 500;

    explicit QrVerificationScreen(ProviderContainer& container, QWidget* parent = nullptr);

    MorvikTextField* field() const { return field_; }
    const std::optional<IdCardVerification>& result() const { return result_; }
    // Runs the verification of the field's text.
    void verify();

private:
    void renderResult();
    QWidget* resultCard(const IdCardVerification& result);
    QString placementText(const IdCardVerification& result) const;

    ConsumerScope scope_;
    MorvikTextField* field_;
    ContentSlot* resultSlot_;
    std::optional<IdCardVerification> result_;
};

} // namespace morvik
