#pragma once
// Reflection for components and plain data structs: each class registers its type name, its fields
// (name, member, type) and its named operations once. The scene loader fills fields by these names,
// Instantiate copies them, and delayed calls and animation events call operations by name. A class
// inherits the fields and operations of its bases.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/event_arg.h"
#include "platform/core/object.h"
#include "platform/math/math.h"

namespace horde {

class Collider;
class Component;
class GameObject;
class TypeInfo;
struct Collision;

// Something loaded once and referenced by id from scene data: a material, mesh, clip, controller,
// template, or any registered data struct. Its kind is its reflected type's name.
class Asset {
 public:
  virtual ~Asset() = default;
  virtual const TypeInfo& GetAssetType() const = 0;
  // Called once after the loader has filled the fields; false with a message rejects the asset.
  virtual bool Prepare(std::string& /*error*/) { return true; }
  // True when Prepare touches nothing but the asset itself and thread-safe services, so that a load
  // may prepare many such assets at once on worker threads.
  virtual bool PreparesOnAnyThread() const { return false; }
  std::string id;
};

// A reference to an asset of type T.
template <class T>
struct AssetRef {
  const T* ptr = nullptr;
  AssetRef() = default;
  AssetRef(const T* p) : ptr(p) {}
  const T* Get() const { return ptr; }
  const T* operator->() const { return ptr; }
  explicit operator bool() const { return ptr != nullptr; }
};

struct EnumInfo {
  std::vector<std::pair<std::string, int>> values;
  const std::string* NameOf(int v) const;
  std::optional<int> ValueOf(std::string_view name) const;
};

template <class E>
struct EnumTraits;  // specialise with `static const EnumInfo& Info();` (see HORDE_ENUM)

// The name a reflected enum value has in scene data ("?" for a value with no name).
template <class E>
const std::string& EnumName(E value) {
  static const std::string unknown = "?";
  const std::string* name = EnumTraits<E>::Info().NameOf(static_cast<int>(value));
  return name ? *name : unknown;
}

enum class FieldKind {
  Bool,
  Int,
  Float,
  String,
  Enum,
  Vec2,
  Vec3,
  Vec4,
  Color,
  Quat,  // written as Euler angles in degrees
  ObjectRef,
  ComponentRef,
  AssetRef,
  Struct,
  List,
};

const char* FieldKindName(FieldKind kind);

struct ListOps {
  size_t (*size)(const void* list);
  void (*resize)(void* list, size_t n);
  void* (*at)(void* list, size_t i);
  const void* (*atConst)(const void* list, size_t i);
};

struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::Int;
  size_t offset = 0;
  const EnumInfo* enumInfo = nullptr;     // Enum
  const TypeInfo* targetType = nullptr;   // ComponentRef (target class) and Struct
  bool (*accepts)(Component*) = nullptr;  // ComponentRef: is this component of the target type
  void (*setComponent)(void* field, Component*) = nullptr;
  Component* (*getComponent)(const void* field) = nullptr;
  std::string assetKind;  // AssetRef
  void (*setAsset)(void* field, const Asset*) = nullptr;
  const Asset* (*getAsset)(const void* field) = nullptr;
  ListOps list{};                      // List
  std::shared_ptr<FieldInfo> element;  // List: the element, at offset 0
  std::optional<double> min, max;      // allowed range of numbers, when the engine sets one
  void (*copy)(void* dst, const void* src) = nullptr;

  void* PtrIn(void* object) const { return static_cast<char*>(object) + offset; }
  const void* PtrIn(const void* object) const { return static_cast<const char*>(object) + offset; }
};

using OperationFn = std::function<void(void* self, const EventArg&)>;

class TypeInfo {
 public:
  std::string name;
  const TypeInfo* base = nullptr;
  bool isComponent = false;
  bool isAbstract = false;
  // Makes a fresh instance (components: a new component; structs: a new asset of that struct).
  std::function<void*()> create;
  // Frees an object made by `create` (set whenever `create` is).
  void (*destroy)(void* object) = nullptr;
  // Asset types only: the Asset inside an object made by `create` (null for every other type).
  Asset* (*asAsset)(void* object) = nullptr;
  // Components only: whether the class (or a registered base) has its own contact or trigger
  // hooks. Physics skips the contacts and trigger overlaps nobody hears.
  bool hearsContacts = false;
  bool hearsTriggers = false;
  std::vector<FieldInfo> fields;  // own fields only; ForEachField walks bases first
  // Looked up by a string_view (button events, delayed calls, animation events every frame): the
  // transparent hash finds a name without building a std::string for it.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, OperationFn, NameHash, std::equal_to<>> operations;

  const FieldInfo* FindField(std::string_view fieldName) const;
  const OperationFn* FindOperation(std::string_view opName) const;
  bool IsA(const TypeInfo& other) const;
  template <class F>
  void ForEachField(F&& f) const {
    if (base) base->ForEachField(f);
    for (const auto& fi : fields) f(fi);
  }
  // Copies every registered field from src to dst (same type).
  void CopyFields(void* dst, const void* src) const;
};

