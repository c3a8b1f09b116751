/*
 * Shows one student's homework as folding cards under a search field and a subject filter, and
 * lets open work be handed in. Provider changes and filter changes both end in showList, which
 * pairs each matching homework with its submission and builds the cards anew. What must outlast a
 * rebuild is kept in members keyed by homework id: open cards, typed remarks, uploaded addresses
 * and running uploads. Files are uploaded first and their addresses held until the student
 * submits. Handing in and taking back go through the submissions notifier, whose watched state
 * brings the result back to the cards.
 */
#include "app/features/homework/presentation/screens/student_homework_screen.h"

#include "app/core/files/stored_files.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/state/clock_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/material_icons.h"
#include "morvik/platform/clock.h"
#include "app/features/homework/presentation/homework_providers.h"
#include "app/features/homework/presentation/widgets/collapsible_card.h"
#include "app/core/presentation/widgets/stored_file_actions.h"
#include "app/features/homework/presentation/widgets/homework_files.h"
#include "app/features/homework/presentation/widgets/homework_subject_filter.h"
#include "app/core/session/session_providers.h"

#include <QtCore/QLocale>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

const QColor submittedGreen(0x2E, 0x7D, 0x32);
const QColor openOrange(0xEF, 0x6C, 0x00);

// A default-constructed QColor is invalid, so leaving the colour out sets no style sheet and the
// label keeps its inherited text colour.
QLabel* boldText(const QString& text, const QColor& color = {}) {
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setWordWrap(true);
    if (color.isValid()) label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    return label;
}

// Every chip carries the same label and differs only in its address. Each tap handler copies both
// the address and onTap, because it runs long after the loop and this call have ended.
QWidget* chipRow(const QStringList& addresses, const QString& label, const QString& icon,
                 const std::function<void(const QString&)>& onTap) {
    auto* chips = new QWidget;
    auto* flow = new FlowLayout(8, chips);
    for (const QString& address : addresses)
        flow->addWidget(homeworkFileChip(label, icon, [onTap, address] { onTap(address); }));
    return chips;
}

// A submission record alone is not enough: one whose status is pending, as left by "Unsubmit",
// still counts as open work, just like no record at all.
bool countsAsSubmitted(const std::optional<HomeworkSubmission>& submission) {
    return submission &&
           (submission->status == submissionStatus::completed || submission->status == submissionStatus::graded);
}

} // namespace

std::vector<Homework> studentHomeworkMatching(const std::vector<Homework>& homework, const QString& search,
                                              const QString& subject) {
    // Only the title is searched. An empty needle is contained in every string, so an empty search
    // keeps all titles. With search "ALG" and subject "Maths", "Algebra 1" in "Maths" stays, while
    // the same title in "maths" goes, since the subject is compared with its letter case.
    const QString needle = search.toLower();
    std::vector<Homework> kept;
    for (const Homework& item : homework)
        if ((subject.isEmpty() || item.subject == subject) && item.title.toLower().contains(needle))
            kept.push_back(item);
    return kept;
}

StudentHomeworkScreen::StudentHomeworkScreen(ProviderContainer& container, std::optional<QString> studentId,
                                             std::optional<QString> classId, std::optional<QString> sectionId,
                                             QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), classId_(std::move(classId)),
      sectionId_(std::move(sectionId)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    const std::optional<AppUser> user = container.read(signedInUserProvider);
    // The user is read once here and not watched. Without one, the screen holds just this message:
    // no watch is set up, the field and slot pointers stay null, and signedIn_ stays false, which
    // keeps showList away from them.
    if (!user) {
        column->addWidget(centredMessage(QStringLiteral("Please sign in to view homework.")));
        return;
    }
    signedIn_ = true;
    // A given id wins over the user's own uid, so the page can show a student other than the
    // person signed in. The id stays the same from here on.
    studentId_ = studentId ? *studentId : user->uid;

    auto* filters = new QHBoxLayout;
    search_ = new MorvikTextField({.label = QStringLiteral("Search"),
                                   .prefixIcon = QStringLiteral("search"),
                                   .onChanged = [this](const QString& text) {
                                       // The text is stored before the redraw because showList
                                       // reads the member. The field itself sits outside the slot,
                                       // so rebuilding the cards does not replace it while the
                                       // student types.
                                       searchText_ = text;
                                       showList();
                                   }});
    subject_ = homeworkSubjectFilter([this](const QString& value) {
        subjectFilter_ = value;
        showList();
    });
    filters->addWidget(search_, 2);
    filters->addWidget(subject_, 1);
    column->addLayout(filters);
    // Must exist before the first showList, which dereferences it without a null check once
    // signedIn_ is true.
    slot_ = new ContentSlot;
    column->addWidget(slot_, 1);

    // Class, section and student are fixed after construction, so one watch on each provider is
    // enough. The callbacks ignore the value they are given, because a redraw needs both states
    // and showList reads them itself.
    scope_.watch(homeworkListProvider(listKey()), [this](const auto&) { showList(); });
    scope_.watch(studentSubmissionsProvider(studentId_), [this](const auto&) { showList(); });
    showList();
}

