#include "core/ConfigFile.h"

#include "core/Globals.h"
#include "core/Script.h"
#include "platform/Text.h"

void ReadConfigFile() {
  Script* script = new Script("TextFile\\ConfigFile.skr", FALSE);
  (void)script->GetInt(1, 1);  // Not used by the client.
  // At most 15 characters: a longer address is cut.
  platform::CopyText(g_szServerIP, script->GetString(2, 1));
  g_iManFaceCount = script->GetInt(3, 1);
  g_iWomanFaceCount = script->GetInt(4, 1);
  delete script;
}
