#pragma once

#include "app/features/ai/domain/ai_report_type.h"

#include <QtWidgets/QWidget>

#include <optional>

class QComboBox;

namespace morvik {

class ContentSlot;
class MorvikPrimaryButton;
class ProviderContainer;

// AI reports: the report type and period, the button that writes the report from the school's figures,
// and the report as selectable text (or why there is none).
class AiReportsScreen final : public QWidget {
    Q_OBJECT

public:
    static const QStringList& periodLabels();

    explicit AiReportsScreen(ProviderContainer& container, QWidget* parent = nullptr);

    AiReportType reportType() const { return type_; }
    const QString& period() const { return period_; }
    bool isBusy() const { return busy_; }
    const QString& reportText() const { return report_; }
    // Why the last generation gave no report, empty when it did.
    const QString& errorText() const { return error_; }

    void generate();

private:
    void finish(const QString& report, const QString& error);
    void render();

    ProviderContainer& container_;
    AiReportType type_ = AiReportType::attendance;
    QString period_;
    bool busy_ = false;
    QString report_;
    QString error_;

    QComboBox* typeChoice_;
    QComboBox* periodChoice_;
    MorvikPrimaryButton* generateButton_;
    ContentSlot* body_;
};

} // namespace morvik
