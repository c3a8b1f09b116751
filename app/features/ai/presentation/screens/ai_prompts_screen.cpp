/*
 * Lists prompt records with their details and an active or inactive mark. The constructor watches
 * the prompt stream and draws its present value, and render() builds the whole list anew from the
 * records it is given.
 */
#include "app/features/ai/presentation/screens/ai_prompts_screen.h"

#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/theme/material_icons.h"
#include "app/features/ai/presentation/ai_providers.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// Role and school appear only when set: scope "school", version 3 and role "teacher" give "school
// · v3 · role=teacher", with the body on the next line.
QString aiPromptDetails(const AiPromptRecord& record) {
    QString details = record.scope + QStringLiteral(" · v") + QString::number(record.version);
    if (record.role) details += QStringLiteral(" · role=") + *record.role;
    if (record.schoolId) details += QStringLiteral(" · school=") + *record.schoolId;
    // A body of 120 UTF-16 units is shown whole; one of 121 is cut to 120 and gets the ellipsis.
    const QString body = record.body.size() > AiPromptsScreen::bodyPreviewLength
                             ? record.body.left(AiPromptsScreen::bodyPreviewLength) + QStringLiteral("…")
                             : record.body;
    return details + QLatin1Char('\n') + body;
}

QLabel* aiPromptStatusIcon(bool active) {
    auto* icon = new QLabel;
    icon->setObjectName(active ? QStringLiteral("activePrompt") : QStringLiteral("inactivePrompt"));
    icon->setPixmap(MaterialIcons::pixmap(active ? QStringLiteral("check_circle") : QStringLiteral("block"), 22,
                                          active ? QColor(0x2e, 0x7d, 0x32) : QColor(0x9e, 0x9e, 0x9e)));
    return icon;
}

} // namespace

AiPromptsScreen::AiPromptsScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), list_(new ContentSlot) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    scaffold->column()->addWidget(list_);
    scaffold->column()->addStretch();
    scope_.watch(aiPromptsStreamProvider,
                 [this](const AsyncValue<std::vector<AiPromptRecord>>& records) { render(records); });
    // Draws the value at hand without waiting for the next change to the stream.
    render(container.read(aiPromptsStreamProvider));
}

void AiPromptsScreen::render(const AsyncValue<std::vector<AiPromptRecord>>& records) {
    showAsyncContent(*list_, records, [](const std::vector<AiPromptRecord>& stored) -> QWidget* {
        const std::vector<AiPromptRecord>& shown = stored.empty() ? DefaultSchoolGptPrompts::seeds() : stored;
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        for (std::size_t at = 0; at < shown.size(); ++at) {
            // Dividers go between tiles only, so three prompts get two.
            if (at > 0) layout->addWidget(themedDivider());
            layout->addWidget(new ListTile({.title = shown[at].title,
                                            .subtitle = aiPromptDetails(shown[at]),
                                            .trailing = aiPromptStatusIcon(shown[at].active),
                                            .dense = true}));
        }
        return column;
    });
}

} // namespace morvik
