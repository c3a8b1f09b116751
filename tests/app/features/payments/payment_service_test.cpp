/*
 * Tests PaymentService from the request to the stored document: online starts, offline records,
 * refunds, completion, history, figures and gateway settings. In most tests the service works over
 * an in-memory database as the signed-in user and under the access rules, while the test stores
 * and inspects documents as the service identity. The database caller is worked out when
 * makeService runs, so a test changes the user before that call. Parameterized fixtures run one
 * body over a table of cases, and the last fixture repeats the settings and paging checks on both
 * memory and SQLite.
 */
#include "app/features/payments/data/payment_service.h"

#include "app/core/async/future_outcome.h"
#include "app/core/utils/money_input.h"
#include "app/core/utils/money_text.h"
#include "app/shell/tenant_access_rule_table.h"
#include "app/core/session/user_role.h"
#include "morvik/platform/clock.h"

#include "document_database/memory_document_database.h"
#include "document_database/sqlite_document_database.h"
#include "document_database/tenant_access_rules.h"
#include "support/event_loop.h"
#include "support/money_testing.h"
#include "support/ruled_signed_in_container.h"
#include "support/temporary_folder.h"
#include "app/features/payments/data/payment_collections.h"

#include <gtest/gtest.h>

#include <QtCore/QRegularExpression>

namespace morvik {
namespace {

using testing::drainEvents;

const QString paymentSchoolA = QStringLiteral("school-a");
const QString paymentSchoolB = QStringLiteral("school-b");

// Runs pending events, then folds two levels of failure into one: a future that failed, and a
// refusal inside its result. As a template it serves both online starts, which return a value, and
// refunds, which return none.
template <class T> FailureOr<T> paymentAnswer(const QFuture<FailureOr<T>>& future) {
    drainEvents();
    EXPECT_TRUE(future.isFinished());
    const FailureOr<FailureOr<T>> outcome = futureOutcome(future);
    if (!outcome) return outcome.failure();
    return *outcome;
}

// A payment service over an in-memory database under the application's access rules, for a user of
// school A (an accountant unless a test signs in another before making the service; the school in
// effect may be changed by a test). The test arranges and inspects the documents past the rules.
class PaymentServiceTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the backend already exists. It is passed
    // twice: the rules guard it and are also built on it.
    PaymentServiceTest() { backend->setAccessRules(tenantAccessRulesFor(backend, tenantAccessRuleTable())); }

    // The user and the school are read through `this` when the service asks for them, so the
    // service must not outlive the fixture.
    std::shared_ptr<PaymentService> makeService() {
        // Copied into the lambda below, whose mutable copy does the counting; another service made
        // in the same test starts again at 1.
        int counter = 0;
        return std::make_shared<PaymentService>(PaymentService::Sources{
            DocumentDatabase(backend, testing::ruledCallerOf(user)),
            RegisterAccessSources{[this] { return user; }, [this] { return school; }}, &clock, [counter]() mutable {
                // The count is written in hex, four wide and padded with the letter a: the first
                // id starts with aaa1b2c3, the second with aaa2b2c3. Tests can thus foretell a
                // receipt made from the first eight digits.
                return QStringLiteral("%1b2c3d4-0000-4000-8000-000000000000").arg(++counter, 4, 16, QLatin1Char('a'));
            }});
    }

    PaymentInitRequest request(PaymentProviderType provider, Money amount = rupees(1500)) const {
        PaymentInitRequest r;
        r.schoolId = paymentSchoolA;
        r.studentId = QStringLiteral("STU-1");
        r.amount = amount;
        r.provider = provider;
        r.description = QStringLiteral("Fee payment");
        return r;
    }

    OfflinePaymentRecord offline(PaymentProviderType provider = PaymentProviderType::cash,
                                 Money amount = rupees(800)) const {
        // Filled by position, so the values must keep the order of the struct's fields.
        return OfflinePaymentRecord{amount,   false,          std::nullopt,           QString(),
                                    provider, paymentSchoolA, QStringLiteral("STU-2")};
    }

    // Writes a transaction as stored by an earlier version or another tool.
    QString put(const DocumentMap& data, const QString& id = {}) {
        // With no id given, the database chooses one.
        const DocumentReference document = id.isEmpty() ? transactions().doc() : transactions().doc(id);
        EXPECT_TRUE(document.set(data));
        return document.id();
    }
    // Stores a payment in any status, including those a test could not reach through the service
    // in one step. The creation time comes from the clock, so set the clock first when order
    // matters.
    QString putWith(PaymentTxnStatus status, PaymentProviderType provider, Money amount = rupees(100),
                    const QString& school = paymentSchoolA) {
        PaymentTransaction t;
        t.schoolId = school;
        t.studentId = QStringLiteral("STU-9");
        t.amount = amount;
        t.provider = provider;
        t.status = status;
        t.createdAt = clock.now();
        t.providerOrderId = QStringLiteral("ref-1");
        return put(paymentTransactionToDocument(t));
    }
    CollectionReference transactions() const { return database.collection(collections::paymentTransactions); }
    DocumentMap stored(const QString& id) const { return transactions().doc(id).get()->data(); }
    qsizetype storedCount() const { return transactions().get()->size(); }

