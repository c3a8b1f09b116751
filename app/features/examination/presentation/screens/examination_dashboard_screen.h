#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

namespace morvik {

// The examination module's home for the signed-in user: the ways to the examination pages by what the
// user may do and, for those who manage examinations, the school's figures and the integration chips.
class ExaminationDashboardScreen final : public QWidget {
    Q_OBJECT

public:
    static inline const QStringList integrationLabels{QStringLiteral("OMR Result Import"),
                                                      QStringLiteral("Excel Marks Import"),
                                                      QStringLiteral("AI Result Analysis"),
                                                      QStringLiteral("Automated Rank Generation"),
                                                      QStringLiteral("PDF Marksheet"),
                                                      QStringLiteral("Digital Signature"),
                                                      QStringLiteral("Parent Result Notifications"),
                                                      QStringLiteral("Result Email Delivery"),
                                                      QStringLiteral("QR Verified Marksheet")};

    explicit ExaminationDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);

private:
    ConsumerScope scope_;
};

} // namespace morvik
