/*
 * Shows the books of booksProvider as rows without a tap handler. Its refresh invalidates that
 * provider directly, because refreshParentPortal, which the other list pages use, does not include
 * it.
 */
#include "app/features/portals/presentation/parent/parent_portal_library_screen.h"

#include "app/features/library/presentation/library_providers.h"
#include "app/features/portals/presentation/parent/parent_portal_providers.h"
#include "app/features/portals/presentation/parent/parent_portal_rows.h"

namespace morvik {

ParentPortalLibraryScreen::ParentPortalLibraryScreen(ProviderContainer& container, QWidget* parent)
    : PortalListScreen(
          container, {.emptyText = QStringLiteral("No books found.")},
          [&container] { container.invalidate(booksProvider); }, parent) {
    follow(booksProvider,
           [this](const AsyncValue<std::vector<Book>>& books) { list()->showRecords(books, parentLibraryRow); });
}

} // namespace morvik
