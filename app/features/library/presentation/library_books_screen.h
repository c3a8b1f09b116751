#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/library/domain/library_records.h"

#include <QtWidgets/QWidget>

#include <vector>

class QListView;
class QPushButton;

namespace morvik {

class ContentSlot;
class LibraryBookCardModel;
class MorvikTextField;

// The catalogue of the working school: the loaded books searched, lower-cased and untrimmed, over title,
// author, ISBN and accession number without reading again, one card per match in the store's order.
// "Add Book" opens the book form on top of the list.
class LibraryBooksScreen final : public QWidget {
    Q_OBJECT

public:
    explicit LibraryBooksScreen(ProviderContainer& container, QWidget* parent = nullptr);

    MorvikTextField* searchField() const { return search_; }
    QPushButton* addButton() const { return add_; }
    // One painted card per match: the title as its display text, the "Acc No: ..." line as its subtitle.
    QListView* bookList() const { return list_; }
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

    ProviderContainer& container_;
    ConsumerScope scope_;
    MorvikTextField* search_;
    QPushButton* add_;
    ContentSlot* state_;
    LibraryBookCardModel* model_;
    QListView* list_;
    QString searchText_;
    std::vector<Searchable> loaded_;
    std::vector<int> matches_;
};

} // namespace morvik
