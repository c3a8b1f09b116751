#pragma once

#include "app/core/forms/input_formatter_service.h"
#include "app/core/presentation/registers/register_records.h"
#include "app/core/presentation/widgets/class_section_choice.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace morvik {

class ConsumerScope;
class ProviderContainer;

// A field's own check of a text its required check let through: nothing when valid, else the message.
using RegisterFieldCheck = std::function<std::optional<QString>(const QString&)>;

// The texts of the form's fields by key.
using RegisterFieldValues = std::vector<std::pair<QString, QString>>;

// Calls back whenever something a part of the form is built from changes, while the scope lives.
using RegisterFormFollow = std::function<void(ConsumerScope&, std::function<void()>)>;

// What a field is typed or chosen with. A phone keeps the digits of what is typed; numeric (up to its
// `maxLength`) and PIN code refuse anything but digits with a message. A PIN code fills the section's city, state and
// district fields from master data, whose entries city, state, district and country offer; a section holding them is
// built again once master data is ready. A date's text is its ISO form, empty for none.
enum class RegisterFieldKind {
    text,
    email,
    numeric,
    phone,
    date,
    linkedChoice,
    pinCode,
    city,
    state,
    district,
    country
};

// A choice that follows the linked choices before it in its section (a class of the chosen year, a
// section of the chosen class): what it offers for their values, and what it shows instead of a
// dropdown while its list fails or offers nothing. It is required: " *" follows its label.
struct RegisterLinkedChoice {
    std::function<AsyncValue<std::vector<NamedChoice>>(ProviderContainer&, const RegisterFieldValues& chosen)> offers;
    // Before the failure's text, in place of the dropdown.
    QString failurePrefix;
    // Under a dash in place of the dropdown when nothing is offered; the form cannot be saved then.
    QString noneOffered;
    // Under the dropdown on save while nothing is chosen.
    QString unchosen;
};

// One field of a register's form as the page shows it, whatever the record.
struct RegisterFieldShape {
    QString label;
    // How the form (and a test) finds the field, where two fields share a label; else the label.
    QString key{};
    // An empty text shows "Required" and is not saved; a text of blanks counts as filled.
    bool required = true;
    RegisterFieldCheck check{};
    // Not empty: a choice of these entries, the first a new record's.
    QStringList choices{};
    // A new record's text.
    QString start{};
    // A numeric keyboard.
    bool digits = false;
    RegisterFieldKind kind = RegisterFieldKind::text;
    // The check sees the empty text too and says itself what it lacks; `required` is not looked at.
    bool checksEmpty = false;
    std::optional<int> maxLength{};
    RegisterLinkedChoice linked{};
    // A date of birth: a day before today, its picker opening ten years back.
    bool birthDate = false;

    const QString& name() const { return key.isEmpty() ? label : key; }
};

// Where a form field's text comes from and goes to in the record.
template <class Record> struct RegisterFieldBinding {
    std::function<QString(const Record&)> read;
    std::function<void(Record&, const QString&)> write;
};

