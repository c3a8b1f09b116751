/*
 * Describes a parent's profile as data for the generic details screen: look, avatar, name, code
 * and sections. Most sections are rows pairing a label with a function that reads text from the
 * parent; the linked students and the documents build widgets instead. The plan is completed
 * before the base class is constructed with it and the parent's id. Names of linked students are
 * not part of the parent, so they are looked up in the student repository while that section is
 * built.
 */
#include "app/features/parents/presentation/screens/parent_details_screen.h"

#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/features/parents/presentation/parent_paths.h"
#include "app/features/parents/presentation/parent_register_records.h"
#include "app/features/parents/presentation/screens/parent_list_screen.h"
#include "app/features/parents/presentation/widgets/parent_avatar.h"
#include "app/features/students/presentation/student_providers.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

using ParentRow = RegisterDetailRow<Parent>;

// A detail's value: the text, or "N/A" when the record has none.
QString parentDetailText(const std::optional<QString>& value) {
    // Only a missing value becomes "N/A"; a text that is present but empty is returned as it is.
    return value ? *value : QStringLiteral("N/A");
}

// The linked student's name as the student register gives it; the reason and the id when it cannot.
QString linkedStudentName(ProviderContainer& container, const QString& studentId) {
    const std::shared_ptr<StudentRepository> students = container.read(studentRepositoryProvider);
    // A missing repository is turned into a failed result, so both kinds of failure leave through
    // the last line. For the id "S12" without a repository the chip reads "No student register
    // (S12)".
    const FailureOr<Student> student = students
                                           ? students->getStudentById(studentId)
                                           : FailureOr<Student>(ServerFailure(QStringLiteral("No student register")));
    if (student) return student->fullName();
    return student.failure().message + QStringLiteral(" (") + studentId + QLatin1Char(')');
}

// A linked student's chip: its name and a remove mark. Linking is done outside the program, so the mark
// changes nothing.
QWidget* linkedStudentChip(const QString& name) {
    const ColorScheme& colors = ActiveTheme::data().colors;
    auto* chip = new QFrame;
    chip->setObjectName(QStringLiteral("linkedStudentChip"));
    // The rule names the chip's object because QLabel is a QFrame too: a plain QFrame rule would
    // also draw the border around the name inside. HexArgb writes the colour with its alpha, a
    // form style sheets accept. The colour is taken when the chip is built.
    chip->setStyleSheet(QStringLiteral("QFrame#linkedStudentChip { border: 1px solid %1; border-radius: 8px; }")
                            .arg(colors.outline.name(QColor::HexArgb)));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(12, 4, 4, 4);
    row->setSpacing(4);
    auto* label = new QLabel(name);
    label->setObjectName(QStringLiteral("linkedStudentName"));
    row->addWidget(label);
    row->addWidget(iconToolButton(QStringLiteral("cancel"), QStringLiteral("Remove"), QStringLiteral("removeMark")));
    return chip;
}

// Builds the section without a parent widget, so whoever receives it has to place it in a layout
// or delete it. The link button is added in both cases, below the chips or the notice.
QWidget* linkedStudents(ProviderContainer& container, const Parent& parent) {
    auto* part = new QWidget;
    auto* column = new QVBoxLayout(part);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    if (parent.linkedStudentIds.isEmpty()) {
        auto* none = new QLabel(QStringLiteral("No students linked yet."));
        none->setObjectName(QStringLiteral("noLinkedStudents"));
        column->addWidget(none);
    } else {
        auto* chips = new QWidget;
        chips->setObjectName(QStringLiteral("linkedStudents"));
        auto* flow = new FlowLayout(8, chips);
        flow->setContentsMargins(0, 4, 0, 4);
        // One lookup per linked id, made in turn while the section is being built. A failed lookup
        // affects its own chip and leaves the others with their names.
        for (const QString& studentId : parent.linkedStudentIds)
            flow->addWidget(linkedStudentChip(linkedStudentName(container, studentId)));
        column->addWidget(chips);
    }
    // Navigates to the student register and passes no parent along; the parent is left unchanged.
    auto* link = new IconPushButton(ButtonKind::text, QStringLiteral("link"), QStringLiteral("Link Student"),
                                    [&container] { container.read(appRouterProvider)->go(ParentPaths::students); });
    link->setObjectName(QStringLiteral("linkStudentButton"));
    column->addWidget(link, 0, Qt::AlignLeft);
    return part;
}

