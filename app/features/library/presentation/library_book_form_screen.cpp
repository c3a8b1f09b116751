/*
 * Lays out the book form, checks what was typed and hands a finished Book to the books notifier.
 * The parsing helpers serve twice: the field validators use them to choose a message, and saveBook
 * uses them again to get the values. A save therefore has to validate first, because it
 * dereferences the parsed results without another check. Only a successful add leaves the screen.
 */
#include "app/features/library/presentation/library_book_form_screen.h"

#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/state/clock_provider.h"
#include "app/core/utils/money_input.h"
#include "app/features/library/presentation/library_paths.h"
#include "app/features/library/presentation/library_providers.h"
#include "morvik/platform/clock.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace morvik {

namespace {

std::optional<QString> libraryRequired(const QString& text) {
    if (text.trimmed().isEmpty()) return QStringLiteral("Required");
    return std::nullopt;
}

// Accepts surrounding spaces, so " 12 " gives 12, and 0 is allowed. Empty text, "2.5", "-1" and a
// number too large for qint64 all give nothing.
std::optional<qint64> libraryCopiesOf(const QString& text) {
    bool ok = false;
    const qint64 copies = text.trimmed().toLongLong(&ok);
    if (!ok || copies < 0) return std::nullopt;
    return copies;
}

// A price of 0 or more in rupees with at most two decimals.
std::optional<Money> libraryPriceOf(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0) return std::nullopt;
    // Zero is settled here and does not depend on what parseMoneyInput makes of it; the field's
    // starting text "0.0" takes this path.
    if (value == 0) return Money();
    return parseMoneyInput(text);
}

// Picks between two messages: "abc" or "-5" is no acceptable number and gets priceMessage, while
// "12.345" passes that test but has too many decimals and gets moneyInputMessage.
std::optional<QString> libraryPriceProblem(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0) return LibraryBookFormScreen::priceMessage;
    if (!libraryPriceOf(text)) return moneyInputMessage;
    return std::nullopt;
}

MorvikTextField* libraryFormField(const QString& label, int width, FieldValidator validator = {},
                                  const QString& text = {}) {
    // The width doubles as the field's kind: passing numberFieldWidth is what turns on the numeric
    // keyboard hint, so a text field must not use that width.
    const bool numeric = width == LibraryBookFormScreen::numberFieldWidth;
    auto* field = new MorvikTextField({.label = label,
                                       .validator = std::move(validator),
                                       .inputHints = numeric ? Qt::ImhFormattedNumbersOnly : Qt::ImhNone});
    field->setMaximumWidth(width);
    // A text field can shrink from 300 to 200, while a number field has 140 as both limits and
    // keeps its width.
    field->setMinimumWidth(std::min(width, 200));
    field->setText(text);
    return field;
}

} // namespace

LibraryBookFormScreen::LibraryBookFormScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("libraryBookFormScreen"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();
    column->setSpacing(16);
    column->addWidget(sectionHeading(QStringLiteral("Book Details"), 18));

    title_ = libraryFormField(QStringLiteral("Book Title"), textFieldWidth, libraryRequired);
    accession_ = libraryFormField(QStringLiteral("Accession Number"), textFieldWidth, libraryRequired);
    isbn_ = libraryFormField(QStringLiteral("ISBN"), textFieldWidth);
    author_ = libraryFormField(QStringLiteral("Author"), textFieldWidth);
    publisher_ = libraryFormField(QStringLiteral("Publisher"), textFieldWidth);
    category_ = libraryFormField(QStringLiteral("Category"), textFieldWidth);
    quantity_ = libraryFormField(
        QStringLiteral("Quantity"), numberFieldWidth,
        [](const QString& text) { return libraryCopiesOf(text) ? std::nullopt : std::optional(quantityMessage); },
        QStringLiteral("1"));
    // The starting texts, "1" for the quantity and "0.0" for the price, already pass their
    // validators, so only the title and accession number must be filled in.
    price_ = libraryFormField(QStringLiteral("Price"), numberFieldWidth, libraryPriceProblem, QStringLiteral("0.0"));

    auto* fields = new QWidget;
    auto* flow = new FlowLayout(16, fields);
    flow->setContentsMargins(0, 0, 0, 0);
    for (MorvikTextField* field : {title_, accession_, isbn_, author_, publisher_, category_})
        flow->addWidget(field);
    column->addWidget(fields);
    // The narrow number fields on a row of their own, which gives a message under them the lines it wraps to.
    auto* numbers = new QHBoxLayout;
    numbers->setSpacing(16);
    for (MorvikTextField* field : {quantity_, price_})
        numbers->addWidget(field, 0, Qt::AlignTop);
    numbers->addStretch();
    column->addLayout(numbers);

    save_ = new MorvikPrimaryButton(QStringLiteral("Save Book"), {.onPressed = [this] { saveBook(); }});
    save_->setObjectName(QStringLiteral("libraryBookSave"));
    column->addWidget(save_, 0, Qt::AlignLeft);
    column->addStretch();
}

void LibraryBookFormScreen::saveBook() {
    bool valid = true;
    // validate() stands before `valid` in the condition so that it runs for each of these fields;
    // the other way round, the first bad field would stop the later ones from showing their
    // messages.
    for (MorvikTextField* field : {title_, accession_, quantity_, price_})
        valid = field->validate() && valid;
    if (!valid) return;
    // The clock is read once, so the id and the purchase, creation and update times all name the
    // same moment.
    const QDateTime now = container_.read(clockProvider)->now();
    const auto trimmed = [](const MorvikTextField* field) { return field->text().trimmed(); };
    Book book;
    book.id = QString::number(now.toMSecsSinceEpoch());
    book.title = trimmed(title_);
    book.accessionNumber = trimmed(accession_);
    // The optional is set even for a blank field, so a book added here without an ISBN carries an
    // empty text, not an unset value.
    book.isbn = trimmed(isbn_);
    book.author = trimmed(author_);
    book.publisher = trimmed(publisher_);
    book.category = trimmed(category_);
    book.language = QStringLiteral("English");
    book.purchaseDate = PreciseDateTime(now);
    // The price and quantity can be dereferenced because the validators above passed the same
    // texts through the same helpers.
    book.price = *libraryPriceOf(price_->text());
    book.quantity = *libraryCopiesOf(quantity_->text());
    // A new title has no loans yet, so all its copies start on the shelf: a quantity of 5 is
    // listed as 5/5.
    book.availableCopies = book.quantity;
    book.status = QStringLiteral("Available");
    book.createdAt = PreciseDateTime(now);
    book.updatedAt = PreciseDateTime(now);
    // A refusal before anything is written (signed out, no desk permission) keeps the form with its entries.
    if (auto refused = container_.notifier(booksProvider).addBook(book); !refused) {
        // The result tests false when it holds a failure, so this branch shows the reason and
        // returns before the navigation below.
        showSnackBar(*this, refused.failure().message);
        return;
    }
    // Back to the list it was opened from, or to the catalogue when it was opened on its own.
    AppRouter& router = *container_.read(appRouterProvider);
    if (!router.pop()) router.go(LibraryPaths::books);
}

} // namespace morvik
