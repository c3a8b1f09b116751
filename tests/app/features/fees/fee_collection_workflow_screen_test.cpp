/*
 * Drives the fee collection screen through its own fields and buttons and checks the banner, the
 * ledgers, the stored documents and the route that result. An environment signs in an accountant,
 * replaces the fee repository with an in-memory one and starts a small router on the workflow
 * page; the fixture shows that page in a window. A typical test loads a year, chooses a ledger,
 * fills in a field and clicks an action, in that order, since the actions work on the selected
 * ledger. Clicks through the helper also drain the event loop, while direct clicks leave the
 * screen alive to be inspected before the receipt replaces it.
 */
#include "app/features/fees/presentation/fee_collection_workflow_screen.h"

#include "app/core/offline/offline_stack_providers.h"
#include "app/core/presentation/forms/date_row.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/router_page_stack.h"
#include "app/core/state/clock_provider.h"
#include "morvik/platform/clock.h"
#include "app/features/fees/presentation/fee_providers.h"
#include "app/features/fees/presentation/fee_routes.h"
#include "app/core/session/session_providers.h"
#include "app/features/school_structure/data/structure_dto.h"
#include "app/features/students/data/student_dto.h"
#include "app/features/students/presentation/student_labels.h"
#include "app/shell/routes/fee_receipt_extra.h"
#include "app/core/session/core_collections.h"
#include "app/features/school_structure/data/school_structure_collections.h"
#include "app/features/students/data/student_collections.h"
#include "morvik/platform/collection_names.h"

#include "app/features/students/student_fixtures.h"
#include "support/event_loop.h"
#include "support/ruled_signed_in_container.h"
#include "support/money_testing.h"

#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <functional>

namespace morvik {
namespace {

using testing::drainEvents;

const QString workflowSchool = QStringLiteral("A");
// Ledgers are matched on this exact spelling, so one filed under "2025-2026" belongs to another
// year here.
const QString workflowYear = QStringLiteral("2025-26");

// A fee repository over plain lists: ledgers are read by school and exact year, a saved ledger replaces
// the one of its id, payments are kept. `inside` runs within each ledger read and payment, as work on
// the event loop would.
class FeeWorkflowRepository final : public FeeRepository {
public:
    FailureOr<std::vector<FeeStructure>> getFeeStructures(const QString&, const QString&) override {
        return std::vector<FeeStructure>();
    }
    // The read is logged before the hook and the failure are looked at, so a failed read still
    // counts in `reads`. The list is filtered after the hook, so changes the hook makes to
    // `ledgers` show in the answer.
    FailureOr<std::vector<FeeLedger>> getStudentLedgers(const QString& school, const QString& year) override {
        reads << school + u':' + year;
        if (inside) inside();
        if (failure) return *failure;
        std::vector<FeeLedger> found;
        for (const FeeLedger& ledger : ledgers)
            if (ledger.schoolId == school && ledger.academicYear == year) found.push_back(ledger);
        return found;
    }
    // Answers that there is no ledger, whatever `ledgers` holds; a test that needs one goes
    // through getStudentLedgers or ledger().
    FailureOr<std::optional<FeeLedger>> getLedgerForStudent(const QString&, const QString&, const QString&) override {
        return std::optional<FeeLedger>();
    }
    FailureOr<std::vector<FeePayment>> getPayments(const QString&, const QString&) override { return payments; }
    // The hook runs before the payment is kept, so a hook that destroys the screen does not
    // prevent the payment from being stored.
    FailureOr<void> recordPayment(const FeePayment& payment) override {
        if (inside) inside();
        payments.push_back(payment);
        return {};
    }
    // Replaces the whole ledger, not single amounts, so a save computed from an outdated copy
    // would undo earlier changes. An unknown id changes nothing and still succeeds, and two
    // ledgers sharing an id would both be overwritten.
    FailureOr<void> saveFeeLedger(const FeeLedger& saved) override {
        for (FeeLedger& ledger : ledgers)
            if (ledger.id == saved.id) ledger = saved;
        return {};
    }
    FailureOr<FeeDashboardMetrics> getDashboardMetrics(const QString&, const QString&) override {
        return Json::object();
    }

    // Returns a reference into `ledgers`, which is valid only until that list is reassigned or
    // loses elements. An unknown id throws, which fails the test at once instead of comparing with
    // an empty ledger.
    const FeeLedger& ledger(const QString& id) const {
        for (const FeeLedger& ledger : ledgers)
            if (ledger.id == id) return ledger;
        throw std::out_of_range("no such ledger");
    }

