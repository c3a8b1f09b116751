#pragma once

#include "app/features/certificates/domain/certificate_sample.h"

#include <QtWidgets/QWidget>

class QLabel;

namespace morvik {

// The certificate on a white A4 page of 595 by 842 logical pixels (72 points per inch): the school's
// heading, the title, number and date, the body and, at the foot, the seal and the signature; the page
// is marked "SAMPLE". Its colours are the paper's, whatever the theme.
class CertificateSheet final : public QWidget {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 595;
    static constexpr int sheetHeight = 842;

    explicit CertificateSheet(const CertificateSample& sample, QWidget* parent = nullptr);

    const CertificateSample& sample() const { return sample_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CertificateSample sample_;
};

} // namespace morvik
