#pragma once

#include "app/core/presentation/forms/record_form_screen.h"
#include "app/core/presentation/registers/register_form_description.h"

#include <QtCore/QPointer>

#include <memory>

class QLabel;

namespace morvik {

class ContentSlot;
class DateRow;
class MasterDataService;
class PinCodeField;
class TextController;
template <class T> class AppDropdownField;

// Creates a register record (no id) or edits the record with the id, as its description gives the
// fields: section by section, one or two to a line, each text checked on save ("Required" when a
// required one is empty, then its own check, the message under the field), each choice with its start
// value. The record's values without an input on the page are the edited record's, or a new record's
// start values. An edited record's value outside a choice's list shows as an extra entry and is saved
// unchanged unless another is chosen. A section that follows something (structure lists, master data,
// its linked choices) is built again when that changes, its entries kept; a linked choice changed drops
// each later one that its new value no longer offers (and every one after a dropped one). A page pushed
// over the form (the document upload) finds it as it was left when it goes, a new record with the id it
// was given. After the fields, the description's refusal may stop the save with its message. An edit
// page whose record could not be loaded shows why and offers no save, so it never makes a new record in
// place of that one.
class RegisterFormScreen : public RecordFormScreen {
    Q_OBJECT

public:
    // The choice with the key (a linked one while it shows a dropdown), or null.
    AppDropdownField<QString>* choiceField(const QString& key) const;
    // The linked choice's value; none while nothing is chosen.
    std::optional<QString> chosen(const QString& key) const;
    // The text of the field with the key as the form holds it, or null.
    TextController* controller(const QString& key) const;
    // The box of the text field with the key (of any kind typed into), or null.
    MorvikTextField* textFieldOf(const QString& key) const;
    DateRow* dateRow(const QString& key) const;
    // The message under the date, empty when none shows.
    QString dateError(const QString& key) const;
    PinCodeField* pinCodeField() const;
    // What the section shows now, when it is built again as it follows something; else null.
    QWidget* sectionPart(const QString& heading) const;
    QString title() const;
    // The id the record's uploads are filed under: the edited record's, or the one a new record carries
    // from the start; empty when a new record has none yet.
    QString ownerId() const;
    // The record being edited, once it has loaded; none for a new record or another kind of record.
    template <class Record> std::optional<Record> loadedRecord() const {
        const auto* typed = dynamic_cast<const RegisterFormModelOf<Record>*>(model_.get());
        return typed ? typed->loaded() : std::nullopt;
    }

protected:
    RegisterFormScreen(ProviderContainer& container, RegisterFormPlan plan, std::optional<QString> id, QWidget* parent);

    FailureOr<void> loadRecord(const QString& id) override;
    std::optional<QString> refuseSave() override;
    FailureOr<void> saveRecord() override;
    void invalidateList() override;

private:
    struct Choice {
        QString key;
        QStringList entries;
        QString value;
        AppDropdownField<QString>* field;
    };
    struct Linked {
        RegisterFieldShape shape;
        std::size_t part;
        QString value;
        QPointer<AppDropdownField<QString>> field;
        // Its list is loaded and offers nothing: the form cannot be saved.
        bool empty = false;
    };
    struct Date {
        RegisterFieldShape shape;
        QDateTime value;
        QPointer<DateRow> row;
        QPointer<QLabel> error;
    };
    // A section built again when what it follows changes, with the checks of what it shows now.
    struct Part {
        const RegisterFormPlan::Section* section;
        ContentSlot* slot;
        std::vector<std::function<bool()>> checks;
    };
    // A field as built: its widget, its check and, for a text, its box.
    struct Built {
        QWidget* widget;
        std::function<bool()> check{};
        MorvikTextField* text = nullptr;
    };

    void addSection(const RegisterFormPlan::Section& section);
    Built build(const RegisterFieldShape& shape, const RegisterFormPlan::Section& section, std::size_t part);
    Built buildText(const RegisterFieldShape& shape, TextController* text);
    Built buildDate(const RegisterFieldShape& shape);
    Built buildLinked(const RegisterFieldShape& shape, std::size_t part);
    Built buildAddress(const RegisterFieldShape& shape, const RegisterFormPlan::Section& section);
    QWidget* lineRow(const std::vector<QWidget*>& widgets) const;
    void showBox(const QString& key, MorvikTextField* box);
    void showPart(std::size_t part);
    void chooseLinked(Linked& linked, const QString& value);
    bool validateDate(Date& date);
    RegisterFieldValues linkedValues() const;
    MasterDataService& masterData();
    void fill(const RegisterFieldValues& values);
    RegisterFieldValues typed() const;
    void restoreDraft();
    void openUpload(const QString& kind);

    RegisterFormPlan plan_;
    std::shared_ptr<RegisterFormModel> model_;
    QLabel* title_ = nullptr;
    // Each value lives here, whatever shows it now: the text fields are bound to their controller, a
    // choice tells it of every change.
    std::vector<std::pair<QString, TextController*>> texts_;
    std::vector<std::pair<QString, QPointer<MorvikTextField>>> boxes_;
    std::vector<std::unique_ptr<Choice>> choices_;
    std::vector<std::unique_ptr<Linked>> linked_;
    std::vector<std::unique_ptr<Date>> dates_;
    std::vector<Part> parts_;
    QPointer<PinCodeField> pinCode_;
    std::shared_ptr<MasterDataService> masterData_;
    // Back from a page pushed over it with the record loaded: the record is not read again.
    bool restored_ = false;
};

} // namespace morvik
