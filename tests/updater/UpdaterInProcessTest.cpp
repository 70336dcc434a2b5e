// The updater run in the test's own process, where the status lines it draws can be recorded, and
// the bytes read between two moves of its bar.
#include <cstdlib>

#include "UpdaterFixture.h"
#include "platform/GdiText.h"
#include "platform/Settings.h"
#include "platform/Window.h"
#include "updater/Updater.h"

namespace {

using namespace updatertest;

TEST(UpdaterChunks, TheBarMovesOnceAChunkWhoseSizeFollowsTheFileSize) {
  const struct {
    std::uint64_t size, chunk;
  } cases[] = {
      {2000000, 64000}, {640000, 64000}, {639999, 63999}, {128000, 12800}, {127999, 42666},
      {2, 1},           {0, 1},          {std::uint64_t{5} << 32, 64000},
  };
  for (const auto& c : cases) EXPECT_EQ(ChunkSize(c.size), c.chunk) << c.size;
}

class UpdaterInProcess : public Updater {
 protected:
  // The status lines the dialog drew, each once in the order shown.
  std::vector<std::string> RunAndRecordStatuses() {
    char* old = getcwd(nullptr, 0);
    EXPECT_EQ(chdir(Work().c_str()), 0);
    setenv("TELLURIVAN_UPDATE_SERVER", "127.0.0.1", 1);
    setenv("TELLURIVAN_UPDATE_PORT", std::to_string(server_->Port()).c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    platform::ReloadSettings();
    platform::RecordMessageBoxes(true);
    platform::StartTextRecording();
    EXPECT_EQ(UpdaterWinMain(reinterpret_cast<HINSTANCE>(1)), 0);
    platform::StopTextRecording();
    EXPECT_EQ(platform::RecordedMessageBoxCount(), 0);
    platform::RecordMessageBoxes(false);
    EXPECT_EQ(chdir(old), 0);
    std::free(old);
    std::vector<std::string> statuses;
    for (const platform::TextRecord& r : platform::TakeTextRecords()) {
      const bool status = r.text.rfind("Kesta", 0) == 0 || r.text.rfind("최신", 0) == 0;
      if (status && (statuses.empty() || statuses.back() != r.text)) statuses.push_back(r.text);
    }
    return statuses;
  }
};

// The status line walks through connecting, checking each file and downloading only what
// differs; the checker starts and no box shows.
TEST_F(UpdaterInProcess, TheStatusLineShowsEachStepAndDownloadsOnlyWhatDiffers) {
  ServeFiles({{"tvcheck.exe", kServerChecker}, {"tvver.ini", kServerVersion}});
  StartServer();
  const std::vector<std::string> current = {"KestaServer1 접속중", "KestaServer1 접속완료", "최신 버전 체크중 (1/2)",
                                            "최신 버전 체크중 (2/2)"};
  const std::vector<std::string> missing = {"KestaServer1 접속중",        "KestaServer1 접속완료",
                                            "최신 버전 체크중 (1/2)",      "최신 버전 다운로드중 (1/2)",
                                            "최신 버전 체크중 (2/2)",      "최신 버전 다운로드중 (2/2)"};
  PutLocal("tvcheck.exe", kLocalChecker, kServerTime, 0755);
  PutLocal("tvver.ini", kLocalVersion, kServerTime);
  EXPECT_EQ(RunAndRecordStatuses(), current);
  EXPECT_EQ(CheckerRan(true), "oldone\n");

  ClearWork();
  EXPECT_EQ(RunAndRecordStatuses(), missing);
  EXPECT_EQ(CheckerRan(true), "server\n");
}

}  // namespace
