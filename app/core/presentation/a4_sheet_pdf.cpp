/*
 * Renders widgets into an in-memory A4 PDF, one page per widget, and can save it to a file the
 * user picks. a4SheetPdf builds the bytes and stops at the first failure, so no partial document
 * is returned; saveA4SheetsPdf turns the outcome into a message.
 */
#include "app/core/presentation/a4_sheet_pdf.h"

#include "app/core/files/stored_files.h"
#include "app/core/reporting/pdf_document_fixes.h"

#include <QtCore/QBuffer>
#include <QtGui/QFont>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtWidgets/QWidget>

namespace morvik {

FailureOr<QByteArray> a4SheetPdf(const std::vector<QWidget*>& sheets, const QString& title, const QString& failure) {
    if (sheets.empty()) return GenericFailure(failure);
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&bytes);
        // At 72 dots per inch one widget unit is one PDF point, so an A4 page measures about 595
        // by 842 units.
        writer.setResolution(72);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Morvik School ERP"));
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        QPainter painter;
        if (!painter.begin(&writer)) return GenericFailure(failure);
        for (std::size_t index = 0; index < sheets.size(); ++index) {
            // The writer starts on its first page, so three sheets need only two new pages.
            if (index > 0 && !writer.newPage()) return GenericFailure(failure);
            sheets[index]->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        }
        if (!painter.end()) return GenericFailure(failure);
    }
    // Read after the block, when painter and writer are gone and the document is complete.
    return withExactA4Box(bytes.data());
}

QFont searchableSheetFont(QFont font) {
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

std::optional<QString> saveA4SheetsPdf(ProviderContainer& container, const std::vector<QWidget*>& sheets,
                                       const QString& title, const QString& failure, const QString& fileName) {
    const QString failed = QStringLiteral("Export failed: ");
    const FailureOr<QByteArray> document = a4SheetPdf(sheets, title, failure);
    if (!document) return failed + document.failure().message;
    const FailureOr<std::optional<QString>> saved =
        saveToPickedFile(container, fileName, {QStringLiteral("pdf")}, *document);
    if (!saved) return failed + saved.failure().message;
    // A success without a path means nothing was saved, so there is no message.
    if (!*saved) return std::nullopt;
    return QStringLiteral("Saved ") + **saved;
}

} // namespace morvik