    std::shared_ptr<MemoryDocumentDatabase> backend = std::make_shared<MemoryDocumentDatabase>();
    // The service identity passes the access rules, so the test sees what is really stored,
    // whoever is signed in.
    DocumentDatabase database{backend, serviceCallerIdentity()};
    ManualClock clock{QDateTime(QDate(2026, 12, 13), QTime(14, 5), Qt::LocalTime)};
    std::optional<AppUser> user =
        AppUser{.uid = QStringLiteral("acc-1"), .role = UserRole::accountant, .schoolId = paymentSchoolA};
    // The school in effect, held apart from the user's own school so that a test can clear it or
    // sign in a user who has none.
    std::optional<QString> school = paymentSchoolA;
};

TEST_F(PaymentServiceTest, AnOnlineStartWithoutAGatewayIsRefusedAndStoresNothing) {
    const auto service = makeService();
    for (PaymentProviderType provider :
         {PaymentProviderType::cash, PaymentProviderType::cheque, PaymentProviderType::other}) {
        // The service must refuse these before it stores anything, as the count after the loop
        // confirms.
        const auto started = paymentAnswer(service->initiateOnlinePayment(request(provider)));
        ASSERT_FALSE(started);
        EXPECT_EQ(started.failure().message, QStringLiteral("Unsupported payment provider"));
    }
    EXPECT_EQ(storedCount(), 0);
}

// An amount of no paise or fewer starts no order and records nothing; a typed amount below a paisa or
// with a third decimal never becomes one (see PaymentTypedAmountTest).
TEST_F(PaymentServiceTest, AnAmountOfNoPaiseOrFewerIsRefused) {
    const auto service = makeService();
    // No paise, one paisa below zero and minus five rupees: the limit itself, its nearest
    // neighbour and a plain negative.
    for (const Money amount : {Money(), Money::fromPaise(-1), rupees(-5)}) {
        const auto started =
            paymentAnswer(service->initiateOnlinePayment(request(PaymentProviderType::razorpay, amount)));
        ASSERT_FALSE(started) << plainMoneyText(amount).toStdString();
        EXPECT_EQ(started.failure().message, moneyInputMessage);
        const auto recorded = service->recordOfflinePayment(offline(PaymentProviderType::cash, amount));
        ASSERT_FALSE(recorded) << plainMoneyText(amount).toStdString();
        EXPECT_EQ(recorded.failure().message, moneyInputMessage);
    }
    EXPECT_EQ(storedCount(), 0);
    // One valid amount goes through the same service, which shows that the refusals came from the
    // amounts and not from the setup.
    ASSERT_TRUE(paymentAnswer(service->initiateOnlinePayment(request(PaymentProviderType::razorpay, rupees(100.5)))));
    EXPECT_EQ(storedCount(), 1);
}

// One typed amount on its way to the stored document and the gateway: the paise the field's text
// parses to (none: refused under the field), the number of rupees the document keeps, and, read back,
// the same paise, which a card gateway is asked for exactly.
struct PaymentTypedAmountCase {
    const char* typed;
    std::optional<qint64> paise;
    // Not used when paise has no value, because such a text is never stored.
    double stored = 0;
};

// PaymentServiceTest is already a gtest fixture, so the parameter comes in through
// WithParamInterface; deriving from TestWithParam as well would bring in the Test base twice.
class PaymentTypedAmountTest : public PaymentServiceTest,
                               public ::testing::WithParamInterface<PaymentTypedAmountCase> {};

TEST_P(PaymentTypedAmountTest, IsStoredInRupeesAndReadBackToTheSamePaise) {
    const PaymentTypedAmountCase& c = GetParam();
    const QString typed = QString::fromUtf8(c.typed);
    const std::optional<Money> amount = parseMoneyInput(typed);
    // A refused text yields no Money, so there is nothing to hand to the service and the case ends
    // here.
    if (!c.paise) {
        EXPECT_EQ(amount, std::nullopt);
        EXPECT_EQ(moneyInputProblem(typed), moneyInputMessage);
        return;
    }
    ASSERT_EQ(amount, Money::fromPaise(*c.paise));
    const auto service = makeService();
    const auto started = paymentAnswer(service->initiateOnlinePayment(request(PaymentProviderType::stripe, *amount)));
    ASSERT_TRUE(started) << started.failure().message.toStdString();
    // The card gateway gets whole paise, taken from the amount and not from the rupees in the
    // document.
    EXPECT_EQ(started->payload["amount"].get<qint64>(), *c.paise);
    ASSERT_TRUE(service->recordOfflinePayment(offline(PaymentProviderType::cash, *amount)));
    const auto all = transactions().get();
    // One document from the online start and one from the offline record; the loop checks that
    // both ways store the same number.
    ASSERT_EQ(all->size(), 2);
    for (const DocumentSnapshot& document : *all) {
        EXPECT_EQ(document.get("amount"), DocumentValue(c.stored));
        // The document holds a double, so reading has to go to the nearest paisa: "1250.10" is
        // stored as 1250.1 and must come back as 125010 paise.
        EXPECT_EQ(paymentTransactionFromDocument(document.id(), document.data(), clock.now()).amount, *amount);
    }
}

// Spaces around " 100.5 " are ignored. 100.005 and 0.004 are refused for their third decimal, not
// rounded, and digits grouped with commas are refused too. 99999999.99 gives 9999999999 paise,
// which does not fit in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Amounts, PaymentTypedAmountTest,
    ::testing::Values(PaymentTypedAmountCase{"1500", 150000, 1500.0}, PaymentTypedAmountCase{" 100.5 ", 10050, 100.5},
                      PaymentTypedAmountCase{"0.10", 10, 0.1}, PaymentTypedAmountCase{"0.2", 20, 0.2},
                      PaymentTypedAmountCase{"0.01", 1, 0.01}, PaymentTypedAmountCase{"1250.10", 125010, 1250.1},
                      PaymentTypedAmountCase{"99999999.99", 9999999999, 99999999.99},
                      PaymentTypedAmountCase{"100.005", std::nullopt}, PaymentTypedAmountCase{"0.004", std::nullopt},
                      PaymentTypedAmountCase{"-5", std::nullopt}, PaymentTypedAmountCase{"0", std::nullopt},
                      PaymentTypedAmountCase{"0.00", std::nullopt}, PaymentTypedAmountCase{"abc", std::nullopt},
                      PaymentTypedAmountCase{"9,99,99,999.99", std::nullopt}));

