#pragma once

#include "app/features/certificates/domain/certificate_content.h"

#include <QtWidgets/QWidget>

class QLabel;

namespace morvik {

// The certificate on a white A4 page of 595 by 842 logical pixels (72 points per inch): the school's
// name, the title, number and date, the body and, at the foot, the seal and the signature. Its colours
// are the paper's, whatever the theme.
class CertificateSheet final : public QWidget {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 595;
    static constexpr int sheetHeight = 842;

    explicit CertificateSheet(const CertificateContent& content, QWidget* parent = nullptr);

    const CertificateContent& content() const { return content_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CertificateContent content_;
};

} // namespace morvik