HomeworkListKey StudentHomeworkScreen::listKey() const {
    // The subject filter is left out of the key on purpose of matching: changing it filters the
    // list already loaded and needs no other provider entry.
    return HomeworkListKey{.classId = classId_, .sectionId = sectionId_};
}

QStringList StudentHomeworkScreen::pendingFiles(const QString& homeworkId) const {
    // Looks up with find rather than operator[], so asking about a homework without files adds no
    // entry to the map. The caller gets a copy that later uploads don't change.
    const auto found = pendingFiles_.find(homeworkId);
    return found == pendingFiles_.end() ? QStringList{} : found->second;
}

CollapsibleCard* StudentHomeworkScreen::cardOf(const QString& homeworkId) const {
    // Relies on the object name that cardFor sets. The result is null when nobody is signed in,
    // when the slot has no content, and when the homework is filtered out of the current list.
    QWidget* content = slot_ ? slot_->content() : nullptr;
    return content ? content->findChild<CollapsibleCard*>(QStringLiteral("homeworkCard:") + homeworkId) : nullptr;
}

void StudentHomeworkScreen::showList() {
    if (!signedIn_) return;
    const AsyncValue<std::vector<Homework>> homework = container_.read(homeworkListProvider(listKey()));
    const AsyncValue<std::vector<HomeworkSubmission>> submissions =
        container_.read(studentSubmissionsProvider(studentId_));
    // The builder borrows the local submissions by reference, so it must run before showList
    // returns and must not be stored for later.
    showAsyncContent(
        *slot_, homework,
        [&](const std::vector<Homework>& all) -> QWidget* {
            const std::vector<Homework> shown = studentHomeworkMatching(all, searchText_, subjectFilter_);
            // Checked before the submissions, so an empty result is reported without waiting for
            // them. A search that matches nothing gives the same text.
            if (shown.empty()) return centredMessage(QStringLiteral("No homework assigned yet."));
            // Only a first load shows the busy indicator. While a reload still carries an earlier
            // value, the cards stay on screen; a failed state shows its error instead. After these
            // two checks value() can be read.
            if (submissions.isLoading() && !submissions.valueOrNull()) return centredBusyIndicator();
            if (submissions.hasError())
                return centredMessage(QStringLiteral("Error: ") + submissions.failure().toString());
            const std::vector<HomeworkSubmission>& handed = submissions.value();
            auto* body = new QWidget;
            auto* cards = new QVBoxLayout(body);
            cards->setContentsMargins(0, 0, 0, 0);
            cards->setSpacing(8);
            for (const Homework& item : shown) {
                // Stays empty when no submission names this homework, and the card then offers the
                // hand-in part. If several do, the first in the provider's order is used.
                std::optional<HomeworkSubmission> submission;
                for (const HomeworkSubmission& candidate : handed)
                    if (candidate.homeworkId == item.id) {
                        submission = candidate;
                        break;
                    }
                cards->addWidget(cardFor(item, submission));
            }
            // Takes up the spare height, so that a few cards stay at the top instead of being
            // spread out.
            cards->addStretch();
            auto* scroll = new QScrollArea;
            scroll->setFrameShape(QFrame::NoFrame);
            // Lets the body follow the width of the view, which the wrapped labels and the flowing
            // chips need to break their lines.
            scroll->setWidgetResizable(true);
            scroll->setWidget(body);
            return scroll;
        },
        FailureDisplay::kindAndMessage);
}

QWidget* StudentHomeworkScreen::cardFor(const Homework& homework, const std::optional<HomeworkSubmission>& submission) {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto* text = new QVBoxLayout;
    text->addWidget(boldText(homework.title));
    // The day has two digits and the year is left out: 5 March reads "05 Mar" in an English
    // locale.
    text->addWidget(new QLabel(homework.subject + QStringLiteral(" • Due: ") +
                               QLocale().toString(homework.dueDate.dateTime.date(), QStringLiteral("dd MMM"))));
    row->addLayout(text, 1);
    // The icon uses the same test as bodyFor, so the header and the folded-out part agree on
    // whether the work is handed in.
    const bool submitted = countsAsSubmitted(submission);
    QLabel* icon = iconLabel(submitted ? QStringLiteral("check_circle") : QStringLiteral("pending"), 26,
                             submitted ? submittedGreen : openOrange);
    icon->setObjectName(submitted ? QStringLiteral("submittedIcon") : QStringLiteral("pendingIcon"));
    row->addWidget(icon);

    // The body builder copies the homework and the submission, since both arguments are references
    // into showList's data. The last argument restores the fold state, without which each redraw
    // would close the card being worked in.
    auto* card = new CollapsibleCard(
        header, [this, homework, submission] { return bodyFor(homework, submission); },
        expanded_.contains(homework.id));
    card->setObjectName(QStringLiteral("homeworkCard:") + homework.id);
    // Keeps expanded_ in step with the card, ready for the next rebuild. No redraw is needed,
    // because the card has already changed by itself.
    connect(card, &CollapsibleCard::toggled, this, [this, id = homework.id](bool open) {
        if (open)
            expanded_.insert(id);
        else
            expanded_.erase(id);
    });
    return card;
}

