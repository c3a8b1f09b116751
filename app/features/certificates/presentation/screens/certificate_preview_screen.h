#pragma once

#include "app/features/certificates/domain/certificate_request.h"

#include <QtWidgets/QWidget>

namespace morvik {

class CertificateSheet;
class ProviderContainer;

// The certificate the form asked for on its A4 sheet, dated today, for the school in effect, beside the
// "Actions" pane: "Print Now" hands the sheet as shown, as a PDF document, to the system's print dialog,
// "PDF Export" writes that document to the file named in the system's save dialog; the other actions
// open the pages the feature navigation names for them.
class CertificatePreviewScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int actionPaneWidth = 250;

    CertificatePreviewScreen(ProviderContainer& container, CertificateRequest request, QWidget* parent = nullptr);

    const CertificateRequest& request() const { return request_; }
    CertificateSheet* sheet() const { return sheet_; }

private:
    QWidget* actionPane();
    void printNow();
    void exportPdf();

    ProviderContainer& container_;
    CertificateRequest request_;
    CertificateSheet* sheet_;
};

// The document's name for the print job and the save dialog: the type's label and the student's name, "_"
// for blanks and for what a file name cannot hold, and ".pdf".
QString certificateFileName(const CertificateRequest& request);

} // namespace morvik
