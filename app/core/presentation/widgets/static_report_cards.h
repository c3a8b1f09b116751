#pragma once

#include <QtWidgets/QWidget>

#include <vector>

namespace morvik {

struct StaticReportCard {
    QString title;
    QString description;
};

// A reports page of cards without action: the heading "Reports" above cards 200 wide, each a bar-chart
// icon in the primary colour, the bold title and a small muted description.
class StaticReportCards final : public QWidget {
    Q_OBJECT

public:
    static constexpr int cardWidth = 200;

    explicit StaticReportCards(const std::vector<StaticReportCard>& cards, QWidget* parent = nullptr);
};

} // namespace morvik
