#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

namespace morvik {

class ContentSlot;

// The admissions entry: the ways to a new enquiry and to the list, and the counts of enquiries, pending
// and approved admissions of the school (rejected and cancelled ones are counted nowhere).
class AdmissionDashboardScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int tileWidth = 200;
    static constexpr int tileHeight = 120;
    static constexpr int tileSpacing = 16;

    explicit AdmissionDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // The count a card shows under its label ("Enquiries", "Pending", "Approved"); empty without that card.
    QString countOf(const QString& label) const;
    ContentSlot* overview() const { return overview_; }

private:
    ConsumerScope scope_;
    ContentSlot* overview_;
};

} // namespace morvik
