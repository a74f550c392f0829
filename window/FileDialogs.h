// What one file dialog asks for: title, default extension, first folder and the file types.
#pragma once

#include <vector>

#include "core/StringW.h"

namespace Quor {

struct stFileDialogRequest_t {
  struct stFilter_t {
    CStringW name;
    CStringW pattern;
  };
  CStringW title;             // empty: "Open File" or "Save File"
  CStringW defaultExtension;  // empty: none
  CStringW initialDirectory;  // empty: the dialog's own choice
  std::vector<stFilter_t> filters;

  // Appends one file type; ignored when either text is null or empty.
  void AddFilter(const char* name, const char* pattern);
};

}  // namespace Quor