// What documents written before amounts were paise read as: the nearest paisa, on the amount and the
// refund, and the history shows it with two decimals.
TEST_F(PaymentServiceTest, StoredAmountsReadToTheNearestPaisa) {
    struct Stored {
        double number;
        qint64 paise;
        const char* shown;
    };
    for (const Stored& old :
         {Stored{1234.5, 123450, "\u20B91234.50"}, Stored{0.1 + 0.2, 30, "\u20B90.30"},
          Stored{3750.2999999999997, 375030, "\u20B93750.30"}, Stored{1250.1 + 2500.2, 375030, "\u20B93750.30"},
          Stored{99999999.99, 9999999999, "\u20B999999999.99"}}) {
        // The refund amount gets the same number, so both fields are checked against one expected
        // value.
        const QString id = put(DocumentMap{{"amount", old.number}, {"refundAmount", old.number}});
        const PaymentTransaction t = paymentTransactionFromDocument(id, stored(id), clock.now());
        EXPECT_EQ(t.amount, Money::fromPaise(old.paise)) << old.number;
        EXPECT_EQ(t.refundAmount, Money::fromPaise(old.paise)) << old.number;
        EXPECT_EQ(plainMoneyText(t.amount), QString::fromUtf8(old.shown));
    }
}

// Payments of odd paise sum exactly: ₹0.10 + ₹0.20 is ₹0.30, and large amounts lose no paisa.
TEST_F(PaymentServiceTest, TheFiguresSumTypedAmountsToThePaisa) {
    const auto service = makeService();
    for (const char* typed : {"0.10", "0.20", "99999999.99", "99999999.99"})
        ASSERT_TRUE(service->recordOfflinePayment(offline(PaymentProviderType::cash, *parseMoneyInput(typed))));
    for (const char* typed : {"0.10", "0.20"})
        ASSERT_TRUE(paymentAnswer(
            service->initiateOnlinePayment(request(PaymentProviderType::razorpay, *parseMoneyInput(typed)))));
    const auto figures = service->analytics(paymentSchoolA);
    ASSERT_TRUE(figures) << figures.failure().message.toStdString();
    // Offline records count as successes: 10 + 20 + 2 x 9999999999 = 20000000028 paise. The
    // constant is too large for an int, so the sum is done in a 64-bit type and does not overflow.
    EXPECT_EQ(figures->successTotal, Money::fromPaise(10 + 20 + 2 * 9999999999));
    // Online starts stay pending until they are completed, so only 10 + 20 paise count here.
    EXPECT_EQ(figures->pendingTotal, Money::fromPaise(30));
}

TEST_F(PaymentServiceTest, AUpiStartStoresAPendingSimulatedTransaction) {
    const auto service = makeService();
    PaymentInitRequest upi = request(PaymentProviderType::upi);
    // These fields differ from the defaults of the request, so the checks below show which of them
    // reach the stored transaction.
    upi.ledgerId = QStringLiteral("L-7");
    upi.isPartial = true;
    upi.currency = QStringLiteral("USD");
    const auto started = paymentAnswer(service->initiateOnlinePayment(upi));
    ASSERT_TRUE(started) << started.failure().message.toStdString();
    EXPECT_TRUE(started->ok);
    EXPECT_TRUE(started->simulated);
    ASSERT_TRUE(started->reference);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^UPI[0-9A-F]{8}$")).match(*started->reference).hasMatch());
    // The payload, the returned reference and the stored providerOrderId must agree, since the
    // reference is what links the transaction to the gateway's order.
    EXPECT_EQ(started->payload["transactionRef"].get<std::string>(), started->reference->toStdString());

    const auto all = transactions().get();
    ASSERT_EQ(all->size(), 1);
    const PaymentTransaction t =
        paymentTransactionFromDocument(all->documents()[0].id(), all->documents()[0].data(), clock.now());
    EXPECT_EQ(t.status, PaymentTxnStatus::pending);
    EXPECT_EQ(t.providerOrderId, started->reference);
    // An online receipt number is RCP- and the clock's time in milliseconds, which a test can
    // foretell because the clock stands still.
    EXPECT_EQ(t.receiptNumber, QStringLiteral("RCP-") + QString::number(clock.now().toMSecsSinceEpoch()));
    EXPECT_EQ(t.currency, QStringLiteral("INR")); // the request's currency goes to the gateway only
    EXPECT_EQ(t.ledgerId, QStringLiteral("L-7"));
    EXPECT_TRUE(t.isPartial);
    EXPECT_FALSE(t.isOffline);
    EXPECT_EQ(t.createdAt, clock.now());
    // Comparing the whole map also proves that no further key is stored.
    EXPECT_EQ(t.metadata, (DocumentMap{{"simulated", true}, {"description", "Fee payment"}}));
}

TEST_F(PaymentServiceTest, ReceiptNumbersNeverRepeatWithinOneMillisecondOrWhenTheClockGoesBack) {
    const auto service = makeService();
    QStringList numbers;
    for (int at = 0; at < 3; ++at) {
        // The first two starts fall in the same millisecond, and the third comes after the clock
        // has gone back five seconds.
        if (at == 2) clock.advanceMs(-5000);
        ASSERT_TRUE(paymentAnswer(service->initiateOnlinePayment(request(PaymentProviderType::razorpay))));
    }
    for (const DocumentSnapshot& document : *transactions().get())
        numbers << document.get(QStringLiteral("receiptNumber")).toText();
    // Sorted because the documents need not come back in the order they were written. The numbers
    // have equally many digits, so text order is also number order.
    numbers.sort();
    // The clock is now five seconds behind, so adding them gives the time of the first start. When
    // the clock is not past the last number, the next number is the last plus one: ms, ms + 1, ms
    // + 2.
    const qint64 ms = clock.now().addMSecs(5000).toMSecsSinceEpoch();
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("RCP-%1").arg(ms), QStringLiteral("RCP-%1").arg(ms + 1),
                                    QStringLiteral("RCP-%1").arg(ms + 2)}));
}

