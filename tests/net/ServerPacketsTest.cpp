/*
 * Pins the server protocol down with literal numbers: the size of each packet id, the offsets of
 * selected fields, and how a byte stream is cut into packets. kTable is kept apart from the
 * program's own table, so an edit there fails a test instead of moving both sides together. The
 * framer tests hand bytes over with Feed and take whole packets out with Next, which returns false
 * while the front packet is incomplete. Bytes and MakePacket build the packets, each with its id
 * in the first four bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "common/PacketFramer.h"
#include "net/ServerPackets.h"

namespace {

// The protocol's table as published: id, size.
const std::pair<DWORD, DWORD> kTable[] = {
    {100, 36},  {110, 4},   {120, 8},   {130, 880}, {131, 8},   {132, 8},   {140, 4},   {141, 876}, {150, 876},
    {151, 4},   {152, 8},   {200, 44},  {210, 8},   {220, 8},   {300, 20},  {310, 8},   {320, 8},   {330, 4},
    {340, 644}, {400, 132}, {410, 144}, {420, 132}, {430, 24},  {500, 4},   {510, 28},  {520, 28},  {530, 4},
    {630, 20},  {640, 140}, {700, 4},   {710, 40},  {720, 36},  {800, 28},  {810, 148}, {900, 4},   {905, 4},
    {910, 32},  {915, 32},  {920, 8},   {925, 28},  {930, 48},  {935, 8},   {940, 4},   {945, 4},   {950, 12},
    {1100, 4},  {1200, 108}, {1300, 8}, {1310, 8},  {1400, 36}, {1410, 20}, {1420, 24}, {1500, 8},  {1610, 20},
    {1620, 20}, {1630, 20}, {1640, 32}, {1650, 32}, {1660, 20}, {1670, 40}, {1680, 12}, {1690, 24}, {1700, 24},
    {1710, 12}, {1720, 12}, {1730, 8},  {1800, 8},  {1810, 8},  {1820, 4},  {1830, 88},
};

TEST(ServerPackets, SizeTableMatchesTheProtocol) {
  // A repeated id in kTable would collapse into one map entry and make the size comparison below
  // fail.
  std::map<DWORD, DWORD> expected(std::begin(kTable), std::end(kTable));
  ASSERT_EQ(expected.size(), kServerPacketCount);
  for (const ServerPacketInfo& p : kServerPackets) {
    // This check has to stop the test before the lookup, because operator[] on the map would
    // insert a zero size for an id it lacks.
    ASSERT_TRUE(expected.count(p.id)) << p.name;
    EXPECT_EQ(p.size, expected[p.id]) << p.name;
  }
  for (auto [id, size] : kTable) EXPECT_EQ(ServerPacketSize(id), size) << id;
  // Size 0 is the answer for an unknown id. The samples sit beside real ones (99 and 101 around
  // 100, 531 after 530, 1831 after 1830), inside the gap from 950 to 1100, and at both ends of the
  // DWORD range.
  for (DWORD unknown : {0u, 1u, 99u, 101u, 531u, 1000u, 1831u, 0xFFFFFFFFu}) EXPECT_EQ(ServerPacketSize(unknown), 0u);
}

TEST(ServerPackets, FieldOffsetsOfTheWideRecords) {
  struct Case {
    const char* what;
    std::size_t offset, expected;
  };
  // The register offsets lie four bytes beyond the modify ones (sex 40 against 36, attitude 629
  // against 625), as dwVersion takes bytes 4 to 7 of the register record. The last row is an array
  // element: with four-byte counts starting at 4, index 20 lands at 4 + 20 * 4 = 84.
  const Case cases[] = {
      {"register version", offsetof(PKT_PROFILE_REGISTER, dwVersion), 4},
      {"register name", offsetof(PKT_PROFILE_REGISTER, data.szName), 8},
      {"register sex", offsetof(PKT_PROFILE_REGISTER, data.dwSex), 40},
      {"register tel3 first", offsetof(PKT_PROFILE_REGISTER, data.szTel3First), 168},
      {"register email", offsetof(PKT_PROFILE_REGISTER, data.szEmail), 193},
      {"register yes/no", offsetof(PKT_PROFILE_REGISTER, data.szYesNo), 545},
      {"register attitude", offsetof(PKT_PROFILE_REGISTER, data.szAttitude), 629},
      {"modify sex", offsetof(PKT_PROFILE_MODIFY, data.dwSex), 36},
      {"modify tel2", offsetof(PKT_PROFILE_MODIFY, data.szTel2), 137},
      {"modify attitude", offsetof(PKT_PROFILE_MODIFY, data.szAttitude), 625},
      {"login password", offsetof(PKT_ID_PASSWORD, szPassword), 17},
      {"login version", offsetof(PKT_ID_PASSWORD, dwVersion), 28},
      {"id request version", offsetof(PKT_ID_REQUEST, dwVersion), 20},
      {"my info attitude", offsetof(PKT_MY_INFO, szAttitude), 373},
      {"my info money", offsetof(PKT_MY_INFO, dwMoney), 628},
      {"whisper target", offsetof(PKT_WHISPER, szTarget), 118},
      {"whisper echo target", offsetof(PKT_WHISPER_ECHO, szTarget), 118},
      {"user profile age", offsetof(PKT_USER_PROFILE, szAge), 32},
      {"user profile money", offsetof(PKT_USER_PROFILE, dwMoney), 136},
      {"room state number", offsetof(PKT_ROOM_STATE, dwRoomNo), 36},
      {"room info ids", offsetof(PKT_ROOM_INFO, szUserID), 44},
      {"join ok host", offsetof(PKT_JOIN_ROOM_OK, szHostIP), 25},
      {"invite target", offsetof(PKT_INVITE, szTarget), 17},
      {"invite room", offsetof(PKT_INVITE, from.dwRoomNo), 32},
      {"invite fail reason", offsetof(PKT_INVITE_FAIL, dwReason), 20},
      {"present code", offsetof(PKT_PRESENT, szCode), 17},
      {"goods name", offsetof(PKT_GOODS_REQUEST, szName), 19},
      {"price count", offsetof(PKT_ITEM_PRICE, dwCount), 20},
      {"channel 21", offsetof(PKT_CHANNEL_USER_COUNT, dwCount[20]), 84},
  };
  for (const Case& c : cases) EXPECT_EQ(c.offset, c.expected) << c.what;
}

// Fills the body with 0x5A, so that a lost or shifted byte breaks a comparison. The size must be
// at least 4, since the id is copied in without a check.
std::vector<std::uint8_t> Bytes(DWORD id, std::size_t size) {
  std::vector<std::uint8_t> p(size, 0x5A);
  std::memcpy(p.data(), &id, 4);
  return p;
}

TEST(PacketFramer, CutsBurstsSplitsAndUnknownIds) {
  tools::PacketFramer f;
  std::vector<std::uint8_t> out;
  // One packet in three pieces: nothing until the last byte.
  const auto notice = Bytes(PKT_NOTICE::ID, 108);
  // Two bytes do not even complete the four-byte id, so the packet's size cannot be known yet.
  f.Feed(notice.data(), 2);
  EXPECT_FALSE(f.Next(&out));
  // Now 102 of 108 bytes are in: the id is readable, but six bytes are still to come.
  f.Feed(notice.data() + 2, 100);
  EXPECT_FALSE(f.Next(&out));
  f.Feed(notice.data() + 102, 6);
  ASSERT_TRUE(f.Next(&out));
  EXPECT_EQ(out, notice);
  EXPECT_FALSE(f.Next(&out));
  // A burst of three, in order.
  std::vector<std::uint8_t> burst;
  // The sizes are 4, 132 and 4, so a single Feed of 140 bytes must yield three packets.
  for (DWORD id : {530u, 400u, 530u}) {
    auto p = Bytes(id, ServerPacketSize(id));
    burst.insert(burst.end(), p.begin(), p.end());
  }
  f.Feed(burst.data(), burst.size());
  std::vector<DWORD> ids;
  while (f.Next(&out)) ids.push_back(tools::PacketId(out));
  EXPECT_EQ(ids, (std::vector<DWORD>{530, 400, 530}));
  // An unknown id costs 1000 bytes of the stream; what follows them is read again.
  auto junk = Bytes(4242, 1000);
  auto alive = Bytes(PKT_ALIVE_CHECK::ID, 4);
  // The junk is exactly as long as the stretch that gets dropped, so the next id is read at the
  // first byte of the alive check. With shorter junk the drop would reach into that packet.
  f.Feed(junk.data(), junk.size());
  f.Feed(alive.data(), alive.size());
  ASSERT_TRUE(f.Next(&out));
  EXPECT_EQ(tools::PacketId(out), PKT_ALIVE_CHECK::ID);
  // The counter goes up by one for the whole dropped stretch, not by its bytes.
  EXPECT_EQ(f.UnknownDropped(), 1);
}

TEST(PacketFramer, HexRoundTripAndZeroFilledPackets) {
  auto p = tools::MakePacket(PKT_LOBBY_CHAT::ID);
  ASSERT_EQ(p.size(), 132u);
  EXPECT_EQ(tools::PacketId(p), 400u);
  // Starts at 4 because the id fills the first four bytes.
  for (std::size_t i = 4; i < p.size(); ++i) ASSERT_EQ(p[i], 0) << i;
  std::vector<std::uint8_t> back;
  ASSERT_TRUE(tools::FromHex(tools::ToHex(p.data(), p.size()), &back));
  EXPECT_EQ(back, p);
  // Three digits do not make whole bytes; the next case has an even length but no hex digits.
  EXPECT_FALSE(tools::FromHex("abc", &back));
  EXPECT_FALSE(tools::FromHex("zz", &back));
  // An id without a known size yields an empty vector, so callers must check before reading the id
  // back.
  EXPECT_TRUE(tools::MakePacket(12345).empty());
}

}  // namespace
