// Flattening of general keyword-option chains, and the storage a copied list keeps.
#include "options/KwType.h"

namespace Quor {

const char* CKwKeep::KeepText(const char* text) {
  if (!text) return nullptr;
  return (const char*)KeepBytes(text, std::strlen(text) + 1);
}

const void* CKwKeep::KeepBytes(const void* data, size_t size) {
  if (!data) return nullptr;
  auto block = std::make_unique<unsigned char[]>(size ? size : 1);
  std::memcpy(block.get(), data, size);
  m_blocks.push_back(std::move(block));
  return m_blocks.back().get();
}

namespace kwType {

stKwTable_t* BuildKwTable(const ckw* head, stKwTable_t* out) {
  FlattenChain(head, out->slots);
  return out;
}

}  // namespace kwType

}  // namespace Quor