TEST_F(PaymentServiceTest, AnOfflineRecordIsASuccessUnderAnOffReceipt) {
    const auto service = makeService();
    OfflinePaymentRecord cheque = offline(PaymentProviderType::cheque);
    cheque.ledgerId = QStringLiteral("L-1");
    const auto recorded = service->recordOfflinePayment(cheque);
    ASSERT_TRUE(recorded) << recorded.failure().message.toStdString();
    // OFF- and the first eight characters of the first id in capitals: aaa1b2c3 becomes AAA1B2C3.
    EXPECT_EQ(recorded->receiptNumber, QStringLiteral("OFF-AAA1B2C3"));
    EXPECT_EQ(recorded->status, PaymentTxnStatus::success);
    EXPECT_TRUE(recorded->isOffline);
    const DocumentMap data = stored(recorded->id);
    EXPECT_EQ(paymentTransactionFromDocument(recorded->id, data, clock.now()).receiptNumber, recorded->receiptNumber);
    // Empty notes and empty metadata are stored as empty values, while a missing gateway order
    // leaves out its key altogether, as the last check shows.
    EXPECT_EQ(data.value("notes"), DocumentValue(QString()));
    EXPECT_EQ(data.value("ledgerId"), DocumentValue("L-1"));
    EXPECT_EQ(data.value("provider"), DocumentValue("cheque"));
    EXPECT_EQ(data.value("metadata"), DocumentValue(DocumentMap{}));
    EXPECT_FALSE(data.contains("providerOrderId"));
}

struct PaymentRefundCase {
    const char* name;
    PaymentProviderType provider;
    std::optional<QString> refusal; // none: refunded
};

class PaymentServiceRefund : public PaymentServiceTest, public ::testing::WithParamInterface<PaymentRefundCase> {};

TEST_P(PaymentServiceRefund, RefundsThroughTheGatewayOrLeavesTheTransactionAsItWas) {
    const PaymentRefundCase& c = GetParam();
    const auto service = makeService();
    // Refunds the full amount of a successful payment, so the method of payment is the only thing
    // that can cause a refusal.
    const QString id = putWith(PaymentTxnStatus::success, c.provider, rupees(1200));
    const DocumentMap before = stored(id);
    const auto refunded = paymentAnswer(service->refund(id, rupees(1200)));
    if (c.refusal) {
        ASSERT_FALSE(refunded) << c.name;
        EXPECT_EQ(refunded.failure().message, *c.refusal);
        // The gateway is asked before the document is changed, so a refusal leaves every field as
        // it was.
        EXPECT_EQ(stored(id), before) << c.name;
        return;
    }
    ASSERT_TRUE(refunded) << c.name << " " << refunded.failure().message.toStdString();
    const DocumentMap after = stored(id);
    EXPECT_EQ(after.value("status"), DocumentValue("refunded"));
    EXPECT_EQ(after.value("refundAmount"), DocumentValue(1200.0));
    // The service supplies the note and the time itself; the caller gives just the id and the
    // amount.
    EXPECT_EQ(after.value("notes"), DocumentValue("Admin refund"));
    EXPECT_TRUE(after.value("refundedAt").isTimestamp());
}

// Cash and cheque have no gateway, so their refund is only recorded. UPI has a gateway, but it
// turns refunds down.
INSTANTIATE_TEST_SUITE_P(Providers, PaymentServiceRefund,
                         ::testing::Values(PaymentRefundCase{"upi", PaymentProviderType::upi,
                                                             QStringLiteral("UPI refunds require bank process")},
                                           PaymentRefundCase{"razorpay", PaymentProviderType::razorpay, std::nullopt},
                                           PaymentRefundCase{"stripe", PaymentProviderType::stripe, std::nullopt},
                                           PaymentRefundCase{"cash", PaymentProviderType::cash, std::nullopt},
                                           PaymentRefundCase{"cheque", PaymentProviderType::cheque, std::nullopt}),
                         [](const ::testing::TestParamInfo<PaymentRefundCase>& info) {
                             return std::string(info.param.name);
                         });

// A super administrator previewing school A may read every school's payments under the rules; the
// service still reaches only those of the school in effect (an accountant's reach: PaymentConfigRulesTest).
TEST_F(PaymentServiceTest, TransactionsByIdAreThoseOfTheSchoolInEffectOnly) {
    // This user has no school of their own while `school` still says A, so the school must come
    // from the one in effect and not from the user.
    user = AppUser{.uid = QStringLiteral("op-1"), .role = UserRole::superAdmin};
    const auto service = makeService();
    const QString other = putWith(PaymentTxnStatus::pending, PaymentProviderType::cash, rupees(100), paymentSchoolB);
    const DocumentMap before = stored(other);
    // An unknown id and a payment of another school get the same answer, so the message does not
    // reveal that the second one exists.
    for (const QString& id : {QStringLiteral("missing"), other}) {
        const auto refunded = paymentAnswer(service->refund(id, rupees(100)));
        ASSERT_FALSE(refunded);
        EXPECT_EQ(refunded.failure().kind, Failure::Kind::notFound);
        EXPECT_EQ(refunded.failure().message, QStringLiteral("Transaction not found"));
        const auto marked = service->markSuccess(id);
        ASSERT_FALSE(marked);
        EXPECT_EQ(marked.failure().message, QStringLiteral("Transaction not found"));
    }
    // Neither the refund nor the completion may have changed the other school's payment.
    EXPECT_EQ(stored(other), before);
}

struct PaymentMarkCase {
    PaymentTxnStatus status;
    // True for a status that markSuccess may complete; otherwise the call is refused and the
    // document stays as it was.
    bool completes;
};

class PaymentServiceMark : public PaymentServiceTest, public ::testing::WithParamInterface<PaymentMarkCase> {};

TEST_P(PaymentServiceMark, CompletesOnlyAnOpenTransaction) {
    const PaymentMarkCase& c = GetParam();
    const auto service = makeService();
    const QString id = putWith(c.status, PaymentProviderType::razorpay);
    const DocumentMap before = stored(id);
    const auto marked = service->markSuccess(id);
    if (!c.completes) {
        ASSERT_FALSE(marked);
        EXPECT_EQ(marked.failure().message, QStringLiteral("Transaction not pending"));
        // Refusing a success again matters as much as refusing a failure: a second completion
        // would otherwise overwrite the time and payment id of the first.
        EXPECT_EQ(stored(id), before);
        return;
    }
    ASSERT_TRUE(marked) << marked.failure().message.toStdString();
    const DocumentMap after = stored(id);
    EXPECT_EQ(after.value("status"), DocumentValue("success"));
    // Completion is simulated, so a constant stands where a gateway would give its payment id.
    EXPECT_EQ(after.value("providerPaymentId"), DocumentValue("pay_mock"));
    EXPECT_TRUE(after.value("completedAt").isTimestamp());
}

