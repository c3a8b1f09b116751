/*
 * Shows the book catalogue with a search over titles and authors. A new state of booksProvider
 * goes through loadBooks(), which stores the books with lower-cased search keys, and then
 * render(); typing runs render() alone, without loading again. render() writes the indexes of
 * matching books into matches_, and the list's rows reach loaded_ through them.
 */
#include "app/features/portals/presentation/student/student_portal_library_screen.h"

#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/list_refresh.h"
#include "app/features/library/presentation/library_providers.h"
#include "app/features/portals/presentation/shared/portal_list.h"
#include "app/features/portals/presentation/student/student_portal_rows.h"

#include <QtWidgets/QVBoxLayout>

namespace morvik {

StudentPortalLibraryScreen::StudentPortalLibraryScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container),
      search_(new MorvikTextField({.label = QStringLiteral("Search Books (Title, Author)"),
                                   .prefixIcon = QStringLiteral("search"),
                                   .onChanged =
                                       [this](const QString& text) {
                                           // Lower-cased once here, to match the keys that
                                           // loadBooks() prepares; comparing is then a plain
                                           // contains().
                                           searchText_ = text.toLower();
                                           render();
                                       }})),
      list_(new PortalList({.emptyText = QStringLiteral("No books found."), .rowHeight = rowHeight})) {
    setObjectName(QStringLiteral("studentPortalLibraryScreen"));
    search_->setObjectName(QStringLiteral("studentPortalLibrarySearch"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* top = new QVBoxLayout;
    top->setContentsMargins(16, 16, 16, 8);
    top->addWidget(search_);
    column->addLayout(top);
    column->addWidget(list_, 1);
    // Refreshing invalidates the books but leaves searchText_ alone, so the same search applies to
    // the reloaded catalogue.
    list_->setRefresh(new ListRefresh(*this, [&container] { container.invalidate(booksProvider); }));

    // The state the watch hands over is read in place: a copy of a whole catalogue would cost its turn twice.
    scope_.watch(booksProvider, [this](const AsyncValue<std::vector<Book>>& books) { loadBooks(books); });
    // The first fill; the watch serves the changes after it.
    loadBooks(container.read(booksProvider));
}

void StudentPortalLibraryScreen::loadBooks(const AsyncValue<std::vector<Book>>& read) {
    // Cleared before the value is looked at, so a state without one leaves no books behind.
    loaded_.clear();
    if (const std::vector<Book>* books = read.valueOrNull()) {
        loaded_.reserve(books->size());
        // Lower-casing here costs once per load instead of once per keystroke.
        for (const Book& book : *books)
            loaded_.push_back({book, book.title.toLower(), book.author.toLower()});
    }
    // Keeps the loading or failure state for the list but replaces the books by a bare flag, since
    // loaded_ already holds them.
    catalogue_ = read.whenData([](const std::vector<Book>&) { return true; });
    render();
}

void StudentPortalLibraryScreen::render() {
    // matches_ is rebuilt on each render, because its indexes are valid just for the present
    // content of loaded_.
    matches_.clear();
    for (int index = 0; index < static_cast<int>(loaded_.size()); ++index) {
        const SearchedBook& entry = loaded_[static_cast<std::size_t>(index)];
        // Either field is enough: "row" finds a book by its title "Crows" or by its author "Rowe".
        // With an empty search text each book matches.
        if (entry.title.contains(searchText_) || entry.author.contains(searchText_)) matches_.push_back(index);
    }
    // Rows are looked up by two steps: with matches_ holding 2 and 5, row 1 shows loaded_[5]. The
    // callbacks read both vectors through this, so a change to either must be followed by a new
    // show().
    list_->show(catalogue_, [this](bool) {
        return PortalRows{.count = static_cast<int>(matches_.size()), .rowAt = [this](int row) {
                              return studentBookRow(
                                  loaded_[static_cast<std::size_t>(matches_[static_cast<std::size_t>(row)])].book);
                          }};
    });
}

// Copies of the matching books, in catalogue order, as of the last render().
std::vector<Book> StudentPortalLibraryScreen::shownBooks() const {
    std::vector<Book> shown;
    shown.reserve(matches_.size());
    for (const int index : matches_)
        shown.push_back(loaded_[static_cast<std::size_t>(index)].book);
    return shown;
}

} // namespace morvik
