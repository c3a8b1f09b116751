/*
 * Shows and saves the settings of the four message channels, with a fifth tab that seeds
 * templates, runs the message queue and sends test messages. The page builders fill arrays of
 * switches, fields and test buttons indexed by enumerator, and the loading, saving and testing
 * code finds its widgets through those arrays, so the pages must be built first. A loaded
 * configuration is copied into the form once; saving lays the form over the configuration
 * currently loaded and hands the result to the repository. Results and failures of the actions are
 * reported in a snack bar, except that a limit which does not parse leads back to the first tab.
 */
#include "app/features/communication/presentation/screens/communication_gateway_settings_screen.h"

#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/presentation/widgets/toggle_switch.h"
#include "app/core/session/session_providers.h"
#include "app/core/theme/active_theme.h"
#include "app/features/communication/presentation/communication_config_providers.h"
#include "app/features/communication/presentation/communication_queue_providers.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// The order of the test buttons from top to bottom, which matches the order of the channel tabs.
constexpr CommunicationChannel gatewayChannels[] = {CommunicationChannel::fcm, CommunicationChannel::whatsapp,
                                                    CommunicationChannel::email, CommunicationChannel::sms};

// The enumerator's own value is the slot in the switch and test button arrays, so a new channel
// needs room there as well as a row in the pages.
int gatewayChannelIndex(CommunicationChannel channel) {
    return static_cast<int>(channel);
}

// Serves both as the slot in the field array and as the number in a field's object name, so
// reordering the enumerators renames the widgets.
int gatewayFieldIndex(GatewaySettingsField field) {
    return static_cast<int>(field);
}

// A limit as typed: a whole number in decimal, or none.
std::optional<qint64> gatewayWholeNumber(const QString& text) {
    // Parsing fails on empty text, on a fraction and on a number too large for 64 bits. Base 10 is
    // given outright, so " 010 " reads as 10 rather than as octal, while "1.5" and "0x10" give no
    // value.
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

// A validator in which no value means the text is fine. It uses the same parser as saving does, so
// a text that passes here also yields a number there.
std::optional<QString> gatewayLimitError(const QString& text) {
    if (gatewayWholeNumber(text)) return std::nullopt;
    return QStringLiteral("Enter a whole number");
}

// Names the icon for a template row; the same name also ends up in that icon's object name.
QString gatewayChannelIcon(CommunicationChannel channel) {
    switch (channel) {
    case CommunicationChannel::fcm:
        return QStringLiteral("notifications_active");
    case CommunicationChannel::whatsapp:
        return QStringLiteral("chat_bubble");
    case CommunicationChannel::email:
        return QStringLiteral("email");
    case CommunicationChannel::sms:
        return QStringLiteral("sms");
    }
    // Reached only by a value outside the four enumerators. Without a default label in the switch,
    // a compiler can warn when a new channel has no case.
    return QStringLiteral("notifications_active");
}

// Treats an empty school id like a missing one, so callers can fall back to another source with a
// single test: "" gives none, "s1" stays "s1".
std::optional<QString> gatewaySchool(const std::optional<QString>& schoolId) {
    if (schoolId && !schoolId->isEmpty()) return schoolId;
    return std::nullopt;
}

QLabel* gatewayNote(const QString& text) {
    auto* note = new QLabel(text);
    note->setWordWrap(true);
    // Works on a copy of the label's palette and changes only the text colour, so its other
    // colours stay as they were.
    QPalette muted = note->palette();
    muted.setColor(QPalette::WindowText, ActiveTheme::data().mutedText());
    note->setPalette(muted);
    return note;
}

// The shared column of a settings page. It has no margins of its own, because the page is itself
// placed in the scaffold's column.
QVBoxLayout* gatewayPageColumn(QWidget* page) {
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    return column;
}

// The floating button's room below the last row of a page, so that nothing stays hidden under it.
constexpr int gatewayFloatingRoom = 72;

} // namespace