// The open statuses are created, pending and processing. Partial and overdue are refused like the
// finished ones, although their names may suggest that money is still due.
INSTANTIATE_TEST_SUITE_P(Statuses, PaymentServiceMark,
                         ::testing::Values(PaymentMarkCase{PaymentTxnStatus::created, true},
                                           PaymentMarkCase{PaymentTxnStatus::pending, true},
                                           PaymentMarkCase{PaymentTxnStatus::processing, true},
                                           PaymentMarkCase{PaymentTxnStatus::success, false},
                                           PaymentMarkCase{PaymentTxnStatus::failed, false},
                                           PaymentMarkCase{PaymentTxnStatus::refunded, false},
                                           PaymentMarkCase{PaymentTxnStatus::partial, false},
                                           PaymentMarkCase{PaymentTxnStatus::overdue, false},
                                           PaymentMarkCase{PaymentTxnStatus::cancelled, false}),
                         [](const ::testing::TestParamInfo<PaymentMarkCase>& info) {
                             // The stored status name serves as the test name; it has to be unique
                             // within the suite.
                             return paymentTxnStatusNames.name(info.param.status).toStdString();
                         });

TEST_F(PaymentServiceTest, AStoredTransactionReadsWithItsDefaults) {
    // A status that is not known, a date stored as text and a whole-number amount; the other
    // fields are missing.
    const QString id = put(DocumentMap{{"status", "settled"}, {"createdAt", "2026-01-01T00:00:00"}, {"amount", 5}});
    // Thirty seconds after the clock's time, so the check on createdAt can tell the time passed in
    // from the time on the clock.
    const QDateTime readAt = clock.now().addSecs(30);
    const PaymentTransaction t = paymentTransactionFromDocument(id, stored(id), readAt);
    // An unknown status reads as pending and a missing provider as other, so an odd document still
    // loads instead of failing the whole list.
    EXPECT_EQ(t.status, PaymentTxnStatus::pending);
    EXPECT_EQ(t.provider, PaymentProviderType::other);
    EXPECT_EQ(t.createdAt, readAt);
    EXPECT_EQ(t.amount, rupees(5));
    EXPECT_EQ(t.currency, QStringLiteral("INR"));
    EXPECT_TRUE(t.schoolId.isEmpty());
    EXPECT_FALSE(t.refundAmount);
    EXPECT_FALSE(t.isOffline);
    EXPECT_TRUE(t.metadata.isEmpty());
}

TEST_F(PaymentServiceTest, TheHistoryIsTheSchoolsNewestFiftyLive) {
    const auto service = makeService();
    for (int minute = 0; minute < 55; ++minute) {
        // putWith stamps the clock's time, so the clock is set before each payment. The amount
        // equals the minute and so tells the age: of 0 to 54, the newest fifty run from 54 down to
        // 5.
        clock.set(QDateTime(QDate(2026, 12, 13), QTime(9, 0), Qt::LocalTime).addSecs(60 * minute));
        putWith(PaymentTxnStatus::success, PaymentProviderType::cash, rupees(minute));
    }
    // As new as the newest of school A, so it would take one of the fifty places if the limit were
    // applied before the school.
    putWith(PaymentTxnStatus::success, PaymentProviderType::cash, rupees(999), paymentSchoolB);
    std::vector<FailureOr<std::vector<PaymentTransaction>>> seen;
    const Subscription live = service->watchHistory(paymentSchoolA, [&](const auto& list) { seen.push_back(list); });
    drainEvents();
    // Exactly one list arrives at the start, although 56 payments were stored before the watch
    // began.
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_TRUE(seen[0]);
    ASSERT_EQ(seen[0]->size(), 50u);
    EXPECT_EQ(seen[0]->front().amount, rupees(54));
    EXPECT_EQ(seen[0]->back().amount, rupees(5));
    EXPECT_TRUE(std::all_of(seen[0]->begin(), seen[0]->end(),
                            [](const PaymentTransaction& t) { return t.schoolId == paymentSchoolA; }));

    // Moves the clock on so that the new record is newer than minute 54; at an equal time its
    // place in the list would be open.
    clock.advanceSeconds(60);
    ASSERT_TRUE(service->recordOfflinePayment(offline(PaymentProviderType::cash, rupees(77))));
    drainEvents();
    // How many lists arrive after a change is left open, so only the latest is looked at.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.back()->front().amount, rupees(77));
}

TEST_F(PaymentServiceTest, TheFiguresCountEveryTransactionOfTheSchool) {
    const auto service = makeService();
    // 600 transactions: 200 successes of 10, 100 partial of 5, 100 pending of 3, 100 refunded of 20 (half
    // of them with a refund of 8), 100 failed.
    WriteBatch batch = database.batch();
    for (int i = 0; i < 600; ++i) {
        PaymentTransaction t;
        t.schoolId = paymentSchoolA;
        t.createdAt = clock.now();
        if (i < 200) {
            t.status = PaymentTxnStatus::success;
            t.amount = rupees(10);
        } else if (i < 300) {
            t.status = PaymentTxnStatus::partial;
            t.amount = rupees(5);
        } else if (i < 400) {
            t.status = PaymentTxnStatus::pending;
            t.amount = rupees(3);
        } else if (i < 500) {
            t.status = PaymentTxnStatus::refunded;
            t.amount = rupees(20);
            // Of the hundred refunded payments, the fifty even ones give back 8 of their 20. The
            // odd ones have no refund amount, which counts as the full 20.
            if (i % 2 == 0) t.refundAmount = rupees(8);
        } else {
            t.status = PaymentTxnStatus::failed;
            t.amount = rupees(1000);
        }
        // Ids are padded to three digits, t000 to t599, so no two payments share a document.
        batch.set(transactions().doc(QStringLiteral("t%1").arg(i, 3, 10, QLatin1Char('0'))),
                  paymentTransactionToDocument(t));
        // Fills up at i = 299 and again at i = 599, so nothing is left to commit after the loop.
        // Each commit is followed by a new batch.
        if (batch.size() == 300) {
            ASSERT_TRUE(batch.commit());
            batch = database.batch();
        }
    }
    putWith(PaymentTxnStatus::success, PaymentProviderType::cash, rupees(50000), paymentSchoolB);
    const auto figures = service->analytics(paymentSchoolA);
    ASSERT_TRUE(figures) << figures.failure().message.toStdString();
    // Partial payments count as successes: 200 x 10 + 100 x 5 = 2,500 from 200 + 100 = 300
    // payments. Refunds come to 50 x 8 + 50 x 20 = 1,400. Failed payments are counted, but their
    // amounts enter no total.
    EXPECT_EQ(*figures, (PaymentAnalytics{.successTotal = rupees(2500),
                                          .pendingTotal = rupees(300),
                                          .refundedTotal = rupees(50 * 8 + 50 * 20),
                                          .successCount = 300,
                                          .failedCount = 100,
                                          .txnCount = 600}));
}

