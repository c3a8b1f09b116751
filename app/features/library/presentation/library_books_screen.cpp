/*
 * Shows the catalogue as a searchable list that follows booksProvider. Each provider change
 * rebuilds loaded_, the books with lower-cased copies of their searched texts, and then runs the
 * search, which fills matches_ with indexes into loaded_. The model keeps only a row count and
 * fetches each book through a callback over those two vectors, so they and the count must be kept
 * in step. A keystroke repeats only the search, without touching the loaded books.
 */
#include "app/features/library/presentation/library_books_screen.h"

#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/core/theme/material_icons.h"
#include "app/core/router/app_router_provider.h"
#include "app/features/library/presentation/library_figures.h"
#include "app/features/library/presentation/library_paths.h"
#include "app/features/library/presentation/library_providers.h"
#include "app/features/library/presentation/library_book_card_delegate.h"

#include <QtCore/QAbstractListModel>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QListView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

// The matching books as rows of the catalogue's list.
class LibraryBookCardModel final : public QAbstractListModel {
public:
    LibraryBookCardModel(std::function<const Book&(int row)> bookAt, QObject* parent)
        : QAbstractListModel(parent), bookAt_(std::move(bookAt)) {}

    // A full reset makes the view drop what it knew of the old rows, which is needed even for an
    // unchanged count, as the same row may now be another book.
    void setCount(int count) {
        beginResetModel();
        count_ = count;
        endResetModel();
    }
    // The list is flat: a valid parent is a row, and rows have no children.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count_; }
    QVariant data(const QModelIndex& index, int role) const override {
        // The count is the bound for rows, since the callback indexes its vectors without a check
        // of its own.
        if (!index.isValid() || index.row() >= count_) return {};
        const Book& book = bookAt_(index.row());
        if (role == Qt::DisplayRole) return book.title;
        if (role != LibraryBookCardDelegate::subtitleRole) return {};
        // The arg calls bind to the last literal only, so a "%1" typed into an author's name stays
        // as it is. With 2 of 5 copies in, the line ends "Copies Available: 2/5".
        return QStringLiteral("Acc No: ") + book.accessionNumber + QStringLiteral(" | Author: ") + book.author +
               QStringLiteral(" | Copies Available: %1/%2").arg(book.availableCopies).arg(book.quantity);
    }

private:
    std::function<const Book&(int)> bookAt_;
    int count_ = 0;
};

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
                                       // The query is lower-cased here once, to be compared with
                                       // texts already in lower case. It is not trimmed, so a
                                       // typed space has to match too.
                                       searchText_ = text.toLower();
                                       applySearch();
                                   }});
    top->addWidget(search_, 1);
    add_ = new QPushButton(QStringLiteral("Add Book"));
    add_->setObjectName(QStringLiteral("libraryBooksAdd"));
    add_->setProperty("buttonStyle", QStringLiteral("filled"));
    add_->setIcon(MaterialIcons::icon(QStringLiteral("add"), 18, ActiveTheme::data().colors.onPrimary,
                                      ActiveTheme::data().mutedText()));
    // The form is pushed on top of this screen, so its pop after a save comes back here.
    connect(add_, &QPushButton::clicked, this,
            [this] { container_.read(appRouterProvider)->push(LibraryPaths::newBook); });
    top->addWidget(add_, 0, Qt::AlignVCenter);
    layout->addLayout(top);

    state_ = new ContentSlot;
    layout->addWidget(state_, 1);
    model_ = new LibraryBookCardModel(
        [this](int row) -> const Book& {
            // Two steps lead from a row to its book: if matches_ starts with 4, row 0 shows
            // loaded_[4]. The reference points into loaded_ and lasts only until the next load.
            return loaded_[static_cast<std::size_t>(matches_[static_cast<std::size_t>(row)])].book;
        },
        this);
    list_ = new QListView;
    list_->setObjectName(QStringLiteral("libraryBooksList"));
    list_->setModel(model_);
    list_->setItemDelegate(new LibraryBookCardDelegate(list_));
    // Rows of one height let the view lay out thousands of them without asking each.
    list_->setUniformItemSizes(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->viewport()->setAutoFillBackground(false);
    // The delegate reads the theme while painting, so a theme change needs only a repaint and no
    // model reset.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, list_, [this] { list_->viewport()->update(); });
    layout->addWidget(list_, 1);

    // The callback ignores the value it is given because loadBooks reads the provider itself; the
    // direct call after it fills the screen from the present state without waiting for a change.
    scope_.watch(booksProvider, [this](const AsyncValue<std::vector<Book>>&) { loadBooks(); });
    loadBooks();
}

// Clearing loaded_ makes the indexes in matches_ stale, so applySearch must follow at once. When
// libraryLoaded gives no list, loaded_ stays empty and no rows are shown.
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

// Keeps a book when one of its four texts contains the query, in the order loaded. An empty query
// is contained in every text, so it keeps the whole catalogue.
void LibraryBooksScreen::applySearch() {
    matches_.clear();
    for (int index = 0; index < static_cast<int>(loaded_.size()); ++index) {
        const Searchable& entry = loaded_[static_cast<std::size_t>(index)];
        // A book without an ISBN has an empty one here, which an empty search matches as every book does.
        if (entry.title.contains(searchText_) || entry.author.contains(searchText_) ||
            (entry.book.isbn && entry.isbn.contains(searchText_)) || entry.accessionNumber.contains(searchText_))
            matches_.push_back(index);
    }
    // The provider is read again to choose what stands in the list's place: a busy indicator, the
    // error or the empty message. "No books found." covers both an empty catalogue and a search
    // without a match.
    const AsyncValue<std::vector<Book>> books = container_.read(booksProvider);
    books.when([this] { state_->setContent(centredBusyIndicator()); },
               [this](const Failure& failure) {
                   state_->setContent(centredMessage(QStringLiteral("Error: ") + failure.toString()));
               },
               [this](const std::vector<Book>&) {
                   state_->setContent(matches_.empty() ? centredMessage(QStringLiteral("No books found.")) : nullptr);
               });
    // Null content hides the slot, which has the same stretch as the list and would otherwise take
    // a share of the height.
    state_->setVisible(state_->content() != nullptr);
    // The count is set only after matches_ is rebuilt, because the view may then ask for any row
    // below it.
    model_->setCount(static_cast<int>(matches_.size()));
    list_->setVisible(!matches_.empty());
}

// Returns copies in list order, so the result stays usable after a later search or load.
std::vector<Book> LibraryBooksScreen::shownBooks() const {
    std::vector<Book> shown;
    for (const int index : matches_)
        shown.push_back(loaded_[static_cast<std::size_t>(index)].book);
    return shown;
}

} // namespace morvik
