// Owners of the engine's handles: documents, pages, text pages, bitmaps and
// annotations, each closed with the engine's own close call when the owner
// goes out of scope. Movable, not copyable. Same thread rules as the engine
// (one thread at a time).
#ifndef BRIMVALE_COMMON_SCOPED_ENGINE_H_
#define BRIMVALE_COMMON_SCOPED_ENGINE_H_

#include <utility>

#include "fpdf_annot.h"
#include "fpdf_text.h"
#include "fpdfview.h"

template <class Handle, class Closer>
class ScopedEngineHandle {
 public:
  ScopedEngineHandle() = default;
  explicit ScopedEngineHandle(Handle handle) : handle_(handle) {}
  ~ScopedEngineHandle() { reset(); }
  ScopedEngineHandle(const ScopedEngineHandle&) = delete;
  ScopedEngineHandle& operator=(const ScopedEngineHandle&) = delete;
  ScopedEngineHandle(ScopedEngineHandle&& other) noexcept : handle_(other.release()) {}
  ScopedEngineHandle& operator=(ScopedEngineHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  // Gives the handle up without closing it: the caller owns it.
  Handle release() { return std::exchange(handle_, nullptr); }
  void reset(Handle handle = nullptr) {
    if (handle_) Closer()(handle_);
    handle_ = handle;
  }

 private:
  Handle handle_ = nullptr;
};

struct EngineDocumentCloser {
  void operator()(FPDF_DOCUMENT document) const { FPDF_CloseDocument(document); }
};
struct EnginePageCloser {
  void operator()(FPDF_PAGE page) const { FPDF_ClosePage(page); }
};
struct EngineTextPageCloser {
  void operator()(FPDF_TEXTPAGE textPage) const { FPDFText_ClosePage(textPage); }
};
struct EngineBitmapCloser {
  void operator()(FPDF_BITMAP bitmap) const { FPDFBitmap_Destroy(bitmap); }
};
struct EngineAnnotCloser {
  void operator()(FPDF_ANNOTATION annot) const { FPDFPage_CloseAnnot(annot); }
};

using ScopedDocument = ScopedEngineHandle<FPDF_DOCUMENT, EngineDocumentCloser>;
using ScopedPage = ScopedEngineHandle<FPDF_PAGE, EnginePageCloser>;
using ScopedTextPage = ScopedEngineHandle<FPDF_TEXTPAGE, EngineTextPageCloser>;
using ScopedBitmap = ScopedEngineHandle<FPDF_BITMAP, EngineBitmapCloser>;
using ScopedAnnot = ScopedEngineHandle<FPDF_ANNOTATION, EngineAnnotCloser>;

#endif  // BRIMVALE_COMMON_SCOPED_ENGINE_H_