    std::vector<FeeLedger> ledgers;
    std::vector<FeePayment> payments;
    // One "school:year" entry for each ledger read, such as "A:2025-26"; tests use it to show that
    // a refused load read nothing and to count reloads.
    QStringList reads;
    // While set, each ledger read fails with it; payments and saves still succeed.
    std::optional<Failure> failure;
    std::function<void()> inside;
};

// The school in effect, as the test sets it.
const StateProvider<std::optional<QString>>
    workflowSchoolInEffect([](Ref&) -> std::optional<QString> { return workflowSchool; }, "workflowSchoolInEffect");

// An accountant of school A at the workflow, on 1 June 2026 at 9:00, over the real collection service on
// the in-memory database under the application's access rules. Student "st-1" of class "Class 5" has a
// record and a parent account; "ghost" has neither. The receipt page is a stub that keeps the extra
// object it was opened with.
class FeeWorkflowEnvironment : public testing::RuledSignedInContainer {
public:
    // `extra` overrides follow the environment's own (the students' labels as read, say).
    explicit FeeWorkflowEnvironment(std::vector<ProviderOverride> extra = {})
        : RuledSignedInContainer(AppUser{.uid = QStringLiteral("acc-1"),
                                         .firstName = QStringLiteral("Meera"),
                                         .lastName = QStringLiteral("Iyer"),
                                         .role = UserRole::accountant,
                                         .schoolId = workflowSchool}) {
        // Built in the constructor's body, when `fees` and `receiptExtra` already exist, because
        // the overrides hold the first and the router's lambda writes the second through `this`.
        std::vector<ProviderOverride> overrides{
            feeRepositoryProvider.overrideWithValue(std::shared_ptr<FeeRepository>(fees)),
            hybridOfflineBootstrapProvider.overrideWithValue(nullptr), clockProvider.overrideWithValue(&clock()),
            effectiveSchoolIdProvider.overrideWith(
                [](Ref& ref) -> std::optional<QString> { return ref.watch(workflowSchoolInEffect); }),
            appRouterProvider.overrideWith([this](Ref& ref) {
                // The workflow page is built on the same container the router lives in, so the
                // page and the test see the same providers.
                ProviderContainer& container = ref.container();
                std::vector<Route> routes{
                    {.pattern = "/dashboard/financials",
                     .page = [](const RouteState&) -> QWidget* { return new QLabel("home"); },
                     .children = {{.pattern = "collection-workflow", .page = feeCollectionWorkflowPage(container)},
                                  {.pattern = "receipt", .page = [this](const RouteState& state) -> QWidget* {
                                       // Kept on the environment because the stub label shows
                                       // nothing of it; the tests decode it with
                                       // feeReceiptExtraFrom.
                                       receiptExtra = state.extra;
                                       return new QLabel("receipt");
                                   }}}}};
                // No redirect is given and the router begins at the workflow, so the first page a
                // window shows is the screen under test.
                return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                   QStringLiteral("/dashboard/financials/collection-workflow"));
            })};
        overrides.insert(overrides.end(), extra.begin(), extra.end());
        start(std::move(overrides));
        // The student points to its class by id and the class document below holds the name, so
        // "Class 5" on a receipt shows that both records were read.
        Student student = testing::sampleStudent(QStringLiteral("st-1"), workflowSchool);
        student.classId = QStringLiteral("class-5");
        EXPECT_TRUE(service().collection(collections::students).doc(student.id).set(studentToDocument(student)));
        EXPECT_TRUE(
            service()
                .collection(collections::classes)
                .doc(QStringLiteral("class-5"))
                .set(classToDocument(ClassEntity{QStringLiteral("class-5"), workflowSchool, QStringLiteral("ay-2026"),
                                                 QStringLiteral("Class 5"), 5, true})));
        // The parent record carries the link to the student and the user record the role; both use
        // the id "parent-1", which is the userId expected on a reminder.
        EXPECT_TRUE(service()
                        .collection(collections::parents)
                        .doc(QStringLiteral("parent-1"))
                        .set(DocumentMap{{QStringLiteral("schoolId"), workflowSchool},
                                         {QStringLiteral("linkedStudentIds"), DocumentList{QStringLiteral("st-1")}}}));
        EXPECT_TRUE(service()
                        .collection(collections::users)
                        .doc(QStringLiteral("parent-1"))
                        .set(DocumentMap{{QStringLiteral("schoolId"), workflowSchool},
                                         {QStringLiteral("role"), QStringLiteral("parent")}}));
    }

