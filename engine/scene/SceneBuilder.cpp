/*
 * Turns JSON descriptions into unborn objects with their components and queues the field values;
 * commit applies the queue once every object exists, so a reference may point to an object
 * described later. Problems are gathered in errors_ instead of ending the work at the first, and a
 * single one makes commit discard all the new roots. Add objects and templates first, then call
 * commit or check once. The queue points into the JSON instead of copying it, so what addObjects
 * was given must stay alive and unchanged until then.
 */
#include "engine/scene/SceneBuilder.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/scene/TemplateLibrary.h"

namespace engine {
using nlohmann::json;

// Leaves out the parts that are empty. A full one reads: a.json: object 'Camp/Tent', component
// Light, field range: unknown field.
std::string LoadError::text() const {
    std::string s = file;
    if (!object.empty()) s += fmt::format(": object '{}'", object);
    if (!component.empty()) s += fmt::format(", component {}", component);
    if (!field.empty()) s += fmt::format(", field {}", field);
    return s + ": " + message;
}

namespace {

// Looks up the references found in field values. With a scope, paths start at that object, and an
// empty path or "." means the object itself; without one they are looked up in the whole world.
class ScopedResolver : public RefResolver {
public:
    ScopedResolver(World& world, SceneObject* scope) : world_(world), scope_(scope) {}
    SceneObject* object(const std::string& path, std::string& error) override {
        SceneObject* o = nullptr;
        if (scope_) {
            o = (path.empty() || path == ".") ? scope_ : scope_->findPath(path);
            // Only an empty path or "." may name the scope; another path that leads back to it
            // counts as not found.
            if (o == scope_ && !(path.empty() || path == ".")) o = nullptr;
        } else {
            o = world_.findPath(path);
        }
        if (!o) error = fmt::format("reference '{}' resolves to nothing", path);
        return o;
    }
    bool templateExists(const std::string& name, std::string& error) override {
        return TemplateLibrary::get(name, error) != nullptr;
    }

private:
    World& world_;
    SceneObject* scope_;
};

// A key outside these sets is reported as an error, so a misspelt "positon" fails the load instead
// of being silently ignored.
const std::set<std::string> kObjectKeys = {"name",       "tag",      "layer",    "active", "transform",
                                           "components", "children", "template", "fields"};
const std::set<std::string> kComponentKeys = {"type", "enabled", "fields"};
const std::set<std::string> kTransformKeys = {"position", "rotation", "scale"};

// Merges a template instance's overrides into a copy of the template's object. Field overrides are
// applied afterwards, resolved where the instance stands (see addObject).
json mergeTemplate(const json& base, const json& instance) {
    json merged = base;
    // Each key is replaced whole, not merged inside: if the template's transform has position and
    // scale and the instance gives only position, the template's scale is gone.
    for (const char* key : {"name", "tag", "layer", "active", "transform"}) {
        if (instance.contains(key)) merged[key] = instance[key];
    }
    // A template's "children" that is not a list is reported when the merged object is built.
    if (instance.contains("children") && instance["children"].is_array() &&
        (!merged.contains("children") || merged["children"].is_array())) {
        // The instance's children follow the template's own. If the template has none, the first
        // push_back turns the new null value into a list.
        for (auto& c : instance["children"]) merged["children"].push_back(c);
    }
    return merged;
}

}  // namespace

SceneBuilder::SceneBuilder(World& world, std::string file) : world_(world), file_(std::move(file)) {}

void SceneBuilder::addError(std::string file, std::string object, std::string component, std::string field,
                            std::string message) {
    errors_.push_back({std::move(file), std::move(object), std::move(component), std::move(field), std::move(message)});
}

void SceneBuilder::addObjects(const json& objects, SceneObject* parent) {
    if (!objects.is_array()) {
        addError(file_, "", "", "", "\"objects\" must be a list");
        return;
    }
    for (const auto& desc : objects) addObject(desc, parent, nullptr, file_, parent ? parent->path() : "");
}

SceneObject* SceneBuilder::addTemplate(const std::string& name, SceneObject* parent) {
    json desc = {{"template", name}};
    // A deque, because adding at its end does not move the elements already there: pending_ and
    // the descriptions still being built point into them.
    owned_.push_back(std::move(desc));
    return addObject(owned_.back(), parent, nullptr, file_, parent ? parent->path() : "");
}

SceneObject* SceneBuilder::addObject(const json& desc, SceneObject* parent, SceneObject* scope, const std::string& file,
                                     const std::string& parentPath) {
    // The outermost object arrives with depth_ 0, so 64 levels are built and the 65th is refused
    // before it can recurse further.
    if (depth_ >= kMaxObjectDepth) {
        addError(file, parentPath, "", "", fmt::format("objects are nested deeper than {} levels", kMaxObjectDepth));
        return nullptr;
    }
    ++depth_;
    const size_t chain = templateChain_.size();
    SceneObject* o = nullptr;
    try {
        o = buildObject(desc, parent, scope, file, parentPath);
    } catch (const json::exception& e) {
        // A value of an unexpected kind deep in a field: an error of this file, never a crash.
        addError(file, parentPath, "", "", e.what());
    }
    // buildObject may have added a template name and then left by a return or an exception.
    // Cutting the chain back here lets the next sibling use the same template without seeming to
    // include itself.
    templateChain_.resize(chain);
    --depth_;
    return o;
}

// Returns null only for problems found before the object is created. Later ones are recorded and
// building goes on, so one run can report many mistakes; the half-right object is discarded by
// commit.
SceneObject* SceneBuilder::buildObject(const json& descIn, SceneObject* parent, SceneObject* scope,
                                       const std::string& fileIn, const std::string& parentPath) {
    const json* descPtr = &descIn;
    std::string file = fileIn;
    bool isTemplateRoot = false;
    if (!descIn.is_object()) {
        addError(file, parentPath, "", "", "an object must be a JSON object, got " + jsonKind(descIn));
        return nullptr;
    }
    if (descIn.contains("template")) {
        if (!descIn["template"].is_string()) {
            addError(file, parentPath, "", "", "\"template\" must be a template name");
            return nullptr;
        }
        std::string err, templateFile;
        const std::string templateName = descIn["template"].get<std::string>();
        if (std::find(templateChain_.begin(), templateChain_.end(), templateName) != templateChain_.end()) {
            // If A contains B and B contains A again, the message shows A -> B -> A.
            std::string chain;
            for (const auto& t : templateChain_) chain += t + " -> ";
            addError(file, parentPath, "", "",
                     fmt::format("template '{}' includes itself ({}{})", templateName, chain, templateName));
            return nullptr;
        }
        const json* base = TemplateLibrary::get(templateName, err, &templateFile);
        if (!base) {
            addError(file, parentPath, "", "", err);
            return nullptr;
        }
        templateChain_.push_back(templateName);
        owned_.push_back(mergeTemplate(*base, descIn));
        descPtr = &owned_.back();
        // From here problems in the merged description are reported against the template's file;
        // the override block below goes back to fileIn, where the instance is written.
        file = templateFile;
        isTemplateRoot = true;
    }
    const json& desc = *descPtr;
    SceneObject* outerScope = scope;
    const std::string name = desc.contains("name") && desc["name"].is_string() ? desc["name"].get<std::string>() : "";
    // Used in messages only: parent path "Camp" and name "Tent" give "Camp/Tent".
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    if (name.empty()) {
        addError(file, path, "", "", "an object needs a \"name\"");
        return nullptr;
    }
    for (auto& [key, v] : desc.items()) {
        if (!kObjectKeys.count(key)) addError(file, path, "", "", "unknown key \"" + key + "\"");
    }

    SceneObject* o = world_.createUnborn(name, parent);
    // Depth 1 is an object passed in directly, even one placed below an existing parent; deeper
    // ones are reached through it.
    if (depth_ == 1) roots_.push_back(o);  // kept for commit or discard whatever happens below
    // The template's own fields and children now resolve references from this object, so two
    // instances of one template do not reach into each other.
    if (isTemplateRoot) scope = o;
    if (desc.contains("tag")) {
        if (desc["tag"].is_string()) o->setTag(desc["tag"].get<std::string>());
        else addError(file, path, "", "tag", "expected text");
    }
    if (desc.contains("layer")) {
        const auto& l = desc["layer"];
        // The kind is tested first, so get<int> does not meet text; 2.0 is refused as well, being
        // a float in JSON.
        if (l.is_number_integer() && l.get<int>() >= 0 && l.get<int>() <= 31) o->setLayer(l.get<int>());
        else addError(file, path, "", "layer", "expected a layer from 0 to 31");
    }
    if (desc.contains("active")) {
        if (desc["active"].is_boolean()) o->setActive(desc["active"].get<bool>());
        else addError(file, path, "", "active", "expected true or false");
    }
    if (desc.contains("transform")) {
        const auto& t = desc["transform"];
        // The transform is written at once instead of queued, since its vectors and quaternion
        // hold no references that must wait for other objects.
        NoRefs none;
        if (!t.is_object()) {
            addError(file, path, "", "transform", "expected an object");
        } else {
            for (auto& [key, v] : t.items()) {
                std::string err;
                // With unknown keys caught first, the last branch can only be "scale".
                if (!kTransformKeys.count(key)) err = "unknown key";
                else if (key == "position") err = FieldCodec<glm::vec3>::read(v, o->transform().localPosition, none);
                else if (key == "rotation") err = FieldCodec<glm::quat>::read(v, o->transform().localRotation, none);
                else err = FieldCodec<glm::vec3>::read(v, o->transform().localScale, none);
                if (!err.empty()) addError(file, path, "", "transform." + key, err);
            }
        }
    }
    if (desc.contains("components")) {
        if (!desc["components"].is_array()) {
            addError(file, path, "", "", "\"components\" must be a list");
        } else {
            for (const auto& cd : desc["components"]) {
                if (!cd.is_object() || !cd.contains("type") || !cd["type"].is_string()) {
                    addError(file, path, "", "", "a component needs a \"type\"");
                    continue;
                }
                const std::string typeName = cd["type"].get<std::string>();
                const TypeInfo* type = TypeRegistry::find(typeName);
                if (!type) {
                    addError(file, path, typeName, "", "unknown component type");
                    continue;
                }
                for (auto& [key, v] : cd.items()) {
                    if (!kComponentKeys.count(key)) addError(file, path, typeName, "", "unknown key \"" + key + "\"");
                }
                Component* c = o->addComponent(type->factory(), type);
                if (cd.contains("enabled")) {
                    if (cd["enabled"].is_boolean()) c->setEnabled(cd["enabled"].get<bool>());
                    else addError(file, path, typeName, "enabled", "expected true or false");
                }
                // Values wait in the queue because they may refer to objects further down the
                // file. The entry keeps the scope and file of this place, which are gone by the
                // time commit runs.
                if (cd.contains("fields")) {
                    if (!cd["fields"].is_object()) addError(file, path, typeName, "", "\"fields\" must be an object");
                    else pending_.push_back({c, &cd["fields"], scope, file, path});
                }
            }
        }
    }
    if (!isTemplateRoot && desc.contains("fields")) {
        addError(file, path, "", "fields", "field overrides belong to a template instance");
    }
    if (isTemplateRoot && descIn.contains("fields")) {
        // Overrides of the template's fields; their references are the instance's surroundings.
        const auto& overrides = descIn["fields"];
        if (!overrides.is_object()) {
            addError(fileIn, path, "", "fields", "expected {\"Type\": {\"field\": value}}");
        } else {
            // These entries are queued behind the template's own fields for the same component, so
            // commit sets them last: with speed 2 in the template and 5 here, both are set and 5
            // stays.
            for (auto& [typeName, fields] : overrides.items()) {
                Component* c = o->getComponent(typeName);
                if (!c) addError(fileIn, path, typeName, "", "the template has no such component to override");
                else if (!fields.is_object()) addError(fileIn, path, typeName, "", "overrides must be an object");
                else pending_.push_back({c, &fields, outerScope, fileIn, path});
            }
        }
    }
    if (desc.contains("children")) {
        if (!desc["children"].is_array()) {
            addError(file, path, "", "", "\"children\" must be a list");
        } else {
            // Children share the scope of the template they are written in; a child that is itself
            // a template instance switches to its own.
            for (const auto& cd : desc["children"]) addObject(cd, o, scope, file, path);
        }
    }
    return o;
}

bool SceneBuilder::check(const std::function<void(const std::vector<SceneObject*>& roots)>& inspect) {
    return commit(false, inspect);
}

bool SceneBuilder::commit() { return commit(true); }

// The second pass, shared by commit and check: sets the queued fields in order, then enters or
// discards all the roots together.
bool SceneBuilder::commit(bool enter, const std::function<void(const std::vector<SceneObject*>&)>& inspect) {
    for (const auto& p : pending_) {
        const TypeInfo* type = p.component->type();
        // Made anew for each entry, as neighbouring entries may come from different templates and
        // so have different scopes.
        ScopedResolver resolver(world_, p.scope);
        for (auto& [name, value] : p.fields->items()) {
            const FieldInfo* f = type->field(name);
            if (!f) {
                addError(p.file, p.objectPath, type->name, name, "unknown field");
                continue;
            }
            std::string err;
            // A value of the wrong kind becomes an error of this one field, and the loop carries
            // on to report the others.
            try {
                err = f->set(*p.component, value, resolver);
            } catch (const json::exception& e) {
                err = e.what();
            }
            if (!err.empty()) addError(p.file, p.objectPath, type->name, name, err);
        }
    }
    // The entries point into owned_ and the caller's JSON, so they are dropped before either can
    // go away.
    pending_.clear();
    // In a check the roots are discarded right after this call, so inspect must not keep the
    // pointers.
    if (errors_.empty() && inspect) inspect(roots_);
    if (!errors_.empty() || !enter) {
        for (auto* r : roots_) world_.discardUnborn(r);
        // Emptied so that createdRoots() does not hand out discarded objects; errors_ stays for
        // the caller to read.
        roots_.clear();
        owned_.clear();
        // True only for a check that found nothing wrong, since a commit gets here only with
        // errors.
        return errors_.empty();
    }
    // roots_ keeps its contents on this path, so createdRoots() still lists what has entered the
    // world.
    for (auto* r : roots_) world_.enter(r);
    owned_.clear();
    return true;
}

}  // namespace engine
