/*
 * Runs each FTP operation as one libcurl request on a handle that lives from Connect to
 * Disconnect; without that handle requests fail at once. The current directory is only a string
 * kept here: requests spell out their whole path, and a new directory is remembered after the
 * server has accepted it. Downloaded bytes pass through a write callback that counts them against
 * the expected size. The cancel flag is looked at before a request and again while it runs.
 */
#include "platform/Ftp.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/Debug.h"

namespace platform {
namespace {

// libcurl's global set-up must run once per process, and sessions may be constructed on several
// threads.
std::once_flag g_curlInit;

constexpr long kConnectTimeoutS = 30;
constexpr long kResponseTimeoutS = 60;
constexpr long kAcceptTimeoutMs = 30000;  // for the server to open an active data connection
constexpr long kStallTimeoutS = 60;       // a transfer that moves nothing this long has failed

// Each character outside the unreserved set is percent-encoded, '/' included, so that a name
// can never add a directory level or a command to the path.
std::string Encode(const std::string& text) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  for (const char ch : text) {
    // Without the unsigned cast a byte from 0x80 up could be negative and index kHex out of
    // bounds. A space (0x20) becomes "%20".
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

// The URL path of a directory: a leading "/" of `dir` is the root ("%2F" to the server), each
// level is one CWD.
std::string DirectoryPath(const std::string& dir) {
  // "/tvstart/" gives "/%2Ftvstart/", "sub/" gives "/sub/" and "/" alone gives "/%2F". Empty
  // levels from doubled slashes are dropped, and the result ends in a slash, so a file name can be
  // appended directly.
  std::string path = "/";
  std::size_t at = 0;
  if (!dir.empty() && dir[0] == '/') {
    path += "%2F";
    at = 1;
  }
  while (at < dir.size()) {
    const std::size_t slash = dir.find('/', at);
    const std::string level = dir.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
    if (!level.empty()) path += Encode(level) + "/";
    if (slash == std::string::npos) break;
    at = slash + 1;
  }
  return path;
}

// What a download shares with its write callback. The callback follows `progress` without a null
// test, so it must be set before a transfer with a body starts.
struct Sink {
  int fd = -1;
  std::uint64_t received = 0;
  std::uint64_t limit = 0;
  const std::function<void(std::uint64_t)>* progress = nullptr;
  bool failed = false;
};

// Claims every byte as taken, since a smaller count would make libcurl fail the request.
std::size_t Discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

std::size_t WriteToFile(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  // Compared with the room left rather than by adding: at limit 1000 with 900 received, 100 bytes
  // pass and 101 are refused. `received` never exceeds `limit`, so the subtraction cannot wrap.
  const std::size_t length = size * count;
  // More than the server announced is as wrong as less.
  if (length > sink->limit - sink->received) {
    sink->failed = true;
    return 0;
  }
  // write may take only part of the piece, so the loop goes on from where it stopped. Returning 0
  // for a piece that is not empty makes libcurl abort the transfer.
  for (std::size_t done = 0; done < length;) {
    const ssize_t n = write(sink->fd, data + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      sink->failed = true;
      return 0;
    }
    done += static_cast<std::size_t>(n);
  }
  sink->received += length;
  // The pointer is set, but the function behind it may be empty.
  if (*sink->progress) (*sink->progress)(sink->received);
  return length;
}

// A result other than 0 tells libcurl to abort the transfer under way.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* cancel = static_cast<const std::atomic<bool>*>(user);
  return cancel && cancel->load() ? 1 : 0;
}

}  // namespace

struct FtpSession::Impl {
  CURL* curl = nullptr;
  std::string server;
  int port = 21;
  std::string user;
  std::string password;
  // Begins and ends with '/', which lets relative directories and file names be appended as they
  // are.
  std::string dir = "/";
  // Owned by the caller and must stay valid while set. It survives Disconnect, and the next
  // Connect hands it to the new handle.
  const std::atomic<bool>* cancel = nullptr;

  bool Cancelled() const { return cancel && cancel->load(); }

  // One request on the session's connection (libcurl keeps it open between requests).
  bool Perform(const std::string& path, bool body, Sink* sink) {
    if (!curl || Cancelled()) return false;
    CURLU* url = curl_url();
    if (!url) return false;
    // The path arrives already percent-encoded; with flags 0 libcurl does not encode it a second
    // time.
    const bool built = curl_url_set(url, CURLUPART_SCHEME, "ftp", 0) == CURLUE_OK &&
                       curl_url_set(url, CURLUPART_HOST, server.c_str(), 0) == CURLUE_OK &&
                       curl_url_set(url, CURLUPART_PORT, std::to_string(port).c_str(), 0) == CURLUE_OK &&
                       curl_url_set(url, CURLUPART_PATH, path.c_str(), 0) == CURLUE_OK;
    if (!built) {
      curl_url_cleanup(url);
      OutputDebugStringA("ftp: the server address is not valid\n");
      return false;
    }
    curl_easy_setopt(curl, CURLOPT_CURLU, url);
    // Options stay on the handle between requests, so these are set each time; otherwise a
    // download after FindFile would still ask for no body.
    curl_easy_setopt(curl, CURLOPT_NOBODY, body ? 0L : 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, body ? WriteToFile : Discard);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, sink);
    const CURLcode result = curl_easy_perform(curl);
    // The handle only borrows the URL object, so it is detached before the object is freed.
    curl_easy_setopt(curl, CURLOPT_CURLU, nullptr);
    curl_url_cleanup(url);
    // A cancelled request is an expected end and is not logged.
    if (result != CURLE_OK && !Cancelled()) {
      const std::string line = std::string("ftp: ") + curl_easy_strerror(result) + "\n";
      OutputDebugStringA(line.c_str());
    }
    return result == CURLE_OK;
  }
};