    std::shared_ptr<FeeWorkflowRepository> fees = std::make_shared<FeeWorkflowRepository>();
    // Empty until the receipt route is built; each opening replaces it.
    std::any receiptExtra;
};

// Takes only the total and the amount paid, and leaves the remaining figures and the status to
// withEngineFigures: 20000 with 19000 paid gives 1,000.00 pending and "Partial Payment". The id is
// "l-" plus the student, so a second ledger of the same student needs an id of its own.
FeeLedger workflowLedger(const QString& student, double total, double paid, const QString& year = workflowYear) {
    return withEngineFigures(FeeLedger{QStringLiteral("l-") + student, workflowSchool, student, year,
                                       QStringLiteral("fs"), rupees(total), rupees(paid), Money(), Money(), Money(),
                                       QString()});
}

// Shows the workflow page in a real window over the environment and offers the user's steps as
// helpers. `env_` is declared before `window_` and so outlives it, as the page depends on the
// container. `screen_` does not own the page: it turns null when the page is destroyed, and a test
// that navigates away and back must fetch the page again.
class FeeWorkflowScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two ledgers of the short year and one of the long year, so a load that matched years
        // loosely would show three instead of two.
        env_.fees->ledgers = {workflowLedger(QStringLiteral("st-1"), 10000, 0),
                              workflowLedger(QStringLiteral("ghost"), 20000, 19000),
                              workflowLedger(QStringLiteral("st-1"), 9000, 0, QStringLiteral("2025-2026"))};
        // Without its own id this ledger would also be "l-st-1", and saving one of the two would
        // overwrite the other.
        env_.fees->ledgers.back().id = QStringLiteral("l-st-1-long-year");
        window_ = std::make_unique<RouterPageStack>(router());
        window_->resize(1000, 900);
        window_->show();
        drainEvents();
        // Asked for only after the events have run, and checked, because every helper dereferences
        // it.
        screen_ = qobject_cast<FeeCollectionWorkflowScreen*>(window_->currentPage());
        ASSERT_TRUE(screen_);
    }
    // Closes the window while the container and the router it uses still exist.
    void TearDown() override { window_.reset(); }

    std::shared_ptr<AppRouter> router() { return env_.container().read(appRouterProvider); }
    QString location() { return router()->current().state.matchedLocation; }
    FeeCollectionWorkflowScreen& screen() { return *screen_; }
    // Turns a missing banner into a visible word, so a failed comparison tells it apart from an
    // empty message.
    QString message() { return screen().message().value_or(QStringLiteral("<none>")); }

    // Runs the pending events after the click. After a successful collection this lets the receipt
    // replace the page, so tests that look at the old page afterwards click the button directly.
    void click(QPushButton* button) {
        button->click();
        drainEvents();
    }
    void load(const QString& year = workflowYear) {
        screen().yearField()->setText(year);
        click(screen().loadButton());
    }
    // Chooses the ledger the way the user does, through the drop-down.
    void choose(const QString& ledgerId) {
        // The entries show names, not ids, so each index is tried until the field's value is the
        // wanted id.
        QComboBox* box = screen().ledgerField()->comboBox();
        for (int index = 0; index < box->count(); ++index) {
            box->setCurrentIndex(index);
            if (screen().ledgerField()->value() != ledgerId) continue;
            // Qt sends activated only when the user picks an entry, not on setCurrentIndex, so the
            // signal is raised by hand.
            Q_EMIT box->activated(index);
            return;
        }
        ADD_FAILURE() << "no ledger " << ledgerId.toStdString();
    }
    // Finds the entry by its shown text; findText gives -1 for an unknown mode. The assertion then
    // leaves this helper only, and the calling test goes on with the mode unchanged.
    void chooseMode(const QString& mode) {
        QComboBox* box = screen().modeField()->comboBox();
        const int index = box->findText(mode);
        ASSERT_GE(index, 0);
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }
    // Reads a collection from the in-memory database, not from the fake repository. A read that
    // fails comes back as an empty list.
    std::vector<DocumentSnapshot> stored(const QString& collection) {
        auto snapshot = env_.service().collection(collection).get();
        return snapshot ? snapshot->documents() : std::vector<DocumentSnapshot>();
    }
    // The five buttons that start an action; the dismiss button is not among them.
    QList<QPushButton*> actionButtons() {
        return {screen().loadButton(), screen().collectButton(), screen().lateFeeButton(), screen().concessionButton(),
                screen().reminderButton()};
    }

    FeeWorkflowEnvironment env_;
    std::unique_ptr<RouterPageStack> window_;
    QPointer<FeeCollectionWorkflowScreen> screen_;
};

// The due date is counted back from the environment's clock: 30 days before 1 June, across the 31
// days of May, is 2 May, with the time of 9:00 kept. The banner widget exists from the start and
// is merely hidden.
TEST_F(FeeWorkflowScreenTest, StartsEmptyWithThe30DaysAgoDueDateAndNoBanner) {
    EXPECT_FALSE(screen().message());
    EXPECT_FALSE(screen().findChild<QWidget*>(QStringLiteral("feeWorkflowBanner"))->isVisible());
    EXPECT_TRUE(screen().ledgers().empty());
    EXPECT_FALSE(screen().selectedLedger());
    EXPECT_EQ(screen().modeField()->value(), QStringLiteral("Cash"));
    EXPECT_EQ(screen().modeField()->entries(), (QStringList{"Cash", "Cheque", "Bank Transfer", "UPI"}));
    EXPECT_EQ(screen().dueDateField()->value(), QDateTime(QDate(2026, 5, 2), QTime(9, 0)));
    EXPECT_EQ(screen().dueDateField()->shownText(), QStringLiteral("2026-05-02"));
}

