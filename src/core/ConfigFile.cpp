#include "core/ConfigFile.h"

#include <cstdio>

#include "core/Globals.h"
#include "core/Script.h"
#include "engine/NoticeBox.h"
#include "platform/AsyncSocket.h"
#include "platform/Files.h"
#include "platform/Text.h"

const char kConfigFile[] = "TextFile\\ConfigFile.skr";

namespace {

// The faces of one sex the data set holds: face n is there when its selection picture is.
int FacesInDataSet(const char* folder) {
  int count = 0;
  for (;; ++count) {
    char path[64];
    std::snprintf(path, sizeof path, "Images\\Face\\%s\\Face%d\\SChar%d.pic", folder, count + 1, count + 1);
    if (!platform::DataFileExists(path)) return count;
  }
}

bool Showable(int count, int held) { return count > 0 && count <= held; }

}  // namespace

bool HasServerAddress() {
  DWORD address = 0;
  return platform::ParseIPv4(g_szServerIP, &address);
}

void ReadConfigFile() {
  Script* script = new Script(kConfigFile, FALSE);
  (void)script->GetInt(1, 1);  // Not used by the client.
  // At most 15 characters: a longer address is cut.
  platform::CopyText(g_szServerIP, script->GetString(2, 1));
  const int man = script->GetInt(3, 1);
  const int woman = script->GetInt(4, 1);
  // Records missing or no address in record 2: the file is damaged.
  if (script->CountRecords() < 4 || !HasServerAddress()) script->NoticeNoData();

  const int men = FacesInDataSet("Man"), women = FacesInDataSet("Woman");
  g_iManFaceCount = Showable(man, men) ? man : men;
  g_iWomanFaceCount = Showable(woman, women) ? woman : women;
  // A file already reported as unreadable says nothing more about its values.
  if (!script->HasNoticed() && (!Showable(man, men) || !Showable(woman, women)))
    NoticeBox("%s : 얼굴 수 (남자 %d, 여자 %d)를 보여 줄 수 없어 데이터에 있는 얼굴 (남자 %d, 여자 %d)을 보여 줍니다.",
              kConfigFile, man, woman, men, women);
  delete script;
}
