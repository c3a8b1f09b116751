/*
 * Turns a list of report cards into paper or PDF files and tells the user over the given screen
 * what came of it. Each action has ReportCardPaper read the sheets, then draws them as PDF and
 * hands the result to the print dialog or to files. A failed step ends the action with one
 * message, while a picker that gives no path ends it silently.
 */
#include "app/features/examination/presentation/report_card_exports.h"

#include "app/core/files/stored_files.h"
#include "app/core/plugins/printing_providers.h"
#include "app/core/presentation/snack_bar.h"
#include "app/features/examination/presentation/report_card_paper.h"

#include "morvik/platform/atomic_file.h"
#include "morvik/platform/printing_plugin.h"

namespace morvik {

namespace {

void reportCardExportsSay(QWidget& screen, const QString& message) {
    SnackBar::showOn(screen, {.message = message});
}

} // namespace

void ReportCardExports::print(ProviderContainer& container, const std::vector<ReportCard>& cards, QWidget& screen) {
    const std::shared_ptr<PrintingPlugin> printing = container.read(printingPluginProvider);
    if (!printing) return reportCardExportsSay(screen, QStringLiteral("Printing failed: there is no print dialog"));
    // An empty `cards` gets through here as an empty list and is refused by pdf, whose message is
    // then shown.
    const auto sheets = ReportCardPaper::sheetsOf(container, cards);
    if (!sheets) return reportCardExportsSay(screen, QStringLiteral("Printing failed: ") + sheets.failure().message);
    const auto document = ReportCardPaper::pdf(*sheets);
    if (!document)
        return reportCardExportsSay(screen, QStringLiteral("Printing failed: ") + document.failure().message);
    const QString job =
        sheets->size() == 1 ? ReportCardPaper::fileName(sheets->front()) : QStringLiteral("Report Cards.pdf");
    if (const auto printed = printing->printPdf(job, *document); !printed)
        reportCardExportsSay(screen, QStringLiteral("Printing failed: ") + printed.error().message());
}

void ReportCardExports::saveAsOnePdf(ProviderContainer& container, const std::vector<ReportCard>& cards,
                                     QWidget& screen) {
    // The names are read before the file is asked for, so a failed read is told before the user
    // has chosen anything.
    const auto sheets = ReportCardPaper::sheetsOf(container, cards);
    if (!sheets) return reportCardExportsSay(screen, QStringLiteral("Export failed: ") + sheets.failure().message);
    // Exactly one sheet lends its own file name; front() would be invalid on the empty list that
    // no cards give.
    const QString suggested =
        sheets->size() == 1 ? ReportCardPaper::fileName(sheets->front()) : QStringLiteral("Report Cards.pdf");
    const std::optional<QString> path = pickSaveFile(container, suggested, {QStringLiteral("pdf")});
    if (!path) return;
    const auto document = ReportCardPaper::pdf(*sheets);
    if (!document) return reportCardExportsSay(screen, QStringLiteral("Export failed: ") + document.failure().message);
    if (const auto written = writeFileAtomically(*path, *document); !written)
        return reportCardExportsSay(screen, QStringLiteral("Export failed: ") + written.error().detail());
    reportCardExportsSay(screen, QStringLiteral("Saved ") + *path);
}

void ReportCardExports::saveEachAsPdf(ProviderContainer& container, const std::vector<ReportCard>& cards,
                                      QWidget& screen) {
    const auto sheets = ReportCardPaper::sheetsOf(container, cards);
    if (!sheets) return reportCardExportsSay(screen, QStringLiteral("Export failed: ") + sheets.failure().message);
    const std::optional<QString> folder = pickFolder(container);
    if (!folder) return;
    // Files written before a failure stay in the folder; the message then tells only the failure.
    const auto written = ReportCardPaper::writeEach(*sheets, *folder);
    if (!written) return reportCardExportsSay(screen, QStringLiteral("Export failed: ") + written.failure().message);
    // The folder is put in last, so a "%1" within its own name is not taken for a place to fill.
    reportCardExportsSay(screen, QStringLiteral("Saved %1 report cards in %2").arg(written->size()).arg(*folder));
}

} // namespace morvik