// A year of spaces counts as no year. The second half gives a proper year but no school and gets
// the same message, and in both cases the empty `reads` shows that the repository was not asked.
TEST_F(FeeWorkflowScreenTest, LoadNeedsAYearAndASchool) {
    load(QStringLiteral("   "));
    EXPECT_EQ(message(), QStringLiteral("Enter academic year and ensure school is set"));
    EXPECT_TRUE(env_.fees->reads.isEmpty());

    env_.container().set(workflowSchoolInEffect, std::nullopt);
    load();
    EXPECT_EQ(message(), QStringLiteral("Enter academic year and ensure school is set"));
    EXPECT_TRUE(env_.fees->reads.isEmpty());
}

// The spaces around the year are dropped but its spelling is kept: " 2025-26 " is read as
// "2025-26" and finds two ledgers, "2025-2026" finds the one filed under that spelling.
TEST_F(FeeWorkflowScreenTest, LoadsTheExactYearAsTypedAndCountsTheLedgers) {
    load(QStringLiteral(" 2025-26 "));
    EXPECT_EQ(env_.fees->reads, QStringList{"A:2025-26"});
    EXPECT_EQ(message(), QStringLiteral("2 ledgers loaded"));
    EXPECT_EQ(
        screen().ledgerField()->entries(),
        (QStringList{QStringLiteral("Asha Rao (ADM-st-1) \u00B7 pending \u20B910,000.00 \u00B7 Pending"),
                     QStringLiteral("Student not found (ghost) \u00B7 pending \u20B91,000.00 \u00B7 Partial Payment")}))
        << "the students by name and admission number, the id only of one without a record";
    EXPECT_FALSE(screen().selectedLedger());

    load(QStringLiteral("2025-2026"));
    EXPECT_EQ(message(), QStringLiteral("1 ledgers loaded"));

    // The failure's own text takes the place of the count in the banner.
    env_.fees->failure = ServerFailure(QStringLiteral("no connection"));
    load();
    EXPECT_EQ(message(), QStringLiteral("no connection"));

    click(screen().dismissButton());
    EXPECT_FALSE(screen().message());
}

// The hook looks at the screen from inside the repository call, the moment at which a second click
// could otherwise start another action.
TEST_F(FeeWorkflowScreenTest, EveryButtonIsDisabledWhileAnActionRuns) {
    load();
    choose(QStringLiteral("l-st-1"));
    QList<bool> enabledInside;
    env_.fees->inside = [&] {
        // Cleared on each run, so the list holds the last call only, even if an action calls the
        // repository more than once.
        enabledInside.clear();
        for (QPushButton* button : actionButtons())
            enabledInside << button->isEnabled();
        // Stored inverted, so that five disabled buttons and a busy screen give six times false.
        enabledInside << !screen().isBusy();
    };
    load();
    EXPECT_EQ(enabledInside, QList<bool>(6, false));
    // Emptied so that the values seen during the load cannot pass for those of the collection.
    enabledInside.clear();
    screen().amountField()->setText(QStringLiteral("500"));
    screen().collectButton()->click(); // the receipt replaces the screen once events run
    EXPECT_EQ(enabledInside, QList<bool>(6, false));
    for (QPushButton* button : actionButtons())
        EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
    EXPECT_FALSE(screen().isBusy());
}

// One refused amount. A null `message` means the banner must stay as the load left it, and an
// empty `fieldError` that the amount field shows no error.
struct FeeWorkflowAmountCase {
    const char* name;
    bool chooseLedger;
    const char* amount;
    // The banner's message, or what the amount field says under itself.
    const char* message;
    const char* fieldError;
};

class FeeWorkflowAmountTest : public FeeWorkflowScreenTest,
                              public ::testing::WithParamInterface<FeeWorkflowAmountCase> {};

// Each case must leave no payment, no receipt document and the route unchanged. The banner is
// noted after the load, because a refusal shown under the field must not replace "2 ledgers
// loaded".
TEST_P(FeeWorkflowAmountTest, CollectRefusesBeforeAnythingIsStored) {
    load();
    const QString banner = message();
    if (GetParam().chooseLedger) choose(QStringLiteral("l-st-1"));
    screen().amountField()->setText(QString::fromUtf8(GetParam().amount));
    click(screen().collectButton());
    EXPECT_EQ(message(), GetParam().message ? QString::fromUtf8(GetParam().message) : banner);
    EXPECT_EQ(screen().amountField()->errorText(), QString::fromUtf8(GetParam().fieldError));
    EXPECT_TRUE(env_.fees->payments.empty());
    EXPECT_TRUE(stored(QStringLiteral("fee_receipts")).empty());
    EXPECT_EQ(location(), QStringLiteral("/dashboard/financials/collection-workflow"));
}

