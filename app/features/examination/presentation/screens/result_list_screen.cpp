#include "app/features/examination/presentation/screens/result_list_screen.h"

#include "app/core/navigation/feature_navigation.h"
#include "app/features/examination/presentation/screens/report_card_page.h"

#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

ResultListScreen::ResultListScreen(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->addStretch();
    column->addWidget(reportCardLabel(QStringLiteral("Student Subject-wise Result List"), 18, false), 0,
                      Qt::AlignCenter);
    column->addSpacing(24);
    auto* exportButton = new QPushButton(QStringLiteral("PDF Marksheet Export"));
    exportButton->setObjectName(QStringLiteral("marksheetExport"));
    connect(exportButton, &QPushButton::clicked, this,
            [&container] { FeatureNavigation::push(container, QStringLiteral("PDF Marksheet")); });
    column->addWidget(exportButton, 0, Qt::AlignCenter);
    column->addStretch();
}

} // namespace morvik
