/*
 * Runs the form that creates a homework or changes a stored one. The constructor builds the
 * fields, loadRecord() fills them from the unfiltered homework list, and saveRecord() writes them
 * back through that list's notifier. Whether edited_ holds a value decides between update and add.
 * Files are uploaded as soon as they are picked, but their addresses stay in attachments_ and
 * reach the homework only when the form is saved. Uploading and saving share the form's saving
 * state.
 */
#include "app/features/homework/presentation/screens/homework_form_screen.h"

#include "app/core/files/stored_files.h"
#include "app/core/presentation/forms/date_row.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/class_section_choice.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/state/clock_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/material_icons.h"
#include "morvik/platform/clock.h"
#include "app/features/homework/presentation/homework_paths.h"
#include "app/features/homework/presentation/homework_providers.h"
#include "app/core/presentation/widgets/stored_file_actions.h"
#include "app/features/homework/presentation/widgets/homework_files.h"
#include "app/core/session/session_providers.h"
#include "app/features/school_structure/presentation/widgets/structure_choice_fields.h"

#include <QtCore/QTimer>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace morvik {

namespace {

// For "Math" this gives the three standard subjects; for a stored "History" it gives those three
// and "History" as a fourth.
std::vector<DropdownItem<QString>> subjectItems(const QString& current) {
    std::vector<DropdownItem<QString>> items;
    for (const QString& subject : HomeworkFormScreen::subjects)
        items.push_back({subject, subject});
    // A stored subject beyond the three stays selectable, so saving keeps it.
    if (!HomeworkFormScreen::subjects.contains(current)) items.push_back({current, current});
    return items;
}

} // namespace

