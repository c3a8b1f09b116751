/*
 * Shows a parent the homework of their linked children by reusing the student page for each child.
 * The list of children is watched, and each change passes through showChildren(), which fills the
 * single content slot according to the list's state.
 */
#include "app/features/homework/presentation/screens/parent_homework_screen.h"

#include "app/features/homework/presentation/homework_providers.h"
#include "app/features/homework/presentation/screens/student_homework_screen.h"

#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// Names the child explicitly, since the signed-in user here is the parent and not the student.
StudentHomeworkScreen* homeworkOfChild(ProviderContainer& container, const Student& child) {
    return new StudentHomeworkScreen(container, child.id, child.classId, child.sectionId);
}

} // namespace

ParentHomeworkScreen::ParentHomeworkScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), slot_(new ContentSlot) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(slot_);
    scope_.watch(parentChildrenProvider, [this](const auto&) { showChildren(); });
    // Shows the present state at once, without waiting for the next change.
    showChildren();
}

void ParentHomeworkScreen::showChildren() {
    ProviderContainer& container = scope_.container();
    showAsyncContent(
        *slot_, container.read(parentChildrenProvider),
        [&container](const std::vector<Student>& children) -> QWidget* {
            if (children.empty()) return centredMessage(QStringLiteral("No linked children found."));
            // A single child needs no tab bar; two children give two tabs, each with its own
            // student page.
            if (children.size() == 1) return homeworkOfChild(container, children.front());
            auto* tabs = new QTabWidget;
            tabs->setObjectName(QStringLiteral("childTabs"));
            tabs->tabBar()->setUsesScrollButtons(true);
            for (const Student& child : children)
                tabs->addTab(homeworkOfChild(container, child), child.firstName + QLatin1Char(' ') + child.lastName);
            return tabs;
        },
        FailureDisplay::kindAndMessage);
}

} // namespace morvik
