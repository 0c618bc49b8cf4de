/*
 * Passes the engine's messages and questions to the one installed handler, and answers 0 while
 * there is none.
 */
#include "engine/callback.h"

#include "engine/engine.h"

namespace quillion {

// A second call replaces both handler and context; a null handler silences the engine.
void InstallCallback(CallbackHandler handler, void* context) {
  g_engine.callback = handler;
  g_engine.callbackContext = context;
}

int32_t CallBack(int32_t code, int32_t value, void* data) {
  if (g_engine.callback == nullptr) return 0;
  return g_engine.callback(g_engine.callbackContext, code, value, data);
}

void ShowError(const char* text) { CallBack(CB_ERROR, -1, const_cast<char*>(text)); }

bool AskYesNo(const char* text) { return CallBack(CB_QUESTION, 0, const_cast<char*>(text)) == kAnswerYes; }

}  // namespace quillion
