// The offline-first student repository's offline list read over tables of 1,000 and 10,000 student rows,
// with and without a search, beside the plain local-store query that it makes of the same rows.
#include "bench/bench_main.h"
#include "bench/offline_bench_stack.h"

#include "app/core/offline/connectivity/app_lifecycle_source.h"
#include "app/core/offline/connectivity/connectivity_source.h"
#include "app/core/offline/connectivity/hybrid_lifecycle_observer.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/offline/store/local_database_memory.h"
#include "app/core/plugins/preferences_store.h"
#include "morvik/platform/clock.h"
#include "app/features/students/data/hybrid_student_repository.h"
#include "app/features/students/data/student_repository_impl.h"

#include "document_database/memory_document_database.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <cstdlib>
#include <map>
#include <memory>

namespace morvik {
namespace {

// Both the stored rows and the queries use this one id, so a change here keeps them matching; two
// different ids would leave the lists empty.
const QString school = QStringLiteral("school-1");
// Found in about one row in twelve: the last name of one family.
const QString searchText = QStringLiteral("verma");
const std::vector<QString> firstNames = {"Aarav", "Vivaan", "Aditya", "Ananya", "Diya", "Saanvi", "Kavya", "Meera"};
const std::vector<QString> lastNames = {"Sharma", "Verma", "Iyer", "Reddy", "Nair",  "Gupta",
                                        "Patel",  "Khan",  "Das",  "Mehta", "Joshi", "Rao"};

// Builds the whole record from n alone, so a table of a given size holds the same students in
// every run, apart from the time its rows are stamped with. For n = 100: id st-100, admission
// number ADM100100, roll number 41, class-5 and section-0. Because 4 divides 12, each class falls
// in a single section.
Student studentOf(int n) {
    Student student;
    student.id = QStringLiteral("st-%1").arg(n);
    student.admissionNumber = QStringLiteral("ADM%1").arg(100000 + n);
    student.rollNumber = QString::number(1 + n % 60);
    student.firstName = firstNames[static_cast<std::size_t>(n) % firstNames.size()];
    // Dividing by 7 gives seven neighbouring rows the same last name, and with it all 96 pairs of
    // first and last name occur; n % 12 beside n % 8 would yield only 24. Rows 7 to 13 are Verma,
    // then 91 to 97, which makes 84 of 1,000 rows and 833 of 10,000.
    student.lastName = lastNames[static_cast<std::size_t>(n / 7) % lastNames.size()];
    student.gender = n % 2 ? QStringLiteral("male") : QStringLiteral("female");
    student.dateOfBirth = PreciseDateTime(QDateTime(QDate(2012, 4, 1 + n % 28), QTime(0, 0)));
    student.admissionDate = PreciseDateTime(QDateTime(QDate(2022, 6, 1), QTime(0, 0)));
    student.fatherName = QStringLiteral("Ravi");
    student.motherName = QStringLiteral("Mala");
    student.mobile = QStringLiteral("98%1").arg(10000000 + n);
    student.address = QStringLiteral("%1, MG Road").arg(1 + n % 300);
    student.city = QStringLiteral("Pune");
    student.state = QStringLiteral("Maharashtra");
    student.country = QStringLiteral("India");
    student.pincode = QStringLiteral("411001");
    student.schoolId = school;
    student.academicYearId = QStringLiteral("ay-2026");
    student.classId = QStringLiteral("class-%1").arg(1 + n % 12);
    student.sectionId = QStringLiteral("section-%1").arg(n % 4);
    // Days stay within 1 to 28, so the date is valid in February too. For n = 100 this is 17
    // February 2026, 10:40.
    student.updatedAt =
        PreciseDateTime(QDateTime(QDate(2026, 1 + n % 9, 1 + n % 28), QTime(10, n % 60), Qt::LocalTime));
    return student;
}

// An offline stack over a memory store holding `rows` students of one school, and the repository over it.
struct OfflineStudents {
    explicit OfflineStudents(int rows) : offline(db, cloud, folder.filePath(QStringLiteral("preferences.json"))) {
        offline.start();

        // The rows are gathered first and handed to the store in one putAll, all stamped with the
        // same time.
        std::vector<Json> table;
        table.reserve(static_cast<std::size_t>(rows));
        const QDateTime now = QDateTime::currentDateTime();
        for (int n = 0; n < rows; ++n)
            table.push_back(HybridStudentRepository::rowOf(studentOf(n), false, now));
        // A partly filled table would make the measured figures meaningless, so the program stops
        // instead.
        if (!db.putAll(LocalEntityType::student, table)) std::abort();

        const RegisterAccessSources access{[] {
                                               return std::optional<AppUser>(AppUser{.uid = QStringLiteral("admin"),
                                                                                     .role = UserRole::schoolAdmin,
                                                                                     .schoolId = school});
                                           },
                                           [] { return std::optional<QString>(school); }};
        // The rows above went into db alone; this constructor writes no student to the cloud that
        // the inner repository wraps.
        repository = std::make_unique<HybridStudentRepository>(std::make_shared<StudentRepositoryImpl>(*cloud, access),
                                                               OfflineRegisterStore::servicesOf(offline.stack), access);
    }

