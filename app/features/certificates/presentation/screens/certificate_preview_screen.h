#pragma once

#include "app/features/certificates/domain/certificate_type.h"

#include <QtWidgets/QWidget>

namespace morvik {

class CertificateSheet;
class ProviderContainer;

// The sample certificate of one type on its A4 sheet, dated today, beside the "Actions" pane: "Print Now"
// hands the sheet as shown, as a PDF document, to the system's print dialog; the other actions open the
// pages the feature navigation names for them.
class CertificatePreviewScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int actionPaneWidth = 250;

    CertificatePreviewScreen(ProviderContainer& container, CertificateType type, QWidget* parent = nullptr);

    CertificateType type() const { return type_; }
    CertificateSheet* sheet() const { return sheet_; }

private:
    QWidget* actionPane();
    void printNow();

    ProviderContainer& container_;
    CertificateType type_;
    CertificateSheet* sheet_;
};

// The print job's name: the type's label with "_" for blanks and "_Sample.pdf" after it.
QString certificatePrintJobName(CertificateType type);

} // namespace morvik
