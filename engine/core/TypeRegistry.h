#pragma once
// The registry of component types: name (exactly the class name), factory, fields and bindable
// operations. The scene loader, button bindings, animation events, the scenario runner and the
// window's scene inspector (engine/render/SceneInspector, F12) all use it. Each class registers itself in a short table
// beside its code:
//
//   const engine::Registration<ScoreScript> reg("ScoreScript", [](auto& t) {
//       t.field("curentindex", &ScoreScript::curentindex).op("NewRandomObject", &ScoreScript::NewRandomObject);
//   });

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/FieldCodec.h"
#include "engine/core/Value.h"

namespace engine {

class Component;

struct FieldInfo {
    std::string name;
    std::string typeName;  // for messages and the inspector
    // Sets the field from scene JSON; an empty result means success, otherwise the reason.
    std::function<std::string(Component&, const nlohmann::json&, RefResolver&)> set;
    std::function<nlohmann::json(const Component&)> get;
};

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const OpArg&)> call;
};

class TypeInfo {
public:
    std::string name;
    std::type_index cppType = typeid(void);
    std::function<std::unique_ptr<Component>()> factory;
    bool hasFrameHook = false;
    bool hasGuiHook = false;
    bool hasDragHook = false;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;

    const FieldInfo* field(const std::string& n) const;
    const OpInfo* op(const std::string& n) const;
    // Whether `c` is of this type (or derives from it).
    std::function<bool(const Component&)> isInstance;
};

class TypeRegistry {
public:
    static void add(std::unique_ptr<TypeInfo> type);
    static const TypeInfo* find(const std::string& name);
    static const TypeInfo* find(std::type_index cppType);
    static std::vector<const TypeInfo*> all();

    // Enumerations that scene files may name (state enumerations of the animal classes).
    static void addEnum(const std::string& name, std::vector<std::string> values);
    static const std::vector<std::string>* findEnum(const std::string& name);

    // Converts a scenario or binding argument to what an operation takes.
    static bool convertArg(const nlohmann::json& value, ArgKind kind, OpArg& out, RefResolver* resolver,
                           std::string& error);
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M>
    TypeBuilder& field(const std::string& name, M T::*member) {
        FieldInfo f;
        f.name = name;
        f.typeName = FieldCodec<M>::typeName();
        f.set = [member](Component& c, const nlohmann::json& j, RefResolver& r) {
            return FieldCodec<M>::read(j, static_cast<T&>(c).*member, r);
        };
        f.get = [member](const Component& c) { return FieldCodec<M>::write(static_cast<const T&>(c).*member); };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    // A field whose value must also pass `check` (an empty text when it is fine), so that scene
    // loading and `hunt validate` refuse it with the file, object and field named.
    template <class M>
    TypeBuilder& field(const std::string& name, M T::*member, std::string (*check)(const M&)) {
        field(name, member);
        auto read = std::move(info_.fields.back().set);
        info_.fields.back().set = [read = std::move(read), member, check](Component& c, const nlohmann::json& j,
                                                                          RefResolver& r) {
            std::string error = read(c, j, r);
            return error.empty() ? check(static_cast<T&>(c).*member) : error;
        };
        return *this;
    }

    template <class R>
    TypeBuilder& op(const std::string& name, R (T::*fn)()) {
        return addOp(name, ArgKind::None, [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); });
    }
    template <class R, class A>
    TypeBuilder& op(const std::string& name, R (T::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        constexpr ArgKind kind = kindOf<Arg>();
        return addOp(name, kind, [fn](Component& c, const OpArg& a) {
            if constexpr (std::is_same_v<Arg, SceneObject*>) {
                const auto* h = std::get_if<Handle<SceneObject>>(&a);
                (static_cast<T&>(c).*fn)(h ? h->get() : nullptr);
            } else {
                const auto* v = std::get_if<Arg>(&a);
                (static_cast<T&>(c).*fn)(v ? *v : Arg{});
            }
        });
    }

private:
    template <class Arg>
    static constexpr ArgKind kindOf() {
        if constexpr (std::is_same_v<Arg, bool>) return ArgKind::Bool;
        else if constexpr (std::is_same_v<Arg, int>) return ArgKind::Int;
        else if constexpr (std::is_same_v<Arg, float>) return ArgKind::Float;
        else if constexpr (std::is_same_v<Arg, std::string>) return ArgKind::Text;
        else if constexpr (std::is_same_v<Arg, SceneObject*>) return ArgKind::Object;
        else static_assert(sizeof(Arg) == 0, "operations take bool, int, float, text or an object");
    }
    TypeBuilder& addOp(const std::string& name, ArgKind kind, std::function<void(Component&, const OpArg&)> fn) {
        info_.ops.push_back(OpInfo{name, kind, std::move(fn)});
        return *this;
    }
    TypeInfo& info_;
};

template <class T>
struct Registration {
    template <class Fn>
    Registration(const std::string& name, Fn&& describe) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->cppType = typeid(T);
        info->factory = [] { return std::unique_ptr<Component>(new T()); };
        info->hasFrameHook = declaresFrameHook<T>();
        info->hasGuiHook = declaresGuiHook<T>();
        info->hasDragHook = declaresDragHook<T>();
        info->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        TypeBuilder<T> builder(*info);
        describe(builder);
        TypeRegistry::add(std::move(info));
    }
};

}  // namespace engine
