#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

namespace morvik {

// The text of one form field, owned by the form: the field shows it and writes every edit back, and the
// form (or another field, as the PIN code field does for the address) reads and sets it.
class TextController final : public QObject {
    Q_OBJECT

public:
    explicit TextController(QString text = {}, QObject* parent = nullptr) : QObject(parent), text_(std::move(text)) {}

    const QString& text() const { return text_; }
    // Emits `textChanged` when the text differs.
    void setText(const QString& text);

Q_SIGNALS:
    void textChanged(const QString& text);

private:
    QString text_;
};

} // namespace morvik
