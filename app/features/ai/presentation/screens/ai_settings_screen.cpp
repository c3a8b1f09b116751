/*
 * Builds the form that edits the AI settings record and writes it back on Save. Two watched
 * providers feed it: stored settings go to hydrate(), which fills the fields a single time, and
 * key states go to showKeyStates(), which updates the lines under the key fields and the provider
 * names. On the way out, saveSettings() takes the record from typedSettings() and the keys from
 * typedKeyEdits() and hands both to the repository in one call. The chosen provider and the
 * temperature are saved from selected_ and temperature_, not from the combo box and the slider.
 */
#include "app/features/ai/presentation/screens/ai_settings_screen.h"

#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/labelled_choice.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/presentation/widgets/toggle_switch.h"
#include "app/core/session/session_providers.h"
#include "app/core/utils/number_text.h"
#include "app/features/ai/presentation/ai_providers.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// Empty text, "12.5" and a number too large for 64 bits fail to parse and get the message; " 42 "
// passes because it is trimmed first. typedSettings() trims and parses in the same way, so text
// that passed here converts there too.
std::optional<QString> aiWholeNumberError(const QString& text) {
    bool whole = false;
    (void)text.trimmed().toLongLong(&whole);
    if (whole) return std::nullopt;
    return QStringLiteral("Enter a whole number");
}

MorvikTextField* aiNumberField(const QString& label, qint64 value) {
    auto* field =
        new MorvikTextField({.label = label, .validator = aiWholeNumberError, .inputHints = Qt::ImhDigitsOnly});
    field->setText(QString::number(value));
    return field;
}

MorvikTextField* aiKeyField(const QString& label) {
    return new MorvikTextField({.label = label, .obscureText = true, .autocorrect = false});
}

QLabel* aiKeyStateLine() {
    auto* line = new QLabel(QStringLiteral("A key is saved, sealed. Type a new key to replace it, or clear the field "
                                           "to remove it."));
    line->setWordWrap(true);
    line->setVisible(false);
    return line;
}

QWidget* aiSwitchRow(const QString& label, QAbstractButton* toggle) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(label), 1);
    layout->addWidget(toggle);
    return row;
}

} // namespace

// The order of the last steps matters: choosing the mock provider writes its default model into
// the model field, and hydrate() then replaces it with the stored one. The other way round, the
// default would overwrite the stored model.
AiSettingsScreen::AiSettingsScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), provider_(nullptr),
      model_(new MorvikTextField({.label = QStringLiteral("Model")})), temperatureLabel_(new QLabel),
      temperatureSlider_(new QSlider(Qt::Horizontal)), maxTokens_(aiNumberField(QStringLiteral("Max tokens"), 2048)),
      streaming_(new ToggleSwitch(true)), safety_(new ToggleSwitch(true)), logging_(new ToggleSwitch(true)),
      requestLimit_(aiNumberField(QStringLiteral("Daily request limit"), 200)),
      tokenLimit_(aiNumberField(QStringLiteral("Daily token limit"), 200000)),
      geminiKey_{AiProviderId::gemini, aiKeyField(QStringLiteral("Gemini key placeholder")), aiKeyStateLine(), {}},
      openAiKey_{AiProviderId::openAi, aiKeyField(QStringLiteral("OpenAI key placeholder")), aiKeyStateLine(), {}},
      save_(new QPushButton(QStringLiteral("Save"))) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();
    column->setSpacing(12);

    auto* choice = new LabelledChoice(QStringLiteral("Provider"));
    provider_ = choice->comboBox();
    const std::shared_ptr<AiProviderRegistry> registry = container.read(aiProviderRegistryProvider);
    // Each item carries its provider id as an int, so a choice is resolved through the item data
    // and not through its position.
    for (AiLlmProvider* provider : registry->all())
        provider_->addItem(provider->displayName(), QVariant::fromValue(static_cast<int>(provider->id())));
    geminiKey_.show(AiSettings::defaults().geminiApiKeyPlaceholder);
    openAiKey_.show(AiSettings::defaults().openAiApiKeyPlaceholder);
    // One step is a tenth, so 0 to 15 stands for 0.0 to 1.5, and the start value 7 matches the
    // initial temperature_ of 0.7.
    temperatureSlider_->setRange(0, 15);
    temperatureSlider_->setValue(7);
    showTemperature();
    connect(temperatureSlider_, &QSlider::valueChanged, this, [this](int step) {
        temperature_ = step / 10.0;
        showTemperature();
    });
    // The activated signal comes from a user's choice, not from setCurrentIndex(), so hydrate()
    // can move the combo box without chooseProvider() running and resetting the model.
    connect(provider_, &QComboBox::activated, this, &AiSettingsScreen::chooseProvider);

    column->addWidget(choice);
    column->addWidget(model_);
    column->addWidget(temperatureLabel_);
    column->addWidget(temperatureSlider_);
    column->addWidget(maxTokens_);
    column->addWidget(aiSwitchRow(QStringLiteral("Streaming responses"), streaming_));
    column->addWidget(aiSwitchRow(QStringLiteral("Safety filters"), safety_));
    column->addWidget(aiSwitchRow(QStringLiteral("Usage logging"), logging_));
    column->addWidget(requestLimit_);
    column->addWidget(tokenLimit_);
    column->addWidget(sectionHeading(QStringLiteral("Provider keys (stored sealed)")));
    for (const KeyField* key : {&geminiKey_, &openAiKey_}) {
        column->addWidget(key->field);
        column->addWidget(key->state);
    }
    auto* note = new QLabel(QStringLiteral("A key saved here is sealed in the school's AI secrets and never shown "
                                           "again; leave a field as it is to keep the stored key."));
    note->setWordWrap(true);
    column->addWidget(note);
    column->addStretch();

    save_->setObjectName(QStringLiteral("aiSettingsSave"));
    save_->setIcon(QIcon::fromTheme(QStringLiteral("document-save")));
    connect(save_, &QPushButton::clicked, this, &AiSettingsScreen::saveSettings);
    scaffold->addFloatingButton(save_);

    chooseProvider(provider_->findData(static_cast<int>(AiProviderId::mock)));
    scope_.watch(aiSettingsStreamProvider, [this](const AsyncValue<AiSettings>& settings) { hydrate(settings); });
    hydrate(container.read(aiSettingsStreamProvider));
    scope_.watch(aiKeyStatesProvider, [this](const AsyncValue<AiKeyStates>& states) { showKeyStates(states); });
    showKeyStates(container.read(aiKeyStatesProvider));
}

