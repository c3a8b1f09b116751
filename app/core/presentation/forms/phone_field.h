#pragma once

#include <QtWidgets/QWidget>

class QLabel;
class QLineEdit;

namespace morvik {

class MorvikTextField;
class TextController;

// A 10-digit mobile number: "<label> *" with the note "Exactly 10 digits" under it, digits only, at most
// 10. It checks itself on every edit once the user has typed in it, not only when the form is validated.
class PhoneField final : public QWidget {
    Q_OBJECT

public:
    PhoneField(TextController* controller, const QString& label, QWidget* parent = nullptr);

    QString text() const;
    bool validate();
    QString errorText() const;
    QLineEdit* lineEdit() const;
    // The note under the field; it gives way to the error message while one shows.
    QString noteText() const;

private:
    MorvikTextField* field_;
    QLabel* note_;
};

} // namespace morvik
