/*
 * Forwards each request synchronously to the one installed handler and hands its answer back
 * unchanged.
 */
#include "core/callback.h"

namespace quillion {

void InstallCallback(CallbackHandler handler, void* context) { InstalledCallback() = CallbackTarget{handler, context}; }

int32_t CallBack(int32_t code, int32_t value, void* data) {
  const CallbackTarget& target = InstalledCallback();
  if (target.handler == nullptr) return 0;
  return target.handler(target.context, code, value, data);
}

void ShowError(const char* text) { CallBack(CB_ERROR, -1, const_cast<char*>(text)); }

// Only exactly 0x59 counts as Yes, so without a handler the answer is No.
bool AskYesNo(const char* text) { return CallBack(CB_QUESTION, 0, const_cast<char*>(text)) == kAnswerYes; }

}  // namespace quillion
