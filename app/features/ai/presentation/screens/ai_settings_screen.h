#pragma once

#include "app/core/services/ai/ai_settings.h"
#include "app/core/state/async_value.h"
#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

class QAbstractButton;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

namespace morvik {

class MorvikTextField;

// The editor of the AI settings of the school in effect ("global" without one). It takes the stored
// settings once per opening; only an administrator's save writes. The key fields show placeholders: a
// key is never shown, and this desk keeps none.
class AiSettingsScreen final : public QWidget {
    Q_OBJECT

public:
    explicit AiSettingsScreen(ProviderContainer& container, QWidget* parent = nullptr);

    QComboBox* providerChoice() const { return provider_; }
    MorvikTextField* modelField() const { return model_; }
    MorvikTextField* maxTokensField() const { return maxTokens_; }
    QPushButton* saveButton() const { return save_; }
    bool isHydrated() const { return hydrated_; }

private:
    void hydrate(const AsyncValue<AiSettings>& settings);
    void chooseProvider(int index);
    void showTemperature();
    void saveSettings();
    // The settings the fields hold; none when a number field holds no whole number (its message shows).
    std::optional<AiSettings> typedSettings();

    ConsumerScope scope_;
    AiProviderId selected_ = AiProviderId::mock;
    double temperature_ = 0.7;
    bool hydrated_ = false;
    bool saving_ = false;
    QComboBox* provider_;
    MorvikTextField* model_;
    QLabel* temperatureLabel_;
    QSlider* temperatureSlider_;
    MorvikTextField* maxTokens_;
    QAbstractButton* streaming_;
    QAbstractButton* safety_;
    QAbstractButton* logging_;
    MorvikTextField* requestLimit_;
    MorvikTextField* tokenLimit_;
    MorvikTextField* geminiKey_;
    MorvikTextField* openAiKey_;
    QPushButton* save_;
};

} // namespace morvik
