/*
 * Drives the ledger list, a student's ledger and the payment form through an AppRouter and a shown
 * window, with an in-memory repository behind them. A test fills ledgers_ and payments_, calls
 * open(), clicks like a user and then compares the page's texts, the router's location, the snack
 * message and what the repository holds. Clicks and navigation are followed by drainEvents(),
 * since their results may arrive through the event loop. The form tests open the ledger view first
 * and push the form over it, so a form that closes has a page to return to.
 */
#include "app/features/fees/presentation/fee_ledger_screens.h"

#include "app/core/offline/offline_stack_providers.h"
#include "app/core/presentation/erp_status_badge.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/router_page_stack.h"
#include "app/core/state/clock_provider.h"
#include "app/features/fees/presentation/fee_providers.h"
#include "app/features/fees/presentation/fee_routes.h"
#include "app/features/school_structure/data/structure_dto.h"
#include "app/features/students/data/student_dto.h"
#include "app/shell/routes/fee_receipt_extra.h"
#include "morvik/platform/collection_names.h"

#include "app/features/students/student_fixtures.h"
#include "support/event_loop.h"
#include "support/routed_screens.h"
#include "support/signed_in_container.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <functional>

namespace morvik {
namespace {

using testing::drainEvents;

const QString ledgerViewsSchool = QStringLiteral("A");
// Also given to the views as the default academic year, so a ledger made for another year would
// not be found by them.
const QString ledgerViewsYear = QStringLiteral("2026-2027");

// Ledgers and payments in plain lists: a student's ledger by student and year, payments by ledger id, a
// recorded payment kept (or refused with `failure`). `inside` runs within the payment's recording.
class FeeLedgerViewsRepository final : public FeeRepository {
public:
    FailureOr<std::vector<FeeStructure>> getFeeStructures(const QString&, const QString&) override {
        return std::vector<FeeStructure>();
    }
    FailureOr<std::vector<FeeLedger>> getStudentLedgers(const QString& school, const QString& year) override {
        // Comes before the filter, so a set failure refuses the list even when matching ledgers
        // exist.
        if (failure) return *failure;
        std::vector<FeeLedger> found;
        for (const FeeLedger& ledger : ledgers)
            if (ledger.schoolId == school && ledger.academicYear == year) found.push_back(ledger);
        return found;
    }
    FailureOr<std::optional<FeeLedger>> getLedgerForStudent(const QString& school, const QString& student,
                                                            const QString& year) override {
        // Returns the first match as a copy; a later change to `ledgers` does not reach a ledger
        // already handed out. A missing ledger is an empty optional inside a success, which the
        // view shows as a text and not as an error.
        for (const FeeLedger& ledger : ledgers)
            if (ledger.schoolId == school && ledger.studentId == student && ledger.academicYear == year)
                return std::optional<FeeLedger>(ledger);
        return std::optional<FeeLedger>();
    }
    // The school is ignored and the ledger id decides, which is how a payment of "l-other" stays
    // off the page of "l-st-1".
    FailureOr<std::vector<FeePayment>> getPayments(const QString&, const QString& ledgerId) override {
        std::vector<FeePayment> found;
        for (const FeePayment& payment : payments)
            if (payment.ledgerId == ledgerId) found.push_back(payment);
        return found;
    }
    FailureOr<void> recordPayment(const FeePayment& payment) override {
        // The callback comes first, then the refusal, then the storing. A test can therefore look
        // at the form while its save is still under way, and a refused payment leaves `payments`
        // untouched.
        if (inside) inside();
        if (failure) return *failure;
        payments.push_back(payment);
        return {};
    }
    FailureOr<void> saveFeeLedger(const FeeLedger&) override { return {}; }
    FailureOr<FeeDashboardMetrics> getDashboardMetrics(const QString&, const QString&) override {
        return Json::object();
    }

