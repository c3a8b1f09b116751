/*
 * Exercises the library's book list and the form that adds a book, from the typed text to the
 * stored record and the rows shown. LibraryCatalogueTest stores three books and then opens the
 * list, because the list is read on opening and searching merely filters what was loaded. Tests
 * that care about reads count them through the repository's inside hook, set once the set-up is
 * done. Two tables feed the parameterised suites, one with searches and one with forms that must
 * be refused; the refusals use a harness of their own that starts on the form with no books
 * stored.
 */
#include "app/features/library/presentation/library_books_screen.h"
#include "app/features/library/data/library_collections.h"

#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/features/library/presentation/library_book_card_delegate.h"
#include "app/features/library/presentation/library_book_form_screen.h"
#include "app/core/state/list_page_steps.h"

#include "library_screens_harness.h"

#include <gtest/gtest.h>

#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>

namespace morvik {
namespace {

using testing::drainEvents;
using testing::sampleBook;

// Builds on a sample book of 3 copies and sets 2 as available, which the card test expects as
// "2/3". Leaving out the ISBN clears the sample's own, so an ISBN search can match no book but the
// one given a number.
Book catalogueBook(const char* id, const char* title, const char* author, const char* accession,
                   std::optional<QString> isbn = std::nullopt) {
    Book book = sampleBook(QString::fromUtf8(id), 3);
    book.title = QString::fromUtf8(title);
    book.author = QString::fromUtf8(author);
    book.accessionNumber = QString::fromUtf8(accession);
    book.isbn = std::move(isbn);
    book.availableCopies = 2;
    return book;
}

// Keeps the order of the list, so comparing the result checks the order of the books as well as
// their presence.
QStringList shownIds(const LibraryBooksScreen& screen) {
    QStringList ids;
    for (const Book& book : screen.shownBooks())
        ids << book.id;
    return ids;
}

// An empty text means that the slot has no content, as when books are listed, or that its content
// holds no label. The paging test therefore looks at content() itself to detect the loading state.
QString slotText(const ContentSlot& slot) {
    const auto* label = slot.content() ? slot.findChild<QLabel*>() : nullptr;
    return label ? label->text() : QString();
}

// The catalogue of school A: three titles in the store's order.
class LibraryCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        env_.storeBook(catalogueBook("b-1", "The Guide", "R. K. Rao", "A-1"));
        env_.storeBook(catalogueBook("b-2", "Malgudi Days", "R. K. Narayan", "ACC-77", QStringLiteral("978-81")));
        env_.storeBook(catalogueBook("b-3", "Swami and Friends", "Narayan", "A-3"));
        env_.reopen(QStringLiteral("/dashboard/library/books"));
        // A fatal failure in SetUp keeps the test body from running, so the tests may use screen()
        // at first without a null check.
        ASSERT_NE(screen(), nullptr);
    }
    // Looks the page up at each call and keeps no pointer, so it still gives the current page
    // after a test has navigated.
    LibraryBooksScreen* screen() { return env_.page<LibraryBooksScreen>(); }

    testing::LibraryScreens env_;
};

// One search: the text typed and the ids that must remain, in list order.
struct CatalogueSearchCase {
    const char* name;
    const char* typed;
    QStringList shown;
};

class LibraryCatalogueSearch : public LibraryCatalogueTest,
                               public ::testing::WithParamInterface<CatalogueSearchCase> {};

TEST_P(LibraryCatalogueSearch, MatchesTheLoadedListLowerCasedAndUntrimmed) {
    const CatalogueSearchCase& c = GetParam();
    int reads = 0;
    // Set after SetUp has loaded the list, so the count starts with the typing. It must stay at
    // zero, because a search filters the loaded books and does not go back to the repository.
    env_.repository->inside = [&reads] { ++reads; };
    screen()->searchField()->lineEdit()->setText(QString::fromUtf8(c.typed));
    EXPECT_EQ(shownIds(*screen()), c.shown) << c.name;
    // The view's model and shownBooks() must agree; a filter applied to one of them alone would
    // pass the check above and still show the wrong rows.
    EXPECT_EQ(screen()->bookList()->model()->rowCount(), c.shown.size()) << c.name;
    EXPECT_EQ(slotText(*screen()->stateSlot()), c.shown.isEmpty() ? QStringLiteral("No books found.") : QString())
        << c.name;
    EXPECT_EQ(reads, 0) << c.name;
}

// Text and book are compared in lower case, so "ACC-77" matches as typed. Blanks count: "guide "
// finds nothing because "The Guide" ends at the e, while "swami " is found at the start of "Swami
// and Friends".
INSTANTIATE_TEST_SUITE_P(
    Cases, LibraryCatalogueSearch,
    ::testing::Values(CatalogueSearchCase{"nothing typed shows every book", "", {"b-1", "b-2", "b-3"}},
                      CatalogueSearchCase{"an author's name in lower case", "rao", {"b-1"}},
                      CatalogueSearchCase{"an accession number, typed in upper case", "ACC-77", {"b-2"}},
                      CatalogueSearchCase{"an ISBN", "978-8", {"b-2"}},
                      CatalogueSearchCase{"a trailing blank the title does not hold", "guide ", {}},
                      CatalogueSearchCase{"a trailing blank the title holds", "swami ", {"b-3"}},
                      CatalogueSearchCase{"nothing matches", "zzz", {}}));

