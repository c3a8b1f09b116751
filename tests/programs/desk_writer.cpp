// A desk of its own process over a shared cloud, for tests of writes that two desks race for:
//   desk_writer <cloud> collect <ledger id> <paise> <payment id>   collects a fee payment of the ledger's school
//   desk_writer <cloud> issue-stock <school> <item id> <quantity> <movement id>
//   desk_writer <cloud> issue-loans <school> <book id> <count> <id prefix>   issues <count> loans of one title
//   desk_writer <cloud> create-classes <school> <academic year id> <count> <name prefix>   as the school's
//       administrator, the classes "<name prefix>1" to "<name prefix><count>" one after the other
// <cloud> is "sqlite:<folder>" or "postgres:<connection string>". The desk prints "ready", waits for a line
// "go" on its standard input, then prints one line per write: "ok", or "refused: <the refusal>".
#include "app/features/fees/data/fee_dto.h"
#include "app/features/fees/data/fee_repository_impl.h"
#include "app/features/inventory/data/inventory_repository_impl.h"
#include "app/features/library/data/library_repository_impl.h"
#include "app/features/school_structure/data/structure_repositories_impl.h"
#include "document_database/postgres_document_database.h"
#include "document_database/sqlite_document_database.h"
#include "morvik/platform/clock.h"
#include "app/features/fees/data/fee_collections.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTextStream>

#include <cstdio>

namespace morvik {
namespace {

void deskSay(const QString& line) {
    std::puts(line.toUtf8().constData());
    std::fflush(stdout);
}

void deskSayOutcome(const FailureOr<void>& outcome) {
    deskSay(outcome ? QStringLiteral("ok") : QStringLiteral("refused: ") + outcome.failure().message);
}

PlatformResult<std::shared_ptr<DocumentDatabaseBackend>> deskCloud(const QString& cloud) {
    if (cloud.startsWith(QStringLiteral("sqlite:"))) {
        auto opened = SqliteDocumentDatabase::open(cloud.mid(7));
        if (!opened) return opened.error();
        return std::shared_ptr<DocumentDatabaseBackend>(std::move(*opened));
    }
    if (cloud.startsWith(QStringLiteral("postgres:"))) {
        auto opened = PostgresDocumentDatabase::open(cloud.mid(9));
        if (!opened) return opened.error();
        return std::shared_ptr<DocumentDatabaseBackend>(std::move(*opened));
    }
    return PlatformError(QStringLiteral("invalid-argument"), QStringLiteral("no such cloud: ") + cloud);
}

FailureOr<void> deskCollect(const DocumentDatabase& db, const QStringList& arguments) {
    const auto stored = db.collection(collections::feeLedgers).doc(arguments[0]).get();
    if (!stored) return failureOf(stored.error());
    auto ledger = feeLedgerFromDocument(*stored);
    if (!ledger) return ledger.failure();
    FeePayment payment;
    payment.id = arguments[2];
    payment.schoolId = ledger->schoolId;
    payment.ledgerId = ledger->id;
    payment.studentId = ledger->studentId;
    payment.amount = Money::fromPaise(arguments[1].toLongLong());
    payment.paymentMode = QStringLiteral("Cash");
    payment.paymentDate = PreciseDateTime(Clock::system().now());
    payment.receiptNumber = QStringLiteral("R-") + payment.id;
    FeeRepositoryImpl fees(db, nullptr, Clock::system());
    return fees.recordPayment(payment);
}

FailureOr<void> deskIssueStock(const DocumentDatabase& db, const QStringList& arguments) {
    InventoryTransaction movement;
    movement.schoolId = arguments[0];
    movement.itemId = arguments[1];
    movement.quantity = arguments[2].toLongLong();
    movement.id = arguments[3];
    movement.transactionType = QStringLiteral("OUT");
    movement.transactionDate = movement.createdAt = PreciseDateTime(Clock::system().now());
    return InventoryRepositoryImpl(db, RegisterAccessSources{}).addInventoryTransaction(movement);
}

void deskCreateClasses(const DocumentDatabase& db, const QStringList& arguments) {
    const AppUser admin{.uid = QStringLiteral("desk-admin"), .role = UserRole::schoolAdmin, .schoolId = arguments[0]};
    ClassRepositoryImpl classes(
        StructureAccess{std::make_shared<DocumentDatabase>(db), arguments[0], [admin] { return admin; }});
    const qint64 count = arguments[2].toLongLong();
    for (qint64 i = 1; i <= count; ++i) {
        const ClassEntity entity{QString(), arguments[0], arguments[1], arguments[3] + QString::number(i), 1, true};
        FailureOr<ClassEntity> created = classes.createClass(entity);
        for (int again = 0; !created && created.failure().message.startsWith(QStringLiteral("aborted")) && again < 50;
             ++again)
            created = classes.createClass(entity);
        deskSayOutcome(created ? FailureOr<void>() : FailureOr<void>(created.failure()));
    }
}

void deskIssueLoans(const DocumentDatabase& db, const QStringList& arguments) {
    LibraryRepositoryImpl library(db, Clock::system());
    const qint64 count = arguments[2].toLongLong();
    for (qint64 i = 0; i < count; ++i) {
        BookTransaction loan;
        loan.id = arguments[3] + QString::number(i);
        loan.schoolId = arguments[0];
        loan.bookId = arguments[1];
        loan.memberId = QStringLiteral("member-") + loan.id;
        loan.memberType = QStringLiteral("Student");
        loan.issueDate = loan.createdAt = loan.updatedAt = PreciseDateTime(Clock::system().now());
        loan.dueDate = PreciseDateTime(Clock::system().now().addDays(14));
        loan.issuedBy = QStringLiteral("desk");
        loan.status = loanStatusIssued;
        loan.fineStatus = fineStatusPaid;
        // A commit that lost to the other desk's is tried again, as a person would press again.
        FailureOr<void> issued = library.issueBook(loan);
        for (int again = 0; !issued && issued.failure().message.startsWith(QStringLiteral("aborted")) && again < 50;
             ++again)
            issued = library.issueBook(loan);
        deskSayOutcome(issued);
    }
}

int deskRun(const QStringList& arguments) {
    if (arguments.size() < 4) return 2;
    auto backend = deskCloud(arguments[1]);
    if (!backend) {
        deskSay(backend.error().message());
        return 1;
    }
    const DocumentDatabase db(*backend);
    const QString& command = arguments[2];
    const QStringList rest = arguments.mid(3);
    const bool known = (command == QStringLiteral("collect") || command == QStringLiteral("issue-stock") ||
                        command == QStringLiteral("issue-loans") || command == QStringLiteral("create-classes")) &&
                       rest.size() == 4 - (command == QStringLiteral("collect") ? 1 : 0);
    if (!known) return 2;
    deskSay(QStringLiteral("ready"));
    QTextStream input(stdin);
    if (input.readLine().trimmed() != QStringLiteral("go")) return 3;
    if (command == QStringLiteral("collect"))
        deskSayOutcome(deskCollect(db, rest));
    else if (command == QStringLiteral("issue-stock"))
        deskSayOutcome(deskIssueStock(db, rest));
    else if (command == QStringLiteral("create-classes"))
        deskCreateClasses(db, rest);
    else
        deskIssueLoans(db, rest);
    return 0;
}

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    return morvik::deskRun(application.arguments());
}
