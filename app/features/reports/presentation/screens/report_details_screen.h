#pragma once

#include <QtWidgets/QWidget>

namespace morvik {

// The page of one stored report: its id and where its data is exported from; it reads nothing.
class ReportDetailsScreen final : public QWidget {
    Q_OBJECT

public:
    explicit ReportDetailsScreen(const QString& reportId, QWidget* parent = nullptr);

    const QString& reportId() const { return reportId_; }

private:
    QString reportId_;
};

} // namespace morvik
