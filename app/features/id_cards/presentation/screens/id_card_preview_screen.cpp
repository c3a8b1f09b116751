#include "app/features/id_cards/presentation/screens/id_card_preview_screen.h"

#include "app/core/navigation/feature_navigation.h"
#include "app/core/presentation/responsive_form_row.h"
#include "app/core/presentation/sample_mark.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/presentation/widgets/toggle_switch.h"
#include "app/features/id_cards/presentation/widgets/id_card_widget.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

constexpr int idCardSheetPadding = 24;

// The white page, with a light shadow under each card on it.
class IdCardSheet final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (const IdCardWidget* card : findChildren<IdCardWidget*>(Qt::FindDirectChildrenOnly))
            for (int spread = 6; spread > 0; spread -= 2) {
                QPainterPath shadow;
                shadow.addRoundedRect(QRectF(card->geometry()).adjusted(-spread, -spread + 3, spread, spread + 3),
                                      12 + spread, 12 + spread);
                painter.fillPath(shadow, QColor(0, 0, 0, 6));
            }
    }
};

} // namespace

QMap<QString, QString> sampleIdCardData() {
    return {{QStringLiteral("id"), QStringLiteral("123")},
            {QStringLiteral("admissionNumber"), QStringLiteral("ADM-1001")},
            {QStringLiteral("name"), QStringLiteral("Aarav Sharma")},
            {QStringLiteral("class"), QStringLiteral("10")},
            {QStringLiteral("section"), QStringLiteral("A")},
            {QStringLiteral("type"), QStringLiteral("Student")},
            {QStringLiteral("dob"), QStringLiteral("15-Aug-2010")},
            {QStringLiteral("bloodGroup"), QStringLiteral("O+")},
            {QStringLiteral("parentName"), QStringLiteral("Rajesh Sharma")},
            {QStringLiteral("contact"), QStringLiteral("9876543210")},
            {QStringLiteral("address"), QStringLiteral("45, Lajpat Nagar II, New Delhi - 110001")}};
}

IdCardPreviewScreen::IdCardPreviewScreen(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("idCardPreviewScreen"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);

    sheet_ = new IdCardSheet;
    sheet_->setObjectName(QStringLiteral("idCardSheet"));
    sheet_->setFixedSize(sheetWidth, sheetHeight);
    auto* flow = new FlowLayout(16, sheet_);
    flow->setContentsMargins(idCardSheetPadding, idCardSheetPadding, idCardSheetPadding, idCardSheetPadding);

    auto* holder = new QWidget;
    auto* centred = new QHBoxLayout(holder);
    centred->setContentsMargins(0, 0, 0, 0);
    centred->addStretch(1);
    centred->addWidget(sheet_);
    centred->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("idCardSheetScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(holder);
    scroll->setMinimumHeight(sheetHeight + 16);
    scroll->viewport()->setAutoFillBackground(false);
    holder->setAutoFillBackground(false);

    scaffold->column()->addWidget(new ResponsiveFormRow({{optionPane(container), 0}, {scroll, 1}}));
    scaffold->column()->addStretch(1);
    showCards(true);
}

QWidget* IdCardPreviewScreen::optionPane(ProviderContainer& container) {
    auto* pane = new QWidget;
    pane->setObjectName(QStringLiteral("idCardLayoutOptions"));
    pane->setFixedWidth(optionPaneWidth);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(sectionHeading(QStringLiteral("Layout Options"), 18));
    auto* switchRow = new QHBoxLayout;
    auto* switchLabel = new QLabel(QStringLiteral("Show Front Side"));
    frontSwitch_ = new ToggleSwitch(true);
    frontSwitch_->setObjectName(QStringLiteral("showFrontSide"));
    frontSwitch_->setAccessibleName(switchLabel->text());
    connect(frontSwitch_, &QAbstractButton::toggled, this, [this](bool front) { showCards(front); });
    switchRow->addWidget(switchLabel, 1);
    switchRow->addWidget(frontSwitch_);
    column->addLayout(switchRow);
    column->addWidget(themedDivider());
    const struct {
        const char* label;
        const char* icon;
    } options[] = {{"Bulk PDF Export", "picture_as_pdf"},
                   {"Plastic Card Layout", "credit_card"},
                   {"Barcode Printing", "qr_code"},
                   {"School Logo Upload", "upload"},
                   {"Digital Signature", "draw"}};
    for (const auto& option : options) {
        const QString label = QString::fromLatin1(option.label);
        column->addWidget(
            new IconPushButton(ButtonKind::outlined, QString::fromLatin1(option.icon), label,
                               [this, &container, label] { FeatureNavigation::push(container, label, *this); }));
    }
    column->addStretch(1);
    return pane;
}

void IdCardPreviewScreen::showCards(bool front) {
    for (IdCardWidget* card : cards())
        delete card;
    for (int index = 0; index < cardsOnSheet; ++index) {
        auto* card = new IdCardWidget(sampleIdCardData(), front);
        new SampleMark(*card);
        sheet_->layout()->addWidget(card);
    }
}

std::vector<IdCardWidget*> IdCardPreviewScreen::cards() const {
    const QList<IdCardWidget*> found = sheet_->findChildren<IdCardWidget*>(Qt::FindDirectChildrenOnly);
    return {found.begin(), found.end()};
}

} // namespace morvik
