/*
 * Draws one side of an identity card as a fixed-size widget. The constructor stores the card's
 * values and then builds either the front, with photo, details, QR symbol and signature line, or
 * the back, with terms and contact details. Both sides read the values by key through one accessor
 * and make their texts through a shared label helper, while the card's own painting supplies the
 * white rounded ground beneath the child widgets.
 */
#include "app/features/id_cards/presentation/widgets/id_card_widget.h"

#include "app/core/presentation/a4_sheet_pdf.h"
#include "app/core/presentation/elided_text_label.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/photo_avatar.h"
#include "app/core/reporting/qr_symbol.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

const QColor idCardInk(0x21, 0x21, 0x21);
const QColor idCardBlue(0x15, 0x65, 0xC0);
const QColor idCardBorder(0xBD, 0xBD, 0xBD);
constexpr double idCardRadius = 12;
constexpr int idCardBandHeight = 60;
constexpr int idCardLabelWidth = 60;

// Callers name just the fields that differ from 12 pixel plain dark text. Designated initializers
// must follow the order of declaration, so moving a field breaks those calls.
struct IdCardTextStyle {
    int pixelSize = 12;
    bool bold = false;
    bool italic = false;
    QColor color = idCardInk;
};

// Makes a card text with fixed colours, independent of the application theme. Vertical centring is
// added here, so callers pass the horizontal alignment alone.
QLabel* idCardLabel(const QString& text, const IdCardTextStyle& style, Qt::Alignment alignment = Qt::AlignLeft) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment | Qt::AlignVCenter);
    QFont font = label->font();
    font.setPixelSize(style.pixelSize);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    // Size, weight and slant are set first, because the adjusted font is derived from the finished
    // one.
    label->setFont(searchableSheetFont(font));
    // The transparent background lets the blue band or the white card show through.
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(style.color.name()));
    return label;
}

// The QR symbol of a text, black modules on nothing, inside a quiet zone of `IdCardWidget::qrQuietZone`.
class IdCardQrCode final : public QWidget {
public:
    // Encodes once, at construction, so repainting only draws. Low error correction leaves the
    // most room for data in a symbol of a given size.
    explicit IdCardQrCode(const QString& text) : symbol_(QrSymbol::encode(text, QrErrorCorrection::low)) {
        setObjectName(QStringLiteral("idCardQrCode"));
        setAccessibleDescription(text);
        setFixedSize(IdCardWidget::qrSize, IdCardWidget::qrSize);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Text that could not be encoded leaves an empty area of the same fixed size, so the
        // layout around it does not move.
        if (!symbol_) return;
        QPainter painter(this);
        const QRectF modules = QRectF(rect()).adjusted(IdCardWidget::qrQuietZone, IdCardWidget::qrQuietZone,
                                                       -IdCardWidget::qrQuietZone, -IdCardWidget::qrQuietZone);
        symbol_->paint(painter, modules, 0, Qt::black);
    }

private:
    std::optional<QrSymbol> symbol_;
};

// The school's band across the card's top: white bold text on blue, its top corners rounded.
class IdCardBand final : public QWidget {
public:
    explicit IdCardBand(const QString& school) {
        setFixedHeight(idCardBandHeight);
        auto* layout = new QHBoxLayout(this);
        QLabel* name = idCardLabel(school, {.pixelSize = 18, .bold = true, .color = Qt::white}, Qt::AlignHCenter);
        name->setObjectName(QStringLiteral("idCardSchool"));
        name->setWordWrap(true);
        layout->addWidget(name);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath band;
        // The shape is drawn 12 pixels taller than the widget: 72 against a height of 60. Its
        // lower rounded corners fall outside the clip, which leaves a straight bottom edge.
        band.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, idCardRadius), idCardRadius, idCardRadius);
        painter.setClipRect(rect());
        painter.fillPath(band, idCardBlue);
    }
};

