#include "app/features/students/presentation/screens/student_details_screen.h"

#include "app/core/presentation/label_style.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/core/presentation/widgets/photo_avatar.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/core/utils/date_time_text.h"
#include "app/core/session/session_providers.h"
#include "app/features/school_structure/presentation/structure_providers.h"
#include "app/features/students/presentation/screens/student_bulk_actions.h"
#include "app/features/students/presentation/student_placement_text.h"
#include "app/features/students/presentation/student_providers.h"

#include <QtCore/QTimer>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

const QString idCardsLocation = QStringLiteral("/dashboard/id-cards");
const char* const mutedRole = "mutedText";

QString detailsOptionalText(const std::optional<QString>& value) {
    return value ? *value : QStringLiteral("N/A");
}

QString yesOrNo(bool value) {
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

QLabel* mutedLabel(const QString& text, const QString& name) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setProperty(mutedRole, true);
    return label;
}

struct DetailsRow {
    QString label;
    QString value;
};

// A heading over a divider, then one row per entry: the label in grey and semi-bold, at most 150 wide,
// and its value beside it.
QWidget* detailsSection(const QString& heading, const std::vector<DetailsRow>& rows) {
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("detailsSection"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(sectionHeading(heading, 18));
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    column->addWidget(divider);
    for (const DetailsRow& row : rows) {
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("detailsRow"));
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(12);
        QLabel* label = mutedLabel(row.label, QStringLiteral("detailsLabel"));
        QFont semiBold = label->font();
        semiBold.setWeight(QFont::DemiBold);
        label->setFont(semiBold);
        label->setMaximumWidth(StudentDetailsScreen::rowLabelWidth);
        label->setMinimumWidth(StudentDetailsScreen::rowLabelWidth);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        auto* value = new QLabel(row.value);
        value->setObjectName(QStringLiteral("detailsValue"));
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        layout->addWidget(label, 0, Qt::AlignTop);
        layout->addWidget(value, 1);
        column->addWidget(line);
    }
    return section;
}

} // namespace