TEST_F(PaymentServiceTest, NoSchoolMeansNothingShownAndNothingRecorded) {
    // A payment exists, so the empty results below cannot come from an empty database.
    putWith(PaymentTxnStatus::success, PaymentProviderType::cash, rupees(100));
    school.reset();
    const auto service = makeService();
    // No value, an empty text and a text of spaces are all treated as having no school.
    for (const std::optional<QString>& none :
         {std::optional<QString>(), std::optional(QString()), std::optional(QStringLiteral("  "))}) {
        std::vector<FailureOr<std::vector<PaymentTransaction>>> seen;
        const Subscription live = service->watchHistory(none, [&](const auto& list) { seen.push_back(list); });
        drainEvents();
        // The watcher still gets one list, an empty one and not a failure, so a page waiting for
        // its first answer does not wait for ever.
        ASSERT_EQ(seen.size(), 1u);
        ASSERT_TRUE(seen[0]);
        EXPECT_TRUE(seen[0]->empty());
        EXPECT_EQ(service->analytics(none), FailureOr<PaymentAnalytics>(PaymentAnalytics{}));
    }
    OfflinePaymentRecord record = offline();
    // Reading without a school gives nothing, but writing without one is refused with a message,
    // because a payment stored without a school would belong to nobody.
    record.schoolId.clear();
    const auto recorded = service->recordOfflinePayment(record);
    ASSERT_FALSE(recorded);
    EXPECT_EQ(recorded.failure().message, QStringLiteral("No school assigned to your account"));
    PaymentInitRequest online = request(PaymentProviderType::razorpay);
    online.schoolId.clear();
    const auto started = paymentAnswer(service->initiateOnlinePayment(online));
    ASSERT_FALSE(started);
    EXPECT_EQ(started.failure().message, QStringLiteral("No school assigned to your account"));
    // By id too: without a school in effect no transaction is reachable.
    const QString id = transactions().get()->documents()[0].id();
    EXPECT_FALSE(service->markSuccess(id));
    // The one document is the payment stored at the start; none of the refused calls added
    // another.
    EXPECT_EQ(storedCount(), 1);
}

TEST_F(PaymentServiceTest, EachChangeNeedsItsPermission) {
    const QString pending = putWith(PaymentTxnStatus::pending, PaymentProviderType::cash);
    const QString paid = putWith(PaymentTxnStatus::success, PaymentProviderType::cash);
    const DocumentMap pendingBefore = stored(pending);
    const DocumentMap paidBefore = stored(paid);
    const QString collectRefusal = QStringLiteral("Permission denied: feesCollect");
    // Nobody signed in, and a teacher of the same school: both must get the same refusal, so being
    // in the right school is not enough.
    for (const std::optional<AppUser>& who :
         {std::optional<AppUser>(),
          std::optional(
              AppUser{.uid = QStringLiteral("t-1"), .role = UserRole::teacher, .schoolId = paymentSchoolA})}) {
        user = who;
        // Made anew for each user, because the database caller is taken from `user` at this
        // moment.
        const auto service = makeService();
        EXPECT_EQ(paymentAnswer(service->initiateOnlinePayment(request(PaymentProviderType::upi))).failure().message,
                  collectRefusal);
        EXPECT_EQ(service->recordOfflinePayment(offline()).failure().message, collectRefusal);
        EXPECT_EQ(service->markSuccess(pending).failure().message, collectRefusal);
        // Starting, recording and completing a payment need feesCollect, but a refund needs
        // feesManage.
        EXPECT_EQ(paymentAnswer(service->refund(paid, rupees(100))).failure().message,
                  QStringLiteral("Permission denied: feesManage"));
    }
    EXPECT_EQ(storedCount(), 2);
    EXPECT_EQ(stored(pending), pendingBefore);
    EXPECT_EQ(stored(paid), paidBefore);
}

