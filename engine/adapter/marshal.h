// Conversion of the native arguments and results of the engine's C
// interface to and from the module's 32-bit values.
#ifndef BRIMVALE_ENGINE_MARSHAL_H_
#define BRIMVALE_ENGINE_MARSHAL_H_

#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/adapter/engine_instance.h"
#include "fpdf_annot.h"
#include "fpdf_doc.h"
#include "fpdf_edit.h"
#include "fpdf_save.h"
#include "fpdf_text.h"
#include "fpdfview.h"

template <typename T>
struct IsHandle : std::false_type {};
#define ENGINE_HANDLE(T) \
  template <>            \
  struct IsHandle<T> : std::true_type {};
ENGINE_HANDLE(FPDF_ACTION)
ENGINE_HANDLE(FPDF_ANNOTATION)
ENGINE_HANDLE(FPDF_BITMAP)
ENGINE_HANDLE(FPDF_BOOKMARK)
ENGINE_HANDLE(FPDF_CLIPPATH)
ENGINE_HANDLE(FPDF_DEST)
ENGINE_HANDLE(FPDF_DOCUMENT)
ENGINE_HANDLE(FPDF_FONT)
ENGINE_HANDLE(FPDF_GLYPHPATH)
ENGINE_HANDLE(FPDF_LINK)
ENGINE_HANDLE(FPDF_PAGE)
ENGINE_HANDLE(FPDF_PAGELINK)
ENGINE_HANDLE(FPDF_PAGEOBJECT)
ENGINE_HANDLE(FPDF_PAGERANGE)
ENGINE_HANDLE(FPDF_PATHSEGMENT)
ENGINE_HANDLE(FPDF_SCHHANDLE)
ENGINE_HANDLE(FPDF_TEXTPAGE)
#undef ENGINE_HANDLE

// A handle is the engine address of its object.
template <typename H>
uint32_t HandleToEngine(H handle) {
  auto value = reinterpret_cast<uintptr_t>(handle);
  return value <= UINT32_MAX ? static_cast<uint32_t>(value) : 0;
}
template <typename H>
H HandleFromEngine(uint32_t value) {
  return reinterpret_cast<H>(static_cast<uintptr_t>(value));
}

// A caller's output buffer and its size in bytes; the engine writes a
// prefix of it.
struct OutBuffer {
  void* data;
  uint64_t size;
};

// Plain data that the module lays out as the host does.
template <typename T>
constexpr bool kIsPlainData = std::is_arithmetic_v<T> || std::is_same_v<T, FS_MATRIX> ||
                              std::is_same_v<T, FS_RECTF> || std::is_same_v<T, FS_SIZEF> ||
                              std::is_same_v<T, FS_POINTF> || std::is_same_v<T, FS_QUADPOINTSF>;

template <typename T, typename = void>
struct Arg {
  static_assert(sizeof(T) == 0, "this argument type needs a hand-written entry");
};

template <typename T>
struct Arg<T, std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>>> {
  T value;
  explicit Arg(T v) : value(v) {}
  template <typename W>
  W To() const {
    return static_cast<W>(value);
  }
  void After() const {}
};

template <typename T>
struct Arg<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  T value;
  explicit Arg(T v) : value(v) {}
  template <typename W>
  W To() const {
    return static_cast<W>(value);
  }
  void After() const {}
};

template <typename T>
struct Arg<T, std::enable_if_t<IsHandle<T>::value && !std::is_same_v<T, FPDF_BITMAP>>> {
  uint32_t value;
  explicit Arg(T v) : value(HandleToEngine(v)) {}
  template <typename W>
  W To() const {
    return value;
  }
  void After() const {}
};

// Bitmaps over a caller's buffer are copied into the engine before the
// call and back after it.
template <>
struct Arg<FPDF_BITMAP> {
  uint32_t value;
  explicit Arg(FPDF_BITMAP v) : value(HandleToEngine(v)) { SyncBitmapIn(value); }
  template <typename W>
  W To() const {
    return value;
  }
  void After() const { SyncBitmapOut(value); }
};

// Zero-terminated byte strings (UTF-8 paths, names, page ranges).
template <>
struct Arg<const char*> {
  uint32_t value;
  explicit Arg(const char* s) : value(s ? ScratchCopy(s, std::strlen(s) + 1) : 0) {}
  template <typename W>
  W To() const {
    return value;
  }
  void After() const {}
};

