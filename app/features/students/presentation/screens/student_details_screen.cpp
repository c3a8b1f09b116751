/*
 * Describes the student details page to the shared register details screen, which does the loading
 * and drawing. studentDetailsRecords fetches the student and looks up the class and section names;
 * the result, a StudentOnDetails, is what each row, the avatar and the action buttons are built
 * from. Rows are made by small helpers that take a label and a pointer to a Student field, so a
 * plain field needs no code of its own. Archive and restore go through the shared student actions,
 * with the page's reload passed as the follow-up.
 */
#include "app/features/students/presentation/screens/student_details_screen.h"

#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/core/presentation/widgets/photo_avatar.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/consumer_scope.h"
#include "app/core/utils/date_time_text.h"
#include "app/features/school_structure/presentation/structure_providers.h"
#include "app/features/students/presentation/screens/student_bulk_actions.h"
#include "app/features/students/presentation/student_placement_text.h"
#include "app/features/students/presentation/student_providers.h"

#include <QtCore/QUrl>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// The identity card preview of the student named after it.
const QString idCardPreviewLocation = QStringLiteral("/dashboard/id-cards/preview?student=");

// A student as the details page shows it: the record with its class and section by name.
struct StudentOnDetails {
    Student student;
    QString placement;
};

using StudentDetailRow = RegisterDetailRow<StudentOnDetails>;

// Only an unset value becomes "N/A"; one that is set but empty is shown empty.
QString studentDetailsOptionalText(const std::optional<QString>& value) {
    return value ? *value : QStringLiteral("N/A");
}

