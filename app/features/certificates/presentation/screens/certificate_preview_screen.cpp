/*
 * Shows one certificate beside its actions and passes it on as a PDF. The constructor turns the
 * request, the school's name and the current date into the content of a single sheet, and that
 * same sheet widget is what printNow() and exportPdf() draw, so the document matches the screen.
 * Both name the document with certificateFileName() and report trouble in a snack bar, leaving the
 * screen open. The request stays unchanged after construction, so the sheet, the title and the
 * file name agree.
 */
#include "app/features/certificates/presentation/screens/certificate_preview_screen.h"

#include "app/core/navigation/feature_navigation.h"
#include "app/core/plugins/printing_providers.h"
#include "app/core/presentation/a4_sheet_pdf.h"
#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/state/clock_provider.h"
#include "app/core/tenancy/tenancy_providers.h"
#include "app/features/certificates/domain/certificate_content.h"
#include "app/features/certificates/presentation/widgets/certificate_sheet.h"
#include "morvik/platform/clock.h"
#include "morvik/platform/printing_plugin.h"

#include <QtGui/QPainter>
#include <QtCore/QRegularExpression>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

constexpr int certificateShadowMargin = 16;
// Shared by printing and export, so that a failed drawing reads the same in both.
const QString certificatePdfFailure = QStringLiteral("The certificate could not be drawn as a PDF");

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
    // Paints only the shadow, into the margin that the layout keeps free around the sheet. The
    // sheet is a child and paints its own white page over the middle.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF page = QRectF(rect()).adjusted(certificateShadowMargin, certificateShadowMargin,
                                                    -certificateShadowMargin, -certificateShadowMargin);
        // Eight nearly transparent shapes, grown by 16, 14 and so on down to 2 pixels, lie on top
        // of each other. Near the page all of them overlap and at the outer edge just one is left,
        // which makes the shadow fade. The 4 added to top and bottom shifts it downwards: at step
        // 16 it starts 12 pixels above the page.
        for (int step = certificateShadowMargin; step > 0; step -= 2) {
            QPainterPath ring;
            ring.addRoundedRect(page.adjusted(-step, -step + 4, step, step + 4), step, step);
            painter.fillPath(ring, QColor(0, 0, 0, 4));
        }
    }
};

} // namespace

QString certificateFileName(const CertificateRequest& request) {
    // The plus sign makes a whole run of blanks and forbidden characters one "_": a student named
    // "A/B  C" ends up as "A_B_C". The expression is static, so it is built only once.
    static const QRegularExpression unsafe(QStringLiteral(R"([\s/\\:*?"<>|\x00-\x1f]+)"));
    QString name = certificateTypeLabel(request.type) + QLatin1Char(' ') + request.student.name.trimmed();
    // Trimming again drops the joining blank when the student's name is empty; otherwise the name
    // would end in "_" before the extension.
    return name.trimmed().replace(unsafe, QStringLiteral("_")) + QStringLiteral(".pdf");
}

// sheet_ is built from the member request_, as the parameter has already been moved from. This
// relies on request_ being declared before sheet_ in the class, since members are initialised in
// that order. The clock is read once here, so the date stays the same while the screen is open.
CertificatePreviewScreen::CertificatePreviewScreen(ProviderContainer& container, CertificateRequest request,
                                                   QWidget* parent)
    : QWidget(parent), container_(container), request_(std::move(request)),
      sheet_(new CertificateSheet(
          certificateContent(request_, brandedSchoolName(container), container.read(clockProvider)->now().date()))) {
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
    // Lets the desk grow to the width of the viewport, so that the stretches on both sides can
    // centre the paper; when there is less room than the paper needs, the area scrolls.
    scroll->setWidgetResizable(true);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll->setWidget(desk);
    scroll->viewport()->setAutoFillBackground(false);
    // Must come after setWidget(), which switches this property on for the widget it is given. Set
    // earlier, it would be undone and the desk would cover the screen's background.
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
    // This local variable hides the method of the same name, hence the explicit "this->" in the
    // callback.
    auto* exportPdf = new IconPushButton(ButtonKind::outlined, QStringLiteral("picture_as_pdf"),
                                         QStringLiteral("PDF Export"), [this] { this->exportPdf(); });
    exportPdf->setObjectName(QStringLiteral("pdfExport"));
    column->addWidget(exportPdf);
    // The label is the button's text and also what FeatureNavigation::push() receives to find the
    // page, so rewording one here changes the lookup as well.
    const struct {
        const char* label;
        const char* icon;
    } actions[] = {{"Email Certificate", "email"},
                   {"WhatsApp Share", "share"},
                   {"School Logo Upload", "upload"},
                   {"Digital Signature Image", "draw"}};
    // The callback keeps its own copy of the label, because the loop's variable is gone by the
    // time the button is clicked.
    for (const auto& action : actions) {
        const QString label = QString::fromLatin1(action.label);
        column->addWidget(new IconPushButton(ButtonKind::outlined, QString::fromLatin1(action.icon), label,
                                             [this, label] { FeatureNavigation::push(container_, label, *this); }));
    }
    return pane;
}

// Stops at the first step that fails: no printing plugin, no document, or an error from the
// plugin. The plugin is checked first, so nothing is drawn when there is nowhere to send it.
void CertificatePreviewScreen::printNow() {
    const std::shared_ptr<PrintingPlugin> printing = container_.read(printingPluginProvider);
    if (!printing) {
        showSnackBar(*this, QStringLiteral("Printing failed: there is no print dialog"));
        return;
    }
    const FailureOr<QByteArray> document =
        a4SheetPdf({sheet_}, certificateTypeLabel(request_.type), certificatePdfFailure);
    if (!document) {
        showSnackBar(*this, QStringLiteral("Printing failed: ") + document.failure().message);
        return;
    }
    // Only an error is reported; the outcome of a call that went through is not looked at.
    const PlatformResult<PrintOutcome> printed = printing->printPdf(certificateFileName(request_), *document);
    if (!printed) showSnackBar(*this, QStringLiteral("Printing failed: ") + printed.error().message());
}

// The helper draws and saves in one call; a message it returns is shown as it stands, and without
// one the screen stays silent.
void CertificatePreviewScreen::exportPdf() {
    if (const auto told = saveA4SheetsPdf(container_, {sheet_}, certificateTypeLabel(request_.type),
                                          certificatePdfFailure, certificateFileName(request_)))
        showSnackBar(*this, *told);
}

} // namespace morvik