// The parameters are unnamed because the rows are the same for every parent; they are there to fit
// the signature a section's builder must have, as in linkedStudents.
QWidget* parentDocuments(ProviderContainer&, const Parent&) {
    auto* rows = new QWidget;
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(registerDocumentRow(QStringLiteral("badge"), QStringLiteral("Aadhaar Card")));
    column->addWidget(registerDocumentRow(QStringLiteral("contact_page"), QStringLiteral("ID Proof")));
    column->addWidget(registerDocumentRow(QStringLiteral("home"), QStringLiteral("Address Proof")));
    column->addWidget(registerDocumentRow(QStringLiteral("folder"), QStringLiteral("Family Documents")));
    return rows;
}

// The member pointer is captured by value, so the row can be kept and asked for any parent later:
// with &Parent::fatherName it returns that parent's father's name. The label is read as Latin-1,
// so other characters would come out wrong.
ParentRow parentText(const char* label, QString Parent::*member) {
    return {QString::fromLatin1(label), [member](const Parent& parent) { return parent.*member; }};
}

// The counterpart of parentText for members that may be missing; parentDetailText fills the gap.
// The member's type decides which of the two helpers compiles.
ParentRow parentOptionalText(const char* label, std::optional<QString> Parent::*member) {
    return {QString::fromLatin1(label), [member](const Parent& parent) { return parentDetailText(parent.*member); }};
}

// Fills a shared description and wraps it as a plan that no longer names the Parent type, which
// lets ParentDetailsScreen derive from a class that is not a template.
RegisterDetailsPlan parentDetailsPlan() {
    auto details = std::make_shared<RegisterDetailsDescription<Parent>>();
    details->look = {.leftColumnWidth = 250,
                     .leftColumnFixed = false,
                     .columnGap = 32,
                     .labelWidth = 150,
                     .sectionSpacing = 8,
                     .semiBoldLabels = true,
                     .nameSize = 20};
    details->loadError = QStringLiteral("Error loading parent");
    // A radius of 80 makes a circle 160 pixels wide, with an icon of 80 in it.
    details->avatar = [](ProviderContainer&, const Parent&) { return parentAvatar(80, 80); };
    details->name = &parentPairName;
    details->code = [](const Parent& parent) { return QStringLiteral("ID: ") + parent.parentId; };
    using P = Parent;
    // A section has a title and rows; the last two leave their rows empty and name a function that
    // builds their content.
    details->sections = {
        {QStringLiteral("Father Info"),
         {parentText("Name", &P::fatherName), parentOptionalText("Occupation", &P::fatherOccupation),
          parentOptionalText("Mobile", &P::fatherMobile), parentOptionalText("Email", &P::fatherEmail)}},
        {QStringLiteral("Mother Info"),
         {parentText("Name", &P::motherName), parentOptionalText("Occupation", &P::motherOccupation),
          parentOptionalText("Mobile", &P::motherMobile), parentOptionalText("Email", &P::motherEmail)}},
        {QStringLiteral("Primary / Emergency Contact"),
         {parentOptionalText("Contact Name", &P::primaryContactName),
          parentText("Contact Number", &P::primaryContactNumber)}},
        {QStringLiteral("Address"),
         {{QStringLiteral("Details"),
           [](const Parent& parent) {
               // "12 Lake Road", "Pune", "Maharashtra" and "411001" become "12 Lake Road, Pune,
               // Maharashtra - 411001". An empty part would still leave its separator; the form
               // marks these four fields as required. The country is not shown.
               return QStringList{parent.address, parent.city, parent.state}.join(QStringLiteral(", ")) +
                      QStringLiteral(" - ") + parent.pincode;
           }}}},
        {QStringLiteral("Linked Students"), {}, linkedStudents},
        {QStringLiteral("Documents & Verification"), {}, parentDocuments},
    };
    // The same records description as the form uses, so both screens reach the register in one
    // way.
    details->records = parentRegisterRecords();
    // The pointer is moved away here, so whatever the description needs must be set before this
    // line.
    return registerDetailsPlan<Parent>(std::move(details));
}

} // namespace

ParentDetailsScreen::ParentDetailsScreen(ProviderContainer& container, QString id, QWidget* parent)
    : RegisterDetailsScreen(container, parentDetailsPlan(), std::move(id), parent) {
    setObjectName(QStringLiteral("parentDetailsScreen"));
}

} // namespace morvik
