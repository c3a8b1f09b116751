/*
 * Builds the setting in which fee ledger views are tested: an in-memory repository, a signed-in
 * container with its providers overridden, a router over the fee routes and a window that shows
 * the current page. A test fills the fixture's lists, then calls open(), which creates the
 * environment, copies the lists into its repository, shows the window and navigates. From then on
 * the test reads the page through the helpers and changes the repository through env_->fees,
 * because the fixture's own lists are not consulted again.
 */
#pragma once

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
#include "app/features/students/presentation/student_labels.h"
#include "app/shell/routes/fee_receipt_extra.h"
#include "app/features/school_structure/data/school_structure_collections.h"
#include "app/features/students/data/student_collections.h"

#include "app/features/students/student_fixtures.h"
#include "support/event_loop.h"
#include "support/routed_screens.h"
#include "support/signed_in_container.h"
#include "support/money_testing.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <functional>

// Header only: the fee ledger list, ledger and payment form tests share this harness.
namespace morvik::testing {

// `inline` gives the test programs one shared object even when several source files include this
// header.
inline const QString ledgerViewsSchool = QStringLiteral("A");
inline const QString ledgerViewsYear = QStringLiteral("2026-2027");

// Ledgers and payments in plain lists: a student's ledger by student and year, payments by ledger id, a
// recorded payment kept (or refused with `failure`). `inside` runs within the payment's recording.
class FeeLedgerViewsRepository final : public FeeRepository {
public:
    FailureOr<std::vector<FeeStructure>> getFeeStructures(const QString&, const QString&) override {
        return std::vector<FeeStructure>();
    }
    // Both school and year must match, so a ledger with another year is left out without any
    // error. The failure is checked first and hides all data.
    FailureOr<std::vector<FeeLedger>> getStudentLedgers(const QString& school, const QString& year) override {
        if (failure) return *failure;
        std::vector<FeeLedger> found;
        for (const FeeLedger& ledger : ledgers)
            if (ledger.schoolId == school && ledger.academicYear == year) found.push_back(ledger);
        return found;
    }
    // Reuses the filter above, so a failure passes straight through. The unreadable ids are added
    // as they stand, without regard to school or year.
    FailureOr<ReadableRecords<FeeLedger>> getStudentLedgerList(const QString& school, const QString& year) override {
        auto found = getStudentLedgers(school, year);
        if (!found) return found.failure();
        return ReadableRecords<FeeLedger>{std::move(*found), unreadable};
    }
    FailureOr<std::optional<FeeLedger>> getLedgerForStudent(const QString& school, const QString& student,
                                                            const QString& year) override {
        // `failure` is not consulted here or in getPayments, so a test can refuse the list or a
        // recording while a single ledger still loads.
        for (const FeeLedger& ledger : ledgers)
            if (ledger.schoolId == school && ledger.studentId == student && ledger.academicYear == year)
                return std::optional<FeeLedger>(ledger);
        return std::optional<FeeLedger>();
    }
    FailureOr<std::vector<FeePayment>> getPayments(const QString&, const QString& ledgerId) override {
        std::vector<FeePayment> found;
        for (const FeePayment& payment : payments)
            if (payment.ledgerId == ledgerId) found.push_back(payment);
        return found;
    }
    FailureOr<void> recordPayment(const FeePayment& payment) override {
        // Runs before the failure check and before the payment is stored, so a callback sees the
        // state during the call even when the payment is then refused. The check is needed because
        // calling an empty std::function throws.
        if (inside) inside();
        if (failure) return *failure;
        // The ledgers are left as they were: a recorded payment does not change their paid or
        // pending figures.
        payments.push_back(payment);
        return {};
    }
    FailureOr<void> saveFeeLedger(const FeeLedger&) override { return {}; }
    FailureOr<FeeDashboardMetrics> getDashboardMetrics(const QString&, const QString&) override {
        return Json::object();
    }

