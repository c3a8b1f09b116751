/*
 * Shows one fee receipt as a paper-like card and offers to print it or save it as a PDF. The
 * constructor builds the whole card from the stored receipt; after that only the school name
 * changes, through a watched provider. Printing and saving do not capture the card: each lays out
 * a new document from the same receipt and the school name current at the press. They differ in
 * how failures surface, as printing sends them to the error log and saving tells the user in a
 * snack bar.
 */
#include "app/features/fees/presentation/fee_receipt_screen.h"

#include "app/core/errors/runtime_error_logging.h"
#include "app/core/plugins/printing_providers.h"
#include "app/core/presentation/centred_row.h"
#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/utils/money.h"
#include "app/core/utils/money_text.h"
#include "app/features/fees/presentation/fee_receipt_document.h"
#include "app/features/fees/presentation/fee_receipt_providers.h"
#include "morvik/platform/atomic_file.h"
#include "morvik/platform/printing_plugin.h"

#include <QtCore/QDir>

#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <stdexcept>

namespace morvik {

namespace {

// The card is paper: white, with dark text, in either theme.
const QString receiptCardStyle =
    QStringLiteral("QFrame#feeReceiptCard { background: #FFFFFF; border-radius: 12px; }"
                   "QFrame#feeReceiptCard QLabel { color: #212121; background: transparent; }"
                   "QFrame#feeReceiptCard QLabel[receiptTone=\"muted\"] { color: #757575; }"
                   "QFrame#feeReceiptCard QLabel[receiptTone=\"amount\"] { color: #2E7D32; }"
                   "QFrame#feeReceiptSchoolMark { background: #E3F2FD; border-radius: 8px; }"
                   "QFrame#feeReceiptPaymentBox { background: #F5F5F5; border-radius: 8px; }"
                   "QFrame#feeReceiptCard QFrame[receiptDivider=\"true\"] { background: #E0E0E0; border: none; }");
// An upper limit for the caption of an info row, in pixels; the value beside it takes the width
// that is left.
constexpr int receiptLabelWidth = 120;

// The tone becomes a dynamic property that the card's style sheet selects on, so it must match a
// value named there ("muted", "amount"); without one the label keeps the card's dark text. The
// label has no parent until a layout adopts it.
QLabel* receiptLabel(const QString& text, const char* objectName, int pixelSize = 14, bool bold = false,
                     const char* tone = nullptr) {
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(objectName));
    // Names and numbers come from records, so they are shown literally: left to detect the format,
    // QLabel would render a value such as "<b>A</b>" as markup.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    if (tone) label->setProperty("receiptTone", QString::fromLatin1(tone));
    return label;
}

// Its colour comes from the card's style sheet through the property, so it is meant for use inside
// the card.
QFrame* receiptDivider() {
    auto* line = new QFrame;
    line->setProperty("receiptDivider", true);
    line->setFixedHeight(1);
    return line;
}

// The stretch between the two takes all spare width, which pushes them to opposite edges. The row
// has no parent yet, so the caller must add it to a layout.
QHBoxLayout* receiptPair(QWidget* left, QWidget* right) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(left);
    row->addStretch(1);
    row->addWidget(right);
    return row;
}

} // namespace

