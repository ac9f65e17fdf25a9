// Owners of the engine's page, text page and annotation handles, for the
// annotation code: each closes its handle when it goes out of scope.
#ifndef BRIMVALE_ANNOTATIONS_ENGINE_HANDLES_H_
#define BRIMVALE_ANNOTATIONS_ENGINE_HANDLES_H_

#include "fpdf_annot.h"
#include "fpdf_text.h"
#include "fpdfview.h"

class ScopedPdfPage {
 public:
  ScopedPdfPage(FPDF_DOCUMENT document, int index)
      : page_(document ? FPDF_LoadPage(document, index) : nullptr) {}
  ~ScopedPdfPage() {
    if (page_) FPDF_ClosePage(page_);
  }
  ScopedPdfPage(const ScopedPdfPage&) = delete;
  ScopedPdfPage& operator=(const ScopedPdfPage&) = delete;
  FPDF_PAGE get() const { return page_; }

 private:
  FPDF_PAGE page_;
};

class ScopedTextPage {
 public:
  ScopedTextPage() = default;
  ~ScopedTextPage() { Reset(); }
  ScopedTextPage(const ScopedTextPage&) = delete;
  ScopedTextPage& operator=(const ScopedTextPage&) = delete;
  // Loads the page's text page once; later calls return the same one.
  FPDF_TEXTPAGE LoadOnce(FPDF_PAGE page) {
    if (!loaded_) {
      loaded_ = true;
      text_ = page ? FPDFText_LoadPage(page) : nullptr;
    }
    return text_;
  }
  void Reset() {
    if (text_) FPDFText_ClosePage(text_);
    text_ = nullptr;
    loaded_ = false;
  }

 private:
  FPDF_TEXTPAGE text_ = nullptr;
  bool loaded_ = false;
};

class ScopedAnnotation {
 public:
  explicit ScopedAnnotation(FPDF_ANNOTATION annotation) : annotation_(annotation) {}
  ~ScopedAnnotation() {
    if (annotation_) FPDFPage_CloseAnnot(annotation_);
  }
  ScopedAnnotation(const ScopedAnnotation&) = delete;
  ScopedAnnotation& operator=(const ScopedAnnotation&) = delete;
  FPDF_ANNOTATION get() const { return annotation_; }

 private:
  FPDF_ANNOTATION annotation_;
};

#endif  // BRIMVALE_ANNOTATIONS_ENGINE_HANDLES_H_
