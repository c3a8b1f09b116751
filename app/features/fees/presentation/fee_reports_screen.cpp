/*
 * Fills the screen with a fixed list of five fee report names, one row each, and marks the
 * pending-fee row with a red warning icon. Nothing is read from the container, so the list does
 * not depend on any fee data.
 */
#include "app/features/fees/presentation/fee_reports_screen.h"

#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"

#include <QtWidgets/QVBoxLayout>

namespace morvik {

FeeReportsScreen::FeeReportsScreen(ProviderContainer&, QWidget* parent) : QWidget(parent) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    const char* const names[] = {"Daily Collection Report", "Monthly Collection Report", "Pending Fee Report",
                                 "Defaulter List", "Class-wise Collection"};
    for (const char* name : names) {
        const QString title = QString::fromLatin1(name);
        // Matched by the text of the title, so a new wording in names has to be repeated here or
        // the row loses its mark.
        const bool warning = title == QStringLiteral("Pending Fee Report");
        QWidget* mark = warning ? iconLabel(QStringLiteral("warning"), 24, QColor(0xF44336)) : nullptr;
        if (mark) mark->setObjectName(QStringLiteral("feeReportWarning"));
        scaffold->column()->addWidget(new ListTile(
            {.leading = iconLabel(QStringLiteral("description"), 24), .title = title, .trailing = mark, .onTap = [] {
             }}));
    }
    scaffold->column()->addStretch();
}

} // namespace morvik