QString studentDetailsYesOrNo(bool value) {
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

// The member pointer is captured by value and applied to whichever student is shown, so one row
// description serves any record. Labels are read as Latin-1 and must not hold other characters.
StudentDetailRow studentText(const char* label, QString Student::*member) {
    return {QString::fromLatin1(label), [member](const StudentOnDetails& shown) { return shown.student.*member; }};
}

StudentDetailRow studentOptionalText(const char* label, std::optional<QString> Student::*member) {
    return {QString::fromLatin1(label),
            [member](const StudentOnDetails& shown) { return studentDetailsOptionalText(shown.student.*member); }};
}

// The row shows a calendar date, made from the `dateTime` part alone; the extra microseconds are
// left out.
StudentDetailRow studentDate(const char* label, PreciseDateTime Student::*member) {
    return {QString::fromLatin1(label),
            [member](const StudentOnDetails& shown) { return calendarDateText((shown.student.*member).dateTime); }};
}

StudentDetailRow studentFlag(const char* label, bool Student::*member) {
    return {QString::fromLatin1(label),
            [member](const StudentOnDetails& shown) { return studentDetailsYesOrNo(shown.student.*member); }};
}

// The two names are looked up independently: a missing repository or a failed lookup leaves just
// that name empty, and the student is still shown. studentPlacementText has to cope with either or
// both being absent.
QString studentPlacementOf(ProviderContainer& container, const Student& student) {
    // Generic because classes and sections come back as different types; it needs only a success
    // test and a `name`.
    const auto nameOf = [](const auto& record) -> std::optional<QString> {
        if (!record) return std::nullopt;
        return record->name;
    };
    std::optional<QString> className;
    std::optional<QString> sectionName;
    if (const std::shared_ptr<ClassRepository> classes = container.read(classRepositoryProvider))
        className = nameOf(classes->getClassById(student.classId));
    if (const std::shared_ptr<SectionRepository> sections = container.read(sectionRepositoryProvider))
        sectionName = nameOf(sections->getSectionById(student.sectionId));
    return studentPlacementText(className, sectionName);
}

RegisterRecords<StudentOnDetails> studentDetailsRecords() {
    RegisterRecords<StudentOnDetails> records;
    // byId uses the repository without a null check, so this has to be asked first.
    records.available = [](ProviderContainer& container) {
        return container.read(studentRepositoryProvider) != nullptr;
    };
    // Passes on only the fact that the repository changed; the new one is read from the container
    // when needed.
    records.watchRepository = [](ConsumerScope& scope, std::function<void()> changed) {
        scope.watch(studentRepositoryProvider, [changed](const auto&) { changed(); });
    };
    records.byId = [](ProviderContainer& container, const QString& id) -> FailureOr<StudentOnDetails> {
        const FailureOr<Student> student = container.read(studentRepositoryProvider)->getStudentById(id);
        // The repository's failure is handed on unchanged, so the page can tell why there is no
        // student.
        if (!student) return student.failure();
        // The names are resolved along with the student, so a class renamed later appears only
        // after the record is read again.
        return StudentOnDetails{*student, studentPlacementOf(container, *student)};
    };
    return records;
}

// The ID-card buttons, one above the other (side by side they do not fit the column), and for holders
// of `studentManage` the archive or restore.
QWidget* studentDetailsActions(ProviderContainer& container, const StudentOnDetails& shown,
                               std::function<void()> reload) {
    // Created without a parent and returned to the caller, which has to place it. The buttons
    // become its children through the layout.
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(12);
    // Both open this student's own card, ready to print.
    const QString ownCard = idCardPreviewLocation + QString::fromLatin1(QUrl::toPercentEncoding(shown.student.id));
    // Shared by both buttons, which differ only in icon and text. The id in `ownCard` is
    // percent-encoded so that characters such as "&" stay part of the value: "a&b" goes out as
    // "a%26b".
    const auto toIdCards = [&container, ownCard] { container.read(appRouterProvider)->go(ownCard); };
    auto* qr =
        new IconPushButton(ButtonKind::outlined, QStringLiteral("qr_code"), QStringLiteral("Show QR"), toIdCards);
    qr->setObjectName(QStringLiteral("showQrButton"));
    auto* card =
        new IconPushButton(ButtonKind::outlined, QStringLiteral("badge"), QStringLiteral("ID Card"), toIdCards);
    card->setObjectName(QStringLiteral("idCardButton"));
    column->addWidget(qr, 0, Qt::AlignHCenter);
    column->addWidget(card, 0, Qt::AlignHCenter);

    // Read once while the buttons are built, so a permission that changes later has no effect
    // until they are built again.
    const std::optional<AppUser> user = container.read(signedInUserProvider);
    if (user && user->hasPermission(AppPermission::studentManage)) {
        // The id and name are copied because the button's callback outlives `shown`, which is only
        // a reference.
        const QString id = shown.student.id;
        const QString name = shown.student.label();
        // A student gets one of the two buttons, depending on the archived flag as loaded.
        // `reload` runs after the change, once the student list has been invalidated.
        IconPushButton* change =
            shown.student.archived
                ? new IconPushButton(ButtonKind::outlined, QStringLiteral("restore"), QStringLiteral("Restore"),
                                     [holder, &container, id, name, reload] {
                                         // `holder` stands in for the screen here. It is the
                                         // button's parent, so it exists as long as the button can
                                         // be pressed.
                                         restoreStudentFrom(*holder, container, id, name, reload);
                                     })
                : new IconPushButton(ButtonKind::outlined, QStringLiteral("archive"), QStringLiteral("Archive"),
                                     [holder, &container, id, name, reload] {
                                         archiveStudentFrom(*holder, container, id, name, reload);
                                     });
        // Chosen by the same flag as the button itself, so the object name always agrees with the
        // action.
        change->setObjectName(shown.student.archived ? QStringLiteral("restoreButton")
                                                     : QStringLiteral("archiveButton"));
        column->addWidget(change, 0, Qt::AlignHCenter);
    }
    return holder;
}

// Fills in one description object: the look, object names, messages, header parts, rows and data
// source. It is held by a shared pointer and handed over complete at the end.
RegisterDetailsPlan studentDetailsPlan() {
    auto details = std::make_shared<RegisterDetailsDescription<StudentOnDetails>>();
    // Widths shared with the screen class come from its constants, so the layout and other users
    // of those constants stay in step.
    details->look = {.leftColumnWidth = StudentDetailsScreen::sideColumnWidth,
                     .leftColumnFixed = false,
                     .columnGap = 32,
                     .labelWidth = StudentDetailsScreen::rowLabelWidth,
                     .sectionSpacing = 24,
                     .semiBoldLabels = true,
                     .nameSize = 20,
                     .selectableNameAndCode = true,
                     .recordIdInline = true};
    details->names = {.profileColumn = QStringLiteral("studentSummary"),
                      .name = QStringLiteral("studentName"),
                      .code = QStringLiteral("studentAdmissionNumber"),
                      .recordId = QStringLiteral("studentRecordId"),
                      .rowLabel = QStringLiteral("detailsLabel"),
                      .rowValue = QStringLiteral("detailsValue")};
    details->loadError = QStringLiteral("Not found");
    details->readError = QStringLiteral("Error loading student");
    // What an administrator copies into an account or a parent link.
    details->showsRecordId = [](const AppUser& user) { return user.hasPermission(AppPermission::dashboardAdminView); };
    // The container is not needed, as the photo's address is part of the student.
    details->avatar = [](ProviderContainer&, const StudentOnDetails& shown) {
        return new PhotoAvatar(shown.student.photoUrl, StudentDetailsScreen::photoRadius,
                               StudentDetailsScreen::photoIconSize);
    };
    details->name = [](const StudentOnDetails& shown) { return shown.student.fullName(); };
    details->code = [](const StudentOnDetails& shown) { return shown.student.admissionNumber; };
    details->actions = studentDetailsActions;
    using S = Student;
    // Sections and rows are listed in the order they are meant to appear. The helpers cover rows
    // that show a single field; rows that combine values, such as the placement or "City/State",
    // have a function of their own.
    details->sections = {
        {QStringLiteral("Academic Details"),
         {{QStringLiteral("Class & Section"), [](const StudentOnDetails& shown) { return shown.placement; }},
          studentOptionalText("Roll Number", &S::rollNumber),
          studentDate("Admission Date", &S::admissionDate),
          studentOptionalText("PEN Number", &S::penNumber),
          studentOptionalText("School Register Number (SR)", &S::schoolRegisterNumber),
          studentOptionalText("NIC Number", &S::nicNumber)}},
        {QStringLiteral("Personal Info"),
         {studentText("Gender", &S::gender), studentDate("Date of Birth", &S::dateOfBirth),
          studentOptionalText("Blood Group", &S::bloodGroup), studentOptionalText("Aadhaar", &S::aadhaarNumber)}},
        {QStringLiteral("Parents & Contact"),
         {studentText("Father Name", &S::fatherName), studentText("Mother Name", &S::motherName),
          studentText("Mobile", &S::mobile), studentOptionalText("Email", &S::email)}},
        {QStringLiteral("Address"),
         {studentText("Line 1", &S::address),
          {QStringLiteral("City/State"),
           [](const StudentOnDetails& shown) {
               return shown.student.city + QStringLiteral(", ") + shown.student.state;
           }},
          studentText("Pincode", &S::pincode)}},
        {QStringLiteral("Facilities"),
         {studentFlag("Transport Enabled", &S::transportEnabled), studentFlag("Hostel Enabled", &S::hostelEnabled)}},
    };
    details->records = studentDetailsRecords();
    // Moved, so `details` must not be used after this line.
    return registerDetailsPlan<StudentOnDetails>(std::move(details));
}

} // namespace

// The base class gets the complete plan at construction, so nothing specific to students is left
// to set up but the object name.
StudentDetailsScreen::StudentDetailsScreen(ProviderContainer& container, QString id, QWidget* parent)
    : RegisterDetailsScreen(container, studentDetailsPlan(), std::move(id), parent) {
    setObjectName(QStringLiteral("studentDetailsScreen"));
}

// Null while the slot has no content, and also when its content holds no avatar, so callers must
// check. The pointer is looked up afresh on each call and should not be kept, since the content
// can be replaced.
PhotoAvatar* StudentDetailsScreen::avatar() const {
    return contentSlot()->content() ? contentSlot()->content()->findChild<PhotoAvatar*>() : nullptr;
}

} // namespace morvik