// Shared by all the cases in which the text itself is not an acceptable amount.
constexpr const char* workflowAmountRefused = "Enter an amount in rupees with at most two decimals";

// The chosen ledger has 10,000.00 pending, so 10000.01 is one paisa too much: a well-formed
// amount, refused in the banner and not under the field. 0.004 and 100.005 have three decimals and
// are refused rather than rounded. "NoLedger" gives a valid 500, so only the missing selection can
// be the cause.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeeWorkflowAmountTest,
    ::testing::Values(FeeWorkflowAmountCase{"NoLedger", false, "500", "Select ledger and amount", ""},
                      FeeWorkflowAmountCase{"Empty", true, "", nullptr, workflowAmountRefused},
                      FeeWorkflowAmountCase{"Letters", true, "five hundred", nullptr, workflowAmountRefused},
                      FeeWorkflowAmountCase{"Infinite", true, "inf", nullptr, workflowAmountRefused},
                      FeeWorkflowAmountCase{"Zero", true, "0", nullptr, workflowAmountRefused},
                      FeeWorkflowAmountCase{"Negative", true, " -1 ", nullptr, workflowAmountRefused},
                      FeeWorkflowAmountCase{"BelowAPaisa", true, "0.004", nullptr, workflowAmountRefused},
                      FeeWorkflowAmountCase{"ThreeDecimals", true, "100.005", nullptr, workflowAmountRefused},
                      FeeWorkflowAmountCase{"AbovePending", true, "10000.01",
                                            "The amount exceeds the pending \u20B910,000.00", ""}),
    [](const ::testing::TestParamInfo<FeeWorkflowAmountCase>& info) { return std::string(info.param.name); });

// The amount and the notes are typed with spaces around them and must arrive trimmed. The receipt
// number carries the clock's date, 20260601, and 0001 for the first receipt.
TEST_F(FeeWorkflowScreenTest, ACollectionOpensItsReceiptWithTheStudentsRecordAndTheCollector) {
    load();
    choose(QStringLiteral("l-st-1"));
    chooseMode(QStringLiteral("UPI"));
    screen().amountField()->setText(QStringLiteral(" 500 "));
    screen().notesField()->setText(QStringLiteral("  first term "));
    screen().collectButton()->click(); // the receipt replaces the screen once events run

    ASSERT_EQ(env_.fees->payments.size(), 1u);
    const FeePayment& payment = env_.fees->payments.front();
    EXPECT_EQ(payment.receiptNumber, QStringLiteral("FEE-20260601-0001"));
    EXPECT_EQ(payment.paymentMode, QStringLiteral("UPI"));
    EXPECT_EQ(payment.notes, QStringLiteral("first term"));
    // The page is still alive because no events have run since the click, so its banner and its
    // emptied amount field can be read although the route has already changed.
    EXPECT_EQ(screen().message(),
              QStringLiteral("Collected \u20B9500.00 \u00B7 Receipt FEE-20260601-0001 (GL + notice)"));
    EXPECT_TRUE(screen().amountField()->text().isEmpty());

    EXPECT_EQ(location(), QStringLiteral("/dashboard/financials/receipt"));
    // Joins what several sources know: the student and class documents, the signed-in user's name,
    // the clock's date and the amount, mode and number of the payment.
    EXPECT_EQ(feeReceiptExtraFrom(env_.receiptExtra),
              (FeeReceiptExtra{.receiptNumber = QStringLiteral("FEE-20260601-0001"),
                               .studentName = QStringLiteral("Asha Rao"),
                               .admissionNumber = QStringLiteral("ADM-st-1"),
                               .className = QStringLiteral("Class 5"),
                               .date = QStringLiteral("2026-06-01"),
                               .paymentMode = QStringLiteral("UPI"),
                               .amount = rupees(500.0),
                               .installment = QStringLiteral("Workflow"),
                               .collectedBy = QStringLiteral("Meera Iyer")}));
}

// Back from the receipt the desk shows the same year, the ledgers read again and the same selection; a
// desk opened anew starts empty.
TEST_F(FeeWorkflowScreenTest, BackFromTheReceiptTheDeskKeepsItsYearLedgersAndSelection) {
    load();
    choose(QStringLiteral("l-st-1"));
    screen().amountField()->setText(QStringLiteral("500"));
    click(screen().collectButton());
    ASSERT_EQ(location(), QStringLiteral("/dashboard/financials/receipt"));

    // The old page is gone once the receipt is shown, so `screen_` has to be taken again from the
    // window.
    ASSERT_TRUE(router()->pop());
    drainEvents();
    screen_ = qobject_cast<FeeCollectionWorkflowScreen*>(window_->currentPage());
    ASSERT_TRUE(screen_);
    EXPECT_EQ(screen().yearField()->text(), workflowYear);
    EXPECT_EQ(screen().ledgers().size(), 2u);
    ASSERT_TRUE(screen().selectedLedger());
    EXPECT_EQ(screen().selectedLedger()->id, QStringLiteral("l-st-1"));
    // 500 paid shows that the ledger was read again, since the one chosen before the collection
    // had 0 paid.
    EXPECT_EQ(screen().selectedLedger()->paidAmount, rupees(500));
    EXPECT_EQ(screen().ledgerField()->value(), QStringLiteral("l-st-1"));
    EXPECT_EQ(message(), QStringLiteral("Collected \u20B9500.00 \u00B7 Receipt FEE-20260601-0001 (GL + notice)"));

    // Going to the route, unlike popping back to it, opens a new desk that takes over neither the
    // year nor the ledgers.
    router()->go(QStringLiteral("/dashboard/financials/collection-workflow"));
    drainEvents();
    screen_ = qobject_cast<FeeCollectionWorkflowScreen*>(window_->currentPage());
    ASSERT_TRUE(screen_);
    EXPECT_TRUE(screen().yearField()->text().isEmpty());
    EXPECT_TRUE(screen().ledgers().empty());
}

