/*
 * Shows one admission with the steps its status allows and carries out the step whose button is
 * clicked. A click goes through `run`, which locks the buttons and then writes or, for a
 * confirmation, first settles the class and section, with a dialog only where the admission does
 * not name them clearly. An outcome goes to `finish`, which reports it, refreshes the list and
 * closes or unlocks the screen.
 */
#include "app/features/admissions/presentation/screens/admission_details_screen.h"

#include "app/core/navigation/feature_navigation.h"
#include "app/core/presentation/widgets/document_upload_buttons.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/state/clock_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/features/admissions/presentation/admission_paths.h"
#include "app/features/admissions/presentation/admission_providers.h"
#include "app/features/admissions/presentation/screens/admission_steps_provider.h"
#include "app/features/admissions/presentation/widgets/admission_placement_dialog.h"
#include "app/features/school_structure/presentation/structure_providers.h"
#include "app/features/students/presentation/student_providers.h"
#include "app/core/session/session_providers.h"
#include "morvik/platform/clock.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace morvik {

namespace {

// Decides only which buttons are built, and is false with nobody signed in. A rejection is checked
// again by the notifier when it is written.
bool admissionMayManage(ProviderContainer& container) {
    const std::optional<AppUser> user = container.read(signedInUserProvider);
    return user && user->hasPermission(AppPermission::admissionsManage);
}

// A filled button of the theme's shape in `color` with white text (the green confirm, the red reject).
QPushButton* admissionColouredButton(const QString& label, const QColor& color) {
    auto* button = new QPushButton(label);
    button->setCursor(Qt::PointingHandCursor);
    const ButtonStyle& shape = ActiveTheme::data().filledButton;
    QColor disabled = color;
    disabled.setAlphaF(0.4);
    // A style sheet's min-height leaves out the padding, so the padding is taken off the theme's
    // height: 48 with 12 above and below gives 24. A minimum smaller than the padding gives 0
    // rather than a negative length.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: %2px;"
                       " padding: %3px %4px; min-height: %5px; font-weight: 600; }"
                       " QPushButton:disabled { background: %6; }")
            .arg(color.name())
            .arg(int(shape.radius))
            .arg(shape.padding.height())
            .arg(shape.padding.width())
            .arg(std::max(0, shape.minimumSize.height() - 2 * shape.padding.height()))
            .arg(disabled.name(QColor::HexArgb)));
    return button;
}

const std::vector<DocumentUploadChoice>& admissionDocuments() {
    static const std::vector<DocumentUploadChoice> documents{
        {QStringLiteral("Student Photo"), QStringLiteral("photo_camera"), QStringLiteral("Student Photo")},
        {QStringLiteral("Aadhaar Upload"), QStringLiteral("badge"), QStringLiteral("Aadhaar Upload")},
        {QStringLiteral("Birth Certificate"), QStringLiteral("description"), QStringLiteral("Birth Certificate")},
        {QStringLiteral("Transfer Certificate"), QStringLiteral("description"), QStringLiteral("Transfer Certificate")},
        {QStringLiteral("Previous Report Card"), QStringLiteral("grading"), QStringLiteral("Previous Report Card")},
        {QStringLiteral("Medical Documents"), QStringLiteral("medical_services"), QStringLiteral("Medical Documents")},
    };
    return documents;
}

} // namespace

