#pragma once
// A template is a named recipe that builds an object tree under a fresh root. Copying it (Scene::copy)
// builds the tree, places it, and runs every new component's creation hook before returning. Templates
// are cheap to copy: arrays of templates are plain vectors of them.
#include <functional>
#include <memory>
#include <string>

namespace engine {

class SceneObject;

class ObjectTemplate {
  public:
    using Recipe = std::function<void(SceneObject& root)>;

    ObjectTemplate() = default;
    ObjectTemplate(std::string name, Recipe recipe)
        : name_(std::move(name)), recipe_(std::make_shared<const Recipe>(std::move(recipe))) {}

    const std::string& name() const { return name_; }
    bool isValid() const { return recipe_ && *recipe_; }
    // Builds into root (the scene's copy does this inside a creation batch).
    void build(SceneObject& root) const {
        if (isValid()) (*recipe_)(root);
    }
    friend bool operator==(const ObjectTemplate& a, const ObjectTemplate& b) {
        return a.recipe_ == b.recipe_;
    }

  private:
    std::string name_;
    std::shared_ptr<const Recipe> recipe_;
};

}  // namespace engine
