#pragma once
// Object templates read from template files: <directory>/<name>.json, each
// one object tree. Installed with Resources::setProvider so code loads
// templates by resource name; scenes and other templates instance them.
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/resources.h"

namespace platform {

namespace assets_internal {
struct TemplateAccess;
}

class TemplateLibrary : public TemplateProvider {
public:
    TemplateLibrary();
    ~TemplateLibrary() override;

    // Directories are searched in the order added. `label` is how error
    // lines name files from it (e.g. "templates").
    void addDirectory(std::string directory, std::string label = {});
    // Forgets every directory and every template read so far.
    void clear();

    bool has(std::string_view name) const override;
    // A fresh instance of the template, or null after one error line (and
    // nothing left behind). Creation handlers wait for the caller's scope.
    Object* build(World& world, std::string_view name, Transform* parent) override;

    // The file a template name reads from; empty when there is none.
    std::string fileFor(std::string_view name) const;

private:
    friend struct assets_internal::TemplateAccess;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