AdmissionDetailsScreen::AdmissionDetailsScreen(ProviderContainer& container, Admission admission, QWidget* parent)
    : QWidget(parent), container_(container), admission_(std::move(admission)) {
    setObjectName(QStringLiteral("admissionDetailsScreen"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();

    auto* name = new QLabel(QStringLiteral("Name: ") + admission_.firstName + QLatin1Char(' ') + admission_.lastName);
    name->setObjectName(QStringLiteral("admissionName"));
    QFont large = name->font();
    large.setPixelSize(24);
    name->setFont(large);
    name->setWordWrap(true);
    column->addWidget(name);
    auto* status = new QLabel(QStringLiteral("Status: ") + admissionStatusLabel(admission_.status));
    status->setObjectName(QStringLiteral("admissionStatus"));
    column->addWidget(status);

    const std::vector<AdmissionStepRow> offered =
        admissionStepsOffered(admission_.status, admissionMayManage(container_));
    // Without any step the row is left out altogether, so its margins leave no gap.
    if (!offered.empty()) {
        auto* holder = new QWidget;
        holder->setObjectName(QStringLiteral("admissionSteps"));
        auto* flow = new FlowLayout(12, holder);
        flow->setContentsMargins(0, 16, 0, 16);
        for (const AdmissionStepRow& row : offered) {
            const QString label = QString::fromLatin1(row.label);
            // The click handler captures this copy, because `row` refers into a list that ends
            // with the constructor.
            const AdmissionStep step = row.step;
            QPushButton* button = nullptr;
            // Every step needs a case here: the pointer starts as null and is used right after the
            // switch.
            switch (step) {
            case AdmissionStep::verifyDocuments:
                button = new IconPushButton(ButtonKind::filled, QStringLiteral("fact_check"), label, {});
                break;
            case AdmissionStep::confirm:
                button = admissionColouredButton(label, QColor(0x2E7D32));
                break;
            case AdmissionStep::reject:
                button = admissionColouredButton(label, QColor(0xC62828));
                break;
            case AdmissionStep::cancel:
                button = new IconPushButton(ButtonKind::outlined, QStringLiteral("cancel"), label, {});
                break;
            }
            connect(button, &QPushButton::clicked, this, [this, step] { run(step); });
            // Kept for locking and for lookup by label; the widgets themselves belong to the row.
            buttons_.emplace_back(label, button);
            flow->addWidget(button);
        }
        column->addWidget(holder);
    }

    column->addSpacing(16);
    column->addWidget(sectionHeading(QStringLiteral("Documents")));
    column->addSpacing(8);
    // The label the callback receives is what the navigation is asked to open, so changing it also
    // changes the destination.
    auto* documents = new DocumentUploadButtons(
        admissionDocuments(), [this](const QString& label) { FeatureNavigation::push(container_, label, *this); });
    documents->setObjectName(QStringLiteral("admissionDocuments"));
    column->addWidget(documents);
    column->addStretch();
}

QPushButton* AdmissionDetailsScreen::stepButton(const QString& label) const {
    // Labels serve as keys, which works because each row of the workflow has a different one. A
    // step that was not offered gives null.
    for (const auto& [shown, button] : buttons_)
        if (shown == label) return button;
    return nullptr;
}

QStringList AdmissionDetailsScreen::stepLabels() const {
    QStringList labels;
    for (const auto& entry : buttons_)
        labels << entry.first;
    return labels;
}

void AdmissionDetailsScreen::setBusy(bool busy) {
    // The flag makes `run` ignore further calls, while disabling the buttons shows the user that a
    // step is under way.
    busy_ = busy;
    for (const auto& entry : buttons_)
        entry.second->setEnabled(!busy);
}

void AdmissionDetailsScreen::close() {
    const std::shared_ptr<AppRouter> router = container_.read(appRouterProvider);
    // When the router has nothing to pop, the list is opened instead.
    if (!router->pop()) router->go(AdmissionPaths::list);
}

void AdmissionDetailsScreen::finish(const FailureOr<void>& outcome, const QString& success, bool closes) {
    if (!outcome) {
        // A failure keeps the page open whatever `closes` says, and unlocks the buttons so that
        // the step can be tried again.
        setBusy(false);
        showSnackBar(*this, outcome.failure().message);
        // The list shows what is stored, also when another desk decided the admission meanwhile.
        container_.invalidate(admissionsProvider);
        return;
    }
    if (!success.isEmpty()) showSnackBar(*this, success);
    container_.invalidate(admissionsProvider);
    // Closing comes last and leaves the buttons locked, since the router may delete this screen.
    // The message above is shown through this widget and so has to come before.
    if (closes)
        close();
    else
        setBusy(false);
}

void AdmissionDetailsScreen::run(AdmissionStep step) {
    // Also covers the time while the placement dialog is open, since the lock set below stays
    // until the dialog is answered.
    if (busy_) return;
    setBusy(true);
    // Turns null if the screen is deleted during a write; `finish` must then not be called, as it
    // uses the screen's members.
    QPointer<AdmissionDetailsScreen> self(this);
    if (step == AdmissionStep::reject) {
        // Changes a copy, so the admission shown keeps its status if the write is refused.
        Admission rejected = admission_;
        rejected.status = AdmissionStatus::rejected;
        rejected.updatedAt = PreciseDateTime(container_.read(clockProvider)->now());
        const FailureOr<void> outcome = container_.notifier(admissionsProvider).updateAdmission(rejected);
        // The empty message means that a rejection closes the page without a notice.
        if (self) finish(outcome, {}, true);
        return;
    }
    // The lock passes on to `choosePlacement`, where each way out either finishes the step or
    // releases it.
    if (step == AdmissionStep::confirm) {
        choosePlacement();
        return;
    }
    const std::shared_ptr<AdmissionLifecycleSteps> steps = container_.read(admissionLifecycleStepsProvider);
    if (!steps) {
        finish(documentDatabaseUnavailable(), {}, false);
        return;
    }
    if (step == AdmissionStep::verifyDocuments) {
        // Only success or failure matters here; the returned admission is not used.
        const FailureOr<Admission> verified = steps->markDocumentsVerified(admission_);
        if (self)
            finish(verified ? FailureOr<void>() : FailureOr<void>(verified.failure()),
                   QStringLiteral("Documents marked verified (audit logged)"), false);
        return;
    }
    // Cancelling is what remains after the branches above, so a new step needs its own branch
    // before this line or it would cancel the admission.
    const FailureOr<void> cancelled = steps->cancelAdmission(admission_);
    if (self) finish(cancelled, {}, true);
}

void AdmissionDetailsScreen::choosePlacement() {
    const FailureOr<AdmissionPlacementChoices> choices = placementChoices();
    if (!choices) {
        finish(choices.failure(), {}, false);
        return;
    }
    // With a single matching class that has a single active section there is nothing to ask, and
    // the confirmation goes ahead without a dialog.
    if (const std::optional<AdmissionPlacement> named = choices->namedPlacement(admission_)) {
        confirmIn(*named);
        return;
    }
    // The class may be clear while the section is not: "Class 5" with sections A and B opens the
    // dialog with that class given. Without a clear class nothing is passed.
    const std::optional<ClassEntity> namedClass = choices->namedClass(admission_);
    auto* dialog = new AdmissionPlacementDialog(container_, admission_,
                                                namedClass ? std::optional(namedClass->id) : std::nullopt, this);
    // Qt puts this deletion off until control is back in the event loop, so the handler below can
    // still read the placement.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // With the screen as context object, the handler is dropped if the screen goes first.
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        const std::optional<AdmissionPlacement> chosen = dialog->placement();
        // An accepted dialog without a placement is treated like a dismissed one: nothing is
        // written and the buttons are released.
        if (result == QDialog::Accepted && chosen)
            confirmIn(*chosen);
        else
            setBusy(false);
    });
    // Returns at once, unlike `exec`; the step continues in the handler above.
    dialog->open();
}