// The order matters here: the pages create the widgets that loading and rendering write to, so
// they are built before anything is watched, and the watches are in place before the current state
// is read.
CommunicationGatewaySettingsScreen::CommunicationGatewaySettingsScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), tabs_(new QTabBar),
      save_(new FilledIconButton(QStringLiteral("save"), QStringLiteral("Save"), [this] { save(); })),
      scope_(container) {
    setObjectName(QStringLiteral("gatewaySettingsScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    tabs_->setObjectName(QStringLiteral("gatewaySettingsTabs"));
    // The five tabs keep their natural width, and scroll buttons appear when the window is too
    // narrow for them.
    tabs_->setUsesScrollButtons(true);
    tabs_->setExpanding(false);
    tabs_->setDrawBase(true);
    // A tab's "&" marks a shortcut letter; "&&" shows one.
    for (const char* tab : {"FCM", "WhatsApp", "Email", "SMS", "Templates && Tests"})
        tabs_->addTab(QString::fromUtf8(tab));
    // The tab bar sits outside the scaffold, in a holder that only supplies its margins, so it is
    // shared by all pages.
    auto* bar = new QWidget;
    auto* barRow = new QVBoxLayout(bar);
    barRow->setContentsMargins(16, 12, 16, 0);
    barRow->addWidget(tabs_);
    layout->addWidget(bar);

    auto* scaffold = new ScreenScaffold;
    QVBoxLayout* column = scaffold->column();
    // The order must match the tab labels above, because a tab's index is used directly as the
    // index of its page.
    pages_ = {pushPage(), whatsAppPage(), emailPage(), smsPage(), templatesPage()};
    for (QWidget* page : pages_)
        column->addWidget(page);
    // The stretch keeps a short page at the top, and the fixed space after it remains even when a
    // long page uses up the stretch.
    column->addStretch(1);
    column->addSpacing(gatewayFloatingRoom);
    save_->setObjectName(QStringLiteral("gatewaySave"));
    scaffold->addFloatingButton(save_);
    layout->addWidget(scaffold, 1);

    // Connected after the tabs were added, so the signal sent when the first tab became current
    // was not heard; the call to showPage(0) below makes up for it.
    connect(tabs_, &QTabBar::currentChanged, this, &CommunicationGatewaySettingsScreen::showPage);
    // Template rows take their colours from the theme while they are built, so a theme change has
    // to build them again.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this,
            &CommunicationGatewaySettingsScreen::renderTemplates);
    showPage(0);

    // A state without a value, such as a first load or a failure, leaves the form alone but still
    // updates the Save button.
    scope_.watch(communicationConfigProvider, [this](const AsyncValue<CommunicationConfig>& config) {
        if (const CommunicationConfig* loaded = config.valueOrNull()) hydrate(*loaded);
        renderSave();
    });
    scope_.watch(messageTemplatesProvider, [this](const auto&) { renderTemplates(); });
    // Covers a configuration that is already loaded when the screen opens. Should a watch have
    // delivered it as well, the second copy does nothing, because the form is filled only once.
    const AsyncValue<CommunicationConfig> current = container_.read(communicationConfigProvider);
    if (const CommunicationConfig* loaded = current.valueOrNull()) hydrate(*loaded);
    renderSave();
    renderTemplates();
}

QWidget* CommunicationGatewaySettingsScreen::pushPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("gatewayPushPage"));
    QVBoxLayout* column = gatewayPageColumn(page);
    // The switch position and the limits given here are what the page shows until a configuration
    // arrives and replaces them.
    addSwitch(column, CommunicationChannel::fcm, QStringLiteral("Enable Firebase Cloud Messaging"),
              QStringLiteral("Push notifications for Student, Parent, Teacher, Staff, Admin, SuperAdmin"), true);
    column->addWidget(new ListTile({.title = QStringLiteral("Supported categories"),
                                    .subtitle = QStringLiteral("Homework · Attendance · Fee Reminder · Exam Reminder · "
                                                               "Circular · Announcement · Emergency Notice"),
                                    .dense = true}));
    column->addWidget(new ListTile({.title = QStringLiteral("Lifecycle"),
                                    .subtitle = QStringLiteral("Foreground · Background · Terminated open"),
                                    .dense = true}));
    addField(column, GatewaySettingsField::maxPerMinute, QStringLiteral("Max messages / minute"), QStringLiteral("60"));
    addField(column, GatewaySettingsField::maxRetries, QStringLiteral("Max retries"), QStringLiteral("3"));
    return page;
}

