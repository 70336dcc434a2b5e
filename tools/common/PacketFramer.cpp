/*
 * Cuts a byte stream into packets by the size that belongs to the id in their first four bytes,
 * and offers helpers to build packets and to show bytes as hex. Feed appends whatever arrived, and
 * Next is then called until it returns false, since one feed may complete several packets.
 */
#include "common/PacketFramer.h"

#include <cstring>

#include "net/ServerPackets.h"

namespace tools {

void PacketFramer::Feed(const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  m_buffer.insert(m_buffer.end(), p, p + size);
}

bool PacketFramer::Next(std::vector<std::uint8_t>* packet) {
  while (m_buffer.size() >= 4) {
    std::uint32_t id;
    std::memcpy(&id, m_buffer.data(), 4);
    const std::uint32_t size = ServerPacketSize(id);
    if (size == 0) {
      // A size of 0 marks an unknown id. The drop is capped at what is buffered, and the loop then
      // tries the bytes that follow.
      const std::size_t drop = std::min<std::size_t>(UNKNOWN_PACKET_SIZE, m_buffer.size());
      m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(drop));
      ++m_unknown;
      continue;
    }
    // An incomplete packet stays in the buffer until a later Feed brings the rest.
    if (m_buffer.size() < size) return false;
    packet->assign(m_buffer.begin(), m_buffer.begin() + size);
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + size);
    return true;
  }
  return false;
}

std::uint32_t PacketId(const std::vector<std::uint8_t>& packet) {
  if (packet.size() < 4) return 0;
  std::uint32_t id;
  std::memcpy(&id, packet.data(), 4);
  return id;
}

std::vector<std::uint8_t> MakePacket(std::uint32_t id) {
  const std::uint32_t size = ServerPacketSize(id);
  // An id without a known size gives an empty packet.
  std::vector<std::uint8_t> p(size, 0);
  if (size >= 4) std::memcpy(p.data(), &id, 4);
  return p;
}

std::string ToHex(const void* data, std::size_t size) {
  static const char digits[] = "0123456789abcdef";
  const auto* p = static_cast<const std::uint8_t*>(data);
  std::string s;
  s.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    s.push_back(digits[p[i] >> 4]);
    s.push_back(digits[p[i] & 15]);
  }
  return s;
}

// Takes both letter cases. On failure, out may hold the bytes decoded before the bad pair.
bool FromHex(const std::string& hex, std::vector<std::uint8_t>* out) {
  auto value = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  out->clear();
  if (hex.size() % 2) return false;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = value(hex[i]), lo = value(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out->push_back(static_cast<std::uint8_t>(hi * 16 + lo));
  }
  return true;
}

}  // namespace tools