    std::vector<FeeLedger> ledgers;
    std::vector<FeePayment> payments;
    // Heeded by the ledger list and by recordPayment. The single ledger, the payments, the
    // structures and the metrics are served regardless.
    std::optional<Failure> failure;
    std::function<void()> inside;
};

// The last three amounts go in as 0 and withEngineFigures completes the ledger: with a total of
// 25000 and 1750.5 paid, the ledger page is expected to show 23249.5 pending.
FeeLedger ledgerViewsLedger(const QString& student, double total, double paid) {
    return withEngineFigures(FeeLedger{QStringLiteral("l-") + student, ledgerViewsSchool, student, ledgerViewsYear,
                                       QStringLiteral("fs"), total, paid, 0, 0, 0, QString()});
}

// The student id and the notes stay empty. Day 20 gives a payment date that the views are expected
// to write as 2026-05-20.
FeePayment ledgerViewsPayment(const QString& id, const QString& ledgerId, double amount, const QString& receipt,
                              int day) {
    return FeePayment{id,
                      ledgerViewsSchool,
                      ledgerId,
                      QString(),
                      amount,
                      QStringLiteral("Cash"),
                      PreciseDateTime(QDateTime(QDate(2026, 5, day), QTime(23, 30))),
                      receipt,
                      QString()};
}

// The three views under their routes for the given user of school A (none: signed out), on 1 June 2026,
// with student "st-1" of "Class 5" on record; the receipt page is a stub that keeps its extra object.
class FeeLedgerViewsEnvironment : public testing::SignedInContainer {
public:
    explicit FeeLedgerViewsEnvironment(std::optional<AppUser> user) : SignedInContainer(std::move(user)) {
        // The container gets the same repository object that `fees` points to, which lets a test
        // set a failure or a callback after the views are open.
        start({feeRepositoryProvider.overrideWithValue(std::shared_ptr<FeeRepository>(fees)),
               feeDefaultAcademicYearProvider.overrideWithValue(ledgerViewsYear),
               hybridOfflineBootstrapProvider.overrideWithValue(nullptr), clockProvider.overrideWithValue(&clock()),
               appRouterProvider.overrideWith([this](Ref& ref) {
                   // The pages are built on the container that owns this router, so they see the
                   // overrides given here.
                   ProviderContainer& container = ref.container();
                   std::vector<Route> routes{
                       {.pattern = "/dashboard/financials",
                        .page = [](const RouteState&) -> QWidget* { return new QLabel("home"); },
                        .children = {{.pattern = "ledgers", .page = studentFeesListPage(container)},
                                     {.pattern = "ledger/:studentId", .page = studentFeeLedgerPage(container)},
                                     {.pattern = "collection/:ledgerId", .page = feeCollectionPage(container)},
                                     {.pattern = "receipt", .page = [this](const RouteState& state) -> QWidget* {
                                          // Keeps what the ledger view passed along, so a test can
                                          // inspect the receipt data without the actual receipt
                                          // page.
                                          receiptExtra = state.extra;
                                          return new QLabel("receipt");
                                      }}}}};
                   // No redirect rule is given, which is why the signed-out and permission tests
                   // can reach the views at all. The start location is the plain "home" label,
                   // which reads nothing from the repository.
                   return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                      QStringLiteral("/dashboard/financials"));
               })});
        // This is the one student on record; a ledger for another id, such as "abc", has no name,
        // admission number or class to look up.
        Student student = testing::sampleStudent(QStringLiteral("st-1"), ledgerViewsSchool);
        student.classId = QStringLiteral("class-5");
        EXPECT_TRUE(documents().collection(collections::students).doc(student.id).set(studentToDocument(student)));
        // The receipt's class name comes from this record, since the student holds just the id
        // "class-5".
        EXPECT_TRUE(
            documents()
                .collection(collections::classes)
                .doc(QStringLiteral("class-5"))
                .set(classToDocument(ClassEntity{QStringLiteral("class-5"), ledgerViewsSchool,
                                                 QStringLiteral("ay-2026"), QStringLiteral("Class 5"), 5, true})));
    }