bool AiSettingsScreen::KeyField::touched() const {
    // Compares with the text last given to show(), so typing something and then restoring the old
    // text counts as untouched. The comparison is exact: an added space at the end counts as a
    // change.
    return field->text() != shown;
}

// Moves the field and its reference text together, which makes touched() false again. Setting the
// field alone would look like an edit to the save.
void AiSettingsScreen::KeyField::show(const QString& placeholder) {
    shown = placeholder;
    field->setText(placeholder);
}

void AiSettingsScreen::showKeyStates(const AsyncValue<AiKeyStates>& states) {
    // While the states load, or when they cannot be read, no key counts as kept.
    keyStates_ = states.valueOrNull() ? *states.valueOrNull() : AiKeyStates{};
    for (KeyField* key : {&geminiKey_, &openAiKey_})
        key->state->setVisible(keyStates_.isKept(key->provider));
    labelProviders();
}

// Builds each item text anew from the display name, so repeated calls do not pile up the suffix.
// It reads keyStates_, which is why showKeyStates() calls it after storing the new states.
void AiSettingsScreen::labelProviders() {
    const std::shared_ptr<AiProviderRegistry> registry = scope_.container().read(aiProviderRegistryProvider);
    for (int index = 0; index < provider_->count(); ++index) {
        const auto id = static_cast<AiProviderId>(provider_->itemData(index).toInt());
        const AiLlmProvider* provider = registry->lookup(id);
        if (!provider) continue;
        const bool configured = provider->isConfigured() || keyStates_.isKept(id);
        provider_->setItemText(index,
                               provider->displayName() + (configured ? QString() : QStringLiteral(" (placeholder)")));
    }
}

void AiSettingsScreen::showTemperature() {
    temperatureLabel_->setText(QStringLiteral("Temperature: ") + fixedText(temperature_, 2));
}

// Also puts the provider's default model into the model field, replacing what was typed there. A
// negative index, as findData() gives for an id that is not listed, changes nothing.
void AiSettingsScreen::chooseProvider(int index) {
    if (index < 0) return;
    provider_->setCurrentIndex(index);
    selected_ = static_cast<AiProviderId>(provider_->itemData(index).toInt());
    const std::shared_ptr<AiProviderRegistry> registry = scope_.container().read(aiProviderRegistryProvider);
    if (AiLlmProvider* provider = registry->lookup(selected_)) model_->setText(provider->defaultModel());
}

