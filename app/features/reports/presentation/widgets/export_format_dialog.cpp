/*
 * Builds a small dialog with one button per export format and passes the pick to the onChosen
 * callback. Each button keeps its own copy of the callback and its format; closing the dialog in
 * another way never calls it.
 */
#include "app/features/reports/presentation/widgets/export_format_dialog.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

ExportFormatDialog::ExportFormatDialog(const QString& cardTitle, std::function<void(ExportFormat)> onChosen,
                                       QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("exportFormatDialog"));
    setWindowTitle(QStringLiteral("Export ") + cardTitle);
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("Choose export format:")));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const struct {
        const char* label;
        ExportFormat format;
    } choices[] = {{"PDF", ExportFormat::pdf}, {"Excel", ExportFormat::excel}, {"CSV", ExportFormat::csv}};
    for (const auto& choice : choices) {
        auto* button = new QPushButton(QString::fromLatin1(choice.label));
        // Buttons in a QDialog are auto-default, so Enter could otherwise pick a format.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, onChosen, format = choice.format] {
            // Closed first, so the callback runs with the dialog already accepted.
            accept();
            onChosen(format);
        });
        buttons->addWidget(button);
    }
    column->addLayout(buttons);
}

} // namespace morvik
