/*
 * Lets staff with the homework permission search, create, edit and delete homework, and look
 * through and grade what students handed in. The list screen splits its filters: class and subject
 * form the provider key and so choose which list is loaded, while the search text only narrows the
 * list already read. From a card the router takes a copy of the homework along to the submissions.
 * That second screen joins submissions with student labels and opens a dialog that merely collects
 * a grade and remarks; the screen itself saves them. Both screens rebuild their cards from
 * provider state in showList.
 */
#include "app/features/homework/presentation/screens/teacher_homework_screen.h"

#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/features/homework/presentation/homework_paths.h"
#include "app/features/homework/presentation/homework_providers.h"
#include "app/core/presentation/widgets/stored_file_actions.h"
#include "app/features/homework/presentation/widgets/homework_files.h"
#include "app/features/homework/presentation/widgets/homework_subject_filter.h"
#include "app/features/school_structure/presentation/widgets/structure_choice_fields.h"
#include "app/features/students/presentation/student_labels.h"
#include "app/core/session/session_providers.h"

#include <QtCore/QLocale>
#include <QtCore/QTimer>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

const QColor dueRed(0xD3, 0x2F, 0x2F);
const QColor submissionsGreen(0x38, 0x8E, 0x3C);
const QColor editBlue(0x19, 0x76, 0xD2);

// An unset filter is an empty string in the fields but an absent value in the key. With both
// filters unset, listKey therefore equals HomeworkListKey{}, the comparison that remove relies on.
std::optional<QString> givenOrNone(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

QLabel* boldLabel(const QString& text) {
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

// Cards one under the other in a scrolling list.
QScrollArea* scrollingColumn(const std::vector<QWidget*>& cards) {
    // The cards pass to the body through its layout, and the body passes to the scroll area, so
    // the caller has one root widget to place and the cards go when it goes.
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (QWidget* card : cards)
        column->addWidget(card);
    // Takes up the height left under the last card, so that a short list stays at the top.
    column->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(body);
    return scroll;
}

// Nobody signed in counts as not permitted. The answer holds for the moment of the call, as the
// user is read and not watched.
bool mayManage(ProviderContainer& container) {
    const std::optional<AppUser> user = container.read(signedInUserProvider);
    return user && user->hasPermission(AppPermission::homeworkManage);
}

} // namespace

std::vector<Homework> homeworkMatching(const std::vector<Homework>& homework, const QString& search) {
    // Title and description are both searched, with letter case ignored. "essay" finds a homework
    // titled "Essay on rivers" and also one whose description says "Write an ESSAY". An empty
    // search keeps everything, and the order of the list stays as it was.
    const QString needle = search.toLower();
    std::vector<Homework> kept;
    for (const Homework& item : homework)
        if (item.title.toLower().contains(needle) || item.description.toLower().contains(needle)) kept.push_back(item);
    return kept;
}

TeacherHomeworkScreen::TeacherHomeworkScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container) {
    if (!mayManage(container)) {
        // The move to another page waits for the event loop, because this widget is still being
        // constructed and the router should not replace it halfway. Since the timer is bound to
        // this screen, the call is dropped if the screen is destroyed first.
        QTimer::singleShot(0, this, [this] { container_.read(appRouterProvider)->go(HomeworkPaths::unauthorized); });
        return;
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    auto* filters = new QHBoxLayout;
    // The search text is not part of the provider key, so a change needs only a redraw of the
    // loaded list.
    search_ = new MorvikTextField({.label = QStringLiteral("Search Title"),
                                   .prefixIcon = QStringLiteral("search"),
                                   .onChanged = [this](const QString& text) {
                                       searchText_ = text;
                                       showList();
                                   }});
    // The class belongs to the provider key, so a change has to move the watch to another entry;
    // redrawing alone would leave the screen without news of the new list. The subject filter
    // below works the same way.
    class_ = classFilterField(container_, scope_, [this](const QString& classId) {
        classFilter_ = classId;
        watchList();
    });
    subject_ = homeworkSubjectFilter([this](const QString& value) {
        subjectFilter_ = value;
        watchList();
    });
    filters->addWidget(search_, 2);
    filters->addWidget(class_, 1);
    filters->addWidget(subject_, 1);
    // The screen is only shown to those who may write homework, so its way to a new one is always there.
    auto* create = new FilledIconButton(QStringLiteral("add"), QStringLiteral("Create Homework"),
                                        [this] { container_.read(appRouterProvider)->go(HomeworkPaths::create); });
    create->setObjectName(QStringLiteral("homeworkCreate"));
    filters->addWidget(create);
    column->addLayout(filters);
    // Must be in place before watchList, which draws into it at once.
    slot_ = new ContentSlot;
    column->addWidget(slot_, 1);
    watchList();
}

HomeworkListKey TeacherHomeworkScreen::listKey() const {
    // Used for watching and for reading alike, so that the screen draws the very entry it listens
    // to. With class "7A" chosen and no subject, only classId is set.
    return HomeworkListKey{.classId = givenOrNone(classFilter_), .subject = givenOrNone(subjectFilter_)};
}

void TeacherHomeworkScreen::watchList() {
    // Assigning replaces the watch kept for the previous key, so there is one list watch at a
    // time.
    listWatch_ = container_.watch(homeworkListProvider(listKey()), [this](const auto&) { showList(); });
    // Draws at once, as the entry for the new key may already hold a list and then need not change
    // to trigger the callback.
    showList();
}

void TeacherHomeworkScreen::showList() {
    const AsyncValue<std::vector<Homework>> list = container_.read(homeworkListProvider(listKey()));
    showAsyncContent(
        *slot_, list,
        [this](const std::vector<Homework>& homework) -> QWidget* {
            // The search runs on every redraw over the full list of the entry, so clearing the
            // text brings back all cards without loading again.
            const std::vector<Homework> shown = homeworkMatching(homework, searchText_);
            if (shown.empty()) return centredMessage(QStringLiteral("No homeworks found."));
            std::vector<QWidget*> cards;
            for (const Homework& item : shown)
                cards.push_back(cardOf(item));
            return scrollingColumn(cards);
        },
        FailureDisplay::kindAndMessage);
}

// Builds one card with its texts on the left and three actions on the right. The handlers copy
// what they need from the homework, because the reference points into a list that lasts only for
// the redraw.
QWidget* TeacherHomeworkScreen::cardOf(const Homework& homework) {
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    auto* text = new QVBoxLayout;
    text->addWidget(boldLabel(homework.title));
    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(homework.subject));
    auto* due = new QLabel(QStringLiteral("Due: ") +
                           QLocale().toString(homework.dueDate.dateTime.date(), QStringLiteral("dd MMM yyyy")));
    due->setObjectName(QStringLiteral("dueDate"));
    due->setStyleSheet(QStringLiteral("color: %1;").arg(dueRed.name()));
    line->addWidget(due);
    line->addStretch();
    text->addLayout(line);
    row->addLayout(text, 1);

    QToolButton* submissions = iconToolButton(QStringLiteral("people"), QStringLiteral("View Submissions"),
                                              QStringLiteral("viewSubmissions"), submissionsGreen);
    // The whole homework travels with the route, so the submissions page starts from the copy this
    // card was built with. Editing below passes only the id.
    connect(submissions, &QToolButton::clicked, this,
            [this, homework] { container_.read(appRouterProvider)->push(HomeworkPaths::teacher, homework); });
    QToolButton* edit =
        iconToolButton(QStringLiteral("edit"), QStringLiteral("Edit"), QStringLiteral("editHomework"), editBlue);
    connect(edit, &QToolButton::clicked, this,
            [this, id = homework.id] { container_.read(appRouterProvider)->push(HomeworkPaths::edit(id)); });
    QToolButton* deleteButton =
        iconToolButton(QStringLiteral("delete"), QStringLiteral("Delete"), QStringLiteral("deleteHomework"), dueRed);
    connect(deleteButton, &QToolButton::clicked, this, [this, id = homework.id] { remove(id); });
    row->addWidget(submissions);
    row->addWidget(edit);
    row->addWidget(deleteButton);
    auto* card = new MorvikCard(body);
    // The id makes the name unique per homework, so a single card can be found among its siblings,
    // whose buttons share their names.
    card->setObjectName(QStringLiteral("homeworkCard:") + homework.id);
    return card;
}

