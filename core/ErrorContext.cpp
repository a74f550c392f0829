// Error-context records: push, pop with the outer record's pending requests, and the hand-out rule.
#include "core/ErrorContext.h"

namespace Quor {

namespace {
cError* g_head = nullptr;
}  // namespace

cError::cError(const char* routine) {
  if (routine) {
    int i = 0;
    for (; i < kNameSize - 1 && routine[i]; ++i) name[i] = routine[i];
    name[i] = 0;
  }
  outer = g_head;
  g_head = this;
  m_linked = true;
}

cError::~cError() { Restore(); }

cError* cError::Head() { return g_head; }

void cError::Restore() {
  if (!m_linked) return;
  m_linked = false;
  g_head = outer;
  if (!outer) return;
  if (outer->toggleRequest) {
    outer->armed = !outer->armed;
    outer->toggleRequest = 0;
  }
  if (outer->clearRequest) {
    outer->reserved = 0;
    outer->clearRequest = 0;
  }
}

bool cError::PassOutward() {
  if (!pending) return false;
  if (outer) {
    outer->errorDetail = errorDetail;
    outer->fatal = fatal;
    outer->errorNumber = errorNumber;
    outer->pending = 1;
  } else {
    g_head = nullptr;
  }
  return fatal || (outer && outer->armed);
}

void cError::Delete() {
  if (!PassOutward()) return;
  int32_t number = errorNumber;
  delete this;
  throw ErrType{number};
}

}  // namespace Quor