// The parameter has been moved from once the body runs, so everything below reads the stored
// receipt_ instead.
FeeReceiptScreen::FeeReceiptScreen(ProviderContainer& container, FeeReceiptExtra receipt, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), receipt_(std::move(receipt)) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);

    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("feeReceiptCard"));
    card->setMaximumWidth(maximumCardWidth);
    // Set on the card, the sheet also reaches its descendants, which it picks by object name and
    // property; renaming either in the code loses the style without an error.
    card->setStyleSheet(receiptCardStyle);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(24);

    // The header: the school at the left, the receipt's number and date at the right.
    auto* mark = new QFrame;
    mark->setObjectName(QStringLiteral("feeReceiptSchoolMark"));
    auto* markLayout = new QHBoxLayout(mark);
    markLayout->setContentsMargins(12, 12, 12, 12);
    markLayout->addWidget(iconLabel(QStringLiteral("school"), 32, QColor(0x1E88E5)));
    schoolName_ = receiptLabel(container.read(feeReceiptSchoolNameProvider), "feeReceiptSchoolName", 22, true);
    schoolName_->setWordWrap(true);
    auto* school = new QVBoxLayout;
    school->setSpacing(2);
    school->addWidget(schoolName_);
    auto* title = receiptLabel(QStringLiteral("FEE RECEIPT"), "feeReceiptTitle", 16, true);
    // Starts from the label's own font so that the size and weight set above survive the added
    // letter spacing.
    QFont spaced = title->font();
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    title->setFont(spaced);
    auto* numbers = new QVBoxLayout;
    numbers->setSpacing(4);
    // The list order is the order from top to bottom. The label's alignment places the text within
    // the label, and the one given to the layout places the label itself at the right edge of the
    // column.
    for (QLabel* label :
         {title, receiptLabel(QStringLiteral("Receipt #: ") + receipt_.receiptNumber, "feeReceiptNumber"),
          receiptLabel(QStringLiteral("Date: ") + receipt_.date, "feeReceiptDate")}) {
        label->setAlignment(Qt::AlignRight);
        numbers->addWidget(label, 0, Qt::AlignRight);
    }
    auto* header = new QHBoxLayout;
    header->setSpacing(16);
    header->addWidget(mark, 0, Qt::AlignTop);
    // The only stretch in the header goes to the name, so a long one wraps in the space between
    // the mark and the numbers.
    header->addLayout(school, 1);
    header->addLayout(numbers);
    column->addLayout(header);
    column->addWidget(receiptDivider());

    // The student and the installment, in two columns.
    auto* left = new QVBoxLayout;
    left->addWidget(buildInfoRow(QStringLiteral("Student Name:"), receipt_.studentName));
    left->addWidget(buildInfoRow(QStringLiteral("Admission No:"), receipt_.admissionNumber));
    auto* right = new QVBoxLayout;
    right->addWidget(buildInfoRow(QStringLiteral("Class:"), receipt_.className));
    right->addWidget(buildInfoRow(QStringLiteral("Installment:"), receipt_.installment));
    auto* details = new QHBoxLayout;
    details->setSpacing(24);
    // Equal stretch factors share the width evenly between the two columns.
    details->addLayout(left, 1);
    details->addLayout(right, 1);
    column->addLayout(details);

    // The payment.
    auto* payment = new QFrame;
    payment->setObjectName(QStringLiteral("feeReceiptPaymentBox"));
    auto* paymentColumn = new QVBoxLayout(payment);
    paymentColumn->setContentsMargins(16, 16, 16, 16);
    paymentColumn->setSpacing(12);
    paymentColumn->addLayout(receiptPair(receiptLabel(QStringLiteral("Payment Mode:"), "feeReceiptModeLabel", 14, true),
                                         receiptLabel(receipt_.paymentMode, "feeReceiptMode")));
    paymentColumn->addWidget(receiptDivider());
    // The card words the amount with moneyText, whereas the PDF writes "Rs. " and two decimals by
    // itself, so a change of format has to be made in both places.
    paymentColumn->addLayout(
        receiptPair(receiptLabel(QStringLiteral("Amount Paid:"), "feeReceiptAmountLabel", 14, true),
                    receiptLabel(moneyText(receipt_.amount), "feeReceiptAmount", 24, true, "amount")));
    column->addWidget(payment);

    // The footer: the note at the left, room to sign above the collector at the right.
    auto* signature = new QVBoxLayout;
    signature->addSpacing(40);
    auto* collector = receiptLabel(QStringLiteral("Collected By: ") + receipt_.collectedBy, "feeReceiptCollector");
    collector->setAlignment(Qt::AlignRight);
    signature->addWidget(collector);
    auto* footer = new QHBoxLayout;
    // Aligned to the bottom, the note stays level with the collector's name instead of floating
    // beside the space above it.
    footer->addWidget(
        receiptLabel(QStringLiteral("This is a computer generated receipt."), "feeReceiptNote", 12, false, "muted"), 0,
        Qt::AlignBottom);
    footer->addStretch(1);
    footer->addLayout(signature);
    column->addLayout(footer);

    scaffold->column()->addLayout(makeCentredRow(card));
    scaffold->column()->addStretch(1);
    scaffold->addFloatingButton(
        new FilledIconButton(QStringLiteral("print"), QStringLiteral("Print"), [this] { printReceipt(); }));
    scaffold->addFloatingButton(
        new FilledIconButton(QStringLiteral("save"), QStringLiteral("Save PDF"), [this] { saveReceipt(); }));

    // Keeps the heading right when another school comes into effect or its name changes while the
    // screen is open.
    scope_.watch(feeReceiptSchoolNameProvider, [this](const QString& name) { schoolName_->setText(name); });
}