// A desk whose ledgers cannot be read again on the way back keeps no selection to act on.
TEST_F(FeeWorkflowScreenTest, BackFromTheReceiptWithoutTheLedgersNothingIsSelected) {
    load();
    choose(QStringLiteral("l-st-1"));
    screen().amountField()->setText(QStringLiteral("500"));
    click(screen().collectButton());
    // Set only after the collection, so the payment succeeds and just the read on the way back
    // fails.
    env_.fees->failure = ServerFailure(QStringLiteral("no connection"));
    ASSERT_TRUE(router()->pop());
    drainEvents();
    screen_ = qobject_cast<FeeCollectionWorkflowScreen*>(window_->currentPage());
    ASSERT_TRUE(screen_);
    // The year stays, so the user can load again without typing it; the failure's text replaces
    // the message about the collection.
    EXPECT_EQ(screen().yearField()->text(), workflowYear);
    EXPECT_FALSE(screen().selectedLedger());
    EXPECT_EQ(message(), QStringLiteral("no connection"));
}

// "ghost" has a ledger but no student document. The collection still goes through, with the id in
// place of the name and the admission number and class left empty.
TEST_F(FeeWorkflowScreenTest, AReceiptOfAStudentWithoutARecordNamesTheStudentId) {
    load();
    choose(QStringLiteral("l-ghost"));
    screen().amountField()->setText(QStringLiteral("250.5"));
    click(screen().collectButton());
    const FeeReceiptExtra receipt = feeReceiptExtraFrom(env_.receiptExtra);
    EXPECT_EQ(receipt.studentName, QStringLiteral("ghost"));
    EXPECT_EQ(receipt.admissionNumber, QString());
    EXPECT_EQ(receipt.className, QString());
    EXPECT_EQ(receipt.amount, rupees(250.5));
}

// Each action writes the whole ledger computed from the one it is given: after a reload the selection is
// the reloaded ledger, so a collection after a concession keeps the discount.
TEST_F(FeeWorkflowScreenTest, AfterAReloadTheSelectionIsTheReloadedLedger) {
    load();
    choose(QStringLiteral("l-st-1"));
    screen().amountField()->setText(QStringLiteral("10"));
    click(screen().concessionButton());
    // One read for the load and one for the reload that follows the concession.
    EXPECT_EQ(env_.fees->reads.size(), 2);
    ASSERT_TRUE(screen().selectedLedger());
    EXPECT_EQ(screen().selectedLedger()->discountApplied, rupees(1000));
    EXPECT_EQ(screen().ledgerField()->value(), QStringLiteral("l-st-1"));
    // 10 percent of 10000 is 1000, so the entry's pending amount falls to 9,000.00; the text is
    // checked as well as the id because it has to be rebuilt from the reloaded ledger.
    EXPECT_EQ(screen().ledgerField()->currentText(),
              QStringLiteral("Asha Rao (ADM-st-1) \u00B7 pending \u20B99,000.00 \u00B7 Pending"));

    screen().amountField()->setText(QStringLiteral("500"));
    screen().collectButton()->click();
    const FeeLedger& stored = env_.fees->ledger(QStringLiteral("l-st-1"));
    EXPECT_EQ(stored.discountApplied, rupees(1000));
    EXPECT_EQ(stored.paidAmount, rupees(500));
    // 10000 less the discount of 1000 and the payment of 500. Collecting on the ledger as first
    // chosen would have saved a discount of 0 over the 1000.
    EXPECT_EQ(stored.pendingAmount, rupees(8500));
    EXPECT_EQ(screen().selectedLedger()->paidAmount, rupees(500));
}

