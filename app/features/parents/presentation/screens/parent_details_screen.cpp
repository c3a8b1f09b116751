#include "app/features/parents/presentation/screens/parent_details_screen.h"

#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/presentation/plain_scroll_area.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/features/parents/presentation/parent_paths.h"
#include "app/features/parents/presentation/parent_providers.h"
#include "app/features/parents/presentation/widgets/parent_avatar.h"

#include <QtCore/QTimer>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

constexpr int parentDetailsHeadingSize = 18;
const char* const parentDetailSectionKey = "detailSection";
const char* const parentDetailLabelKey = "detailLabel";

QLabel* parentDetailsText(const QString& text, int pixelSize, bool bold) {
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

// A section's heading in bold with a divider under it.
void addParentDetailsHeading(QVBoxLayout& column, const QString& heading) {
    column.addSpacing(8);
    column.addWidget(sectionHeading(heading, parentDetailsHeadingSize));
    column.addWidget(themedDivider());
}

// The label in grey semi-bold, at most 150 wide, and the value beside it.
void addParentDetailRow(QVBoxLayout& column, const QString& section, const QString& label, const QString& value) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(8);
    auto* name = new QLabel(label);
    QFont semiBold = name->font();
    semiBold.setWeight(QFont::DemiBold);
    name->setFont(semiBold);
    name->setStyleSheet(QStringLiteral("color: %1;").arg(ActiveTheme::data().mutedText().name(QColor::HexArgb)));
    name->setFixedWidth(ParentDetailsScreen::labelWidth);
    name->setWordWrap(true);
    auto* shown = new QLabel(value);
    shown->setObjectName(QStringLiteral("detailValue"));
    shown->setProperty(parentDetailSectionKey, section);
    shown->setProperty(parentDetailLabelKey, label);
    shown->setWordWrap(true);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(name, 0, Qt::AlignTop);
    layout->addWidget(shown, 1);
    column.addWidget(row);
}

// A linked student's chip: its id and a remove mark. Linking is done outside the program, so the mark
// changes nothing.
QWidget* linkedStudentChip(const QString& studentId) {
    const ColorScheme& colors = ActiveTheme::data().colors;
    auto* chip = new QFrame;
    chip->setObjectName(QStringLiteral("linkedStudentChip"));
    chip->setStyleSheet(QStringLiteral("QFrame#linkedStudentChip { border: 1px solid %1; border-radius: 8px; }")
                            .arg(colors.outline.name(QColor::HexArgb)));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(12, 4, 4, 4);
    row->setSpacing(4);
    auto* label = new QLabel(studentId);
    label->setObjectName(QStringLiteral("linkedStudentId"));
    row->addWidget(label);
    row->addWidget(iconToolButton(QStringLiteral("cancel"), QStringLiteral("Remove"), QStringLiteral("removeMark")));
    return chip;
}

QWidget* parentDocumentRow(const QString& icon, const QString& label) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("documentRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(12);
    layout->addWidget(iconLabel(icon, 24));
    layout->addWidget(new QLabel(label), 1);
    return row;
}

} // namespace

QString parentDetailText(const std::optional<QString>& value) {
    return value ? *value : QStringLiteral("N/A");
}

