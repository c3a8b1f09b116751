#pragma once

#include <QtWidgets/QWidget>

namespace morvik {

class ProviderContainer;

// The entry to the five structure registers: one tile per register, in a row that wraps.
class SchoolStructureHubScreen final : public QWidget {
    Q_OBJECT

public:
    explicit SchoolStructureHubScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
