#pragma once

#include <QtWidgets/QWidget>

namespace morvik {

class ProviderContainer;

// "/dashboard/facilities/transport/reports": the five report tiles (no action yet) and the alert
// buttons the route gate lets the user follow, each of which stacks its target on this page.
class TransportReportsScreen final : public QWidget {
    Q_OBJECT

public:
    explicit TransportReportsScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // Where an alert button's label leads, first match wins; empty for a label that the feature
    // navigation resolves.
    static QString alertTarget(const QString& label);

private:
    void dispatch(const QString& label);

    ProviderContainer& container_;
};

} // namespace morvik
