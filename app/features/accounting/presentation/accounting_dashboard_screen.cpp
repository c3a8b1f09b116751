/*
 * Shows a school's single-entry book of income and expenses, with its totals, and takes new
 * transactions through a dialog. The session decides what is shown: rebuild puts up a message when
 * user, school or database is missing, and otherwise listens to the school's entries. Each result
 * then passes through showBook, which replaces the whole content with a new view or an error.
 * Saving writes to the database and leaves the view alone, since the list is drawn from the
 * listener's results. The type and category last chosen live in the screen, so they outlast the
 * dialog.
 */
#include "app/features/accounting/presentation/accounting_dashboard_screen.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/presentation/widgets/figure_label.h"
#include "app/core/presentation/erp_async_error.h"
#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/plain_scroll_area.h"
#include "app/core/presentation/form_dialog.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/labelled_choice.h"
#include "app/core/presentation/widgets/list_refresh.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/state/clock_provider.h"
#include "morvik/platform/clock.h"
#include "app/core/utils/money_input.h"
#include "app/core/utils/money_text.h"
#include "app/features/accounting/presentation/ledger_screen_parts.h"
#include "app/core/session/session_providers.h"

#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace morvik {

namespace {

// Shared by the total cards and the entry rows, so that a colour means the same in both.
const QColor incomeColour(0x2E7D32);
const QColor expenseColour(0xC62828);
const QColor netColour(0x1565C0);
constexpr int addDialogWidth = 420;

// The object name goes to the figure's label and not to the card, so a lookup by that name finds
// the amount itself.
QWidget* figureCard(const QString& title, Money value, const QColor& colour, const QString& name) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* caption = new QLabel(title);
    QLabel* figure = figureLabel(moneyText(value), colour, 20);
    figure->setObjectName(name);
    column->addWidget(caption);
    column->addWidget(figure);
    return new MorvikCard(body, {.padding = QMargins(12, 12, 12, 12)});
}

// Alters a copy of the label's palette and sets it back, touching the text colour only. The same
// label is returned so that the call can wrap its construction.
QLabel* tinted(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

QWidget* entryRow(const SingleEntry& entry) {
    const bool income = entry.isIncome();
    const QColor colour = income ? incomeColour : expenseColour;
    QLabel* mark = tinted(
        iconLabel(income ? QStringLiteral("arrow_downward") : QStringLiteral("arrow_upward"), 22, colour), colour);
    mark->setObjectName(income ? QStringLiteral("singleEntryIncomeMark") : QStringLiteral("singleEntryExpenseMark"));
    // The C locale keeps the month names in English whatever the system's language. An entry
    // without a date leaves the place after the bullet empty.
    const QString date =
        entry.date ? QLocale::c().toString(entry.date->date(), QStringLiteral("MMM dd, yyyy")) : QString();
    // The sign in front follows the entry's type and not the value of its amount.
    auto* amount = new QLabel((income ? QStringLiteral("+ ") : QStringLiteral("- ")) + moneyText(entry.amount));
    amount->setObjectName(QStringLiteral("singleEntryAmount"));
    QFont bold = amount->font();
    bold.setBold(true);
    amount->setFont(bold);
    tinted(amount, colour);
    return new ListTile({.leading = mark,
                         .title = entry.description,
                         .subtitle = entry.category + QStringLiteral(" \u2022 ") + date,
                         .trailing = amount});
}

} // namespace

// Places its three cards by hand instead of through a layout, because they switch between one
// stretched row and centred, wrapped rows as the width changes.
SingleEntryFigureCards::SingleEntryFigureCards(const SingleEntryTotals& totals, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("singleEntryFigures"));
    cards_ = {figureCard(QStringLiteral("Total Income"), totals.income, incomeColour,
                         QStringLiteral("singleEntryTotalIncome")),
              figureCard(QStringLiteral("Total Expense"), totals.expense, expenseColour,
                         QStringLiteral("singleEntryTotalExpense")),
              figureCard(QStringLiteral("Net Balance"), totals.net(), netColour, QStringLiteral("singleEntryNet"))};
    // figureCard makes the cards without a parent. Adopting them here ties their lifetime to this
    // widget and makes the positions set in arrange relative to it.
    for (QWidget* card : cards_)
        card->setParent(this);
    // Height-for-width tells the enclosing layout to ask heightForWidth, without which the wrapped
    // rows would get only the single-row height of sizeHint.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Measures and places with the same arithmetic, so that the height reported to the layout cannot
