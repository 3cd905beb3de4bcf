// Filling reflected fields from JSON values, generically by FieldKind. References are queued and
// resolved once everything they could point at exists.
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/data/loader.h"

namespace horde::data {

namespace {

// Turns JSON values into the contents of reflected objects. ReadFields looks up each key as a
// field and passes the field's address to ReadValue, which switches on the field's kind and calls
// itself for the members of structs and the items of lists. Errors are reported at the cursor's
// current JSON pointer and reading moves on to the next field, so one load can report several
// mistakes. References to objects, components and assets are checked only for shape here: Queue
// adds them to batch_, which must point at a live list, and they are resolved after their targets
// exist.
constexpr int kMaxNesting = 64;

std::string Num(double d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", d);
  return buf;
}

// Needs at least one bound on the field: with neither set, the last line would read an empty max.
// Callers get here only after a bound has been broken.
std::string RangeText(const FieldInfo& f) {
  if (f.min && f.max) return "in [" + Num(*f.min) + ", " + Num(*f.max) + "]";
  if (f.min) return ">= " + Num(*f.min);
  return "<= " + Num(*f.max);
}

// Lists at most 16 names but counts them all, so a type with 20 fields shows the first 16 and then
// ", ...".
std::string FieldList(const TypeInfo& type) {
  std::string names;
  int n = 0;
  type.ForEachField([&](const FieldInfo& f) {
    if (n++ < 16) names += (names.empty() ? "" : ", ") + f.name;
  });
  if (n > 16) names += ", ...";
  return names.empty() ? " (it has no fields)" : " (its fields: " + names + ")";
}

std::vector<std::string> FieldNames(const TypeInfo& type) {
  std::vector<std::string> names;
  type.ForEachField([&](const FieldInfo& f) { names.push_back(f.name); });
  return names;
}

bool IsReserved(const std::string& key, std::initializer_list<const char*> reserved) {
  for (const char* r : reserved)
    if (key == r) return true;
  return false;
}

// Returns 0 to 15, or -1 for a character that is not a hex digit, which ParseHexColor takes as a
// failure.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Accepts '#' and six or eight hex digits; with six, alpha stays 1. "#ff8000" gives 255/255 = 1,
// 128/255 = about 0.502 and 0. The output is written only once every digit has parsed.
bool ParseHexColor(const std::string& s, Color& out) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  float c[4] = {1, 1, 1, 1};
  // Steps over digit pairs: with 7 characters i is 0, 2, 4, and with 9 it also reaches 6, so i / 2
  // stays within the four channels.
  for (size_t i = 0; i + 1 < s.size(); i += 2) {
    const int hi = HexDigit(s[i + 1]), lo = s.size() > i + 2 ? HexDigit(s[i + 2]) : -1;
    if (hi < 0 || lo < 0) return false;
    c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = Color(c[0], c[1], c[2], c[3]);
  return true;
}

}  // namespace

// Keys missing from the JSON leave their fields as they were in the object. Reserved keys are ones
// the caller handles itself, such as an asset's "type" and "id"; without the skip they would be
// reported as unknown fields.
void Loader::ReadFields(const TypeInfo& type, void* object, const Json& obj,
                        std::initializer_list<const char*> reserved, Cursor& cur, const RefScope& scope,
                        const void* owner, int depth) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    const std::string& key = it.key();
    if (IsReserved(key, reserved)) continue;
    PointerScope at(cur.pointer, key);
    const FieldInfo* f = type.FindField(key);
    if (!f) {
      Error(cur, "unknown field '" + key + "' of " + type.name + Suggest(key, FieldNames(type)) + FieldList(type));
      continue;
    }
    // The field is passed as the top one and travels unchanged through nested structs and lists,
    // so a reference queued deep inside still records which field of the object it belongs to.
    FieldCtx ctx{cur, scope, owner, f, depth};
    ReadValue(*f, f->PtrIn(object), it.value(), ctx, f);
  }
}

