#include "app/core/presentation/registers/register_form_screen.h"

#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/forms/page_drafts.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/responsive_form_row.h"
#include "app/core/presentation/widgets/document_upload_buttons.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/session/session_providers.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>

namespace morvik {

namespace {

// What the form holds while a page pushed over it is shown.
struct RegisterFormDraft {
    RegisterFieldValues values;
    std::shared_ptr<RegisterFormModel> model;
};

// "Required" for an empty required text, then the field's own check; nothing to check, no validator.
FieldValidator registerFieldValidator(const RegisterFieldShape& shape) {
    if (!shape.required && !shape.check) return {};
    return [required = shape.required, check = shape.check](const QString& text) -> std::optional<QString> {
        if (text.isEmpty()) return required ? std::optional<QString>(QStringLiteral("Required")) : std::nullopt;
        return check ? check(text) : std::nullopt;
    };
}

// The entries, with `value` after them when it is none of them (a stored value the form keeps).
std::vector<DropdownItem<QString>> registerChoiceItems(const QStringList& entries, const QString& value) {
    std::vector<DropdownItem<QString>> items;
    for (const QString& entry : entries)
        items.push_back({entry, entry});
    if (!entries.contains(value)) items.push_back({value, value});
    return items;
}

} // namespace

RegisterFormScreen::RegisterFormScreen(ProviderContainer& container, RegisterFormPlan plan, std::optional<QString> id,
                                       QWidget* parent)
    // Closed, the form shows the page beneath it, or where its description says.
    : RecordFormScreen(container, id, plan.look.closedTo(id), parent), plan_(std::move(plan)),
      model_(plan_.model(container)) {
    setMaximumFormWidth(plan_.look.maxWidth);
    for (const RegisterFormPlan::Section& section : plan_.sections) {
        addRow(sectionHeading(section.heading, headingSize));
        for (const std::vector<RegisterFieldShape>& line : section.lines) {
            std::vector<QWidget*> widgets;
            for (const RegisterFieldShape& shape : line)
                widgets.push_back(fieldOf(shape));
            addLine(widgets, line);
        }
    }
    const RegisterFormLook& look = plan_.look;
    if (!look.documents.empty()) {
        addRow(sectionHeading(QStringLiteral("Documents & Media"), headingSize));
        std::vector<DocumentUploadChoice> documents;
        for (const RegisterFormDocument& document : look.documents)
            documents.push_back({document.label, document.icon, document.kind});
        std::function<void(const QString&)> press;
        if (look.documentsUpload) press = [this](const QString& kind) { openUpload(kind); };
        addRow(new DocumentUploadButtons(documents, std::move(press)));
    }
    finish(look.saveLabel);
    // Across the whole form.
    saveButton()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    restoreDraft();
}

QWidget* RegisterFormScreen::fieldOf(const RegisterFieldShape& shape) {
    if (!shape.choices.isEmpty()) {
        auto choice = std::make_unique<Choice>(
            Choice{.key = shape.name(), .entries = shape.choices, .value = shape.choices.front(), .field = nullptr});
        Choice* kept = choice.get();
        choice->field =
            new AppDropdownField<QString>({.label = shape.label,
                                           .value = kept->value,
                                           .items = registerChoiceItems(kept->entries, kept->value),
                                           .onChanged = [kept](const QString& chosen) { kept->value = chosen; }});
        choices_.push_back(std::move(choice));
        return kept->field;
    }
    auto* field = new MorvikTextField({.label = shape.label, .validator = registerFieldValidator(shape)});
    field->setObjectName(shape.name());
    field->lineEdit()->setAccessibleName(shape.label);
    if (shape.digits) field->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    field->setText(shape.start);
    texts_.emplace_back(shape.name(), field);
    return field;
}

void RegisterFormScreen::addLine(const std::vector<QWidget*>& widgets, const std::vector<RegisterFieldShape>& shapes) {
    std::vector<std::pair<QString, MorvikTextField*>> checked;
    for (std::size_t i = 0; i < widgets.size(); ++i)
        if (auto* text = qobject_cast<MorvikTextField*>(widgets[i])) checked.emplace_back(shapes[i].name(), text);
    QWidget* row = widgets.front();
    if (widgets.size() > 1 && plan_.look.pairs == RegisterFormPairs::stackWhenNarrow) {
        std::vector<ResponsiveFormRow::Field> shared;
        for (QWidget* widget : widgets)
            shared.push_back({widget});
        row = new ResponsiveFormRow(std::move(shared));
    } else if (widgets.size() > 1) {
        // Side by side at equal width, whatever the window's width.
        row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(16);
        for (QWidget* widget : widgets)
            layout->addWidget(widget, 1, Qt::AlignTop);
    }
    if (checked.empty())
        addRow(row);
    else
        addCheckedRow(row, checked);
}

AppDropdownField<QString>* RegisterFormScreen::choiceField(const QString& key) const {
    for (const std::unique_ptr<Choice>& choice : choices_)
        if (choice->key == key) return choice->field;
    return nullptr;
}

void RegisterFormScreen::restoreDraft() {
    std::optional<RegisterFormDraft> draft =
        container_.read(pageDraftsProvider)->take<RegisterFormDraft>(*container_.read(appRouterProvider));
    if (!draft) return;
    model_ = std::move(draft->model);
    restored_ = model_->editing();
    fill(draft->values);
}

// Each text as given, each choice with its value (an extra entry when the value is none of its own).
void RegisterFormScreen::fill(const RegisterFieldValues& values) {
    for (const auto& [key, value] : values) {
        if (MorvikTextField* field = textField(key)) field->setText(value);
        for (const std::unique_ptr<Choice>& choice : choices_) {
            if (choice->key != key) continue;
            choice->value = value;
            choice->field->setItems(registerChoiceItems(choice->entries, value), value);
        }
    }
}

RegisterFieldValues RegisterFormScreen::typed() const {
    RegisterFieldValues values;
    for (const auto& [key, field] : texts_)
        values.emplace_back(key, field->text());
    for (const std::unique_ptr<Choice>& choice : choices_)
        values.emplace_back(choice->key, choice->value);
    return values;
}

FailureOr<void> RegisterFormScreen::loadRecord(const QString& id) {
    if (restored_) return {};
    const FailureOr<RegisterFieldValues> values = model_->load(container_, id);
    if (!values) return values.failure();
    fill(*values);
    return {};
}

FailureOr<void> RegisterFormScreen::saveRecord() {
    return model_->save(container_, typed());
}

void RegisterFormScreen::invalidateList() {
    model_->invalidateList(container_);
}

// An edit page files the documents under the edited record; a new record has no id yet, so its
// documents go under the signed-in user.
void RegisterFormScreen::openUpload(const QString& kind) {
    QString owner;
    if (recordId()) {
        owner = *recordId();
    } else if (const std::optional<AppUser> user = container_.read(signedInUserProvider)) {
        owner = user->uid;
    }
    AppRouter& router = *container_.read(appRouterProvider);
    container_.read(pageDraftsProvider)->keep(router, RegisterFormDraft{typed(), model_});
    router.push(documentUploadLocation(kind, owner));
}

} // namespace morvik
