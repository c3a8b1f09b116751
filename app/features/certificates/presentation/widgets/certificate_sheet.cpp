/*
 * Draws a certificate's finished content as a page of fixed size. The helpers build labels, rules,
 * the seal and the signature with fixed fonts and colours, and the constructor stacks them in one
 * column; paintEvent() supplies the white page behind them. The texts arrive ready to show, so the
 * sheet only places and styles them. Object names on the parts let them be found from outside.
 * Since the page is an ordinary widget, rendering it to another paint device gives the same
 * picture.
 */
#include "app/features/certificates/presentation/widgets/certificate_sheet.h"

#include "app/core/presentation/a4_sheet_pdf.h"
#include "app/core/presentation/widgets/list_tile.h"

#include <QtGui/QPainter>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

const QColor certificateInk(0x21, 0x21, 0x21);
const QColor certificateBlue(0x0D, 0x47, 0xA1);

// The defaults describe plain text in the sheet's ink, so a call names only what differs: {.bold =
// true} is 14 pixels, bold and dark grey.
struct CertificateTextStyle {
    int pixelSize = 14;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = certificateInk;
};

QLabel* certificateLabel(const QString& text, const char* name, const CertificateTextStyle& style,
                         Qt::Alignment alignment = Qt::AlignHCenter) {
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(name));
    // Names and titles are shown letter for letter; with automatic detection, a text that looks
    // like markup would be interpreted.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    QFont font = label->font();
    font.setPixelSize(style.pixelSize);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    label->setFont(searchableSheetFont(font));
    // A style sheet fixes the colour against the theme's palette, and the transparent background
    // lets the white painted by the sheet show through.
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(style.color.name()));
    return label;
}

// The body, justified, each line 1.8 times the font's size apart.
QLabel* certificateBody(const QString& text) {
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("certificateBody"));
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    // Line height and justification need rich text, so the body is escaped first: an ampersand or
    // angle bracket in a name then appears as typed instead of being read as markup.
    label->setText(
        QStringLiteral("<p align=\"justify\" style=\"line-height: 180%;\">%1</p>").arg(text.toHtmlEscaped()));
    // Keeps the body without markup and escapes, for assistive tools and other readers of the
    // property.
    label->setAccessibleDescription(text);
    QFont font = label->font();
    font.setPixelSize(16);
    label->setFont(searchableSheetFont(font));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(certificateInk.name()));
    return label;
}

// A strip of solid colour with a fixed height. Its width is left to the layout, so it spans the
// column unless the caller fixes it, as the signature does with 150 pixels.
QFrame* certificateRule(int thickness, const QColor& color) {
    auto* rule = new QFrame;
    rule->setFixedHeight(thickness);
    rule->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(color.name()));
    return rule;
}

QWidget* certificateSeal() {
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("certificateSeal"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(iconLabel(QStringLiteral("verified"), 56, certificateBlue), 0, Qt::AlignHCenter);
    column->addWidget(certificateLabel(QStringLiteral("School Seal"), "sealText", {.bold = true}));
    return block;
}

QWidget* certificateSignature() {
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("certificateSignature"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(certificateLabel(QStringLiteral("Sd/-"), "signatureMark", {.italic = true}));
    QFrame* line = certificateRule(1, Qt::black);
    line->setFixedWidth(150);
    column->addWidget(line, 0, Qt::AlignHCenter);
    column->addWidget(certificateLabel(QStringLiteral("Principal Name"), "principalName", {.bold = true}));
    column->addWidget(certificateLabel(QStringLiteral("Principal Signature"), "principalSignature", {.italic = true}));
    return block;
}

} // namespace

// The margins of 48 leave 499 by 746 pixels for the column. The size is fixed because the sheet
// stands for a paper page and must not follow the window.
CertificateSheet::CertificateSheet(const CertificateContent& content, QWidget* parent)
    : QWidget(parent), content_(content) {
    setObjectName(QStringLiteral("certificateSheet"));
    setFixedSize(sheetWidth, sheetHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(48, 48, 48, 48);
    column->setSpacing(6);
    column->addWidget(
        certificateLabel(content.schoolName, "schoolName", {.pixelSize = 30, .bold = true, .color = certificateBlue}));
    column->addSpacing(8);
    column->addWidget(certificateRule(3, certificateInk));
    column->addSpacing(24);
    column->addWidget(
        certificateLabel(content.title, "certificateTitle", {.pixelSize = 22, .bold = true, .underline = true}));
    column->addSpacing(24);
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(certificateLabel(content.number, "certificateNumber", {.bold = true}, Qt::AlignLeft));
    numberRow->addStretch(1);
    numberRow->addWidget(certificateLabel(content.date, "certificateDate", {.bold = true}, Qt::AlignRight));
    column->addLayout(numberRow);
    column->addSpacing(24);
    column->addWidget(certificateBody(content.body));
    // Takes the height that the body leaves over and so keeps the seal and the signature at the
    // bottom of the page.
    column->addStretch(1);
    auto* foot = new QHBoxLayout;
    foot->addWidget(certificateSeal(), 0, Qt::AlignBottom);
    foot->addStretch(1);
    foot->addWidget(certificateSignature(), 0, Qt::AlignBottom);
    column->addLayout(foot);
}

// Painted here and not by a style or palette, so that the page stays white under any theme and
// also when rendered elsewhere.
void CertificateSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QPen(QColor(0xD6, 0xD6, 0xD6), 1));
    // A pen one pixel wide is centred on its path. Moved in by half a pixel, from 0.5 to 594.5
    // across, the outline fills exactly the outermost pixels instead of being cut in half at the
    // edge.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace morvik
