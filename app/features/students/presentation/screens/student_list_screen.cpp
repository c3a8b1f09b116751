#include "app/features/students/presentation/screens/student_list_screen.h"

#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_refresh.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/presentation/widgets/selection_bar.h"
#include "app/core/presentation/widgets/confirm_dialog.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/features/students/presentation/student_paths.h"
#include "app/features/students/presentation/screens/student_bulk_actions.h"
#include "app/features/students/presentation/student_providers.h"
#include "app/features/students/presentation/widgets/student_filters_drawer.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

const char* const editName = "editButton";

void addPart(QStringList& parts, const QString& label, const std::optional<QString>& value) {
    if (value && !value->isEmpty()) parts << label + *value;
}

QWidget* loadingPlaceholders() {
    auto* rows = new QWidget;
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (int i = 0; i < StudentListScreen::loadingCards; ++i) {
        auto* tile = new ListTile({.title = QStringLiteral("Loading...")});
        tile->setObjectName(QStringLiteral("loadingCard"));
        column->addWidget(tile);
    }
    column->addStretch();
    return rows;
}

} // namespace

QString studentCardLine(const Student& student) {
    QStringList parts{QStringLiteral("Adm: ") + student.admissionNumber, QStringLiteral("Class: ") + student.classId};
    addPart(parts, QStringLiteral("PEN: "), student.penNumber);
    addPart(parts, QStringLiteral("SR: "), student.schoolRegisterNumber);
    addPart(parts, QStringLiteral("NIC: "), student.nicNumber);
    return parts.join(QStringLiteral(" | "));
}

StudentListScreen::StudentListScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), bar_(new ContentSlot),
      search_(new MorvikTextField({.hint = QStringLiteral("Search Name, Admission, Roll, PEN, SR, NIC, Mobile..."),
                                   .onSubmitted =
                                       [this](const QString& text) {
                                           StudentQueryParams params = container_.read(studentQueryParamsProvider);
                                           params.searchQuery =
                                               text.isEmpty() ? std::nullopt : std::optional<QString>(text);
                                           params.offset = 0;
                                           container_.notifier(studentQueryParamsProvider).setParams(params);
                                       },
                                   .prefixIcon = QStringLiteral("search")})),
      filter_(iconToolButton(QStringLiteral("filter_list"), QStringLiteral("Filters"), QStringLiteral("filterButton"))),
      slot_(new ContentSlot), refresh_(new ListRefresh(*this, invalidating(container, studentListProvider))),
      body_(new QHBoxLayout(this)) {
    setObjectName(QStringLiteral("studentListScreen"));
    search_->setObjectName(QStringLiteral("studentSearch"));
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(0);
    auto* main = new QWidget;
    body_->addWidget(main, 1);
    ScreenScaffold* scaffold = ScreenScaffold::fill(*main);
    scaffold->column()->addWidget(bar_);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(search_, 1);
    top->addWidget(filter_);
    top->addWidget(refresh_->makeButton());
    scaffold->column()->addLayout(top);
    scaffold->column()->addSpacing(16);
    scaffold->column()->addWidget(slot_, 1);
    if (auto* scroll = scaffold->findChild<QAbstractScrollArea*>()) refresh_->watch(*scroll);
    connect(filter_, &QAbstractButton::clicked, this, [this] { openFilters(); });

    scope_.watch(studentListProvider, [this](const auto&) { showState(); });
    scope_.watch(selectedStudentsProvider, [this](const auto&) { showState(); });
    showState();
    // The archived list shares the parameters; coming from it the list asks for the others again.
    QTimer::singleShot(0, this, [this] {
        StudentQueryParams params = container_.read(studentQueryParamsProvider);
        if (!params.archived) return;
        params.archived = false;
        params.offset = 0;
        container_.notifier(studentQueryParamsProvider).setParams(params);
    });
}

SelectionBar* StudentListScreen::selectionBar() const {
    return qobject_cast<SelectionBar*>(bar_->content());
}

QAbstractButton* StudentListScreen::editButtonOf(ListTile& card) {
    return card.findChild<QAbstractButton*>(QString::fromLatin1(editName));
}

