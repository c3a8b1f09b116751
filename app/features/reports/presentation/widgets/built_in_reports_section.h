#pragma once

#include <QtWidgets/QWidget>

#include <vector>

namespace morvik {

class ConsumerScope;
class ReportRunCard;

// The built-in reports the signed-in user's role may run, a card per category with a row per report.
class BuiltInReportsSection final : public QWidget {
    Q_OBJECT

public:
    static inline const QString noReports = QStringLiteral("No built-in reports for your role");

    explicit BuiltInReportsSection(ConsumerScope& scope, QWidget* parent = nullptr);

    const std::vector<ReportRunCard*>& cards() const { return cards_; }
    // The row of the report, null when it is not listed.
    ReportRunCard* card(const QString& definitionId) const;

private:
    std::vector<ReportRunCard*> cards_;
};

} // namespace morvik
