#pragma once

#include "app/core/state/async_value.h"
#include "app/core/state/consumer_scope.h"
#include "app/features/ai/domain/ai_prompt_record.h"

#include <QtWidgets/QWidget>

#include <vector>

namespace morvik {

class ContentSlot;

// The prompt library of the school in effect, read only: the seeds while the library is empty.
class AiPromptsScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr qsizetype bodyPreviewLength = 120;

    explicit AiPromptsScreen(ProviderContainer& container, QWidget* parent = nullptr);

private:
    void render(const AsyncValue<std::vector<AiPromptRecord>>& records);

    ConsumerScope scope_;
    ContentSlot* list_;
};

} // namespace morvik