// The field texts start empty here, apart from the token placeholder, and are filled by the first
// loaded configuration.
QWidget* CommunicationGatewaySettingsScreen::whatsAppPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("gatewayWhatsAppPage"));
    QVBoxLayout* column = gatewayPageColumn(page);
    addSwitch(column, CommunicationChannel::whatsapp, QStringLiteral("Enable WhatsApp Cloud API"), {}, false);
    addField(column, GatewaySettingsField::phoneNumberId, QStringLiteral("Phone Number ID"), {},
             QStringLiteral("Meta phone number id"));
    addField(column, GatewaySettingsField::businessAccountId, QStringLiteral("Business Account ID"), {});
    addField(column, GatewaySettingsField::whatsAppAccessTokenPlaceholder, QStringLiteral("Access Token Placeholder"),
             QStringLiteral("YOUR_WHATSAPP_ACCESS_TOKEN"), QStringLiteral("Do not paste production secrets here"));
    QLabel* note = gatewayNote(QStringLiteral("Store real tokens in Secret Manager / Cloud Functions env. This field "
                                              "is a configuration placeholder only."));
    note->setObjectName(QStringLiteral("gatewaySecretsNote"));
    column->addWidget(note);
    return page;
}

QWidget* CommunicationGatewaySettingsScreen::emailPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("gatewayEmailPage"));
    QVBoxLayout* column = gatewayPageColumn(page);
    // The starting texts come from the shared defaults rather than from literals, so the page
    // follows them if they change.
    const CommunicationConfig& defaults = CommunicationConfig::defaults();
    addSwitch(column, CommunicationChannel::email, QStringLiteral("Enable Email"), {}, false);
    addField(column, GatewaySettingsField::emailProvider, QStringLiteral("Provider"), defaults.email.provider);
    addField(column, GatewaySettingsField::fromEmail, QStringLiteral("From email"), defaults.email.fromEmail);
    addField(column, GatewaySettingsField::emailApiKeyPlaceholder, QStringLiteral("API Key Placeholder"),
             defaults.email.apiKeyPlaceholder);
    return page;
}

QWidget* CommunicationGatewaySettingsScreen::smsPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("gatewaySmsPage"));
    QVBoxLayout* column = gatewayPageColumn(page);
    const CommunicationConfig& defaults = CommunicationConfig::defaults();
    addSwitch(column, CommunicationChannel::sms, QStringLiteral("Enable SMS"), {}, false);
    addField(column, GatewaySettingsField::smsProvider, QStringLiteral("Provider"), defaults.sms.provider);
    addField(column, GatewaySettingsField::senderId, QStringLiteral("Sender ID"), defaults.sms.senderId);
    addField(column, GatewaySettingsField::smsApiKeyPlaceholder, QStringLiteral("API Key Placeholder"),
             defaults.sms.apiKeyPlaceholder);
    return page;
}

// Besides its buttons, this page creates the empty list that renderTemplates fills, so it must
// exist before the first rendering.
QWidget* CommunicationGatewaySettingsScreen::templatesPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("gatewayTemplatesPage"));
    QVBoxLayout* column = gatewayPageColumn(page);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(12);
    seed_ =
        new MorvikPrimaryButton(QStringLiteral("Seed Default Templates"), {.onPressed = [this] { seedTemplates(); }});
    seed_->setObjectName(QStringLiteral("gatewaySeedTemplates"));
    processQueue_ = new MorvikPrimaryButton(QStringLiteral("Process Queue"), {.onPressed = [this] { runQueue(); }});
    processQueue_->setObjectName(QStringLiteral("gatewayProcessQueue"));
    actions->addWidget(seed_, 1);
    actions->addWidget(processQueue_, 1);
    column->addLayout(actions);

    column->addWidget(sectionHeading(QStringLiteral("Testing tools")));
    auto* tests = new QWidget;
    auto* testColumn = new QVBoxLayout(tests);
    testColumn->setContentsMargins(0, 0, 0, 0);
    testColumn->setSpacing(8);
    // One button per channel, stored by enumerator value rather than by loop position, so that
    // testButton finds it whatever the order of the list. The handler captures the channel by
    // value, as the loop variable is gone when a click comes.
    for (const CommunicationChannel channel : gatewayChannels) {
        auto* button = new QPushButton(QStringLiteral("Test ") + communicationChannelLabel(channel));
        button->setObjectName(QStringLiteral("gatewayTest_") + communicationChannelName(channel));
        connect(button, &QPushButton::clicked, this, [this, channel] { runTestSend(channel); });
        testButtons_[gatewayChannelIndex(channel)] = button;
        testColumn->addWidget(button);
    }
    column->addWidget(tests);

    column->addWidget(sectionHeading(QStringLiteral("Templates")));
    // The list is a widget of its own, so its rows can be removed and rebuilt without touching the
    // headings and buttons above.
    templateList_ = new QWidget;
    templateList_->setObjectName(QStringLiteral("gatewayTemplateList"));
    templateRows_ = new QVBoxLayout(templateList_);
    templateRows_->setContentsMargins(0, 0, 0, 0);
    templateRows_->setSpacing(0);
    column->addWidget(templateList_);
    return page;
}

