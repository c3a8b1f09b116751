/*
 * Builds the list of built-in reports for the signed-in user's role: one card per group, with a
 * ReportRunCard row per report. The constructor does all the work and fills cards_ in the order
 * shown; card() searches that list by report id. The user is read once, so a section that is
 * already built keeps its rows.
 */
#include "app/features/reports/presentation/widgets/built_in_reports_section.h"

#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/consumer_scope.h"
#include "app/features/reports/domain/built_in_report_catalog.h"
#include "app/features/reports/presentation/widgets/report_run_card.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

BuiltInReportsSection::BuiltInReportsSection(ConsumerScope& scope, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    const std::optional<AppUser> user = scope.container().read(signedInUserProvider);
    const std::vector<BuiltInReportGroup> groups =
        user ? builtInReportGroupsFor({userRoleString(user->role)}) : std::vector<BuiltInReportGroup>{};
    // A missing user and a role without reports both end in empty groups, so both show this
    // message.
    if (groups.empty()) column->addWidget(centredMessage(noReports));
    for (const BuiltInReportGroup& group : groups) {
        auto* body = new QWidget;
        auto* rows = new QVBoxLayout(body);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->addWidget(sectionHeading(group.label));
        for (std::size_t index = 0; index < group.reports.size(); ++index) {
            // Lines stand only between rows: three reports get two.
            if (index > 0) {
                auto* rule = new QFrame;
                rule->setFrameShape(QFrame::HLine);
                rows->addWidget(rule);
            }
            auto* card = new ReportRunCard(scope, group.reports[index]);
            cards_.push_back(card);
            rows->addWidget(card);
        }
        auto* category = new MorvikCard(body);
        category->setObjectName(QStringLiteral("reportCategory"));
        category->setAccessibleName(group.label);
        column->addWidget(category);
    }
}

// A plain scan that compares ids exactly and spans the groups.
ReportRunCard* BuiltInReportsSection::card(const QString& definitionId) const {
    for (ReportRunCard* card : cards_)
        if (card->definition().id == definitionId) return card;
    return nullptr;
}

} // namespace morvik