    std::vector<FeeLedger> ledgers;
    // The ids of stored ledgers that do not read, as a list of the store names them.
    QStringList unreadable;
    std::vector<FeePayment> payments;
    std::optional<Failure> failure;
    std::function<void()> inside;
};

// The id is derived from the student, "st-1" giving "l-st-1", and payments refer to the ledger by
// that id. The amounts passed as Money() are blank until withEngineFigures has run.
inline FeeLedger ledgerViewsLedger(const QString& student, double total, double paid) {
    return withEngineFigures(FeeLedger{QStringLiteral("l-") + student, ledgerViewsSchool, student, ledgerViewsYear,
                                       QStringLiteral("fs"), rupees(total), rupees(paid), Money(), Money(), Money(),
                                       QString()});
}

// `day` is a day of May 2026, so it must lie between 1 and 31. The local time of 23:30 is close to
// midnight: reading it half an hour or more ahead would show the next day's date.
inline FeePayment ledgerViewsPayment(const QString& id, const QString& ledgerId, double amount, const QString& receipt,
                                     int day) {
    return FeePayment{id,
                      ledgerViewsSchool,
                      ledgerId,
                      QString(),
                      rupees(amount),
                      QStringLiteral("Cash"),
                      PreciseDateTime(QDateTime(QDate(2026, 5, day), QTime(23, 30))),
                      receipt,
                      QString()};
}

// The three views under their routes for the given user of school A (none: signed out), on 1 June 2026,
// with student "st-1" of "Class 5" on record; the receipt page is a stub that keeps its extra object.
class FeeLedgerViewsEnvironment : public testing::SignedInContainer {
public:
    // `studentLabels`, when given, stands for the students' labels as read (loading, failed).
    explicit FeeLedgerViewsEnvironment(std::optional<AppUser> user,
                                       std::optional<AsyncValue<RecordLabels>> studentLabels = std::nullopt)
        : SignedInContainer(std::move(user)) {
        // `fees` has its initial value by now, because member initialisers run before the
        // constructor body. Provider and tests share that one object, so a later change through
        // `fees` reaches the views. The router's lambda captures `this`, so the environment must
        // stay in place while the router is in use.
        std::vector<ProviderOverride> overrides{
            feeRepositoryProvider.overrideWithValue(std::shared_ptr<FeeRepository>(fees)),
            feeDefaultAcademicYearProvider.overrideWithValue(ledgerViewsYear),
            hybridOfflineBootstrapProvider.overrideWithValue(nullptr), clockProvider.overrideWithValue(&clock()),
            appRouterProvider.overrideWith([this](Ref& ref) {
                ProviderContainer& container = ref.container();
                // Child patterns continue the parent's path, so "ledger/:studentId" answers
                // "/dashboard/financials/ledger/st-1".
                std::vector<Route> routes{
                    {.pattern = "/dashboard/financials",
                     .page = [](const RouteState&) -> QWidget* { return new QLabel("home"); },
                     .children = {{.pattern = "ledgers", .page = studentFeesListPage(container)},
                                  {.pattern = "ledger/:studentId", .page = studentFeeLedgerPage(container)},
                                  {.pattern = "collection/:ledgerId", .page = feeCollectionPage(container)},
                                  {.pattern = "receipt", .page = [this](const RouteState& state) -> QWidget* {
                                       receiptExtra = state.extra;
                                       return new QLabel("receipt");
                                   }}}}};
                // The Redirect is empty, so a signed-out user or a role without rights still
                // reaches the view and its own handling can be tested.
                return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                   QStringLiteral("/dashboard/financials"));
            })};
        // Without this override the labels come from the provider itself and thus from the records
        // stored below.
        if (studentLabels) overrides.push_back(studentLabelsProvider.overrideWithValue(*studentLabels));
        start(std::move(overrides));
        Student student = testing::sampleStudent(QStringLiteral("st-1"), ledgerViewsSchool);
        student.classId = QStringLiteral("class-5");
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions cannot be used in a
        // constructor. A failed write is reported and the setup goes on.
        EXPECT_TRUE(documents().collection(collections::students).doc(student.id).set(studentToDocument(student)));
        // The student above refers to this class by its id, and the name "Class 5" is held here
        // alone.
        EXPECT_TRUE(
            documents()
                .collection(collections::classes)
                .doc(QStringLiteral("class-5"))
                .set(classToDocument(ClassEntity{QStringLiteral("class-5"), ledgerViewsSchool,
                                                 QStringLiteral("ay-2026"), QStringLiteral("Class 5"), 5, true})));
    }

    std::shared_ptr<FeeLedgerViewsRepository> fees = std::make_shared<FeeLedgerViewsRepository>();
    // Empty until the receipt route is first built; each later build replaces it.
    std::any receiptExtra;
};

inline AppUser ledgerViewsUser(UserRole role) {
    return AppUser{.uid = QStringLiteral("u-1"), .role = role, .schoolId = ledgerViewsSchool};
}

class FeeLedgerViewsTest : public ::testing::Test {
protected:
    // The lists must be filled before this call. The repository receives them before go() builds
    // the requested page, so its first load finds them. Passing std::nullopt opens the views
    // signed out.
    void open(const QString& location, std::optional<AppUser> user = ledgerViewsUser(UserRole::accountant)) {
        env_ = std::make_unique<FeeLedgerViewsEnvironment>(std::move(user), studentLabels_);
        env_->fees->ledgers = ledgers_;
        env_->fees->payments = payments_;
        env_->fees->unreadable = unreadable_;
        window_ = std::make_unique<RouterPageStack>(router());
        window_->resize(1000, 800);
        window_->show();
        go(location);
    }
    // Takes the window and its pages down while the container and router they use still exist.
    void TearDown() override { window_.reset(); }

    std::shared_ptr<AppRouter> router() { return env_->container().read(appRouterProvider); }
    QString location() { return router()->current().state.matchedLocation; }
    void go(const QString& to) {
        // Events are drained so that the new page and its loads have had their turn before a test
        // reads them.
        router()->go(to);
        drainEvents();
    }
    QWidget* page() { return window_->currentPage(); }
    // Without a name the search goes by type alone. A wrong count is reported but does not stop
    // the test: the result is null when nothing matches and the first match when there are
    // several, so callers check for null.
    template <class T> T* only(const QString& name = QString()) {
        const QList<T*> found = page()->findChildren<T*>(name);
        EXPECT_EQ(found.size(), 1) << name.toStdString();
        return found.isEmpty() ? nullptr : found.front();
    }
    QString centredText() {
        auto* slot = page()->findChild<ContentSlot*>();
        auto* label = slot && slot->content() ? slot->content()->findChild<QLabel*>() : nullptr;
        // findChild looks at descendants and not at the object itself, so a slot whose content is
        // the label needs this second look. With no label at all the result is an empty string.
        if (!label && slot) label = qobject_cast<QLabel*>(slot->content());
        return label ? label->text() : QString();
    }
    QList<ListTile*> tiles() { return page()->findChildren<ListTile*>(); }
    QString snackText() { return testing::shownSnackMessage(*window_); }

    std::vector<FeeLedger> ledgers_;
    QStringList unreadable_;
    std::vector<FeePayment> payments_;
    // When left unset, the environment does not override the student labels.
    std::optional<AsyncValue<RecordLabels>> studentLabels_;
    std::unique_ptr<FeeLedgerViewsEnvironment> env_;
    // Declared after env_, so it is destroyed first even without TearDown().
    std::unique_ptr<RouterPageStack> window_;
};

} // namespace morvik::testing