// Creates a field and registers it in its slot. The accessors use a slot without a null test, so
// each field that is loaded or saved must be added by one of the pages.
void CommunicationGatewaySettingsScreen::addField(QVBoxLayout* column, GatewaySettingsField field, const QString& label,
                                                  const QString& initial, const QString& hint) {
    // Only the two rate limits are numeric; the other fields get an empty validator. The digits
    // hint merely suggests a keyboard and does not stop other characters, which is why the limits
    // are validated as well.
    const bool limit = field == GatewaySettingsField::maxPerMinute || field == GatewaySettingsField::maxRetries;
    auto* edit = new MorvikTextField({.label = label,
                                      .hint = hint,
                                      .validator = limit ? FieldValidator(gatewayLimitError) : FieldValidator{},
                                      .inputHints = limit ? Qt::ImhDigitsOnly : Qt::ImhNone,
                                      .autocorrect = false});
    edit->setObjectName(QStringLiteral("gatewayField%1").arg(gatewayFieldIndex(field)));
    edit->setText(initial);
    fields_[gatewayFieldIndex(field)] = edit;
    column->addWidget(edit);
}

// Registers the switch under its channel before placing it at the end of a row. The title doubles
// as the accessible name, since the switch itself carries no text.
void CommunicationGatewaySettingsScreen::addSwitch(QVBoxLayout* column, CommunicationChannel channel,
                                                   const QString& title, const QString& subtitle, bool on) {
    auto* toggle = new ToggleSwitch(on);
    toggle->setObjectName(QStringLiteral("gatewaySwitch_") + communicationChannelName(channel));
    toggle->setAccessibleName(title);
    switches_[gatewayChannelIndex(channel)] = toggle;
    column->addWidget(new ListTile({.title = title, .subtitle = subtitle, .trailing = toggle, .dense = true}));
}

ToggleSwitch* CommunicationGatewaySettingsScreen::channelSwitch(CommunicationChannel channel) const {
    return switches_[gatewayChannelIndex(channel)];
}

MorvikTextField* CommunicationGatewaySettingsScreen::field(GatewaySettingsField field) const {
    return fields_[gatewayFieldIndex(field)];
}

QPushButton* CommunicationGatewaySettingsScreen::testButton(CommunicationChannel channel) const {
    return testButtons_[gatewayChannelIndex(channel)];
}

// Surrounding spaces are dropped here, so they never reach a saved configuration: " Acme " is
// saved as "Acme".
QString CommunicationGatewaySettingsScreen::fieldText(GatewaySettingsField field) const {
    return fields_[gatewayFieldIndex(field)]->text().trimmed();
}

// All pages share one column and a hidden widget takes no room in a layout, so showing one page
// and hiding the rest acts as a stack. An index that matches no page, such as -1, hides them all.
void CommunicationGatewaySettingsScreen::showPage(int index) {
    for (int at = 0; at < static_cast<int>(pages_.size()); ++at)
        pages_[at]->setVisible(at == index);
}

