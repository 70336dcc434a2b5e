// Cuts a byte stream of game-server packets into whole packets by the id -> size table, the way
// the client does: an unknown id costs up to 1000 bytes of the stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

class PacketFramer {
 public:
  void Feed(const void* data, std::size_t size);
  // The next whole packet, if one is buffered; unknown ids are skipped (and counted) on the way.
  bool Next(std::vector<std::uint8_t>* packet);
  std::size_t Buffered() const { return m_buffer.size(); }
  int UnknownDropped() const { return m_unknown; }

 private:
  std::vector<std::uint8_t> m_buffer;
  int m_unknown = 0;
};

// The packet's id (0 when shorter than 4 bytes).
std::uint32_t PacketId(const std::vector<std::uint8_t>& packet);

// A zero-filled packet of the id's size with the id set (empty for an unknown id).
std::vector<std::uint8_t> MakePacket(std::uint32_t id);

std::string ToHex(const void* data, std::size_t size);
bool FromHex(const std::string& hex, std::vector<std::uint8_t>* out);

}  // namespace tools
