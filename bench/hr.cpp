// The HR employee list of a school of 2,000 employees against the embedded SQLite cloud, in one run: the
// first list of the repository's live read (read, records, sort by name) beside a plain query of the same
// documents that decodes every document and nothing more. The cloud is read once before it is measured.
#include "bench/bench_main.h"

#include "app/features/hr/data/hr_employee_document.h"
#include "app/features/hr/data/hr_repository.h"
#include "morvik/platform/clock.h"
#include "morvik/platform/collection_names.h"

#include "document_database/sqlite_document_database.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace morvik {
namespace {

const QString hrBenchSchool = QStringLiteral("school-1");
constexpr int hrBenchEmployees = 2'000;

HrEmployee hrBenchEmployee(int n) {
    HrEmployee e;
    e.id = QStringLiteral("e%1").arg(n, 5, 10, QLatin1Char('0'));
    e.schoolId = hrBenchSchool;
    e.employeeCode = QStringLiteral("EMP%1").arg(n);
    // Names out of order, so that the sort has work to do.
    e.firstName = QStringLiteral("Name%1").arg((n * 7919) % hrBenchEmployees, 4, 10, QLatin1Char('0'));
    e.lastName = QStringLiteral("Staff");
    e.email = QStringLiteral("e%1@school.in").arg(n);
    e.department = QStringLiteral("Department %1").arg(n % 12);
    e.designation = QStringLiteral("Designation %1").arg(n % 30);
    e.joiningDate = QDateTime(QDate(2020, 6, 1), QTime(9, 0)).addDays(n % 1500);
    e.status = n % 9 == 0 ? EmployeeStatus::probation : EmployeeStatus::active;
    e.joiningChecklist = joiningChecklistKeys.empty();
    e.relievingChecklist = relievingChecklistKeys.empty();
    return e;
}

struct HrCloud {
    QTemporaryDir folder;
    std::shared_ptr<DocumentDatabase> db;
    std::optional<HrRepository> repository;

    HrCloud() {
        auto backend = SqliteDocumentDatabase::open(folder.path());
        if (!backend) std::abort();
        db = std::make_shared<DocumentDatabase>(std::shared_ptr<DocumentDatabaseBackend>(std::move(*backend)));
        WriteBatch batch = db->batch();
        for (int n = 0; n < hrBenchEmployees; ++n) {
            const HrEmployee e = hrBenchEmployee(n);
            batch.set(db->collection(collections::hrEmployees).doc(e.id), hrEmployeeToDocument(e));
            if (batch.size() == maxWritesPerCommit) {
                if (!batch.commit()) std::abort();
                batch = db->batch();
            }
        }
        if (batch.size() > 0 && !batch.commit()) std::abort();
        HrRepositoryOptions options;
        options.access =
            RegisterAccessSources{[] { return std::optional<AppUser>(); }, [] { return std::optional(hrBenchSchool); }};
        repository.emplace(*db, std::move(options));
        if (firstList().first != hrBenchEmployees) std::abort();
    }

    // The size of the first list the live read gives, and its first name (the list goes with the turn
    // that delivered it, as a screen's rebuild takes what it shows from it).
    std::pair<size_t, QString> firstList() {
        std::optional<std::pair<size_t, QString>> first;
        const Subscription live = repository->watchEmployees([&](const FailureOr<std::vector<HrEmployee>>& list) {
            if (first) return;
            if (!list || list->empty()) std::abort();
            first.emplace(list->size(), list->front().fullName());
        });
        while (!first)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return *first;
    }
};

HrCloud& hrCloud() {
    static HrCloud cloud;
    return cloud;
}

void HrEmployeesFirstList(benchmark::State& state) {
    HrCloud& cloud = hrCloud();
    for (auto _ : state) {
        const auto [size, firstName] = cloud.firstList();
        if (size != hrBenchEmployees || firstName != QLatin1String("Name0000 Staff"))
            state.SkipWithError("unexpected employees");
    }
    state.SetItemsProcessed(state.iterations() * hrBenchEmployees);
}
BENCHMARK(HrEmployeesFirstList)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

// The floor: the same school's employee documents queried and each one's data read.
void PlainEmployeesQuery(benchmark::State& state) {
    const DocumentDatabase& db = *hrCloud().db;
    for (auto _ : state) {
        auto snapshot =
            db.collection(collections::hrEmployees).whereEqualTo(QStringLiteral("schoolId"), hrBenchSchool).get();
        if (!snapshot || snapshot->size() != hrBenchEmployees) state.SkipWithError("unexpected query");
        qsizetype fields = 0;
        for (const DocumentSnapshot& document : *snapshot)
            fields += document.data().size();
        benchmark::DoNotOptimize(fields);
    }
    state.SetItemsProcessed(state.iterations() * hrBenchEmployees);
}
BENCHMARK(PlainEmployeesQuery)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    return morvik::runBenchmarks(argc, argv);
}
