// The process-wide hooks of folder scripts.
#include "folders/binding/ScriptHooks.h"

TScriptHooks& ScriptHooks() {
    static TScriptHooks hooks;
    return hooks;
}