TEST_F(LibraryCatalogueTest, ACardShowsAccessionAuthorAndCopies) {
    const QModelIndex card = screen()->bookList()->model()->index(0, 0);
    EXPECT_EQ(card.data(Qt::DisplayRole).toString(), QStringLiteral("The Guide"));
    EXPECT_EQ(card.data(LibraryBookCardDelegate::subtitleRole).toString(),
              QStringLiteral("Acc No: A-1 | Author: R. K. Rao | Copies Available: 2/3"));
}

TEST_F(LibraryCatalogueTest, ALongCatalogueIsReadAPagePerTurnAndListedWhole) {
    // Two full pages and 7 books, plus the 3 from SetUp, make a third page of 10. With a page of
    // 100, for example, 210 books are read as 100, 100 and 10, hence the three reads expected
    // below. This holds as long as a page takes more than ten books.
    const int extra = 2 * static_cast<int>(ListPageSteps<Book>::pageSize) + 7;
    // The number is padded to five digits, c-00000, c-00001 and so on, so the ids sort as text in
    // the order they were made.
    for (int n = 0; n < extra; ++n)
        env_.storeBook(catalogueBook(qPrintable(QStringLiteral("c-%1").arg(n, 5, 10, QLatin1Char('0'))), "Gitanjali",
                                     "Tagore", "T-1"));
    int pages = 0;
    env_.repository->inside = [&pages] { ++pages; };
    // Leaves the list opened by SetUp, so that going back opens it anew. The router is then called
    // directly, with no drainEvents() before the first checks, because they look at the state
    // between the first page and the rest.
    env_.go(QStringLiteral("/idle"));
    env_.router().go(QStringLiteral("/dashboard/library/books"));
    // The first page alone is read on the turn that opens the list, which is loading until it is whole.
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(screen()->shownBooks().empty());
    EXPECT_NE(screen()->stateSlot()->content(), nullptr);
    drainEvents();
    EXPECT_EQ(pages, 3);
    // All pages are gathered into one list, so the 3 books from SetUp count along with the extra
    // ones.
    EXPECT_EQ(screen()->shownBooks().size(), std::size_t(extra + 3));
    EXPECT_EQ(screen()->bookList()->model()->rowCount(), extra + 3);
}

TEST_F(LibraryCatalogueTest, AFailedReadShowsItsErrorAndTheSearchAndAddStayUsable) {
    // Set before the page is reopened, because opening it is what triggers the read.
    env_.repository->bookReadFailure = ServerFailure(QStringLiteral("offline"));
    env_.reopen(QStringLiteral("/dashboard/library/books"));
    EXPECT_TRUE(slotText(*screen()->stateSlot()).startsWith(QStringLiteral("Error: ")))
        << slotText(*screen()->stateSlot()).toStdString();
    EXPECT_TRUE(slotText(*screen()->stateSlot()).contains(QStringLiteral("offline")));
    EXPECT_TRUE(screen()->shownBooks().empty());
    EXPECT_TRUE(screen()->addButton()->isEnabled());
    EXPECT_TRUE(screen()->searchField()->isEnabled());
}

