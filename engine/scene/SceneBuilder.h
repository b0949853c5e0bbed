#pragma once
// Builds objects from scene or template JSON into a world in two passes: every object and
// component first, then fields and references. If anything fails nothing is created.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Component;
class SceneObject;
class World;

struct LoadError {
    std::string file;
    std::string object;     // object path
    std::string component;  // type name, may be empty
    std::string field;      // may be empty
    std::string message;
    std::string text() const;
};

class SceneBuilder {
public:
    // Objects nested deeper than this (children, templates within templates) are an error.
    static constexpr int kMaxObjectDepth = 64;

    SceneBuilder(World& world, std::string file);

    // Adds the objects of a JSON array below `parent` (null: as roots).
    void addObjects(const nlohmann::json& objects, SceneObject* parent = nullptr);
    // Adds one object made from a template below `parent`; null on error.
    SceneObject* addTemplate(const std::string& name, SceneObject* parent = nullptr);
    // Sets every field; on success the objects enter the world (their hooks run), otherwise all
    // of them are discarded.
    bool commit();
    // Checks like commit() but always discards the objects (validation). When every field is set,
    // `inspect` sees the built roots first (their hooks have not run).
    bool check(const std::function<void(const std::vector<SceneObject*>& roots)>& inspect = {});
    const std::vector<LoadError>& errors() const { return errors_; }
    const std::vector<SceneObject*>& createdRoots() const { return roots_; }

private:
    struct PendingFields {
        Component* component;
        const nlohmann::json* fields;
        SceneObject* scope;  // template root for references inside a template, else null
        std::string file;
        std::string objectPath;
    };

    bool commit(bool enter, const std::function<void(const std::vector<SceneObject*>&)>& inspect = {});
    SceneObject* addObject(const nlohmann::json& desc, SceneObject* parent, SceneObject* scope, const std::string& file,
                           const std::string& parentPath);
    SceneObject* buildObject(const nlohmann::json& desc, SceneObject* parent, SceneObject* scope,
                             const std::string& file, const std::string& parentPath);
    void addError(std::string file, std::string object, std::string component, std::string field, std::string message);

    World& world_;
    std::string file_;
    std::deque<nlohmann::json> owned_;  // merged template descriptions kept alive until commit
    std::vector<PendingFields> pending_;
    std::vector<SceneObject*> roots_;
    std::vector<LoadError> errors_;
    int depth_ = 0;                           // of the object being built
    std::vector<std::string> templateChain_;  // templates being expanded, outermost first
};

}  // namespace engine