    // The order of these members matters: offline is constructed from db, cloud and the folder's
    // path, so they must be declared before it. Destruction runs the other way, with the
    // repository going first and the folder last.
    QTemporaryDir folder;
    LocalDatabase db = LocalDatabase::createForTest(std::make_unique<LocalDatabaseMemory>());
    std::shared_ptr<DocumentDatabase> cloud =
        std::make_shared<DocumentDatabase>(std::make_shared<MemoryDocumentDatabase>());
    OfflineBenchStack offline;
    std::unique_ptr<HybridStudentRepository> repository;
};

// Builds the stack for a row count on first request and keeps it until the program ends, so both
// benchmarks read the same table and neither fills it again.
OfflineStudents& students(int rows) {
    static std::map<int, std::unique_ptr<OfflineStudents>> built;
    // A new key yields a null pointer, which the next line takes as not built yet.
    auto& entry = built[rows];
    if (!entry) entry = std::make_unique<OfflineStudents>(rows);
    return *entry;
}

StudentQueryParams listParams(bool withSearch) {
    StudentQueryParams params;
    params.schoolId = school;
    if (withSearch) params.searchQuery = searchText;
    return params;
}

// The query the repository makes of the store for the same list.
LocalQuery storeQuery(bool withSearch) {
    LocalQuery query;
    query.schoolId = school;
    if (withSearch) query.search = searchText;
    query.searchFields = {
        "name",      "admissionNo",          "firstName", "lastName", "rollNumber", "middleName", "admissionNumber",
        "penNumber", "schoolRegisterNumber", "nicNumber", "mobile"};
    // Equal to the largest table in sizes, so the plain list can still return every row; a larger
    // table would need a higher limit.
    query.limit = 10000;
    query.filters = Json{{"archived", false}};
    return query;
}

// The stack and parameters are prepared before the loop, leaving the list read and the release of
// its result as the timed work.
void RepositoryList(benchmark::State& state) {
    auto& offline = students(static_cast<int>(state.range(0)));
    const StudentQueryParams params = listParams(state.range(1) != 0);
    std::size_t found = 0;
    for (auto _ : state) {
        auto list = offline.repository->getStudents(params);
        if (!list) std::abort();
        // Each pass overwrites the count, so the counter shows the size of the last list.
        found = list->size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["returned"] = static_cast<double>(found);
}

// Takes the same arguments as RepositoryList and goes straight to the store, so the difference
// between the two times is what the repository adds.
void PlainStoreQuery(benchmark::State& state) {
    auto& offline = students(static_cast<int>(state.range(0)));
    const LocalQuery query = storeQuery(state.range(1) != 0);
    std::size_t found = 0;
    for (auto _ : state) {
        auto rows = offline.db.query(LocalEntityType::student, query);
        found = rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(found);
}

// Rows, then 0 for the plain list and 1 for the search.
void sizes(benchmark::internal::Benchmark* benchmark) {
    // Gives four runs per benchmark: 1,000 rows without and with the search, then 10,000 likewise.
    for (const int rows : {1000, 10000})
        for (const int search : {0, 1})
            benchmark->Args({rows, search});
    benchmark->Unit(benchmark::kMillisecond);
}

BENCHMARK(RepositoryList)->Apply(sizes);
BENCHMARK(PlainStoreQuery)->Apply(sizes);

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    return morvik::runBenchmarks(argc, argv);
}
