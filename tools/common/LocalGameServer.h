// The local game server: speaks the client's packet protocol on loopback, answers what a member
// needs from login to the lobby and a room, and is scripted by tests, in-process through this
// class or from another process through its line-based control port (RunCommand's language).
// It is a test tool; its rules (accounts, prices, channels) are simple on purpose.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tools {

class LocalGameServer {
 public:
  struct Packet {
    int client;  // connection number, 0 for the first accepted
    std::uint32_t id;
    std::vector<std::uint8_t> bytes;
  };

  LocalGameServer();
  ~LocalGameServer();

  // Listens on 127.0.0.1:port (0 picks a free port) and, when controlPort >= 0, on the control
  // port too; serves on its own thread. False when a port cannot be bound.
  bool Start(int port, int controlPort = -1);
  // Until the serving thread ends (a "quit" command or RequestStop).
  void Wait();
  // Ends serving; safe in a signal handler.
  void RequestStop();
  void Stop();
  int Port() const { return m_port; }
  int ControlPort() const { return m_controlPort; }

  // Runs one script or control command (UTF-8) and gives its answer line ("ok ...", "error ...").
  // TARGET is "#N", "*" or a user ID; HEX is packet bytes in hexadecimal.
  //   user ID SEX [PASSWORD]   an account (login then needs the password; replies carry SEX)
  //   refuse-login ID CODE     logins of ID are refused with CODE (0 clears)
  //   refuse-register CODE     registrations are refused with CODE (0 clears)
  //   hostaddr ID ADDRESS      the host address joiners of ID's rooms are given
  //   item ID CODE             ID owns the item (sent after login)
  //   money ID AMOUNT          ID's money (10000 at first)
  //   level ID LEVEL           ID's level (1 at first)
  //   price CODE VALUE [BUY SELL COUNT]   the item's value, buy and sell percentages and stock
  //                            (default 1000, 100, 50, 10); purchases cost VALUE*BUY/100 and
  //                            are refused (-1) beyond the money, sales of an owned item pay
  //                            VALUE*SELL/100, goods orders answer -9 without stock, -8 when
  //                            the money is short, and take one from the stock
  //   catalogue FILE           every item of a scrambled catalogue script at its list price
  //   defaults on|off          the default answers
  //   send TARGET HEX          raw bytes (may cut or join packets)
  //   packet TARGET ID [HEX]   a zero-filled packet of ID's size, HEX after the id
  //   notice TARGET TEXT       PKT_NOTICE
  //   alive TARGET             PKT_ALIVE_CHECK
  //   close TARGET             closes after what is queued for it
  //   expect ID [MS]           "ok #N HEX" of the first received packet ID not taken yet, or
  //                            "timeout" (default 5000 ms); waits on the calling thread
  //   count ID | clear | clients | users | quit
  std::string RunCommand(const std::string& line);
  // Each non-empty line not starting with '#'; false at the first "error" answer.
  bool RunScript(const std::string& path);

  // Scripting, safe from any thread. A target is "#N" (connection N), "*" (every open one) or
  // a logged-in user ID.
  bool Send(const std::string& target, const std::vector<std::uint8_t>& bytes);
  bool SendNotice(const std::string& target, const std::string& cp949Text);
  bool SendAliveCheck(const std::string& target);
  bool CloseClient(const std::string& target);
  void SetDefaultReplies(bool on);
  // An account: login needs this password (empty: any), replies carry this sex.
  void AddUser(const std::string& id, int sex, const std::string& password = "");
  // The next logins of `id` are refused with this code (0 clears).
  void SetLoginRefusal(const std::string& id, int code);
  // The next registrations are refused with this code (0 clears).
  void SetRegisterRefusal(int code);
  // The address given to joiners of rooms hosted by `id` (default: its connection's address).
  void SetHostAddress(const std::string& id, const std::string& address);

  int ClientCount() const;      // connections accepted so far
  int OpenClientCount() const;  // connections still open
  std::vector<Packet> Received() const;
  int CountReceived(std::uint32_t id) const;
  // Removes and gives the first received packet with this id.
  bool TakeReceived(std::uint32_t id, Packet* out);
  void ClearReceived();
  // The user ID logged in on connection `client` (CP949), empty when none.
  std::string UserOf(int client) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  std::thread m_thread;
  int m_port = 0;
  int m_controlPort = -1;

  bool Bind(int port, int controlPort);
};

}  // namespace tools