QWidget* StudentHomeworkScreen::bodyFor(const Homework& homework, const std::optional<HomeworkSubmission>& submission) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    if (!homework.attachments.isEmpty()) {
        column->addWidget(boldText(QStringLiteral("Teacher Attachments:")));
        column->addWidget(chipRow(homework.attachments, QStringLiteral("View File"), QStringLiteral("download"),
                                  [this](const QString& address) { openStoredFileOrSay(container_, *this, address); }));
    }
    column->addWidget(boldText(QStringLiteral("Description:")));
    auto* description = new QLabel(homework.description);
    description->setWordWrap(true);
    column->addWidget(description);
    column->addSpacing(8);
    // countsAsSubmitted is true only when the optional holds a value, so the submission may be
    // dereferenced in that branch.
    column->addWidget(countsAsSubmitted(submission) ? submittedPart(*submission) : openPart(homework));
    return body;
}

// Shows what was handed in, without fields to edit it. Graded work gets the grade box and
// completed work gets "Unsubmit", so a graded submission cannot be taken back from this card.
QWidget* StudentHomeworkScreen::submittedPart(const HomeworkSubmission& submission) {
    auto* part = new QWidget;
    part->setObjectName(QStringLiteral("submittedPart"));
    auto* column = new QVBoxLayout(part);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(boldText(QStringLiteral("Your Submission")));
    if (submission.studentRemarks && !submission.studentRemarks->isEmpty())
        column->addWidget(new QLabel(*submission.studentRemarks));
    if (!submission.studentAttachments.isEmpty())
        column->addWidget(chipRow(submission.studentAttachments, QStringLiteral("Submitted File"),
                                  QStringLiteral("attachment"),
                                  [this](const QString& address) { openStoredFileOrSay(container_, *this, address); }));
    if (submission.status == submissionStatus::graded) {
        auto* box = new QFrame;
        box->setObjectName(QStringLiteral("gradeBox"));
        // The selector names the box, so the labels inside it get no background of their own. 46,
        // 125, 50 is submittedGreen in decimal, and an alpha of 30 out of 255 makes it about 12
        // percent opaque.
        box->setStyleSheet(
            QStringLiteral("QFrame#gradeBox { background: rgba(46, 125, 50, 30); border-radius: 8px; }"));
        auto* lines = new QVBoxLayout(box);
        lines->addWidget(
            boldText(QStringLiteral("Grade: ") + (submission.grade ? *submission.grade : QStringLiteral("N/A")),
                     submittedGreen));
        if (submission.teacherRemarks) {
            auto* note = new QLabel(QStringLiteral("Teacher Note: ") + *submission.teacherRemarks);
            note->setStyleSheet(QStringLiteral("color: %1;").arg(submittedGreen.name()));
            note->setWordWrap(true);
            lines->addWidget(note);
        }
        column->addWidget(box);
    } else {
        auto* unsubmit = new QPushButton(QStringLiteral("Unsubmit"));
        unsubmit->setObjectName(QStringLiteral("unsubmit"));
        // Sends the pending status with no files and no remarks. The local pendingFiles_ and
        // remarks_ are not touched, so whatever was entered while this screen has been open
        // appears again in the hand-in part.
        connect(unsubmit, &QPushButton::clicked, this,
                [this, id = submission.homeworkId] { mark(id, submissionStatus::pending, {}, {}); });
        column->addWidget(unsubmit, 0, Qt::AlignLeft);
    }
    return part;
}

