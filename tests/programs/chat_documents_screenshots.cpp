// Renders the documents screens to PNG files, for a person to look at.
// Usage: chat_documents_screenshots <output folder>
//   documents_<screen>_<width>_<theme>.png for the documents dashboard, the list, the upload form with a
//   picked file and the presets of a staff member's photo, and the previews of an image and of a PDF,
//   in the light and dark themes at 1000 and 600 pixels wide.
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/app_theme_applier.h"

#include "app/features/documents/documents_harness.h"
#include "support/screenshots.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

using namespace morvik;
using morvik::testing::DocumentsHarness;
using morvik::testing::saveScreenshot;

namespace {

QByteArray documentsShotPhoto() {
    QImage image(480, 320, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 320);
    sky.setColorAt(0, QColor(0x4f, 0x8a, 0xd6));
    sky.setColorAt(1, QColor(0xd8, 0xe8, 0xf8));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(0x3d, 0x8b, 0x4a));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(240, 420), 360, 200);
    painter.setBrush(QColor(0xf6, 0xc9, 0x45));
    painter.drawEllipse(QPoint(380, 70), 36, 36);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

Timestamp documentsShotDay(int day) {
    return Timestamp::fromDateTime(QDateTime(QDate(2026, 5, day), QTime(10, 0)));
}

void storeDocumentsShots(DocumentsHarness& env) {
    env.store("photo",
              {{"title", "Sports day 2026"},
               {"category", "General"},
               {"fileType", "Image"},
               {"sizeBytes", 182400},
               {"uploadedAt", documentsShotDay(28)}},
              morvik::testing::documentsSchool, "sports_day.png", documentsShotPhoto());
    env.store("policy",
              {{"title", "Leave and attendance policy"},
               {"category", "Policy"},
               {"fileType", "PDF"},
               {"sizeBytes", 1572864},
               {"isFavorite", true},
               {"uploadedAt", documentsShotDay(20)},
               {"documentKind", "Other"}},
              morvik::testing::documentsSchool, "leave_policy.pdf");
    env.store("joining",
              {{"title", "Offer letter – R. Menon"},
               {"category", "Joining"},
               {"fileType", "DOCX"},
               {"sizeBytes", 48213},
               {"uploadedAt", documentsShotDay(12)},
               {"documentKind", "JoiningDocuments"}},
              morvik::testing::documentsSchool, "offer_letter.docx");
    env.store("certificate", {{"title", "Science fair certificate"},
                              {"category", "Certificate"},
                              {"fileType", "PDF"},
                              {"sizeBytes", 310000},
                              {"uploadedAt", documentsShotDay(3)}});
}

bool documentsShots(const QDir& out, const QString& suffix, int width) {
    bool ok = true;
    DocumentsHarness env(morvik::testing::documentsUser(), QSize(width, 720));
    storeDocumentsShots(env);
    const auto shot = [&](const QString& location, const char* name) {
        env.go(location);
        ok &= saveScreenshot(*env.window, out.filePath(QStringLiteral("documents_%1_%2").arg(name, suffix)));
    };
    shot("/dashboard/documents", "dashboard");
    shot("/dashboard/documents/list", "list");
    env.go("/dashboard/documents/upload?category=Staff&kind=ProfilePhoto&ownerId=staff-9");
    env.selector->answers.push_back(env.localFile("menon_photo.jpg", QByteArray(84 * 1024, 'x')));
    for (QPushButton* button : env.window->findChildren<QPushButton*>(QStringLiteral("chooseFile")))
        button->click();
    morvik::testing::drainEvents();
    ok &= saveScreenshot(*env.window, out.filePath(QStringLiteral("documents_upload_") + suffix));
    shot("/dashboard/documents/preview/photo", "preview_image");
    shot("/dashboard/documents/preview/policy", "preview_pdf");
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<QDir> outputFolder = morvik::testing::screenshotFolder(argc, argv);
    if (!outputFolder) return 2;
    bool ok = true;
    for (const bool dark : {false, true}) {
        AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
        for (const int width : {1000, 600})
            ok &= documentsShots(*outputFolder, QStringLiteral("%1_%2.png").arg(width).arg(dark ? "dark" : "light"),
                                 width);
    }
    return ok ? 0 : 1;
}
