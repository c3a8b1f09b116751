/*
 * Fills the parent portal's list pages by connecting providers to a shared list. A constructor
 * hands the base class the text for an empty list and a refresh callback, then follows its
 * providers, whose values arrive as AsyncValue and go to the list together with the function that
 * draws one row. The results and timetable pages also follow the chosen child, whose name heads
 * the page. Taps on the children page change that choice, while taps on the fees page open another
 * route. The notifications and messages screens inherit their constructors, so they have no code
 * here.
 */
#include "app/features/portals/presentation/parent/parent_portal_screens.h"

#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/features/homework/presentation/homework_providers.h"
#include "app/features/library/presentation/library_providers.h"
#include "app/features/portals/presentation/parent/parent_portal_providers.h"
#include "app/features/portals/presentation/parent/parent_portal_rows.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// Captures the container by reference, so the container must outlive the screen that keeps this
// callback.
std::function<void()> parentPortalRefresh(ProviderContainer& container) {
    return [&container] { refreshParentPortal(container); };
}

// The name of the child a page shows, above its list; hidden while no child is known.
QLabel* parentPortalChildHeading(QVBoxLayout& column) {
    // Starts with empty text and hidden, so the page shows no blank gap before a child arrives.
    QLabel* heading = sectionHeading(QString(), 16);
    heading->setObjectName(QStringLiteral("parentPortalChildName"));
    heading->setContentsMargins(16, 16, 16, 0);
    heading->hide();
    // Index 0 puts the heading above whatever the base class has already placed in the column.
    column.insertWidget(0, heading);
    return heading;
}

// Two layers can be empty here: the pointer is null when the AsyncValue holds no value, and the
// optional is empty when it holds a value but no child. Both hide the heading. The old text stays
// in the hidden label and is replaced before it matters, since showing it again goes with a new
// setText.
void showParentPortalChild(QLabel& heading, const AsyncValue<std::optional<Student>>& child) {
    const std::optional<Student>* shown = child.valueOrNull();
    heading.setVisible(shown && *shown);
    if (shown && *shown) heading.setText((*shown)->fullName());
}

} // namespace

ParentPortalChildScreen::ParentPortalChildScreen(ProviderContainer& container, QWidget* parent)
    : PortalListScreen(container, {.emptyText = QStringLiteral("No children found.")}, parentPortalRefresh(container),
                       parent) {
    follow(parentChildrenProvider, [this](const AsyncValue<std::vector<Student>>& children) {
        list()->showRecords(children, parentChildRow, std::function<void(const Student&)>([this](const Student& child) {
                                // The constructor's parameter hides the accessor of the same name
                                // and is not captured, so the lambda reaches the container through
                                // this.
                                chooseParentPortalChild(this->container(), child);
                                showSnackBar(*this,
                                             QStringLiteral("Results and timetable show %1").arg(child.fullName()));
                            }));
    });
}

ParentPortalAttendanceScreen::ParentPortalAttendanceScreen(ProviderContainer& container, QWidget* parent)
    : PortalListScreen(container, {.emptyText = QStringLiteral("No attendance records found.")},
                       parentPortalRefresh(container), parent) {
    follow(parentPortalAttendanceProvider, [this](const AsyncValue<std::vector<AttendanceRecord>>& records) {
        list()->showRecords(records, parentAttendanceRow);
    });
}

ParentPortalResultsScreen::ParentPortalResultsScreen(ProviderContainer& container, QWidget* parent)
    : PortalListScreen(container, {.emptyText = QStringLiteral("No results found.")}, parentPortalRefresh(container),
                       parent),
      childName_(parentPortalChildHeading(*column())) {
    // Heading and list follow separate providers, so one can update while the other is still
    // loading.
    follow(parentPortalChildProvider,
           [this](const AsyncValue<std::optional<Student>>& child) { showParentPortalChild(*childName_, child); });
    follow(parentPortalResultsProvider,
           [this](const AsyncValue<std::vector<ReportCard>>& cards) { list()->showRecords(cards, parentResultRow); });
}

ParentPortalHomeworkScreen::ParentPortalHomeworkScreen(ProviderContainer& container, QWidget* parent)
    : PortalListScreen(container, {.emptyText = QStringLiteral("No homework assigned.")},
                       parentPortalRefresh(container), parent) {
    follow(parentPortalHomeworkProvider, [this](const AsyncValue<std::vector<Homework>>& homework) {
        list()->showRecords(homework, parentHomeworkRow);
    });
}

ParentPortalTimetableScreen::ParentPortalTimetableScreen(ProviderContainer& container, QWidget* parent)
    : PortalListScreen(container, {.emptyText = QStringLiteral("No timetable found.")}, parentPortalRefresh(container),
                       parent),
      childName_(parentPortalChildHeading(*column())) {
    follow(parentPortalChildProvider,
           [this](const AsyncValue<std::optional<Student>>& child) { showParentPortalChild(*childName_, child); });
    follow(parentPortalTimetableProvider, [this](const AsyncValue<std::vector<TimetablePeriod>>& periods) {
        list()->showRecords(periods, parentTimetableRow);
    });
}

ParentPortalLibraryScreen::ParentPortalLibraryScreen(ProviderContainer& container, QWidget* parent)
    : PortalListScreen(
          container, {.emptyText = QStringLiteral("No books found.")},
          [&container] { container.invalidate(booksProvider); }, parent) {
    follow(booksProvider,
           [this](const AsyncValue<std::vector<Book>>& books) { list()->showRecords(books, parentLibraryRow); });
}

ParentPortalFeesScreen::ParentPortalFeesScreen(ProviderContainer& container, QWidget* parent)
    : PortalListScreen(container, {.emptyText = QStringLiteral("No children found.")}, parentPortalRefresh(container),
                       parent) {
    follow(parentChildrenProvider, [this](const AsyncValue<std::vector<Student>>& children) {
        list()->showRecords(children, parentFeeRow, std::function<void(const Student&)>([this](const Student& child) {
                                // A child with id "s1" opens "/dashboard/financials/ledger/s1".
                                // The route is pushed rather than replaced, so going back returns
                                // to this list.
                                this->container()
                                    .read(appRouterProvider)
                                    ->push(QStringLiteral("/dashboard/financials/ledger/") + child.id);
                            }));
    });
}

} // namespace morvik