    std::shared_ptr<FeeLedgerViewsRepository> fees = std::make_shared<FeeLedgerViewsRepository>();
    std::any receiptExtra;
};

AppUser ledgerViewsUser(UserRole role) {
    return AppUser{.uid = QStringLiteral("u-1"), .role = role, .schoolId = ledgerViewsSchool};
}

class FeeLedgerViewsTest : public ::testing::Test {
protected:
    // Navigation comes last, after the repository is filled and the window is shown. Later edits
    // to ledgers_ or payments_ have no effect; use env_->fees for those.
    void open(const QString& location, std::optional<AppUser> user = ledgerViewsUser(UserRole::accountant)) {
        env_ = std::make_unique<FeeLedgerViewsEnvironment>(std::move(user));
        env_->fees->ledgers = ledgers_;
        env_->fees->payments = payments_;
        window_ = std::make_unique<RouterPageStack>(router());
        window_->resize(1000, 800);
        window_->show();
        go(location);
    }
    // The pages go before the environment whose container they were built on.
    void TearDown() override { window_.reset(); }

    std::shared_ptr<AppRouter> router() { return env_->container().read(appRouterProvider); }
    QString location() { return router()->current().state.matchedLocation; }
    void go(const QString& to) {
        router()->go(to);
        drainEvents();
    }
    QWidget* page() { return window_->currentPage(); }
    // The search covers nested children too. A wrong count marks the test as failed but lets it
    // run on, with null or the first match as the result.
    template <class T> T* only(const QString& name = QString()) {
        const QList<T*> found = page()->findChildren<T*>(name);
        EXPECT_EQ(found.size(), 1) << name.toStdString();
        return found.isEmpty() ? nullptr : found.front();
    }
    QString centredText() {
        auto* slot = page()->findChild<ContentSlot*>();
        // The content may be a widget that contains a label or the label itself; the first case is
        // tried here and the second on the next line.
        auto* label = slot && slot->content() ? slot->content()->findChild<QLabel*>() : nullptr;
        if (!label && slot) label = qobject_cast<QLabel*>(slot->content());
        return label ? label->text() : QString();
    }
    QList<ListTile*> tiles() { return page()->findChildren<ListTile*>(); }
    QString snackText() { return testing::shownSnackMessage(*window_); }