// differ from where the cards end up. With apply false nothing moves and only the needed height is
// returned.
int SingleEntryFigureCards::arrange(int width, bool apply) const {
    const int count = static_cast<int>(cards_.size());
    if (width > oneRowAbove) {
        // The gaps are taken off before the division. With a spacing of 12, a width of 624 would
        // give (624 - 24) / 3 = 200 for each card, at 0, 212 and 424. The integer division can
        // leave up to two pixels free on the right.
        const int each = (width - spacing * (count - 1)) / count;
        if (apply)
            for (int at = 0; at < count; ++at)
                cards_[static_cast<std::size_t>(at)]->setGeometry(at * (each + spacing), 0, each, cardHeight);
        return cardHeight;
    }
    // One spacing is added to the width because the last card of a row has no gap after it: two
    // cards need two widths and one gap, which then divides to exactly 2. The lower limit of 1
    // also keeps the loop below moving, as a step of 0 would never end.
    const int perRow = std::max(1, (width + spacing) / (cardWidth + spacing));
    int top = 0;
    for (int first = 0; first < count; first += perRow) {
        // The last row may be short, and its width is taken from its own number of cards so that
        // it is centred by itself: with two per row, the third card stands alone in the middle.
        const int inRow = std::min(perRow, count - first);
        const int rowWidth = inRow * cardWidth + (inRow - 1) * spacing;
        // When the width is less than one card the margin would be negative. It is held at 0, and
        // the card is narrowed to the width further down.
        const int left = std::max(0, (width - rowWidth) / 2);
        if (apply)
            for (int at = 0; at < inRow; ++at)
                cards_[static_cast<std::size_t>(first + at)]->setGeometry(left + at * (cardWidth + spacing), top,
                                                                          std::min(cardWidth, width), cardHeight);
        top += cardHeight + spacing;
    }
    // Takes off the gap added after the last row, so two rows measure two card heights and one
    // spacing.
    return top - spacing;
}

int SingleEntryFigureCards::heightForWidth(int width) const {
    return arrange(width, false);
}

// The wish is for all cards in one row at their normal width. The height for a narrower widget
// comes from heightForWidth.
QSize SingleEntryFigureCards::sizeHint() const {
    return {3 * cardWidth + 2 * spacing, cardHeight};
}

void SingleEntryFigureCards::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange(width(), true);
    // Holds room for the wrapped rows even where a parent ignores height-for-width. The value
    // depends on the width alone, so the change of height it may cause leads to the same value
    // again and the resizing settles.
    setMinimumHeight(heightForWidth(width()));
}

AccountingDashboardScreen::AccountingDashboardScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), slot_(new ContentSlot) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(12);
    layout->addWidget(slot_, 1);
    auto* add = new FilledIconButton(QStringLiteral("add"), QStringLiteral("Add Transaction"), [this] { startAdd(); });
    add->setObjectName(QStringLiteral("singleEntryAdd"));
    layout->addWidget(add, 0, Qt::AlignRight);
    refresh_ = new ListRefresh(*this, [this] { retry(); });

    // A change of the user or of the school in effect starts over from the checks, so the screen
    // does not go on listening to the former school's entries.
    scope_.watch(signedInUserProvider, [this](const auto&) { rebuild(); });
    scope_.watch(effectiveSchoolIdProvider, [this](const auto&) { rebuild(); });
    rebuild();
}

// The school in effect comes before the user's own one, which is consulted only when there is none
// in effect. An empty text means that neither is known, and both rebuild and save test for it.
QString AccountingDashboardScreen::school() const {
    ProviderContainer& container = scope_.container();
    if (const std::optional<QString> inEffect = container.read(effectiveSchoolIdProvider)) return *inEffect;
    const std::optional<AppUser> user = container.read(signedInUserProvider);
    return user && user->schoolId ? *user->schoolId : QString();
}

void AccountingDashboardScreen::retry() {
    ++retryCount_;
    rebuild();
}

