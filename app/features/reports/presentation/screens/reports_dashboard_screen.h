#pragma once

#include "app/core/files/safe_file_io.h"
#include "app/core/session/tenant_session.h"
#include "app/core/state/consumer_scope.h"
#include "app/features/reports/data/export_table.h"
#include "app/features/reports/data/reports_analytics.h"
#include "app/features/reports/presentation/widgets/export_format_dialog.h"

#include <QtWidgets/QWidget>

class QLabel;

namespace morvik {

class BuiltInReportsSection;
class ContentSlot;

// The reports hub of a school: the attendance and fee figures with their charts, the built-in reports the
// user's role may run, the export cards of the collections the role reads and the link to the audit log.
class ReportsDashboardScreen final : public QWidget {
    Q_OBJECT

public:
    explicit ReportsDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);

    BuiltInReportsSection* builtInReports() const { return builtIn_; }

private:
    void renderHeading();
    void renderFigures();
    QWidget* buildFigures(const ReportsAnalytics& figures);
    QWidget* buildExports();
    // A row of one tile that opens `location`.
    QWidget* buildLink(const QString& title, const QString& icon, const QString& location, const char* name);
    void chooseFormat(const ReportExportCard& card);
    void startExport(const ReportExportCard& card, ExportFormat format);
    void finishExport(const ReportExportCard& card, ExportFormat format, const FailureOr<ExportTable>& table);
    void deliverExport(const ReportExportCard& card, ExportFormat format, const FailureOr<QByteArray>& bytes);
    void showExportFailure(const Failure& failure);

    ConsumerScope scope_;
    SafeFileIo files_;
    QLabel* heading_;
    ContentSlot* figures_;
    BuiltInReportsSection* builtIn_;
};

// The heading's text: "<tenant> — Analytics" with the branding's sender name, else its display name,
// else "Dashboard Analytics".
QString reportsDashboardHeading(const std::optional<TenantBrandingContext>& branding);

} // namespace morvik
