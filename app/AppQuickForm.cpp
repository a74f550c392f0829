// The application's QuickForm request: a form built by the QuickForm builder, whose first child
// window then stands for the form, taking its close state and events from the form's main window.
#include "app/CQuorkit.h"
#include "controls/QuickFormBuilder.h"
#include "window/Window.h"

namespace Quor {

namespace {

stQuickForm_t& Build(stQuickForm_t& out, const char* formText, std::optional<int> width,
                     std::optional<int> height, const kwType::ckw& options) {
  {
    CQuickFormBuilder builder;
    builder.BuildForm(out, formText, width, height, options);
  }
  if (out.engine && out.child && out.child->isValid()) {
    if (stWinExtras_t* extras = out.child->GetExtras()) {
      extras->windowType = 2;
      extras->ownedObject = out.engine;
    }
  }
  return out;
}

}  // namespace

stQuickForm_t& CQuorkit::QuickForm(stQuickForm_t& out, const char* formText, const kwType::ckw& options) {
  return Build(out, formText, std::nullopt, std::nullopt, options);
}

stQuickForm_t& CQuorkit::QuickForm(stQuickForm_t& out, const char* formText, int width, int height,
                                   const kwType::ckw& options) {
  if (width > 0 && height > 0) return Build(out, formText, width, height, options);
  return Build(out, formText, std::nullopt, std::nullopt, options);
}

}  // namespace Quor
