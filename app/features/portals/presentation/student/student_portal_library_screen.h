#pragma once

#include "app/core/state/async_value.h"
#include "app/core/state/consumer_scope.h"
#include "app/features/library/domain/library_records.h"

#include <QtWidgets/QWidget>

#include <vector>

namespace morvik {

class MorvikTextField;
class PortalList;

// The school's catalogue for a student, searched: the books whose title or author, lower-cased, holds the
// search text (the typed text lower-cased, not trimmed), in the catalogue's order; every book while the
// search is empty, "No books found." when none remains. The search starts empty on every visit.
class StudentPortalLibraryScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int rowHeight = 88;

    explicit StudentPortalLibraryScreen(ProviderContainer& container, QWidget* parent = nullptr);

    MorvikTextField* searchField() const { return search_; }
    PortalList* list() const { return list_; }
    const QString& searchText() const { return searchText_; }
    // The books that match the search, in the list's order.
    std::vector<Book> shownBooks() const;

private:
    // A loaded book with its searched texts lower-cased once.
    struct SearchedBook {
        Book book;
        QString title;
        QString author;
    };

    void loadBooks(const AsyncValue<std::vector<Book>>& read);
    void render();

    ConsumerScope scope_;
    MorvikTextField* search_;
    PortalList* list_;
    QString searchText_;
    // Whether the catalogue loads, failed or is there; its books are `loaded_`.
    AsyncValue<bool> catalogue_ = AsyncValue<bool>::loading();
    std::vector<SearchedBook> loaded_;
    std::vector<int> matches_;
};

} // namespace morvik