// The stored photo, else a grey circle with a person icon.
QWidget* idCardPhoto(const QString& address) {
    if (!address.isEmpty()) return new PhotoAvatar(address, 40, 48);
    auto* photo = new QFrame;
    photo->setObjectName(QStringLiteral("idCardPhoto"));
    photo->setFixedSize(80, 80);
    photo->setStyleSheet(QStringLiteral("QFrame#idCardPhoto { background: #E0E0E0; border-radius: 4px; }"));
    auto* layout = new QVBoxLayout(photo);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(iconLabel(QStringLiteral("person"), 48, QColor(0x75, 0x75, 0x75)), 0, Qt::AlignCenter);
    return photo;
}

// Lines up the values of several rows by giving their captions a common width.
QHBoxLayout* idCardRow(const QString& label, const QString& value) {
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    QLabel* caption = idCardLabel(label, {.bold = true});
    caption->setMinimumWidth(idCardLabelWidth);
    // A caption that fits is held at exactly 60, so one needing 45 still takes 60. One needing 78
    // gets no upper limit and pushes its value to the right instead of being cut off.
    if (caption->sizeHint().width() <= idCardLabelWidth) caption->setMaximumWidth(idCardLabelWidth);
    row->addWidget(caption);
    row->addWidget(idCardLabel(value, {}), 1);
    return row;
}

} // namespace

// The values must be in place before either side is built, since both builders read them from the
// member.
IdCardWidget::IdCardWidget(Data data, bool front, QWidget* parent)
    : QWidget(parent), data_(std::move(data)), front_(front) {
    setObjectName(front ? QStringLiteral("idCardFront") : QStringLiteral("idCardBack"));
    setFixedSize(cardWidth, cardHeight);
    if (front_)
        buildFront();
    else
        buildBack();
}

// The fallback stands in for an absent key only; a key that is present with empty text gives that
// empty text.
QString IdCardWidget::value(const char* key, const QString& fallback) const {
    return data_.value(QString::fromLatin1(key), fallback);
}

// Joins five values with bars in a fixed order, so a reader can tell them apart by position: id
// 17, number A-204, name Mira, class 5 and section B give "17|A-204|Mira|5|B". Changing the keys
// or their order changes the format of newly drawn cards.
QString IdCardWidget::qrText() const {
    QStringList parts;
    for (const char* key : {"id", "admissionNumber", "name", "class", "section"})
        parts << value(key);
    return parts.join(QLatin1Char('|'));
}

void IdCardWidget::buildFront() {
    auto* column = new QVBoxLayout(this);
    // Two pixels keep the band off the border, which covers exactly that much of each edge.
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(0);
    column->addWidget(new IdCardBand(value("school", QStringLiteral("SCHOOL NAME"))));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(14, 10, 14, 10);
    body->setSpacing(3);
    body->addWidget(idCardPhoto(value("photo")), 0, Qt::AlignHCenter);
    body->addSpacing(4);
    QLabel* name =
        idCardLabel(value("name", QStringLiteral("Unknown")), {.pixelSize = 15, .bold = true}, Qt::AlignHCenter);
    name->setObjectName(QStringLiteral("idCardName"));
    body->addWidget(name);
    body->addWidget(idCardLabel(value("type", QStringLiteral("Student")), {.color = idCardBlue}, Qt::AlignHCenter));
    body->addSpacing(6);
    body->addLayout(idCardRow(QStringLiteral("ID No:"), value("admissionNumber")));
    // The designation replaces the class row only when there is no class key at all. Values
    // holding both keys show the class, and values holding neither still get a class row.
    if (data_.contains(QStringLiteral("designation")) && !data_.contains(QStringLiteral("class")))
        body->addLayout(idCardRow(QStringLiteral("Designation:"), value("designation")));
    else
        body->addLayout(idCardRow(QStringLiteral("Class:"), value("class") + QStringLiteral(" - ") + value("section")));
    body->addLayout(idCardRow(QStringLiteral("DOB:"), value("dob")));
    body->addLayout(idCardRow(QStringLiteral("Blood Gp:"), value("bloodGroup")));
    // Takes up the spare height, so the symbol and the signature stay at the bottom whatever the
    // rows above need.
    body->addStretch(1);
    auto* foot = new QHBoxLayout;
    foot->setSpacing(8);
    foot->addWidget(new IdCardQrCode(qrText()), 0, Qt::AlignBottom);
    foot->addStretch(1);
    auto* signature = new QVBoxLayout;
    signature->setSpacing(2);
    signature->addWidget(
        idCardLabel(QStringLiteral("Principal Signature"), {.pixelSize = 10, .italic = true}, Qt::AlignHCenter));
    auto* line = new QFrame;
    line->setFixedSize(80, 1);
    line->setStyleSheet(QStringLiteral("background: black; border: none;"));
    signature->addWidget(line, 0, Qt::AlignHCenter);
    foot->addLayout(signature);
    // The alignment can only be set once the signature layout has been added, because the call
    // looks it up among the row's items.
    foot->setAlignment(signature, Qt::AlignBottom);
    body->addLayout(foot);
    column->addLayout(body, 1);
}

