/*
 * Builds the small pieces ledger screens are put together from: the date text, title bar, divided
 * list and trailing label, and the lookup of the school in effect. The functions share no state.
 * Each widget comes back without a parent, so the caller owns it until a layout or parent takes
 * it.
 */
#include "app/features/accounting/presentation/ledger_screen_parts.h"

#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/state/provider_container.h"
#include "app/core/session/session_providers.h"
#include "app/core/utils/date_time_text.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

QString ledgerDateText(const QDateTime& value) {
    return abbreviatedDateText(value);
}

QWidget* ledgerAppBar(const QString& title, const std::vector<QWidget*>& actions) {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("ledgerAppBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(24, 12, 24, 4);
    row->setSpacing(8);
    QLabel* heading = sectionHeading(title, 20);
    heading->setObjectName(QStringLiteral("ledgerTitle"));
    // The stretch of 1 gives the title all the spare width, which pushes the actions to the far
    // end.
    row->addWidget(heading, 1);
    for (QWidget* action : actions)
        row->addWidget(action);
    return bar;
}

QWidget* ledgerDividedRows(const std::vector<QWidget*>& rows) {
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    bool first = true;
    for (QWidget* row : rows) {
        // A divider goes in ahead of each row but the first: three rows get two dividers, one row
        // or none gets no divider.
        if (!first) {
            auto* divider = new QFrame;
            divider->setObjectName(QStringLiteral("ledgerDivider"));
            divider->setFrameShape(QFrame::HLine);
            divider->setFrameShadow(QFrame::Plain);
            column->addWidget(divider);
        }
        first = false;
        column->addWidget(row);
    }
    // Takes up the height left over, so that a short list stays at the top instead of spreading
    // its rows.
    column->addStretch();
    return list;
}

QLabel* ledgerTrailingText(const QString& text, bool bold, const QColor& colour) {
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    // The default QColor is invalid, which leaves the label in the palette's own text colour.
    if (colour.isValid()) {
        QPalette tinted = label->palette();
        tinted.setColor(QPalette::WindowText, colour);
        label->setPalette(tinted);
    }
    return label;
}

std::optional<QString> ledgerSchool(ProviderContainer& container) {
    std::optional<QString> school = container.read(effectiveSchoolIdProvider);
    if (!school || school->isEmpty()) return std::nullopt;
    return school;
}

} // namespace morvik
