#pragma once
// Scene files: {"objects": [ ...object trees... ]}. Loading either builds the
// whole scene or, after one error line, leaves nothing behind.
#include <string>
#include <string_view>

#include "platform/core/scene_manager.h"

namespace platform {

class TemplateLibrary;
class World;

// Builds the scene in `text` into the world. `file` names it in error lines.
// Creation handlers wait for the caller's construction scope (or run when
// this call returns, when there is none). Scene checks run on success.
bool loadSceneText(World& world, std::string_view text, const std::string& file, TemplateLibrary* templates);
// The same from a file on disk; `label` (default: the path) names it in error lines.
bool loadSceneFile(World& world, const std::string& path, TemplateLibrary* templates, std::string label = {});
// A scene source for the build list (or for --scene FILE). The file is read
// when the scene loads, so an edited file is picked up by the next load.
SceneSource sceneSourceFromFile(std::string path, TemplateLibrary* templates, std::string label = {});

} // namespace platform