void AccountingDashboardScreen::rebuild() {
    // The held subscription is replaced ahead of the early returns, so that a branch showing a
    // message does not keep the former listener in live_.
    live_ = Subscription();
    ProviderContainer& container = scope_.container();
    if (!container.read(signedInUserProvider)) {
        slot_->setContent(new ErpAsyncError(
            QStringLiteral("Not signed in"), [this] { retry(); }, QStringLiteral("Authentication required")));
        return;
    }
    const QString schoolId = school();
    if (schoolId.isEmpty()) {
        auto* again = new IconPushButton(ButtonKind::filled, QStringLiteral("refresh"), QStringLiteral("Retry"),
                                         [this] { retry(); });
        slot_->setContent(new ErpEmptyState(
            {.icon = QStringLiteral("school"),
             .title = QStringLiteral("No school assigned"),
             .message = QStringLiteral("Your account is not linked to a school. Contact Super Admin."),
             .action = again}));
        return;
    }
    const std::shared_ptr<DocumentDatabase> database = container.read(documentDatabaseProvider);
    if (!database) {
        slot_->setContent(new ErpAsyncError(QStringLiteral("unavailable"), [this] { retry(); }));
        return;
    }
    // The busy indicator must be in place before the listener is added: if the first result came
    // during that call, setting the indicator afterwards would cover it.
    slot_->setContent(centredBusyIndicator());
    // A result may arrive when the screen is already destroyed. The guarded pointer is null by
    // then and the result is dropped, where a captured this would dangle.
    QPointer<AccountingDashboardScreen> alive(this);
    live_ =
        singleEntryQuery(*database, schoolId).addSnapshotListener([alive](const PlatformResult<QuerySnapshot>& result) {
            if (alive) alive->showBook(result);
        });
}

// A failure takes the place of the list but does not touch the subscription, so a later good
// result shows the book again. The entries are converted anew for every result, in the order in
// which the query delivers them.
void AccountingDashboardScreen::showBook(const PlatformResult<QuerySnapshot>& result) {
    if (!result) {
        slot_->setContent(new ErpAsyncError(result.error().message(), [this] { retry(); }));
        return;
    }
    std::vector<SingleEntry> entries;
    for (const DocumentSnapshot& snapshot : *result)
        entries.push_back(singleEntryFromDocument(snapshot));
    slot_->setContent(bookView(entries));
}

QWidget* AccountingDashboardScreen::bookView(const std::vector<SingleEntry>& entries) {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // The totals are computed from the same entries as the rows below, so both show the same state
    // of the book.
    column->addWidget(new SingleEntryFigureCards(singleEntryTotals(entries)));
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    column->addWidget(divider);
    // An empty book keeps its total cards and offers the same dialog as the button below. No
    // scroll area is made here, so refresh_ is given nothing to watch.
    if (entries.empty()) {
        column->addWidget(new ErpEmptyState({.icon = QStringLiteral("receipt_long"),
                                             .title = QStringLiteral("No transactions"),
                                             .message = QStringLiteral("Add income or expense to get started."),
                                             .actionLabel = QStringLiteral("Add Transaction"),
                                             .onAction = [this] { startAdd(); }}),
                          1);
        return page;
    }
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    for (const SingleEntry& entry : entries)
        rows->addWidget(entryRow(entry));
    // Takes up the spare height, so that a few rows stay together at the top instead of spreading
    // over the area.
    rows->addStretch();
    QScrollArea* scroll = makePlainScrollArea(list);
    scroll->setObjectName(QStringLiteral("singleEntryList"));
    // Each result builds a new scroll area, so the refresher has to be attached again every time.
    refresh_->watch(*scroll);
    column->addWidget(scroll, 1);
    return page;
}

