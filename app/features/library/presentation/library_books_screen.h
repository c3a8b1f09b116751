#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/library/domain/library_records.h"

#include <QtWidgets/QWidget>

#include <vector>

class QPushButton;

namespace morvik {

class ContentSlot;
class LibraryRowList;
class MorvikTextField;

// The catalogue of the working school: the loaded books searched, lower-cased and untrimmed, over title,
// author, ISBN and accession number without reading again, one card per match in the store's order.
// "Add Book" opens the book form on top of the list.
class LibraryBooksScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int cardHeight = 84;

    explicit LibraryBooksScreen(ProviderContainer& container, QWidget* parent = nullptr);

    MorvikTextField* searchField() const { return search_; }
    QPushButton* addButton() const { return add_; }
    LibraryRowList* bookList() const { return list_; }
    // The loading, error or "No books found." state; empty while cards are listed.
    ContentSlot* stateSlot() const { return state_; }
    // The books that match the search, in the list's order.
    std::vector<Book> shownBooks() const;

private:
    // A loaded book with its searched texts lower-cased once.
    struct Searchable {
        Book book;
        QString title;
        QString author;
        QString isbn;
        QString accessionNumber;
    };

    void loadBooks();
    void applySearch();
    QWidget* buildCard(int row) const;

    ProviderContainer& container_;
    ConsumerScope scope_;
    MorvikTextField* search_;
    QPushButton* add_;
    ContentSlot* state_;
    LibraryRowList* list_;
    QString searchText_;
    std::vector<Searchable> loaded_;
    std::vector<int> matches_;
};

} // namespace morvik
