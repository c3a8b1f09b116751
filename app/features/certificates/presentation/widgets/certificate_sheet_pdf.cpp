/*
 * Renders a widget into a one-page A4 PDF held in memory, and returns a failure when painting
 * cannot begin or end.
 */
#include "app/features/certificates/presentation/widgets/certificate_sheet_pdf.h"

#include "app/core/reporting/pdf_document_fixes.h"

#include <QtCore/QBuffer>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtWidgets/QWidget>

namespace morvik {

FailureOr<QByteArray> certificateSheetPdf(QWidget& sheet, const QString& title) {
    QBuffer bytes;
    // The inner block destroys the painter first and then the writer before the buffer is read, so
    // that the document is complete by then.
    bytes.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&bytes);
        // At 72 dots per inch one device unit is one point, which maps the widget's pixels to
        // points without scaling.
        writer.setResolution(72);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Morvik School ERP"));
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        QPainter painter;
        if (!painter.begin(&writer))
            return GenericFailure(QStringLiteral("The certificate could not be drawn as a PDF"));
        sheet.render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        if (!painter.end()) return GenericFailure(QStringLiteral("The certificate could not be drawn as a PDF"));
    }
    return withExactA4Box(bytes.data());
}

} // namespace morvik