    std::vector<FeeLedger> ledgers_;
    std::vector<FeePayment> payments_;
    std::unique_ptr<FeeLedgerViewsEnvironment> env_;
    std::unique_ptr<RouterPageStack> window_;
};

TEST_F(FeeLedgerViewsTest, SignedOutTheViewsShowTheirEmptyTexts) {
    // A matching ledger is on record, so the empty texts below result from the missing user and
    // not from missing data.
    ledgers_ = {ledgerViewsLedger(QStringLiteral("st-1"), 1000, 0)};
    open(QStringLiteral("/dashboard/financials/ledgers"), std::nullopt);
    EXPECT_EQ(centredText(), QStringLiteral("No records found."));
    go(QStringLiteral("/dashboard/financials/ledger/st-1"));
    EXPECT_EQ(centredText(), QStringLiteral("No fee ledger assigned."));
}

TEST_F(FeeLedgerViewsTest, TheListShowsEachLedgersFiguresAndCollectOnlyWhileSomethingIsPending) {
    FeeLedger almostPaid = ledgerViewsLedger(QStringLiteral("st-2"), 1000, 999.99);
    // Set outright, because 1000 - 999.99 is not exactly 0.01 in binary floating point and the
    // row's text is compared literally.
    almostPaid.pendingAmount = 0.01; // as stored
    // One ledger with nothing pending and one with a single hundredth pending, the two sides of
    // the rule that decides which button a row gets.
    ledgers_ = {ledgerViewsLedger(QStringLiteral("st-1"), 25000, 25000), almostPaid};
    open(QStringLiteral("/dashboard/financials/ledgers"));
    const QList<ListTile*> rows = tiles();
    // Fatal, since both rows are indexed below.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->title(), QStringLiteral("Student ID: st-1"));
    // These amounts have no thousands separators and keep at least one decimal: 25000 reads
    // 25000.0 and 999.99 stays as it is.
    EXPECT_EQ(rows[0]->subtitle(), QStringLiteral("Total: \u20B925000.0 | Paid: \u20B925000.0 | Pending: \u20B90.0"));
    ASSERT_TRUE(rows[0]->trailing());
    EXPECT_EQ(rows[0]->trailing()->objectName(), QStringLiteral("feeLedgerOpen"));
    EXPECT_EQ(rows[1]->subtitle(), QStringLiteral("Total: \u20B91000.0 | Paid: \u20B9999.99 | Pending: \u20B90.01"));
    ASSERT_TRUE(rows[1]->trailing());
    EXPECT_EQ(rows[1]->trailing()->objectName(), QStringLiteral("feeLedgerCollect"));

    // The collect button is a QPushButton and the open button a QToolButton. qobject_cast gives
    // null for the other class, so each cast must match the object name checked above.
    qobject_cast<QPushButton*>(rows[1]->trailing())->click();
    drainEvents();
    EXPECT_EQ(location(), QStringLiteral("/dashboard/financials/collection/l-st-2"));
    // The payment form has to lie on top of the list: popping it must bring the list back, as the
    // next step clicks one of its rows.
    ASSERT_TRUE(router()->pop());
    drainEvents();
    // The tiles are fetched again from the page now shown instead of reusing the pointers in
    // `rows`.
    qobject_cast<QToolButton*>(tiles()[0]->trailing())->click();
    drainEvents();
    EXPECT_EQ(location(), QStringLiteral("/dashboard/financials/ledger/st-1"));
    ASSERT_TRUE(router()->pop());
    drainEvents();
    // Clicking the row itself opens the ledger even where the trailing button would collect.
    QTest::mouseClick(tiles()[1]->card(), Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(location(), QStringLiteral("/dashboard/financials/ledger/st-2"));
}

TEST_F(FeeLedgerViewsTest, TheListShowsALoadFailure) {
    // Opens the home page first, because env_ does not exist before open(). The failure can then
    // be set before the list loads for the first time.
    open(QStringLiteral("/dashboard/financials"));
    env_->fees->failure = ServerFailure(QStringLiteral("no connection"));
    go(QStringLiteral("/dashboard/financials/ledgers"));
    // The prefix and the message are checked separately, which leaves the wording between them
    // free.
    EXPECT_TRUE(centredText().startsWith(QStringLiteral("Error: "))) << centredText().toStdString();
    EXPECT_TRUE(centredText().contains(QStringLiteral("no connection")));
}

// An amount due and an amount paid, with the status text and the badge colour expected for them.
struct FeeLedgerStatusCase {
    double total;
    double paid;
    const char* status;
    ErpBadgeStatus colour;
};

// Joins the ledger fixture with the parameter, so each case gets a fresh environment and window.
class FeeLedgerStatusTest : public FeeLedgerViewsTest, public ::testing::WithParamInterface<FeeLedgerStatusCase> {};

TEST_P(FeeLedgerStatusTest, TheStatusIsGreenOnlyWhenPaid) {
    const FeeLedgerStatusCase& c = GetParam();
    ledgers_ = {ledgerViewsLedger(QStringLiteral("st-1"), c.total, c.paid)};
    open(QStringLiteral("/dashboard/financials/ledger/st-1"));
    QLabel* status = only<QLabel>(QStringLiteral("feeLedgerStatus"));
    // only() may return null, so the test stops here before the label is used.
    ASSERT_TRUE(status);
    EXPECT_EQ(status->text(), QStringLiteral("Status: ") + QString::fromUtf8(c.status));
    EXPECT_TRUE(status->font().bold());
    // The expected colour is taken from the badge's own table, so a change of palette there does
    // not break this test while the view follows it.
    EXPECT_EQ(status->palette().color(QPalette::WindowText), ErpStatusBadge::colorsFor(c.colour).text);
}

// Paid in full is success; 400 of 1000 and 0 of 1000 differ in their text but share the error
// colour.
INSTANTIATE_TEST_SUITE_P(Cases, FeeLedgerStatusTest,
                         ::testing::Values(FeeLedgerStatusCase{1000, 1000, "Paid", ErpBadgeStatus::success},
                                           FeeLedgerStatusCase{1000, 400, "Partial Payment", ErpBadgeStatus::error},
                                           FeeLedgerStatusCase{1000, 0, "Pending", ErpBadgeStatus::error}));

TEST_F(FeeLedgerViewsTest, TheLedgerShowsItsFiguresAndPaymentsEachWithItsReceipt) {
    ledgers_ = {ledgerViewsLedger(QStringLiteral("st-1"), 25000, 1750.5)};
    // Three payments but two rows: "p9" belongs to "l-other" and must not appear. The rows are
    // expected in the order given here, with the later date first.
    payments_ = {ledgerViewsPayment(QStringLiteral("p2"), QStringLiteral("l-st-1"), 1250.5,
                                    QStringLiteral("FEE-20260520-0003"), 20),
                 ledgerViewsPayment(QStringLiteral("p1"), QStringLiteral("l-st-1"), 500, QString(), 10),
                 ledgerViewsPayment(QStringLiteral("p9"), QStringLiteral("l-other"), 75, QString(), 12)};
    open(QStringLiteral("/dashboard/financials/ledger/st-1"));
    EXPECT_EQ(only<QLabel>(QStringLiteral("feeLedgerTotal"))->text(), QStringLiteral("Total Amount: \u20B925000.0"));
    EXPECT_EQ(only<QLabel>(QStringLiteral("feeLedgerPaid"))->text(), QStringLiteral("Paid Amount: \u20B91750.5"));
    EXPECT_EQ(only<QLabel>(QStringLiteral("feeLedgerPending"))->text(),
              QStringLiteral("Pending Amount: \u20B923249.5"));

    const QList<ListTile*> rows = tiles();
    // Also shows that the other ledger's payment was left out.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->title(), QStringLiteral("\u20B91250.5 via Cash"));
    EXPECT_EQ(rows[0]->subtitle(), QStringLiteral("Date: 2026-05-20 | Receipt: FEE-20260520-0003"));
    // A payment without a receipt number keeps its label with nothing after it.
    EXPECT_EQ(rows[1]->subtitle(), QStringLiteral("Date: 2026-05-10 | Receipt: "));

    qobject_cast<QToolButton*>(rows[0]->trailing())->click();
    drainEvents();
    EXPECT_EQ(location(), QStringLiteral("/dashboard/financials/receipt"));
    // The extra joins three sources: name and admission number from the student record, the class
    // name from the class record, and number, date, mode and amount from the payment. This payment
    // has no installment and no collector to show, which gives "N/A" for the one and an empty text
    // for the other.
    EXPECT_EQ(feeReceiptExtraFrom(env_->receiptExtra),
              (FeeReceiptExtra{.receiptNumber = QStringLiteral("FEE-20260520-0003"),
                               .studentName = QStringLiteral("Asha Rao"),
                               .admissionNumber = QStringLiteral("ADM-st-1"),
                               .className = QStringLiteral("Class 5"),
                               .date = QStringLiteral("2026-05-20"),
                               .paymentMode = QStringLiteral("Cash"),
                               .amount = 1250.5,
                               .installment = QStringLiteral("N/A"),
                               .collectedBy = QString()}));

    // Back from the receipt to the ledger, where the record button lives.
    ASSERT_TRUE(router()->pop());
    drainEvents();
    // The form's route carries the ledger id "l-st-1", whereas the page it is opened from is
    // addressed by the student id "st-1".
    only<QPushButton>(QStringLiteral("feeLedgerRecordPayment"))->click();
    drainEvents();
    EXPECT_EQ(location(), QStringLiteral("/dashboard/financials/collection/l-st-1"));
}

TEST_F(FeeLedgerViewsTest, AReceiptOfAStudentWithoutARecordNamesTheStudentId) {
    // No student "abc" is stored, so the receipt falls back to the id as the name and leaves the
    // admission number and class empty.
    ledgers_ = {ledgerViewsLedger(QStringLiteral("abc"), 1000, 100)};
    payments_ = {ledgerViewsPayment(QStringLiteral("p1"), QStringLiteral("l-abc"), 100, QStringLiteral("R-1"), 3)};
    open(QStringLiteral("/dashboard/financials/ledger/abc"));
    // A single payment gives a single tile, so searching by type is enough.
    qobject_cast<QToolButton*>(only<ListTile>()->trailing())->click();
    drainEvents();
    const FeeReceiptExtra receipt = feeReceiptExtraFrom(env_->receiptExtra);
    EXPECT_EQ(receipt.studentName, QStringLiteral("abc"));
    EXPECT_EQ(receipt.admissionNumber, QString());
    EXPECT_EQ(receipt.className, QString());
}

TEST_F(FeeLedgerViewsTest, ALedgerWithoutPaymentsSaysSo) {
    ledgers_ = {ledgerViewsLedger(QStringLiteral("st-1"), 1000, 0)};
    open(QStringLiteral("/dashboard/financials/ledger/st-1"));
    const QList<QLabel*> labels = page()->findChildren<QLabel*>();
    // Searches all labels on the page by text, so the message may stand anywhere in the layout.
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](QLabel* label) { return label->text() == QStringLiteral("No payments recorded."); }));
}

