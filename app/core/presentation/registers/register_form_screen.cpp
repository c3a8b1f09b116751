/*
 * Builds the entry page of a register record from a plan of sections and field shapes, and reads,
 * refuses and saves the record through the model the plan makes. Each field's value is held on the
 * screen under the field's name, apart from the widgets, so a section can be built again when
 * something it follows changes without losing what was entered. The constructor builds the
 * sections first and restores a kept draft last; a loaded record and a draft both come in through
 * fill, and typed gathers the same keys back for saving, for the refusal check and for the next
 * draft. Linked choices are kept in the order they were built, and a change in one drops later
 * values of its section that are no longer offered.
 */
#include "app/core/presentation/registers/register_form_screen.h"

#include "app/core/forms/text_controller.h"
#include "app/core/master_data/master_data_providers.h"
#include "app/core/presentation/forms/address_fields.h"
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/forms/date_row.h"
#include "app/core/presentation/forms/field_bindings.h"
#include "app/core/presentation/forms/numeric_field.h"
#include "app/core/presentation/forms/page_drafts.h"
#include "app/core/presentation/forms/phone_field.h"
#include "app/core/presentation/forms/pin_code_field.h"
#include "app/core/presentation/label_style.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/responsive_form_row.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/document_upload_buttons.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "morvik/platform/clock.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace morvik {

namespace {

using Kind = RegisterFieldKind;

// The length cap given to the digit filter of a PIN code; digits past it are not kept.
constexpr int registerPinDigits = 6;

// What the form holds while a page pushed over it is shown.
struct RegisterFormDraft {
    // Keyed by field name as typed returns them, so fill can put them back without any conversion.
    RegisterFieldValues values;
    // Shared with the screen that kept the draft, so the record it had loaded comes back with the
    // typed values and need not be read again.
    std::shared_ptr<RegisterFormModel> model;
};

// The entries, with `value` after them when it is none of them (a stored value the form keeps).
std::vector<DropdownItem<QString>> registerChoiceItems(const QStringList& entries, const QString& value) {
    std::vector<DropdownItem<QString>> items;
    for (const QString& entry : entries)
        items.push_back({entry, entry});
    // With entries A and B and the value C the list becomes A, B, C, so a record with an unlisted
    // value still shows it and is saved with it. An empty value that is not an entry gets an entry
    // of its own in the same way.
    if (!entries.contains(value)) items.push_back({value, value});
    return items;
}

// True only when a list is at hand and one of its ids equals the value. With no list to look in
// the answer is false, and chooseLinked then drops the value.
bool registerOffers(const AsyncValue<std::vector<NamedChoice>>& offered, const QString& value) {
    const std::vector<NamedChoice>* choices = offered.valueOrNull();
    return choices && std::any_of(choices->begin(), choices->end(),
                                  [&value](const NamedChoice& choice) { return choice.id == value; });
}

QLabel* registerErrorLine(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("fieldError"));
    label->setWordWrap(true);
    label->setContentsMargins(16, 0, 16, 0);
    const AppThemeData& theme = ActiveTheme::data();
    applyLabelStyle(*label, theme.font(TextRole::bodySmall), theme.input.errorBorder);
    return label;
}

// A choice whose list offers nothing: a read-only box showing a dash, with the reason under it.
QWidget* registerNoneOffered(const QString& label, const QString& reason) {
    auto* box = new MorvikTextField({.label = label, .validator = [reason](const QString&) { return reason; }});
    box->setObjectName(QStringLiteral("emptyChoice"));
    box->setText(QStringLiteral("\u2014"));
    box->lineEdit()->setReadOnly(true);
    // The validator refuses whatever the box holds, so this one call puts the reason under the
    // dash at once instead of waiting for a save.
    box->validate();
    return box;
}