TEST_F(PaymentServiceTest, TheSettingsKeepOneDocumentWithTheFixedReferences) {
    user = AppUser{.uid = QStringLiteral("admin-1"), .role = UserRole::schoolAdmin, .schoolId = paymentSchoolA};
    const auto service = makeService();
    std::vector<FailureOr<PaymentGatewayConfig>> seen;
    const Subscription live = service->watchConfig(paymentSchoolA, [&](const auto& config) { seen.push_back(config); });
    drainEvents();
    ASSERT_EQ(seen.size(), 1u);
    // A school that has saved nothing yet gets the default settings, not a failure.
    EXPECT_EQ(seen[0], FailureOr<PaymentGatewayConfig>(PaymentGatewayConfig{}));

    PaymentGatewayConfig config;
    config.razorpayEnabled = true;
    config.upiVpaPlaceholder = QStringLiteral("fees@bank");
    ASSERT_TRUE(service->saveConfig(config, paymentSchoolA, QStringLiteral("admin-1")));
    config.stripeEnabled = true;
    // The second save names another administrator, so the checks below can tell that it replaced
    // the first one in the same document.
    ASSERT_TRUE(service->saveConfig(config, paymentSchoolA, QStringLiteral("admin-2")));
    drainEvents();
    EXPECT_EQ(seen.back(), FailureOr<PaymentGatewayConfig>(config));

    const auto documents = database.collection(collections::paymentConfig).get();
    ASSERT_EQ(documents->size(), 1);
    const DocumentSnapshot& saved = documents->documents()[0];
    // The school's id is the document's id, which is why saving twice cannot leave two documents.
    EXPECT_EQ(saved.id(), paymentSchoolA);
    // The list is complete, so a new setting has to be added here as well. The last two keys are
    // not settings; the save adds them.
    EXPECT_EQ(saved.data().keys(),
              (QStringList{"razorpayEnabled", "stripeEnabled", "upiEnabled", "razorpayKeyIdPlaceholder",
                           "razorpayKeySecretRef", "stripePublishableKeyPlaceholder", "stripeSecretRef",
                           "upiVpaPlaceholder", "currency", "webhookSecretRef", "updatedBy", "updatedAt"}));
    // The test sets neither reference, so both come from the service or its defaults. They are
    // paths that name where a secret is kept.
    EXPECT_EQ(saved.get("razorpayKeySecretRef"), DocumentValue("secrets/razorpay_key_secret"));
    EXPECT_EQ(saved.get("stripeSecretRef"), DocumentValue("secrets/stripe_secret_key"));
    EXPECT_EQ(saved.get("updatedBy"), DocumentValue("admin-2"));
    EXPECT_TRUE(saved.get("updatedAt").isTimestamp());
}

TEST_F(PaymentServiceTest, OnlyAdministratorsSaveAndThePlatformsSettingsAreTheSuperAdministrators) {
    struct Saver {
        UserRole role;
        // No value means the platform's own settings, not those of a school.
        std::optional<QString> target;
        bool saved;
    };
    const Saver savers[] = {
        {UserRole::accountant, paymentSchoolA, false}, {UserRole::principal, paymentSchoolA, false},
        {UserRole::schoolAdmin, std::nullopt, false},  {UserRole::schoolAdmin, paymentSchoolA, true},
        {UserRole::superAdmin, std::nullopt, true},
    };
    for (const Saver& s : savers) {
        // Even the super administrator is given a school here, so what decides is the role
        // together with the target, not whether the user has a school.
        user = AppUser{.uid = QStringLiteral("u-1"), .role = s.role, .schoolId = paymentSchoolA};
        const auto service = makeService();
        const auto saved = service->saveConfig(PaymentGatewayConfig{}, s.target, QStringLiteral("u-1"));
        EXPECT_EQ(bool(saved), s.saved) << userRoleString(s.role).toStdString();
        if (!s.saved) {
            EXPECT_EQ(saved.failure().message, QStringLiteral("Admin access required"));
        }
    }
    QStringList ids;
    for (const DocumentSnapshot& document : *database.collection(collections::paymentConfig).get())
        ids << document.id();
    ids.sort();
    // Each of the two accepted saves made a document: the one without a target went to "global",
    // the other to the school. The three refused saves left nothing.
    EXPECT_EQ(ids, (QStringList{QStringLiteral("global"), paymentSchoolA}));
}

enum class PaymentRulesBackend { memory, sqlite };

// The gateway settings under the application's access rules, on either backend: a school's own document
// only, and "global" the platform's alone.
class PaymentConfigRulesTest : public ::testing::TestWithParam<PaymentRulesBackend> {
protected:
    void SetUp() override {
        if (GetParam() == PaymentRulesBackend::memory) {
            backend = std::make_shared<MemoryDocumentDatabase>();
        } else {
            // The SQLite files go into a temporary folder, so no test finds the documents of
            // another.
            auto opened = SqliteDocumentDatabase::open(folder.path());
            ASSERT_TRUE(opened);
            backend = std::shared_ptr<DocumentDatabaseBackend>(std::move(*opened));
        }
        backend->setAccessRules(tenantAccessRulesFor(backend, tenantAccessRuleTable()));
        const DocumentDatabase platform(backend, serviceCallerIdentity());
        // These start with UPI enabled, while a default configuration has it off. A save that
        // wrongly gets through would therefore show as a change to false.
        for (const QString& id : {paymentSchoolA, paymentSchoolB, paymentGlobalConfigId})
            ASSERT_TRUE(platform.collection(collections::paymentConfig).doc(id).set(DocumentMap{{"upiEnabled", true}}));
        // A pending payment of the other school, for the attempts of school A's accountant to
        // refund and complete it.
        ASSERT_TRUE(platform.collection(collections::paymentTransactions)
                        .doc(QStringLiteral("b-1"))
                        .set(DocumentMap{{"schoolId", paymentSchoolB}, {"status", "pending"}, {"amount", 10}}));
    }

    // Replaces the fixture's user, which services made earlier read as well. Finish with one
    // service before asking for the next role.
    std::shared_ptr<PaymentService> serviceFor(UserRole role) {
        user = AppUser{.uid = QStringLiteral("u-a"),
                       .role = role,
                       .schoolId = role == UserRole::superAdmin ? std::nullopt : std::optional(paymentSchoolA)};
        // A super administrator has no school, which the caller identity expresses as an empty
        // text.
        const DocumentDatabase caller(
            backend, CallerIdentity{user->uid, userRoleString(role), user->schoolId.value_or(QString())});
        return std::make_shared<PaymentService>(PaymentService::Sources{
            caller, RegisterAccessSources{[this] { return user; }, [this] { return user->schoolId; }}, &clock, {}});
    }
    FailureOr<PaymentGatewayConfig> firstConfig(PaymentService& service, const std::optional<QString>& id) {
        // Declared before the subscription and so destroyed after it, since the callback writes to
        // it.
        std::optional<FailureOr<PaymentGatewayConfig>> first;
        const Subscription live = service.watchConfig(id, [&](const auto& config) {
            // Keeps the first answer and ignores later ones, so a change that arrives while events
            // run cannot replace it.
            if (!first) first = config;
        });
        testing::processEventsUntil([&] { return first.has_value(); });
        EXPECT_TRUE(first.has_value());
        // Returns a failure when nothing arrived, so the calling test reports an error instead of
        // reading an empty optional.
        return first ? *first : FailureOr<PaymentGatewayConfig>(GenericFailure(QStringLiteral("no snapshot")));
    }

