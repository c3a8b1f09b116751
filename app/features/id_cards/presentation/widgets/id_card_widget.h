#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

namespace morvik {

// One identity card, 250 by 380 logical pixels, white with a grey border and rounded corners, drawn from
// a map of texts ("id", "admissionNumber", "name", "class", "section", "type", "dob", "bloodGroup",
// "parentName", "contact", "address", "school", "schoolAddress", "photo", "designation"; a missing one shows
// as empty text, the name as "Unknown", the type as "Student" and the school as "SCHOOL NAME"). The front
// carries the school's band, the photo (the stored one where there is one), the name and type, the card's
// rows (the designation in place of the class for a card without a class), its QR code and the principal's
// signature; the back the terms, the parent's details and the school's address (the line left out for a
// school without one).
class IdCardWidget final : public QWidget {
    Q_OBJECT

public:
    using Data = QMap<QString, QString>;

    static constexpr int cardWidth = 250;
    static constexpr int cardHeight = 380;
    static constexpr int qrSize = 60;
    static constexpr int qrQuietZone = 10;

    IdCardWidget(Data data, bool front, QWidget* parent = nullptr);

    bool showsFront() const { return front_; }
    // The QR code's text: "id", "admissionNumber", "name", "class" and "section" joined by "|".
    QString qrText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildFront();
    void buildBack();
    QString value(const char* key, const QString& fallback = {}) const;

    Data data_;
    bool front_;
};

} // namespace morvik
