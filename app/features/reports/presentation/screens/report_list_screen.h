#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/reports/domain/report_summary.h"

#include <QtWidgets/QWidget>

#include <map>
#include <optional>
#include <vector>

namespace morvik {

class ContentSlot;

// The school's stored report summaries, only those of exactly the route's category when it gives one:
// one card each that names who generated it and opens the summary's page.
class ReportListScreen final : public QWidget {
    Q_OBJECT

public:
    ReportListScreen(ProviderContainer& container, std::optional<QString> category, QWidget* parent = nullptr);

    const std::optional<QString>& category() const { return category_; }

private:
    void render();
    QWidget* buildList(const std::vector<ReportSummary>& reports);
    QWidget* buildCard(const ReportSummary& report);
    // Who generated a report, as the card names them: the signed-in user by first and last name, or "you";
    // another account by its profile's name (or e-mail name), else by its id. Each profile is read once
    // while the list stands.
    QString authorName(const QString& userId);

    ConsumerScope scope_;
    std::optional<QString> category_;
    ContentSlot* content_;
    std::map<QString, QString> authorNames_;
};

// "<category> | yyyy-MM-dd HH:mm" in local time.
QString reportCategoryAndTime(const ReportSummary& report);

} // namespace morvik