StudentDetailsScreen::StudentDetailsScreen(ProviderContainer& container, QString id, QWidget* parent)
    : QWidget(parent), container_(container), id_(std::move(id)), slot_(new ContentSlot) {
    setObjectName(QStringLiteral("studentDetailsScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(slot_);
    slot_->setContent(centredBusyIndicator());
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, &StudentDetailsScreen::applyTheme);
    // The page shows at once and reads on the next turn; it is built afresh for every opening.
    QTimer::singleShot(0, this, &StudentDetailsScreen::load);
}

PhotoAvatar* StudentDetailsScreen::avatar() const {
    return slot_->content() ? slot_->content()->findChild<PhotoAvatar*>() : nullptr;
}

void StudentDetailsScreen::load() {
    std::optional<FailureOr<Student>> read;
    try {
        if (const std::shared_ptr<StudentRepository> repository = container_.read(studentRepositoryProvider))
            read = repository->getStudentById(id_);
    } catch (...) {
        // A read that throws instead of answering with a failure.
        loading_ = false;
        slot_->setContent(centredMessage(QStringLiteral("Error loading student")));
        return;
    }
    loading_ = false;
    if (!read)
        slot_->setContent(centredMessage(QStringLiteral("Not found")));
    else if (!*read)
        slot_->setContent(centredMessage(failureText(read->failure())));
    else
        slot_->setContent(profileOf(read->value()));
    applyTheme();
}

QWidget* StudentDetailsScreen::profileOf(const Student& student) {
    auto* scaffold = new ScreenScaffold;
    scaffold->setObjectName(QStringLiteral("studentProfile"));
    auto* columns = new QHBoxLayout;
    columns->setSpacing(32);
    columns->addWidget(sideColumn(student), 0, Qt::AlignTop);

    auto* sections = new QWidget;
    auto* right = new QVBoxLayout(sections);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(24);
    right->addWidget(detailsSection(
        QStringLiteral("Academic Details"),
        {{QStringLiteral("Class & Section"), placementOf(student)},
         {QStringLiteral("Roll Number"), detailsOptionalText(student.rollNumber)},
         {QStringLiteral("Admission Date"), calendarDateText(student.admissionDate.dateTime)},
         {QStringLiteral("PEN Number"), detailsOptionalText(student.penNumber)},
         {QStringLiteral("School Register Number (SR)"), detailsOptionalText(student.schoolRegisterNumber)},
         {QStringLiteral("NIC Number"), detailsOptionalText(student.nicNumber)}}));
    right->addWidget(detailsSection(QStringLiteral("Personal Info"),
                                    {{QStringLiteral("Gender"), student.gender},
                                     {QStringLiteral("Date of Birth"), calendarDateText(student.dateOfBirth.dateTime)},
                                     {QStringLiteral("Blood Group"), detailsOptionalText(student.bloodGroup)},
                                     {QStringLiteral("Aadhaar"), detailsOptionalText(student.aadhaarNumber)}}));
    right->addWidget(detailsSection(QStringLiteral("Parents & Contact"),
                                    {{QStringLiteral("Father Name"), student.fatherName},
                                     {QStringLiteral("Mother Name"), student.motherName},
                                     {QStringLiteral("Mobile"), student.mobile},
                                     {QStringLiteral("Email"), detailsOptionalText(student.email)}}));
    right->addWidget(detailsSection(
        QStringLiteral("Address"), {{QStringLiteral("Line 1"), student.address},
                                    {QStringLiteral("City/State"), student.city + QStringLiteral(", ") + student.state},
                                    {QStringLiteral("Pincode"), student.pincode}}));
    right->addWidget(detailsSection(QStringLiteral("Facilities"),
                                    {{QStringLiteral("Transport Enabled"), yesOrNo(student.transportEnabled)},
                                     {QStringLiteral("Hostel Enabled"), yesOrNo(student.hostelEnabled)}}));
    right->addStretch();
    columns->addWidget(sections, 1);

    scaffold->column()->addLayout(columns);
    scaffold->column()->addStretch();
    return scaffold;
}

QWidget* StudentDetailsScreen::sideColumn(const Student& student) {
    auto* side = new QWidget;
    side->setObjectName(QStringLiteral("studentSummary"));
    side->setMaximumWidth(sideColumnWidth);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new PhotoAvatar(student.photoUrl, photoRadius, photoIconSize), 0, Qt::AlignHCenter);

    auto* name = new QLabel(student.fullName());
    name->setObjectName(QStringLiteral("studentName"));
    QFont bold = name->font();
    bold.setPixelSize(20);
    bold.setBold(true);
    name->setFont(bold);
    name->setAlignment(Qt::AlignCenter);
    name->setWordWrap(true);
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(name);

    QLabel* admission = mutedLabel(student.admissionNumber, QStringLiteral("studentAdmissionNumber"));
    admission->setAlignment(Qt::AlignCenter);
    admission->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(admission);

    const std::optional<AppUser> user = container_.read(signedInUserProvider);
    const auto holds = [&user](AppPermission permission) { return user && user->hasPermission(permission); };
    // What an administrator copies into an account or a parent link.
    if (holds(AppPermission::dashboardAdminView)) {
        QLabel* recordId = mutedLabel(QStringLiteral("Record ID: ") + student.id, QStringLiteral("studentRecordId"));
        recordId->setAlignment(Qt::AlignCenter);
        recordId->setWordWrap(true);
        recordId->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        column->addWidget(recordId);
    }

    const auto toIdCards = [this] { container_.read(appRouterProvider)->go(idCardsLocation); };
    auto* qr =
        new IconPushButton(ButtonKind::outlined, QStringLiteral("qr_code"), QStringLiteral("Show QR"), toIdCards);
    qr->setObjectName(QStringLiteral("showQrButton"));
    auto* card =
        new IconPushButton(ButtonKind::outlined, QStringLiteral("badge"), QStringLiteral("ID Card"), toIdCards);
    card->setObjectName(QStringLiteral("idCardButton"));
    // One above the other: side by side they do not fit the column.
    column->addSpacing(4);
    column->addWidget(qr, 0, Qt::AlignHCenter);
    column->addWidget(card, 0, Qt::AlignHCenter);

    if (holds(AppPermission::studentManage)) {
        const QString id = student.id;
        const auto again = [this] { QTimer::singleShot(0, this, &StudentDetailsScreen::reload); };
        IconPushButton* change =
            student.archived
                ? new IconPushButton(ButtonKind::outlined, QStringLiteral("restore"), QStringLiteral("Restore"),
                                     [this, id, again] { restoreStudentFrom(*this, container_, id, again); })
                : new IconPushButton(ButtonKind::outlined, QStringLiteral("archive"), QStringLiteral("Archive"),
                                     [this, id, again] { archiveStudentFrom(*this, container_, id, again); });
        change->setObjectName(student.archived ? QStringLiteral("restoreButton") : QStringLiteral("archiveButton"));
        column->addWidget(change, 0, Qt::AlignHCenter);
    }
    return side;
}

QString StudentDetailsScreen::placementOf(const Student& student) const {
    const auto nameOf = [](const auto& record) -> std::optional<QString> {
        if (!record) return std::nullopt;
        return record->name;
    };
    std::optional<QString> className;
    std::optional<QString> sectionName;
    if (const std::shared_ptr<ClassRepository> classes = container_.read(classRepositoryProvider))
        className = nameOf(classes->getClassById(student.classId));
    if (const std::shared_ptr<SectionRepository> sections = container_.read(sectionRepositoryProvider))
        sectionName = nameOf(sections->getSectionById(student.sectionId));
    return studentPlacementText(className, sectionName);
}

void StudentDetailsScreen::reload() {
    loading_ = true;
    slot_->setContent(centredBusyIndicator());
    load();
}

void StudentDetailsScreen::applyTheme() {
    if (!slot_->content()) return;
    const AppThemeData& theme = ActiveTheme::data();
    for (QLabel* label : slot_->content()->findChildren<QLabel*>()) {
        if (label->property(mutedRole).toBool()) applyLabelStyle(*label, label->font(), theme.mutedText());
    }
}

} // namespace morvik
