/*
 * Finds object templates on disk by name, keeps the parsed bodies, and builds instances into a
 * World. TemplateAccess::find looks in the cache first and searches the directories, in the order
 * added, only on a miss. The prototypes map is filled and read through TemplateAccess; nothing
 * here compiles one. Failures while building arrive as exceptions, which build turns into one
 * console line and a null result.
 */
#include "platform/assets/template_library.h"

#include <filesystem>
#include <map>
#include <vector>

#include "platform/assets/internal/object_builder.h"
#include "platform/core/console.h"
#include "platform/core/world.h"

namespace platform {

using assets_internal::Json;

struct TemplateLibrary::Impl {
    struct Directory {
        std::string path;
        std::string label;
    };
    // NOLINTNEXTLINE(bugprone-exception-escape): its members are a string and a JSON value, copied or moved
    struct Parsed {
        std::string file;
        Json body;
    };
    std::vector<Directory> directories;
    // Map nodes do not move when other names are added, so the pointers handed out by find and
    // compiled hold until clear.
    std::map<std::string, Parsed, std::less<>> cache;
    // Templates compiled after their first successful build; later instances come from these.
    std::map<std::string, assets_internal::CompiledTemplate, std::less<>> prototypes;

    // A template name is one file name: no separators and no leading dot,
    // so a name from a file can never reach outside the template directories.
    static bool validName(std::string_view name) {
        // A NUL would end the path early in the system's file calls, so the file opened would
        // differ from the name checked here.
        return !name.empty() && name.front() != '.' && name.find_first_of("/\\:") == std::string_view::npos &&
               name.find('\0') == std::string_view::npos;
    }

    const Directory* directoryOf(std::string_view name) const {
        if (!validName(name)) return nullptr;
        for (auto& d : directories) {
            // With an error code the check does not throw on a file system error; such a directory
            // counts as not having the file and the search goes on.
            std::error_code ec;
            if (std::filesystem::is_regular_file(d.path + "/" + std::string(name) + ".json", ec)) return &d;
        }
        return nullptr;
    }
};

TemplateLibrary::TemplateLibrary() : impl_(std::make_unique<Impl>()) {}
TemplateLibrary::~TemplateLibrary() = default;

void TemplateLibrary::addDirectory(std::string directory, std::string label) {
    if (label.empty()) label = directory;
    impl_->directories.push_back({std::move(directory), std::move(label)});
}

void TemplateLibrary::clear() {
    impl_->directories.clear();
    impl_->cache.clear();
    impl_->prototypes.clear();
}

// A template already read still counts after its file is gone, because the cache is asked first.
bool TemplateLibrary::has(std::string_view name) const {
    return impl_->cache.count(name) || impl_->directoryOf(name);
}

std::string TemplateLibrary::fileFor(std::string_view name) const {
    const Impl::Directory* d = impl_->directoryOf(name);
    return d ? d->path + "/" + std::string(name) + ".json" : std::string();
}

Object* TemplateLibrary::build(World& world, std::string_view name, Transform* parent) {
    // Opened outside the try block so that it is still there after a handler has run, when discard
    // drops the half-built objects.
    World::ConstructionScope scope(world);
    try {
        assets_internal::ObjectBuilder builder(world, this);
        return builder.buildTemplate(name, parent);
    } catch (const AssetError& e) {
        Console::error(formatAssetError(e));
    } catch (const std::exception& e) {
        Console::error("template \"" + std::string(name) + "\": " + e.what());
    }
    scope.discard();
    return nullptr;
}

namespace assets_internal {

const Json* TemplateAccess::find(TemplateLibrary& library, std::string_view name, std::string& file) {
    auto& impl = *library.impl_;
    if (auto it = impl.cache.find(name); it != impl.cache.end()) {
        file = it->second.file;
        return &it->second.body;
    }
    // An unknown name gives null, while a file that exists but cannot be read or parsed throws.
    const TemplateLibrary::Impl::Directory* d = impl.directoryOf(name);
    if (!d) return nullptr;
    std::string label = d->label + "/" + std::string(name) + ".json";
    std::string text, why;
    if (!readTextFile(d->path + "/" + std::string(name) + ".json", text, why))
        throw AssetError(label, "-", "-", why);
    // Parsed before the cache is touched: if this throws, no empty entry is left for the next
    // lookup to find.
    Json body = parseJson(text, label);
    auto& entry = impl.cache[std::string(name)];
    entry.file = label;
    entry.body = std::move(body);
    file = entry.file;
    return &entry.body;
}

const CompiledTemplate* TemplateAccess::compiled(TemplateLibrary& library, std::string_view name) {
    auto& prototypes = library.impl_->prototypes;
    auto it = prototypes.find(name);
    return it == prototypes.end() ? nullptr : &it->second;
}

// Keeping a name again overwrites the stored value in place, so a pointer from compiled then sees
// the new contents.
void TemplateAccess::keep(TemplateLibrary& library, std::string_view name, CompiledTemplate compiled) {
    library.impl_->prototypes[std::string(name)] = std::move(compiled);
}

} // namespace assets_internal

} // namespace platform