class TypeRegistry {
 public:
  static void Add(TypeInfo* info);
  static const TypeInfo* Find(std::string_view name);
  static std::vector<const TypeInfo*> All();
};

// ---- field traits: which FieldKind a C++ member type is ----

template <class T>
struct FieldTraits;

template <>
struct FieldTraits<bool> {
  static void Fill(FieldInfo& f) { f.kind = FieldKind::Bool; }
};
template <>
struct FieldTraits<int> {
  static void Fill(FieldInfo& f) { f.kind = FieldKind::Int; }
};
template <>
struct FieldTraits<float> {
  static void Fill(FieldInfo& f) { f.kind = FieldKind::Float; }
};
template <>
struct FieldTraits<std::string> {
  static void Fill(FieldInfo& f) { f.kind = FieldKind::String; }
};
template <>
struct FieldTraits<Vec2> {
  static void Fill(FieldInfo& f) { f.kind = FieldKind::Vec2; }
};
template <>
struct FieldTraits<Vec3> {
  static void Fill(FieldInfo& f) { f.kind = FieldKind::Vec3; }
};
template <>
struct FieldTraits<Vec4> {
  static void Fill(FieldInfo& f) { f.kind = FieldKind::Vec4; }
};
template <>
struct FieldTraits<Color> {
  static void Fill(FieldInfo& f) { f.kind = FieldKind::Color; }
};
template <>
struct FieldTraits<Quat> {
  static void Fill(FieldInfo& f) { f.kind = FieldKind::Quat; }
};
template <>
struct FieldTraits<Handle<GameObject>> {
  static void Fill(FieldInfo& f) { f.kind = FieldKind::ObjectRef; }
};

template <class T>
concept Reflected = requires {
  T::StaticType();
};

template <class T>
concept IsEnum = std::is_enum_v<T>;

template <class T>
requires IsEnum<T>
struct FieldTraits<T> {
  static_assert(sizeof(T) == sizeof(int), "reflected enums are int-sized");
  static void Fill(FieldInfo& f) {
    f.kind = FieldKind::Enum;
    f.enumInfo = &EnumTraits<T>::Info();
  }
};

template <class T>
struct FieldTraits<Handle<T>> {
  static void Fill(FieldInfo& f) {
    f.kind = FieldKind::ComponentRef;
    f.targetType = &T::StaticType();
    f.accepts = [](Component* c) { return dynamic_cast<T*>(c) != nullptr; };
    f.setComponent = [](void* field, Component* c) {
      *static_cast<Handle<T>*>(field) = Handle<T>(c ? dynamic_cast<T*>(c) : nullptr);
    };
    f.getComponent = [](const void* field) -> Component* { return static_cast<const Handle<T>*>(field)->Get(); };
  }
};

template <class T>
struct FieldTraits<AssetRef<T>> {
  static void Fill(FieldInfo& f) {
    f.kind = FieldKind::AssetRef;
    f.targetType = &T::StaticType();
    f.assetKind = T::StaticType().name;
    f.setAsset = [](void* field, const Asset* a) {
      static_cast<AssetRef<T>*>(field)->ptr = a ? dynamic_cast<const T*>(a) : nullptr;
    };
    f.getAsset = [](const void* field) -> const Asset* { return static_cast<const AssetRef<T>*>(field)->ptr; };
  }
};

template <class T>
void FillField(FieldInfo& f);

template <class T>
struct FieldTraits<std::vector<T>> {
  static void Fill(FieldInfo& f) {
    f.kind = FieldKind::List;
    f.list.size = [](const void* l) { return static_cast<const std::vector<T>*>(l)->size(); };
    f.list.resize = [](void* l, size_t n) { static_cast<std::vector<T>*>(l)->resize(n); };
    f.list.at = [](void* l, size_t i) -> void* { return &(*static_cast<std::vector<T>*>(l))[i]; };
    f.list.atConst = [](const void* l, size_t i) -> const void* {
      return &(*static_cast<const std::vector<T>*>(l))[i];
    };
    f.element = std::make_shared<FieldInfo>();
    f.element->name = f.name;
    FillField<T>(*f.element);
  }
};

// A registered plain struct nested as a value.
template <class T>
requires(Reflected<T> && !std::is_base_of_v<Component, T> && !std::is_base_of_v<Asset, T>) struct FieldTraits<T> {
  static void Fill(FieldInfo& f) {
    f.kind = FieldKind::Struct;
    f.targetType = &T::StaticType();
  }
};

template <class T>
void FillField(FieldInfo& f) {
  FieldTraits<T>::Fill(f);
  f.copy = [](void* dst, const void* src) { *static_cast<T*>(dst) = *static_cast<const T*>(src); };
}

struct FieldOptions {
  std::optional<double> min, max;
};