QWidget* StudentHomeworkScreen::openPart(const Homework& homework) {
    const QString id = homework.id;
    // A snapshot taken while building: the buttons and the progress bar below do not follow
    // uploading_ by themselves, so a change to the set needs a showList.
    const bool uploading = uploading_.contains(id);
    auto* part = new QWidget;
    part->setObjectName(QStringLiteral("openPart"));
    auto* column = new QVBoxLayout(part);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(boldText(QStringLiteral("Your Submission:")));
    // Typing updates remarks_ without a redraw, as a rebuild would replace the field under the
    // cursor.
    auto* remarks = new MorvikTextField({.label = QStringLiteral("Remarks"),
                                         .hint = QStringLiteral("Add remarks (optional)"),
                                         .maxLines = 2,
                                         .onChanged = [this, id](const QString& text) { remarks_[id] = text; }});
    remarks->setObjectName(QStringLiteral("remarks"));
    // Puts back the text typed before the last rebuild. The first lookup for a homework creates an
    // empty entry.
    remarks->setText(remarks_[id]);
    column->addWidget(remarks);
    auto* chips = new QWidget;
    auto* flow = new FlowLayout(8, chips);
    const QStringList pending = pendingFiles(id);
    // Chips are removed by position, so of two equal addresses only the chosen one goes. With
    // files a, b and c, removing position 1 drops b, and the redraw gives c position 1. The
    // handler checks the position against the current list, which may have become shorter. Only
    // the held address is dropped; no stored file is deleted here.
    for (qsizetype i = 0; i < pending.size(); ++i)
        flow->addWidget(
            homeworkFileChip(QStringLiteral("Attached File"), QStringLiteral("attach_file"), {}, [this, id, i] {
                QStringList& files = pendingFiles_[id];
                if (i < files.size()) files.removeAt(i);
                showList();
            }));
    column->addWidget(chips);

    const ColorScheme& colors = ActiveTheme::data().colors;
    auto* attach = new QPushButton(MaterialIcons::icon(QStringLiteral("upload"), 20, colors.primary, colors.outline),
                                   QStringLiteral("Attach File"));
    attach->setObjectName(QStringLiteral("attachFile"));
    // Attaching and submitting are both disabled during an upload, so the homework is not handed
    // in while a chosen file is still on its way.
    attach->setEnabled(!uploading);
    connect(attach, &QPushButton::clicked, this, [this, id] { pickAndUploadFile(id); });
    column->addWidget(attach, 0, Qt::AlignLeft);
    QProgressBar* progress = thinProgressBar();
    progress->setObjectName(QStringLiteral("uploadProgress"));
    progress->setVisible(uploading);
    column->addWidget(progress);
    auto* submit = new MorvikPrimaryButton(QStringLiteral("Submit Homework"),
                                           {.onPressed =
                                                [this, id] {
                                                    // Files and remarks are read at the click, not when
                                                    // the button is built, because remarks typed since
                                                    // then caused no rebuild.
                                                    const QStringList files = pendingFiles(id);
                                                    mark(id, submissionStatus::completed, files, remarks_[id]);
                                                },
                                            .fullWidth = true});
    submit->setObjectName(QStringLiteral("submitHomework"));
    submit->setEnabled(!uploading);
    column->addWidget(submit);
    return part;
}

void StudentHomeworkScreen::mark(const QString& homeworkId, const QString& status, const QStringList& attachments,
                                 const QString& remarks) {
    // Only a failure is reported here. On success the cards change through the constructor's watch
    // on this same provider entry.
    const FailureOr<void> marked = container_.notifier(studentSubmissionsProvider(studentId_))
                                       .markSubmission(homeworkId, status, attachments, remarks);
    if (!marked) showSnackBar(*this, marked.failure().message);
}

void StudentHomeworkScreen::pickAndUploadFile(const QString& homeworkId) {
    // Allows one upload at a time for a homework; other homework can still start its own.
    if (uploading_.contains(homeworkId)) return;
    const std::optional<SelectedFile> file = pickFile(container_, documentFileExtensions());
    // A cancelled choice leaves before the homework is marked as uploading, so there is nothing to
    // undo.
    if (!file) return;
    uploading_.insert(homeworkId);
    // Redraws before the upload starts, so that the progress bar shows and the buttons are
    // disabled meanwhile.
    showList();
    const std::shared_ptr<HomeworkRepository> repository = container_.read(homeworkRepositoryProvider);
    // The failure cases do not return early: they run on to the erase below, without which the
    // homework would stay marked and its buttons disabled.
    if (!repository) {
        showSnackBar(*this, documentDatabaseUnavailable().message);
    } else {
        const std::optional<QString> school = container_.read(effectiveSchoolIdProvider);
        const Clock* clock = container_.read(clockProvider);
        // The time in milliseconds goes into the storage path, so the same file picked one second
        // later gets a stamp 1000 higher. Without a provided clock the system time is used.
        const qint64 at = (clock ? clock->now() : QDateTime::currentDateTime()).toMSecsSinceEpoch();
        const FailureOr<QString> address = repository->uploadFile(
            submissionFilePath(school ? *school : QString(), studentId_, at, file->name), file->path);
        if (!address)
            showSnackBar(*this, address.failure().message);
        else
            pendingFiles_[homeworkId].append(*address);
    }
    // Must come before the redraw, which reads the set to decide whether the card still shows an
    // upload.
    uploading_.erase(homeworkId);
    showList();
}

} // namespace morvik