// Loading and failed values return before hydrated_ is set, so a later value can still fill the
// form. After that, new values are ignored, which keeps a change in the store from overwriting
// what is being typed.
void AiSettingsScreen::hydrate(const AsyncValue<AiSettings>& value) {
    if (hydrated_) return;
    const AiSettings* settings = value.valueOrNull();
    if (!settings) return;
    hydrated_ = true;
    selected_ = settings->providerId;
    // A provider that is not in the list gives -1 and leaves the box without a choice, while
    // selected_ still holds the stored id for the next save.
    provider_->setCurrentIndex(provider_->findData(static_cast<int>(selected_)));
    model_->setText(settings->model);
    temperature_ = settings->temperature;
    {
        // The slider holds whole tenths, so its signal would round the temperature. A stored 0.75
        // gives lround(7.5) = 8; unblocked, the handler would set temperature_ to 0.8 and the next
        // save would write that. The label therefore has to be refreshed by hand below.
        const QSignalBlocker quiet(temperatureSlider_);
        temperatureSlider_->setValue(static_cast<int>(std::lround(settings->temperature * 10)));
    }
    showTemperature();
    maxTokens_->setText(QString::number(settings->maxTokens));
    streaming_->setChecked(settings->streaming);
    safety_->setChecked(settings->safetyEnabled);
    logging_->setChecked(settings->loggingEnabled);
    requestLimit_->setText(QString::number(settings->dailyRequestLimit));
    tokenLimit_->setText(QString::number(settings->dailyTokenLimit));
    geminiKey_.show(settings->geminiApiKeyPlaceholder);
    openAiKey_.show(settings->openAiApiKeyPlaceholder);
}

std::optional<AiSettings> AiSettingsScreen::typedSettings() {
    bool valid = true;
    // validate() stands to the left of && so that it still runs after an earlier field has failed,
    // and each wrong field shows its message in the same pass.
    for (MorvikTextField* field : {maxTokens_, requestLimit_, tokenLimit_})
        valid = field->validate() && valid;
    if (!valid) return std::nullopt;
    AiSettings settings;
    settings.providerId = selected_;
    settings.model = model_->text().trimmed();
    settings.temperature = temperature_;
    settings.maxTokens = maxTokens_->text().trimmed().toLongLong();
    settings.streaming = streaming_->isChecked();
    settings.safetyEnabled = safety_->isChecked();
    settings.loggingEnabled = logging_->isChecked();
    settings.dailyRequestLimit = requestLimit_->text().trimmed().toLongLong();
    settings.dailyTokenLimit = tokenLimit_->text().trimmed().toLongLong();
    // The record carries placeholder texts only: a typed key travels in the key edits.
    for (const KeyField* key : {&geminiKey_, &openAiKey_}) {
        const QString typed = key->field->text().trimmed();
        QString& placeholder =
            key->provider == AiProviderId::gemini ? settings.geminiApiKeyPlaceholder : settings.openAiApiKeyPlaceholder;
        // An untouched field, or a typed text that is a real key, leaves the record with the text
        // shown before, so the key itself stays out of it. A changed placeholder text is taken
        // over; if blank text gets past this test, the default of a new AiSettings stands.
        if (!key->touched() || !AiSettings::isPlaceholderKey(typed))
            placeholder = key->shown;
        else if (!typed.isEmpty())
            placeholder = typed;
    }
    return settings;
}

// The touched flag has to go along with the text: an untouched field also holds placeholder text,
// which would otherwise look like a wish to remove the key.
AiKeyEdits AiSettingsScreen::typedKeyEdits() const {
    AiKeyEdits edits;
    for (const KeyField* key : {&geminiKey_, &openAiKey_})
        edits[key->provider] = AiKeyEdit::ofField(key->touched(), key->field->text());
    return edits;
}

// The button and saving_ change only after the checks have passed, so no early return can leave
// the button disabled. Wrong number fields are reported by the fields themselves, so that return
// shows no message here.
void AiSettingsScreen::saveSettings() {
    if (saving_) return;
    ProviderContainer& container = scope_.container();
    const std::optional<AppUser> user = container.read(signedInUserProvider);
    if (!user) return;
    if (user->role != UserRole::superAdmin && user->role != UserRole::schoolAdmin) {
        showSnackBar(*this, QStringLiteral("Admin access required"));
        return;
    }
    const std::optional<AiSettings> settings = typedSettings();
    if (!settings) return;
    const std::shared_ptr<AiSettingsRepository> repository = container.read(aiSettingsRepositoryProvider);
    if (!repository) {
        showSnackBar(*this, documentDatabaseUnavailable().message);
        return;
    }
    saving_ = true;
    save_->setEnabled(false);
    save_->setText(QStringLiteral("Saving…"));
    const std::optional<QString> inEffect = container.read(effectiveSchoolIdProvider);
    const FailureOr<void> saved =
        repository->save(*settings, aiSettingsSchoolFor(inEffect), user, inEffect, typedKeyEdits());
    saving_ = false;
    save_->setEnabled(true);
    save_->setText(QStringLiteral("Save"));
    // A saved key leaves the field: it shows its placeholder text again, and the line under it says the
    // key is kept.
    if (saved) {
        // Uses the texts just saved, so touched() is false again and another press of Save does
        // not send the key once more. A failed save skips this, and the typed key remains for
        // another try.
        geminiKey_.show(settings->geminiApiKeyPlaceholder);
        openAiKey_.show(settings->openAiApiKeyPlaceholder);
    }
    showSnackBar(*this, saved ? QStringLiteral("AI settings saved") : saved.failure().message);
}

} // namespace morvik
