#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

namespace morvik {

class ContentSlot;

// The certificates' start page. A user who may generate certificates (`certificatesManage`) gets
// "Generate Certificates" with a tile per type, each opening its form, and the ways to bulk generation
// and verified certificates; anyone else (nobody signed in too) "My Certificates" with
// "No certificates issued yet.". It follows the signed-in user.
class CertificatesDashboardScreen final : public QWidget {
    Q_OBJECT

public:
    explicit CertificatesDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);

private:
    void render(bool mayGenerate);
    QWidget* generateContent();

    ConsumerScope scope_;
    ContentSlot* content_;
};

} // namespace morvik
