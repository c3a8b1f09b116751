#include "app/core/presentation/registers/register_details_screen.h"

#include "app/core/presentation/registers/personnel_register.h"
#include "app/core/presentation/plain_scroll_area.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/document_upload_buttons.h"
#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/photo_avatar.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

const char* const personnelDetailSectionKey = "detailSection";
const char* const personnelDetailLabelKey = "detailLabel";
const char* const personnelDocumentLabelKey = "documentLabel";
const QString personnelDocumentCategory = QStringLiteral("Staff");

struct PersonnelDocumentRow {
    const char* label;
    const char* icon;
    const char* kind;
};

const PersonnelDocumentRow personnelDocumentRows[] = {
    {"Aadhaar Card", "badge", "Aadhaar"},
    {"Resume", "description", "Resume"},
    {"Qualification Certificates", "school", "Qualification"},
    {"Experience Certificates", "work", "Experience"},
    {"Police Verification", "local_police", "PoliceVerification"},
    {"Joining Documents", "folder", "JoiningDocuments"},
};

QString mutedStyle() {
    return QStringLiteral("color: %1;").arg(ActiveTheme::data().mutedText().name(QColor::HexArgb));
}

// A section's heading in bold with a divider under it.
void addEmployeeDetailsHeading(QVBoxLayout& column, const QString& heading) {
    column.addSpacing(16);
    column.addWidget(sectionHeading(heading, RegisterDetailsScreen::headingSize));
    column.addWidget(themedDivider());
}

// The label in grey and the value beside it, which wraps; both aligned at the top.
void addEmployeeDetailRow(QVBoxLayout& column, const QString& section, const QString& label, const QString& value) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(8);
    auto* name = new QLabel(label);
    name->setStyleSheet(mutedStyle());
    name->setFixedWidth(RegisterDetailsScreen::labelWidth);
    name->setWordWrap(true);
    auto* shown = new QLabel(value);
    shown->setObjectName(QStringLiteral("detailValue"));
    shown->setProperty(personnelDetailSectionKey, section);
    shown->setProperty(personnelDetailLabelKey, label);
    shown->setWordWrap(true);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(name, 0, Qt::AlignTop);
    layout->addWidget(shown, 1, Qt::AlignTop);
    column.addWidget(row);
}

} // namespace

RegisterDetailsScreen::RegisterDetailsScreen(ProviderContainer& container, const PersonnelRegister& table, QString id,
                                             QWidget* parent)
    : QWidget(parent), container_(container), table_(table), scope_(container), id_(std::move(id)),
      slot_(new ContentSlot) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(slot_);
    slot_->setContent(centredBusyIndicator());
    table_.data.watchRepository(scope_, [this] { load(); });
    if (table_.documentsOnDetails) table_.data.watchSignIn(scope_, [this] { showDocumentRows(); });
    QTimer::singleShot(0, this, [this] { load(); });
}

void RegisterDetailsScreen::load() {
    if (!table_.data.available(container_)) {
        slot_->setContent(centredMessage(table_.texts.loadError));
        return;
    }
    const FailureOr<PersonnelRecord> record = table_.data.byId(container_, id_);
    slot_->setContent(record ? profile(*record) : centredMessage(record.failure().message));
}

QWidget* RegisterDetailsScreen::avatar(const PersonnelRecord& record) {
    auto* photo = new PhotoAvatar(record.photoUrl, avatarRadius, 64);
    photo->setObjectName(QStringLiteral("employeeAvatar"));
    if (!table_.documentsOnDetails) return photo;
    // The photo button sits at the avatar's lower right.
    auto* holder = new QWidget;
    holder->setFixedSize(avatarRadius * 2, avatarRadius * 2);
    photo->setParent(holder);
    photo->setGeometry(0, 0, avatarRadius * 2, avatarRadius * 2);
    const ColorScheme& colors = ActiveTheme::data().colors;
    QToolButton* camera = iconToolButton(QStringLiteral("photo_camera"), QStringLiteral("Upload photo"),
                                         QStringLiteral("photoButton"), colors.onPrimary);
    camera->setParent(holder);
    constexpr int cameraSize = 36;
    camera->setFixedSize(cameraSize, cameraSize);
    camera->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: %2px; }")
                              .arg(colors.primary.name(QColor::HexArgb))
                              .arg(cameraSize / 2));
    camera->move(avatarRadius * 2 - cameraSize, avatarRadius * 2 - cameraSize);
    const QString owner = record.id;
    connect(camera, &QToolButton::clicked, this, [this, owner] {
        container_.read(appRouterProvider)
            ->push(documentUploadLocation(personnelDocumentCategory, QStringLiteral("ProfilePhoto"), owner));
    });
    return holder;
}