void StudentListScreen::showState() {
    const QStringList selected =
        mayManageStudents(container_) ? container_.read(selectedStudentsProvider) : QStringList();
    if (selected.isEmpty()) {
        bar_->setContent(nullptr);
    } else {
        bar_->setContent(new SelectionBar(
            int(selected.size()),
            {{.label = QStringLiteral("Archive"),
              .icon = QStringLiteral("archive"),
              .onPressed =
                  [this] {
                      runStudentBulkAction(*this, container_,
                                           {.title = QStringLiteral("Bulk Archive"),
                                            .message = QStringLiteral("Archive selected students?")},
                                           &StudentRepository::bulkArchive);
                  }},
             {.label = QStringLiteral("Delete"),
              .icon = QStringLiteral("delete"),
              .destructive = true,
              .onPressed =
                  [this] {
                      runStudentBulkAction(*this, container_,
                                           {.title = QStringLiteral("Bulk Delete"),
                                            .message = QStringLiteral("Delete selected students permanently?"),
                                            .destructive = true},
                                           &StudentRepository::bulkDelete);
                  }}},
            [this] { container_.notifier(selectedStudentsProvider).clear(); }));
    }
    cards_.clear();
    const AsyncValue<std::vector<Student>> list = container_.read(studentListProvider);
    list.when([this] { slot_->setContent(loadingPlaceholders()); },
              [this](const Failure& failure) {
                  slot_->setContent(centredMessage(QStringLiteral("Error: ") + failure.toString()));
              },
              [this, &selected](const std::vector<Student>& students) {
                  if (students.empty()) {
                      slot_->setContent(centredMessage(QStringLiteral("No students found.")));
                      return;
                  }
                  auto* rows = new QWidget;
                  auto* column = new QVBoxLayout(rows);
                  column->setContentsMargins(0, 0, 0, 0);
                  column->setSpacing(8);
                  for (const Student& student : students)
                      column->addWidget(cardOf(student, selected));
                  column->addStretch();
                  slot_->setContent(rows);
              });
}

QWidget* StudentListScreen::cardOf(const Student& student, const QStringList& selected) {
    QToolButton* edit = iconToolButton(QStringLiteral("edit"), QStringLiteral("Edit"), QString::fromLatin1(editName));
    const QString id = student.id;
    connect(edit, &QToolButton::clicked, this,
            [this, id] { container_.read(appRouterProvider)->go(StudentPaths::edit(id)); });
    const bool selecting = !selected.isEmpty();
    ListTileOptions options;
    options.leading = iconLabel(QStringLiteral("person"), 28);
    options.title = student.fullName();
    options.subtitle = studentCardLine(student);
    options.trailing = edit;
    options.onTap = [this, id, selecting] {
        if (selecting)
            container_.notifier(selectedStudentsProvider).toggle(id);
        else
            container_.read(appRouterProvider)->go(StudentPaths::details(id));
    };
    auto* tile = new ListTile(std::move(options));
    tile->setObjectName(QStringLiteral("studentCard"));
    if (mayManageStudents(container_))
        tile->card()->setOnLongPress([this, id] { container_.notifier(selectedStudentsProvider).toggle(id); });
    tile->card()->setHighlighted(selected.contains(id));
    cards_.push_back(tile);
    return tile;
}

// The ids as they are when the button is pressed; whatever the outcome the selection ends and the list
// loads again, and a failure says why.

void StudentListScreen::openFilters() {
    if (drawer_) return;
    drawer_ = new StudentFiltersDrawer(
        container_.read(studentQueryParamsProvider),
        [this](const StudentFilterChoices& choices) {
            container_.notifier(studentQueryParamsProvider)
                .setParams(choices.appliedTo(container_.read(studentQueryParamsProvider)));
            closeFilters();
        },
        [this] { closeFilters(); });
    body_->addWidget(drawer_);
}

void StudentListScreen::closeFilters() {
    if (!drawer_) return;
    drawer_->hide();
    drawer_->deleteLater();
    drawer_ = nullptr;
}

} // namespace morvik