// Writes the result only when every check passes, so callers can leave the field alone on false.
// The range is optional and both its ends are allowed values.
bool Loader::ReadNumber(const Json& v, const FieldInfo* range, bool integer, double& out, Cursor& cur) {
  if (!v.is_number()) {
    Error(cur, std::string("expected ") + (integer ? "an integer" : "a number") + ", got " + DescribeValue(v));
    return false;
  }
  const double d = v.get<double>();
  if (integer) {
    // A number written as 3.0 counts as an integer; 3.5 does not.
    if (v.is_number_float() && d != std::floor(d)) {
      Error(cur, "expected an integer, got " + DescribeValue(v));
      return false;
    }
    // Must come before the caller's cast to int, which is undefined for a double outside int's
    // range. A double holds every 32-bit integer exactly, so the comparison loses nothing.
    if (d < static_cast<double>(INT_MIN) || d > static_cast<double>(INT_MAX)) {
      Error(cur, "expected an integer that fits in 32 bits, got " + DescribeValue(v));
      return false;
    }
  } else if (!(std::fabs(d) <= static_cast<double>(FLT_MAX))) {
    // The test above is written as a negated <= so that NaN, which fails every comparison, ends up
    // here along with values too large for a float.
    Error(cur, "expected a number within the range of a float, got " + DescribeValue(v));
    return false;
  }
  if (range && ((range->min && d < *range->min) || (range->max && d > *range->max))) {
    Error(cur, "expected a value " + RangeText(*range) + ", got " + DescribeValue(v));
    return false;
  }
  out = d;
  return true;
}

// The entry keeps raw addresses of the field and of the JSON value, so neither the object nor the
// parsed document may move or go away before the batch is resolved. File, pointer and scope go
// along because the cursor will have moved on by then and errors must still name this place.
void Loader::Queue(const FieldInfo& f, void* ptr, const Json& v, FieldCtx& ctx, const TypeInfo* componentType) {
  PendingRef p;
  p.field = &f;
  p.target = ptr;
  p.value = &v;
  p.componentType = componentType;
  p.file = ctx.cur.file;
  p.pointer = ctx.cur.pointer;
  p.scope = ctx.scope;
  p.owner = ctx.owner;
  p.top = ctx.top;
  p.object = ctx.cur.object;
  batch_->push_back(std::move(p));
}