// Builds a fresh dialog for each transaction and returns at once, since open() does not wait for
// the answer. The object names set here are also what save uses to find the two text fields.
void AccountingDashboardScreen::startAdd() {
    auto* dialog = new FormDialog(QStringLiteral("Add Transaction"), addDialogWidth, this);
    // With open() nobody is left waiting to delete the dialog, so it deletes itself on closing.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* type = new LabelledChoice(QStringLiteral("Type"));
    type->setObjectName(QStringLiteral("singleEntryType"));
    type->comboBox()->addItems({single_entry::incomeType, single_entry::expenseType});
    // Type and category are preselected before the signals are connected, so filling the boxes
    // does not write back into the members.
    type->comboBox()->setCurrentText(type_);
    auto* category = new LabelledChoice(QStringLiteral("Category"));
    category->setObjectName(QStringLiteral("singleEntryCategory"));
    category->comboBox()->addItems(single_entry::categories());
    category->comboBox()->setCurrentText(category_);
    // A choice is stored as soon as it changes, not on saving: save reads it from the members, and
    // the next dialog starts with it even if this one is cancelled.
    connect(type->comboBox(), &QComboBox::currentTextChanged, this, [this](const QString& text) { type_ = text; });
    connect(category->comboBox(), &QComboBox::currentTextChanged, this,
            [this](const QString& text) { category_ = text; });
    auto* amount = new MorvikTextField({.label = QStringLiteral("Amount"), .inputHints = Qt::ImhFormattedNumbersOnly});
    amount->setObjectName(QStringLiteral("singleEntryAmountField"));
    auto* description = new MorvikTextField({.label = QStringLiteral("Description")});
    description->setObjectName(QStringLiteral("singleEntryDescription"));
    for (QWidget* each : std::initializer_list<QWidget*>{type, category, amount, description})
        dialog->content()->addWidget(each);
    dialog->addClosingButton(QStringLiteral("Cancel"), QDialog::Rejected);
    // Save is not a closing button, so after a failure the dialog stays open with what was typed.
    // On success save closes it through accept().
    dialog->addButton(QStringLiteral("Save"), [this, dialog] { save(*dialog); });
    dialog->open();
}

void AccountingDashboardScreen::save(FormDialog& dialog) {
    // Keeps a second save from starting while one is under way, for example if events are handled
    // during the write, which would add the transaction twice.
    if (busy_) return;
    // The names must match those given in startAdd. Otherwise findChild returns null and the next
    // lines dereference it.
    auto* amountField = dialog.findChild<MorvikTextField*>(QStringLiteral("singleEntryAmountField"));
    auto* descriptionField = dialog.findChild<MorvikTextField*>(QStringLiteral("singleEntryDescription"));
    const QString amountText = amountField->text();
    const QString description = descriptionField->text();
    if (amountText.isEmpty() || description.isEmpty()) {
        showSnackBar(*this, QStringLiteral("Amount and description are required"));
        return;
    }
    // Set only after the check for empty fields, whose return therefore has nothing to reset.
    // Every branch below runs on to the last line, which clears it; a return added in between
    // would block all further saving.
    busy_ = true;
    ProviderContainer& container = scope_.container();
    // User, school and database are read again here because they may have changed since the dialog
    // was opened.
    const std::optional<AppUser> user = container.read(signedInUserProvider);
    const QString schoolId = school();
    const std::shared_ptr<DocumentDatabase> database = container.read(documentDatabaseProvider);
    // Zero and negative amounts are kept: the book records refunds and corrections as typed.
    const std::optional<Money> amount = parseSignedMoneyInput(amountText);
    if (!user || schoolId.isEmpty()) {
        showSnackBar(*this, QStringLiteral("No school assigned to your account"));
    } else if (!amount) {
        showSnackBar(*this, ledgerAmountMessage);
    } else {
        // A missing database is turned into a failure of its own, so that it reaches the user
        // through the same message as a failed write. The dialog has no date field: the entry is
        // dated with the clock's time at saving.
        const FailureOr<QString> added =
            database ? addSingleEntry(*database, user,
                                      NewSingleEntry{.schoolId = schoolId,
                                                     .type = type_,
                                                     .category = category_,
                                                     .amount = *amount,
                                                     .description = description,
                                                     .date = container.read(clockProvider)->now()})
                     : FailureOr<QString>(ServerFailure(QStringLiteral("unavailable")));
        if (added) {
            amountField->setText(QString());
            descriptionField->setText(QString());
            dialog.accept();
            showSnackBar(*this, QStringLiteral("Transaction Added"));
        } else {
            showSnackBar(*this, QStringLiteral("Failed to add transaction: ") + added.failure().message);
        }
    }
    busy_ = false;
}

} // namespace morvik