FailureOr<AdmissionPlacementChoices> AdmissionDetailsScreen::placementChoices() {
    const auto years = container_.read(academicYearChoicesProvider);
    const auto classes = container_.read(classChoicesProvider(QString()));
    const auto sections = container_.read(sectionChoicesProvider(QString()));
    // Reports the first failure in the order years, classes, sections. The values below are taken
    // only when none of the three has failed.
    for (const Failure* failure :
         {years.hasError() ? &years.failure() : nullptr, classes.hasError() ? &classes.failure() : nullptr,
          sections.hasError() ? &sections.failure() : nullptr})
        if (failure) return *failure;
    return AdmissionPlacementChoices{years.value(), classes.value(), sections.value()};
}

void AdmissionDetailsScreen::confirmIn(const AdmissionPlacement& placement) {
    QPointer<AdmissionDetailsScreen> self(this);
    const std::shared_ptr<AdmissionLifecycleSteps> steps = container_.read(admissionLifecycleStepsProvider);
    if (!steps) {
        finish(documentDatabaseUnavailable(), {}, false);
        return;
    }
    const FailureOr<QString> student = steps->confirmAdmission(admission_, placement);
    // Nothing after this line may run without the screen, because the container is reached through
    // its member.
    if (!self) return;
    if (student) {
        // This desk's student register learns of the new student at once: its list reads what it keeps.
        if (const std::shared_ptr<StudentRepository> students = container_.read(studentRepositoryProvider))
            (void)students->getStudentById(*student);
        // Comes after the student was fetched, so that the rebuilt list finds the new record in
        // the register.
        container_.invalidate(studentListProvider);
    }
    // Drops the student's id, as `finish` needs only the outcome. The message and the closing
    // apply to success alone.
    finish(student ? FailureOr<void>() : FailureOr<void>(student.failure()),
           QStringLiteral("Confirmed \u2014 student record created"), true);
}

} // namespace morvik