void CommunicationGatewaySettingsScreen::hydrate(const CommunicationConfig& config) {
    // Only the first loaded configuration fills the form. Later updates from the provider would
    // otherwise overwrite what the user is typing.
    if (hydrated_) return;
    hydrated_ = true;
    channelSwitch(CommunicationChannel::fcm)->setChecked(config.push.enabled);
    channelSwitch(CommunicationChannel::whatsapp)->setChecked(config.whatsapp.enabled);
    channelSwitch(CommunicationChannel::email)->setChecked(config.email.enabled);
    channelSwitch(CommunicationChannel::sms)->setChecked(config.sms.enabled);
    using F = GatewaySettingsField;
    // Pairs each field with its stored text. The two limits are written in decimal, the form the
    // parser reads back: 60 becomes "60" and then 60 again on saving.
    const std::pair<F, QString> texts[] = {
        {F::phoneNumberId, config.whatsapp.phoneNumberId},
        {F::businessAccountId, config.whatsapp.businessAccountId},
        {F::whatsAppAccessTokenPlaceholder, config.whatsapp.accessTokenPlaceholder},
        {F::fromEmail, config.email.fromEmail},
        {F::emailProvider, config.email.provider},
        {F::emailApiKeyPlaceholder, config.email.apiKeyPlaceholder},
        {F::smsProvider, config.sms.provider},
        {F::senderId, config.sms.senderId},
        {F::smsApiKeyPlaceholder, config.sms.apiKeyPlaceholder},
        {F::maxPerMinute, QString::number(config.rateLimits.maxPerMinute)},
        {F::maxRetries, QString::number(config.rateLimits.maxRetries)},
    };
    for (const auto& [target, text] : texts)
        field(target)->setText(text);
}

// Works out the button's text and state afresh from the provider and the saving flag. Nothing
// watches that flag, so whoever changes it must call this afterwards.
void CommunicationGatewaySettingsScreen::renderSave() {
    const AsyncValue<CommunicationConfig> config = container_.read(communicationConfigProvider);
    // All three tests are needed to accept only a settled value, since a state that is loading
    // again or has failed does not count as loaded here.
    const bool loaded = config.hasValue() && !config.isLoading() && !config.hasError();
    save_->setText(saving_ ? QStringLiteral("Saving\u2026") : QStringLiteral("Save"));
    save_->setEnabled(loaded && !saving_);
}

