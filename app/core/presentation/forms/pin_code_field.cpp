/*
 * Looks up a complete PIN code in master data and fills the state, district and city controllers
 * from the records found. A typed code and a chosen post office overwrite the address, while the
 * lookup after master data has loaded fills blanks only. The records of the last lookup are kept,
 * because a later choice in the dropdown is resolved against them without a new lookup.
 */
#include "app/core/presentation/forms/pin_code_field.h"

#include "app/core/async/future_outcome.h"
#include "app/core/forms/text_controller.h"
#include "app/core/forms/validation_engine.h"
#include "app/core/master_data/master_data_service.h"
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/forms/numeric_field.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {
constexpr int pinLength = 6;

void setText(const QPointer<TextController>& controller, const QString& text, bool onlyWhenBlank) {
    // The pointer turns null when its controller is destroyed, so an absent or deleted controller
    // is skipped. Text made of spaces counts as blank.
    if (!controller || (onlyWhenBlank && !controller->text().trimmed().isEmpty())) return;
    controller->setText(text);
}
} // namespace

PinCodeField::PinCodeField(PinCodeControllers controllers, MasterDataService& masterData, QWidget* parent)
    : QWidget(parent), masterData_(masterData), state_(controllers.state), district_(controllers.district),
      city_(controllers.city),
      pin_(new NumericField({.label = QStringLiteral("PIN Code"),
                             .controller = controllers.pin,
                             .maxLength = pinLength,
                             .validator = [](const QString& text) { return ValidationEngine::pincode6(text); },
                             .required = true},
                            this)),
      postOffices_(new AppDropdownField<QString>(
          {.label = QStringLiteral("Post Office"),
           .onChanged = [this](const QString& postOffice) { choosePostOffice(postOffice); }},
          this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(pin_);
    layout->addWidget(postOffices_);
    postOffices_->hide();

    connect(pin_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& pin) {
        // Only the edit that brings the code to six characters starts a lookup; a code set through
        // the controller does not, as `textEdited` is limited to user edits.
        if (pin.size() == pinLength) applyPin(pin, Fill::address);
    });
    // A record opened for editing shows the post offices of its code once master data is there.
    whenFinished<void>(masterData_.ensureLoaded(), this, [this](const QFuture<void>&) {
        // The code is read when loading finishes, not when the field is built, so it is the
        // current one. Filling blanks only keeps a saved city even if the record names another.
        const QString pin = pin_->text();
        if (pin.size() == pinLength) applyPin(pin, Fill::blanksOnly);
    });
}

bool PinCodeField::validate() {
    return pin_->validate();
}

QLineEdit* PinCodeField::lineEdit() const {
    return pin_->lineEdit();
}

void PinCodeField::applyPin(const QString& pin, Fill fill) {
    records_ = masterData_.lookupPincode(pin);
    if (records_.empty()) {
        // An unknown code clears the selection and the list but leaves the address as it is.
        selected_.reset();
    } else {
        // The first record is the default. The selection must be set before showPostOffices, which
        // passes it to the dropdown.
        selected_ = records_.front().postOffice;
        fillAddress(records_.front(), fill);
    }
    showPostOffices();
}

void PinCodeField::choosePostOffice(const QString& postOffice) {
    selected_ = postOffice;
    for (const PincodeRecord& record : records_) {
        // The first record with the name wins, the same one that showPostOffices keeps when names
        // repeat.
        if (record.postOffice != postOffice) continue;
        fillAddress(record, Fill::address);
        break;
    }
}

void PinCodeField::fillAddress(const PincodeRecord& record, Fill fill) {
    const bool onlyWhenBlank = fill == Fill::blanksOnly;
    setText(state_, record.state, onlyWhenBlank);
    setText(district_, record.district, onlyWhenBlank);
    setText(city_, record.city, onlyWhenBlank);
}

// Each post office once, in record order: a code may list two offices of one name.
void PinCodeField::showPostOffices() {
    std::vector<DropdownItem<QString>> items;
    QStringList seen;
    for (const PincodeRecord& record : records_) {
        if (seen.contains(record.postOffice)) continue;
        seen << record.postOffice;
        items.push_back({record.postOffice, record.postOffice});
    }
    // Setting the items does not report a choice, so this cannot run choosePostOffice and
    // overwrite an address that was to be filled in its blanks only.
    postOffices_->setItems(std::move(items), selected_);
    // With no record or a single one there is nothing to choose, so the dropdown stays hidden.
    postOffices_->setVisible(records_.size() > 1);
}

} // namespace morvik