ParentDetailsScreen::ParentDetailsScreen(ProviderContainer& container, QString id, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), id_(std::move(id)), slot_(new ContentSlot) {
    setObjectName(QStringLiteral("parentDetailsScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(slot_);
    slot_->setContent(centredBusyIndicator());
    scope_.watch(parentRepositoryProvider, [this](const auto&) { load(); });
    QTimer::singleShot(0, this, [this] { load(); });
}

void ParentDetailsScreen::load() {
    const std::shared_ptr<ParentRepository> repository = container_.read(parentRepositoryProvider);
    if (!repository) {
        slot_->setContent(centredMessage(QStringLiteral("Error loading parent")));
        return;
    }
    const FailureOr<Parent> parent = repository->getParentById(id_);
    slot_->setContent(parent ? profile(*parent) : centredMessage(parent.failure().message));
}

QWidget* ParentDetailsScreen::profile(const Parent& parent) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("parentProfile"));
    auto* columns = new QHBoxLayout(page);
    columns->setContentsMargins(24, 24, 24, 24);
    columns->setSpacing(columnGap);

    auto* left = new QWidget;
    left->setMaximumWidth(leftColumnWidth);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(12);
    leftColumn->addWidget(parentAvatar(avatarRadius, 80), 0, Qt::AlignHCenter);
    QLabel* name = parentDetailsText(parent.fatherName + QStringLiteral(" & ") + parent.motherName, 20, true);
    name->setObjectName(QStringLiteral("parentName"));
    name->setAlignment(Qt::AlignCenter);
    leftColumn->addWidget(name);
    auto* code = new QLabel(QStringLiteral("ID: ") + parent.parentId);
    code->setObjectName(QStringLiteral("parentCode"));
    code->setAlignment(Qt::AlignCenter);
    code->setStyleSheet(QStringLiteral("color: %1;").arg(ActiveTheme::data().mutedText().name(QColor::HexArgb)));
    leftColumn->addWidget(code);
    leftColumn->addStretch();
    columns->addWidget(left, 0, Qt::AlignTop);

    auto* right = new QWidget;
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    const auto section = [&column](const QString& heading, const std::vector<std::pair<QString, QString>>& rows) {
        addParentDetailsHeading(*column, heading);
        for (const auto& [label, value] : rows)
            addParentDetailRow(*column, heading, label, value);
    };
    section(QStringLiteral("Father Info"), {{QStringLiteral("Name"), parent.fatherName},
                                            {QStringLiteral("Occupation"), parentDetailText(parent.fatherOccupation)},
                                            {QStringLiteral("Mobile"), parentDetailText(parent.fatherMobile)},
                                            {QStringLiteral("Email"), parentDetailText(parent.fatherEmail)}});
    section(QStringLiteral("Mother Info"), {{QStringLiteral("Name"), parent.motherName},
                                            {QStringLiteral("Occupation"), parentDetailText(parent.motherOccupation)},
                                            {QStringLiteral("Mobile"), parentDetailText(parent.motherMobile)},
                                            {QStringLiteral("Email"), parentDetailText(parent.motherEmail)}});
    section(QStringLiteral("Primary / Emergency Contact"),
            {{QStringLiteral("Contact Name"), parentDetailText(parent.primaryContactName)},
             {QStringLiteral("Contact Number"), parent.primaryContactNumber}});
    section(
        QStringLiteral("Address"),
        {{QStringLiteral("Details"), QStringList{parent.address, parent.city, parent.state}.join(QStringLiteral(", ")) +
                                         QStringLiteral(" - ") + parent.pincode}});

    addParentDetailsHeading(*column, QStringLiteral("Linked Students"));
    if (parent.linkedStudentIds.isEmpty()) {
        auto* none = new QLabel(QStringLiteral("No students linked yet."));
        none->setObjectName(QStringLiteral("noLinkedStudents"));
        column->addWidget(none);
    } else {
        auto* chips = new QWidget;
        chips->setObjectName(QStringLiteral("linkedStudents"));
        auto* flow = new FlowLayout(8, chips);
        flow->setContentsMargins(0, 4, 0, 4);
        for (const QString& studentId : parent.linkedStudentIds)
            flow->addWidget(linkedStudentChip(studentId));
        column->addWidget(chips);
    }
    auto* link = new IconPushButton(ButtonKind::text, QStringLiteral("link"), QStringLiteral("Link Student"),
                                    [this] { container_.read(appRouterProvider)->go(ParentPaths::students); });
    link->setObjectName(QStringLiteral("linkStudentButton"));
    column->addWidget(link, 0, Qt::AlignLeft);

    addParentDetailsHeading(*column, QStringLiteral("Documents & Verification"));
    column->addWidget(parentDocumentRow(QStringLiteral("badge"), QStringLiteral("Aadhaar Card")));
    column->addWidget(parentDocumentRow(QStringLiteral("contact_page"), QStringLiteral("ID Proof")));
    column->addWidget(parentDocumentRow(QStringLiteral("home"), QStringLiteral("Address Proof")));
    column->addWidget(parentDocumentRow(QStringLiteral("folder"), QStringLiteral("Family Documents")));
    column->addStretch();
    columns->addWidget(right, 1);

    return makePlainScrollArea(page);
}

std::optional<QString> ParentDetailsScreen::detailValue(const QString& section, const QString& label) const {
    QWidget* shown = slot_->content();
    if (!shown) return std::nullopt;
    for (const QLabel* value : shown->findChildren<QLabel*>(QStringLiteral("detailValue")))
        if (value->property(parentDetailSectionKey).toString() == section &&
            value->property(parentDetailLabelKey).toString() == label)
            return value->text();
    return std::nullopt;
}

} // namespace morvik
