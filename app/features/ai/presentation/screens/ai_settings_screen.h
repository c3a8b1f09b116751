#pragma once

#include "app/features/ai/domain/ai_settings.h"
#include "app/features/ai/domain/ai_key_edits.h"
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
// settings once per opening; only an administrator's save writes. The key fields show the placeholder
// texts, never a key: the screen learns only whether a key is kept. A key field left as it was keeps
// the key, a blank or placeholder text removes it, and a typed key is sealed by the save.
class AiSettingsScreen final : public QWidget {
    Q_OBJECT

public:
    explicit AiSettingsScreen(ProviderContainer& container, QWidget* parent = nullptr);

    QComboBox* providerChoice() const { return provider_; }
    MorvikTextField* modelField() const { return model_; }
    MorvikTextField* maxTokensField() const { return maxTokens_; }
    MorvikTextField* geminiKeyField() const { return geminiKey_.field; }
    MorvikTextField* openAiKeyField() const { return openAiKey_.field; }
    // The line under a key field that says a key is kept; hidden without one.
    QLabel* geminiKeyState() const { return geminiKey_.state; }
    QLabel* openAiKeyState() const { return openAiKey_.state; }
    QPushButton* saveButton() const { return save_; }
    bool isHydrated() const { return hydrated_; }

private:
    // A key field with the placeholder text it was given and the line telling whether a key is kept.
    struct KeyField {
        AiProviderId provider;
        MorvikTextField* field;
        QLabel* state;
        QString shown;

        bool touched() const;
        void show(const QString& placeholder);
    };

    void hydrate(const AsyncValue<AiSettings>& settings);
    void showKeyStates(const AsyncValue<AiKeyStates>& states);
    void labelProviders();
    void chooseProvider(int index);
    void showTemperature();
    void saveSettings();
    // The settings the fields hold; none when a number field holds no whole number (its message shows).
    std::optional<AiSettings> typedSettings();
    AiKeyEdits typedKeyEdits() const;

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
    AiKeyStates keyStates_;
    KeyField geminiKey_;
    KeyField openAiKey_;
    QPushButton* save_;
};

} // namespace morvik