void CommunicationGatewaySettingsScreen::renderTemplates() {
    // Taking an item out of a layout frees neither the item nor its widget, so both are deleted by
    // hand. The loop ends when takeAt(0) returns null on an empty layout.
    while (QLayoutItem* item = templateRows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const AsyncValue<std::vector<MessageTemplate>> templates = container_.read(messageTemplatesProvider);
    // Loading is tested before the error and the rows, so a refresh shows the busy sign alone.
    if (templates.isLoading()) {
        templateRows_->addWidget(centredBusyIndicator());
        return;
    }
    if (templates.hasError()) {
        templateRows_->addWidget(centredMessage(QStringLiteral("Error: ") + failureText(templates.failure())));
        return;
    }
    const AppThemeData& theme = ActiveTheme::data();
    for (const MessageTemplate& entry : templates.valueOr({})) {
        QLabel* mark = entry.enabled ? iconLabel(QStringLiteral("check_circle"), 20, theme.erp.success)
                                     : iconLabel(QStringLiteral("block"), 20, theme.mutedText());
        // The object name records the state, so an enabled template can be told from a blocked one
        // without comparing icons.
        mark->setObjectName(entry.enabled ? QStringLiteral("templateEnabled") : QStringLiteral("templateBlocked"));
        QLabel* icon = iconLabel(gatewayChannelIcon(entry.channel), 22, theme.colors.primary);
        icon->setObjectName(QStringLiteral("templateIcon_") + gatewayChannelIcon(entry.channel));
        templateRows_->addWidget(
            new ListTile({.leading = icon,
                          .title = entry.name,
                          .subtitle = communicationChannelLabel(entry.channel) + QStringLiteral(" · ") +
                                      communicationCategoryLabel(entry.category),
                          .trailing = mark,
                          .dense = true}));
    }
}

// Builds the configuration to save from the form, or gives none when either limit is not a whole
// number, so a half-edited result is never returned.
std::optional<CommunicationConfig>
CommunicationGatewaySettingsScreen::editedConfig(const CommunicationConfig& start) const {
    using F = GatewaySettingsField;
    const std::optional<qint64> maxPerMinute = gatewayWholeNumber(fieldText(F::maxPerMinute));
    const std::optional<qint64> maxRetries = gatewayWholeNumber(fieldText(F::maxRetries));
    if (!maxPerMinute || !maxRetries) return std::nullopt;
    // Starting from a copy keeps the values that have no field in this form; only the members
    // assigned below are replaced.
    CommunicationConfig edited = start;
    edited.push.enabled = channelSwitch(CommunicationChannel::fcm)->isChecked();
    edited.whatsapp.enabled = channelSwitch(CommunicationChannel::whatsapp)->isChecked();
    edited.whatsapp.phoneNumberId = fieldText(F::phoneNumberId);
    edited.whatsapp.businessAccountId = fieldText(F::businessAccountId);
    edited.whatsapp.accessTokenPlaceholder = fieldText(F::whatsAppAccessTokenPlaceholder);
    edited.email.enabled = channelSwitch(CommunicationChannel::email)->isChecked();
    edited.email.fromEmail = fieldText(F::fromEmail);
    edited.email.provider = fieldText(F::emailProvider);
    edited.email.apiKeyPlaceholder = fieldText(F::emailApiKeyPlaceholder);
    edited.sms.enabled = channelSwitch(CommunicationChannel::sms)->isChecked();
    edited.sms.provider = fieldText(F::smsProvider);
    edited.sms.senderId = fieldText(F::senderId);
    edited.sms.apiKeyPlaceholder = fieldText(F::smsApiKeyPlaceholder);
    edited.rateLimits.maxPerMinute = *maxPerMinute;
    edited.rateLimits.maxRetries = *maxRetries;
    return edited;
}

// Goes through the role, the target school, the loaded state and the limits in that order, and
// leaves at the first that does not hold. The repository is called only after all of them.
void CommunicationGatewaySettingsScreen::save() {
    const std::optional<AppUser> user = container_.read(signedInUserProvider);
    if (!user) return;
    const QString adminOnly = QStringLiteral("Admin access required");
    if (user->role != UserRole::superAdmin && user->role != UserRole::schoolAdmin) {
        showSnackBar(*this, adminOnly);
        return;
    }
    // Stays empty for a super admin outside preview, and the save then goes to the repository
    // without a school. Anyone else, and a super admin in preview, needs one: the effective school
    // first, then the user's own. With "" as the effective school and "s1" as the user's, the
    // target is "s1".
    std::optional<QString> target;
    if (user->role != UserRole::superAdmin || container_.read(tenantSessionProvider).isPreview) {
        target = gatewaySchool(container_.read(effectiveSchoolIdProvider));
        if (!target) target = gatewaySchool(user->schoolId);
        if (!target) {
            showSnackBar(*this, adminOnly);
            return;
        }
    }
    // Save is on only once the configuration has loaded; the form never writes over a document it did not read.
    const AsyncValue<CommunicationConfig> loaded = container_.read(communicationConfigProvider);
    if (!loaded.hasValue() || loaded.isLoading() || loaded.hasError()) return;
    // Both limits are validated into variables before the test below, because a short-circuit
    // there would skip the second field when the first one fails.
    const bool perMinuteValid = field(GatewaySettingsField::maxPerMinute)->validate();
    const bool retriesValid = field(GatewaySettingsField::maxRetries)->validate();
    const std::optional<CommunicationConfig> edited = editedConfig(loaded.value());
    if (!perMinuteValid || !retriesValid || !edited) {
        // The two limits are on the first tab, so the user is taken to the fields that need
        // correcting, whichever tab was open.
        tabs_->setCurrentIndex(0);
        return;
    }

    // The flag is cleared after success and failure alike, so a failed save leaves the button
    // ready for another try.
    saving_ = true;
    renderSave();
    const std::shared_ptr<CommunicationConfigRepository> repository =
        container_.read(communicationConfigRepositoryProvider);
    // A missing repository is turned into an ordinary failure, so one path below reports both
    // cases.
    const FailureOr<void> saved =
        repository ? repository->saveConfig(*edited, target, user) : FailureOr<void>(documentDatabaseUnavailable());
    saving_ = false;
    renderSave();
    showSnackBar(*this, saved ? QStringLiteral("Communication settings saved") : saved.failure().message);
}

// Unlike saving, this does not stop when there is no user or school: whatever was found is passed
// on, and the repository's answer decides what is shown.
void CommunicationGatewaySettingsScreen::seedTemplates() {
    const std::optional<AppUser> user = container_.read(signedInUserProvider);
    std::optional<QString> schoolId = gatewaySchool(container_.read(effectiveSchoolIdProvider));
    if (!schoolId && user) schoolId = gatewaySchool(user->schoolId);
    const std::shared_ptr<CommunicationConfigRepository> repository =
        container_.read(communicationConfigRepositoryProvider);
    const FailureOr<void> seeded =
        repository ? repository->seedDefaultTemplates(schoolId, user) : FailureOr<void>(documentDatabaseUnavailable());
    if (!seeded) {
        showSnackBar(*this, seeded.failure().message);
        return;
    }
    // Done only after success, so that the template list is read again and can show the seeded
    // entries; a failure returns earlier and leaves the list as it is.
    container_.invalidate(messageTemplatesProvider);
    showSnackBar(*this, QStringLiteral("Default templates seeded"));
}

void CommunicationGatewaySettingsScreen::runQueue() {
    // The pointer turns null if the screen is destroyed while the queue runs, and the test after
    // the call then returns before any member is touched.
    QPointer<CommunicationGatewaySettingsScreen> self(this);
    const std::shared_ptr<CommunicationQueueService> queue = container_.read(communicationQueueServiceProvider);
    const FailureOr<int> processed = queue ? queue->processDue() : FailureOr<int>(documentDatabaseUnavailable());
    if (!self) return;
    showSnackBar(*this,
                 processed ? QStringLiteral("Processed %1 queue items").arg(*processed) : processed.failure().message);
}

// Sends one message in two steps, first putting it in the queue and then processing that very
// entry by the id the queue returned, so the outcome shown belongs to this test.
void CommunicationGatewaySettingsScreen::runTestSend(CommunicationChannel channel) {
    const std::optional<AppUser> user = container_.read(signedInUserProvider);
    if (!user) return;
    std::optional<QString> schoolId = container_.read(effectiveSchoolIdProvider);
    if (!schoolId) schoolId = user->schoolId;
    const QString label = communicationChannelLabel(channel);
    // The address depends on the channel: the user's email for email, the user id for push, and
    // one fixed number for both WhatsApp and SMS.
    const QString recipient = channel == CommunicationChannel::email ? user->email
                              : channel == CommunicationChannel::fcm ? user->uid
                                                                     : QStringLiteral("+10000000000");
    // The retry count is fixed at 3 for a test and does not follow the "Max retries" field.
    const OutboundMessage message{
        .channel = channel,
        .category = CommunicationCategory::announcement,
        .title = QStringLiteral("Test ") + label,
        .body = QStringLiteral("This is a Phase E test message from SuperAdmin tools."),
        .schoolId = schoolId,
        .userId = user->uid,
        .recipientAddress = recipient,
        .audience = CommunicationAudience::admin,
        .priority = 0,
        .maxRetries = 3,
    };
    QPointer<CommunicationGatewaySettingsScreen> self(this);
    const std::shared_ptr<CommunicationQueueService> queue = container_.read(communicationQueueServiceProvider);
    const FailureOr<QString> queued =
        queue ? queue->enqueue(message) : FailureOr<QString>(documentDatabaseUnavailable());
    // Either queue call may outlive the screen, so this test is repeated after the second one.
    if (!self) return;
    // Also covers a missing queue, which was turned into a failure above; past this point the
    // queue is known to exist and can be used without another null test.
    if (!queued) {
        showSnackBar(*this, queued.failure().message);
        return;
    }
    // The message says what became of the send (sent, simulated, waiting to retry, failed), in the words of
    // the queue and delivery logs; a run that could not take place at all never reads as processed.
    const FailureOr<DeliveryOutcome> processed = queue->process(*queued);
    if (!self) return;
    showSnackBar(*this, processed ? QStringLiteral("Test ") + label + QStringLiteral(" queued & processed: ") +
                                        deliveryOutcomeText(*processed)
                                  : processed.failure().message);
}

} // namespace morvik