// Zero-terminated UTF-16 strings.
template <>
struct Arg<const unsigned short*> {
  uint32_t value;
  explicit Arg(const unsigned short* s) : value(0) {
    if (!s) return;
    size_t n = 0;
    while (s[n]) n++;
    value = ScratchCopy(s, (n + 1) * sizeof(unsigned short));
  }
  template <typename W>
  W To() const {
    return value;
  }
  void After() const {}
};

// A single value or record read and written through a pointer. Arrays
// need hand-written entries.
template <typename T>
struct Arg<T*, std::enable_if_t<kIsPlainData<T>>> {
  T* target;
  uint32_t value;
  explicit Arg(T* p) : target(p), value(p ? ScratchCopy(p, sizeof(T)) : 0) {}
  template <typename W>
  W To() const {
    return value;
  }
  void After() const {
    if (target) std::memcpy(target, EngineAddress(value), sizeof(T));
  }
};

template <typename T>
struct Arg<const T*, std::enable_if_t<kIsPlainData<T> && !std::is_arithmetic_v<T>>> {
  uint32_t value;
  explicit Arg(const T* p) : value(p ? ScratchCopy(p, sizeof(T)) : 0) {}
  template <typename W>
  W To() const {
    return value;
  }
  void After() const {}
};

// A handle written through a pointer.
template <typename H>
struct Arg<H*, std::enable_if_t<IsHandle<H>::value>> {
  H* target;
  uint32_t value;
  explicit Arg(H* p) : target(p), value(0) {
    if (!p) return;
    uint32_t current = HandleToEngine(*p);
    value = ScratchCopy(&current, sizeof(current));
  }
  template <typename W>
  W To() const {
    return value;
  }
  void After() const {
    if (!target) return;
    uint32_t result;
    std::memcpy(&result, EngineAddress(value), sizeof(result));
    *target = HandleFromEngine<H>(result);
  }
};

template <>
struct Arg<OutBuffer> {
  OutBuffer buffer;
  uint32_t value;
  explicit Arg(OutBuffer b) : buffer(b), value(0) {
    if (b.data && b.size) value = ScratchCopy(b.data, b.size);
  }
  template <typename W>
  W To() const {
    return value;
  }
  void After() const {
    if (value) std::memcpy(buffer.data, EngineAddress(value), buffer.size);
  }
};

// Results that hand the caller a new document or bitmap to close.
template <typename R>
void NoteResult(R result) {
  if constexpr (std::is_same_v<R, FPDF_DOCUMENT>) {
    if (result) g_liveDocuments++;
  } else if constexpr (std::is_same_v<R, FPDF_BITMAP>) {
    if (result) g_liveBitmaps++;
  }
}

template <typename R, typename W>
R FromEngine(W value) {
  if constexpr (IsHandle<R>::value)
    return HandleFromEngine<R>(static_cast<uint32_t>(value));
  else
    return static_cast<R>(value);
}

template <typename R, typename WR, typename... WA, typename... A, size_t... I>
R CallEngineImpl(R failure, WR (*fn)(Z_pdfium_instance_t*, WA...), std::index_sequence<I...>,
                 A... args) {
  return Guarded<R>(failure, [&]() -> R {
    std::tuple<Arg<A>...> converted{Arg<A>(args)...};
    if constexpr (std::is_void_v<WR>) {
      fn(&g_module, std::get<I>(converted).template To<WA>()...);
      (std::get<I>(converted).After(), ...);
      return R();
    } else {
      WR result = fn(&g_module, std::get<I>(converted).template To<WA>()...);
      (std::get<I>(converted).After(), ...);
      R native = FromEngine<R>(result);
      NoteResult(native);
      return native;
    }
  });
}

// Calls an export of the module with native arguments; failure is the
// result when the engine traps.
template <typename R, typename WR, typename... WA, typename... A>
R CallEngine(R failure, WR (*fn)(Z_pdfium_instance_t*, WA...), A... args) {
  static_assert(sizeof...(WA) == sizeof...(A), "argument count differs from the module's");
  return CallEngineImpl<R>(failure, fn, std::index_sequence_for<A...>(), args...);
}

template <typename WR, typename... WA, typename... A>
void CallEngineVoid(WR (*fn)(Z_pdfium_instance_t*, WA...), A... args) {
  CallEngine<int>(0, fn, args...);
}

#endif