TEST_F(FeeWorkflowScreenTest, ALedgerGoneFromTheReloadIsNoLongerSelected) {
    load();
    choose(QStringLiteral("l-st-1"));
    // Removes "l-st-1", the first of the list, so the reload finds only the ledger of "ghost".
    env_.fees->ledgers.erase(env_.fees->ledgers.begin());
    load();
    EXPECT_FALSE(screen().selectedLedger());
    EXPECT_FALSE(screen().ledgerField()->value());
    // The reminder needs a selection, so the banner still shows the count from the load.
    click(screen().reminderButton());
    EXPECT_EQ(message(), QStringLiteral("1 ledgers loaded"));
}

// How the picker names a ledger's student as the students' labels stand.
struct WorkflowStudentCase {
    // `name` becomes part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    AsyncValue<RecordLabels> labels;
    QString entry;
    // The text of the note about unreadable names; empty means that the note must be hidden.
    QString namesNote;
};

// Stands apart from the screen fixture because the labels must be replaced when the container is
// started, which happens in the environment's constructor.
class WorkflowLedgerStudent : public ::testing::TestWithParam<WorkflowStudentCase> {
protected:
    FeeWorkflowEnvironment env_{{studentLabelsProvider.overrideWithValue(GetParam().labels)}};
};

// The id appears only when the labels were read and lack the student. While they are loading or
// after they failed it is not known whether a record exists, so a neutral text stands in for the
// name.
TEST_P(WorkflowLedgerStudent, NamesTheStudentAndNeverShowsTheIdOfOneOnRecord) {
    env_.fees->ledgers = {workflowLedger(QStringLiteral("st-1"), 10000, 0)};
    RouterPageStack window(env_.container().read(appRouterProvider));
    window.show();
    drainEvents();
    auto* screen = qobject_cast<FeeCollectionWorkflowScreen*>(window.currentPage());
    ASSERT_TRUE(screen);
    screen->yearField()->setText(workflowYear);
    screen->loadButton()->click();
    drainEvents();
    EXPECT_EQ(screen->ledgerField()->entries(),
              QStringList{GetParam().entry + QStringLiteral(" \u00B7 pending \u20B910,000.00 \u00B7 Pending")});
    auto* note = screen->findChild<QLabel*>(QStringLiteral("feeWorkflowStudentNamesError"));
    ASSERT_TRUE(note);
    // The note's visibility follows from the expected text, so the three cases without a note also
    // check that it stays hidden.
    EXPECT_EQ(note->isVisible(), !GetParam().namesNote.isEmpty());
    EXPECT_EQ(note->text(), GetParam().namesNote);
}

// Covers the labels as read with the student, read without it, still loading and failed; only the
// failure brings up the note, which ends in the failure's own message.
INSTANTIATE_TEST_SUITE_P(
    FeeWorkflow, WorkflowLedgerStudent,
    ::testing::Values(
        WorkflowStudentCase{
            "read", AsyncValue<RecordLabels>::data({{"st-1", "Asha Rao (ADM-st-1)"}}), "Asha Rao (ADM-st-1)", {}},
        WorkflowStudentCase{"studentSinceRemoved", AsyncValue<RecordLabels>::data({}), "Student not found (st-1)", {}},
        WorkflowStudentCase{"whileReading", AsyncValue<RecordLabels>::loading(), "Loading student\u2026", {}},
        WorkflowStudentCase{"readFailed", AsyncValue<RecordLabels>::error(ServerFailure(QStringLiteral("offline"))),
                            "Student name unavailable", "Student names could not be read: offline"}),
    [](const ::testing::TestParamInfo<WorkflowStudentCase>& info) { return std::string(info.param.name); });

// The charge is tied to the due date: the same date is refused the second time, while another date
// adds to the fine already there.
TEST_F(FeeWorkflowScreenTest, ALateFeeIsChargedOncePerDueDate) {
    load();
    choose(QStringLiteral("l-st-1"));
    // The figures fit 50 plus 0.1 percent of the pending amount for each day after 7 days of
    // grace: 2 May to 1 June is 30 days, so 23 count, and 50 + 10000 x 0.001 x 23 = 280.
    click(screen().lateFeeButton());
    EXPECT_EQ(message(), QStringLiteral("Late fee applied: \u20B9280.00"));
    EXPECT_EQ(env_.fees->ledger(QStringLiteral("l-st-1")).fineApplied, rupees(280));
    EXPECT_EQ(screen().selectedLedger()->fineApplied, rupees(280));

    click(screen().lateFeeButton());
    EXPECT_EQ(message(), QStringLiteral("Late fee already applied for 2026-05-02"));
    // The refusal must leave the fine at 280, not 560.
    EXPECT_EQ(env_.fees->ledger(QStringLiteral("l-st-1")).fineApplied, rupees(280));

    // Another due date is another charge: 24 whole days after its grace on the pending 10280.
    screen().dueDateField()->setValue(QDateTime(QDate(2026, 5, 1), QTime(0, 0)));
    click(screen().lateFeeButton());
    // 1 May at midnight to 1 June at 9:00 is 31 whole days, so 50 + 10280 x 0.001 x 24 = 296.72.
    EXPECT_EQ(message(), QStringLiteral("Late fee applied: \u20B9296.72"));
    // The second charge is added to the first: 280 + 296.72 = 576.72.
    EXPECT_EQ(env_.fees->ledger(QStringLiteral("l-st-1")).fineApplied, rupees(576.72));
}

