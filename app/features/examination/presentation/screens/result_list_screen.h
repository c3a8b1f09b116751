#pragma once

#include <QtWidgets/QWidget>

namespace morvik {

class ProviderContainer;

// The student results page: a title and the marksheet export entry.
class ResultListScreen final : public QWidget {
    Q_OBJECT

public:
    explicit ResultListScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