// Adds the steps shared by the form tests: opening the form over a ledger page and pressing its
// save button.
class FeePaymentFormTest : public FeeLedgerViewsTest {
protected:
    // The form over the ledger view of st-1.
    FeeCollectionScreen& openForm(std::optional<AppUser> user = ledgerViewsUser(UserRole::accountant)) {
        // The ledger page is opened with `open` and the form is pushed on top, so closing the form
        // leads back to "/dashboard/financials/ledger/st-1". The returned reference belongs to the
        // page in the window; do not use it once a successful save has closed the form.
        ledgers_ = {ledgerViewsLedger(QStringLiteral("st-1"), 1000, 0)};
        open(QStringLiteral("/dashboard/financials/ledger/st-1"), std::move(user));
        router()->push(QStringLiteral("/dashboard/financials/collection/l-st-1"));
        drainEvents();
        auto* form = qobject_cast<FeeCollectionScreen*>(page());
        EXPECT_TRUE(form);
        return *form;
    }
    void save(FeeCollectionScreen& form) {
        form.saveButton()->click();
        drainEvents();
    }
};

TEST_F(FeePaymentFormTest, OffersItsFieldsWithCashFirst) {
    FeeCollectionScreen& form = openForm();
    EXPECT_EQ(form.ledgerId(), QStringLiteral("l-st-1"));
    EXPECT_EQ(form.modeField()->label(), QStringLiteral("Payment Mode"));
    // The order matters to the save test below, which picks "UPI" by its index 2.
    EXPECT_EQ(form.modeField()->entries(), (QStringList{"Cash", "Cheque", "UPI"}));
    EXPECT_EQ(form.modeField()->value(), QStringLiteral("Cash"));
    EXPECT_EQ(form.saveButton()->text(), QStringLiteral("Save Payment"));
}