    // Declared first and so destroyed last, after the backend has let go of its files.
    testing::TemporaryFolder folder;
    std::shared_ptr<DocumentDatabaseBackend> backend;
    ManualClock clock{QDateTime(QDate(2026, 12, 13), QTime(14, 5), Qt::LocalTime)};
    std::optional<AppUser> user;
};

TEST_P(PaymentConfigRulesTest, ASchoolReadsAndWritesOnlyItsOwnSettings) {
    const auto admin = serviceFor(UserRole::schoolAdmin);
    const auto own = firstConfig(*admin, paymentSchoolA);
    ASSERT_TRUE(own) << own.failure().message.toStdString();
    EXPECT_TRUE(own->upiEnabled);
    EXPECT_TRUE(admin->saveConfig(PaymentGatewayConfig{}, paymentSchoolA, QStringLiteral("u-a")));

    // The other school's settings and, with no value, the platform's; a school administrator may
    // read neither.
    for (const std::optional<QString>& other : {std::optional(paymentSchoolB), std::optional<QString>()}) {
        const auto read = firstConfig(*admin, other);
        ASSERT_FALSE(read) << other.value_or(QStringLiteral("global")).toStdString();
        EXPECT_TRUE(read.failure().message.startsWith(errorCodes::permissionDenied));
    }
    const auto written = admin->saveConfig(PaymentGatewayConfig{}, paymentSchoolB, QStringLiteral("u-a"));
    ASSERT_FALSE(written);
    // An administrator passes the service's own role check, so this refusal comes from the access
    // rules, as the error code at the start of the message shows.
    EXPECT_TRUE(written.failure().message.startsWith(errorCodes::permissionDenied));

    // An accountant reads the school's settings but does not write them, nor another school's payments.
    const auto accountant = serviceFor(UserRole::accountant);
    EXPECT_TRUE(firstConfig(*accountant, paymentSchoolA));
    EXPECT_FALSE(firstConfig(*accountant, paymentGlobalConfigId));
    const auto other = paymentAnswer(accountant->refund(QStringLiteral("b-1"), rupees(10)));
    ASSERT_FALSE(other);
    // The rules already stop the accountant from reading this payment, so the answer is a denial.
    // A super administrator, who may read it, gets "Transaction not found" instead.
    EXPECT_TRUE(other.failure().message.startsWith(errorCodes::permissionDenied));
    EXPECT_FALSE(accountant->markSuccess(QStringLiteral("b-1")));

    const DocumentDatabase platform(backend, serviceCallerIdentity());
    // School A is left out because its settings were saved above; these two must still hold their
    // starting value.
    for (const QString& id : {paymentSchoolB, paymentGlobalConfigId})
        EXPECT_EQ(platform.collection(collections::paymentConfig).doc(id).get()->get("upiEnabled"),
                  DocumentValue(true));
    EXPECT_EQ(platform.collection(collections::paymentTransactions).doc("b-1").get()->get("status"),
              DocumentValue("pending"));
}

TEST_P(PaymentConfigRulesTest, AnAccountantsFiguresPageThroughTheSchoolsPaymentsOnly) {
    const DocumentDatabase platform(backend, serviceCallerIdentity());
    // One payment more than fits on a page, so the figures are right only if the second page is
    // read too.
    const qint64 total = PaymentService::analyticsPageSize + 1;
    WriteBatch batch = platform.batch();
    for (qint64 at = 0; at < total; ++at) {
        // The number is padded to four digits so that the ids also sort in the order of counting.
        batch.set(platform.collection(collections::paymentTransactions)
                      .doc(QStringLiteral("a-%1").arg(at, 4, 10, QLatin1Char('0'))),
                  DocumentMap{{"schoolId", paymentSchoolA}, {"status", "success"}, {"amount", 2}});
        if (batch.size() == 250) {
            ASSERT_TRUE(batch.commit());
            batch = platform.batch();
        }
    }
    // Commits what is left after the last full batch of 250; without it the figures would fall
    // short.
    ASSERT_TRUE(batch.commit());
    const auto figures = serviceFor(UserRole::accountant)->analytics(paymentSchoolA);
    ASSERT_TRUE(figures) << figures.failure().message.toStdString();
    // The pending payment of school B lies in the same collection, so an exact count also shows
    // that it was left out.
    EXPECT_EQ(figures->txnCount, total);
    EXPECT_EQ(figures->successCount, total);
    // Each payment is 2 rupees, which is 200 paise.
    EXPECT_EQ(figures->successTotal, Money::fromPaise(200 * total));
}

TEST_P(PaymentConfigRulesTest, ThePlatformKeepsTheGlobalSettings) {
    const auto operatorService = serviceFor(UserRole::superAdmin);
    const auto global = firstConfig(*operatorService, std::nullopt);
    ASSERT_TRUE(global) << global.failure().message.toStdString();
    EXPECT_TRUE(global->upiEnabled);
    EXPECT_TRUE(operatorService->saveConfig(PaymentGatewayConfig{}, std::nullopt, QStringLiteral("u-a")));
    const DocumentDatabase platform(backend, serviceCallerIdentity());
    // Was true at the start, so false shows that a save without a school really reached the
    // platform's document.
    EXPECT_EQ(platform.collection(collections::paymentConfig).doc(paymentGlobalConfigId).get()->get("upiEnabled"),
              DocumentValue(false));
}

// The same expectations hold on both backends, so neither may apply the rules or the paging in a
// way of its own.
INSTANTIATE_TEST_SUITE_P(Backends, PaymentConfigRulesTest,
                         ::testing::Values(PaymentRulesBackend::memory, PaymentRulesBackend::sqlite),
                         [](const ::testing::TestParamInfo<PaymentRulesBackend>& info) {
                             return info.param == PaymentRulesBackend::memory ? std::string("Memory")
                                                                              : std::string("Sqlite");
                         });

} // namespace
} // namespace morvik