// Every check runs, each showing its message.
bool registerChecksPass(const std::vector<std::function<bool()>>& checks) {
    bool valid = true;
    // The call stands before the && on purpose: with the operands swapped, the first failure would
    // short-circuit the rest and their messages would not show. Checks giving false, true, false
    // all run and the result is false. An empty list passes.
    for (const std::function<bool()>& check : checks)
        valid = check() && valid;
    return valid;
}

bool isAddressKind(Kind kind) {
    return kind == Kind::pinCode || kind == Kind::city || kind == Kind::state || kind == Kind::district ||
           kind == Kind::country;
}

// A section is built again when it follows something, offers master data or links its choices.
bool isPart(const RegisterFormPlan::Section& section) {
    // Linked choices must land in a section this returns true for, because chooseLinked and fill
    // refresh them by building their part again.
    if (section.follows) return true;
    for (const std::vector<RegisterFieldShape>& line : section.lines)
        for (const RegisterFieldShape& shape : line)
            if (isAddressKind(shape.kind) || shape.kind == Kind::linkedChoice) return true;
    return false;
}

// Tells whether the section must be built again once master data is ready, since its fields offer
// entries from it.
bool holdsAddress(const RegisterFormPlan::Section& section) {
    for (const std::vector<RegisterFieldShape>& line : section.lines)
        for (const RegisterFieldShape& shape : line)
            if (isAddressKind(shape.kind)) return true;
    return false;
}

// The label a typed field shows: marked " *" when it must be filled (required, or its own check refuses
// the empty text where it decides on it), unless its label already is.
QString registerShownLabel(const RegisterFieldShape& shape) {
    // A check that decides on the empty text is run once with an empty string, and a message back
    // means the field must be filled; without a check the label stays unmarked. A required field
    // labelled Name shows as "Name *", while one already ending in a star is left alone.
    const bool mustFill = shape.checksEmpty ? shape.check && shape.check(QString()).has_value() : shape.required;
    if (!mustFill || shape.label.endsWith(QLatin1Char('*'))) return shape.label;
    return shape.label + QStringLiteral(" *");
}

} // namespace

FieldValidator registerFieldValidator(const RegisterFieldShape& shape) {
    // The check is handed over bare, so it gets the empty text too and required plays no part.
    if (shape.checksEmpty) return shape.check;
    if (!shape.required && !shape.check) return {};
    // Both values are copied into the closure, so the validator does not depend on the shape
    // staying alive. For a required field the empty text gives "Required"; for an optional one it
    // passes without the check being asked. A single blank is not empty and goes on to the check.
    return [required = shape.required, check = shape.check](const QString& text) -> std::optional<QString> {
        if (text.isEmpty()) return required ? std::optional<QString>(QStringLiteral("Required")) : std::nullopt;
        return check ? check(text) : std::nullopt;
    };
}

// Used by the model as well: keptText applies these filters to the stored text to see what a
// digits-only field would show of it. They must match what the field itself keeps, or an untouched
// stored value would be overwritten on save. Kinds without filters return an empty set, and the
// model then takes the typed text as it is.
InputFilters registerFieldFilters(const RegisterFieldShape& shape) {
    switch (shape.kind) {
    case Kind::numeric:
        return InputFormatterService::numeric(shape.maxLength);
    case Kind::phone:
        return InputFormatterService::phone();
    case Kind::pinCode:
        return InputFormatterService::numeric(registerPinDigits);
    default:
        return {};
    }
}

