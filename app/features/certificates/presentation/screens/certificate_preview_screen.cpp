#include "app/features/certificates/presentation/screens/certificate_preview_screen.h"

#include "app/core/navigation/feature_navigation.h"
#include "app/core/plugins/printing_providers.h"
#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/state/clock_provider.h"
#include "app/features/certificates/domain/certificate_sample.h"
#include "app/features/certificates/presentation/widgets/certificate_sheet.h"
#include "app/features/certificates/presentation/widgets/certificate_sheet_pdf.h"
#include "morvik/platform/clock.h"
#include "morvik/platform/printing_plugin.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

constexpr int certificateShadowMargin = 16;

// The sheet on the desk: a soft shadow around the white page.
class CertificatePaper final : public QWidget {
public:
    explicit CertificatePaper(CertificateSheet* sheet) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(certificateShadowMargin, certificateShadowMargin, certificateShadowMargin,
                                   certificateShadowMargin);
        layout->addWidget(sheet);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF page = QRectF(rect()).adjusted(certificateShadowMargin, certificateShadowMargin,
                                                    -certificateShadowMargin, -certificateShadowMargin);
        for (int step = certificateShadowMargin; step > 0; step -= 2) {
            QPainterPath ring;
            ring.addRoundedRect(page.adjusted(-step, -step + 4, step, step + 4), step, step);
            painter.fillPath(ring, QColor(0, 0, 0, 4));
        }
    }
};

} // namespace

QString certificatePrintJobName(CertificateType type) {
    return certificateTypeLabel(type).replace(QLatin1Char(' '), QLatin1Char('_')) + QStringLiteral("_Sample.pdf");
}

CertificatePreviewScreen::CertificatePreviewScreen(ProviderContainer& container, CertificateType type, QWidget* parent)
    : QWidget(parent), container_(container), type_(type),
      sheet_(new CertificateSheet(certificateSample(type, container.read(clockProvider)->now().date()))) {
    setObjectName(QStringLiteral("certificatePreviewScreen"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 24, 24, 24);
    row->setSpacing(24);
    row->addWidget(actionPane(), 0, Qt::AlignTop);

    auto* desk = new QWidget;
    auto* centred = new QHBoxLayout(desk);
    centred->setContentsMargins(0, 0, 0, 0);
    centred->addStretch(1);
    centred->addWidget(new CertificatePaper(sheet_));
    centred->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("certificateSheetScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll->setWidget(desk);
    scroll->viewport()->setAutoFillBackground(false);
    desk->setAutoFillBackground(false);
    row->addWidget(scroll, 1);
}

QWidget* CertificatePreviewScreen::actionPane() {
    auto* pane = new QWidget;
    pane->setObjectName(QStringLiteral("certificateActions"));
    pane->setFixedWidth(actionPaneWidth);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(sectionHeading(QStringLiteral("Actions"), 18));
    auto* print = new IconPushButton(ButtonKind::filled, QStringLiteral("print"), QStringLiteral("Print Now"),
                                     [this] { printNow(); });
    print->setObjectName(QStringLiteral("printNow"));
    column->addWidget(print);
    column->addWidget(themedDivider());
    const struct {
        const char* label;
        const char* icon;
    } actions[] = {{"PDF Export", "picture_as_pdf"},
                   {"Email Certificate", "email"},
                   {"WhatsApp Share", "share"},
                   {"School Logo Upload", "upload"},
                   {"Digital Signature Image", "draw"}};
    for (const auto& action : actions) {
        const QString label = QString::fromLatin1(action.label);
        column->addWidget(new IconPushButton(ButtonKind::outlined, QString::fromLatin1(action.icon), label,
                                             [this, label] { FeatureNavigation::push(container_, label, *this); }));
    }
    return pane;
}

void CertificatePreviewScreen::printNow() {
    const std::shared_ptr<PrintingPlugin> printing = container_.read(printingPluginProvider);
    if (!printing) {
        showSnackBar(*this, QStringLiteral("Printing failed: there is no print dialog"));
        return;
    }
    const FailureOr<QByteArray> document = certificateSheetPdf(*sheet_, certificateTypeLabel(type_));
    if (!document) {
        showSnackBar(*this, QStringLiteral("Printing failed: ") + document.failure().message);
        return;
    }
    const PlatformResult<PrintOutcome> printed = printing->printPdf(certificatePrintJobName(type_), *document);
    if (!printed) showSnackBar(*this, QStringLiteral("Printing failed: ") + printed.error().message());
}

} // namespace morvik