// The parameter is the text typed into the amount field.
class FeePaymentAmountTest : public FeePaymentFormTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FeePaymentAmountTest, AnAmountThatIsNoPositiveNumberIsRefused) {
    FeeCollectionScreen& form = openForm();
    form.amountField()->setText(QString::fromUtf8(GetParam()));
    save(form);
    EXPECT_EQ(snackText(), QStringLiteral("Please enter a valid amount"));
    // The repository would have accepted the payment, so an empty list shows that the form itself
    // refused the amount.
    EXPECT_TRUE(env_->fees->payments.empty());
    EXPECT_EQ(location(), QStringLiteral("/dashboard/financials/collection/l-st-1"));
}

INSTANTIATE_TEST_SUITE_P(Cases, FeePaymentAmountTest, ::testing::Values("", "0", "-5", "abc", "nan", "inf"));

TEST_F(FeePaymentFormTest, ASavedPaymentIsRecordedAgainstTheLedgerAndTheFormCloses) {
    FeeCollectionScreen& form = openForm();
    // The spaces around the amount, the receipt number and the notes are deliberate input: all
    // three must arrive trimmed.
    form.amountField()->setText(QStringLiteral(" 1250.5 "));
    QComboBox* modes = form.modeField()->comboBox();
    modes->setCurrentIndex(2);
    // setCurrentIndex() does not emit activated(), which QComboBox reserves for a choice by the
    // user, so the signal is sent by hand to imitate one.
    Q_EMIT modes->activated(2);
    form.receiptField()->setText(QStringLiteral("  R-9 "));
    form.notesField()->setText(QStringLiteral(" paid at the desk "));
    bool loadingInside = false;
    // The loading state is over once save() returns, so it is sampled from within the recording.
    // The callback refers to locals of this test and must not run after it ends.
    env_->fees->inside = [&] { loadingInside = form.saveButton()->isLoading(); };
    save(form);

    EXPECT_TRUE(loadingInside);
    // Exactly one payment, so a single click did not record twice; fatal because front() needs an
    // element.
    ASSERT_EQ(env_->fees->payments.size(), 1u);
    const FeePayment& payment = env_->fees->payments.front();
    EXPECT_EQ(payment.schoolId, ledgerViewsSchool);
    EXPECT_EQ(payment.ledgerId, QStringLiteral("l-st-1"));
    // The form is opened with a ledger id alone, and the payment's student id stays empty.
    EXPECT_EQ(payment.studentId, QString());
    EXPECT_EQ(payment.amount, 1250.5);
    EXPECT_EQ(payment.paymentMode, QStringLiteral("UPI"));
    // The date comes from the overridden clock, 1 June 2026 at 09:00, and not from the machine's
    // time.
    EXPECT_EQ(payment.paymentDate.dateTime, QDateTime(QDate(2026, 6, 1), QTime(9, 0)));
    EXPECT_EQ(payment.receiptNumber, QStringLiteral("R-9"));
    EXPECT_EQ(payment.notes, QStringLiteral("paid at the desk"));
    EXPECT_EQ(payment.id.size(), 36);
    EXPECT_EQ(snackText(), QStringLiteral("Payment recorded successfully"));
    // The form has closed and the ledger page beneath it is current again.
    EXPECT_EQ(location(), QStringLiteral("/dashboard/financials/ledger/st-1"));
}