FtpSession::FtpSession() : m_impl(std::make_unique<Impl>()) {
  std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

FtpSession::~FtpSession() { Disconnect(); }

void FtpSession::SetCancelFlag(const std::atomic<bool>* cancel) {
  m_impl->cancel = cancel;
  if (m_impl->curl) curl_easy_setopt(m_impl->curl, CURLOPT_XFERINFODATA, cancel);
}

bool FtpSession::Connect(const std::string& server, int port, const std::string& user, const std::string& password) {
  // Dropping the old connection first means that a failed Connect, even one with a bad port,
  // leaves the session disconnected.
  Disconnect();
  if (port < 1 || port > 65535) return false;
  Impl& s = *m_impl;
  s.curl = curl_easy_init();
  if (!s.curl) return false;
  s.server = server;
  s.port = port;
  s.user = user;
  s.password = password;
  s.dir = "/";
  CURL* c = s.curl;
  // With no user set, libcurl logs in as anonymous by itself.
  if (!user.empty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, s.user.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, s.password.c_str());
  }
  // Active transfers: the server connects back to the address of the control connection.
  curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
  curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, kAcceptTimeoutMs);
  // FindFile depends on this: without it libcurl does not ask for the file's time, and the time
  // stays -1.
  curl_easy_setopt(c, CURLOPT_FILETIME, 1L);
  // Binary transfer keeps the byte count equal to the size that Download checks against.
  curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutS);
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, kResponseTimeoutS);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kStallTimeoutS);
  // Called from a worker thread: no signals for time-outs.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, s.cancel);
  // Setting options contacts no server; this request without a body opens the connection and logs
  // in, so its result decides whether Connect succeeded.
  if (!s.Perform("/", false, nullptr)) {
    Disconnect();
    return false;
  }
  return true;
}

void FtpSession::Disconnect() {
  if (m_impl->curl) curl_easy_cleanup(m_impl->curl);
  // The null handle marks the session as disconnected and makes a second Disconnect harmless.
  m_impl->curl = nullptr;
}

bool FtpSession::SetCurrentDirectory(const std::string& dir) {
  std::string full = dir;
  // From "/tvstart/", "sub" becomes "/tvstart/sub/"; an empty `dir` asks for the current directory
  // again.
  if (full.empty() || full[0] != '/') full = m_impl->dir + full;
  if (full.back() != '/') full += '/';
  if (!m_impl->Perform(DirectoryPath(full), false, nullptr)) return false;
  m_impl->dir = full;
  return true;
}

bool FtpSession::FindFile(const std::string& name, FtpFileInfo* info) {
  if (name.empty() || !m_impl->Perform(DirectoryPath(m_impl->dir) + Encode(name), false, nullptr)) return false;
  // libcurl reports -1 for a value it does not know, so a server that leaves out either one counts
  // as a failure.
  curl_off_t time = -1, size = -1;
  curl_easy_getinfo(m_impl->curl, CURLINFO_FILETIME_T, &time);
  curl_easy_getinfo(m_impl->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
  if (time < 0 || size < 0) return false;
  if (info) {
    info->size = static_cast<std::uint64_t>(size);
    info->lastWriteTime = static_cast<std::int64_t>(time);
  }
  return true;
}

bool FtpSession::Download(const std::string& name, const std::string& localPath, const FtpFileInfo& expected,
                          bool executable, const std::function<void(std::uint64_t)>& progress) {
  if (name.empty() || localPath.empty() || !m_impl->curl) return false;
  // In the same folder as the target, so the rename stays within one file system and swaps the
  // file in a single step. mkostemp overwrites the X's, after which `temp` holds the real name.
  std::string temp = localPath + ".partXXXXXX";
  Sink sink;
  sink.fd = mkostemp(temp.data(), O_CLOEXEC);
  if (sink.fd < 0) return false;
  sink.limit = expected.size;
  sink.progress = &progress;
  // Too many bytes are stopped in the callback; too few are caught by the comparison here.
  bool ok = m_impl->Perform(DirectoryPath(m_impl->dir) + Encode(name), true, &sink) && !sink.failed &&
            sink.received == expected.size;
  if (ok) {
    const timespec times[2] = {{static_cast<time_t>(expected.lastWriteTime), 0},
                               {static_cast<time_t>(expected.lastWriteTime), 0}};
    // On disk before it replaces anything, with its mode and times already set, so that the
    // target is either the old copy or the whole new one.
    ok = fsync(sink.fd) == 0 && fchmod(sink.fd, executable ? 0755 : 0644) == 0 && futimens(sink.fd, times) == 0;
  }
  // close can still report a failed write, so its result is checked before the rename.
  if (close(sink.fd) != 0) ok = false;
  if (ok) ok = rename(temp.c_str(), localPath.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

}  // namespace platform
