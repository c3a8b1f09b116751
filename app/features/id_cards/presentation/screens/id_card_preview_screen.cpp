/*
 * Lays out the cards of the people handed to it on white sheets, and prints these or saves them as
 * a PDF. The constructor settles each card's values once and makes enough sheets; showCards then
 * fills them with card widgets for one side, and runs again whenever the switch is turned.
 * Printing and exporting both work from the sheets on screen, so they follow the side chosen
 * there. The names of the school, class and section are read at construction and do not follow
 * later changes.
 */
#include "app/features/id_cards/presentation/screens/id_card_preview_screen.h"

#include "app/core/navigation/feature_navigation.h"
#include "app/core/plugins/printing_providers.h"
#include "app/core/presentation/a4_sheet_pdf.h"
#include "app/core/reporting/school_heading_reader.h"
#include "app/core/tenancy/tenancy_providers.h"
#include "app/core/presentation/responsive_form_row.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/presentation/widgets/toggle_switch.h"
#include "app/features/id_cards/presentation/widgets/id_card_widget.h"
#include "app/features/school_structure/presentation/widgets/structure_choice_fields.h"
#include "morvik/platform/printing_plugin.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

constexpr int idCardSheetPadding = 24;
const QString idCardTitle = QStringLiteral("ID Cards");
const QString idCardFileName = QStringLiteral("ID_Cards.pdf");
const QString idCardPdfFailure = QStringLiteral("There are no cards to draw as a PDF");

// The name of the section `sectionId` of the class `classId` as the school's lists give it; the id while
// they do not name it.
QString idCardSectionName(ProviderContainer& container, const QString& classId, const QString& sectionId) {
    for (const NamedChoice& section : sectionChoices(container, classId).valueOr({}))
        if (section.id == sectionId) return section.name;
    return sectionId;
}

// What the card of `person` shows: their values, the school's name and address, and their class and section
// by name.
IdCardWidget::Data idCardDataOf(ProviderContainer& container, const IdCardPerson& person, const QString& school,
                                const QString& schoolAddress) {
    IdCardWidget::Data data = person.card;
    if (!school.isEmpty()) data.insert(QStringLiteral("school"), school);
    if (!schoolAddress.isEmpty()) data.insert(QStringLiteral("schoolAddress"), schoolAddress);
    // The class id is kept aside because its entry is about to be replaced by the class's name,
    // while the section can only be looked up under the id. Without a class the section stays as
    // stored.
    const QString classId = data.value(QStringLiteral("class"));
    if (classId.isEmpty()) return data;
    data.insert(QStringLiteral("class"), classChoiceName(container, classId));
    if (data.contains(QStringLiteral("section")))
        data.insert(QStringLiteral("section"),
                    idCardSectionName(container, classId, data.value(QStringLiteral("section"))));
    return data;
}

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
                // Three faint outlines, 6, 4 and 2 pixels wider than the card on each side, lie
                // over one another, so the shadow darkens towards the card. Each is moved 3 pixels
                // down: the widest reaches 3 above the card and 9 below. The corner radius grows
                // along with the outline, from 14 at 2 pixels to 18 at 6.
                QPainterPath shadow;
                shadow.addRoundedRect(QRectF(card->geometry()).adjusted(-spread, -spread + 3, spread, spread + 3),
                                      12 + spread, 12 + spread);
                painter.fillPath(shadow, QColor(0, 0, 0, 6));
            }
    }
};

} // namespace