// Rows share their object names, so the caption doubles as the accessible name that tells one from
// another. A long value wraps while its caption stays at the top.
QWidget* FeeReceiptScreen::buildInfoRow(const QString& label, const QString& value) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("feeReceiptInfoRow"));
    row->setAccessibleName(label);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(8);
    QLabel* caption = receiptLabel(label, "feeReceiptInfoLabel", 14, false, "muted");
    caption->setMaximumWidth(receiptLabelWidth);
    QLabel* shown = receiptLabel(value, "feeReceiptInfoValue", 14, true);
    shown->setWordWrap(true);
    layout->addWidget(caption, 0, Qt::AlignTop);
    layout->addWidget(shown, 1);
    return row;
}

void FeeReceiptScreen::printReceipt() {
    // Whatever goes wrong is nobody's to handle here: it reaches the log of uncaught errors, as an error
    // escaping the button's handler would.
    try {
        const std::shared_ptr<PrintingPlugin> printing = container_.read(printingPluginProvider);
        // Thrown rather than returned, so that a missing plugin takes the same way to the log as a
        // layout failure.
        if (!printing) throw std::runtime_error("unavailable: there is no print dialog to print the receipt");
        const QByteArray document = feeReceiptPdf(receipt_, container_.read(feeReceiptSchoolNameProvider));
        const PlatformResult<PrintOutcome> printed = printing->printPdf(feeReceiptJobName(receipt_), document);
        // The plugin reports failure in its result, not by throwing, so it is turned into an
        // exception for the handler below. The outcome held by a successful result is not looked
        // at.
        if (!printed) throw std::runtime_error(printed.error().message().toStdString());
    } catch (...) {
        traceUncaughtAsyncError(std::current_exception(), this);
    }
}

void FeeReceiptScreen::saveReceipt() {
    const std::optional<QString> folder = container_.read(feeReceiptFolderProvider);
    if (!folder || folder->isEmpty()) {
        showSnackBar(*this, QStringLiteral("The receipt could not be saved: no documents folder"));
        return;
    }
    // The file name is the cleaned one, unlike the print job's: receipt number "RC/2026/15" is
    // saved as "Fee_Receipt_RC_2026_15.pdf", where the raw slashes would be read as folders.
    const QString path = QDir(*folder).filePath(feeReceiptFileName(receipt_));
    try {
        const QByteArray document = feeReceiptPdf(receipt_, container_.read(feeReceiptSchoolNameProvider));
        // Two kinds of failure meet here: laying out the document throws, while writing the file
        // returns an error. Both end in a message and a return, so the last line is reached only
        // after a successful write.
        if (const PlatformResult<void> written = writeFileAtomically(path, document); !written) {
            showSnackBar(*this, QStringLiteral("The receipt could not be saved: ") + written.error().message());
            return;
        }
    } catch (const std::exception& error) {
        showSnackBar(*this, QStringLiteral("The receipt could not be saved: ") + QString::fromUtf8(error.what()));
        return;
    }
    // Only the shown text gets the platform's separators; the write itself uses Qt's forward
    // slashes.
    showSnackBar(*this, QStringLiteral("Saved to ") + QDir::toNativeSeparators(path));
}

} // namespace morvik