QWidget* RegisterDetailsScreen::profile(const PersonnelRecord& record) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("employeeProfile"));
    auto* columns = new QHBoxLayout(page);
    columns->setContentsMargins(24, 24, 24, 24);
    columns->setSpacing(columnGap);

    auto* left = new QWidget;
    left->setFixedWidth(leftColumnWidth);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(12);
    leftColumn->addWidget(avatar(record), 0, Qt::AlignHCenter);
    auto* name = new QLabel(record.fullName);
    name->setObjectName(QStringLiteral("employeeName"));
    QFont large = name->font();
    large.setPixelSize(22);
    large.setBold(true);
    name->setFont(large);
    name->setWordWrap(true);
    name->setAlignment(Qt::AlignCenter);
    leftColumn->addWidget(name);
    auto* code = new QLabel(record.employeeId);
    code->setObjectName(QStringLiteral("employeeCode"));
    code->setAlignment(Qt::AlignCenter);
    code->setStyleSheet(mutedStyle());
    leftColumn->addWidget(code);
    leftColumn->addStretch();
    columns->addWidget(left, 0, Qt::AlignTop);

    auto* right = new QWidget;
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    const auto section = [&column](const QString& heading, const std::vector<std::pair<QString, QString>>& rows) {
        addEmployeeDetailsHeading(*column, heading);
        for (const auto& [label, value] : rows)
            addEmployeeDetailRow(*column, heading, label, value);
    };
    std::vector<std::pair<QString, QString>> professional;
    if (table_.profession == PersonnelProfession::role) {
        professional.emplace_back(QStringLiteral("Role"), record.role);
    } else {
        professional.emplace_back(QStringLiteral("Department"), record.department);
        professional.emplace_back(QStringLiteral("Designation"), record.designation);
    }
    professional.emplace_back(QStringLiteral("Qualification"), record.qualification);
    // The unit stays plural: "1 Years".
    professional.emplace_back(QStringLiteral("Experience"),
                              QString::number(record.experienceYears) + QStringLiteral(" Years"));
    professional.emplace_back(QStringLiteral("Joining Date"), calendarDateText(record.joiningDate.dateTime));
    professional.emplace_back(QStringLiteral("Status"), record.employmentStatus);
    section(QStringLiteral("Professional Info"), professional);
    // The country is not shown; the separators stay when parts are empty.
    section(QStringLiteral("Personal Info"),
            {{QStringLiteral("Gender"), record.gender},
             {QStringLiteral("Date of Birth"), calendarDateText(record.dateOfBirth.dateTime)},
             {QStringLiteral("Mobile"), record.mobile},
             {QStringLiteral("Email"), record.email},
             {QStringLiteral("Address"), record.address + QStringLiteral(", ") + record.city + QStringLiteral(", ") +
                                             record.state + QStringLiteral(" - ") + record.pincode}});
    section(QStringLiteral("Emergency Contact"), {{QStringLiteral("Name"), record.emergencyContactName},
                                                  {QStringLiteral("Relation"), record.emergencyContactRelation},
                                                  {QStringLiteral("Number"), record.emergencyContactNumber}});
    if (table_.documentsOnDetails) {
        addEmployeeDetailsHeading(*column, QStringLiteral("Documents & Verification"));
        documents_ = new ContentSlot;
        documents_->setProperty("ownerId", record.id);
        column->addWidget(documents_);
        showDocumentRows();
    }
    column->addStretch();
    columns->addWidget(right, 1, Qt::AlignTop);
    return makePlainScrollArea(page);
}

// Administrators may upload; for everyone else each row's button reads "Restricted" and is disabled.
void RegisterDetailsScreen::showDocumentRows() {
    if (!documents_) return;
    const QString owner = documents_->property("ownerId").toString();
    const std::optional<AppUser> user = table_.data.signedInUser(container_);
    const bool mayUpload = user && (user->role == UserRole::superAdmin || user->hasAdminAccess());
    auto* rows = new QWidget;
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    for (const PersonnelDocumentRow& document : personnelDocumentRows) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("documentRow"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 4, 0, 4);
        layout->setSpacing(12);
        layout->addWidget(iconLabel(QString::fromLatin1(document.icon), 24));
        auto* label = new QLabel(QString::fromLatin1(document.label));
        label->setWordWrap(true);
        layout->addWidget(label, 1);
        const QString kind = QString::fromLatin1(document.kind);
        std::function<void()> press;
        if (mayUpload) {
            press = [this, kind, owner] {
                container_.read(appRouterProvider)
                    ->push(documentUploadLocation(personnelDocumentCategory, kind, owner));
            };
        }
        auto* button =
            new IconPushButton(ButtonKind::outlined, QStringLiteral("upload_file"),
                               mayUpload ? QStringLiteral("Upload") : QStringLiteral("Restricted"), std::move(press));
        button->setProperty(personnelDocumentLabelKey, QString::fromLatin1(document.label));
        button->setObjectName(QStringLiteral("documentButton"));
        button->setEnabled(mayUpload);
        layout->addWidget(button);
        column->addWidget(row);
    }
    documents_->setContent(rows);
}

std::optional<QString> RegisterDetailsScreen::detailValue(const QString& section, const QString& label) const {
    QWidget* shown = slot_->content();
    if (!shown) return std::nullopt;
    for (const QLabel* value : shown->findChildren<QLabel*>(QStringLiteral("detailValue")))
        if (value->property(personnelDetailSectionKey).toString() == section &&
            value->property(personnelDetailLabelKey).toString() == label)
            return value->text();
    return std::nullopt;
}

QAbstractButton* RegisterDetailsScreen::photoButton() const {
    QWidget* shown = slot_->content();
    return shown ? shown->findChild<QAbstractButton*>(QStringLiteral("photoButton")) : nullptr;
}

QAbstractButton* RegisterDetailsScreen::documentButton(const QString& label) const {
    if (!documents_ || !documents_->content()) return nullptr;
    for (QAbstractButton* button :
         documents_->content()->findChildren<QAbstractButton*>(QStringLiteral("documentButton")))
        if (button->property(personnelDocumentLabelKey).toString() == label) return button;
    return nullptr;
}

} // namespace morvik