template <class C>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class M>
  TypeBuilder& Field(const char* name, M C::*member, FieldOptions opts = {}) {
    FieldInfo f;
    f.name = name;
    // Offset of the member inside C, from a dummy object address (standard-layout not required
    // because we only ever apply it to objects of exactly this class or its derived classes).
    alignas(C) static char probe[sizeof(C)];
    C* base = reinterpret_cast<C*>(probe);
    f.offset = static_cast<size_t>(reinterpret_cast<char*>(&(base->*member)) - reinterpret_cast<char*>(base));
    FillField<M>(f);
    if (f.element) f.element->name = name;
    f.min = opts.min;
    f.max = opts.max;
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // Registers a named operation (delayed calls, animation events). Accepted signatures:
  // void(), void(int), void(float), void(const std::string&), void(const EventArg&).
  template <class R, class... A>
  TypeBuilder& Op(const char* name, R (C::*fn)(A...)) {
    info_.operations[name] = [fn](void* self, const EventArg& arg) {
      C* c = static_cast<C*>(self);
      if constexpr (sizeof...(A) == 0) {
        (void)arg;
        (c->*fn)();
      } else {
        using Arg = std::remove_cvref_t<std::tuple_element_t<0, std::tuple<A...>>>;
        if constexpr (std::is_same_v<Arg, int>)
          (c->*fn)(arg.intValue);
        else if constexpr (std::is_same_v<Arg, float>)
          (c->*fn)(arg.floatValue);
        else if constexpr (std::is_same_v<Arg, std::string>)
          (c->*fn)(arg.stringValue);
        else
          (c->*fn)(arg);
      }
    };
    return *this;
  }

 private:
  TypeInfo& info_;
};

namespace detail {
// `slot` is published before Describe runs, so a field that refers to its own type (a curve's next
// curve, a stage's next stage) finds it instead of re-entering StaticType().
template <class T>
const TypeInfo& BuildType(const TypeInfo*& slot, const char* name, const TypeInfo* base, bool isComponent) {
  auto* info = new TypeInfo();  // registered types live for the whole run
  info->name = name;
  info->base = base;
  info->isComponent = isComponent;
  slot = info;
  info->isAbstract = std::is_abstract_v<T>;
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
    info->create = []() -> void* { return new T(); };
    info->destroy = [](void* object) { delete static_cast<T*>(object); };
  }
  if constexpr (std::is_base_of_v<Asset, T>) {
    info->asAsset = [](void* object) -> Asset* { return static_cast<T*>(object); };
  }
  // A hook that T does not override is still the one Component declares.
  if constexpr (requires { &T::OnCollisionEnter; }) {
    info->hearsContacts = !std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(const Collision&)>;
    info->hearsTriggers = !std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)> ||
                          !std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)>;
  }
  TypeBuilder<T> b(*info);
  T::Describe(b);
  TypeRegistry::Add(info);
  return *info;
}
template <class T>
const TypeInfo& BuildType(const char* name, const TypeInfo* base, bool isComponent) {
  const TypeInfo* slot = nullptr;
  return BuildType<T>(slot, name, base, isComponent);
}
}  // namespace detail

}  // namespace horde

// In a component class body: declares its reflection. `Base` is the direct reflected base.
#define HORDE_COMPONENT(Type, Base)                   \
 public:                                              \
  using Super = Base;                                 \
  static const ::horde::TypeInfo& StaticType();       \
  const ::horde::TypeInfo& GetType() const override { \
    return StaticType();                              \
  }                                                   \
  static void Describe(::horde::TypeBuilder<Type>& b);

// In the .cpp: defines it; follow with `void Type::Describe(TypeBuilder<Type>& b) { ... }`.
#define HORDE_DEFINE_COMPONENT(Type)                                                      \
  const ::horde::TypeInfo& Type::StaticType() {                                           \
    static const ::horde::TypeInfo* info = nullptr;                                       \
    if (!info) ::horde::detail::BuildType<Type>(info, #Type, &Super::StaticType(), true); \
    return *info;                                                                         \
  }

// A plain data struct loaded from scene data (nested in a component, or an asset by id).
#define HORDE_STRUCT(Type)                      \
 public:                                        \
  static const ::horde::TypeInfo& StaticType(); \
  static void Describe(::horde::TypeBuilder<Type>& b);

#define HORDE_DEFINE_STRUCT(Type)                                             \
  const ::horde::TypeInfo& Type::StaticType() {                               \
    static const ::horde::TypeInfo* info = nullptr;                           \
    if (!info) ::horde::detail::BuildType<Type>(info, #Type, nullptr, false); \
    return *info;                                                             \
  }

// An asset class: a reflected struct deriving from Asset.
#define HORDE_ASSET(Type)                                  \
  HORDE_STRUCT(Type)                                       \
  const ::horde::TypeInfo& GetAssetType() const override { \
    return StaticType();                                   \
  }

// Names the values of an enum for scene data: HORDE_ENUM(SType, {{"Normal", 0}, {"Final", 1}}).
#define HORDE_ENUM(Enum, ...)                           \
  template <>                                           \
  struct horde::EnumTraits<Enum> {                      \
    static const ::horde::EnumInfo& Info() {            \
      static const ::horde::EnumInfo info{__VA_ARGS__}; \
      return info;                                      \
    }                                                   \
  };