TEST_F(FeeWorkflowScreenTest, AConcessionTakesThePercentAndTheReasonOrConcession) {
    load();
    choose(QStringLiteral("l-st-1"));
    // The load left its count in the banner; with that gone, any message after the next click
    // would come from the concession.
    click(screen().dismissButton());
    click(screen().concessionButton());
    EXPECT_FALSE(screen().message()) << "no number: nothing happens";
    EXPECT_TRUE(stored(QStringLiteral("fee_concessions")).empty());

    // The amount field holds a percentage for this action and rupees for a collection: 10 here
    // means 1000 off a total of 10000.
    screen().amountField()->setText(QStringLiteral("10"));
    screen().reasonField()->setText(QStringLiteral("   "));
    click(screen().concessionButton());
    EXPECT_EQ(message(), QStringLiteral("Concession \u20B91,000.00 applied"));
    EXPECT_EQ(env_.fees->ledger(QStringLiteral("l-st-1")).discountApplied, rupees(1000));
    EXPECT_EQ(screen().selectedLedger()->discountApplied, rupees(1000));

    screen().reasonField()->setText(QStringLiteral(" Sibling "));
    // The amount field still holds 10, as a concession does not clear it. The second discount is
    // again 1000, taken from the total and not from the 9000 then pending, which would have given
    // 900.
    click(screen().concessionButton());
    EXPECT_EQ(env_.fees->ledger(QStringLiteral("l-st-1")).discountApplied, rupees(2000));
    QStringList reasons;
    for (const DocumentSnapshot& record : stored(QStringLiteral("fee_concessions")))
        reasons << record.data().value(QStringLiteral("reason")).toText();
    reasons.sort();
    // A blank reason is stored as "Concession", while any other is stored as typed, with its
    // spaces. The list is sorted because the order of the stored documents is not part of the
    // rule; the leading space puts " Sibling " first.
    EXPECT_EQ(reasons, (QStringList{" Sibling ", "Concession"}));
}

TEST_F(FeeWorkflowScreenTest, ADueReminderReachesTheLinkedParentOnlyAndReloadsNothing) {
    load();
    // Counted after the load, so the comparison at the end covers both reminders.
    const qsizetype reads = env_.fees->reads.size();
    choose(QStringLiteral("l-st-1"));
    click(screen().reminderButton());
    EXPECT_EQ(message(), QStringLiteral("Due reminder published"));
    const std::vector<DocumentSnapshot> notices = stored(collections::notifications);
    // A single notice in the whole collection, so neither the accountant nor anyone else was
    // written to.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices.front().data().value(QStringLiteral("userId")).toText(), QStringLiteral("parent-1"));

    // "ghost" has no parent record, so the action ends in a message instead of a notice.
    choose(QStringLiteral("l-ghost"));
    click(screen().reminderButton());
    EXPECT_EQ(message(), QStringLiteral("No parent account linked to this student"));
    EXPECT_EQ(env_.fees->reads.size(), reads);
}

// The collect button is left out because it answers a missing selection with a message of its own.
// The amount is filled in so that the concession has a valid percentage and only the missing
// ledger can stop it.
TEST_F(FeeWorkflowScreenTest, WithoutASelectedLedgerTheOtherActionsDoNothing) {
    load();
    click(screen().dismissButton());
    screen().amountField()->setText(QStringLiteral("10"));
    for (QPushButton* button : {screen().lateFeeButton(), screen().concessionButton(), screen().reminderButton()})
        click(button);
    EXPECT_FALSE(screen().message());
    // Compared with a freshly built ledger, so a change in any of its compared figures would show.
    EXPECT_EQ(env_.fees->ledger(QStringLiteral("l-st-1")), workflowLedger(QStringLiteral("st-1"), 10000, 0));
}

TEST_F(FeeWorkflowScreenTest, AScreenClosedWhileAnActionRunsDropsItsResult) {
    load();
    choose(QStringLiteral("l-st-1"));
    screen().amountField()->setText(QStringLiteral("500"));
    // Set after the load, so it first runs inside the collection, when the screen's own code is
    // still on the call stack.
    env_.fees->inside = [this] {
        // The pointer becomes null with the deletion, so a later run of the hook does not delete
        // the page twice.
        if (screen_) delete screen_.data();
    };
    screen().collectButton()->click();
    drainEvents();
    EXPECT_FALSE(screen_);
    EXPECT_EQ(env_.fees->payments.size(), 1u) << "the payment itself is stored";
    EXPECT_EQ(location(), QStringLiteral("/dashboard/financials/collection-workflow")) << "no receipt opens";
}

} // namespace
} // namespace morvik
