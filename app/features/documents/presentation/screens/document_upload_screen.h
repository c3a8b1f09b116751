#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

namespace morvik {

class FilledIconButton;
class MorvikTextField;

// The upload form: title, category, document type and the picked file, uploaded with the route's owner
// id (which other screens pass to attach a file to a person). The route's category and kind are
// chosen as given, also when they are none of the lists' entries. A file larger than the school's upload
// limit is refused as it is picked (and again as it is uploaded); the upload reads the file off the event
// loop, the form busy meanwhile.
class DocumentUploadScreen final : public QWidget {
    Q_OBJECT

public:
    static inline const QStringList categories{QStringLiteral("General"),     QStringLiteral("Student"),
                                               QStringLiteral("Teacher"),     QStringLiteral("Staff"),
                                               QStringLiteral("Certificate"), QStringLiteral("Policy"),
                                               QStringLiteral("Joining"),     QStringLiteral("Identity")};
    static inline const QStringList kinds{QStringLiteral("ProfilePhoto"),
                                          QStringLiteral("Aadhaar"),
                                          QStringLiteral("BirthCertificate"),
                                          QStringLiteral("Resume"),
                                          QStringLiteral("Qualification"),
                                          QStringLiteral("Experience"),
                                          QStringLiteral("PoliceVerification"),
                                          QStringLiteral("JoiningDocuments"),
                                          QStringLiteral("Other")};
    static inline const QStringList fileExtensions{
        QStringLiteral("pdf"), QStringLiteral("png"),  QStringLiteral("jpg"), QStringLiteral("jpeg"),
        QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("webp")};

    DocumentUploadScreen(ProviderContainer& container, std::optional<QString> category, std::optional<QString> kind,
                         std::optional<QString> ownerId, QWidget* parent = nullptr);

    const std::optional<QString>& routeCategory() const { return routeCategory_; }
    const std::optional<QString>& routeKind() const { return routeKind_; }
    const std::optional<QString>& ownerId() const { return ownerId_; }

private:
    struct PickedFile {
        QString name;
        QString path;
        qint64 size = 0;
    };

    void pickFile();
    void upload();
    void showFile();
    void setBusy(bool busy);

    ConsumerScope scope_;
    std::optional<QString> routeCategory_;
    std::optional<QString> routeKind_;
    std::optional<QString> ownerId_;
    QString category_;
    std::optional<QString> kind_;
    std::optional<PickedFile> file_;
    bool busy_ = false;
    MorvikTextField* title_;
    QComboBox* categoryChoice_;
    QComboBox* kindChoice_;
    QPushButton* chooseFile_;
    QLabel* size_;
    FilledIconButton* uploadButton_;
};

// The content type of a file name's last dot-separated part, compared in lower case only ("pdf",
// "png", "jpg", "jpeg"); none for any other.
std::optional<QString> documentContentTypeOf(const QString& fileName);

} // namespace morvik
