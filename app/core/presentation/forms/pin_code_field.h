#pragma once

#include "app/core/master_data/pincode_record.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <optional>
#include <vector>

class QLineEdit;

namespace morvik {

class MasterDataService;
class NumericField;
class TextController;
template <class T> class AppDropdownField;

// The form's controllers that a PIN code fills; they outlive the field.
struct PinCodeControllers {
    TextController* pin = nullptr;
    TextController* state = nullptr;
    TextController* district = nullptr;
    TextController* city = nullptr;
};

// The PIN code of an address ("PIN Code *", six digits). Typing the sixth digit looks the code up in master
// data and fills the state, district and city from its first post office; a code with several post
// offices offers them in a "Post Office" dropdown, and choosing one fills the address from it. A code that
// master data does not know leaves the address as it is.
class PinCodeField final : public QWidget {
    Q_OBJECT

public:
    PinCodeField(PinCodeControllers controllers, MasterDataService& masterData, QWidget* parent = nullptr);

    bool validate();
    QLineEdit* lineEdit() const;
    NumericField* pinField() const { return pin_; }
    // Shown only while the code has more than one post office.
    AppDropdownField<QString>* postOfficeField() const { return postOffices_; }
    const std::vector<PincodeRecord>& records() const { return records_; }
    const std::optional<QString>& selectedPostOffice() const { return selected_; }

private:
    enum class Fill {
        address,    // the user gave the code: the address follows it
        blanksOnly, // the record's own code on opening: only the address fields still empty are filled
    };

    void applyPin(const QString& pin, Fill fill);
    void choosePostOffice(const QString& postOffice);
    void fillAddress(const PincodeRecord& record, Fill fill);
    void showPostOffices();

    MasterDataService& masterData_;
    QPointer<TextController> state_, district_, city_;
    NumericField* pin_;
    AppDropdownField<QString>* postOffices_;
    std::vector<PincodeRecord> records_;
    std::optional<QString> selected_;
};

} // namespace morvik