HomeworkFormScreen::HomeworkFormScreen(ProviderContainer& container, std::optional<QString> homeworkId, QWidget* parent)
    : RecordFormScreen(container, std::move(homeworkId), HomeworkPaths::home, parent) {
    const std::optional<AppUser> user = container.read(signedInUserProvider);
    if (!user || !user->hasPermission(AppPermission::homeworkManage)) {
        // Navigation waits for the event loop, so the router does not act while this constructor
        // is still running. With this as context the call is dropped if the screen is destroyed
        // first. The early return leaves the field pointers null, so code that uses them must not
        // run on this path.
        QTimer::singleShot(0, this, [this] { container_.read(appRouterProvider)->go(HomeworkPaths::unauthorized); });
        return;
    }
    // A new homework is due 24 hours from now unless changed. This must be set before the date row
    // is built from it.
    dueDate_ = now().addSecs(86'400);

    title_ = addTextField(QStringLiteral("Title"), {});
    description_ =
        new MorvikTextField({.label = QStringLiteral("Description"), .validator = requiredFieldCheck(), .maxLines = 4});
    addCheckedRow(description_, QStringLiteral("Description"), description_);
    classSection_ = new ClassSectionChoice;
    bindClassSectionChoice(scope_, *classSection_);
    addRow(classSection_);

    subjectField_ = new AppDropdownField<QString>({.label = QStringLiteral("Subject"),
                                                   .value = subject_,
                                                   .items = subjectItems(subject_),
                                                   .onChanged = [this](const QString& chosen) { subject_ = chosen; }});
    addRow(subjectField_);

    dueDateRow_ = new DateRow(QStringLiteral("Due Date"), dueDate_);
    dueDateRow_->setRange(now().date(), lastDueDay);
    addRow(dueDateRow_);

    addRow(sectionHeading(QStringLiteral("Attachments")));
    chips_ = new QWidget;
    chips_->setObjectName(QStringLiteral("attachmentChips"));
    // The layout installs itself on chips_, which is where showAttachments() finds it again.
    new FlowLayout(8, chips_);
    addRow(chips_);

    const ColorScheme& colors = ActiveTheme::data().colors;
    auto* upload = new QWidget;
    auto* uploadColumn = new QVBoxLayout(upload);
    uploadColumn->setContentsMargins(0, 0, 0, 0);
    addAttachment_ =
        new QPushButton(MaterialIcons::icon(QStringLiteral("attach_file"), 20, colors.primary, colors.outline),
                        QStringLiteral("Add Attachment"));
    addAttachment_->setObjectName(QStringLiteral("addAttachment"));
    connect(addAttachment_, &QPushButton::clicked, this, &HomeworkFormScreen::pickAndUploadFile);
    uploadColumn->addWidget(addAttachment_, 0, Qt::AlignLeft);
    progress_ = thinProgressBar();
    progress_->setVisible(false);
    uploadColumn->addWidget(progress_);
    addRow(upload);

    finish(QStringLiteral("Save Homework"));
    showAttachments();
}

QDateTime HomeworkFormScreen::now() const {
    const Clock* clock = container_.read(clockProvider);
    return clock ? clock->now() : QDateTime::currentDateTime();
}

// Searches the list already held by the provider instead of fetching one homework. A list without
// a value and an unknown id both end as "Homework not found", while a failed list passes on its
// own failure. The fields and the chip area must exist before this runs, since it writes to them
// directly.
FailureOr<void> HomeworkFormScreen::loadRecord(const QString& id) {
    const AsyncValue<std::vector<Homework>> list = container_.read(homeworkListProvider(HomeworkListKey{}));
    if (list.hasError()) return list.failure();
    const std::vector<Homework>* homework = list.valueOrNull();
    const auto found = homework ? std::find_if(homework->begin(), homework->end(),
                                               [&id](const Homework& item) { return item.id == id; })
                                : std::vector<Homework>::const_iterator{};
    if (!homework || found == homework->end()) return GenericFailure(QStringLiteral("Homework not found"));
    // From here on saveRecord() updates this homework instead of adding a new one.
    edited_ = *found;
    title_->setText(edited_->title);
    description_->setText(edited_->description);
    classSection_->choose(edited_->classId, edited_->sectionId);
    subject_ = edited_->subject;
    // The choices are rebuilt because the stored subject may not be among those offered when the
    // form was built.
    subjectField_->setItems(subjectItems(subject_), subject_);
    dueDate_ = edited_->dueDate.dateTime;
    // For a homework due on 5 March and opened on 10 March, the range below starts on 5 March; one
    // due after lastDueDay extends the end instead.
    dueDateRow_->setValue(dueDate_);
    // The picker keeps offering the stored day, earlier than today or later than the usual last day.
    dueDateRow_->setRange(std::min(now().date(), dueDate_.date()), std::max(lastDueDay, dueDate_.date()));
    attachments_ = edited_->attachments;
    showAttachments();
    return {};
}

void HomeworkFormScreen::save() {
    if (!saveButton()) return;
    // Every message shows at once.
    const bool placed = classSection_->validate();
    // The class and section were checked on the line before, and validateAll() stands first here,
    // so both checks run. With the operands swapped, a missing class would skip validateAll() and
    // hide its messages.
    if (!validateAll() || !placed) return;
    setSaving(true);
    const FailureOr<void> saved = saveRecord();
    if (!saved) {
        showMessage(saved.failure().message);
        // Only a failure ends the saving state, so the user can correct the form and try again;
        // after a success the screen is left.
        setSaving(false);
        return;
    }
    invalidateList();
    leave();
}

FailureOr<void> HomeworkFormScreen::saveRecord() {
    const std::optional<AppUser> user = container_.read(signedInUserProvider);
    if (!user) return GenericFailure(QStringLiteral("Error: Not authenticated"));
    // The row has no change handler here, so the chosen day is fetched from it at save time.
    dueDate_ = dueDateRow_->value();
    // One reading of the clock serves all the timestamps, so a new homework has equal assigned,
    // created and updated times.
    const QDateTime at = now();
    Homework homework;
    // Starting from the stored homework keeps what the form does not show, such as its id, school,
    // teacher, status and creation time.
    if (edited_)
        homework = *edited_;
    else {
        const std::optional<QString> school = container_.read(effectiveSchoolIdProvider);
        homework.schoolId = school ? *school : QString();
        homework.teacherId = user->uid;
        homework.assignedDate = PreciseDateTime(at);
        homework.status = homeworkStatus::active;
        homework.createdAt = PreciseDateTime(at);
    }
    // A choice without a class or section is stored as an empty string.
    homework.classId = classSection_->classId().value_or(QString());
    homework.sectionId = classSection_->sectionId().value_or(QString());
    homework.subject = subject_;
    homework.title = title_->text();
    homework.description = description_->text();
    homework.dueDate = PreciseDateTime(dueDate_);
    homework.attachments = attachments_;
    homework.updatedAt = PreciseDateTime(at);

    HomeworkListNotifier& list = container_.notifier(homeworkListProvider(HomeworkListKey{}));
    const FailureOr<Homework> stored = edited_ ? list.updateHomework(homework) : list.addHomework(homework);
    if (!stored) return stored.failure();
    return {};
}

void HomeworkFormScreen::invalidateList() {
    // The filtered lists (the teacher screen's) load the change afresh; the unfiltered one holds it already.
    container_.invalidate(homeworkListProvider);
}

void HomeworkFormScreen::pickAndUploadFile() {
    if (uploading_) return;
    const std::optional<SelectedFile> file = pickFile(container_, documentFileExtensions());
    // A cancelled choice returns before the busy state is set, so there is nothing to undo.
    if (!file) return;
    // Every branch after this must reach setUploading(false) at the end. An early return would
    // leave the button disabled and later calls turned away by uploading_.
    setUploading(true);
    const std::optional<AppUser> user = container_.read(signedInUserProvider);
    const std::shared_ptr<HomeworkRepository> repository = container_.read(homeworkRepositoryProvider);
    if (!user) {
        showMessage(QStringLiteral("Exception: Not authenticated"));
    } else if (!repository) {
        showMessage(documentDatabaseUnavailable().message);
    } else {
        const QString path =
            homeworkAttachmentPath(container_.read(effectiveSchoolIdProvider), now().toMSecsSinceEpoch(), file->name);
        const FailureOr<QString> address = repository->uploadFile(path, file->path);
        if (!address)
            showMessage(address.failure().message);
        else {
            // The address is added only after the upload succeeded, so a failed one leaves the
            // list and its chips unchanged.
            attachments_.append(*address);
            showAttachments();
        }
    }
    setUploading(false);
}

void HomeworkFormScreen::setUploading(bool uploading) {
    uploading_ = uploading;
    addAttachment_->setEnabled(!uploading);
    progress_->setVisible(uploading);
    // Puts the form into the saving state during an upload, because a homework saved then would
    // lack the new file's address.
    setSaving(uploading);
}

// Rebuilds all the chips from attachments_ after each change, so the index captured by each chip
// matches the list again.
void HomeworkFormScreen::showAttachments() {
    QLayout* flow = chips_->layout();
    while (QLayoutItem* item = flow->takeAt(0)) {
        // A chip's own removal callback leads here, so the chip must survive until that callback
        // has returned; deleteLater() postpones its end. The layout item is separate from the
        // widget and can be deleted at once.
        if (QWidget* chip = item->widget()) chip->deleteLater();
        delete item;
    }
    for (qsizetype i = 0; i < attachments_.size(); ++i) {
        const QString address = attachments_[i];
        const qsizetype number = attachments_.indexOf(address) + 1;
        flow->addWidget(homeworkFileChip(QStringLiteral("Attachment ") + QString::number(number),
                                         QStringLiteral("attach_file"), {}, [this, i] {
                                             // Guards against a callback from an outdated chip
                                             // whose index is now past the end.
                                             if (i >= attachments_.size()) return;
                                             attachments_.removeAt(i);
                                             showAttachments();
                                         }));
    }
}

} // namespace morvik