// The range is passed apart from the field because the items of a numeric list are bounded by the
// list's own min and max. In the other calls it is the field being read.
void Loader::ReadValue(const FieldInfo& f, void* ptr, const Json& v, FieldCtx& ctx, const FieldInfo* rangeOf) {
  Cursor& cur = ctx.cur;
  auto expected = [&](const std::string& what) { Error(cur, "expected " + what + ", got " + DescribeValue(v)); };
  switch (f.kind) {
    case FieldKind::Bool:
      if (!v.is_boolean()) return expected("true or false");
      *static_cast<bool*>(ptr) = v.get<bool>();
      return;
    case FieldKind::Int: {
      double d = 0;
      if (ReadNumber(v, rangeOf, true, d, cur)) *static_cast<int*>(ptr) = static_cast<int>(d);
      return;
    }
    case FieldKind::Float: {
      double d = 0;
      if (ReadNumber(v, rangeOf, false, d, cur)) *static_cast<float*>(ptr) = static_cast<float>(d);
      return;
    }
    case FieldKind::String:
      if (!v.is_string()) return expected("a string");
      *static_cast<std::string*>(ptr) = v.get<std::string>();
      return;
    case FieldKind::Enum: {
      // Built before the checks because both failures, a value that is not a string and an unknown
      // name, list the allowed names.
      std::string names;
      for (const auto& [n, value] : f.enumInfo->values) names += (names.empty() ? "" : ", ") + n;
      if (!v.is_string()) return expected("one of " + names);
      const auto value = f.enumInfo->ValueOf(v.get_ref<const std::string&>());
      if (!value) return expected("one of " + names);
      const int iv = *value;
      std::memcpy(ptr, &iv, sizeof iv);  // reflected enums are int-sized
      return;
    }
    case FieldKind::Vec2:
    case FieldKind::Vec3:
    case FieldKind::Vec4:
    case FieldKind::Quat:
    case FieldKind::Color: {
      if (f.kind == FieldKind::Color && v.is_string()) {
        Color c;
        if (!ParseHexColor(v.get_ref<const std::string&>(), c)) return expected(FieldKindName(f.kind));
        *static_cast<Color*>(ptr) = c;
        return;
      }
      // Three numbers serve Vec3, Quat (as Euler angles) and Color; a colour may also have a
      // fourth, its alpha. When that is left out, the 1 preset in c[3] makes the colour opaque.
      const size_t n = f.kind == FieldKind::Vec2 ? 2 : f.kind == FieldKind::Vec4 ? 4 : 3;
      const bool countOk = v.is_array() && (v.size() == n || (f.kind == FieldKind::Color && v.size() == 4));
      if (!countOk) return expected(FieldKindName(f.kind));
      float c[4] = {0, 0, 0, 1};
      bool ok = true;
      // A range on a vector field bounds each of its numbers (sizes, radii); colours and angles have none.
      const FieldInfo* each = rangeOf && (rangeOf->min || rangeOf->max) ? rangeOf : nullptr;
      // Goes on after a bad number so that each one is reported at its own index; the field is
      // then left untouched instead of being half filled.
      for (size_t i = 0; i < v.size(); ++i) {
        PointerScope at(cur.pointer, i);
        double d = 0;
        if (ReadNumber(v[i], each, false, d, cur))
          c[i] = static_cast<float>(d);
        else
          ok = false;
      }
      if (!ok) return;
      switch (f.kind) {
        case FieldKind::Vec2:
          *static_cast<Vec2*>(ptr) = Vec2(c[0], c[1]);
          break;
        case FieldKind::Vec3:
          *static_cast<Vec3*>(ptr) = Vec3(c[0], c[1], c[2]);
          break;
        case FieldKind::Vec4:
          *static_cast<Vec4*>(ptr) = Vec4(c[0], c[1], c[2], c[3]);
          break;
        case FieldKind::Quat:
          *static_cast<Quat*>(ptr) = math::Euler(Vec3(c[0], c[1], c[2]));
          break;
        default:
          *static_cast<Color*>(ptr) = Color(c[0], c[1], c[2], c[3]);
          break;
      }
      return;
    }
    case FieldKind::ObjectRef:
      // Checked before null, so inside an asset even a null object reference is an error.
      if (ctx.scope.inAsset) return Error(cur, "an asset cannot refer to scene objects");
      if (v.is_null()) {
        static_cast<Handle<GameObject>*>(ptr)->Reset();
        return;
      }
      // The object form must hold "object" and nothing else; a second key makes the whole value
      // fail.
      if (v.is_string() || (v.is_object() && v.size() == 1 && v.contains("object") && v["object"].is_string()))
        return Queue(f, ptr, v, ctx, nullptr);
      return expected("an object path (\"Parent/Child\" or {\"object\": \"Parent/Child\"}) or null");
    case FieldKind::ComponentRef: {
      if (ctx.scope.inAsset) return Error(cur, "an asset cannot refer to scene objects");
      if (v.is_null()) {
        // The field's own setter is used because the exact handle type behind the pointer is not
        // known here. Null has no target to wait for, so it is set at once.
        f.setComponent(ptr, nullptr);
        return;
      }
      if (v.is_string()) return Queue(f, ptr, v, ctx, nullptr);
      const std::string shape =
          "a component reference ({\"object\": path, \"component\": \"" + f.targetType->name + "\"} or a path) or null";
      if (!v.is_object() || !v.contains("object") || !v["object"].is_string()) return expected(shape);
      for (auto it = v.begin(); it != v.end(); ++it)
        if (it.key() != "object" && it.key() != "component") {
          PointerScope at(cur.pointer, it.key());
          return Error(cur, "unknown key '" + it.key() + "' in a component reference (expected object, component)");
        }
      const TypeInfo* type = nullptr;
      if (v.contains("component")) {
        PointerScope at(cur.pointer, "component");
        const Json& c = v["component"];
        if (!c.is_string()) return Error(cur, "expected a component type name, got " + DescribeValue(c));
        type = TypeRegistry::Find(c.get_ref<const std::string&>());
        if (!type || !type->isComponent) return Error(cur, "unknown component type '" + c.get<std::string>() + "'");
        // Accepts a type on either side of the field's type in the hierarchy. If the field holds
        // B, derived from A, then A, B and anything derived from B pass, while another type
        // derived from A is refused.
        if (!type->IsA(*f.targetType) && !f.targetType->IsA(*type))
          return Error(cur, "'" + type->name + "' is not a " + f.targetType->name + ", which this field holds");
      }
      return Queue(f, ptr, v, ctx, type);
    }
    case FieldKind::AssetRef:
      if (v.is_null()) {
        f.setAsset(ptr, nullptr);
        return;
      }
      // Only the shape is checked. Whether the id exists is left to resolving, so an asset may
      // name one that is defined further on.
      if (!v.is_string()) return expected("the id of " + f.assetKind + " (a string) or null");
      return Queue(f, ptr, v, ctx, nullptr);
    case FieldKind::Struct:
      if (!v.is_object()) return expected("an object with the fields of " + f.targetType->name);
      // Structs and lists both add one to the depth, so this limits how deeply ReadValue can call
      // itself on nested data.
      if (ctx.depth >= kMaxNesting) return Error(cur, "values are nested too deeply");
      for (auto it = v.begin(); it != v.end(); ++it) {
        PointerScope at(cur.pointer, it.key());
        const FieldInfo* inner = f.targetType->FindField(it.key());
        if (!inner) {
          Error(cur, "unknown field '" + it.key() + "' of " + f.targetType->name +
                         Suggest(it.key(), FieldNames(*f.targetType)) + FieldList(*f.targetType));
          continue;
        }
        FieldCtx innerCtx{cur, ctx.scope, ctx.owner, ctx.top, ctx.depth + 1};
        ReadValue(*inner, inner->PtrIn(ptr), it.value(), innerCtx, inner);
      }
      return;
    case FieldKind::List: {
      if (!v.is_array()) return expected("an array");
      if (ctx.depth >= kMaxNesting) return Error(cur, "values are nested too deeply");
      const bool numeric = f.element->kind == FieldKind::Int || f.element->kind == FieldKind::Float;
      // On a list of numbers the range bounds each number; on any other list, the number of items.
      if (!numeric &&
          ((f.min && static_cast<double>(v.size()) < *f.min) || (f.max && static_cast<double>(v.size()) > *f.max)))
        return Error(cur, "expected a number of items " + RangeText(f) + ", got " + DescribeValue(v));
      // Sized once, before any item is read: references queued from the items keep the items'
      // addresses, which a later resize could move.
      f.list.resize(ptr, v.size());
      FieldCtx innerCtx{cur, ctx.scope, ctx.owner, ctx.top, ctx.depth + 1};
      for (size_t i = 0; i < v.size(); ++i) {
        PointerScope at(cur.pointer, i);
        // For a numeric list the list's own range goes down to each number; other items bring
        // their own. A list of Vec3 can thus limit its item count while its element field bounds
        // the coordinates.
        ReadValue(*f.element, f.list.at(ptr, i), v[i], innerCtx, numeric ? &f : f.element.get());
      }
      return;
    }
  }
}

}  // namespace horde::data
