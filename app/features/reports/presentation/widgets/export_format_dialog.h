#pragma once

#include "app/features/reports/data/export_table.h"

#include <QtWidgets/QDialog>

#include <functional>

namespace morvik {

// "Export <title>" asking "Choose export format:" with the buttons "PDF", "Excel" and "CSV": a button
// closes the dialog and hands its format on; dismissing it chooses nothing.
class ExportFormatDialog final : public QDialog {
    Q_OBJECT

public:
    ExportFormatDialog(const QString& cardTitle, std::function<void(ExportFormat)> onChosen, QWidget* parent = nullptr);
};

} // namespace morvik
