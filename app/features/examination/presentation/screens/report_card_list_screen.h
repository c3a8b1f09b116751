#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/examination/domain/report_card.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <vector>

namespace morvik {

class ContentSlot;

// The cards by rank, best first; those not ranked (incomplete, or written without a rank) after them in
// their given order.
std::vector<ReportCard> reportCardsByRank(std::vector<ReportCard> cards);
// Where a card stands: "Rank 2", "Incomplete (Maths, Science not entered)" for a card missing a subject's
// mark, "Not ranked" for one written without a rank.
QString reportCardStanding(const ReportCard& card);

// The cards of one examination: "Generate Report Cards" without any; otherwise their count, "Publish
// All" and one row per card by rank, with its standing (its status as a green chip once published, orange
// before).
// It shows a progress indicator while its provider loads and "Error: " with the failure's text form
// when it fails.
class ReportCardListScreen final : public QWidget {
    Q_OBJECT

public:
    ReportCardListScreen(ProviderContainer& container, QString examId, QWidget* parent = nullptr);
    const QString& examId() const { return examId_; }
    ContentSlot* body() const { return slot_; }

private:
    void render();

    ProviderContainer& container_;
    ConsumerScope scope_;
    QString examId_;
    ContentSlot* slot_;
};

} // namespace morvik
