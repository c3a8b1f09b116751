#pragma once

#include <QtWidgets/QWidget>

namespace morvik {

class ProviderContainer;

// The documents' start page: the "Categories" tiles, each going to its list or the upload page, and the
// floating "Upload" button.
class DocumentsDashboardScreen final : public QWidget {
    Q_OBJECT

public:
    explicit DocumentsDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