// A date field's text: the ISO form to the millisecond, empty for none; and back.
inline QString registerDateText(const QDateTime& value) {
    return value.isValid() ? value.toString(Qt::ISODateWithMs) : QString();
}
inline QDateTime registerDateOf(const QString& text) {
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

// A text member as typed.
template <class Record> RegisterFieldBinding<Record> boundText(QString Record::*member) {
    return {[member](const Record& record) { return record.*member; },
            [member](Record& record, const QString& text) { record.*member = text; }};
}

// An optional text member: none shows as the empty text, and the empty text is kept as the empty text.
template <class Record> RegisterFieldBinding<Record> boundText(std::optional<QString> Record::*member) {
    return {[member](const Record& record) { return (record.*member).value_or(QString()); },
            [member](Record& record, const QString& text) { record.*member = text; }};
}

// One field of a register's form with its place in the record.
template <class Record> struct RegisterFormField {
    RegisterFieldShape shape;
    RegisterFieldBinding<Record> bind;
};

// A line of the form: one field across it, or two side by side.
template <class Record> using RegisterFormLine = std::vector<RegisterFormField<Record>>;

template <class Record> struct RegisterFormSection {
    QString heading;
    std::vector<RegisterFormLine<Record>> lines;
    // The section is built again whenever what it follows changes; its entries stay.
    RegisterFormFollow follows{};
};

// How two fields of a line share it: side by side at every width, or stacked in a narrow window.
enum class RegisterFormPairs { sideBySide, stackWhenNarrow };

// One document the form's "Documents & Media" row offers.
struct RegisterFormDocument {
    QString label;
    QString icon; // a Material icon name
    QString kind; // the document kind the upload page is given
};

// What a register's form looks like and where it goes, whatever the record.
struct RegisterFormLook {
    QString saveLabel;
    // Above the sections when given.
    QString createTitle{};
    QString editTitle{};
    // The sections' headings' pixel size.
    int headingSize = 18;
    int maxWidth = 600;
    RegisterFormPairs pairs = RegisterFormPairs::sideBySide;
    std::vector<RegisterFormDocument> documents{};
    // The document buttons open the upload page; otherwise they start nothing.
    bool documentsUpload = false;
    // Where a closed form goes when it was not opened over another page: the record's details after an
    // edit, the register's hub after a new record.
    std::function<QString(const std::optional<QString>& id)> closedTo;
};

// A register's form described: its sections of fields, how a new record starts and what every save
// settles, and its records.
template <class Record> struct RegisterFormDescription {
    RegisterFormLook look;
    std::vector<RegisterFormSection<Record>> sections;
    // A new record before the fields are written into it (its values without an input on the page).
    std::function<Record(ProviderContainer&)> fresh;
    // What every save sets whatever was typed (the archived flag, the update time).
    std::function<void(Record&)> settle;
    RegisterRecords<Record> records;
    // Asked on save once the fields passed: a message refuses the save (a number another record has).
    std::function<std::optional<QString>(ProviderContainer&, const Record& entered, bool create)> refusal{};
    // Given when a new record carries its id from the start (its uploads are filed under it): that id.
    std::function<QString(const Record&)> newRecordId{};
};

// What a digits-only kind keeps of a text; none for the other kinds.
InputFilters registerFieldFilters(const RegisterFieldShape& shape);
// "Required" for an empty required text, then the field's own check; nothing to check, no validator.
std::function<std::optional<QString>(const QString&)> registerFieldValidator(const RegisterFieldShape& shape);

// The record a form edits or makes, as the form page works with it whatever the record: it reads the
// record being edited, gives its fields' texts and saves what was typed.
class RegisterFormModel {
public:
    virtual ~RegisterFormModel() = default;

    // Reads the record with `id` and keeps it as the one being edited; its fields' texts.
    virtual FailureOr<RegisterFieldValues> load(ProviderContainer& container, const QString& id) = 0;
    virtual bool editing() const = 0;
    // Saves the record being edited, or a new one, with `typed` written into it.
    virtual FailureOr<void> save(ProviderContainer& container, const RegisterFieldValues& typed) = 0;
    virtual void invalidateList(ProviderContainer& container) = 0;
    // Why the record with `typed` written into it may not be saved; nothing when it may.
    virtual std::optional<QString> refusal(ProviderContainer& container, const RegisterFieldValues& typed) const = 0;
    // The id a new record carries from the start; empty when it has none until it is saved.
    virtual QString newRecordId() const = 0;
};

template <class Record> class RegisterFormModelOf final : public RegisterFormModel {
public:
    RegisterFormModelOf(std::shared_ptr<const RegisterFormDescription<Record>> form, ProviderContainer& container)
        : form_(std::move(form)), fresh_(form_->fresh(container)) {}

    const std::optional<Record>& loaded() const { return loaded_; }

    // The record being edited, or the new one, with `typed` written into it and settled. An edited
    // record's text that a digits-only field cannot show as stored ("12A") stays as stored while the
    // field shows what it kept of it.
    Record entered(const RegisterFieldValues& typed) const {
        Record record = loaded_ ? *loaded_ : fresh_;
        for (const RegisterFormSection<Record>& section : form_->sections)
            for (const RegisterFormLine<Record>& line : section.lines)
                for (const RegisterFormField<Record>& field : line)
                    for (const auto& [key, text] : typed)
                        if (key == field.shape.name()) field.bind.write(record, keptText(field, text));
        form_->settle(record);
        return record;
    }

    FailureOr<RegisterFieldValues> load(ProviderContainer& container, const QString& id) override {
        FailureOr<Record> found = form_->records.byId(container, id);
        if (!found) return found.failure();
        loaded_ = std::move(*found);
        RegisterFieldValues values;
        for (const RegisterFormSection<Record>& section : form_->sections)
            for (const RegisterFormLine<Record>& line : section.lines)
                for (const RegisterFormField<Record>& field : line)
                    values.emplace_back(field.shape.name(), field.bind.read(*loaded_));
        return values;
    }
    bool editing() const override { return loaded_.has_value(); }
    FailureOr<void> save(ProviderContainer& container, const RegisterFieldValues& typed) override {
        return form_->records.save(container, entered(typed), !loaded_.has_value());
    }
    std::optional<QString> refusal(ProviderContainer& container, const RegisterFieldValues& typed) const override {
        if (!form_->refusal) return std::nullopt;
        return form_->refusal(container, entered(typed), !loaded_.has_value());
    }
    void invalidateList(ProviderContainer& container) override { form_->records.invalidateList(container); }
    QString newRecordId() const override { return form_->newRecordId ? form_->newRecordId(fresh_) : QString(); }

private:
    QString keptText(const RegisterFormField<Record>& field, const QString& text) const {
        if (!loaded_) return text;
        const InputFilters filters = registerFieldFilters(field.shape);
        if (filters.empty()) return text;
        const QString stored = field.bind.read(*loaded_);
        return text == applyInputFilters(filters, QString(), stored) ? stored : text;
    }

    std::shared_ptr<const RegisterFormDescription<Record>> form_;
    Record fresh_;
    std::optional<Record> loaded_;
};

// A register's form as its page is built from it: the look, the fields' shapes by section and line, and
// the model each page makes.
struct RegisterFormPlan {
    struct Section {
        QString heading;
        std::vector<std::vector<RegisterFieldShape>> lines;
        RegisterFormFollow follows;
    };

    RegisterFormLook look;
    std::vector<Section> sections;
    std::function<std::shared_ptr<RegisterFormModel>(ProviderContainer&)> model;
};

template <class Record> RegisterFormPlan registerFormPlan(std::shared_ptr<const RegisterFormDescription<Record>> form) {
    RegisterFormPlan plan;
    plan.look = form->look;
    for (const RegisterFormSection<Record>& section : form->sections) {
        RegisterFormPlan::Section shapes{section.heading, {}, section.follows};
        for (const RegisterFormLine<Record>& line : section.lines) {
            std::vector<RegisterFieldShape> fields;
            for (const RegisterFormField<Record>& field : line)
                fields.push_back(field.shape);
            shapes.lines.push_back(std::move(fields));
        }
        plan.sections.push_back(std::move(shapes));
    }
    plan.model = [form](ProviderContainer& container) -> std::shared_ptr<RegisterFormModel> {
        return std::make_shared<RegisterFormModelOf<Record>>(form, container);
    };
    return plan;
}

} // namespace morvik