void TeacherHomeworkScreen::remove(const QString& id) {
    // Deletion goes through the entry without filters, whatever is chosen on the screen. If that
    // entry is also the one shown, its watch brings the change to the cards and no invalidation is
    // needed.
    const FailureOr<void> removed = container_.notifier(homeworkListProvider(HomeworkListKey{})).deleteHomework(id);
    // On failure the lists are left as they are, with the card still in place, and only the
    // message appears.
    if (!removed) {
        showSnackBar(*this, removed.failure().message);
        return;
    }
    // A filtered entry holds its own copy of the list: it loads again without the deleted homework.
    if (!(listKey() == HomeworkListKey{})) container_.invalidate(homeworkListProvider(listKey()));
}

// Only collects the two texts and closes with accepted or rejected. It knows nothing of the
// submission; whoever opens it reads the fields when it is accepted.
HomeworkGradeDialog::HomeworkGradeDialog(QWidget* parent)
    : QDialog(parent), grade_(new MorvikTextField({.label = QStringLiteral("Grade (e.g., A, B, 90/100)")})),
      remarks_(new MorvikTextField({.label = QStringLiteral("Teacher Remarks"), .maxLines = 3})) {
    setWindowTitle(QStringLiteral("Grade Submission"));
    setObjectName(QStringLiteral("gradeDialog"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(boldLabel(QStringLiteral("Grade Submission")));
    column->addWidget(grade_);
    column->addWidget(remarks_);
    auto* buttons = new QDialogButtonBox;
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    QPushButton* save = buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole);
    cancel->setObjectName(QStringLiteral("cancelGrade"));
    save->setObjectName(QStringLiteral("saveGrade"));
    // The button box turns the roles into these signals: "Save" has the accept role and "Cancel"
    // the reject role. Without the two connections the buttons would not close the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    // Comes last because the height is taken from the finished layout; only the width is fixed.
    resize(420, sizeHint().height());
}

TeacherSubmissionsScreen::TeacherSubmissionsScreen(ProviderContainer& container, Homework homework, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), homework_(std::move(homework)),
      slot_(new ContentSlot) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->addWidget(slot_, 1);
    // Uses the member homework_, as the parameter has been moved from. Its id picks the
    // submissions entry that is watched here, read in showList and used for grading.
    scope_.watch(teacherSubmissionsProvider(homework_.id), [this](const auto&) { showList(); });
    // Student names can arrive after the submissions, so they need a watch of their own to replace
    // the neutral texts on the cards.
    scope_.watch(studentLabelsProvider, [this](const auto&) { showList(); });
    showList();
}

