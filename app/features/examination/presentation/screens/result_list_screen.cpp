/*
 * Lets the user pick an examination and export its report cards as one PDF. The examination list
 * is watched for the life of the page, while the cards are watched through a second scope that is
 * replaced whenever the choice changes. The combo box is the single record of the choice: its item
 * data holds the examination id, and both the watching and the export read it from there. An
 * export therefore works on the cards of the examination shown at the moment of the click.
 */
#include "app/features/examination/presentation/screens/result_list_screen.h"

#include "app/core/presentation/snack_bar.h"
#include "app/features/examination/presentation/examination_providers.h"
#include "app/features/examination/presentation/report_card_exports.h"
#include "app/features/examination/presentation/report_card_providers.h"
#include "app/features/examination/presentation/screens/report_card_page.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

ResultListScreen::ResultListScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), examinations_(container), examChoice_(new QComboBox) {
    auto* column = new QVBoxLayout(this);
    column->addStretch();
    column->addWidget(reportCardLabel(QStringLiteral("Student Subject-wise Result List"), 18, false), 0,
                      Qt::AlignCenter);
    column->addSpacing(24);
    examChoice_->setObjectName(QStringLiteral("marksheetExam"));
    column->addWidget(examChoice_, 0, Qt::AlignCenter);
    auto* exportButton = new QPushButton(QStringLiteral("PDF Marksheet Export"));
    exportButton->setObjectName(QStringLiteral("marksheetExport"));
    connect(exportButton, &QPushButton::clicked, this, [this] { exportMarksheets(); });
    column->addWidget(exportButton, 0, Qt::AlignCenter);
    column->addStretch();

    connect(examChoice_, &QComboBox::currentIndexChanged, this, [this] { watchCards(); });
    // The list is filled once directly as well, so examinations that are already loaded appear at
    // once.
    examinations_.watch(examinationListProvider(ExaminationListArgs{}), [this](const auto&) { fillExaminations(); });
    fillExaminations();
}

// Refills the box from the current list. While the list has no value the box is left empty, which
// the other methods see as an empty id.
void ResultListScreen::fillExaminations() {
    const auto examinations = container_.read(examinationListProvider(ExaminationListArgs{}));
    // Taken before clear, which would lose it. On the first fill the box is empty and so is this
    // text.
    const QString chosen = examChoice_->currentData().toString();
    {
        // Clearing, adding and selecting would each be able to emit currentIndexChanged and start
        // watchCards on a half-filled box. The signals stay blocked to the end of this block.
        QSignalBlocker quiet(examChoice_);
        examChoice_->clear();
        if (examinations.hasValue())
            for (const Examination& each : examinations.value())
                examChoice_->addItem(each.name, each.id);
        // findData gives -1 for an id that is no longer listed, and max turns that into 0, the
        // first examination. An id found at index 2 stays selected at 2.
        examChoice_->setCurrentIndex(std::max(0, examChoice_->findData(chosen)));
    }
    // Called by hand because the blocked signals did not reach it.
    watchCards();
}

void ResultListScreen::watchCards() {
    // Dropped before the id is tested, so an empty choice leaves no watch on the previous
    // examination's cards.
    cards_.reset();
    const QString examId = examChoice_->currentData().toString();
    if (examId.isEmpty()) return;
    // Watched so the cards are read before the export asks for them.
    cards_ = std::make_unique<ConsumerScope>(container_);
    cards_->watch(reportCardListProvider(examId), [](const auto&) {});
}

// Checks the state in a fixed order: no choice, failure, still loading, empty list. Each of these
// ends with its own message, and value() is not touched until hasValue() has confirmed it.
void ResultListScreen::exportMarksheets() {
    const QString examId = examChoice_->currentData().toString();
    if (examId.isEmpty()) return void(SnackBar::showOn(*this, {.message = QStringLiteral("Choose an examination")}));
    const auto cards = container_.read(reportCardListProvider(examId));
    if (cards.hasError())
        return void(SnackBar::showOn(*this, {.message = QStringLiteral("Export failed: ") + cards.failure().message}));
    if (!cards.hasValue())
        return void(SnackBar::showOn(*this, {.message = QStringLiteral("The report cards are still being read")}));
    if (cards.value().empty())
        return void(SnackBar::showOn(
            *this,
            {.message = QStringLiteral("No report cards yet: generate them on the examination's report cards")}));
    ReportCardExports::saveAsOnePdf(container_, cards.value(), *this);
}

} // namespace morvik
