#pragma once

#include <QtCore/QString>

#include <map>
#include <memory>

// The enterprise plugins live in their own namespace: the host's native plugins already use the
// name PluginRegistry in morvik.
namespace morvik::enterprise {

// An extension of the enterprise platform, known by its id.
class ErpPlugin {
public:
    virtual ~ErpPlugin() = default;
    virtual QString id() const = 0;
};

// The transport extension point; it carries nothing yet, messages go through the communications services.
class StubTransportPlugin final : public ErpPlugin {
public:
    QString id() const override { return QStringLiteral("stub.transport"); }
};

class PluginRegistry {
public:
    // Registers the plugin under its id, replacing one of the same id.
    void registerPlugin(std::shared_ptr<ErpPlugin> plugin);
    std::shared_ptr<ErpPlugin> plugin(const QString& id) const;

private:
    std::map<QString, std::shared_ptr<ErpPlugin>> plugins_;
};

} // namespace morvik::enterprise