// Stacks terms, contact details and the optional school address, all in the column installed on
// the card, which therefore becomes the parent of each widget added.
void IdCardWidget::buildBack() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(6);
    column->addWidget(
        idCardLabel(QStringLiteral("Terms & Conditions"), {.pixelSize = 15, .bold = true}, Qt::AlignHCenter));
    auto* divider = new QFrame;
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: #BDBDBD; border: none;"));
    column->addWidget(divider);
    for (const QString& term : {QStringLiteral("1. This card is property of the school."),
                                QStringLiteral("2. If found, please return to school address.")}) {
        QLabel* line = idCardLabel(term, {.pixelSize = 11});
        line->setWordWrap(true);
        column->addWidget(line);
    }
    column->addSpacing(8);
    // Puts a bold caption above any widget, so the address can use a different kind of label than
    // the two plain values.
    const auto detail = [column](const QString& label, QWidget* shown) {
        column->addWidget(idCardLabel(label, {.bold = true}));
        column->addWidget(shown);
        column->addSpacing(4);
    };
    detail(QStringLiteral("Parent Name:"), idCardLabel(value("parentName"), {}));
    detail(QStringLiteral("Contact:"), idCardLabel(value("contact"), {}));
    auto* address = new ElidedTextLabel(value("address"), 3);
    address->setObjectName(QStringLiteral("idCardAddress"));
    // The address is not made by the label helper, so the same 12 pixel size, font adjustment and
    // ink are repeated here to match its neighbours.
    QFont font = address->font();
    font.setPixelSize(12);
    address->setTextFont(searchableSheetFont(font));
    address->setColor(idCardInk);
    detail(QStringLiteral("Address:"), address);
    column->addStretch(1);
    const QString schoolAddress = value("schoolAddress");
    // Leaves without the last line when there is no school address. Anything added to the back
    // below this point would be absent from such cards.
    if (schoolAddress.isEmpty()) return;
    QLabel* school = idCardLabel(QStringLiteral("School Address: ") + schoolAddress, {.pixelSize = 10, .bold = true},
                                 Qt::AlignHCenter);
    school->setObjectName(QStringLiteral("idCardSchoolAddress"));
    school->setWordWrap(true);
    column->addWidget(school);
}

void IdCardWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The inset of 1 is half the pen's width, so the 2 pixel border runs from 0 to 2 and is not
    // cut off at the widget's edge. The corners outside the curve stay unpainted.
    card.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), idCardRadius, idCardRadius);
    painter.fillPath(card, Qt::white);
    painter.setPen(QPen(idCardBorder, 2));
    painter.drawPath(card);
}

} // namespace morvik