TEST_F(LibraryCatalogueTest, AddBookStacksTheFormAndLeavingItShowsTheListWithTheNewBook) {
    screen()->addButton()->click();
    drainEvents();
    auto* form = env_.page<LibraryBookFormScreen>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(env_.location(), QStringLiteral("/dashboard/library/books/new"));
    // The form opens with these two values filled in, so a user who leaves them alone saves one
    // copy at no price.
    EXPECT_EQ(form->quantityField()->text(), QStringLiteral("1"));
    EXPECT_EQ(form->priceField()->text(), QStringLiteral("0.0"));
    // The blanks around the title must be gone in the stored book.
    form->titleField()->setText(QStringLiteral(" Kanthapura "));
    form->accessionField()->setText(QStringLiteral("A-9"));
    form->quantityField()->setText(QStringLiteral("4"));
    form->priceField()->setText(QStringLiteral("250.50"));
    form->saveButton()->click();
    drainEvents();
    // Saving leaves the form without a further step, so the list must be the current page again.
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(env_.location(), QStringLiteral("/dashboard/library/books"));

    // A new book's id is the clock's milliseconds written as a decimal number. The test can work
    // it out because the harness clock still reads the same as at Save.
    const QString id = QString::number(env_.deskClock.now().toMSecsSinceEpoch());
    const std::optional<Book> stored = env_.storedBook(id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->title, QStringLiteral("Kanthapura"));
    EXPECT_EQ(stored->schoolId, testing::libraryScreensSchool);
    EXPECT_EQ(stored->quantity, 4);
    // Nothing is lent yet, so the available copies start equal to the quantity typed.
    EXPECT_EQ(stored->availableCopies, 4);
    // 250.50 rupees are 25,050 paise; the price is compared in whole paise, free of rounding.
    EXPECT_EQ(stored->price, Money::fromPaise(25'050));
    // Neither language nor status was typed: both are defaults given to a new book.
    EXPECT_EQ(stored->language, QStringLiteral("English"));
    EXPECT_EQ(stored->status, QStringLiteral("Available"));
    EXPECT_TRUE(shownIds(*screen()).contains(id));
}

// The clock is not advanced between the two saves, so both books would get the same id. The second
// must move on to the next number, now + 1, and the titles show that the first was not
// overwritten.
TEST_F(LibraryCatalogueTest, TwoBooksSavedInOneMillisecondKeepBoth) {
    for (const char* title : {"First", "Second"}) {
        env_.reopen(QStringLiteral("/dashboard/library/books/new"));
        auto* form = env_.page<LibraryBookFormScreen>();
        ASSERT_NE(form, nullptr);
        form->titleField()->setText(QString::fromUtf8(title));
        // The accession number is required too, so the title serves for both; quantity and price
        // keep the form's defaults.
        form->accessionField()->setText(QString::fromUtf8(title));
        form->saveButton()->click();
        drainEvents();
    }
    const qint64 now = env_.deskClock.now().toMSecsSinceEpoch();
    ASSERT_TRUE(env_.storedBook(QString::number(now)));
    ASSERT_TRUE(env_.storedBook(QString::number(now + 1)));
    EXPECT_EQ(env_.storedBook(QString::number(now))->title, QStringLiteral("First"));
    EXPECT_EQ(env_.storedBook(QString::number(now + 1))->title, QStringLiteral("Second"));
}

struct BadBookCase {
    const char* name;
    const char* title;
    const char* accession;
    const char* quantity;
    const char* price;
    // Which field shows the message: 0 title, 1 accession, 2 quantity, 3 price.
    int field;
    QString message;
};

class LibraryBookFormRefusal : public ::testing::TestWithParam<BadBookCase> {};

TEST_P(LibraryBookFormRefusal, ShowsTheMessageKeepsTheEntriesAndStoresNothing) {
    const BadBookCase& c = GetParam();
    // Starts on the form with a store of its own and none of the catalogue's books, which is what
    // lets the last check demand an empty collection.
    testing::LibraryScreens env(QStringLiteral("/dashboard/library/books/new"));
    auto* form = env.page<LibraryBookFormScreen>();
    ASSERT_NE(form, nullptr);
    // The order must follow the numbering of BadBookCase::field, since the index in this list is
    // compared with it below.
    const std::vector<MorvikTextField*> fields{form->titleField(), form->accessionField(), form->quantityField(),
                                               form->priceField()};
    const QStringList typed{QString::fromUtf8(c.title), QString::fromUtf8(c.accession), QString::fromUtf8(c.quantity),
                            QString::fromUtf8(c.price)};
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i]->setText(typed[static_cast<qsizetype>(i)]);
    form->saveButton()->click();
    drainEvents();
    // The same page object must still be current: a form that was left and opened again would have
    // lost what was typed.
    ASSERT_EQ(env.page<LibraryBookFormScreen>(), form) << c.name;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i]->text(), typed[static_cast<qsizetype>(i)]) << c.name;
        // The message belongs under the faulty field, and the other three must show no error at
        // all.
        EXPECT_EQ(fields[i]->errorText(), static_cast<int>(i) == c.field ? c.message : QString()) << c.name;
    }
    EXPECT_TRUE(env.stored(collections::libraryBooks).empty()) << c.name;
}

// Each row spoils one field and leaves the rest valid, so the message cannot come from another
// rule. An accession number of three blanks counts as missing, just like an empty title.
INSTANTIATE_TEST_SUITE_P(
    Cases, LibraryBookFormRefusal,
    ::testing::Values(
        BadBookCase{"an empty title", "", "A-1", "1", "0.0", 0, QStringLiteral("Required")},
        BadBookCase{"a blank accession number", "Gora", "   ", "1", "0.0", 1, QStringLiteral("Required")},
        BadBookCase{"a fractional quantity", "Gora", "A-1", "2.5", "0.0", 2, LibraryBookFormScreen::quantityMessage},
        BadBookCase{"a negative quantity", "Gora", "A-1", "-1", "0.0", 2, LibraryBookFormScreen::quantityMessage},
        BadBookCase{"a price with letters", "Gora", "A-1", "1", "12x", 3, LibraryBookFormScreen::priceMessage},
        BadBookCase{"a negative price", "Gora", "A-1", "1", "-5", 3, LibraryBookFormScreen::priceMessage}));

} // namespace
} // namespace morvik