IdCardPreviewScreen::IdCardPreviewScreen(ProviderContainer& container, std::vector<IdCardPerson> people,
                                         QWidget* parent)
    : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("idCardPreviewScreen"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    const QString school = brandedSchoolName(container);
    const QString schoolAddress = container.read(schoolHeadingProvider).address;
    for (const IdCardPerson& person : people)
        cardData_.push_back(idCardDataOf(container, person, school, schoolAddress));

    auto* holder = new QWidget;
    auto* centred = new QVBoxLayout(holder);
    centred->setContentsMargins(0, 0, 0, 0);
    centred->setSpacing(16);
    // With nobody to show, the message takes the place of the sheets, as the count below comes to
    // zero.
    if (cardData_.empty()) {
        QWidget* none = centredMessage(QStringLiteral("Choose the students or staff on the generator."));
        none->setObjectName(QStringLiteral("idCardNobody"));
        centred->addWidget(none);
    }
    // Rounds up: if a sheet held 8 cards, 8 people would need (8 + 7) / 8 = 1 sheet and 9 people
    // (9 + 7) / 8 = 2.
    const std::size_t sheetCount = (cardData_.size() + cardsOnSheet - 1) / cardsOnSheet;
    for (std::size_t index = 0; index < sheetCount; ++index) {
        auto* sheet = new IdCardSheet;
        sheet->setObjectName(QStringLiteral("idCardSheet"));
        sheet->setFixedSize(sheetWidth, sheetHeight);
        auto* flow = new FlowLayout(16, sheet);
        flow->setContentsMargins(idCardSheetPadding, idCardSheetPadding, idCardSheetPadding, idCardSheetPadding);
        centred->addWidget(sheet, 0, Qt::AlignHCenter);
        sheets_.push_back(sheet);
    }
    centred->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("idCardSheetScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(holder);
    scroll->setMinimumHeight(sheetHeight + 16);
    scroll->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget turns this on for the widget it takes, so it has to be turned off
    // afterwards for the background behind the sheets to show through.
    holder->setAutoFillBackground(false);

    scaffold->column()->addWidget(new ResponsiveFormRow({{optionPane(), 0}, {scroll, 1}}));
    scaffold->column()->addStretch(1);
    // The sheets must exist by now; true matches the position the switch starts in.
    showCards(true);
}

QWidget* IdCardPreviewScreen::optionPane() {
    auto* pane = new QWidget;
    pane->setObjectName(QStringLiteral("idCardLayoutOptions"));
    pane->setFixedWidth(optionPaneWidth);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(sectionHeading(QStringLiteral("Layout Options"), 18));
    auto* switchRow = new QHBoxLayout;
    auto* switchLabel = new QLabel(QStringLiteral("Show Front Side"));
    // The switch is on before its signal is connected, so building the pane does not set off
    // showCards; the constructor makes the first cards itself.
    frontSwitch_ = new ToggleSwitch(true);
    frontSwitch_->setObjectName(QStringLiteral("showFrontSide"));
    frontSwitch_->setAccessibleName(switchLabel->text());
    connect(frontSwitch_, &QAbstractButton::toggled, this, [this](bool front) { showCards(front); });
    switchRow->addWidget(switchLabel, 1);
    switchRow->addWidget(frontSwitch_);
    column->addLayout(switchRow);
    column->addWidget(themedDivider());
    auto* print = new IconPushButton(ButtonKind::filled, QStringLiteral("print"), QStringLiteral("Print Sheet"),
                                     [this] { printSheets(); });
    print->setObjectName(QStringLiteral("idCardPrint"));
    column->addWidget(print);
    auto* save = new IconPushButton(ButtonKind::outlined, QStringLiteral("picture_as_pdf"),
                                    QStringLiteral("Bulk PDF Export"), [this] { exportPdf(); });
    save->setObjectName(QStringLiteral("idCardPdfExport"));
    column->addWidget(save);
    const struct {
        const char* label;
        const char* icon;
    } options[] = {{"Plastic Card Layout", "credit_card"},
                   {"Barcode Printing", "qr_code"},
                   {"School Logo Upload", "upload"},
                   {"Digital Signature", "draw"}};
    for (const auto& option : options) {
        const QString label = QString::fromLatin1(option.label);
        // The label is both the caption and what FeatureNavigation is asked for, so rewording it
        // changes the request too. It is captured by value because the variable ends with this
        // turn of the loop.
        column->addWidget(new IconPushButton(ButtonKind::outlined, QString::fromLatin1(option.icon), label,
                                             [this, label] { FeatureNavigation::push(container_, label, *this); }));
    }
    column->addStretch(1);
    return pane;
}

void IdCardPreviewScreen::showCards(bool front) {
    // cards() returns a separate vector of pointers, so deleting the widgets does not disturb the
    // loop. A deleted widget leaves its layout by itself; without this step the old side would
    // stay on the sheet beside the new one.
    for (IdCardWidget* card : cards())
        delete card;
    // Whole-number division picks the sheet: with 8 cards to a sheet, cards 0 to 7 would go on the
    // first and card 8 on the second. The constructor counted the sheets from the same data, so
    // the index stays within them.
    for (std::size_t index = 0; index < cardData_.size(); ++index)
        sheets_[index / cardsOnSheet]->layout()->addWidget(new IdCardWidget(cardData_[index], front));
}

// Collects the cards from the sheets themselves, sheet after sheet, so there is no second list to
// keep in step when showCards replaces them.
std::vector<IdCardWidget*> IdCardPreviewScreen::cards() const {
    std::vector<IdCardWidget*> all;
    for (QWidget* sheet : sheets_)
        for (IdCardWidget* card : sheet->findChildren<IdCardWidget*>(Qt::FindDirectChildrenOnly))
            all.push_back(card);
    return all;
}

void IdCardPreviewScreen::printSheets() {
    const std::shared_ptr<PrintingPlugin> printing = container_.read(printingPluginProvider);
    if (!printing) return showSnackBar(*this, QStringLiteral("Printing failed: there is no print dialog"));
    const FailureOr<QByteArray> document = a4SheetPdf(sheets_, idCardTitle, idCardPdfFailure);
    if (!document) return showSnackBar(*this, QStringLiteral("Printing failed: ") + document.failure().message);
    const PlatformResult<PrintOutcome> printed = printing->printPdf(idCardFileName, *document);
    // Only a failed call is reported; a successful one gives no message, whatever outcome it
    // carries.
    if (!printed) showSnackBar(*this, QStringLiteral("Printing failed: ") + printed.error().message());
}

void IdCardPreviewScreen::exportPdf() {
    if (sheets_.empty()) return showSnackBar(*this, QStringLiteral("Export failed: ") + idCardPdfFailure);
    // saveA4SheetsPdf may hand back a text for the user, which is shown unchanged; without one the
    // screen stays silent.
    if (const auto told = saveA4SheetsPdf(container_, sheets_, idCardTitle, idCardPdfFailure, idCardFileName))
        showSnackBar(*this, *told);
}

} // namespace morvik