// The base is initialised first, so closedTo is read from the plan before the plan is moved into
// plan_. The model is then made from plan_, which therefore has to be declared ahead of model_.
// After this the sections of plan_ must not be added to or replaced, because parts_ keeps pointers
// to them.
RegisterFormScreen::RegisterFormScreen(ProviderContainer& container, RegisterFormPlan plan, std::optional<QString> id,
                                       QWidget* parent)
    // Closed, the form shows the page beneath it, or where its description says.
    : RecordFormScreen(container, id, plan.look.closedTo(id), parent), plan_(std::move(plan)),
      model_(plan_.model(container)) {
    setMaximumFormWidth(plan_.look.maxWidth);
    const RegisterFormLook& look = plan_.look;
    if (!look.createTitle.isEmpty()) {
        title_ = new QLabel(id ? look.editTitle : look.createTitle);
        title_->setObjectName(QStringLiteral("formTitle"));
        applyLabelStyle(*title_, ActiveTheme::data().font(TextRole::headlineSmall),
                        ActiveTheme::data().colors.onSurface);
        addRow(title_);
    }
    for (const RegisterFormPlan::Section& section : plan_.sections)
        addSection(section);
    if (!look.documents.empty()) {
        addRow(sectionHeading(QStringLiteral("Documents & Media"), look.headingSize));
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
    // Has to come after all sections are built: fill writes into controllers, dropdowns and date
    // rows that addSection has made, and skips a key it finds no field for.
    restoreDraft();
}

void RegisterFormScreen::addSection(const RegisterFormPlan::Section& section) {
    addRow(sectionHeading(section.heading, plan_.look.headingSize));
    if (isPart(section)) {
        // The callbacks below keep the part's index and not a reference to it, because parts_
        // grows as further sections are added and may move its elements.
        const std::size_t part = parts_.size();
        auto* slot = new ContentSlot;
        // The part is registered before anything is followed, so a callback that comes at once
        // already finds its entry in parts_.
        parts_.push_back({&section, slot, {}});
        const auto again = [this, part] { showPart(part); };
        if (section.follows) section.follows(scope_, again);
        if (holdsAddress(section)) scope_.watch(masterDataReadyProvider, [again](const auto&) { again(); });
        // The checks are looked up at the moment of the call. Each rebuild replaces them, and a
        // copy taken here would go on pointing at widgets of an earlier build.
        addCheckedRow(slot, [this, part] { return registerChecksPass(parts_[part].checks); });
        showPart(part);
        return;
    }
    for (const std::vector<RegisterFieldShape>& line : section.lines) {
        std::vector<QWidget*> widgets;
        std::vector<std::pair<QString, MorvikTextField*>> texts;
        std::vector<std::function<bool()>> checks;
        bool textsOnly = true;
        for (const RegisterFieldShape& shape : line) {
            // No part: a section built once links no choices.
            Built built = build(shape, section, 0);
            widgets.push_back(built.widget);
            if (built.text) texts.emplace_back(shape.name(), built.text);
            if (built.check) checks.push_back(std::move(built.check));
            if (built.check && !built.text) textsOnly = false;
        }
        QWidget* row = lineRow(widgets);
        if (textsOnly && !texts.empty()) {
            // Each box checked under its field's name, and found by it.
            addCheckedRow(row, texts);
        } else if (!checks.empty()) {
            addCheckedRow(row, [checks] { return registerChecksPass(checks); });
        } else {
            addRow(row);
        }
    }
}

// Builds the widgets of a part anew around values that outlive them: build finds the controller,
// choice, date or linked choice already kept under the field's name and makes a new one only the
// first time. This makes it fit to be called any number of times, from a followed change, from
// master data, from fill or from a linked choice.
void RegisterFormScreen::showPart(std::size_t index) {
    const RegisterFormPlan::Section* section = parts_[index].section;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    std::vector<std::function<bool()>> checks;
    for (const std::vector<RegisterFieldShape>& line : section->lines) {
        std::vector<QWidget*> widgets;
        for (const RegisterFieldShape& shape : line) {
            Built built = build(shape, *section, index);
            widgets.push_back(built.widget);
            if (built.check) checks.push_back(std::move(built.check));
        }
        column->addWidget(lineRow(widgets));
    }
    // Checks and content are exchanged together, since the checks point into the widgets just
    // built. The slot keeps its former content until this point, which buildDate needs in order to
    // read the date out of the former row.
    parts_[index].checks = std::move(checks);
    parts_[index].slot->setContent(content);
}

RegisterFormScreen::Built RegisterFormScreen::build(const RegisterFieldShape& shape,
                                                    const RegisterFormPlan::Section& section, std::size_t part) {
    // The order of these cases decides: a linked choice or a date is built as such even if it
    // lists fixed choices, and a shape with fixed choices becomes a dropdown whatever its
    // remaining kind.
    if (shape.kind == Kind::linkedChoice) return buildLinked(shape, part);
    if (shape.kind == Kind::date) return buildDate(shape);
    if (!shape.choices.isEmpty()) {
        Choice* kept = nullptr;
        for (const std::unique_ptr<Choice>& choice : choices_)
            if (choice->key == shape.name()) kept = choice.get();
        if (!kept) {
            // A new record begins with the first entry; start is not looked at for fixed choices.
            // Each Choice is allocated on its own, so the pointer the dropdown's callback captures
            // stays valid when choices_ grows.
            choices_.push_back(std::make_unique<Choice>(Choice{
                .key = shape.name(), .entries = shape.choices, .value = shape.choices.front(), .field = nullptr}));
            kept = choices_.back().get();
        }
        kept->field =
            new AppDropdownField<QString>({.label = shape.label,
                                           .value = kept->value,
                                           .items = registerChoiceItems(kept->entries, kept->value),
                                           .onChanged = [kept](const QString& chosen) { kept->value = chosen; }});
        // No check goes with it, because a fixed choice holds a value from the start.
        return {kept->field};
    }
    TextController* text = controller(shape.name());
    if (!text) {
        // Owned by the screen and not by the text box, so the text survives a rebuild of the
        // section. The start text is therefore used only once, when the controller is made.
        text = new TextController(shape.start, this);
        texts_.emplace_back(shape.name(), text);
    }
    if (isAddressKind(shape.kind)) return buildAddress(shape, section);
    return buildText(shape, text);
}

// Puts a text box of the shape's kind around the given controller and records the box under the
// field's name. Numeric and phone fields wrap their box, so it is looked up among their children;
// the other kinds make the box directly and bind it to the controller here.
RegisterFormScreen::Built RegisterFormScreen::buildText(const RegisterFieldShape& shape, TextController* text) {
    MorvikTextField* box = nullptr;
    Built built{nullptr};
    if (shape.kind == Kind::numeric) {
        auto* field = new NumericField({.label = registerShownLabel(shape),
                                        .controller = text,
                                        .maxLength = shape.maxLength,
                                        .validator = registerFieldValidator(shape)});
        box = field->findChild<MorvikTextField*>();
        built = {field, [field] { return field->validate(); }, box};
    } else if (shape.kind == Kind::phone) {
        // Its own rule, and the note under it while the number passes.
        auto* field = new PhoneField(text, shape.label);
        box = field->findChild<MorvikTextField*>();
        built = {field, [field] { return field->validate(); }};
    } else {
        const bool email = shape.kind == Kind::email;
        box = new MorvikTextField({.label = registerShownLabel(shape),
                                   .validator = registerFieldValidator(shape),
                                   .inputHints = email ? Qt::ImhEmailCharactersOnly : Qt::ImhNone});
        box->setObjectName(shape.name());
        box->lineEdit()->setAccessibleName(shape.label);
        // Comes after the e-mail hint and replaces it. It only suggests a keyboard and keeps no
        // character out.
        if (shape.digits) box->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
        bindTextController(box->lineEdit(), text);
        // An e-mail address is checked while it is typed.
        if (email) connect(box->lineEdit(), &QLineEdit::textEdited, box, [box] { box->validate(); });
        built = {box, [box] { return box->validate(); }, box};
    }
    showBox(shape.name(), box);
    return built;
}

// Builds one of the address fields, wiring those that depend on each other to the same
// controllers: the PIN code gets the section's state, district and city, and the district gets the
// state. Only the fields of the same section are joined, and a kind the section lacks is passed as
// null.
RegisterFormScreen::Built RegisterFormScreen::buildAddress(const RegisterFieldShape& shape,
                                                           const RegisterFormPlan::Section& section) {
    // The section's field of `kind`, made first when the line holding it comes later.
    const auto textOf = [&](Kind kind) -> TextController* {
        for (const std::vector<RegisterFieldShape>& line : section.lines)
            for (const RegisterFieldShape& other : line)
                if (other.kind == kind) {
                    if (TextController* found = controller(other.name())) return found;
                    // With the PIN code on the first line and the state on the third, the state's
                    // controller is made here under the state's own name. When its line is built,
                    // build finds this one and makes no second, so both fields share one text.
                    texts_.emplace_back(other.name(), new TextController(other.start, this));
                    return texts_.back().second;
                }
        return nullptr;
    };
    TextController* text = controller(shape.name());
    QWidget* widget = nullptr;
    std::function<bool()> check;
    MorvikTextField* box = nullptr;
    switch (shape.kind) {
    case Kind::pinCode: {
        auto* pin =
            new PinCodeField({text, textOf(Kind::state), textOf(Kind::district), textOf(Kind::city)}, masterData());
        pinCode_ = pin;
        box = pin->pinField()->findChild<MorvikTextField*>();
        widget = pin;
        check = [pin] { return pin->validate(); };
        break;
    }
    case Kind::city:
        widget = new CityField(text, masterData());
        break;
    case Kind::state:
        widget = new StateField(text, masterData());
        break;
    case Kind::district:
        widget = new DistrictField(text, textOf(Kind::state), masterData());
        break;
    default:
        widget = new CountryField(text, masterData());
        break;
    }
    if (!box) box = widget->findChild<MorvikTextField*>();
    // The PIN code already has its check; another field gets one only when required. The pointer
    // is guarded, and with no box to ask the check passes.
    if (!check && shape.required) check = [box = QPointer<MorvikTextField>(box)] { return !box || box->validate(); };
    showBox(shape.name(), box);
    return {widget, std::move(check)};
}

// The date with the message of its check under it, hidden while there is none.
RegisterFormScreen::Built RegisterFormScreen::buildDate(const RegisterFieldShape& shape) {
    Date* date = nullptr;
    for (const std::unique_ptr<Date>& each : dates_)
        if (each->shape.name() == shape.name()) date = each.get();
    if (!date) {
        // A start text that is no ISO date gives an invalid date, which is treated as no date. The
        // entry is allocated on its own, as the callbacks below hold a pointer to it.
        dates_.push_back(std::make_unique<Date>(Date{shape, registerDateOf(shape.start), {}, {}}));
        date = dates_.back().get();
    }
    // On a rebuild the date chosen so far exists only in the former row, so it is taken over
    // before that row is replaced.
    if (date->row) date->value = date->row->value();
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    date->row = new DateRow(shape.label, date->value);
    date->row->setObjectName(shape.name());
    // Today is taken from the clock provider and not from the system, so the limit follows
    // whatever clock the container supplies.
    if (shape.birthDate) date->row->limitToBirthDates(container_.read(clockProvider)->now().date());
    column->addWidget(date->row);
    date->error = registerErrorLine(QString());
    date->error->hide();
    column->addWidget(date->error);
    // A message shown goes as soon as the date is one the check lets through.
    connect(date->row, &DateRow::valueChanged, this, [this, date] {
        if (!date->error->isHidden()) validateDate(*date);
    });
    return {holder, [this, date] { return validateDate(*date); }};
}

// Checks the date as the text it would be saved as. With no date the text is empty, so a required
// field shows "Required" and returns false; once a date passes, the line is cleared and hidden.
bool RegisterFormScreen::validateDate(Date& date) {
    const FieldValidator check = registerFieldValidator(date.shape);
    const std::optional<QString> problem = check ? check(registerDateText(date.row->value())) : std::nullopt;
    date.error->setText(problem.value_or(QString()));
    date.error->setVisible(problem.has_value());
    return !problem;
}

RegisterFormScreen::Built RegisterFormScreen::buildLinked(const RegisterFieldShape& shape, std::size_t part) {
    Linked* linked = nullptr;
    for (const std::unique_ptr<Linked>& each : linked_)
        if (each->shape.name() == shape.name()) linked = each.get();
    if (!linked) {
        linked_.push_back(std::make_unique<Linked>(Linked{shape, part, shape.start, {}}));
        linked = linked_.back().get();
    }
    // Both are reset before the list is asked for, so the check and choiceField do not reach a
    // dropdown of the former build. The field stays null unless the list brings entries.
    linked->field = nullptr;
    linked->empty = false;
    const RegisterLinkedChoice& link = shape.linked;
    // The offer gets the values of the linked choices built so far, from the whole form and this
    // one included. A choice that depends on another must therefore be placed after it in the
    // plan.
    const AsyncValue<std::vector<NamedChoice>> offered = link.offers(container_, linkedValues());
    QWidget* widget = nullptr;
    offered.when([&] { widget = thinProgressBar(); },
                 [&](const Failure& failure) {
                     QLabel* label = registerErrorLine(link.failurePrefix + failure.toString());
                     label->setObjectName(QStringLiteral("choiceError"));
                     widget = label;
                 },
                 [&](const std::vector<NamedChoice>& choices) {
                     if (choices.empty()) {
                         linked->empty = true;
                         widget = registerNoneOffered(shape.label, link.noneOffered);
                         return;
                     }
                     std::vector<DropdownItem<QString>> items;
                     for (const NamedChoice& choice : choices)
                         items.push_back({choice.id, choice.name});
                     linked->field = new AppDropdownField<QString>(
                         {.label = shape.label + QStringLiteral(" *"),
                          .value = linked->value.isEmpty() ? std::nullopt : std::optional(linked->value),
                          .items = std::move(items),
                          .onChanged = [this, linked](const QString& value) { chooseLinked(*linked, value); },
                          .validator = [unchosen = link.unchosen](const std::optional<QString>& value)
                              -> std::optional<QString> { return value ? std::nullopt : std::optional(unchosen); }});
                     widget = linked->field;
                 });
    return {widget, [linked] {
                // An empty list blocks the save. While the list is loading or has failed there is
                // no dropdown to ask, so the check passes and the value held stays as it is.
                if (linked->empty) return false;
                return !linked->field || linked->field->validate();
            }};
}

// Stores the new value first, so the offers asked for below already see it, then goes through the
// choices built after this one in the same section. Take year, class and section: if the new year
// still offers the chosen class, the class stays and the section is tested next; if not, the class
// is cleared.
void RegisterFormScreen::chooseLinked(Linked& linked, const QString& value) {
    linked.value = value;
    bool later = false;
    bool dropped = false;
    for (const std::unique_ptr<Linked>& each : linked_) {
        if (each.get() == &linked) {
            later = true;
            continue;
        }
        if (!later || each->part != linked.part || each->value.isEmpty()) continue;
        // Once one value has been dropped, the later ones are cleared without asking for their
        // offers, as they were chosen under the value that is gone.
        if (dropped || !registerOffers(each->shape.linked.offers(container_, linkedValues()), each->value)) {
            each->value.clear();
            dropped = true;
        }
    }
    // The choices after it follow at once.
    if (linked_.back().get() != &linked) showPart(linked.part);
}

RegisterFieldValues RegisterFormScreen::linkedValues() const {
    RegisterFieldValues values;
    for (const std::unique_ptr<Linked>& linked : linked_)
        values.emplace_back(linked->shape.name(), linked->value);
    return values;
}

// Read from the container when the first address field is built and kept from then on, so a form
// without address fields does not ask for it.
MasterDataService& RegisterFormScreen::masterData() {
    if (!masterData_) masterData_ = container_.read(masterDataServiceProvider);
    return *masterData_;
}

// Puts the widgets of a line into one row; a single widget is returned as it is, without a
// wrapper.
QWidget* RegisterFormScreen::lineRow(const std::vector<QWidget*>& widgets) const {
    if (widgets.size() == 1) return widgets.front();
    if (plan_.look.pairs == RegisterFormPairs::stackWhenNarrow) {
        std::vector<ResponsiveFormRow::Field> shared;
        for (QWidget* widget : widgets)
            shared.push_back({widget});
        return new ResponsiveFormRow(std::move(shared));
    }
    // Side by side at equal width, whatever the window's width.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    for (QWidget* widget : widgets)
        layout->addWidget(widget, 1, Qt::AlignTop);
    return row;
}

// The result can be null for a known key too: a linked choice has no dropdown while its list is
// loading, has failed or is empty. It is also replaced on each rebuild, so it should be asked for
// again and not stored.
AppDropdownField<QString>* RegisterFormScreen::choiceField(const QString& key) const {
    for (const std::unique_ptr<Choice>& choice : choices_)
        if (choice->key == key) return choice->field;
    for (const std::unique_ptr<Linked>& linked : linked_)
        if (linked->shape.name() == key) return linked->field;
    return nullptr;
}

// Answers for linked choices only. An unknown key, a fixed choice and a linked choice with nothing
// chosen all give none.
std::optional<QString> RegisterFormScreen::chosen(const QString& key) const {
    for (const std::unique_ptr<Linked>& linked : linked_)
        if (linked->shape.name() == key && !linked->value.isEmpty()) return linked->value;
    return std::nullopt;
}

// Null means that no controller has been made under the key yet, which build and buildAddress take
// as the sign to make one.
TextController* RegisterFormScreen::controller(const QString& key) const {
    for (const auto& [name, text] : texts_)
        if (name == key) return text;
    return nullptr;
}

MorvikTextField* RegisterFormScreen::textFieldOf(const QString& key) const {
    for (const auto& [name, box] : boxes_)
        if (name == key) return box;
    return nullptr;
}

// The box shown now for the key, in place of one a part built before.
void RegisterFormScreen::showBox(const QString& key, MorvikTextField* box) {
    for (auto& [name, shown] : boxes_)
        if (name == key) {
            // Overwriting the entry keeps one box for each key, so textFieldOf does not return a
            // box of a former build.
            shown = box;
            return;
        }
    boxes_.emplace_back(key, box);
}

DateRow* RegisterFormScreen::dateRow(const QString& key) const {
    for (const std::unique_ptr<Date>& date : dates_)
        if (date->shape.name() == key) return date->row;
    return nullptr;
}

QString RegisterFormScreen::dateError(const QString& key) const {
    // isHidden asks about the label's own state and not whether the page is on screen, so the
    // message is found before the form is shown as well.
    for (const std::unique_ptr<Date>& date : dates_)
        if (date->shape.name() == key && date->error && !date->error->isHidden()) return date->error->text();
    return QString();
}

// Finds only sections that are built as parts; a section built once gives null. Where headings
// repeat, the first part with the heading is returned.
QWidget* RegisterFormScreen::sectionPart(const QString& heading) const {
    for (const Part& part : parts_)
        if (part.section->heading == heading) return part.slot->content();
    return nullptr;
}

PinCodeField* RegisterFormScreen::pinCodeField() const {
    return pinCode_;
}

QString RegisterFormScreen::title() const {
    return title_ ? title_->text() : QString();
}

// The edited record's id, or else the one a new record carries. It is empty when a new record gets
// its id only on saving, which openUpload handles.
QString RegisterFormScreen::ownerId() const {
    if (recordId()) return *recordId();
    return model_->newRecordId();
}

void RegisterFormScreen::restoreDraft() {
    std::optional<RegisterFormDraft> draft =
        container_.read(pageDraftsProvider)->take<RegisterFormDraft>(*container_.read(appRouterProvider));
    if (!draft) return;
    // Replaces the model made by the constructor. If the draft's model had a record loaded,
    // restored_ stops loadRecord from reading it again and writing the stored values over the
    // typed ones.
    model_ = std::move(draft->model);
    restored_ = model_->editing();
    fill(draft->values);
}

// Each text as given, each choice with its value (an extra entry when the value is none of its own),
// each part built again with them.
void RegisterFormScreen::fill(const RegisterFieldValues& values) {
    for (const auto& [key, value] : values) {
        if (TextController* text = controller(key)) text->setText(value);
        for (const std::unique_ptr<Choice>& choice : choices_) {
            if (choice->key != key) continue;
            choice->value = value;
            choice->field->setItems(registerChoiceItems(choice->entries, value), value);
        }
        // Only the value is set here, because the dropdown is made anew by the rebuild below.
        for (const std::unique_ptr<Linked>& linked : linked_)
            if (linked->shape.name() == key) linked->value = value;
        for (const std::unique_ptr<Date>& date : dates_)
            if (date->shape.name() == key) date->row->setValue(registerDateOf(value));
    }
    // Runs after all values are in place, so a class list is asked for with the filled year even
    // if the class came first in the values. Date rows were set above, and the rebuild reads the
    // dates back out of them.
    for (std::size_t part = 0; part < parts_.size(); ++part)
        showPart(part);
}

// Collects the fields under the same names that fill and the model's entered look for, which lets
// a draft go through typed and fill and come back unchanged. Dates are turned into their ISO text,
// empty for none.
RegisterFieldValues RegisterFormScreen::typed() const {
    RegisterFieldValues values;
    for (const auto& [key, text] : texts_)
        values.emplace_back(key, text->text());
    for (const std::unique_ptr<Choice>& choice : choices_)
        values.emplace_back(choice->key, choice->value);
    const RegisterFieldValues linked = linkedValues();
    values.insert(values.end(), linked.begin(), linked.end());
    for (const std::unique_ptr<Date>& date : dates_)
        values.emplace_back(date->shape.name(), registerDateText(date->row ? date->row->value() : date->value));
    return values;
}

// A failed read is returned before fill, so the fields keep what they show.
FailureOr<void> RegisterFormScreen::loadRecord(const QString& id) {
    if (restored_) return {};
    const FailureOr<RegisterFieldValues> values = model_->load(container_, id);
    if (!values) return values.failure();
    fill(*values);
    return {};
}

// Hands over all the values, since the description judges the whole record as it would be saved
// and not single fields.
std::optional<QString> RegisterFormScreen::refuseSave() {
    return model_->refusal(container_, typed());
}

// The model decides between writing over and creating by whether it has loaded a record, not by
// the id this screen was opened with.
FailureOr<void> RegisterFormScreen::saveRecord() {
    return model_->save(container_, typed());
}

void RegisterFormScreen::invalidateList() {
    model_->invalidateList(container_);
}

// An edit page files the documents under the edited record, a new record under the id it carries; a
// new record without one yet files them under the signed-in user.
void RegisterFormScreen::openUpload(const QString& kind) {
    QString owner = ownerId();
    if (owner.isEmpty())
        if (const std::optional<AppUser> user = container_.read(signedInUserProvider)) owner = user->uid;
    AppRouter& router = *container_.read(appRouterProvider);
    // The draft is kept before the upload page is pushed, so that a form built on the way back
    // finds it in restoreDraft.
    container_.read(pageDraftsProvider)->keep(router, RegisterFormDraft{typed(), model_});
    router.push(documentUploadLocation(kind, owner));
}

} // namespace morvik
