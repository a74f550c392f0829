// The resource packages built into the toolkit: lookup over the table the artwork generator emits.
#include "image/BuiltinPackages.h"

#include <cstring>

namespace Quor {

// Emitted by the artwork generator into the build tree.
extern const stBuiltinPackage_t kBuiltinPackageTable[];
extern const int kBuiltinPackageCount;

const stBuiltinPackage_t* FindBuiltinPackage(const char* name) {
  for (int i = 0; name && i < kBuiltinPackageCount; i++) {
    if (std::strcmp(kBuiltinPackageTable[i].name, name) == 0) return &kBuiltinPackageTable[i];
  }
  return nullptr;
}

const stBuiltinPackage_t* GetBuiltinPackages(int* count) {
  if (count) *count = kBuiltinPackageCount;
  return kBuiltinPackageTable;
}

}  // namespace Quor
