#pragma once

#include "app/core/async/set_once.h"
#include "app/core/registers/collection_spec.h"
#include "app/core/reporting/reporting_user.h"

#include <QtCore/QFuture>
#include <QtCore/QObject>

#include <memory>

namespace morvik {

class AnalyticsEngine;
class BulkReportService;
class Clock;
class DesktopActivityCenter;
class DesktopBackgroundTaskManager;
class DesktopCommandPalette;
class DesktopNotificationCenter;
class DesktopTaskManager;
class DocumentDatabase;
class ExcelReportEngine;
class LocalDatabase;
class NativeFileManager;
class NativePathResolver;
class NativeStorageProvider;
class PdfReportEngine;
class ReportBuilder;
class ReportCache;
class ReportDataSource;
class ReportDesigner;
class ReportEngine;
class ReportExecutor;
class ReportHistory;
class ReportPermissionService;
class ReportRegistry;
class ReportScheduler;
class SafeFileIo;

// The print side of reporting: held by the bootstrap, with no operations of its own.
class PrintReportEngine {};

// The desktop services the reporting stack is built over; all outlive the bootstrap.
struct ReportingDesktopServices {
    DesktopActivityCenter& activity;
    DesktopBackgroundTaskManager& tasks;
    DesktopCommandPalette& palette;
    LocalDatabase& database;
    SafeFileIo& fileIo;
    NativeFileManager& files;
    DesktopNotificationCenter& notifications;
    NativePathResolver& paths;
    NativeStorageProvider& storage;
    DesktopTaskManager& taskManager;
};

// Owns the reporting stack of one desktop: builds every service once, loads the stored history, templates,
// presets and schedules, starts the scheduler and puts the twelve report commands into the palette. The
// commands run as the user the source names at the time; signed out they run nothing.
class ReportingBootstrap {
public:
    static constexpr int paletteCommandCount = 12;

    // `collections`: the specs whose report sources name the cloud keys of the reports.
    ReportingBootstrap(std::shared_ptr<const DocumentDatabase> cloud,
                       std::shared_ptr<const CollectionSpecs> collections, ReportingUserSource user,
                       const Clock& clock);
    ~ReportingBootstrap();
    ReportingBootstrap(const ReportingBootstrap&) = delete;
    ReportingBootstrap& operator=(const ReportingBootstrap&) = delete;

    // Builds the stack and finishes once it is ready; at once when it already is. A second call after a
    // failed one fails on the fields already set.
    QFuture<void> ensureInitialized(const ReportingDesktopServices& services);
    bool ready() const { return ready_; }

    // Each throws std::logic_error before it is set.
    ReportRegistry& registry() const { return *registry_.value(); }
    ReportBuilder& builder() const { return *builder_.value(); }
    PdfReportEngine& pdf() const { return *pdf_.value(); }
    ExcelReportEngine& excel() const { return *excel_.value(); }
    ReportPermissionService& permissions() const { return *permissions_.value(); }
    ReportCache& cache() const { return *cache_.value(); }
    ReportHistory& history() const { return *history_.value(); }
    ReportDesigner& designer() const { return *designer_.value(); }
    ReportScheduler& scheduler() const { return *scheduler_.value(); }
    PrintReportEngine& printEngine() const { return *printEngine_.value(); }
    ReportDataSource& dataSource() const { return *dataSource_.value(); }
    ReportExecutor& executor() const { return *executor_.value(); }
    AnalyticsEngine& analytics() const { return *analytics_.value(); }
    BulkReportService& bulk() const { return *bulk_.value(); }
    ReportEngine& engine() const { return *engine_.value(); }

private:
    void registerPaletteCommands(DesktopCommandPalette& palette);
    // Queues the report in PDF as the signed-in user.
    void runInBackground(const QString& definitionId);
    void recordKpis();

    template <class T> T& build(SetOnce<std::unique_ptr<T>>& field, std::unique_ptr<T> value);

    std::shared_ptr<const DocumentDatabase> cloud_;
    std::shared_ptr<const CollectionSpecs> collections_;
    ReportingUserSource user_;
    const Clock& clock_;
    bool ready_ = false;
    DesktopActivityCenter* activity_ = nullptr;
    // Declared in build order, so that they go in the reverse one.
    SetOnce<std::unique_ptr<ReportRegistry>> registry_;
    SetOnce<std::unique_ptr<ReportDataSource>> dataSource_;
    SetOnce<std::unique_ptr<ReportBuilder>> builder_;
    SetOnce<std::unique_ptr<PdfReportEngine>> pdf_;
    SetOnce<std::unique_ptr<ExcelReportEngine>> excel_;
    SetOnce<std::unique_ptr<ReportPermissionService>> permissions_;
    SetOnce<std::unique_ptr<ReportCache>> cache_;
    SetOnce<std::unique_ptr<ReportHistory>> history_;
    SetOnce<std::unique_ptr<ReportDesigner>> designer_;
    SetOnce<std::unique_ptr<ReportExecutor>> executor_;
    SetOnce<std::unique_ptr<AnalyticsEngine>> analytics_;
    SetOnce<std::unique_ptr<BulkReportService>> bulk_;
    SetOnce<std::unique_ptr<PrintReportEngine>> printEngine_;
    SetOnce<std::unique_ptr<ReportScheduler>> scheduler_;
    SetOnce<std::unique_ptr<ReportEngine>> engine_;
    // Receives the commands' later steps; goes first.
    std::unique_ptr<QObject> context_;
};

} // namespace morvik
