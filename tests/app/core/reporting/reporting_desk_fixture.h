/*
 * Builds a working reporting stack for tests over one temporary folder, one in-memory store and
 * one manual clock. The constructor initialises the store and fills the registry, so a new desk is
 * ready for records. A test then puts students into the store, gives the bundled services to an
 * executor, describes a run with a request and waits for its future while events are processed.
 * Members are built from one another, so their declaration order matters.
 */
#pragma once

#include "app/core/desktop/native_file_manager.h"
#include "app/core/files/safe_file_io.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/offline/store/local_database_memory.h"
#include "app/core/reporting/excel_report_engine.h"
#include "app/core/reporting/pdf_report_engine.h"
#include "app/core/reporting/report_builder.h"
#include "app/core/reporting/report_cache.h"
#include "app/core/reporting/report_data_source.h"
#include "app/core/reporting/report_executor.h"
#include "app/core/reporting/report_permission_service.h"
#include "app/core/reporting/report_registry.h"

#include "app/core/desktop/desktop_test_support.h"
#include "report_source_specs.h"
#include "support/event_loop.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <QtCore/QFuture>

#include <utility>
#include <vector>

namespace morvik::testing {

// A future's value once it has finished; work on a worker thread is waited for as events.
template <class T> T awaitedReport(QFuture<T> future) {
    // This expectation does not stop the function: if the wait gives up, a failure is recorded and
    // result() then blocks until the future finishes.
    EXPECT_TRUE(waitForEventsUntil([&] { return future.isFinished(); }));
    return future.result();
}

// The progress a run reported, in order.
struct ReportStages {
    std::vector<std::pair<double, QString>> seen;
    ReportProgress callback() {
        // The returned callback points back at this object, which must therefore stay in place and
        // outlive the run that reports to it.
        return [this](double fraction, const QString& stage) { seen.emplace_back(fraction, stage); };
    }
    QStringList names() const {
        QStringList stages;
        for (const auto& [fraction, stage] : seen)
            stages << stage;
        return stages;
    }
};

// The reporting stack over the real desktop storage and folders in a temporary folder, a local store in
// memory with no cloud, and a clock that moves only when told.
struct ReportingDesk {
    explicit ReportingDesk(std::function<bool(AtomicWriteStep)> allowStep = {}) : fileIo(std::move(allowStep)) {
        db.initialize();
        registry.registerDefaults();
    }

    ReportExecutorServices services() {
        return {.registry = registry,
                .dataSource = source,
                .builder = builder,
                .pdf = pdf,
                .excel = excel,
                .permissions = permissions,
                .cache = cache,
                .fileIo = fileIo,
                .paths = *desk.paths,
                .files = files,
                .clock = clock};
    }

    QString exportsFolder() const { return *desk.paths->erpSubpath(QStringLiteral("exports")); }

    void putStudent(const char* id, const char* school, const char* name, const char* classId = "c1") {
        // A fatal assertion here leaves only this helper, so the calling test goes on. The
        // admission number is built from the id: "s1" gives "A-s1".
        ASSERT_TRUE(db.put(LocalEntityType::student, Json{{"id", id},
                                                          {"schoolId", school},
                                                          {"name", name},
                                                          {"admissionNo", std::string("A-") + id},
                                                          {"classId", classId},
                                                          {"status", "active"},
                                                          {"gender", "female"}}));
    }

    // Members are built in this order and destroyed in reverse. The clock comes before the store,
    // PDF engine and cache that take it, the folder before the storage rooted in it, and the file
    // I/O before the file manager.
    ManualClock clock{QDateTime(QDate(2026, 12, 17), QTime(10, 0))};
    TemporaryFolder root;
    DesktopStorage desk{root.path()};
    LocalDatabase db{std::make_unique<LocalDatabaseMemory>(clock)};
    SafeFileIo fileIo;
    NativeFileManager files{*desk.paths, fileIo};
    ReportRegistry registry;
    ReportDataSource source{db, nullptr, reportTestCollectionSpecs()};
    ReportBuilder builder;
    PdfReportEngine pdf{clock};
    ExcelReportEngine excel;
    ReportPermissionService permissions;
    ReportCache cache{clock};
};

inline ReportRequest reportRequestOf(const char* definitionId, ReportOutputFormat format = ReportOutputFormat::json,
                                     QStringList roles = {QStringLiteral("admin")}) {
    // Only these three fields are set; the rest of the request keeps its defaults.
    ReportRequest request;
    request.definitionId = QString::fromLatin1(definitionId);
    request.format = format;
    request.userRoles = std::move(roles);
    return request;
}

} // namespace morvik::testing