void TeacherSubmissionsScreen::showList() {
    showAsyncContent(
        *slot_, container_.read(teacherSubmissionsProvider(homework_.id)),
        [this](const std::vector<HomeworkSubmission>& submissions) -> QWidget* {
            if (submissions.empty()) return centredMessage(QStringLiteral("No submissions yet."));
            std::vector<QWidget*> cards;
            // Missing names do not hide the submissions: one note goes above the cards, which are
            // built all the same. If an earlier set of names is still held, the note is left out.
            if (const AsyncValue<RecordLabels> students = container_.read(studentLabelsProvider);
                students.hasError() && !students.hasValue()) {
                auto* note = new QLabel(studentNamesFailureText(students.failure()));
                note->setObjectName(QStringLiteral("submissionStudentNamesError"));
                note->setWordWrap(true);
                cards.push_back(note);
            }
            for (const HomeworkSubmission& submission : submissions)
                cards.push_back(cardOf(submission));
            return scrollingColumn(cards);
        },
        FailureDisplay::kindAndMessage);
}

QWidget* TeacherSubmissionsScreen::cardOf(const HomeworkSubmission& submission) {
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(4);
    // The student by name and admission number once the students are read (a neutral text until then, or when
    // they cannot be: the list says why once).
    lines->addWidget(boldLabel(studentLabelOf(container_.read(studentLabelsProvider), submission.studentId)));
    lines->addWidget(new QLabel(QStringLiteral("Status: ") + submission.status));
    // A grade is shown whenever one is set, while the remarks below are also skipped when they are
    // empty, to avoid a label with nothing after it.
    if (submission.grade) lines->addWidget(new QLabel(QStringLiteral("Grade: ") + *submission.grade));
    if (submission.studentRemarks && !submission.studentRemarks->isEmpty())
        lines->addWidget(new QLabel(QStringLiteral("Student Remarks: ") + *submission.studentRemarks));
    if (submission.teacherRemarks && !submission.teacherRemarks->isEmpty())
        lines->addWidget(new QLabel(QStringLiteral("Teacher Remarks: ") + *submission.teacherRemarks));
    // The heading and the chips appear together or not at all, so a submission without files shows
    // no bare heading.
    if (!submission.studentAttachments.isEmpty()) {
        lines->addWidget(boldLabel(QStringLiteral("Attachments:")));
        auto* chips = new QWidget;
        auto* flow = new FlowLayout(8, chips);
        for (const QString& address : submission.studentAttachments)
            flow->addWidget(homeworkFileChip(QStringLiteral("View File"), QStringLiteral("download"),
                                             [this, address] { openStoredFileOrSay(container_, *this, address); }));
        lines->addWidget(chips);
    }
    row->addLayout(lines, 1);
    auto* grade = new QPushButton(QStringLiteral("Grade Submission"));
    grade->setObjectName(QStringLiteral("gradeSubmission"));
    grade->setFlat(true);
    grade->setCursor(Qt::PointingHandCursor);
    // Copies the id, since the submission reference does not outlive the redraw that made this
    // card.
    connect(grade, &QPushButton::clicked, this, [this, id = submission.id] { openGradeDialog(id); });
    row->addWidget(grade, 0, Qt::AlignTop);
    auto* card = new MorvikCard(body);
    card->setObjectName(QStringLiteral("submissionCard:") + submission.id);
    return card;
}

// Returns as soon as the dialog is shown, without waiting for an answer. The caller may use the
// pointer while the dialog is open but must not keep it, because closing deletes the dialog.
HomeworkGradeDialog* TeacherSubmissionsScreen::openGradeDialog(const QString& submissionId) {
    auto* dialog = new HomeworkGradeDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The fields can still be read here: deletion on close is deferred to the event loop, after
    // this handler has run. Cancelling emits no accepted signal, so nothing is saved.
    connect(dialog, &QDialog::accepted, this, [this, dialog, submissionId] {
        const FailureOr<void> graded =
            container_.notifier(teacherSubmissionsProvider(homework_.id))
                .gradeSubmission(submissionId, dialog->gradeField()->text(), dialog->remarksField()->text());
        // Only a failure needs handling; a saved grade reaches the card through the watch on the
        // same submissions entry.
        if (!graded) showSnackBar(*this, graded.failure().message);
    });
    dialog->open();
    return dialog;
}

} // namespace morvik