// One way for a save to fail. An empty `role` means signed out, and `message` is the full snack
// text expected.
struct FeePaymentRefusalCase {
    const char* name;
    std::optional<UserRole> role;
    bool repositoryFails;
    const char* message;
};

class FeePaymentRefusalTest : public FeePaymentFormTest, public ::testing::WithParamInterface<FeePaymentRefusalCase> {};

TEST_P(FeePaymentRefusalTest, AFailureKeepsTheFormFilledForAnotherTry) {
    const FeePaymentRefusalCase& c = GetParam();
    // Both branches are written as std::optional<AppUser> because the conditional operator needs a
    // common type; the empty one opens the form signed out.
    FeeCollectionScreen& form =
        openForm(c.role ? std::optional<AppUser>(ledgerViewsUser(*c.role)) : std::optional<AppUser>());
    // Set once the form is open, so the failure strikes the recording and not the pages loaded
    // before it.
    if (c.repositoryFails) env_->fees->failure = ServerFailure(QStringLiteral("disk full"));
    form.amountField()->setText(QStringLiteral("500"));
    save(form);
    EXPECT_EQ(snackText(), QString::fromUtf8(c.message));
    // In the cases without a repository failure the repository would have stored the payment, so
    // an empty list means that the save stopped before reaching it.
    EXPECT_TRUE(env_->fees->payments.empty());
    EXPECT_EQ(location(), QStringLiteral("/dashboard/financials/collection/l-st-1"));
    // The typed amount survives, and the button is enabled and no longer loading, so the user can
    // press save again without filling in the form anew.
    EXPECT_EQ(form.amountField()->text(), QStringLiteral("500"));
    EXPECT_TRUE(form.saveButton()->isEnabled());
    EXPECT_FALSE(form.saveButton()->isLoading());
}

// The first two cases fail on the user, missing or without the feesCollect permission; the third
// has a permitted accountant and fails in the repository. The last argument names each case after
// its `name` field instead of a number, so those names must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeePaymentRefusalTest,
    ::testing::Values(
        FeePaymentRefusalCase{"SignedOut", std::nullopt, false, "Error: Exception: User not authenticated"},
        FeePaymentRefusalCase{"WithoutFeesCollect", UserRole::teacher, false, "Error: Permission denied: feesCollect"},
        FeePaymentRefusalCase{"RepositoryFails", UserRole::accountant, true, "Error: disk full"}),
    [](const ::testing::TestParamInfo<FeePaymentRefusalCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
