#include "app/features/students/presentation/screens/archived_students_screen.h"

#include "app/core/presentation/widgets/archived_list.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/selection_bar.h"
#include "app/core/presentation/widgets/confirm_dialog.h"
#include "app/features/students/presentation/screens/student_bulk_actions.h"
#include "app/features/students/presentation/student_providers.h"

#include <QtCore/QTimer>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

ArchivedStudentsScreen::ArchivedStudentsScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), bar_(new ContentSlot), slot_(new ContentSlot) {
    setObjectName(QStringLiteral("archivedStudentsScreen"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    scaffold->column()->addWidget(bar_);
    scaffold->column()->addWidget(slot_, 1);
    scope_.watch(studentListProvider, [this](const auto&) { showState(); });
    scope_.watch(selectedStudentsProvider, [this](const auto&) { showState(); });
    showState();
    QTimer::singleShot(0, this, [this] {
        StudentQueryParams params = container_.read(studentQueryParamsProvider);
        if (params.archived) return;
        params.archived = true;
        params.offset = 0;
        container_.notifier(studentQueryParamsProvider).setParams(params);
    });
}

SelectionBar* ArchivedStudentsScreen::selectionBar() const {
    return qobject_cast<SelectionBar*>(bar_->content());
}

ArchivedList* ArchivedStudentsScreen::list() const {
    return qobject_cast<ArchivedList*>(slot_->content());
}

void ArchivedStudentsScreen::showState() {
    // The route admits holders of `studentManage` only; the check keeps the choosing theirs wherever the
    // screen is shown.
    const bool manage = mayManageStudents(container_);
    const QStringList selected = manage ? container_.read(selectedStudentsProvider) : QStringList();
    if (selected.isEmpty()) {
        bar_->setContent(nullptr);
    } else {
        bar_->setContent(archivedSelectionBar(
            int(selected.size()),
            {.restore =
                 [this] {
                     runStudentBulkAction(*this, container_,
                                          {.title = QStringLiteral("Bulk Restore"),
                                           .message = QStringLiteral("Restore selected students?")},
                                          &StudentRepository::bulkRestore);
                 },
             .remove =
                 [this] {
                     runStudentBulkAction(*this, container_,
                                          {.title = QStringLiteral("Bulk Delete"),
                                           .message = QStringLiteral("Delete selected permanently?"),
                                           .destructive = true},
                                          &StudentRepository::bulkDelete);
                 },
             .close = [this] { container_.notifier(selectedStudentsProvider).clear(); }}));
    }
    ArchivedListOptions options;
    options.selected = selected;
    if (manage)
        options.onToggle = [this](const QString& id) { container_.notifier(selectedStudentsProvider).toggle(id); };
    options.onRestore = [this](const QString& id) { restoreStudentFrom(*this, container_, id); };
    showArchivedRecords(*slot_, container_.read(studentListProvider), QStringLiteral("No archived students."),
                        std::move(options), [](const Student& student) -> ArchivedRecord {
                            return {student.id, student.fullName(), QStringLiteral("Adm: ") + student.admissionNumber};
                        });
}

} // namespace morvik
