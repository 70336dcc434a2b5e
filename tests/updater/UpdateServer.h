// The update server of a test: Debian's pyftpdlib (ftpd.py beside this file), anonymous and
// read-only, on a loopback port of this test process, serving a folder of the test's own.
#pragma once

#include <string>
#include <vector>

class UpdateServer {
 public:
  struct Options {
    int rate = 0;         // bytes per second of each download, 0 unlimited
    std::string cut;      // "NAME=BYTES": that file is sent short, its size and time still told
  };

  // Serves `root` (which the test fills).
  explicit UpdateServer(std::string root);
  ~UpdateServer();

  // Starts the server and waits until it listens.
  bool Start(const Options& options);
  bool Start() { return Start(Options{}); }
  void Stop();
  int Port() const { return port_; }

  // Waits until the next client session has ended and answers the names of the files it fetched,
  // in order (a file sent short or given up half-way is listed too).
  std::vector<std::string> Downloaded(int timeoutMs = 30000);

 private:
  std::string root_;
  std::string log_;
  std::size_t read_ = 0;  // the log up to here belongs to sessions already asked about
  int port_ = 0;
  int pid_ = -1;
  int said_ = -1;  // the server's standard output
};
