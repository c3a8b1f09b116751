#include "app/features/library/presentation/library_books_screen.h"

#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/core/theme/material_icons.h"
#include "app/core/router/app_router_provider.h"
#include "app/features/library/presentation/library_figures.h"
#include "app/features/library/presentation/library_paths.h"
#include "app/features/library/presentation/library_providers.h"
#include "app/features/library/presentation/library_row_list.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

LibraryBooksScreen::LibraryBooksScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container) {
    setObjectName(QStringLiteral("libraryBooksScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    search_ = new MorvikTextField({.label = QStringLiteral("Search Books (Title, ISBN, Author)"),
                                   .prefixIcon = QStringLiteral("search"),
                                   .onChanged = [this](const QString& text) {
                                       searchText_ = text.toLower();
                                       applySearch();
                                   }});
    top->addWidget(search_, 1);
    add_ = new QPushButton(QStringLiteral("Add Book"));
    add_->setObjectName(QStringLiteral("libraryBooksAdd"));
    add_->setProperty("buttonStyle", QStringLiteral("filled"));
    add_->setIcon(MaterialIcons::icon(QStringLiteral("add"), 18, ActiveTheme::data().colors.onPrimary,
                                      ActiveTheme::data().mutedText()));
    connect(add_, &QPushButton::clicked, this,
            [this] { container_.read(appRouterProvider)->push(LibraryPaths::newBook); });
    top->addWidget(add_, 0, Qt::AlignVCenter);
    layout->addLayout(top);

    state_ = new ContentSlot;
    layout->addWidget(state_, 1);
    list_ = new LibraryRowList(cardHeight, [this](int row) { return buildCard(row); });
    list_->setObjectName(QStringLiteral("libraryBooksList"));
    layout->addWidget(list_, 1);

    scope_.watch(booksProvider, [this](const AsyncValue<std::vector<Book>>&) { loadBooks(); });
    loadBooks();
}

void LibraryBooksScreen::loadBooks() {
    const AsyncValue<std::vector<Book>> books = container_.read(booksProvider);
    loaded_.clear();
    if (const std::vector<Book>* value = libraryLoaded(books)) {
        loaded_.reserve(value->size());
        for (const Book& book : *value)
            loaded_.push_back({book, book.title.toLower(), book.author.toLower(),
                               book.isbn ? book.isbn->toLower() : QString(), book.accessionNumber.toLower()});
    }
    applySearch();
}

void LibraryBooksScreen::applySearch() {
    matches_.clear();
    for (int index = 0; index < static_cast<int>(loaded_.size()); ++index) {
        const Searchable& entry = loaded_[static_cast<std::size_t>(index)];
        // A book without an ISBN has an empty one here, which an empty search matches as every book does.
        if (entry.title.contains(searchText_) || entry.author.contains(searchText_) ||
            (entry.book.isbn && entry.isbn.contains(searchText_)) || entry.accessionNumber.contains(searchText_))
            matches_.push_back(index);
    }
    const AsyncValue<std::vector<Book>> books = container_.read(booksProvider);
    books.when([this] { state_->setContent(centredBusyIndicator()); },
               [this](const Failure& failure) {
                   state_->setContent(centredMessage(QStringLiteral("Error: ") + failure.toString()));
               },
               [this](const std::vector<Book>&) {
                   state_->setContent(matches_.empty() ? centredMessage(QStringLiteral("No books found.")) : nullptr);
               });
    state_->setVisible(state_->content() != nullptr);
    list_->setRowCount(static_cast<int>(matches_.size()));
    list_->setVisible(!matches_.empty());
}

std::vector<Book> LibraryBooksScreen::shownBooks() const {
    std::vector<Book> shown;
    for (const int index : matches_)
        shown.push_back(loaded_[static_cast<std::size_t>(index)].book);
    return shown;
}

QWidget* LibraryBooksScreen::buildCard(int row) const {
    const Book& book = loaded_[static_cast<std::size_t>(matches_.at(static_cast<std::size_t>(row)))].book;
    return new ListTile(
        {.leading = iconLabel(QStringLiteral("book"), 28),
         .title = book.title,
         .subtitle = QStringLiteral("Acc No: ") + book.accessionNumber + QStringLiteral(" | Author: ") + book.author +
                     QStringLiteral(" | Copies Available: %1/%2").arg(book.availableCopies).arg(book.quantity),
         .trailing = iconLabel(QStringLiteral("chevron_right"), 24)});
}

} // namespace morvik
