#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

#include <vector>

class QLabel;
class QPushButton;

namespace morvik {

class ContentSlot;
class NlPanel;

// The advice over the school's executive figures on five tabs (insights, recommendations, risks, summaries,
// natural-language answers) under a header that scrolls away; it only reads.
class AiDecisionSupportScreen final : public QWidget {
    Q_OBJECT

public:
    explicit AiDecisionSupportScreen(ProviderContainer& container, QWidget* parent = nullptr);

    int selectedTab() const { return tab_; }
    // 0 "Insights", 1 "Recommendations", 2 "Risks", 3 "Summaries", 4 "NL Report".
    void selectTab(int tab);
    NlPanel* nlPanel() const { return nl_; }

private:
    void renderHeader();
    void renderBody();

    ConsumerScope scope_;
    QLabel* schoolLine_;
    std::vector<QPushButton*> tabChips_;
    ContentSlot* body_;
    NlPanel* nl_;
    int tab_ = 0;
};

} // namespace morvik
