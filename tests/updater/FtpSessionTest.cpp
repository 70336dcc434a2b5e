// The platform's FTP session against the real server: a download replaces the local file only
// when every byte the server announced has come and has been written.
#include <signal.h>
#include <sys/resource.h>

#include "UpdaterFixture.h"
#include "platform/Ftp.h"

namespace {

using namespace updatertest;

TEST_F(Updater, ADownloadReplacesTheLocalFileOnlyWhenWholeAndWritten) {
  const std::string content(200, 'n');
  ServeFiles({{"tvver.ini", content}, {"empty.ini", ""}});
  StartServer();
  const struct {
    const char* name;
    std::int64_t sizeDelta;  // what the download is told to expect, against the real size
    rlim_t writeLimit;       // bytes this process may write to a file, 0 unlimited
    bool replaced;
  } cases[] = {
      {"whole", 0, 0, true},
      {"fewer bytes than announced", 5, 0, false},
      {"more bytes than announced", -5, 0, false},
      {"a write that fails", 0, 64, false},
  };
  auto open = [&] {
    auto ftp = std::make_unique<platform::FtpSession>();
    EXPECT_TRUE(ftp->Connect("127.0.0.1", server_->Port(), "", ""));
    EXPECT_TRUE(ftp->SetCurrentDirectory("/tvstart/"));
    return ftp;
  };
  // A file grown past the limit makes write fail instead of ending the process.
  signal(SIGXFSZ, SIG_IGN);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutLocal("tvver.ini", kLocalVersion, kOtherTime);
    const auto ftp = open();
    platform::FtpFileInfo info;
    ASSERT_TRUE(ftp->FindFile("tvver.ini", &info));
    EXPECT_EQ(info.size, content.size());
    EXPECT_EQ(info.lastWriteTime, kServerTime);
    info.size = static_cast<std::uint64_t>(static_cast<std::int64_t>(info.size) + c.sizeDelta);

    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    if (c.writeLimit) {
      const rlimit limit{c.writeLimit, old.rlim_max};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::uint64_t heard = 0;
    const bool ok = ftp->Download("tvver.ini", (Work() / "tvver.ini").string(), info, false,
                                 [&](std::uint64_t received) { heard = received; });
    setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_EQ(ok, c.replaced);
    EXPECT_EQ(ReadFile(Work() / "tvver.ini"), c.replaced ? content : kLocalVersion);
    EXPECT_EQ(Stat(Work() / "tvver.ini").st_mtim.tv_sec, c.replaced ? kServerTime : kOtherTime);
    if (c.replaced) {
      EXPECT_EQ(heard, content.size());
      EXPECT_EQ(Stat(Work() / "tvver.ini").st_mode & 0777, 0644u);
    }
    EXPECT_EQ(LeftOvers(), Names{});
  }
  signal(SIGXFSZ, SIG_DFL);

  // An empty file on the server gives an empty local file with the server's time.
  const auto ftp = open();
  platform::FtpFileInfo info;
  ASSERT_TRUE(ftp->FindFile("empty.ini", &info));
  EXPECT_EQ(info.size, 0u);
  PutLocal("empty.ini", kLocalVersion, kOtherTime);
  EXPECT_TRUE(ftp->Download("empty.ini", (Work() / "empty.ini").string(), info, false, [](std::uint64_t) {}));
  EXPECT_EQ(ReadFile(Work() / "empty.ini"), "");
  EXPECT_EQ(Stat(Work() / "empty.ini").st_mtim.tv_sec, kServerTime);
}

}  // namespace
